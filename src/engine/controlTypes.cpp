// The factory rows: for each control type, how its control is made inside
// its parent, which list it joins, and which of its events reach the engine.
// The order of the steps in each create function is the order the course
// format fixes (parent or name first, events before or after the keys).

#include "engine/objectFactory.h"

#include "controls/skButton.h"
#include "controls/skCheckBox.h"
#include "controls/skComboBox.h"
#include "controls/skDiagram.h"
#include "controls/skEditBox.h"
#include "controls/skFlash.h"
#include "controls/skForm.h"
#include "controls/skGif.h"
#include "controls/skGrid.h"
#include "controls/skHtml.h"
#include "controls/skHtmlGrid.h"
#include "controls/skImage.h"
#include "controls/skLabel.h"
#include "controls/skListBox.h"
#include "controls/skListImg.h"
#include "controls/skMedia.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "controls/skPic.h"
#include "controls/skPopMenu.h"
#include "controls/skProgressBar.h"
#include "controls/skRButton.h"
#include "controls/skScrollBox.h"
#include "controls/skSpeedButton.h"
#include "controls/skSpinEdit.h"
#include "controls/skSplitter.h"
#include "controls/skTrackBar.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "controls/skinFrame.h"
#include "engine/keys/controlKeyHelpers.h"
#include "engine/menuBuilder.h"
#include "engine/skUseStract.h"

namespace vedaris {

namespace {

// A scroll box keeps its children on its scrolled area, not on itself.
QWidget *childArea(QWidget *parent)
{
    // qobject_cast also gives null for a null parent, so a null parent is passed back unchanged.
    if (auto *box = qobject_cast<TSkScrollBox *>(parent))
        return box->container();
    return parent;
}

// Sets both the Qt object name and the control's own Name, which have to agree whichever of the
// two a lookup reads. Returning the typed pointer lets the make functions wrap it around a new
// expression.
template <class T> T *named(T *control, const QString &name)
{
    control->setObjectName(name);
    control->Name = name;
    return control;
}

// Created in the parent first, then named: the usual order.
template <class T> T *makeIn(QWidget *parent, const QString &name)
{
    return named(new T(childArea(parent)), name);
}

// Created without a parent, named, then placed: list boxes and images.
template <class T> T *makeNamedFirst(QWidget *parent, const QString &name)
{
    // Between this line and setParent nothing owns the control, and its constructor and naming
    // cannot rely on a parent being there.
    T *control = named(new T(nullptr), name);
    control->setParent(childArea(parent));
    return control;
}

// ObjectClick, ObjectKey and TreeExSelect report what they throw themselves;
// DoAction does not, and nothing may cross the event loop.
void commandOf(TSkStract &engine, const RHelpAction &action)
{
    // The lambda borrows the engine and the action by reference, which relies on runGuarded
    // calling it before it returns.
    runGuarded([&engine, &action] { engine.DoAction(action); });
}

// The engine is the context object of the connection, so Qt drops it when either the engine or the
// control is destroyed and the lambda does not run on a dead one. Arguments of the signal, such as
// the bool of clicked, are discarded: ObjectClick gets the control alone.
template <class T, class Signal> void bindClick(TSkStract &engine, T *control, Signal signal)
{
    QObject::connect(control, signal, &engine, [&engine, control] { engine.ObjectClick(control); });
}

// For controls whose command signal already carries an action. It goes to DoAction as it is,
// without naming the sender, unlike a click, which hands over the control. T must declare a signal
// named command that accepts this slot.
template <class T> void bindCommand(TSkStract &engine, T *control)
{
    QObject::connect(control, &T::command, &engine,
                     [&engine](const RHelpAction &a) { commandOf(engine, a); });
}

// Rows ------------------------------------------------------------------------

QObject *makeButton(TSkStract &engine, QWidget *parent, const QString &name)
{
    // QAbstractButton emits clicked for keyboard activation and for click() as well as for the
    // mouse, so those run the button's command too.
    auto *b = makeIn<TSkButton>(parent, name);
    bindClick(engine, b, &QAbstractButton::clicked);
    setControlTheme(b, QStringLiteral("default"));
    return b;
}

QObject *makeSpButton(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *b = makeIn<TSkSpeedButton>(parent, name);
    bindClick(engine, b, &QAbstractButton::clicked);
    setControlTheme(b, QStringLiteral("default"));
    return b;
}

// A panel answers a double click, not a single one, yet it enters the engine by the same
// ObjectClick path as a button.
QObject *makePanel(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *p = makeIn<TSkPanel>(parent, name);
    setControlTheme(p, QStringLiteral("default"));
    bindClick(engine, p, &TSkPanel::doubleClicked);
    return p;
}

QObject *makeParentPanel(TSkStract &, QWidget *parent, const QString &name)
{
    return makeIn<TParentPanel>(parent, name);
}

// The view reports through its command signal, so an action raised in a page runs under the guard
// of commandOf.
QObject *makeHtml(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *h = makeIn<TSkHtml>(parent, name);
    bindCommand(engine, h);
    return h;
}

QObject *makeSplitter(TSkStract &, QWidget *parent, const QString &name)
{
    auto *s = makeIn<TSkSplitter>(parent, name);
    setControlTheme(s, QStringLiteral("default"));
    return s;
}

QObject *makeLabel(TSkStract &, QWidget *parent, const QString &name)
{
    auto *l = makeIn<TSkLabel>(parent, name);
    setControlTheme(l, QStringLiteral("default"));
    return l;
}

QObject *makeTrackBar(TSkStract &, QWidget *parent, const QString &name)
{
    auto *t = makeIn<TSkTrackBar>(parent, name);
    setControlTheme(t, QStringLiteral("default"));
    return t;
}

// The click is bound to nodeClicked, so ObjectClick receives the tree, not the node, and has to
// ask the tree which node is meant.
QObject *makeTree(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *t = makeIn<TSkTree>(parent, name);
    bindClick(engine, t, &TSkTree::nodeClicked);
    setControlTheme(t, QStringLiteral("default"));
    return t;
}

// Three events reach the engine, each by its own entry: a node click, a selection change with its
// flag, and a key press with its modifiers. The lambdas call the engine without runGuarded because
// these entries report their own exceptions. Unlike the content tree, no theme is set here.
QObject *makeTreeEx(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *t = makeIn<TSkTreeEx>(parent, name);
    bindClick(engine, t, &TSkTreeEx::nodeClicked);
    QObject::connect(t, &TSkTreeEx::itemSelected, &engine, [&engine, t](bool selected) { engine.TreeExSelect(t, selected); });
    QObject::connect(t, &TSkTreeEx::keyDown, &engine, [&engine, t](int key, Qt::KeyboardModifiers shift) { engine.ObjectKey(t, key, shift); });
    return t;
}

QObject *makeFlash(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *f = makeIn<TSkFlash>(parent, name);
    bindCommand(engine, f);
    return f;
}

QObject *makeMedia(TSkStract &engine, QWidget *parent, const QString &name)
{
    // The window owns the player; the section's parent only shows its video.
    auto *m = named(new TSkMedia(engine.Form), name);
    // Going through childArea puts the video on the scrolled area when the section lies in a
    // scroll box, so it moves with the other children.
    m->SetDisplay(childArea(parent));
    return m;
}

// Binds no event yet; bindListBoxAfterKeys does that later.
QObject *makeListBox(TSkStract &, QWidget *parent, const QString &name)
{
    auto *l = makeNamedFirst<TSkListBox>(parent, name);
    setControlTheme(l, QStringLiteral("default"));
    return l;
}

// Connected in a separate step, so a double-click signal emitted while the keys are applied does
// not run the list's command. The static_cast is unchecked and relies on the table pairing this
// function with makeListBox.
void bindListBoxAfterKeys(TSkStract &engine, QObject *control)
{
    auto *l = static_cast<TSkListBox *>(control);
    bindClick(engine, l, &TSkListBox::doubleClicked);
}

QObject *makeScrollBox(TSkStract &, QWidget *parent, const QString &name)
{
    auto *s = makeIn<TSkScrollBox>(parent, name);
    setControlTheme(s, QStringLiteral("default"));
    return s;
}

// Shares the name-first order of list boxes, but its click is bound at creation and needs no later
// step.
QObject *makeImage(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *i = makeNamedFirst<TSkImage>(parent, name);
    bindClick(engine, i, &TSkImage::clicked);
    return i;
}

QObject *makePopMenu(TSkStract &engine, QWidget *, const QString &name)
{
    // A popup of the window, in no page.
    return named(new TSkPopMenu(engine.Form), name);
}

// The applyKeys step of the pop_menu row: BuildMenu fills the menu from the section called name.
// The cast holds as long as the row's create function is makePopMenu.
void buildPopMenu(TSkStract &engine, QObject *control, const QString &name)
{
    BuildMenu(engine, static_cast<TSkPopMenu *>(control), name);
}

QObject *makeGif(TSkStract &, QWidget *parent, const QString &name)
{
    return makeIn<TSkGif>(parent, name);
}

// Written out instead of using makeIn because the key event is connected before the control gets
// its name. The engine hears a key when it is released here, whereas the extended tree reports it
// when it goes down.
QObject *makeEditBox(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *e = new TSkEditBox(childArea(parent));
    QObject::connect(e, &TSkEditBox::keyReleased, &engine, [&engine, e](int key, Qt::KeyboardModifiers shift) { engine.ObjectKey(e, key, shift); });
    named(e, name);
    e->clear();
    return e;
}

// The caption starts as the control's name, so a box without a caption of its own still shows some
// text; a radio button starts blank instead. QAbstractButton does not emit clicked on
// setChecked(), so setting the box from code does not run its command.
QObject *makeCheckBox(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *c = makeIn<TSkCheckBox>(parent, name);
    c->SetCaption(name);
    // The engine's click handler switches the linked controls before the
    // box's command runs.
    bindClick(engine, c, &QAbstractButton::clicked);
    return c;
}

// No event is connected to the engine here, so choosing a radio button does not reach ObjectClick
// through this function.
QObject *makeRButton(TSkStract &, QWidget *parent, const QString &name)
{
    auto *r = makeIn<TSkRadioButton>(parent, name);
    r->SetCaption(QString());
    return r;
}

QObject *makeProgressBar(TSkStract &, QWidget *parent, const QString &name)
{
    return makeIn<TSkProgressBar>(parent, name);
}

// A change of the combo box counts as its click: the engine is given the control and has to read
// the new choice from it.
QObject *makeComboBox(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *c = makeIn<TSkComboBox>(parent, name);
    bindClick(engine, c, &TSkComboBox::changed);
    return c;
}

QObject *makeListImg(TSkStract &engine, QWidget *parent, const QString &name)
{
    auto *l = makeIn<TListImg>(parent, name);
    bindCommand(engine, l);
    // Thumbnails show the program's zoom-in cursor.
    QWidget probe;
    // The probe is a throwaway widget that is never shown. It exists because applyCursorNumber
    // sets a cursor on a widget, from which it is then read back; cursor() returns a QCursor by
    // value, so the copy outlives the probe.
    applyCursorNumber(&probe, crZoomIn);
    l->SetZoomCursor(probe.cursor());
    return l;
}

QObject *makePic(TSkStract &, QWidget *parent, const QString &name)
{
    return makeIn<TSkPic>(parent, name);
}

QObject *makeGrid(TSkStract &, QWidget *parent, const QString &name)
{
    return makeIn<TSkGrid>(parent, name);
}

QObject *makeHtmlGrid(TSkStract &, QWidget *parent, const QString &name)
{
    return makeIn<TskHtmlGrid>(parent, name);
}

// The applyKeys step of the html_grid row. Rebuilding has to be off before SetProperty and on
// again after it, or the grid would be rebuilt during the section.
void applyHtmlGridKeys(TSkStract &engine, QObject *control, const QString &name)
{
    // One rebuild for the whole section instead of one per key.
    auto *g = static_cast<TskHtmlGrid *>(control);
    g->SetRebuild(false);
    // The last argument repeats the type name under which addControlTypes registers this row; the
    // two must stay the same.
    engine.SetProperty(g, name, QStringLiteral("html_grid"));
    g->SetRebuild(true);
}

QObject *makeSpinEdit(TSkStract &, QWidget *parent, const QString &name)
{
    return makeIn<TSkSpinEdit>(parent, name);
}

QObject *makeDiagram(TSkStract &, QWidget *parent, const QString &name)
{
    return makeIn<TskDiagram>(parent, name);
}

// Fills the three fields that a plain type needs. The optional steps applyKeys and afterKeys keep
// the defaults of ObjectType, and a caller wanting them sets them on the result. The list name is
// read as Latin-1, so it should be plain ASCII.
ObjectType row(const char *list, QObject *(*create)(TSkStract &, QWidget *, const QString &),
               bool container = false)
{
    ObjectType t;
    t.list = QLatin1String(list);
    t.create = create;
    t.container = container;
    return t;
}

} // namespace

// Maps the type name of a section to its row. Adding a control type takes a create function above
// and one insert here; a second insert under the same name would replace the first. Panel,
// parent_panel, flash and scroll_box are the rows marked as containers.
void addControlTypes(QHash<QString, ObjectType> &types)
{
    types.insert(QStringLiteral("button"), row("Buttons", makeButton));
    types.insert(QStringLiteral("sp_button"), row("SpButtons", makeSpButton));
    types.insert(QStringLiteral("panel"), row("Panels", makePanel, true));
    types.insert(QStringLiteral("parent_panel"), row("ParentPanels", makeParentPanel, true));
    types.insert(QStringLiteral("html"), row("Htmls", makeHtml));
    types.insert(QStringLiteral("split"), row("Splitters", makeSplitter));
    types.insert(QStringLiteral("label"), row("Labels", makeLabel));
    types.insert(QStringLiteral("track_bar"), row("TrackBars", makeTrackBar));
    types.insert(QStringLiteral("tree"), row("Trees", makeTree));
    types.insert(QStringLiteral("tree_ex"), row("TreeExs", makeTreeEx));
    types.insert(QStringLiteral("flash"), row("Flashes", makeFlash, true));
    types.insert(QStringLiteral("media"), row("Medias", makeMedia));
    // Held in a variable because row() has no argument for the extra step. It must be set before
    // insert, which stores a copy: a later change to listBox would not reach the table.
    ObjectType listBox = row("ListBoxes", makeListBox);
    listBox.afterKeys = bindListBoxAfterKeys;
    types.insert(QStringLiteral("list_box"), listBox);
    types.insert(QStringLiteral("scroll_box"), row("ScrollBoxes", makeScrollBox, true));
    types.insert(QStringLiteral("image"), row("Images", makeImage));
    // Menu items come from buildPopMenu, so this row sets applyKeys, where the list box sets
    // afterKeys.
    ObjectType popMenu = row("PopMenus", makePopMenu);
    popMenu.applyKeys = buildPopMenu;
    types.insert(QStringLiteral("pop_menu"), popMenu);
    types.insert(QStringLiteral("gif"), row("Gifs", makeGif));
    types.insert(QStringLiteral("edit_box"), row("EditBoxes", makeEditBox));
    types.insert(QStringLiteral("check_box"), row("CheckBoxes", makeCheckBox));
    types.insert(QStringLiteral("r_button"), row("RButtons", makeRButton));
    types.insert(QStringLiteral("progress_bar"), row("ProgressBars", makeProgressBar));
    types.insert(QStringLiteral("combo_box"), row("ComboBoxes", makeComboBox));
    types.insert(QStringLiteral("list_img"), row("ListImgs", makeListImg));
    types.insert(QStringLiteral("pic"), row("Pics", makePic));
    types.insert(QStringLiteral("grid"), row("Grids", makeGrid));
    // Sets applyKeys so that the keys are applied with rebuilding switched off.
    ObjectType htmlGrid = row("HtmlGrids", makeHtmlGrid);
    htmlGrid.applyKeys = applyHtmlGridKeys;
    types.insert(QStringLiteral("html_grid"), htmlGrid);
    types.insert(QStringLiteral("spin_edit"), row("SpinEdits", makeSpinEdit));
    types.insert(QStringLiteral("diagram"), row("Diagrams", makeDiagram));
}

} // namespace vedaris
