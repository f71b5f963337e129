#!/usr/bin/env bash
# Reads every include line of src/ against the layer table of
# cmake/VedarisLayers.cmake and names each file:line that includes a layer its
# own layer may not use. Files given with --program belong to the program
# (which may use every layer, platform/desktop included).
# Usage: scripts/check-layers.sh [ROOT] [--program FILE]...  (FILE relative to ROOT)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then root=$(cd "$1" && pwd); shift; fi
declare -A program=()
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program["$2"]=1; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
table="$(dirname "$0")/../cmake/VedarisLayers.cmake"
[ -f "$root/cmake/VedarisLayers.cmake" ] && table="$root/cmake/VedarisLayers.cmake"

# uses[layer]="a b c", from lines "set(VEDARIS_LAYER_USES_<layer> a b c)".
declare -A uses=()
layers=()
row='^set\(VEDARIS_LAYER_USES_([^[:space:])]+)[[:space:]]*([^)]*)\)'
while IFS= read -r line; do
  if [[ $line =~ $row ]]; then
    uses["${BASH_REMATCH[1]}"]="${BASH_REMATCH[2]}"
    layers+=("${BASH_REMATCH[1]}")
  fi
done < "$table"
[ ${#layers[@]} -gt 0 ] || { echo "no layers read from $table" >&2; exit 2; }

# Sets $layer to the layer of a path below src/: the longest layer that is a
# folder prefix of it (empty: none).
layer_of() {
  local l
  layer=""
  for l in "${layers[@]}"; do
    if [[ $1 == "$l/"* ]] && [ ${#l} -gt ${#layer} ]; then layer=$l; fi
  done
}

bad=0
cd "$root"
while IFS= read -r hit; do
  file=${hit%%:*}; rest=${hit#*:}; lineno=${rest%%:*}; text=${rest#*:}
  [ -n "${program[$file]:-}" ] && continue
  [[ $text =~ \"([^\"]+)\" ]] || continue
  inc=${BASH_REMATCH[1]}
  layer_of "${file#src/}"; own=$layer
  [ -n "$own" ] || continue
  # A path next to the including file wins, as the compiler resolves it first.
  dir=${file%/*}
  if [ -e "$dir/$inc" ]; then
    case "$inc" in
      *..*) target=$(realpath -m --relative-to="$root/src" "$dir/$inc") ;;
      *) target=${dir#src/}/$inc ;;
    esac
  else
    target=$inc
  fi
  layer_of "$target"; their=$layer
  [ -n "$their" ] || continue # not a header of src/ (Qt, generated)
  [ "$their" = "$own" ] && continue
  case " ${uses[$own]} " in *" $their "*) continue ;; esac
  echo "$file:$lineno: includes \"$inc\" (layer $their); $own may use only: ${uses[$own]:-its own headers}"
  bad=1
done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src | sort -t: -k1,1 -k2,2n)
if [ $bad -eq 0 ]; then echo "every include of src/ keeps to the layers"; fi
exit $bad
