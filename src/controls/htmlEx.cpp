/*
 * Shows course pages out of the archive in a text browser and keeps a newest-first history with
 * scroll positions. Page loads, history jumps and plain text all end in showHtml, which sets the
 * base directory and hands the markup to the document; the document then asks loadResource for its
 * pictures and style sheets, which are resolved against that directory. The current file, base
 * directory, missing-name set and history are shared state, so scroll positions are saved before
 * the document is replaced, and titles are read after it.
 */
#include "controls/htmlEx.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/textCodec.h"
#include "controls/htmlNesting.h"
#include "controls/linkRouter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextDocument>

namespace vedaris {

namespace {

// The hourglass for the lifetime of one load.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    // Pops just the cursor pushed above, also when a load leaves by an exception.
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Names in a document arrive as URLs: backslashes and non-ASCII letters are
// percent-encoded; the archive knows the names as written.
QString nameOfUrl(const QUrl &url)
{
    return QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8());
}

} // namespace

// Each call with true pushes one cursor, but a single call with false empties the whole stack,
// including cursors pushed elsewhere. Pending events are handled first, while the hourglass is
// still up.
void SetWaitCursor(bool wait)
{
    if (wait) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    QCoreApplication::processEvents();
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

QString decodePage(const QByteArray &bytes)
{
    // Only the head can name the charset; looking further costs time on big pages.
    static const QRegularExpression meta(QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?([A-Za-z0-9_:.-]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(2048));
    const QRegularExpressionMatch m = meta.match(head);
    if (m.hasMatch()) {
        QStringDecoder decoder(m.captured(1).toLatin1().constData());
        // A charset name the decoder does not know falls through to the course text decoding, just
        // like a page that names none.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return decodeCourseText(bytes);
}

THtmlEx::THtmlEx(QWidget *parent) : QTextBrowser(parent)
{
    // With both off the browser does not navigate by itself on a click; pages have to come through
    // the loading methods here, which know the archive and the history.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    UpdateBars();
}

void THtmlEx::SetHorzBarOn(bool on)
{
    m_horzBarOn = on;
    UpdateBars();
}

void THtmlEx::SetVertBarOn(bool on)
{
    m_vertBarOn = on;
    UpdateBars();
}

void THtmlEx::UpdateBars()
{
    // Switching a bar off only hides it: its value still holds the scroll position, which the
    // methods below read and set.
    setHorizontalScrollBarPolicy(m_horzBarOn ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(m_vertBarOn ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int THtmlEx::GetHorzPos() const
{
    return horizontalScrollBar()->value();
}

void THtmlEx::SetHorzPos(int pos)
{
    horizontalScrollBar()->setValue(pos);
    UpdateBars();
}

void THtmlEx::ScrollTo(int y)
{
    verticalScrollBar()->setValue(y);
    UpdateBars();
}

QString THtmlEx::DocumentTitle() const
{
    return document()->metaInformation(QTextDocument::DocumentTitle);
}

void THtmlEx::showHtml(const QString &html, const QString &baseDir)
{
    // Must precede setHtml, which can already request resources that resolve against this
    // directory. The missing names go too, as the same name may exist beside the new page.
    m_baseDir = baseDir;
    m_missing.clear();
    // Resources of the previous page must not answer for names of this one.
    document()->clear();
    setHtml(completeStyleSheetLinks(boundNesting(html)));
}

void THtmlEx::LoadPage(const QString &name)
{
    WaitCursor wait;
    // "a.htm#top" splits into file "a.htm" and anchor "top"; without a '#' the index is -1 and the
    // anchor stays empty.
    const qsizetype hash = name.indexOf(u'#');
    const QString file = hash < 0 ? name : name.left(hash);
    const QString anchor = hash < 0 ? QString() : name.mid(hash + 1);
    if (!PackFileExists(file))
        throw PageNotFound((QStringLiteral("Не найден файл: ") + file).toStdString());

    QString resolved = ResolvePath(file, fileDirectory(m_currentFile));
    if (!PackFileExists(resolved))
        resolved = ResolvePath(file, AppDir());
    // Read before anything changes: an unreadable file leaves the page shown.
    const QByteArray bytes = TPack(file).bytes();

    // Loading the file already shown renders it again but adds no history entry. The old position
    // has to be saved before showHtml, after which the bar belongs to the new page.
    const bool changed = resolved.compare(m_currentFile, Qt::CaseInsensitive) != 0;
    if (changed)
        rememberScroll();
    m_currentFile = resolved;
    showHtml(decodePage(bytes), fileDirectory(resolved));
    moveToAnchor(anchor, changed);
    // Comes after showHtml because the entry takes its title from the loaded document.
    if (changed)
        recordPage(resolved);
    UpdateBars();
}

// An anchor wins; without one a new file starts at the top left, while the same file is not
// scrolled from here.
void THtmlEx::moveToAnchor(const QString &anchor, bool fileChanged)
{
    if (!anchor.isEmpty()) {
        scrollToAnchor(anchor);
        return;
    }
    if (fileChanged) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}

void THtmlEx::rememberScroll()
{
    if (m_historyIndex >= 0 && m_historyIndex < m_history.size())
        m_history[m_historyIndex].scrollY = verticalScrollBar()->value();
}

void THtmlEx::recordPage(const QString &file)
{
    // A page opened from an older entry drops the newer ones, as a browser does.
    if (m_historyIndex > 0)
        m_history.remove(0, qMin<qsizetype>(m_historyIndex, m_history.size()));
    // With entries C, B, A and A shown (index 2), opening D removes C and B and leaves D, A with
    // index 0.
    m_history.prepend({file, DocumentTitle(), 0});
    while (m_history.size() > kHistoryLimit)
        m_history.removeLast();
    m_historyIndex = 0;
    emit historyChanged();
}

// Jumps to an entry without reordering or dropping others, so newer pages stay reachable. An index
// outside the list is ignored.
void THtmlEx::SetHistoryIndex(int index)
{
    if (index < 0 || index >= m_history.size())
        return;
    rememberScroll();
    // Copied after rememberScroll, so choosing the entry already shown brings back its present
    // position rather than an older one.
    const HistoryEntry entry = m_history.at(index);
    WaitCursor wait;
    // Unlike LoadPage, a file that is gone raises no PageNotFound here; it gives an empty page and
    // the index still moves.
    const QByteArray bytes = PackFileExists(entry.file) ? TPack(entry.file).bytes() : QByteArray();
    m_currentFile = entry.file;
    m_historyIndex = index;
    showHtml(decodePage(bytes), fileDirectory(entry.file));
    verticalScrollBar()->setValue(entry.scrollY);
    UpdateBars();
    emit historyChanged();
}

QStringList THtmlEx::HistoryFiles() const
{
    QStringList out;
    for (const HistoryEntry &e : m_history)
        out.append(e.file);
    return out;
}

QStringList THtmlEx::HistoryTitles() const
{
    QStringList out;
    for (const HistoryEntry &e : m_history)
        out.append(e.title);
    return out;
}

void THtmlEx::LoadText(const QString &html)
{
    // Text has no file of its own: with this empty, FollowLink cannot take a link for one to the
    // page already shown. Names resolve against the application directory.
    m_currentFile.clear();
    showHtml(html, AppDir());
    UpdateBars();
}

void THtmlEx::LoadLines(const QStringList &lines)
{
    m_currentFile.clear();
    // The empty base directory turns off the fallback in loadPicture, so pictures other than GIFs
    // must be named as the archive knows them.
    showHtml(lines.join(QLatin1Char('\n')), QString());
    UpdateBars();
}

void THtmlEx::ShowCentered(const QString &content, const QString &alignment)
{
    const QString align = alignment.isEmpty() ? QStringLiteral("center") : alignment;
    LoadLines({QStringLiteral(R"(<table width="100%" height="100%" border="0"><tr><td><div align=")") + align
                   + QStringLiteral("\">"),
               content, QStringLiteral("</div></td></tr></table>")});
}

// Handles three kinds of target: an anchor in the shown page, a page, and a picture, which is
// wrapped in a small page of its own. Other extensions do nothing.
void THtmlEx::FollowLink(const QString &target)
{
    if (target.startsWith(u'#')) {
        scrollToAnchor(target.mid(1));
        return;
    }
    const qsizetype hash = target.indexOf(u'#');
    const QString file = hash < 0 ? target : target.left(hash);
    const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
    const QString extension = fileExtension(file);
    if (isPageExtension(extension)) {
        // The link names a page relative to the page that holds it.
        const QString resolved = ResolvePath(file, fileDirectory(m_currentFile));
        // A link to the page already shown only scrolls, sparing a reload; without an anchor it
        // leaves the position alone.
        if (!m_currentFile.isEmpty() && resolved.compare(m_currentFile, Qt::CaseInsensitive) == 0)
            moveToAnchor(anchor, false);
        else
            LoadPage(hash < 0 ? resolved : resolved + u'#' + anchor);
    } else if (isViewerPictureExtension(extension)) {
        // Resolved before LoadLines clears the current file, on which the link's directory
        // depends.
        const QString picture = ResolvePath(file, fileDirectory(m_currentFile));
        LoadLines({QStringLiteral("<img src=\"") + picture.toHtmlEscaped() + QStringLiteral("\">")});
    }
}

QVariant THtmlEx::loadResource(int type, const QUrl &url)
{
    const QString name = nameOfUrl(url);
    // The type is part of the key, so a name that failed as a style sheet can still be looked up
    // as a picture.
    const QString key = QString::number(type) + u':' + name;
    if (m_missing.contains(key))
        return QVariant();
    QVariant value;
    if (type == QTextDocument::ImageResource) {
        value = loadPicture(name);
        // A picture that is missing or does not decode is not drawn: the
        // document would draw its broken-picture icon for nothing at all.
        if (!value.isValid()) {
            QImage none(1, 1, QImage::Format_ARGB32);
            none.fill(Qt::transparent);
            value = none;
        }
    }
    else if (type == QTextDocument::StyleSheetResource)
        value = loadStyleSheet(name);
    // Stored results spare the document repeated archive reads. Pictures never reach the missing
    // set, because the transparent pixel is a valid value and is stored like a real one.
    if (value.isValid())
        document()->addResource(type, url, value);
    else
        m_missing.insert(key);
    return value;
}

QVariant THtmlEx::loadPicture(const QString &name)
{
    QString file;
    if (fileExtension(name) == QLatin1String(".gif")) {
        // GIFs resolve against the page; a missing one is reported by the archive.
        file = ResolvePath(name, m_baseDir);
    } else if (PackFileExists(name)) {
        // Other pictures are named relative to the course directory...
        file = name;
    } else {
        // ...which pages inside folders rarely honour: the page's own
        // directory is tried before the picture is silently left out.
        const QString local = ResolvePath(name, m_baseDir);
        if (m_baseDir.isEmpty() || !PackFileExists(local))
            return QVariant();
        file = local;
    }
    // The format is detected from the bytes, so a picture with the wrong extension can still
    // decode.
    const QImage image = QImage::fromData(TPack(file).bytes());
    return image.isNull() ? QVariant() : QVariant(image);
}

QVariant THtmlEx::loadStyleSheet(const QString &name)
{
    TPack pack(ResolvePath(name, m_baseDir));
    // An empty sheet counts as missing, and loadResource then remembers the name until the next
    // page.
    if (pack.isEmpty())
        return QVariant();
    return pack.text();
}

} // namespace vedaris
