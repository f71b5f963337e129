#pragma once
// THtmlEx: the HTML view base. A QTextBrowser whose every page, picture and
// style sheet is read through the archive (loadResource answers them all),
// with a history of its own (file names and titles, newest first, at most 20,
// settable index) in place of QTextBrowser's. Pages reach the document only
// after their nesting is bounded (htmlNesting.h), so no page can stall the
// layout. The browser's own scroll bars are the skinned bars: style sheets
// reach them, and they follow the document's ranges by themselves.
//
// Links are not followed by Qt (openLinks is off): TSkHtml routes them and
// then calls FollowLink for what it leaves to the view.

#include "controls/skControl.h"

#include <QSet>
#include <QStringList>
#include <QTextBrowser>

#include <stdexcept>

namespace vedaris {

/// A page that is neither in the archive nor on disk. Its text is the
/// message the user sees: "Не найден файл: " and the name.
class PageNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// true: the hourglass for the whole application; false: pending events are
/// processed first, then the cursor is restored.
void SetWaitCursor(bool wait);

/// Decodes the bytes of a page: the charset its <meta> names when it names
/// one the text codecs know, else course text (UTF-8 when marked or valid,
/// Windows-1251 otherwise).
QString decodePage(const QByteArray &bytes);

class THtmlEx : public QTextBrowser, public SkControl {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 20;

    explicit THtmlEx(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }

    bool HorzBarOn() const { return m_horzBarOn; }
    bool VertBarOn() const { return m_vertBarOn; }
    void SetHorzBarOn(bool on);
    void SetVertBarOn(bool on);

    int GetHorzPos() const;
    void SetHorzPos(int pos);
    /// Moves the document's top to \a y (0 is the top).
    void ScrollTo(int y);

    /// Loads a page file through the archive (name "file#anchor"). Throws
    /// PageNotFound when the file is found nowhere; the page shown stays.
    void LoadPage(const QString &name);
    /// Shows \a html; relative names resolve against the application directory.
    void LoadText(const QString &html);
    /// Shows the lines joined with line breaks, with no base directory.
    void LoadLines(const QStringList &lines);
    /// Shows \a content centred in the view (an empty \a alignment is "center").
    void ShowCentered(const QString &content, const QString &alignment);
    /// Applies HorzBarOn/VertBarOn to the bars.
    void UpdateBars();

    /// The page shown, as resolved when it was loaded (empty for text).
    QString CurrentFile() const { return m_currentFile; }
    /// The <title> of the document shown.
    QString DocumentTitle() const;

    // History ---------------------------------------------------------------
    int HistoryIndex() const { return m_historyIndex; }
    /// Shows entry \a index (0 = newest); an index outside the history is ignored.
    void SetHistoryIndex(int index);
    QStringList HistoryFiles() const;
    QStringList HistoryTitles() const;

    /// What the view does with a link its owner left unhandled: an anchor of
    /// the page moves there, a page is loaded (or, when it is the page shown,
    /// its anchor), a picture is shown alone, anything else is ignored.
    /// Throws PageNotFound as LoadPage does.
    void FollowLink(const QString &target);

    /// Scale the printed pages get (1.0 = as on screen, 96 dpi).
    qreal PrintScale() const { return m_printScale; }
    void SetPrintScale(qreal scale) { m_printScale = scale; }

signals:
    /// The history or its index changed.
    void historyChanged();

protected:
    QVariant loadResource(int type, const QUrl &name) override;

    /// The directory relative names of the document shown resolve against.
    QString baseDirectory() const { return m_baseDir; }

private:
    struct HistoryEntry {
        QString file;
        QString title;
        int scrollY = 0;
    };
    void showHtml(const QString &html, const QString &baseDir);
    QVariant loadPicture(const QString &name);
    QVariant loadStyleSheet(const QString &name);
    void moveToAnchor(const QString &anchor, bool fileChanged);
    void recordPage(const QString &file);
    void rememberScroll();

    bool m_horzBarOn = true;
    bool m_vertBarOn = true;
    QString m_currentFile;
    QString m_baseDir;
    QList<HistoryEntry> m_history;
    int m_historyIndex = -1;
    qreal m_printScale = 1.0;
    /// Resources of the document shown that gave nothing: asked once per page,
    /// so a missing picture reports once, not at every paint.
    QSet<QString> m_missing;
};

} // namespace vedaris
