/*
 * Shows a document's printed pages on screen and lets the user page, zoom, turn, renumber and
 * print them. The controls come from a script run by the engine, whose command signals arrive in
 * PreviewCommand; the page panels are built here inside the script's scroll box. RenderPages has
 * the page store record the pages anew, LayoutPages sizes and places the panels on screen, and
 * ShowPage picks the page that PaintPage draws. The down states of the buttons and the row of the
 * zoom list are shared state: layout, painting and mouse handling read them back, so they are set
 * before those run.
 */
#include "html/previewForm.h"

#include "archive/uUtils.h"
#include "controls/htmlEx.h"
#include "controls/skComboBox.h"
#include "controls/skLabel.h"
#include "controls/skScrollBox.h"
#include "controls/skSpeedButton.h"
#include "controls/skSpinEdit.h"
#include "controls/skinFrame.h"
#include "engine/formState.h"
#include "engine/keys/keyTable.h"
#include "engine/lookups.h"
#include "engine/skUseStract.h"
#include "html/formatTemplate.h"
#include "html/goPage.h"
#include "html/htmlWindows.h"
#include "html/printStatus.h"
#include "platform/platform.h"
#include "script/skCommand.h"
#include "script/values.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <cmath>

namespace vedaris {

// A page of the preview: paints its page picture and hands the mouse to the
// preview (the first box only).
class PreviewPageBox : public QWidget {
public:
    // With mouse false the box still paints but drops presses, moves and releases, so zooming and
    // dragging reckon from the first page.
    PreviewPageBox(TfrmPreviewForm *form, QWidget *parent, bool mouse)
        : QWidget(parent), m_form(form), m_mouse(mouse)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_form->PaintPage(this, p);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (m_mouse)
            runGuarded([&] { m_form->PageMouseDown(e->button(), e->buttons(), e->position().toPoint()); });
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (m_mouse)
            m_form->PageMouseMove(e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_mouse)
            m_form->PageMouseUp();
    }

private:
    TfrmPreviewForm *m_form;
    bool m_mouse;
};

namespace {

// Commands whose buttons findControls() looks up. One that the script lacks gets no entry in
// m_buttons, so button() gives null for it and callers must test.
const char *const kButtonCommands[] = {"first_page", "prev_page", "next_page", "last_page", "goto_page",
                                       "fit_page",   "fit_width_page", "num_page", "print_zoom", "one_page",
                                       "two_page",   "zoom_page", "move_page", "orient_page"};

// The zoom list's fixed scales, from index 3 on.
constexpr double kListedScales[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// LayoutPages goes by the row numbers: 0 is the whole page, 1 the page width, 2 the manual zoom,
// and rows 3 to 11 match kListedScales. A change here has to be made there and in its range check
// too.
QStringList zoomItems()
{
    return {QStringLiteral("Страница целиком"), QStringLiteral("По ширине страницы"), QStringLiteral("Вручную"),
            QStringLiteral("25%"),  QStringLiteral("50%"),  QStringLiteral("75%"),  QStringLiteral("100%"),
            QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("300%"),
            QStringLiteral("400%")};
}

QWidget *makePanel(QWidget *parent, QPalette::ColorRole role)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::NoFrame);
    QPalette pal = panel->palette();
    // The fill uses the Window role by default, so the wanted role's colour is copied into it.
    pal.setColor(QPalette::Window, pal.color(role));
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    return panel;
}

int scrollClientWidth(const TSkScrollBox *box) { return box->viewport()->width(); }
int scrollClientHeight(const TSkScrollBox *box) { return box->viewport()->height(); }

} // namespace

void DrawPageNumber(QPainter &painter, int number, int width, double printScale)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QString text = QString::number(number);
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    // Rounded halves to even, as the page numbers always were.
    const int x = width - 5 - int(std::nearbyint(textWidth * printScale));
    // At scale 1 the number's top lies at 40; at 1.25 the product 37.5 rounds to the even 38,
    // giving 48.
    const int y = int(std::nearbyint(30 * printScale)) + 10;
    // drawText() takes the baseline, so the ascent is added to make y the top of the digits.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

TfrmPreviewForm::TfrmPreviewForm(QWidget *owner, bool &cancelled, THtmlEx *viewer)
    : TSkForm(owner, QSize(783, 540)), Viewer(viewer), PageStore(std::make_unique<TPageStore>())
{
    setObjectName(QStringLiteral("frmPreviewForm"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    cancelled = false;

    Engine = std::make_unique<TSkStract>(this, QStringLiteral("struct_print.txt"));
    try {
        Engine->LoadStruct();
    } catch (const std::exception &e) {
        // A script that fails to load is reported and construction goes on; this is why later
        // steps test for the scroll box, labels and buttons.
        reportException(e);
    }
    Engine->Activate();
    // Connected after Activate(), so a command emitted while the script starts finds no slot here.
    connect(Engine.get(), &TSkStract::command, this, &TfrmPreviewForm::PreviewCommand);

    ScrollBox = GetScrollBox(*Engine, QStringLiteral("ScrollBox"));
    buildPages();
    // The first layout of the document happens inside the constructor. A true result tells
    // PreviewHtml, through the reference, to drop the form without showing it.
    cancelled = RenderPages();
    findControls();
    PrintZoomMode = false;
    Moving = true;
}

TfrmPreviewForm::~TfrmPreviewForm()
{
    // The engine goes first: it saves its state and deletes its temporary
    // script while the controls it made still exist. The pages go with its
    // scroll box; nothing may reach them meanwhile.
    m_closing = true;
    // Emptied before the engine goes, so that an event raised by the deletion finds no button,
    // panel or box to work on.
    m_buttons.clear();
    Backdrop = PagePanel1 = PagePanel2 = PageBox1 = PageBox2 = nullptr;
    Engine.reset();
}

void TfrmPreviewForm::buildPages()
{
    // Without a scroll box the panels and boxes stay null, and the methods that lay out or repaint
    // pages have to allow for that.
    if (!ScrollBox)
        return;
    Backdrop = makePanel(ScrollBox->container(), QPalette::Dark);
    Backdrop->setObjectName(QStringLiteral("Backdrop"));
    // A starting size; the first LayoutPages() replaces it, as it does the panels' geometry below.
    Backdrop->setGeometry(0, 0, 553, 353);
    PagePanel1 = makePanel(Backdrop, QPalette::Base);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setGeometry(44, 32, 209, 265);
    // The box gets no size here: eventFilter stretches it over its panel when the panel's resize
    // event arrives.
    PageBox1 = new PreviewPageBox(this, PagePanel1, true);
    PageBox1->setObjectName(QStringLiteral("PageBox1"));
    PagePanel2 = makePanel(Backdrop, QPalette::Base);
    PagePanel2->setObjectName(QStringLiteral("PagePanel2"));
    PagePanel2->setGeometry(260, 32, 209, 265);
    PagePanel2->hide();
    PageBox2 = new PreviewPageBox(this, PagePanel2, false);
    PageBox2->setObjectName(QStringLiteral("PageBox2"));
    // Resizes of the scroll box and the panels reach eventFilter through the
    // window's key preview, which sees every event of the application.
    Backdrop->show();
    PagePanel1->show();
}

void TfrmPreviewForm::findControls()
{
    withoutReports(*Engine, [this] {
        m_labelNumber = GetLabel(*Engine, QStringLiteral("label_number"));
        m_labelZoom = GetLabel(*Engine, QStringLiteral("label_zoom"));
        m_labelZoomPrint = GetLabel(*Engine, QStringLiteral("label_zoom_print"));
        return 0;
    });
    // The captions as the script gives them are the templates. They are kept apart because
    // SetCaption() later replaces them with filled text, in which the format places are gone.
    NumberTemplate = m_labelNumber ? m_labelNumber->Caption() : QString();
    ZoomTemplate = m_labelZoom ? m_labelZoom->Caption() : QString();
    PrintZoomTemplate = m_labelZoomPrint ? m_labelZoomPrint->Caption() : QString();
    for (const char *command : kButtonCommands) {
        const QString name = QLatin1String(command);
        if (TSkSpeedButton *b = FindSpButtonByCommand(*Engine, name, QString()))
            m_buttons.insert(name, b);
    }
    m_zoomList = FindComboByCommand(*Engine, QStringLiteral("zoom"));

    // The lone toggles get a group number of their own, while the two buttons of a pair share one.
    const auto single = [this](const char *command, int group) {
        if (TSkSpeedButton *b = button(QLatin1String(command)))
            b->SetGroupIndex(group);
    };
    single("num_page", -3);
    single("print_zoom", -2);
    single("orient_page", -1);
    const auto pair = [this](const char *a, const char *b, int group, bool firstDown) {
        TSkSpeedButton *x = button(QLatin1String(a));
        TSkSpeedButton *y = button(QLatin1String(b));
        if (!x || !y)
            return false;
        x->SetGroupIndex(group);
        y->SetGroupIndex(group);
        if (firstDown)
            x->SetDown(true);
        return true;
    };
    pair("one_page", "two_page", 2, true);
    // Neither button is put down here, as LayoutPages sets both from the row of the zoom list.
    pair("fit_page", "fit_width_page", 3, false);
    if (pair("zoom_page", "move_page", 1, true))
        setBoxCursor(crZoom);

    if (m_zoomList) {
        // The change link is off while code fills the list and sets its row, so that this is not
        // taken for a choice by the user. The same bracket stands around the other SetItemIndex()
        // calls.
        m_zoomList->setChangeAttached(false);
        m_zoomList->Clear();
        for (const QString &item : zoomItems())
            m_zoomList->AddItem(item, item);
        m_zoomList->SetReadOnly(true);
        m_zoomList->SetItemIndex(0);
        m_zoomList->setChangeAttached(true);
    }
}

TSkSpeedButton *TfrmPreviewForm::button(const QString &command) const
{
    return m_buttons.value(command).data();
}

void TfrmPreviewForm::setDown(const QString &command, bool down)
{
    if (TSkSpeedButton *b = button(command))
        b->SetDown(down);
}

// A missing button counts as up, so a script without "two_page" has a second box that draws
// nothing.
bool TfrmPreviewForm::isDown(const QString &command) const
{
    const TSkSpeedButton *b = button(command);
    return b && b->Down();
}

void TfrmPreviewForm::setBoxCursor(int cursorNumber)
{
    for (QWidget *box : {PageBox1, PageBox2})
        if (box)
            applyCursorNumber(box, cursorNumber);
}

TPageStore::Header TfrmPreviewForm::header() const
{
    // An empty function makes the page store leave the header out when it draws a page.
    if (!PageNumbers)
        return {};
    return DrawPageNumber;
}

bool TfrmPreviewForm::RenderPages()
{
    // True stands for cancelled, and no viewer counts as that. Callers that go on after a stop
    // still have the earlier pages, since the store replaces its pages at the end of a complete
    // run.
    if (!Viewer)
        return true;
    TPrnStatusForm status(this, MessageFont);
    return status.RenderPages(Viewer, *PageStore, header());
}

// ---------------------------------------------------------------------------
// Pages and layout

void TfrmPreviewForm::ShowPage(int n)
{
    // Callers may pass a page past either end. With 5 pages 7 becomes 4 and -1 becomes 0; the
    // outer max comes last, so that with no pages the index is 0 and not -1.
    PageIndex = std::max(0, std::min(n, PageCount() - 1));
    if (m_labelNumber)
        m_labelNumber->SetCaption(formatTemplate(NumberTemplate, {PageIndex + 1, PageCount()}));
    if (PageBox1)
        PageBox1->update();
    if (PageBox2)
        PageBox2->update();
}

void TfrmPreviewForm::UpdatePageButtons()
{
    // Next and last share one test, previous and first the other: on the first of three pages just
    // the forward pair works, on the last just the backward pair.
    const bool next = PageIndex + 1 < PageCount();
    const bool prev = PageIndex > 0;
    const auto enable = [this](const char *command, bool on) {
        if (TSkSpeedButton *b = button(QLatin1String(command)))
            b->setEnabled(on);
    };
    enable("next_page", next);
    enable("prev_page", prev);
    enable("first_page", prev);
    enable("last_page", next);
    enable("goto_page", PageCount() > 1);
}

void TfrmPreviewForm::PaintPage(QWidget *box, QPainter &painter)
{
    int page = PageIndex;
    if (box == PageBox2) {
        // The second box belongs to the two-page view and shows the page after the current one. On
        // the last page, index 4 of 5, page 5 fails the test below and the box stays blank.
        if (!isDown(QStringLiteral("two_page")))
            return;
        page = PageIndex + 1;
    }
    if (page < PageCount())
        PageStore->PaintPage(painter, page, QRectF(box->rect()));
}

// Takes the zoom from the list's row, turns the paper size into screen pixels, then sizes and
// centres the panels on the backdrop. It renders nothing; resizing the panels brings the boxes
// along through eventFilter.
void TfrmPreviewForm::LayoutPages()
{
    if (!ScrollBox || !PagePanel1 || m_closing)
        return;
    TSkSpeedButton *one = button(QStringLiteral("one_page"));
    TSkSpeedButton *two = button(QStringLiteral("two_page"));
    TSkSpeedButton *fit = button(QStringLiteral("fit_page"));
    TSkSpeedButton *fitWidth = button(QStringLiteral("fit_width_page"));
    if (one && two && !one->Down() && !two->Down())
        one->SetDown(true);
    // The fit buttons mirror rows 0 and 1 of the list. While two pages are up they are left alone,
    // until a pass has put the two-page button up.
    if (m_zoomList && fit && fitWidth && !(two && two->Down())) {
        const int index = m_zoomList->ItemIndex();
        fit->SetDown(index == 0);
        fitWidth->SetDown(index == 1);
    }

    const double s = logicalDpiX();
    // Before a first complete render the paper size is empty; one pixel by one keeps the divisions
    // below from dividing by zero.
    const QSize paper = PageStore->PaperSize().isEmpty() ? QSize(1, 1) : PageStore->PaperSize();
    const double W = paper.width();
    const double H = paper.height();
    const double px = PageStore->DpiX();
    const double py = PageStore->DpiY();
    const int clientW = scrollClientWidth(ScrollBox);
    const int clientH = scrollClientHeight(ScrollBox);
    // Zoom 1 shows the paper at its real size: paper pixels over printer resolution are inches,
    // and s turns them into screen pixels. Paper of 4800 by 6000 at 600 per inch is 8 by 10
    // inches; in a client area of 788 by 500 at 96 per inch the width allows 1.0 and the height
    // 0.5, so the whole page gets 0.5. The 20 pixels are the margins, 10 on each side.
    const double wholePage = std::min((clientH - 20) / s / (H / py), (clientW - 20) / s / (W / px));
    const double pageWidth = (clientW - 20) / s / (W / px);

    double z = wholePage;
    if (m_zoomList) {
        // A list with no row chosen falls back to the whole page.
        if (m_zoomList->ItemIndex() == -1) {
            m_zoomList->setChangeAttached(false);
            m_zoomList->SetItemIndex(0);
            m_zoomList->setChangeAttached(true);
        }
        const int index = m_zoomList->ItemIndex();
        if (index == 0)
            z = wholePage;
        else if (index == 1)
            z = pageWidth;
        else if (index == 2)
            z = Zoom;
        else if (index >= 3 && index <= 11)
            z = kListedScales[index - 3];
        else
            z = 1.0;
        // Both fits are reckoned for a single page, so they end the two-page view before the
        // panel's visibility is set below.
        if ((index == 0 || index == 1) && one && two) {
            one->SetDown(true);
            two->SetDown(false);
        }
    }
    // A window too small for any page still gets a page of one pixel.
    if (!std::isfinite(z) || z <= 0)
        z = 1.0 / std::max(W, H);

    // Truncated, so that a fitted page doesn't grow past the room reckoned for it; the lower bound
    // keeps the panel at one pixel or more.
    const int height = std::clamp(int(std::trunc(s * z * H / py)), 1, kMaxWindowSide * 4);
    const int width = std::clamp(int(std::trunc(s * z * W / px)), 1, kMaxWindowSide * 4);
    PagePanel1->resize(width, height);
    if (two) {
        // Set before the total width is summed, which asks whether this panel is hidden.
        PagePanel2->setVisible(two->Down());
        PagePanel2->resize(width, height);
    }
    int a = width + 20;
    // isHidden() tells the panel's own flag; isVisible() would also be false while the window
    // itself is not up yet. Two pages 200 wide give 440: 10 at either end, 20 between them.
    if (!PagePanel2->isHidden())
        a += PagePanel2->width() + 20;
    // The backdrop covers the client area less one pixel, so that filling the view doesn't by
    // itself call for scroll bars.
    const int backH = std::max(height + 20, clientH - 1);
    const int backW = std::max(a, clientW - 1);
    Backdrop->resize(backW, backH);
    const int top = height + 20 < backH ? backH / 2 - height / 2 : 10;
    // a less 20 is the width of the pages with the gap between them. For a of 440 on a backdrop of
    // 1000 the left edge is 500 - 210 = 290, which leaves 290 on the right as well.
    const int left = a < backW ? backW / 2 - (a - 20) / 2 : 10;
    PagePanel1->move(left, top);
    PagePanel2->move(left + width + 20, top);
    // Kept for row 2, so that manual zooming starts from the scale last shown, a fitted one
    // included.
    Zoom = z;
    if (m_labelZoom)
        m_labelZoom->SetCaption(formatTemplate(ZoomTemplate, {z * 100}) + QLatin1Char('%'));
}

void TfrmPreviewForm::ApplyZoom()
{
    // One pass may not settle the layout. Choosing a fit row with two pages up puts the two-page
    // button up at the end of the first pass, and the second can then set the fit buttons; it also
    // measures the client area again after the panels have changed size.
    LayoutPages();
    LayoutPages();
}

// ---------------------------------------------------------------------------
// Commands

void TfrmPreviewForm::PreviewCommand(const RHelpAction &action)
{
    const TSkCommand parsed(action.Action);
    if (parsed.Count == 0)
        return;
    // An action may hold several commands; the first one is carried out here.
    const RCommand &cmd = parsed.Commands[0];
    GetArg(cmd.Args, 0);
    GetArg(cmd.Args, 1);
    const QString &name = cmd.Name;
    if (name == QLatin1String("zoom")) {
        // The chosen scale is not taken from the command: LayoutPages reads the list's row.
        ApplyZoom();
    } else if (name == QLatin1String("print")) {
        PrintDialog();
    } else if (name == QLatin1String("orient_page")) {
        SwitchOrientation();
    } else if (name == QLatin1String("first_page")) {
        ShowPage(0);
        UpdatePageButtons();
    } else if (name == QLatin1String("prev_page")) {
        ShowPage(PageIndex - 1);
        UpdatePageButtons();
    } else if (name == QLatin1String("next_page")) {
        ShowPage(PageIndex + 1);
        UpdatePageButtons();
    } else if (name == QLatin1String("last_page")) {
        ShowPage(PageCount() - 1);
        UpdatePageButtons();
    } else if (name == QLatin1String("goto_page")) {
        GoToPage();
    } else if (name == QLatin1String("zoom_page") || name == QLatin1String("move_page")) {
        const bool zoom = name == QLatin1String("zoom_page");
        setBoxCursor(zoom ? crZoom : crHandOpened);
        setDown(QStringLiteral("zoom_page"), zoom);
        setDown(QStringLiteral("move_page"), !zoom);
        // PageMouseDown looks at print_zoom first, so it has to be up before clicks can zoom the
        // view or drag the page.
        setDown(QStringLiteral("print_zoom"), false);
        PrintZoomMode = false;
    } else if (name == QLatin1String("one_page") || name == QLatin1String("two_page")) {
        if (m_zoomList) {
            m_zoomList->setChangeAttached(false);
            // Row 2 keeps the present scale. Rows 0 and 1 would make LayoutPages put the one-page
            // button down again and undo the choice of two pages.
            m_zoomList->SetItemIndex(2);
            m_zoomList->setChangeAttached(true);
            ApplyZoom();
        }
        setDown(QStringLiteral("fit_page"), false);
        setDown(QStringLiteral("fit_width_page"), false);
        const bool two = name == QLatin1String("two_page");
        setDown(QStringLiteral("two_page"), two);
        setDown(QStringLiteral("one_page"), !two);
        // The earlier pass ran with the old button states; this one shows or hides the second
        // panel by the new ones.
        LayoutPages();
    } else if (name == QLatin1String("fit_page") || name == QLatin1String("fit_width_page")) {
        const bool whole = name == QLatin1String("fit_page");
        setDown(QStringLiteral("fit_page"), whole);
        setDown(QStringLiteral("fit_width_page"), !whole);
        // Must come before ApplyZoom(), as LayoutPages doesn't touch the fit buttons while two
        // pages are up.
        setDown(QStringLiteral("two_page"), false);
        if (m_zoomList) {
            m_zoomList->setChangeAttached(false);
            m_zoomList->SetItemIndex(whole ? 0 : 1);
            m_zoomList->setChangeAttached(true);
        }
        ApplyZoom();
    } else if (name == QLatin1String("print_zoom")) {
        PrintZoomMode = !PrintZoomMode;
        setDown(QStringLiteral("print_zoom"), PrintZoomMode);
        setDown(QStringLiteral("zoom_page"), true);
        setBoxCursor(crZoom);
    } else if (name == QLatin1String("num_page")) {
        TogglePageNumbers();
    } else {
        Platform::instance().showMessage(MessageKind::Plain, action.Action);
    }
}

void TfrmPreviewForm::GoToPage()
{
    TGoPageForm dialog(this);
    dialog.lbIMessage->setFont(MessageFont);
    // The limit goes in before the value, so that the current page is within range when it is set.
    // The dialog counts from 1, PageIndex from 0.
    dialog.PageNum->SetMaximum(std::max(1, PageCount()));
    dialog.PageNum->SetValue(PageIndex + 1);
    if (dialog.exec() != TGoPageForm::Ok)
        return;
    ShowPage(int(dialog.PageNum->Value()) - 1);
    UpdatePageButtons();
}

void TfrmPreviewForm::TogglePageNumbers()
{
    PageNumbers = !PageNumbers;
    setDown(QStringLiteral("num_page"), PageNumbers);
    // The numbers are drawn into the recorded pages, so a repaint is not enough to add or remove
    // them.
    RenderPages();
    ShowPage(PageIndex);
    UpdatePageButtons();
    if (PageBox1)
        PageBox1->update();
}

void TfrmPreviewForm::SwitchOrientation()
{
    PageStore->SetOrientation(m_orientTag == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Read back from the printer, so that the tag and the button follow what it has really taken.
    const bool landscape = PageStore->Orientation() == QPageLayout::Landscape;
    m_orientTag = landscape ? 1 : 0;
    setDown(QStringLiteral("orient_page"), landscape);
    if (RenderPages())
        return;
    // The paper's sides have changed places, so the panels are sized anew. The page count may have
    // dropped as well, and ShowPage brings the index back into range.
    LayoutPages();
    ShowPage(std::min(PageIndex, PageCount() - 1));
    UpdatePageButtons();
}

void TfrmPreviewForm::PrintDialog()
{
    QPrinter &printer = PageStore->printer();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, std::max(1, PageCount()));
    if (!Platform::instance().printDialog(&printer, this))
        return;
    // Page numbers count from 1 here; a dialog that leaves the start at 0 still prints from the
    // first page.
    const int first = std::max(1, printer.fromPage());
    const int last = printer.printRange() == QPrinter::PageRange ? printer.toPage() : 9999;
    TPrnStatusForm status(this, MessageFont);
    status.PrintPages(Viewer, *PageStore, first, last, header());
    // The print dialog may have changed the paper, and the pages with it.
    LayoutPages();
    ShowPage(PageIndex);
    UpdatePageButtons();
}

// ---------------------------------------------------------------------------
// Mouse

void TfrmPreviewForm::PageMouseDown(Qt::MouseButton button, Qt::MouseButtons held, const QPoint &pos)
{
    const TSkSpeedButton *printZoom = this->button(QStringLiteral("print_zoom"));
    // Tested before the other modes because zoom_page is put down together with print_zoom; the
    // click then changes the printed scale and not the view.
    if (printZoom && printZoom->Down()) {
        ChangePrintScale(button);
        return;
    }
    if (!printZoom)
        return;
    if (isDown(QStringLiteral("zoom_page"))) {
        ZoomAt(held, pos);
    } else if (isDown(QStringLiteral("move_page"))) {
        // The grabbed point, in the box's own coordinates; PageMouseMove scrolls by the distance
        // from it.
        DragX = pos.x();
        DragY = pos.y();
        Dragging = true;
    }
}

void TfrmPreviewForm::ChangePrintScale(Qt::MouseButton button)
{
    const double scale = Viewer ? Viewer->PrintScale() : 1.0;
    double next = scale;
    // The percentage shown is 100 / scale, so a larger scale means smaller print. The limit is
    // tested before the step and the last step may pass it: right clicks from 100 give 80, 64,
    // 51.2 and 40.96, left clicks 125 and 156.25, and there they stop.
    if (button == Qt::RightButton && 100 / scale > 50)
        next = scale * 1.25;
    else if (button == Qt::LeftButton && 100 / scale < 150)
        next = scale / 1.25;
    if (next != scale && Viewer) {
        // Set before rendering, which takes the viewer and not a scale. The value stays with the
        // viewer, so PrintHtmlDocument prints with it later.
        Viewer->SetPrintScale(next);
        RenderPages();
        if (PageBox1)
            PageBox1->update();
        UpdatePageButtons();
        ShowPage(PageIndex);
    }
    UpdatePrintZoomLabel();
}

void TfrmPreviewForm::UpdatePrintZoomLabel()
{
    if (m_labelZoomPrint)
        m_labelZoomPrint->SetCaption(formatTemplate(PrintZoomTemplate, {100 / (Viewer ? Viewer->PrintScale() : 1.0)}) +
                                     QLatin1Char('%'));
}

void TfrmPreviewForm::ZoomAt(Qt::MouseButtons held, const QPoint &pos)
{
    // The click is kept as a fraction of the page, taken before the panel changes size, so that
    // the same spot can be found at the new scale.
    const double rx = double(pos.x()) / std::max(1, PagePanel1->width());
    const double ry = double(pos.y()) / std::max(1, PagePanel1->height());
    if ((held & Qt::LeftButton) && Zoom < 20)
        Zoom *= 1.25;
    if ((held & Qt::RightButton) && Zoom > 0.1)
        Zoom /= 1.25;
    if (m_zoomList) {
        m_zoomList->setChangeAttached(false);
        // With the manual row LayoutPages uses the Zoom just changed; another row would replace it
        // with its own scale.
        m_zoomList->SetItemIndex(2);
        m_zoomList->setChangeAttached(true);
    }
    LayoutPages();
    // The scroll range follows the new page size before the position is set.
    ScrollBox->widget()->adjustSize();
    QCoreApplication::sendPostedEvents(ScrollBox, QEvent::LayoutRequest);
    // Brings the clicked spot towards the middle of the view. A click at 100 on a page 400 wide is
    // a quarter; at 500 wide the spot is at 125, and in a box 300 wide the bar is asked for -25,
    // which it limits to its minimum.
    ScrollBox->horizontalScrollBar()->setValue(int(std::trunc(PagePanel1->width() * rx)) - ScrollBox->width() / 2);
    ScrollBox->verticalScrollBar()->setValue(int(std::trunc(PagePanel1->height() * ry)) - ScrollBox->height() / 2);
}

void TfrmPreviewForm::PageMouseMove(const QPoint &pos)
{
    if (!Dragging || !ScrollBox)
        return;
    QScrollBar *h = ScrollBox->horizontalScrollBar();
    QScrollBar *v = ScrollBox->verticalScrollBar();
    // DragX and DragY stay as grabbed, because the box moves with the scrolling. Grabbed at 100
    // and moved to 90, the bar goes up by 10, the page shifts left by 10, and the pointer is over
    // 100 again. Updating them here would make the page lag behind.
    h->setValue(h->value() + DragX - pos.x());
    v->setValue(v->value() + DragY - pos.y());
}

void TfrmPreviewForm::PageMouseUp()
{
    Dragging = false;
}

// ---------------------------------------------------------------------------
// Window events

void TfrmPreviewForm::showEvent(QShowEvent *event)
{
    TSkForm::showEvent(event);
    // The opening layout waits for the first show, when the scroll box has its real size; a later
    // show keeps the user's page and zoom.
    if (m_shown)
        return;
    // Set before the layout, so that resizes of the scroll box from here on lay the pages out
    // again.
    m_shown = true;
    ApplyZoom();
    ShowPage(0);
    UpdatePageButtons();
    UpdatePrintZoomLabel();
}

// Follows resizes without consuming them: the scroll box's lead to a new layout once the window
// has been shown, a panel's stretch the page box inside it.
bool TfrmPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == ScrollBox.data() && m_shown)
            LayoutPages();
        else if (watched == PagePanel1 || watched == PagePanel2) {
            QWidget *panel = static_cast<QWidget *>(watched);
            QWidget *box = panel == PagePanel1 ? PageBox1 : PageBox2;
            box->setGeometry(panel->rect());
        }
    }
    return TSkForm::eventFilter(watched, event);
}

void TfrmPreviewForm::closeEvent(QCloseEvent *event)
{
    // The resets below are done once; a further close goes straight to the base class.
    if (m_closing)
        return TSkForm::closeEvent(event);
    if (SkinForm->state() != TSkSkinFrame::State::Normal)
        setWindowState(Qt::WindowNoState);
    // The printer goes back to portrait for whoever prints next, laid out
    // once more as the status dialog shows.
    if (PageStore->Orientation() == QPageLayout::Landscape) {
        PageStore->SetOrientation(QPageLayout::Portrait);
        m_orientTag = 0;
        RenderPages();
    }
    PageNumbers = false;
    // Set after the last render; from here on LayoutPages returns at once, whatever resizes the
    // closing brings.
    m_closing = true;
    TSkForm::closeEvent(event);
}

// ---------------------------------------------------------------------------

QJsonObject TfrmPreviewForm::describePreview() const
{
    QString mode = QStringLiteral("zoom");
    // Asked first, as in PageMouseDown, since zoom_page is down as well in this mode.
    if (PrintZoomMode || isDown(QStringLiteral("print_zoom")))
        mode = QStringLiteral("print_zoom");
    else if (isDown(QStringLiteral("move_page")))
        mode = QStringLiteral("move");
    return QJsonObject{
        {"pages", PageCount()},
        {"page", PageIndex},
        {"zoom", Zoom},
        {"print_scale", Viewer ? Viewer->PrintScale() : 1.0},
        {"orientation", PageStore->Orientation() == QPageLayout::Landscape ? "landscape" : "portrait"},
        {"page_numbers", PageNumbers},
        {"two_pages", isDown(QStringLiteral("two_page"))},
        {"mode", mode},
        {"page_size", QJsonObject{{"width", PagePanel1 ? PagePanel1->width() : 0},
                                  {"height", PagePanel1 ? PagePanel1->height() : 0}}},
    };
}

void PreviewHtml(QWidget *owner, THtmlEx *viewer)
{
    if (!viewer || PrinterMissing(QStringLiteral("Принтер не найден.")))
        return;
    bool cancelled = false;
    // The constructor already renders the pages, so cancelled is known before the window is shown.
    // The form is deleted here on both ways out.
    auto *preview = new TfrmPreviewForm(owner, cancelled, viewer);
    if (!cancelled) {
        // Emitted before runModal(), which doesn't return until the window is closed.
        emit htmlWindowEvents().windowOpened(preview);
        runModal(preview);
    }
    delete preview;
}

} // namespace vedaris
