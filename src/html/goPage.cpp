/*
 * A small modal dialog that asks for a page number. The constructor builds the controls in code,
 * and both buttons and a released Esc end in finish(), which stores the result and closes the
 * window. exec() runs the modal loop and reduces the outcome to Ok or Cancel; the caller sets the
 * limits of PageNum before it and reads the value after it.
 */
#include "html/goPage.h"

#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "controls/skSpinEdit.h"
#include "controls/skinFrame.h"
#include "engine/formState.h"
#include "html/designedForm.h"

#include <QGroupBox>
#include <QKeyEvent>

namespace vedaris {

TGoPageForm::TGoPageForm(QWidget *parent) : TSkForm(parent, QSize(239, 170))
{
    setObjectName(QStringLiteral("GoPageForm"));
    setWindowTitle(QStringLiteral("Перейти на страницу"));
    QFont design(QStringLiteral("Tahoma"));
    design.setPixelSize(11);
    design.setBold(true);
    setFont(design);
    SetDialog(true);
    EscClose = false; // Esc is handled on release, as Cancel
    SkinForm->setBorderIcons(TSkSkinFrame::CloseIcon);
    setClientSize(this, QSize(231, 138));
    // Centring uses the frame's size, so it has to follow the sizing.
    centerOnScreen(this);
    QWidget *client = clientArea();

    lbIMessage = new TSkLabel(client);
    lbIMessage->setObjectName(QStringLiteral("lbIMessage"));
    lbIMessage->SetAutoSize(false);
    lbIMessage->setGeometry(8, 8, 217, 13);
    lbIMessage->setAlignment(Qt::AlignCenter);
    lbIMessage->SetCaption(QStringLiteral("Перейти на страницу"));

    GroupBox = new QGroupBox(client);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    GroupBox->setGeometry(8, 32, 217, 65);
    GroupBox->setFlat(true);

    PageNum = new TSkSpinEdit(GroupBox);
    PageNum->setObjectName(QStringLiteral("PageNum"));
    PageNum->setGeometry(72, 24, 81, 23);
    PageNum->setDecimals(0);
    PageNum->SetMinimum(1);
    PageNum->SetValue(1);

    QFont regular = design;
    regular.setBold(false);
    const auto button = [&](const char *name, const QString &caption, int x, int result) {
        auto *b = new TSkButton(client);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 104, 75, 25);
        b->SetCaption(caption);
        b->setFont(regular);
        // The result is captured by value because the slot runs long after the constructor's
        // locals are gone.
        connect(b, &QPushButton::clicked, this, [this, result] { finish(result); });
        return b;
    };
    OKBtn = button("OKBtn", QStringLiteral("Ok"), 40, Ok);
    CancelBtn = button("CancelBtn", QStringLiteral("Отмена"), 120, Cancel);
    OKBtn->setDefault(true);
}

int TGoPageForm::exec()
{
    // Clears the result of an earlier run, so that a dialog shown twice starts afresh.
    setModalResult(this, 0);
    const int result = runModal(this);
    // Whatever else ends the loop, a result still at 0 included, counts as Cancel.
    return result == Ok ? Ok : Cancel;
}

void TGoPageForm::finish(int result)
{
    setModalResult(this, result);
    close();
}

bool TGoPageForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *w = qobject_cast<QWidget *>(watched);
        // A release counts just for widgets of this window and while it is shown; others go on to
        // the base class. The handled one is swallowed here.
        if (w && w->window() == this && isVisible()) {
            finish(Cancel);
            return true;
        }
    }
    return TSkForm::eventFilter(watched, event);
}

} // namespace vedaris
