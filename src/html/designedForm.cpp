/*
 * Turns a wanted client size into a skinned window's outer size and puts a window in the middle of
 * its screen.
 */
#include "html/designedForm.h"

#include "controls/skForm.h"
#include "controls/skinFrame.h"

#include <QGuiApplication>
#include <QScreen>

namespace vedaris {

void setClientSize(TSkForm *form, const QSize &client)
{
    const QSize outer = form->size();
    const QSize inner = form->SkinForm->clientRectFor(outer).size();
    // The frame's share, outer minus inner, is measured at the present size and added to the
    // wanted client size.
    form->resize(client + (outer - inner));
    form->SkinForm->syncGeometry();
}

void centerOnScreen(TSkForm *form)
{
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r = form->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    form->move(r.topLeft());
}

} // namespace vedaris
