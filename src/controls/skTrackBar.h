#pragma once
// Track bar of interface scripts (type `track_bar`). It runs no command of
// its own; the Flash and media players take it over as their seek bar
// through pressed() and released().

#include "controls/skControl.h"

#include <QSlider>

namespace vedaris {

class TSkTrackBar : public QSlider, public SkControl {
    Q_OBJECT
public:
    explicit TSkTrackBar(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    int Position() const { return value(); }
    /// Moves the thumb; raises neither pressed() nor released().
    void SetPosition(int position) { setValue(position); }
    int Max() const { return maximum(); }
    /// The largest position (the smallest is 0). A position beyond it moves
    /// back to it.
    void SetMax(int max) { setMaximum(qMax(0, max)); }

signals:
    /// A mouse button went down on the bar (thumb or channel).
    void pressed();
    /// The mouse button came up again; Position() is where the user left
    /// the thumb.
    void released();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace vedaris
