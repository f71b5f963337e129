#pragma once
// TskHtmlGrid: a table shown as a generated HTML page (type `html_grid`).
// Its keys each change the table; rebuilding after every one of them would
// render the page many times, so rebuilding can be suspended while a
// section is applied and is done once when it is resumed.

#include "controls/skHtml.h"

namespace vedaris {

class TskHtmlGrid : public TSkHtml {
    Q_OBJECT
public:
    explicit TskHtmlGrid(QWidget *parent = nullptr);

    /// false suspends rebuilding; true resumes it and rebuilds once.
    void SetRendering(bool on);
    bool Rendering() const { return m_rendering; }

    /// Regenerates the page from the table's settings (unless suspended).
    virtual void Rebuild();

private:
    bool m_rendering = true;
};

} // namespace vedaris
