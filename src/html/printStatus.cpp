/*
 * Runs a render or print job for a page store inside a modal dialog and turns its outcome into one
 * cancelled-or-not answer. The two public entry points store their arguments in members and call
 * run(), which posts an event and enters the modal loop; customEvent() does the work there and
 * closes the dialog. During the job, PageReport() pumps the event loop, so the cancel button and
 * the close icon can set Cancelled, the flag that the next check turns into a stop request.
 */
#include "html/printStatus.h"

#include "controls/htmlEx.h"
#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "controls/skinFrame.h"
#include "engine/formState.h"
#include "html/designedForm.h"
#include "platform/platform.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace vedaris {

namespace {
// The dialog's own messages that start a job, as the preview posts them.
constexpr QEvent::Type kRenderEvent = QEvent::Type(QEvent::User + 22);
constexpr QEvent::Type kPrintEvent = QEvent::Type(QEvent::User + 23);
// Both results are nonzero because 0 means that no result has been chosen yet.
constexpr int kCancelResult = 2;
constexpr int kOkResult = 1;
} // namespace

void reportPrintFailure(const TPageStore &store)
{
    Platform::instance().showMessage(MessageKind::Plain,
                                     QStringLiteral("Не удалось напечатать: ") + store.errorText());
}

TPrnStatusForm::TPrnStatusForm(QWidget *parent, const QFont &statusFont) : TSkForm(parent, QSize(253, 126))
{
    setObjectName(QStringLiteral("PrnStatusForm"));
    setWindowTitle(QStringLiteral("Статус"));
    SkinForm->setBorderIcons(TSkSkinFrame::CloseIcon);
    SkinForm->setResizable(false);
    setClientSize(this, QSize(245, 94));
    centerOnScreen(this);
    QWidget *client = clientArea();

    CancelButton = new TSkButton(client);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(88, 56, 75, 25);
    CancelButton->SetCaption(QStringLiteral("Отмена"));
    connect(CancelButton, &QPushButton::clicked, this, &TPrnStatusForm::CancelButtonClick);

    TeLabel1 = new TSkLabel(client);
    TeLabel1->setObjectName(QStringLiteral("TeLabel1"));
    TeLabel1->SetAutoSize(false);
    TeLabel1->setGeometry(40, 24, 45, 13);
    TeLabel1->setAlignment(Qt::AlignCenter);
    TeLabel1->hide();

    StatusLabel = new TSkLabel(client);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->SetAutoSize(false);
    StatusLabel->setGeometry(8, 24, 233, 13);
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setFont(statusFont);
    StatusLabel->SetCaption(QStringLiteral("XXXXXXXX"));
}

TPrnStatusForm::~TPrnStatusForm() = default;

bool TPrnStatusForm::RenderPages(THtmlEx *viewer, TPageStore &store, const TPageStore::Header &header)
{
    m_viewer = viewer;
    m_store = &store;
    m_header = header;
    return run(Job::Render);
}

bool TPrnStatusForm::PrintPages(THtmlEx *viewer, TPageStore &store, int first, int last,
                                const TPageStore::Header &header)
{
    m_viewer = viewer;
    m_store = &store;
    m_header = header;
    m_first = first;
    m_last = last;
    return run(Job::Print);
}

// Returns true only for a cancelled job. A failed one ends with kOkResult, so it is reported here
// and still returns false.
bool TPrnStatusForm::run(Job job)
{
    // The dialog can be reused, so state left by an earlier job is cleared before the new one is
    // posted.
    Cancelled = false;
    m_result = TPageStore::Result::Done;
    setModalResult(this, 0);
    QCoreApplication::postEvent(this, new QEvent(job == Job::Render ? kRenderEvent : kPrintEvent));
    const int result = runModal(this);
    // A dialog that never ran its loop (closed before the event arrived)
    // has not run the job either: that counts as cancelled.
    QCoreApplication::removePostedEvents(this, kRenderEvent);
    // A start event left in the queue would otherwise run its job during a later modal loop of
    // this dialog.
    QCoreApplication::removePostedEvents(this, kPrintEvent);
    if (m_result == TPageStore::Result::Failed && m_store)
        reportPrintFailure(*m_store);
    return result != kOkResult;
}

void TPrnStatusForm::customEvent(QEvent *event)
{
    if (event->type() != kRenderEvent && event->type() != kPrintEvent)
        return TSkForm::customEvent(event);
    m_running = true;
    const auto progress = [this](int page, bool &stop) { PageReport(page, stop); };
    if (m_store && m_viewer) {
        const double scale = m_viewer->PrintScale();
        const QTextDocument &document = *m_viewer->document();
        if (event->type() == kRenderEvent) {
            m_result = m_store->Render(document, scale, m_header, progress);
        } else {
            // Stale pages are laid out anew before printing; if that is stopped or fails, nothing
            // is printed and its result stands.
            m_result = m_store->Stale() ? m_store->Render(document, scale, m_header, progress)
                                        : TPageStore::Result::Done;
            if (m_result == TPageStore::Result::Done)
                m_result = m_store->Print(m_first, m_last, progress);
        }
    }
    // Must be cleared before close() below, or closeEvent() would take the call for a cancel
    // request and ignore it.
    m_running = false;
    if (m_result == TPageStore::Result::Stopped)
        Cancelled = true;
    // Cancelled decides, not m_result: a cancel during the last page report counts even if the
    // store finishes with Done.
    setModalResult(this, Cancelled ? kCancelResult : kOkResult);
    close();
}

void TPrnStatusForm::closeEvent(QCloseEvent *event)
{
    // The close icon while a job runs cancels it; the dialog ends when the
    // job has stopped at its next page report.
    if (m_running) {
        Cancelled = true;
        event->ignore();
        return;
    }
    // A result set by customEvent() is kept; only a close without one, such as before the job
    // began, becomes a cancel.
    if (modalResult(this) == 0)
        setModalResult(this, kCancelResult);
    TSkForm::closeEvent(event);
}

void TPrnStatusForm::PageReport(int page, bool &stop)
{
    if (Cancelled) {
        stop = true;
        return;
    }
    StatusLabel->SetCaption(page == 0 ? QStringLiteral("Форматирование")
                                      : QStringLiteral("Номер страницы ") + QString::number(page));
    // The job blocks the event loop, so the new caption is painted at once.
    StatusLabel->repaint();
    // The cancel button is pressed between two pages.
    Platform::instance().processEvents();
    emit pageReported(page);
    // Checked again because the events just handled, or a slot of pageReported, may have
    // cancelled; the job then stops at this page, not the next.
    if (Cancelled)
        stop = true;
}

} // namespace vedaris
