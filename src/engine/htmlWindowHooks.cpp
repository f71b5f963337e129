/*
 * Keeps one shared set of hooks, created on first use.
 */
#include "engine/htmlWindowHooks.h"

namespace vedaris {

HtmlWindowHooks &htmlWindowHooks()
{
    static HtmlWindowHooks hooks;
    return hooks;
}

} // namespace vedaris
