#pragma once
// Windows that engine commands open but that stand above the engine (they
// run engines of their own): the print preview and the print dialog of an
// HTML view. The program installs them at start, as it installs the
// platform; until then the commands do nothing.

#include <functional>

namespace vedaris {

class TSkForm;
class TSkHtml;

struct HtmlWindowHooks {
    /// html_preview (and the printing of pictures, which goes through the
    /// preview): the print preview of \a view's document, owned by \a owner.
    std::function<void(TSkForm *owner, TSkHtml *view)> PreviewHtml;
    /// html_print: the print dialog for \a view's document.
    std::function<void(TSkHtml *view)> PrintHtml;
};

HtmlWindowHooks &htmlWindowHooks();

} // namespace vedaris
