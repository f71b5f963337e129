/*
 * Keeps one process-wide picture hook in a function-local static, so it can be installed at any
 * time.
 */
#include "controls/pictureHook.h"

namespace vedaris {

namespace {
ShowPictureHook &hookSlot()
{
    static ShowPictureHook hook;
    return hook;
}
} // namespace

void setShowPictureHook(ShowPictureHook hook)
{
    hookSlot() = std::move(hook);
}

const ShowPictureHook &showPictureHook()
{
    return hookSlot();
}

} // namespace vedaris
