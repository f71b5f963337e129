#pragma once
// TPrnStatusForm ("Статус"): the modal dialog that runs one long printing
// job (laying a document out into a page store, or printing a page range)
// and lets the user cancel it. The job starts from an event the dialog posts
// to itself, so it runs only once the dialog is on the screen, inside its
// modal loop.

#include "controls/skForm.h"
#include "html/pageStore.h"

#include <QPointer>


namespace vedaris {

class THtmlEx;
class TSkButton;
class TSkLabel;

class TPrnStatusForm : public TSkForm {
    Q_OBJECT
public:
    /// \a statusFont: the font of the status label (the calling window's MessageFont).
    explicit TPrnStatusForm(QWidget *parent, const QFont &statusFont = QFont());
    ~TPrnStatusForm() override;

    /// Lays \a viewer's document out into \a store at the viewer's print
    /// scale while the dialog is shown; true when the user cancelled.
    bool RenderPages(THtmlEx *viewer, TPageStore &store, const TPageStore::Header &header = {});
    /// Prints pages \a first to \a last of \a store (laid out again first
    /// when the printer's page changed in the print dialog); true when the
    /// user cancelled. A printer that fails is reported.
    bool PrintPages(THtmlEx *viewer, TPageStore &store, int first, int last,
                    const TPageStore::Header &header = {});

    void CancelButtonClick() { Cancelled = true; }

    bool Cancelled = false;
    TSkButton *CancelButton = nullptr;
    TSkLabel *TeLabel1 = nullptr;
    TSkLabel *StatusLabel = nullptr;

signals:
    /// After every page report, with its page number (0: the layout phase).
    void pageReported(int page);

protected:
    void customEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Job { Render, Print };
    bool run(Job job);
    void PageReport(int page, bool &stop);

    QPointer<THtmlEx> m_viewer;
    TPageStore *m_store = nullptr;
    TPageStore::Header m_header;
    int m_first = 1;
    int m_last = 1;
    bool m_running = false;
    TPageStore::Result m_result = TPageStore::Result::Done;
};

/// Shows why printing failed, naming the printer or file.
void reportPrintFailure(const TPageStore &store);

} // namespace vedaris
