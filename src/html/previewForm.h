#pragma once
// TfrmPreviewForm ("Предварительный просмотр"): how an HTML document comes
// out of the printer, page by page. The window is built from the course's
// struct_print.txt; the preview finds its buttons, zoom list and labels by
// name or by the command of their action, and handles those commands
// through its engine's host hook. The pages are pictures of a page store,
// scaled onto white page panels.

#include "controls/skForm.h"
#include "html/pageStore.h"
#include "script/helpAction.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>

#include <memory>


namespace vedaris {

class THtmlEx;
class TSkStract;
class TSkScrollBox;
class TSkSpeedButton;
class TSkComboBox;
class TSkLabel;

class TfrmPreviewForm : public TSkForm {
    Q_OBJECT
public:
    /// Builds the window for \a viewer's document and lays the pages out
    /// under the print-status dialog; \a cancelled tells whether the user
    /// cancelled that first layout (the preview is then not shown).
    TfrmPreviewForm(QWidget *owner, bool &cancelled, THtmlEx *viewer);
    ~TfrmPreviewForm() override;

    /// The engine's host hook: the preview's own commands.
    void PreviewCommand(const RHelpAction &action);

    void ShowPage(int n);
    void UpdatePageButtons();
    void LayoutPages();
    /// LayoutPages twice: scroll bars that come or go in the first pass are
    /// accounted for in the second.
    void ApplyZoom();
    /// Paints the page of \a box (PageBox1: PageIndex, PageBox2: the next one).
    void PaintPage(QWidget *box, QPainter &painter);

    /// The preview's state as vedaris-inspect reports it.
    QJsonObject describePreview() const;
    TSkStract *engine() const { return Engine.get(); }
    int PageCount() const { return PageStore ? PageStore->PageCount() : 0; }

    QString NumberTemplate;
    QString ZoomTemplate;
    QString PrintZoomTemplate;
    bool PrintZoomMode = false;
    bool PageNumbers = false;
    QPointer<THtmlEx> Viewer;
    std::unique_ptr<TPageStore> PageStore;
    int DragX = 0;
    int DragY = 0;
    bool Dragging = false;
    int PageIndex = 0;
    QPointer<TSkScrollBox> ScrollBox;
    QWidget *Backdrop = nullptr;
    QWidget *PagePanel1 = nullptr;
    QWidget *PageBox1 = nullptr; ///< paints the current page, takes the mouse
    QWidget *PagePanel2 = nullptr;
    QWidget *PageBox2 = nullptr;
    double Zoom = 1.0;
    std::unique_ptr<TSkStract> Engine;

    // Mouse on PageBox1, in its coordinates.
    void PageMouseDown(Qt::MouseButton button, Qt::MouseButtons held, const QPoint &pos);
    void PageMouseMove(const QPoint &pos);
    void PageMouseUp();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The speed button whose action is \a command (nullptr when the script has none).
    TSkSpeedButton *button(const QString &command) const;
    void setDown(const QString &command, bool down);
    bool isDown(const QString &command) const;
    void setBoxCursor(int cursorNumber);
    void findControls();
    void buildPages();
    /// Lays the pages out again under the status dialog; true when cancelled.
    bool RenderPages();
    void PrintDialog();
    void GoToPage();
    void SwitchOrientation();
    void TogglePageNumbers();
    void ChangePrintScale(Qt::MouseButton button);
    void ZoomAt(Qt::MouseButtons held, const QPoint &pos);
    void UpdatePrintZoomLabel();
    TPageStore::Header header() const;

    QHash<QString, QPointer<TSkSpeedButton>> m_buttons;
    QPointer<TSkComboBox> m_zoomList;
    QPointer<TSkLabel> m_labelNumber;
    QPointer<TSkLabel> m_labelZoom;
    QPointer<TSkLabel> m_labelZoomPrint;
    int m_orientTag = 0;
    bool m_closing = false;
    bool m_shown = false;
};

/// The print preview of \a viewer's document, owned by \a owner: nothing but
/// "Принтер не найден." when no printer is configured; otherwise the preview
/// runs modally unless its first layout was cancelled.
void PreviewHtml(QWidget *owner, THtmlEx *viewer);

/// Renders a page-number header: the page number at the top right of the
/// printable area, in 8-point Arial.
void DrawPageNumber(QPainter &painter, int number, int width, double printScale);

} // namespace vedaris
