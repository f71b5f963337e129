#pragma once
// The print preview as picture and grid printing receive it: the preview
// of the engine's window (html_preview's), a no-op until the program
// installs the preview.

#include "controls/skImage.h"

namespace vedaris {

class TSkStract;

PrintPreview previewIn(TSkStract &engine);

} // namespace vedaris
