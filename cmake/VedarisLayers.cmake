# The layers of src/ and the layers each may use. A library gets include paths
# only for its own layer and the libraries it links (build/include/<layer>), so
# an include against this table does not compile; vedaris_library refuses a
# link against it, and the layer_includes test (scripts/check-layers.sh, which
# reads the set() lines below) names any include line of src/ that breaks it.
# One layer per folder of src/; platform/desktop is a layer of its own, used
# only by the program and the tools.
set(VEDARIS_LAYERS platform archive script controls engine html app flash platform/desktop)
set(VEDARIS_LAYER_USES_platform)
set(VEDARIS_LAYER_USES_archive platform)
set(VEDARIS_LAYER_USES_script archive platform)
set(VEDARIS_LAYER_USES_controls script archive platform flash)
set(VEDARIS_LAYER_USES_engine controls script archive platform flash)
set(VEDARIS_LAYER_USES_html engine controls script archive platform flash)
set(VEDARIS_LAYER_USES_app html engine controls script archive platform flash)
set(VEDARIS_LAYER_USES_flash)
set(VEDARIS_LAYER_USES_platform/desktop platform)
