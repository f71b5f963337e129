#pragma once
// TSkMedia: the media player (type `media`). It is never shown and takes no
// part in layout: it belongs to the window, and the control it was placed in
// only becomes the display that a video plays in.

#include "controls/skControl.h"

#include <QObject>
#include <QPointer>

namespace vedaris {

class TSkMedia : public QObject, public SkControl {
    Q_OBJECT
public:
    /// \a window owns the player.
    explicit TSkMedia(QObject *window = nullptr);

    QWidget *widget() override { return nullptr; }
    void describe(QJsonObject &out) const override;

    /// The control a video is shown in (the section's parent).
    void SetDisplay(QWidget *display) { m_display = display; }
    QWidget *Display() const { return m_display.data(); }

private:
    QPointer<QWidget> m_display;
};

} // namespace vedaris
