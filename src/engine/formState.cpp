/*
 * Keeps script-set window state in properties of the form and runs a form as a modal window on a
 * local event loop. The getters have an answer even when a property was never set, so a form needs
 * no preparation before it is asked. A result stored by setModalResult is what runModal returns,
 * provided it is set before the local loop has ended.
 */
#include "engine/formState.h"

#include <algorithm>

#include "controls/skForm.h"
#include "controls/skImage.h"
#include "engine/skUseStract.h"

namespace vedaris {

// A form whose script never set the property counts as visible.
bool scriptVisible(const TSkForm *form)
{
    const QVariant v = form->property("vedarisScriptVisible");
    return !v.isValid() || v.toBool();
}

void setScriptVisible(TSkForm *form, bool visible)
{
    form->setProperty("vedarisScriptVisible", visible);
    // Hiding acts at once. Showing acts only on a form that is visible already or has vedarisShown
    // set; otherwise the wish is just stored, and runModal, for one, reads it later.
    if (!visible)
        form->hide();
    else if (form->isVisible() || form->property("vedarisShown").toBool())
        form->show();
}

QColor messageFontColor(const TSkForm *form)
{
    const QVariant v = form->property("vedarisMessageFontColor");
    return v.isValid() ? v.value<QColor>() : QColor(Qt::black);
}

void setMessageFontColor(TSkForm *form, const QColor &color)
{
    form->setProperty("vedarisMessageFontColor", color);
}

bool scriptPlaced(const TSkForm *form)
{
    return form->property("vedarisScriptPlaced").toBool();
}

void setScriptPlaced(TSkForm *form)
{
    form->setProperty("vedarisScriptPlaced", true);
}

int modalResult(const TSkForm *form)
{
    return form->property("vedarisModalResult").toInt();
}

void setModalResult(TSkForm *form, int result)
{
    form->setProperty("vedarisModalResult", result);
}

void suspendPictureFit(TSkStract &engine)
{
    for (QObject *o : engine.registry().list(QStringLiteral("Images")))
        if (auto *image = qobject_cast<TSkImage *>(o))
            image->SuspendFit();
}

void resumePictureFit(TSkStract &engine)
{
    for (QObject *o : engine.registry().list(QStringLiteral("Images")))
        if (auto *image = qobject_cast<TSkImage *>(o))
            image->ResumeFit();
}

} // namespace vedaris

#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace vedaris {

namespace {
// Ends the modal loop when the window is closed or hidden.
class ModalEnd : public QObject {
public:
    explicit ModalEnd(QEventLoop *loop) : m_loop(loop) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Returning false below lets the form handle the event itself as well.
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};
} // namespace

void setWindowBounds(TSkForm *form, const QRect &bounds)
{
    // Only the size is limited, the position is taken as given: 10000 x 300 becomes 8192 x 300,
    // and a negative side becomes 0.
    form->setGeometry(QRect(bounds.topLeft(), QSize(std::clamp(bounds.width(), 0, kMaxWindowSide),
                                                    std::clamp(bounds.height(), 0, kMaxWindowSide))));
}

int runModal(TSkForm *form)
{
    // The form can be deleted while the loop runs. The guard is then null, and 0 is returned
    // without touching the form.
    QPointer<TSkForm> guard(form);
    QEventLoop loop;
    ModalEnd end(&loop);
    form->installEventFilter(&end);
    form->setWindowModality(Qt::ApplicationModal);
    form->setProperty("vedarisInModalLoop", true);
    if (scriptVisible(form))
        form->show();
    else
        return modalResult(form);
    loop.exec();
    if (!guard)
        return 0;
    form->removeEventFilter(&end);
    form->setProperty("vedarisInModalLoop", false);
    form->hide();
    return modalResult(form);
}

bool isInModalLoop(const TSkForm *form)
{
    return form->property("vedarisInModalLoop").toBool();
}

} // namespace vedaris
