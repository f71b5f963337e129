// Compiled against the controls library only: the engine sits above controls,
// so this include must not resolve (the layers test expects the failure).
#include "engine/skUseStract.h"
