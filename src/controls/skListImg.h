#pragma once
// TListImg: the picture strip (type `list_img`): a row of thumbnails shown
// as an HTML page in an embedded view. The selected thumbnail is framed in
// red; a click on another one, the arrow keys, the strip's own previous and
// next pictures and two buttons it takes over select a thumbnail and send a
// command naming the full-size picture (the strip's action, "*", the name).

#include "controls/skControl.h"

#include <QCursor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace vedaris {

class TSkButton;
class TSkHtml;

/// One thumbnail of a strip.
struct StripItem {
    QString picture;   ///< full-size picture, resolved and lower-cased; the identity
    QString thumbnail; ///< resolved and lower-cased
    QString hint;
};

/// The lines of a picture list file: thumbnail "=" picture ";" hint, both
/// names resolved against \a baseDir and lower-cased. A line without "="
/// is a thumbnail without picture; a missing hint is empty.
QList<StripItem> parseStripLines(const QStringList &lines, const QString &baseDir);

/// What the strip's page is made of.
struct StripPage {
    QList<StripItem> items;
    QString current;          ///< picture of the selected item
    int currentIndex = 0;
    bool centred = false;
    int leftMargin = 0, topMargin = 1, rightMargin = 0;
    QString prevPicture, prevEndPicture, nextPicture, nextEndPicture;
};

/// The strip's HTML document, line by line (empty without items).
QStringList stripHtml(const StripPage &page);

class TListImg : public QWidget, public SkControl {
    Q_OBJECT
public:
    explicit TListImg(QWidget *parent = nullptr);
    ~TListImg() override;

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Replaces the items with the list file \a name; the selection is kept.
    void LoadStrip(const QString &name);
    /// Sets the items from list lines and renders the strip.
    void SetLines(const QStringList &lines);
    void RenderStrip();
    /// Index of the last item whose picture is \a name (exact), or -1.
    int FindItem(const QString &name) const;
    void SelectName(const QString &name);
    void SelectIndex(int index);
    void UpdateButtons();
    /// A link of the view, a key or a button: selects and sends the command.
    void StripCommand(const RHelpAction &action);
    void SetNextButton(TSkButton *button);
    void SetPrevButton(TSkButton *button);
    void SetScroll(bool scroll);
    void SetCentred(bool centred) { m_page.centred = centred; }
    void SetBackground(const QColor &colour);
    void SetNextPictures(const QString &picture, const QString &endPicture);
    void SetPrevPictures(const QString &picture, const QString &endPicture);
    /// The cursor shown over thumbnails.
    void SetZoomCursor(const QCursor &cursor) { m_zoomCursor = cursor; }

    const QList<StripItem> &Items() const { return m_page.items; }
    QString CurrentName() const { return m_page.current; }
    int CurrentIndex() const { return m_page.currentIndex; }
    TSkHtml *View() const { return m_view; }
    /// The HTML shown now.
    QString Html() const { return m_html; }
    /// The hint of \a picture ("" for the strip's own controls).
    QString hintOf(const QString &picture) const;

signals:
    /// A command of the strip (the selected picture with the strip's action).
    void command(const vedaris::RHelpAction &action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hovered(const QString &link);
    void nextClicked();
    void prevClicked();
    void step(int delta);

    TSkHtml *m_view = nullptr;
    StripPage m_page;
    QString m_html;
    bool m_scroll = false;
    QPointer<TSkButton> m_nextButton;
    QPointer<TSkButton> m_prevButton;
    QCursor m_zoomCursor;
};

} // namespace vedaris
