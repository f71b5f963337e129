#pragma once
// TSkPanel: the skinned flat panel that scripts lay their windows out with
// (type `panel`), and PanelPlacement, the layout it shares with TParentPanel:
// sizes as a percentage of the parent, centring that follows the parent, and
// hiding and showing again in place.

#include "controls/dockLayout.h"
#include "controls/skControl.h"

#include <QFrame>
#include <QPoint>

namespace vedaris {

/// Percent sizes, centring and position memory of one panel widget.
class PanelPlacement {
public:
    explicit PanelPlacement(QWidget *panel) : m_panel(panel) {}

    int WidthPercent = 0;  ///< 0 = off
    int HeightPercent = 0; ///< 0 = off
    bool CenterHorz = false;
    bool CenterVert = false;

    /// The `width` or `height` key: "N%" stores N for \a axis, then applies
    /// both stored percentages; plain text is a size in pixels.
    /// Throws ConversionError (nothing changes then).
    void setPercent(Qt::Orientation axis, const QString &text);
    /// Each non-zero percentage becomes (parent client size div 100) * p,
    /// unless that parent size is 0.
    void applyPercent();
    /// Centres on the flagged axes within the parent's outer size.
    void recenter();
    /// Shows a hidden panel, hides a shown one; a panel shown again goes back
    /// to where it was when this last hid it.
    void toggleShown();
    /// Re-derives the non-zero percentages from the panel's own size and the
    /// parent's outer size \a oldParent before a resize, so that a size the
    /// user changed (with a splitter) becomes the new proportion. An axis of
    /// the parent below 100 pixels keeps its percentage.
    void rederivePercent(const QSize &oldParent);

    /// The position saved by the last toggleShown() that hid the panel.
    QPoint savedPos() const { return m_saved; }
    bool hasSavedPos() const { return m_hasSaved; }

private:
    QWidget *m_panel;
    QPoint m_saved;
    bool m_hasSaved = false;
};

class TSkPanel : public QFrame, public SkControl, public ParentResizeFollower {
    Q_OBJECT
public:
    explicit TSkPanel(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;
    /// Where the panel's children go.
    QWidget *container() { return this; }


    void SetCaption(const QString &caption);
    QString Caption() const { return m_caption; }

    int WidthPercent() const { return m_place.WidthPercent; }
    int HeightPercent() const { return m_place.HeightPercent; }
    bool CenterHorz() const { return m_place.CenterHorz; }
    bool CenterVert() const { return m_place.CenterVert; }

    /// The `width`/`height` key with a percent size ("50%") or pixels.
    /// Throws ConversionError.
    void SetPercent(Qt::Orientation axis, const QString &text) { m_place.setPercent(axis, text); }
    /// Applies the stored percentages to the parent's client size now.
    void ApplyPercentSize() { m_place.applyPercent(); }
    /// Switches centring on (it is never switched off) and centres at once.
    void SetCenterHorz(bool on);
    void SetCenterVert(bool on);
    /// Centres on the axes whose flag is set; the parent's resizes call it.
    void Recenter() { m_place.recenter(); }
    /// `visible_ex` and "panel_show_or_hide".
    void ToggleShown() { m_place.toggleShown(); }
    QPoint SavedPos() const { return m_place.savedPos(); }

signals:
    /// The panel was double-clicked: the factory runs its action.
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void parentResized(const QSize &oldParentSize) override;

private:
    PanelPlacement m_place;
    QString m_caption;
};

} // namespace vedaris
