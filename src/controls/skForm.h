#pragma once
// TSkForm: the window of every scripted window. It holds what the script
// sets on the window, its notebook of pages, its hot keys, its frame
// (SkinForm) and the two signals through which the engine follows it,
// command() and sizeChanged().

#include "controls/skHotKey.h"
#include "script/helpAction.h"

#include <QFont>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <memory>

class QKeyEvent;
class QMenu;

namespace vedaris {

class TSkSkinFrame;

/// The window's pages. Each page fills the notebook exactly and has no
/// layout: controls sit on it at the geometry the script gives them.
class TSkNotebook : public QStackedWidget {
    Q_OBJECT
public:
    /// Comes with one page, index 0, named "p0".
    explicit TSkNotebook(QWidget *parent = nullptr);

    /// Appends a page named \a name and returns its index (it does not
    /// become current; the window's AddPage makes it so).
    int addPage(const QString &name);
    int pageCount() const { return count(); }
    /// nullptr for an index out of range.
    QWidget *page(int i) const { return widget(i); }
    QString pageName(int i) const;
    /// Index of the page named \a name without regard to case; -1 when none.
    int indexOfPage(const QString &name) const;
    /// Background of page \a i from a course colour value (red in the low
    /// byte); 0 removes the page's own colour.
    void setPageColor(int i, quint32 color);

    /// Gives every page the notebook's size. Pages that are not current get
    /// no geometry from the stacked layout, yet controls are placed on them.
    void fitPages();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class TSkForm : public QWidget {
    Q_OBJECT
public:
    /// A frameless top-level window of \a designSize, centred on the screen.
    explicit TSkForm(QWidget *parent = nullptr, const QSize &designSize = QSize(783, 540));
    ~TSkForm() override;

    QString Effect;          ///< show animation; empty: none
    bool EscClose = false;   ///< Esc closes the window
    bool Moving = false;     ///< a left press on the body drags the window
    QString ScriptName;      ///< archive name of the window's script
    QString FormAction;      ///< command run when loading ends
    bool HelpButton = false; ///< the frame shows its context-help button
    bool Dialog = false;     ///< dialog style
    bool Sizeable = false;   ///< the user can resize the window
    QMenu *SystemMenu = nullptr;
    QFont MessageFont;       ///< font of the window's message boxes and status texts
    QString MaxButtons;      ///< ";"-separated speed buttons shown while maximized
    QString NormalButtons;   ///< ";"-separated speed buttons shown while not maximized
    TSkNotebook *Pages = nullptr;
    std::unique_ptr<TSkHotKey> HotKeys;
    TSkSkinFrame *SkinForm = nullptr;
    quint32 PageColor = 0;   ///< course colour of the pages; 0 = none
    QString HelpAction;      ///< command of the context-help button

    /// Mouse-down handler that drags the window: only when the frame is not
    /// maximized, Moving is set and \a button is the left button. \a x, \a y
    /// are in \a sender's coordinates.
    virtual void DragHandler(QObject *sender, Qt::MouseButton button,
                             Qt::KeyboardModifiers shift, int x, int y);
    /// Routes \a widget's left presses to DragHandler (the Moving rule).
    void installDragHandler(QWidget *widget);

    /// Registers "shortcut*command" for the current page (-1 without pages).
    void AddHotKey(const QString &definition);

    void SetSizeable(bool flag);
    void SetDialog(bool flag);
    void SetHelpButton(bool flag);
    void SetPageColor(quint32 color) { PageColor = color; }
    /// Gives page \a index the window's PageColor when it has one.
    void ApplyPageColor(int index);

    /// Creates the notebook (with its page 0) unless it exists; returns it.
    TSkNotebook *CreatePages();
    /// One page per form section: the first call creates the notebook and
    /// answers 0; later calls add page "p" + number of pages and make it
    /// current. Returns the index of the current page.
    int AddPage();
    /// Index of the current page; -1 when the window has no pages.
    int currentPageIndex() const;

    /// Centres the window for its present size on the screen of its parent
    /// (the primary screen for a window without one); a window larger than
    /// the screen goes to its top left, caption bar on screen.
    void moveToCentre();
    /// The design look of course windows: 8-point "MS Sans Serif" (or the
    /// toolkit's substitute where the face is missing) on the button face.
    void useDesignLook();
    /// The font of the design look.
    static QFont designFont();

    /// The area inside the frame, where the notebook lives.
    QWidget *clientArea() const;
    QSize clientSize() const;

    /// The key handler; the window sees every key before the focused control
    /// and never consumes it.
    void KeyHandler(const QKeyEvent *event);
    /// The frame's context-help button: runs HelpAction at the cursor.
    void HelpButtonClick();

signals:
    /// The window's commands (hot keys, the help button); the engine connects
    /// its DoAction. An exception a receiver throws is reported as a message.
    void command(const vedaris::RHelpAction &action);
    /// After every size change, with the client width and height.
    void sizeChanged(int width, int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool ownsKeyTarget(QObject *watched) const;
    bool deferPolish(QWidget *widget);
    void polishDeferred();

    QList<QPointer<QWidget>> m_dragSources;
    // Hidden widgets whose polish waits for the window's next paint.
    QList<QPointer<QWidget>> m_unpolished;
    bool m_polishQueued = false;
    const QEvent *m_lastKeyPress = nullptr;
    bool m_inKeyHandler = false;
};

} // namespace vedaris
