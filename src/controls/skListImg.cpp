/*
 * Turns the lines of a picture list into a row of linked thumbnails and keeps one of them
 * selected. The lines are parsed into the page state, which is rendered to HTML and loaded into
 * the embedded view. Clicks, arrow keys and the attached buttons all end in StripCommand, which
 * selects an item and emits the command for the owner. A change of selection renders the page
 * again, because the red frame is part of the HTML. Items have to be set first: without them
 * nothing is rendered and no selection succeeds.
 */
#include "controls/skListImg.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "controls/skButton.h"
#include "controls/skHtml.h"
#include "controls/htmlPrint.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

namespace vedaris {

QList<StripItem> parseStripLines(const QStringList &lines, const QString &baseDir)
{
    // An empty name stays empty instead of being resolved against the base directory, since
    // stripHtml takes an empty picture to mean "not clickable".
    const auto resolved = [&baseDir](const QString &name) {
        return name.isEmpty() ? QString() : ResolvePath(name, baseDir).toLower();
    };
    QList<StripItem> items;
    items.reserve(lines.size());
    // Each line is copied because CutToken eats it from the front: "a.jpg=b.jpg;Sea" gives
    // thumbnail a.jpg, then picture b.jpg, and what is left, "Sea", is the hint. The order of the
    // two cuts therefore matters.
    for (QString rest : lines) {
        StripItem item;
        item.thumbnail = resolved(CutToken(rest, QStringLiteral("=")));
        item.picture = resolved(CutToken(rest, QStringLiteral(";")));
        item.hint = rest;
        items.append(item);
    }
    return items;
}

QStringList stripHtml(const StripPage &page)
{
    QStringList lines;
    if (page.items.isEmpty())
        return lines;
    if (page.centred)
        lines << QStringLiteral("<center>");
    lines << QStringLiteral("<table border=\"0\"><tr>");
    if (!page.prevPicture.isEmpty()) {
        // On the first item the end picture, if there is one, replaces the arrow and carries no
        // link. Without an end picture the arrow stays clickable even there.
        if (page.currentIndex != 0 || page.prevEndPicture.isEmpty())
            lines << QStringLiteral("<td><a href=\"$prev\"><img src=\"") + page.prevPicture
                         + QStringLiteral("\" Active></a></td>");
        else
            lines << QStringLiteral("<td><img src=\"") + page.prevEndPicture + QStringLiteral("\"></td>");
    }
    for (const StripItem &item : page.items) {
        lines << QStringLiteral("<td>");
        QString line;
        const bool framed = !item.picture.isEmpty();
        // The selection is matched by picture name, not by index, so items sharing the current
        // picture are all framed in red. Items without a picture get neither frame nor link.
        const bool selected = framed && item.picture == page.current;
        if (selected)
            line = QStringLiteral("<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" "
                                  "cellspacing=\"0\" bordercolor=\"#FF0000\"><tr><td>");
        else if (framed)
            line = QStringLiteral("<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" "
                                  "cellspacing=\"0\"  bordercolor=\"#FFFFFF\"><tr><td><a href=\"")
                   + item.picture + QStringLiteral("\">");
        line += QStringLiteral("<img src=\"") + item.thumbnail + QStringLiteral("\">");
        // The link was opened only for a framed item that is not selected, so it is closed under
        // the same condition.
        if (framed && !selected)
            line += QStringLiteral("</a>");
        if (framed)
            line += QStringLiteral("</td></tr></table>");
        lines << line << QStringLiteral("</td>");
    }
    if (!page.nextPicture.isEmpty()) {
        // Mirrors the previous arrow: with 5 items the end picture appears at index 4.
        if (page.currentIndex == page.items.size() - 1 && !page.nextEndPicture.isEmpty())
            lines << QStringLiteral("<td><img src=\"") + page.nextEndPicture + QStringLiteral("\"></td>");
        else
            lines << QStringLiteral("<td><a href=\"$next\"><img src=\"") + page.nextPicture
                         + QStringLiteral("\" Active></a></td>");
    }
    lines << QStringLiteral("</tr></table>");
    if (page.centred)
        lines << QStringLiteral("</center>");
    return lines;
}

TListImg::TListImg(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new TSkHtml(this);
    layout->addWidget(m_view);
    // Picture links become commands of the view ("$next" and "$prev" too),
    // which the strip turns into its own.
    m_view->ViewPicture = false;
    connect(m_view, &TSkHtml::command, this, &TListImg::StripCommand);
    m_view->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_view->SetHorzBarOn(true);
    m_view->SetVertBarOn(false);
    // The view reports links percent-encoded, while the items hold plain names. Decoding lets
    // hintOf find names with spaces or non-Latin letters. An empty URL arrives when the mouse
    // leaves a link.
    connect(m_view, qOverload<const QUrl &>(&QTextBrowser::highlighted), this, [this](const QUrl &url) {
        hovered(QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8()));
    });
    // The filter sits on both the view and its viewport, so key presses delivered to either one
    // reach eventFilter.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
}

TListImg::~TListImg() = default;

void TListImg::describe(QJsonObject &out) const
{
    QJsonArray items;
    for (const StripItem &item : m_page.items)
        items.append(QJsonObject{{QStringLiteral("picture"), item.picture},
                                 {QStringLiteral("thumbnail"), item.thumbnail},
                                 {QStringLiteral("hint"), item.hint}});
    out.insert(QStringLiteral("items"), items);
    // currentIndex is 0 before anything is selected, so an empty current picture is what tells "no
    // selection" (-1) from "first item".
    out.insert(QStringLiteral("selected"), m_page.current.isEmpty() ? -1 : m_page.currentIndex);
    out.insert(QStringLiteral("selected_picture"), m_page.current);
}

void TListImg::LoadStrip(const QString &name)
{
    SetLines(LoadStrings(name));
}

void TListImg::SetLines(const QStringList &lines)
{
    // An unfound or empty list leaves the strip as it was.
    if (lines.isEmpty())
        return;
    // Relative names in the list are resolved against the application directory. The current
    // picture and index are not touched here.
    m_page.items = parseStripLines(lines, AppDir());
    RenderStrip();
}

void TListImg::RenderStrip()
{
    QStringList lines = stripHtml(m_page);
    if (lines.isEmpty())
        return;
    AddHtmlHeader(lines, QStringLiteral("Link=FFFFFF leftMargin=%1 topMargin=%2 rigthMargin=%3")
                             .arg(m_page.leftMargin).arg(m_page.topMargin).arg(m_page.rightMargin));
    AddHtmlFooter(lines);
    m_html = lines.join(QLatin1Char('\n'));
    m_view->LoadText(m_html);
}

int TListImg::FindItem(const QString &name) const
{
    // Searches from the end, so of two items with the same picture the later one is found.
    for (int i = int(m_page.items.size()) - 1; i >= 0; --i)
        if (m_page.items.at(i).picture == name)
            return i;
    return -1;
}

QString TListImg::hintOf(const QString &picture) const
{
    for (const StripItem &item : m_page.items)
        if (item.picture.compare(picture, Qt::CaseInsensitive) == 0)
            return item.hint;
    return QString();
}

void TListImg::SelectName(const QString &name)
{
    // The name must equal the stored one, which is lower-cased. An unknown name leaves selection,
    // page and buttons unchanged.
    const int j = FindItem(name);
    if (j < 0)
        return;
    m_page.current = name;
    m_page.currentIndex = j;
    // Rendering loads the whole document anew, so the scroll position is read before and put back
    // after; otherwise the strip could jump away from the thumbnail just clicked.
    const int pos = m_view->GetHorzPos();
    RenderStrip();
    UpdateButtons();
    m_view->SetHorzPos(pos);
}

void TListImg::SelectIndex(int index)
{
    // Stepping past either end lands here and is ignored, so callers may pass index + 1 or - 1
    // unchecked.
    if (index < 0 || index >= m_page.items.size())
        return;
    m_page.currentIndex = index;
    SelectName(m_page.items.at(index).picture);
}

void TListImg::UpdateButtons()
{
    // Previous is off at index 0 and next at the last index, so with 5 items next goes off at 4.
    // The buttons are guarded pointers and may be gone by now.
    if (m_prevButton)
        m_prevButton->setEnabled(m_page.currentIndex != 0);
    if (m_nextButton)
        m_nextButton->setEnabled(m_page.currentIndex < m_page.items.size() - 1);
}

void TListImg::StripCommand(const RHelpAction &action)
{
    QString t = action.Action;
    // The strip's own arrows move the selection first, then the word is replaced by the picture
    // now current, so receivers get a picture name. At an end the selection stays and its picture
    // is sent again.
    if (t == QLatin1String("next")) {
        SelectIndex(m_page.currentIndex + 1);
        t = m_page.current;
    } else if (t == QLatin1String("prev")) {
        SelectIndex(m_page.currentIndex - 1);
        t = m_page.current;
    }
    // With action "show" and picture "c:/p/b.jpg" the text sent is "show*c:/p/b.jpg"; without an
    // action it is the bare name.
    QString c = Action.isEmpty() ? QString() : Action + QLatin1Char('*');
    // The view stays disabled until the command has been emitted, so it takes no clicks or keys
    // while directly connected receivers run. Disabling costs it the keyboard focus, which is why
    // the focus is set again at the end.
    m_view->setEnabled(false);
    SelectName(t);
    c += t;
    // Works on a copy so that the other fields of the incoming action travel on unchanged.
    RHelpAction sent = action;
    sent.Action = c;
    emit command(sent);
    m_view->setEnabled(true);
    if (m_view->isVisible())
        m_view->setFocus();
}

void TListImg::hovered(const QString &link)
{
    if (!link.isEmpty()) {
        m_view->viewport()->setCursor(m_zoomCursor);
        const QString hint = hintOf(link);
        m_view->setToolTip(hint);
        // Shows the hint at once rather than after the usual tooltip delay. The strip's arrows
        // match no item and so have no hint, but still get the zoom cursor.
        if (!hint.isEmpty())
            QToolTip::showText(QCursor::pos(), hint, m_view);
    } else {
        m_view->viewport()->unsetCursor();
        m_view->setToolTip(QString());
        QToolTip::hideText();
    }
}

void TListImg::step(int delta)
{
    // Selects first, then sends the resulting picture through StripCommand, so keys and buttons
    // produce the same command as a click.
    SelectIndex(m_page.currentIndex + delta);
    RHelpAction a = helpAction(m_page.current);
    StripCommand(a);
}

void TListImg::nextClicked()
{
    step(1);
}

void TListImg::prevClicked()
{
    step(-1);
}

void TListImg::SetNextButton(TSkButton *button)
{
    if (!button)
        return;
    m_nextButton = button;
    // Drops every receiver of the button's click, not just the strip's, so that it does nothing
    // but step. Connections wanted besides this one have to be made afterwards.
    disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    connect(button, &QAbstractButton::clicked, this, &TListImg::nextClicked);
}

void TListImg::SetPrevButton(TSkButton *button)
{
    if (!button)
        return;
    m_prevButton = button;
    disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    connect(button, &QAbstractButton::clicked, this, &TListImg::prevClicked);
}

void TListImg::SetScroll(bool scroll)
{
    m_scroll = scroll;
    m_view->SetHorzBarOn(scroll);
}

void TListImg::SetBackground(const QColor &colour)
{
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, colour);
    m_view->setPalette(pal);
}

void TListImg::SetNextPictures(const QString &picture, const QString &endPicture)
{
    // Only stored: the pictures show up with the next rendering.
    m_page.nextPicture = picture;
    m_page.nextEndPicture = endPicture;
}

void TListImg::SetPrevPictures(const QString &picture, const QString &endPicture)
{
    m_page.prevPicture = picture;
    m_page.prevEndPicture = endPicture;
}

bool TListImg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Right)
            nextClicked();
        else if (key == Qt::Key_Left)
            prevClicked();
        if (m_view->isVisible())
            m_view->setFocus();
        // The arrow keys are consumed, otherwise the view would also scroll sideways. Other keys
        // go on to it as usual.
        if (key == Qt::Key_Right || key == Qt::Key_Left)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vedaris
