// The factory rows and the property keys of the standard controls, and the
// layout that follows window resizes: real scripts on disk, loaded into a
// scripted window with the recording platform.

#include "archive/gPackUtils.h"
#include "common/engineWindow.h"
#include "common/testFiles.h"
#include "controls/dockLayout.h"
#include "controls/skButton.h"
#include "controls/skCheckBox.h"
#include "controls/skComboBox.h"
#include "controls/skEditBox.h"
#include "controls/skForm.h"
#include "controls/skLabel.h"
#include "controls/skListBox.h"
#include "controls/skMedia.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "controls/skPopMenu.h"
#include "controls/skScrollBox.h"
#include "controls/skSpeedButton.h"
#include "controls/skSkin.h"
#include "controls/skSpinEdit.h"
#include "controls/skinFrame.h"
#include "engine/describe.h"
#include "engine/skUseStract.h"
#include "platform/recordingPlatform.h"
#include "script/values.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris;

namespace {

/// A window that records who asked it to drag instead of dragging.
class DragLogForm : public TSkForm {
public:
    // Names in the order of the presses. Presses on the window body come in as well, with an empty
    // name or as "Pages", and the test filters them out.
    QStringList dragSenders;
    // The base handler isn't called, so the window stays where it is and the presses of a test
    // keep their targets.
    void DragHandler(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) override
    {
        if (button == Qt::LeftButton)
            dragSenders << sender->objectName();
    }
};

using Window = test::EngineWindow<DragLogForm>;

// Ends inside the [main] section: keys added straight after it, such as moving=true or
// skin=fit.qss, belong to the window until the next section name.
const char *kForm = "[main]\ntype=form\nwidth=800\nheight=600\n";

// The names come in a fixed order, left top right bottom, so a test can compare them as one
// string.
QString anchorNames(const QWidget *w)
{
    const Qt::Edges e = controlAnchors(w);
    QStringList out;
    if (e & Qt::LeftEdge) out << "left";
    if (e & Qt::TopEdge) out << "top";
    if (e & Qt::RightEdge) out << "right";
    if (e & Qt::BottomEdge) out << "bottom";
    return out.join(' ');
}

} // namespace

class TestKeys : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Replaced by init() before each test function and data row, so the recorded messages start
    // empty.
    RecordingPlatform *m_platform = nullptr;

    // QVERIFY returns from this helper and not from its caller: after a failed write the test is
    // marked failed but runs on.
    void writeFile(const QString &name, const QByteArray &text)
    {
        QVERIFY(!test::writeFile(m_dir, name, text).isEmpty());
    }

    // Writes the script over the previous s.txt and loads it. A ConversionError from LoadStruct
    // isn't caught here, so the test for failing scripts makes its own window. Tests that need the
    // page's real size leave show on; with false the form stays hidden, and isVisible() would be
    // false for its controls too.
    std::unique_ptr<Window> load(const QString &text, bool show = true)
    {
        writeFile(QStringLiteral("s.txt"), text.toUtf8());
        auto w = std::make_unique<Window>(QStringLiteral("s.txt"));
        w->engine->LoadStruct();
        if (show) {
            w->form->show();
            // A warning instead of QVERIFY, because that macro returns without a value and this
            // function has to return the window.
            if (!QTest::qWaitForWindowExposed(w->form.get()))
                qWarning("window not exposed");
        }
        return w;
    }

    // Looks a control up in the inspector's report. An unknown name gives an empty object, which
    // then fails the caller's check for the field.
    QJsonObject described(const Window &w, const QString &name)
    {
        for (const QJsonValue &v : describeObjects(*w.engine))
            if (v[QStringLiteral("name")].toString() == name)
                return v.toObject();
        return {};
    }

private slots:
    void init()
    {
        m_platform = new RecordingPlatform();
        Platform::install(m_platform);
        // Files named in a script, such as combo.txt or own.qss, are written to this folder under
        // the same bare names.
        setAppDir(m_dir.path());
    }

    // Each standard type with one of its keys, as the inspector reports it.
    void keysReachTheirControls_data()
    {
        // The section goes under the name [obj]; field is a name in the inspector's report for
        // that object.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected"); // compact JSON of the field

        QTest::newRow("button caption") << "type=button\ncaption=Дальше" << "text" << "\"Дальше\"";
        QTest::newRow("button hint") << "type=button\nhint=Подсказка" << "hint" << "\"Подсказка\"";
        QTest::newRow("button action") << "type=button\naction=test*1" << "action" << "\"test*1\"";
        // The flag is given in capitals here and as 1 in the next row; both count as true.
        QTest::newRow("speed button down") << "type=sp_button\ndown=TRUE" << "down" << "true";
        // The same key turns on toggling, so a button that starts pressed can be released again.
        QTest::newRow("speed button toggle") << "type=sp_button\ndown=1" << "toggle" << "true";
        QTest::newRow("speed button group") << "type=sp_button\ngroup=3" << "group" << "3";
        QTest::newRow("label caption") << "type=label\ncaption=Текст" << "text" << "\"Текст\"";
        // No caption is given: a check box falls back to its section name, while the radio button
        // below stays blank.
        QTest::newRow("check box caption is its name") << "type=check_box" << "text" << "\"obj\"";
        QTest::newRow("check box check") << "type=check_box\ncheck=true" << "checked" << "true";
        QTest::newRow("radio button has no caption") << "type=r_button" << "text" << "\"\"";
        QTest::newRow("radio button check") << "type=r_button\ncheck=1" << "checked" << "true";
        QTest::newRow("edit box starts empty") << "type=edit_box" << "text" << "\"\"";
        QTest::newRow("edit box hint") << "type=edit_box\nhint=h" << "hint" << "\"h\"";
        QTest::newRow("spin edit max") << "type=spin_edit\nmax=10" << "max" << "10";
        QTest::newRow("spin edit min") << "type=spin_edit\nmin=5" << "min" << "5";
        // The file also has the line ";skipped": a line without text gives no item. "Два" has no
        // separator and gets an empty value.
        QTest::newRow("combo box load") << "type=combo_box\nload=combo.txt" << "items"
                                        << R"([{"text":"Один","value":"1*a"},{"text":"Два","value":""}])";
        // No key asks for it: filling the box selects item 0, which is also what runs the action
        // in keysWithEffectsOnOthers.
        QTest::newRow("combo box selects the first item") << "type=combo_box\nload=combo.txt" << "index" << "0";
        // The separator is "#;#" and just the first one splits: "Первый#;#p#;#q" gives the value
        // p#;#q. Unlike the combo box, a list box keeps a line without text.
        QTest::newRow("list box load") << "type=list_box\nload=list.txt" << "items"
                                       << R"([{"text":"Первый","value":"p#;#q"},{"text":"","value":"v"}])";
        QTest::newRow("track bar action") << "type=track_bar\naction=a" << "action" << "\"a\"";
        QTest::newRow("progress bar hint") << "type=progress_bar\nhint=p" << "hint" << "\"p\"";
        QTest::newRow("panel shows no caption") << "type=panel\ncaption=Заголовок" << "text" << "\"\"";
        QTest::newRow("splitter action") << "type=split\naction=s" << "action" << "\"s\"";
        QTest::newRow("default anchors") << "type=button" << "anchors" << R"(["left","top"])";
        // A star leaves that edge free, so the two distances set right and bottom and the default
        // left and top are dropped.
        QTest::newRow("anchor replaces them") << "type=button\nanchor=* * 5 5" << "anchors"
                                              << R"(["right","bottom"])";
        // With four stars no edge would hold the control, so left and top come back. For a panel
        // the stars also mean centring, which percentsAndCentringFollowResizes checks.
        QTest::newRow("anchor without edges restores them") << "type=panel\nanchor=* * * *" << "anchors"
                                                           << R"(["left","top"])";
    }
    void keysReachTheirControls()
    {
        QFETCH(QString, section);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        writeFile("combo.txt", "Один;1*a\n;skipped\nДва\n");
        writeFile("list.txt", "Первый#;#p#;#q\n#;#v\n");
        auto w = load(QString(kForm) + "[obj]\n" + section + "\n", false);
        // Checked first, because a reported script error explains a wrong field better than the
        // comparison below.
        QCOMPARE(m_platform->messages(), QStringList());
        const QJsonObject o = described(*w, "obj");
        QVERIFY2(o.contains(field), qPrintable(QJsonDocument(o).toJson()));
        const QJsonValue v = o.value(field);
        // Brings the value to the text form of the table: arrays as compact JSON, strings in plain
        // quotes without escaping, whole numbers without a decimal point.
        const QString got = v.isArray()    ? QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact))
                            : v.isString() ? '"' + v.toString() + '"'
                            : v.isBool()   ? QString(v.toBool() ? "true" : "false")
                                           : QString::number(v.toDouble());
        QCOMPARE(got, expected);
    }

    // Siblings in file order, each with its subtree; a scroll box's children
    // on its scrolled area; geometry from the common keys.
    void placementAndGeometry()
    {
        // "late" names a master that comes further down, and "P1" is written in another case than
        // the section. The label has auto_size=false, as it would otherwise fit itself to "x" and
        // lose its 30 by 12.
        auto w = load(QString(kForm)
                      + "[late]\ntype=button\nmaster=box\nleft=3\ntop=4\nwidth=50\nheight=20\n"
                        "[p1]\ntype=panel\nleft=10\ntop=10\nwidth=300\nheight=200\n"
                        "[inner]\ntype=parent_panel\nmaster=P1\nleft=5\ntop=6\n"
                        "[deep]\ntype=label\nmaster=inner\nauto_size=false\ncaption=x\nleft=1\ntop=2\nwidth=30\nheight=12\n"
                        "[box]\ntype=scroll_box\nleft=400\ntop=10\nwidth=200\nheight=100\n"
                        "[after]\ntype=edit_box\nleft=20\ntop=300\nwidth=120\nheight=22\n");
        QStringList order;
        for (const auto &e : w->engine->registry().objects())
            order << e.name;
        // "late" is created after "box" and moves behind it, but still before "after", since a
        // container's children come before its next sibling.
        QCOMPARE(order, QStringList({"p1", "inner", "deep", "box", "late", "after"}));
        QCOMPARE(w->get("p1")->parentWidget(), w->page());
        QCOMPARE(w->get("inner")->parentWidget(), w->get("p1"));
        QCOMPARE(w->get("inner")->geometry(), QRect(5, 6, 100, 50)); // a parent panel's default size
        QCOMPARE(w->get("deep")->geometry(), QRect(1, 2, 30, 12));
        // The child's real parent is the scrolled area, while the inspector, checked at the end,
        // names the scroll box the script wrote.
        QCOMPARE(w->get("late")->parentWidget(), w->get<TSkScrollBox>("box")->container());
        QCOMPARE(w->get("late")->geometry(), QRect(3, 4, 50, 20));
        QCOMPARE(w->get("after")->geometry(), QRect(20, 300, 120, 22));
        QCOMPARE(described(*w, "late")["parent"].toString(), QStringLiteral("box"));
    }

    // A container that takes a child from before it in the file must not
    // push the page-level sections after it out of file order.
    void childrenBeforeTheirContainerKeepSiblingOrder()
    {
        // Two levels of it: "kid" waits for "box", and "grandkid" waits for "inner", which itself
        // belongs in "box". So "inner" and its child come before "d", although the file has them
        // after "e".
        auto w = load(QString(kForm)
                      + "[kid]\ntype=button\nmaster=box\n[box]\ntype=panel\n[d]\ntype=label\n[e]\ntype=label\n"
                        "[grandkid]\ntype=label\nmaster=inner\n[inner]\ntype=panel\nmaster=box\n[f]\ntype=label\n",
                      false);
        QStringList order;
        for (const auto &e : w->engine->registry().objects())
            order << e.name;
        QCOMPARE(order, QStringList({"box", "kid", "inner", "grandkid", "d", "e", "f"}));
    }

    // The later types exist, join their lists and take the shared keys.
    void everyTypeIsCreatedInItsList()
    {
        // The script's type word and the registry list its object has to be found in.
        const QList<std::pair<const char *, const char *>> types{
            {"button", "Buttons"},        {"sp_button", "SpButtons"},   {"panel", "Panels"},
            {"parent_panel", "ParentPanels"}, {"html", "Htmls"},        {"split", "Splitters"},
            {"label", "Labels"},          {"track_bar", "TrackBars"},   {"tree", "Trees"},
            {"tree_ex", "TreeExs"},       {"flash", "Flashes"},         {"media", "Medias"},
            {"list_box", "ListBoxes"},    {"scroll_box", "ScrollBoxes"}, {"image", "Images"},
            {"pop_menu", "PopMenus"},     {"gif", "Gifs"},              {"edit_box", "EditBoxes"},
            {"check_box", "CheckBoxes"},  {"r_button", "RButtons"},     {"progress_bar", "ProgressBars"},
            {"combo_box", "ComboBoxes"},  {"list_img", "ListImgs"},     {"pic", "Pics"},
            {"grid", "Grids"},            {"html_grid", "HtmlGrids"},   {"spin_edit", "SpinEdits"},
            {"diagram", "Diagrams"},
        };
        QString script = kForm;
        // The type is written in capitals to show that case doesn't matter. The underscore of a
        // type becomes an x in the name, so pop_menu is o_popxmenu. The anchor repeats left and
        // top, and auto_size=false stops types that fit their content from leaving 60 by 30.
        for (const auto &[type, list] : types)
            script += QStringLiteral("[o_%1]\ntype=%2\nleft=7\ntop=8\nwidth=60\nheight=30\nanchor=7 8 * *\n"
                                     "auto_size=false\ncaption=c\naction=nil\n")
                          .arg(QString(type).replace('_', 'x'), QString(type).toUpper());
        // Neither section makes a registered object: the hot key goes to the form's HotKeys, and
        // none is passed by. The count of objects below relies on that.
        script += "[hk]\ntype=hot_key\nk=F5*nil\n[nothing]\ntype=none\n";
        auto w = load(script, false);
        QCOMPARE(m_platform->messages().join('|'), QString());
        for (const auto &[type, list] : types) {
            const QString name = QStringLiteral("o_") + QString(type).replace('_', 'x');
            QObject *o = w->engine->registry().find(name, list);
            QVERIFY2(o, qPrintable(name));
            // The entry holds the type in small letters whatever the script wrote, so code may
            // compare it directly.
            QCOMPARE(w->engine->registry().entryOf(o)->type, QString(type));
            if (QLatin1String(type) == "pop_menu" || QLatin1String(type) == "media")
                continue; // no place of their own in the page
            auto *widget = qobject_cast<QWidget *>(o);
            QVERIFY2(widget, qPrintable(name));
            QCOMPARE(widget->geometry(), QRect(7, 8, 60, 30));
        }
        // As many objects as types, so no section was registered twice and the two extra ones
        // added nothing.
        QCOMPARE(w->engine->registry().objects().size(), types.size());
        auto *media = w->get<QObject>("o_media");
        QCOMPARE(media->parent(), w->form.get());
        // Owned by the form but showing on the page: a media object has two different links, and a
        // control on the page would have just one.
        QCOMPARE(qobject_cast<TSkMedia *>(media)->Display(), w->page());
        QCOMPARE(w->get<QObject>("o_popxmenu")->parent(), w->form.get());
        QCOMPARE(w->form->HotKeys->Count(), 1);
    }

    void themesAndSkins()
    {
        writeFile("window.qss", "QWidget { color: black; }");
        writeFile("own.qss", "QPushButton { color: red; }");
        // skin is "theme*file" and either part may be missing. The order counts: b2 is the first
        // to name own.qss, so for c1 and s1 the file is already registered.
        auto w = load(QString(kForm) + "skin=window.qss\n"
                                       "[b1]\ntype=button\n"
                                       "[b2]\ntype=button\nskin=Big*own.qss\n"
                                       "[b3]\ntype=button\nskin=*window.qss\n"
                                       "[c1]\ntype=combo_box\nskin=Combo*own.qss\n"
                                       "[s1]\ntype=sp_button\nskin=Tool*own.qss\n"
                                       "[l1]\ntype=label\nskin=Title\n");
        // Without a skin key a control still has a theme, "default"; b3, whose theme part is
        // blank, ends with the same one.
        QCOMPARE(w->get("b1")->property("theme").toString(), QStringLiteral("default"));
        QCOMPARE(w->get("b2")->property("theme").toString(), QStringLiteral("Big"));
        QCOMPARE(w->get("b2")->styleSheet(), QStringLiteral("QPushButton { color: red; }"));
        // The window's own file and a file registered before keep the window's sheet.
        QCOMPARE(w->get("b3")->property("theme").toString(), QStringLiteral("default"));
        QCOMPARE(w->get("b3")->styleSheet(), QString());
        QCOMPARE(w->get("c1")->property("theme").toString(), QStringLiteral("Combo"));
        // The theme name is set although no sheet of its own is: both parts of the key act
        // separately.
        QCOMPARE(w->get("c1")->styleSheet(), QString());
        QCOMPARE(w->get("s1")->property("theme").toString(), QStringLiteral("Tool"));
        QCOMPARE(w->get("s1")->styleSheet(), QString());
        QCOMPARE(w->get("l1")->property("theme").toString(), QStringLiteral("Title"));
        QVERIFY(w->form->styleSheet().contains("color: black"));
    }

    // A label's caption, font and theme in one section make one fit, at the
    // end or before a key that reads its bounds or changes how it fits. Each
    // row's keys are also applied one by one, each fitting at once, to a
    // label made beside it: both must end alike.
    void labelFitsOnceAsEachKeyWouldHaveIt_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("font, caption, theme")
            << QStringList{"font=Arial*12**b", "caption=Заголовок курса", "skin=Big"};
        QTest::newRow("caption, theme, font")
            << QStringList{"caption=Подпись", "skin=Big", "font=**#FF0000*i"};
        QTest::newRow("theme, caption, text_align")
            << QStringList{"skin=Small", "caption=Слева направо", "text_align=right"};
        // The wrap takes the width the label has at that moment, so the caption has to be fitted
        // in theme Big first.
        QTest::newRow("a wrap at the fitted width")
            << QStringList{"caption=Очень длинная подпись в две строки", "skin=Big", "word_wrap=true"};
        // Turning the fitting off must not lose a fit still waiting: the size has to be that of
        // the caption in theme Big.
        QTest::newRow("no more fitting after the caption")
            << QStringList{"caption=Подпись", "skin=Big", "auto_size=false"};
        // The left edge follows from the width: page width minus 10 minus the fitted width. A
        // width from before the fit would put the label in the wrong place.
        QTest::newRow("an anchor from the fitted bounds")
            << QStringList{"caption=Подпись справа", "skin=Big", "anchor=* * 10 *"};
    }
    void labelFitsOnceAsEachKeyWouldHaveIt()
    {
        QFETCH(QStringList, keys);
        // The themes differ in font size, weight and padding, so a fit made before the theme is
        // known gives other bounds than one made after it.
        writeFile("fit.qss", "QWidget { font-size: 9pt; }\n"
                             "QLabel[theme=\"Big\"] { font-size: 16pt; font-weight: bold; }\n"
                             "QLabel[theme=\"Small\"] { font-size: 7pt; padding: 3px; }\n");
        auto w = load(QString(kForm) + "skin=fit.qss\n[held]\ntype=label\nleft=20\ntop=20\n" + keys.join('\n')
                          + "\n",
                      false);
        QCOMPARE(m_platform->messages(), QStringList());
        auto *held = w->get<TSkLabel>("held");

        // The comparison label gets what the loader gives a fresh one, the theme "default" and the
        // same position, so any difference comes from the keys.
        auto *each = new TSkLabel(w->page());
        setThemeObject(each, "default");
        each->move(20, 20);
        for (const QString &k : keys) {
            const QString key = k.section('=', 0, 0);
            // Everything after the first "=", so a value may hold further ones.
            const QString value = k.section('=', 1);
            if (key == "caption") {
                each->SetCaption(value);
            } else if (key == "font") {
                // The text is applied over the label's present font, as a row such as
                // "**#FF0000*i" leaves name and size blank.
                ScriptFont f = each->scriptFont();
                each->SetScriptFont(ApplyFontText(f, value));
            } else if (key == "skin") {
                setThemeObject(each, value);
            } else if (key == "text_align") {
                each->SetTextAlign(StrToTextAlignment(value));
            } else if (key == "word_wrap") {
                each->SetWordWrap(StrToFlag(value, false));
            } else if (key == "auto_size") {
                each->SetAutoSize(StrToFlag(value, false));
            } else if (key == "anchor") {
                // Needs the bounds as they are after the keys before it; this label is already
                // fitted by then, the loaded one has to catch up first.
                each->setGeometry(ApplyAnchorText(dockClientRect(w->page()).size(), each->geometry(), false, value).bounds);
            }
        }
        // Shown before comparing, because Qt applies style sheets fully when a widget is polished,
        // and both labels should have that behind them.
        w->form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
        QCOMPARE(held->text(), each->text());
        QCOMPARE(held->geometry(), each->geometry());
        QCOMPARE(held->font(), each->font());
        // The colour of a font key doesn't change the bounds, so the geometry alone would miss it.
        QCOMPARE(held->palette().color(QPalette::WindowText), each->palette().color(QPalette::WindowText));
    }

    void anchorsFollowTheParent()
    {
        auto w = load(QString(kForm)
                      + "[br]\ntype=button\nwidth=100\nheight=50\nanchor=* * 10 10\n"
                        "[stretch]\ntype=edit_box\nwidth=100\nheight=20\nanchor=10 20 10 *\n"
                        "[fixed]\ntype=button\nleft=30\ntop=40\nwidth=60\nheight=20\n");
        // The page is measured and not taken as 800 by 600, so the test doesn't depend on the room
        // the window's frame needs.
        const QSize page = w->page()->size();
        // The two right-hand distances with the given size set the position: 10 + 100 from the
        // right edge, 10 + 50 from the bottom.
        QCOMPARE(w->get("br")->geometry(), QRect(page.width() - 110, page.height() - 60, 100, 50));
        // Held on both sides, so the width of 100 gives way to the page width minus 10 on the left
        // and 10 on the right.
        QCOMPARE(w->get("stretch")->geometry(), QRect(10, 20, page.width() - 20, 20));
        QCOMPARE(anchorNames(w->get("stretch")), QStringLiteral("left top right"));

        w->resizeBy(120, 80);
        QCOMPARE(w->page()->size(), page + QSize(120, 80));
        // The button moves with the corner and keeps its size: -110 + 120 gives +10 across, -60 +
        // 80 gives +20 down. The stretched box grows instead, from -20 to +100.
        QCOMPARE(w->get("br")->geometry(), QRect(page.width() + 10, page.height() + 20, 100, 50));
        QCOMPARE(w->get("stretch")->geometry(), QRect(10, 20, page.width() + 100, 20));
        QCOMPARE(w->get("fixed")->geometry(), QRect(30, 40, 60, 20));
    }

    // Docking in creation order: top, then left, then client fills the rest.
    void alignDocks()
    {
        // left=200 in "bar" lies to the right of "side", which is 120 wide; after docking that
        // number is gone and the bar stands directly at 120.
        auto w = load(QString(kForm)
                      + "[head]\ntype=panel\nheight=40\nalign=top\n"
                        "[side]\ntype=panel\nwidth=120\nalign=left\n"
                        "[bar]\ntype=split\nleft=200\nalign=left\n"
                        "[body]\ntype=panel\nalign=client\n");
        const QSize page = w->page()->size();
        QCOMPARE(w->get("head")->geometry(), QRect(0, 0, page.width(), 40));
        QCOMPARE(w->get("side")->geometry(), QRect(0, 40, 120, page.height() - 40));
        const QRect bar = w->get("bar")->geometry();
        QCOMPARE(bar.left(), 120);
        // QRect::right() is the last column inside, so the body starts one past it. The bar's
        // width is measured because the script doesn't set it.
        QCOMPARE(w->get("body")->geometry(), QRect(bar.right() + 1, 40, page.width() - bar.right() - 1, page.height() - 40));
        w->resizeBy(100, 50);
        QCOMPARE(w->get("body")->geometry().right(), page.width() + 100 - 1);
        // Only the height grows for a left-docked panel: the page's new height less the 40 of the
        // head.
        QCOMPARE(w->get("side")->height(), page.height() + 50 - 40);
    }

    // Percent sizes, centring and the capture/relayout hooks across resizes.
    void percentsAndCentringFollowResizes()
    {
        // One case for each kind of percentage: a parent panel that keeps following, a panel that
        // applies it once, and a parent panel in a container too narrow for it. "centre" has four
        // stars for its anchor.
        auto w = load(QString(kForm)
                      + "[pp]\ntype=parent_panel\nwidth=30%\nheight=50%\n"
                        "[centre]\ntype=panel\nwidth=200\nheight=100\nanchor=* * * *\n"
                        "[fixedPct]\ntype=panel\nwidth=10%\nleft=0\ntop=500\nheight=20\n"
                        "[narrow]\ntype=panel\nleft=0\ntop=0\nwidth=90\nheight=300\n"
                        "[inNarrow]\ntype=parent_panel\nmaster=narrow\nwidth=50%\n");
        const QSize page = w->page()->size();
        auto *pp = w->get<TParentPanel>("pp");
        // The division comes first and drops the rest: a page 790 wide gives 7 * 30 = 210, not
        // 237. The expected values have to use the same order of operations.
        QCOMPARE(pp->width(), page.width() / 100 * 30);
        QCOMPARE(pp->height(), page.height() / 100 * 50);
        auto *centre = w->get<TSkPanel>("centre");
        QVERIFY(centre->CenterHorz() && centre->CenterVert());
        QCOMPARE(centre->pos(), QPoint((page.width() - 200) / 2, (page.height() - 100) / 2));
        // Centring is kept apart from the anchors; those are the plain defaults, so they alone
        // would not tell that the panel moves.
        QCOMPARE(anchorNames(centre), QStringLiteral("left top"));

        w->resizeBy(200, 100);
        const QSize bigger = w->page()->size();
        QCOMPARE(pp->width(), bigger.width() / 100 * 30);
        QCOMPARE(pp->height(), bigger.height() / 100 * 50);
        QCOMPARE(centre->pos(), QPoint((bigger.width() - 200) / 2, (bigger.height() - 100) / 2));
        // A panel's percentages apply only when its key is applied.
        QCOMPARE(w->get("fixedPct")->width(), page.width() / 100 * 10);

        // The user doubles the parent panel (a splitter would): the next resize keeps that proportion.
        pp->resize(pp->width() * 2, pp->height());
        w->resizeBy(100, 0);
        // The panel's width is turned back into a percentage of the parent's size before the
        // resize. At 990 that is 9 * 30 = 270, doubled 540, and 540 / 9 = 60. With the old 30 the
        // next resize would undo what the user did.
        QCOMPARE(pp->WidthPercent(), 2 * (bigger.width() / 100 * 30) / (bigger.width() / 100));
        QCOMPARE(pp->width(), w->page()->width() / 100 * pp->WidthPercent());
        // A parent under 100 pixels has no whole pixels per percent: the percentage stays.
        QCOMPARE(w->get<TParentPanel>("inNarrow")->WidthPercent(), 50);
    }

    void movingRuleHandsPressesToTheWindow()
    {
        // moving=true still belongs to the window section. The button is there as the
        // counterexample: its press has to stay a click.
        auto w = load(QString(kForm)
                      + "moving=true\n"
                        "[lab]\ntype=label\ncaption=drag me\n"
                        "[pan]\ntype=panel\nleft=100\ntop=100\nwidth=50\nheight=50\n"
                        "[par]\ntype=parent_panel\nleft=200\ntop=100\n"
                        "[gif1]\ntype=gif\nleft=300\ntop=100\nwidth=20\nheight=20\n"
                        "[pic1]\ntype=pic\nleft=350\ntop=100\nwidth=20\nheight=20\n"
                        "[btn]\ntype=button\nleft=400\ntop=100\n");
        // The point (2, 2) lies inside even the smallest controls here, which are 20 by 20.
        for (const char *name : {"lab", "pan", "par", "gif1", "pic1", "btn"})
            QTest::mousePress(w->get(name), Qt::LeftButton, {}, QPoint(2, 2));
        // The window body drags as well; the button is no drag source.
        QStringList senders = w->form->dragSenders;
        senders.removeAll(QString());
        senders.removeAll(QStringLiteral("Pages"));
        // In the order of the presses and without "btn", so one comparison covers both who drags
        // and who doesn't.
        QCOMPARE(senders, QStringList({"lab", "pan", "par", "gif1", "pic1"}));
    }

    void conversionFailureEndsTheLoad_data()
    {
        QTest::addColumn<QString>("section");
        // The exact text that could not be converted, as the exception carries it.
        QTest::addColumn<QString>("text");
        QTest::newRow("common key") << "type=button\nleft=abc" << "abc";
        // The percent sign is taken off first and the blank stays, so "50 " is what fails.
        QTest::newRow("percent with blank") << "type=panel\nwidth=50 %" << "50 ";
        // The third field is missing and counts as an empty text, which is no number.
        QTest::newRow("anchor with two fields") << "type=button\nanchor=1 2" << "";
        QTest::newRow("spin edit max") << "type=spin_edit\nmax=ten" << "ten";
        QTest::newRow("group") << "type=sp_button\ngroup=1.5" << "1.5";
        QTest::newRow("font size") << "type=label\nfont=Arial*big" << "big";
        // A "$" is put in front before converting, so this key takes hexadecimal digits and a
        // colour name fails with the sign included.
        QTest::newRow("parent panel colour") << "type=parent_panel\ncolor=clRed" << "$clRed";
    }
    void conversionFailureEndsTheLoad()
    {
        QFETCH(QString, section);
        QFETCH(QString, text);
        // What follows the bad key shows how far the load gets: a further key, another section,
        // and a window action that would leave a message if it ran.
        writeFile("s.txt", (QString(kForm) + "action=test*end\n[bad]\n" + section + "\nhint=never\n[next]\ntype=button\n").toUtf8());
        // Made here and not through load(), because the window has to outlive the exception to be
        // examined.
        Window w(QStringLiteral("s.txt"));
        // Without the flag a load that throws nothing would pass over the catch block and its
        // checks.
        bool thrown = false;
        try {
            w.engine->LoadStruct();
        } catch (const ConversionError &e) {
            thrown = true;
            QCOMPARE(e.text(), text);
            QVERIFY(QString::fromUtf8(e.what()).contains(text));
        }
        QVERIFY(thrown);
        QVERIFY(!w.engine->loadCompleted());
        // Registration comes after the keys are applied, so a control that fails half-way can't be
        // found by name.
        QCOMPARE(w.engine->registry().objects().size(), 0); // the failing control is not registered
        QVERIFY(!w.form->findChild<QWidget *>("next"));
        QCOMPARE(m_platform->messages(), QStringList()); // no window action ran
    }

    void missingReferencesAreReported_data()
    {
        QTest::addColumn<QString>("section");
        QTest::newRow("speed button menu") << "type=sp_button\nmenu=nowhere";
        QTest::newRow("label title of an html view") << "type=label\nhtml_title=nowhere";
        QTest::newRow("edit box min link") << "type=edit_box\nmin_link=nowhere";
        QTest::newRow("tree of a speed button") << "type=sp_button\nbut_next_tree=nowhere";
    }
    // Each key looks its target up in a different way, but an unknown name gives the same report:
    // the script's file, then the control asked for. The load itself goes on, unlike after a
    // conversion error.
    void missingReferencesAreReported()
    {
        QFETCH(QString, section);
        auto w = load(QString(kForm) + "[obj]\n" + section + "\nhint=after\n", false);
        QCOMPARE(m_platform->messages(), QStringList{"s.txt\r\nGetComponent. Не найден контрол: nowhere"});
        // The key sets nothing, the rest of the section still applies.
        QCOMPARE(w->get("obj")->toolTip(), QStringLiteral("after"));
    }

    void referencesResolveByType()
    {
        // "LO" and "M" differ in case from their sections and still resolve. "wrong" asks for a
        // menu by the name of an edit box, which exists but is of the wrong type.
        auto w = load(QString(kForm)
                      + "[m]\ntype=pop_menu\ncaption=c\naction=nil\n"
                        "[lo]\ntype=edit_box\nonly_number=true\n"
                        "[hi]\ntype=edit_box\nmin_link=LO\n"
                        "[plain]\ntype=edit_box\n"
                        "[hi2]\ntype=edit_box\nmin_link=plain\n"
                        "[sb]\ntype=sp_button\nmenu=M\n"
                        "[wrong]\ntype=sp_button\nmenu=lo\n",
                      false);
        // A control of another type counts as not found. There is just one message: "plain" does
        // exist as an edit box, so hi2 stays unlinked in silence.
        QCOMPARE(m_platform->messages().join('|'), QStringLiteral("s.txt\r\nGetComponent. Не найден контрол: lo"));
        QCOMPARE(w->get<TSkEditBox>("hi")->MinLink(), w->get<TSkEditBox>("lo"));
        QCOMPARE(w->get<TSkEditBox>("hi2")->MinLink(), nullptr); // only a number-only box links
        QCOMPARE(w->get<TSkSpeedButton>("sb")->Menu(), w->get<QMenu>("m"));
        auto *wrong = w->get<TSkSpeedButton>("wrong");
        // A missing menu therefore leaves a visible sign on the button, an arrow with nothing
        // behind it.
        QVERIFY(wrong->DropDownArrow()); // the arrow is on before the lookup
        QCOMPARE(wrong->Menu(), nullptr);
    }

    // Keys that act on the engine's other objects at once.
    void keysWithEffectsOnOthers()
    {
        writeFile("combo.txt", "Один;1\nДва;2\n");
        // The order of the keys matters in the combo boxes. In "combo" the action is known when
        // load selects the first item, so it runs with "insert" replaced by that item's value, 1.
        // In "quiet" the selection happens before the action is set, so nothing runs.
        auto w = load(QString(kForm)
                      + "[target]\ntype=button\nenabled=false\n"
                        "[cb]\ntype=check_box\nenable_control=TARGET\ncheck=true\n"
                        "[combo]\ntype=combo_box\naction=test*insert\nload=combo.txt\n"
                        "[quiet]\ntype=combo_box\nload=combo.txt\naction=test*never\n"
                        "[hidden]\ntype=panel\nvisible_ex=true\nleft=40\ntop=50\n",
                      false);
        // Disabled by its own section, then enabled by the check box: check=true acts on the
        // linked control during the load, without a click.
        QVERIFY(w->get("target")->isEnabled());
        QCOMPARE(m_platform->messages(), QStringList{"1*"});
        auto *hidden = w->get<TSkPanel>("hidden");
        // visible_ex=true starts the panel hidden. isHidden() is asked because the window isn't
        // shown, so isVisible() would be false either way.
        QVERIFY(hidden->isHidden());
        hidden->ToggleShown();
        QVERIFY(!hidden->isHidden());
    }

    // Common keys act before every type key of their section, whatever the file order.
    void commonKeysComeFirst()
    {
        // In the file left=50 and top=60 come last and would win if keys were applied as written.
        // They are common keys, so they act first and the anchor then moves the button to (10,
        // 12).
        auto w = load(QString(kForm) + "[b]\ntype=button\nanchor=10 12 * *\nleft=50\ntop=60\n", false);
        QCOMPARE(w->get("b")->pos(), QPoint(10, 12));
    }
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
