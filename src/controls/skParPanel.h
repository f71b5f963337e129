#pragma once
// TParentPanel: a plain coloured container (type `parent_panel`), not skinned.
// Its percent sizes follow the parent on every resize, and a size the user
// gave it with a splitter becomes its new proportion at the next resize.

#include "controls/dockLayout.h"
#include "controls/skControl.h"
#include "controls/skPanel.h"

#include <QColor>
#include <QWidget>

namespace vedaris {

class TParentPanel : public QWidget, public SkControl, public ParentResizeFollower {
    Q_OBJECT
public:
    explicit TParentPanel(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;
    /// Where the panel's children go.
    QWidget *container() { return this; }

    /// The `color` key: the background the panel is erased with.
    void SetColor(const QColor &color);
    QColor Color() const;

    int WidthPercent() const { return m_place.WidthPercent; }
    int HeightPercent() const { return m_place.HeightPercent; }
    bool CenterHorz() const { return m_place.CenterHorz; }
    bool CenterVert() const { return m_place.CenterVert; }

    /// The `width`/`height` key with a percent size ("50%") or pixels.
    /// Throws ConversionError.
    void SetPercent(Qt::Orientation axis, const QString &text) { m_place.setPercent(axis, text); }
    /// Applies the stored percentages to the parent's client size now.
    void ApplyPercentSize() { m_place.applyPercent(); }
    /// The same; kept under the name the window's relayout uses.
    void ReapplyPercent() { m_place.applyPercent(); }
    /// Re-derives the percentages from the current own size and the parent's
    /// outer size \a oldParentSize (the size before a resize).
    void RederivePercent(const QSize &oldParentSize) { m_place.rederivePercent(oldParentSize); }
    /// Switches centring on (it is never switched off) and centres at once.
    void SetCenterHorz(bool on);
    void SetCenterVert(bool on);
    void Recenter() { m_place.recenter(); }
    /// "parpanel_show_or_hide".
    void ToggleShown() { m_place.toggleShown(); }
    QPoint SavedPos() const { return m_place.savedPos(); }

protected:
    void parentResized(const QSize &oldParentSize) override;

private:
    PanelPlacement m_place;
};

} // namespace vedaris
