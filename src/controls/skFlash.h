#pragma once
// TSkFlash: the Flash player control (type `flash`). It is also a container:
// scripts place controls over the movie. The movie's fscommands reach the
// engine through command().

#include "controls/skControl.h"

#include <QWidget>

namespace vedaris {

class TSkFlash : public QWidget, public SkControl {
    Q_OBJECT
public:
    explicit TSkFlash(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    /// Where the controls placed over the movie go.
    QWidget *container() { return this; }

signals:
    /// A command sent by the movie; only its command text is filled.
    void command(const vedaris::RHelpAction &action);
};

} // namespace vedaris
