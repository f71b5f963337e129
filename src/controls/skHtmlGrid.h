#pragma once
// TskHtmlGrid: a table shown as a generated HTML page (type `html_grid`).
// Its keys each change the table; rebuilding after every one of them would
// render the page many times, so rebuilding can be suspended while a
// section is applied and is done once when it is resumed.

#include "controls/skHtml.h"
#include "controls/uGridHtml.h"

namespace vedaris {

class TskHtmlGrid : public TSkHtml {
    Q_OBJECT
public:
    explicit TskHtmlGrid(QWidget *parent = nullptr);

    void describe(QJsonObject &out) const override;

    /// false suspends rebuilding; true resumes it and rebuilds.
    void SetRebuild(bool on);
    bool RebuildOn() const { return m_rebuild; }
    void SetCentred(bool centred) { m_centred = centred; }
    /// The table's data from a grid data file's bytes, then a rebuild.
    void LoadGrid(const QByteArray &bytes);
    /// Regenerates the page from the table (only while rebuilding is on).
    void Rebuild();

    TGridHtml &Table() { return m_table; }
    const TGridHtml &Table() const { return m_table; }
    /// The table's HTML as last generated.
    QString Html() const { return m_html; }

private:
    bool m_rebuild = true;
    bool m_centred = false;
    TGridHtml m_table;
    QString m_html;
};

} // namespace vedaris
