// Panels, splitters and containers: percent sizes and centring that follow
// the parent, hiding and showing back in place, splitters that resize their
// docked neighbour, docking and anchors, and the scroll box's extent.

#include "controls/dockLayout.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "controls/skScrollBox.h"
#include "controls/skSplitter.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>

using namespace vedaris;

namespace {

/// A shown top-level widget of the given size: children of a visible parent
/// get their move and resize events at once, as in a running window.
struct Host {
    QWidget window;
    explicit Host(int w, int h)
    {
        window.resize(w, h);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

template <typename T> T *shownChild(QWidget *parent, const QRect &g)
{
    auto *w = new T(parent);
    w->setGeometry(g);
    w->show();
    return w;
}

/// Drags \a w with the mouse as the user would: screen positions are fixed
/// when the drag starts, while the bar itself moves under the mouse.
void drag(QWidget *w, QPoint from, QPoint to)
{
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    auto send = [w, origin](QEvent::Type type, QPoint p, Qt::MouseButton button,
                            Qt::MouseButtons buttons) {
        const QPoint global = origin + p;
        QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace

class TestContainers : public QObject {
    Q_OBJECT
private slots:
    void panelPercentSize_data();
    void panelPercentSize();
    void percentWaitsForSizedParent();
    void parentPanelFollowsResize();
    void splitterProportionSurvivesResize();
    void centringFollowsParent();
    void toggleShownReturnsInPlace();
    void toggleShownKeepsUnsavedPlace();
    void splitterDrag_data();
    void splitterDrag();
    void docking();
    void layoutBeforeShow();
    void anchors_data();
    void anchors();
    void scrollBoxExtent();
    void scrollBoxChildrenMeasureTheVisibleArea();
    void panelDoubleClick();
};

void TestContainers::panelPercentSize_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("widthPercent");
    QTest::newRow("integer division first") << "50%" << "20%" << QSize(100, 20) << 50;
    QTest::newRow("pixels keep no percent") << "77" << "30" << QSize(77, 30) << 0;
    QTest::newRow("0% leaves the size") << "0%" << "30" << QSize(60, 30) << 0;
    QTest::newRow("over 100%") << "200%" << "10" << QSize(400, 10) << 200;
}

void TestContainers::panelPercentSize()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, size);
    QFETCH(int, widthPercent);
    QWidget parent;
    parent.resize(250, 100);
    TSkPanel panel(&parent);
    panel.resize(60, 60);
    panel.SetPercent(Qt::Horizontal, width);
    panel.SetPercent(Qt::Vertical, height);
    QCOMPARE(panel.size(), size);
    QCOMPARE(panel.WidthPercent(), widthPercent);

    // A bad number changes nothing.
    QVERIFY_THROWS_EXCEPTION(ConversionError, panel.SetPercent(Qt::Horizontal, "5 %"));
    QCOMPARE(panel.size(), size);
    QCOMPARE(panel.WidthPercent(), widthPercent);
}

void TestContainers::percentWaitsForSizedParent()
{
    QWidget parent;
    parent.resize(0, 0);
    TParentPanel panel(&parent);
    panel.SetPercent(Qt::Horizontal, "40%");
    QCOMPARE(panel.width(), 100); // nothing to take 40% of yet
    QCOMPARE(panel.WidthPercent(), 40);
    parent.resize(500, 300);
    panel.ReapplyPercent();
    QCOMPARE(panel.width(), 200);
}

void TestContainers::parentPanelFollowsResize()
{
    Host host(250, 200);
    auto *panel = shownChild<TParentPanel>(&host.window, QRect(0, 0, 100, 50));
    panel->SetPercent(Qt::Horizontal, "50%");
    QCOMPARE(panel->width(), 100);
    host.window.resize(400, 200);
    QCOMPARE(panel->width(), 200);
    QCOMPARE(panel->WidthPercent(), 50);

    // A panel of the skinned kind applies its percentage only when a key sets it.
    auto *skPanel = shownChild<TSkPanel>(&host.window, QRect(0, 60, 10, 10));
    skPanel->SetPercent(Qt::Horizontal, "50%");
    QCOMPARE(skPanel->width(), 200);
    host.window.resize(600, 200);
    QCOMPARE(skPanel->width(), 200);
    QCOMPARE(panel->width(), 300);
}

void TestContainers::splitterProportionSurvivesResize()
{
    Host host(1000, 400);
    auto *left = shownChild<TParentPanel>(&host.window, QRect(0, 0, 100, 400));
    left->SetPercent(Qt::Horizontal, "30%");
    SetAlign(left, AlignValue::Left);
    auto *bar = shownChild<TSkSplitter>(&host.window, QRect(400, 0, 3, 400));
    auto *rest = shownChild<TSkPanel>(&host.window, QRect(500, 0, 10, 10));
    SetAlign(rest, AlignValue::Client);
    QCOMPARE(left->geometry(), QRect(0, 0, 300, 400));
    QCOMPARE(bar->x(), 300);

    // The user doubles the panel with the splitter...
    drag(bar, QPoint(1, 5), QPoint(301, 5));
    QCOMPARE(left->width(), 600);
    QCOMPARE(bar->x(), 600);
    QCOMPARE(rest->geometry(), QRect(603, 0, 397, 400));
    // ...and from the next resize on it keeps about 60%.
    host.window.resize(1200, 400);
    QCOMPARE(left->WidthPercent(), 60);
    QCOMPARE(left->width(), 720);
    QCOMPARE(bar->x(), 720);
    QCOMPARE(rest->width(), 1200 - 723);
}

void TestContainers::centringFollowsParent()
{
    Host host(400, 300);
    auto *panel = shownChild<TSkPanel>(&host.window, QRect(5, 5, 100, 50));
    panel->SetCenterHorz(true);
    QCOMPARE(panel->pos(), QPoint(150, 5));
    panel->SetCenterVert(true);
    QCOMPARE(panel->pos(), QPoint(150, 125));
    panel->SetCenterHorz(false); // centring is never switched off
    QVERIFY(panel->CenterHorz());

    host.window.resize(601, 201);
    QCOMPARE(panel->pos(), QPoint(250, 75));
    // Larger than the parent: the division truncates toward zero.
    host.window.resize(75, 49);
    QCOMPARE(panel->pos(), QPoint(-12, 0));

    // A parent panel with a percent size is centred at its new size.
    host.window.resize(800, 300);
    auto *pp = shownChild<TParentPanel>(&host.window, QRect(0, 0, 100, 50));
    pp->SetPercent(Qt::Horizontal, "50%");
    pp->SetCenterHorz(true);
    QCOMPARE(pp->geometry(), QRect(200, 0, 400, 50));
    host.window.resize(1000, 300);
    QCOMPARE(pp->geometry(), QRect(250, 0, 500, 50));
}

void TestContainers::toggleShownReturnsInPlace()
{
    Host host(600, 300);
    auto *panel = shownChild<TSkPanel>(&host.window, QRect(0, 0, 150, 10));
    SetAlign(panel, AlignValue::Left);
    auto *bar = shownChild<TSkSplitter>(&host.window, QRect(150, 0, 3, 10));
    auto *rest = shownChild<TSkPanel>(&host.window, QRect(200, 0, 10, 10));
    SetAlign(rest, AlignValue::Client);
    QCOMPARE(bar->x(), 150);

    // While the panel is hidden its neighbours take its place...
    panel->ToggleShown();
    QVERIFY(panel->isHidden());
    QCOMPARE(panel->SavedPos(), QPoint(0, 0));
    QCOMPARE(bar->x(), 0);
    QCOMPARE(rest->x(), 3);
    // ...and it comes back in front of them.
    panel->ToggleShown();
    QVERIFY(!panel->isHidden());
    QCOMPARE(panel->geometry(), QRect(0, 0, 150, 300));
    QCOMPARE(bar->x(), 150);
    QCOMPARE(rest->geometry(), QRect(153, 0, 447, 300));

    // The same for the splitter, and for a free panel moved while hidden.
    bar->ToggleShown();
    QCOMPARE(rest->x(), 150);
    bar->ToggleShown();
    QCOMPARE(bar->x(), 150);
    QCOMPARE(rest->x(), 153);

    auto *box = shownChild<TParentPanel>(rest, QRect(40, 30, 50, 50));
    box->ToggleShown();
    box->move(200, 100);
    box->ToggleShown();
    QCOMPARE(box->pos(), QPoint(40, 30));
}

void TestContainers::toggleShownKeepsUnsavedPlace()
{
    // `visible_ex` at build time: the new panel starts hidden with its place
    // remembered. A panel hidden by `visible` has no remembered place and is
    // shown where it is rather than in the corner.
    Host host(400, 300);
    auto *built = shownChild<TSkPanel>(&host.window, QRect(30, 40, 50, 50));
    built->ToggleShown();
    QVERIFY(built->isHidden());
    QCOMPARE(built->SavedPos(), QPoint(30, 40));

    auto *hidden = shownChild<TSkPanel>(&host.window, QRect(70, 80, 50, 50));
    hidden->hide();
    hidden->ToggleShown();
    QVERIFY(!hidden->isHidden());
    QCOMPARE(hidden->pos(), QPoint(70, 80));
}

void TestContainers::splitterDrag_data()
{
    QTest::addColumn<int>("side"); // AlignValue of the panel and the bar
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("panelSize");
    QTest::newRow("left, wider") << int(AlignValue::Left) << 50 << 150;
    QTest::newRow("left, narrower") << int(AlignValue::Left) << -40 << 60;
    QTest::newRow("left, below min size") << int(AlignValue::Left) << -90 << 30;
    QTest::newRow("left, beyond the room left") << int(AlignValue::Left) << 900 << 400 - 30 - 3;
    QTest::newRow("right, wider") << int(AlignValue::Right) << -50 << 150;
    QTest::newRow("top, taller") << int(AlignValue::Top) << 20 << 120;
    QTest::newRow("bottom, taller") << int(AlignValue::Bottom) << -20 << 120;
    QTest::newRow("bottom, below min size") << int(AlignValue::Bottom) << 95 << 30;
}

void TestContainers::splitterDrag()
{
    QFETCH(int, side);
    QFETCH(int, delta);
    QFETCH(int, panelSize);
    const auto a = AlignValue(side);
    const bool horizontal = a == AlignValue::Left || a == AlignValue::Right;

    Host host(400, 300);
    auto *panel = shownChild<TSkPanel>(&host.window, QRect(0, 0, 100, 100));
    SetAlign(panel, a);
    // The bar goes after the panel, counted from their side.
    auto *bar = new TSkSplitter;
    bar->setGeometry(a == AlignValue::Left ? 150 : 0, a == AlignValue::Top ? 150 : 0, 3, 3);
    bar->setParent(&host.window);
    bar->show();
    SetAlign(bar, a);
    auto *rest = shownChild<TSkPanel>(&host.window, QRect(0, 0, 10, 10));
    SetAlign(rest, AlignValue::Client);
    QCOMPARE(bar->FindControl(), panel);
    QCOMPARE(bar->cursor().shape(), horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);

    const QPoint move = horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    drag(bar, QPoint(1, 1), QPoint(1, 1) + move);
    QCOMPARE(horizontal ? panel->width() : panel->height(), panelSize);
    // The docking keeps the three side by side, filling the window.
    const QRect all(0, 0, 400, 300);
    QCOMPARE(panel->geometry().united(bar->geometry()).united(rest->geometry()), all);
    QVERIFY(!panel->geometry().intersects(bar->geometry()));
    QVERIFY(!bar->geometry().intersects(rest->geometry()));
}

void TestContainers::docking()
{
    Host host(500, 400);
    auto *top = shownChild<QWidget>(&host.window, QRect(0, 0, 10, 40));
    auto *top2 = shownChild<QWidget>(&host.window, QRect(0, 100, 10, 20));
    auto *bottom = shownChild<QWidget>(&host.window, QRect(0, 0, 10, 30));
    auto *left = shownChild<QWidget>(&host.window, QRect(0, 0, 60, 10));
    auto *right = shownChild<QWidget>(&host.window, QRect(0, 0, 70, 10));
    auto *client = shownChild<QWidget>(&host.window, QRect(0, 0, 1, 1));
    SetAlign(top, AlignValue::Top);
    SetAlign(top2, AlignValue::Top);
    SetAlign(bottom, AlignValue::Bottom);
    SetAlign(left, AlignValue::Left);
    SetAlign(right, AlignValue::Right);
    SetAlign(client, AlignValue::Client);
    QCOMPARE(controlAlign(client), AlignValue::Client);

    QCOMPARE(top->geometry(), QRect(0, 0, 500, 40));
    QCOMPARE(top2->geometry(), QRect(0, 40, 500, 20));
    QCOMPARE(bottom->geometry(), QRect(0, 370, 500, 30));
    QCOMPARE(left->geometry(), QRect(0, 60, 60, 310));
    QCOMPARE(right->geometry(), QRect(430, 60, 70, 310));
    QCOMPARE(client->geometry(), QRect(60, 60, 370, 310));

    host.window.resize(600, 500);
    QCOMPARE(client->geometry(), QRect(60, 60, 470, 410));
    // Code that only knows the property docks a control as well.
    auto *late = shownChild<QWidget>(&host.window, QRect(300, 300, 10, 25));
    late->setProperty("vedarisAlign", int(AlignValue::Bottom));
    QCOMPARE(late->geometry(), QRect(0, 445, 600, 25));
    QCOMPARE(client->geometry(), QRect(60, 60, 470, 385));
    late->setProperty("vedarisAlign", int(AlignValue::None));
    QCOMPARE(client->geometry(), QRect(60, 60, 470, 410));
    top->hide();
    QCOMPARE(top2->y(), 0);
    QCOMPARE(client->geometry(), QRect(60, 20, 470, 450));
}

void TestContainers::layoutBeforeShow()
{
    // A window is built before it is shown, when Qt sends no move or resize
    // events; docking and anchors must still end up right once it shows.
    QWidget window;
    window.resize(300, 200);
    auto *left = new TSkPanel(&window);
    left->setGeometry(0, 0, 80, 10);
    SetAlign(left, AlignValue::Left);
    QCOMPARE(left->geometry(), QRect(0, 0, 80, 200));
    auto *corner = new QWidget(&window);
    corner->setGeometry(250, 150, 40, 40);
    SetAnchors(corner, Qt::RightEdge | Qt::BottomEdge);
    corner->move(240, 150); // placed again while nobody sees it
    window.resize(500, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(left->geometry(), QRect(0, 0, 80, 400));
    QCOMPARE(corner->geometry(), QRect(440, 350, 40, 40));
}

void TestContainers::anchors_data()
{
    QTest::addColumn<int>("anchors");
    QTest::addColumn<QRect>("after"); // control at (10, 20, 100, 50) in 800x600, parent now 900x700
    const int l = Qt::LeftEdge, t = Qt::TopEdge, r = Qt::RightEdge, b = Qt::BottomEdge;
    QTest::newRow("left top") << (l | t) << QRect(10, 20, 100, 50);
    QTest::newRow("right bottom") << (r | b) << QRect(110, 120, 100, 50);
    QTest::newRow("left right top") << (l | r | t) << QRect(10, 20, 200, 50);
    QTest::newRow("all four") << (l | r | t | b) << QRect(10, 20, 200, 150);
    // Neither edge: the centre keeps its relative place (60 of 800 -> 67.5 of 900).
    QTest::newRow("none") << 0 << QRect(18, 28, 100, 50);
}

void TestContainers::anchors()
{
    QFETCH(int, anchors);
    QFETCH(QRect, after);
    Host host(800, 600);
    auto *w = shownChild<QWidget>(&host.window, QRect(10, 20, 100, 50));
    w->setProperty("vedarisAnchors", anchors); // as the script engine writes them
    QCOMPARE(controlAnchors(w), Qt::Edges(anchors));
    SetAnchors(w, Qt::Edges(anchors));
    QCOMPARE(controlAnchors(w), Qt::Edges(anchors));
    host.window.resize(900, 700);
    QCOMPARE(w->geometry(), after);
    // Resizing back restores the place; a control moved by the program keeps
    // its distances from the new place.
    host.window.resize(800, 600);
    QCOMPARE(w->geometry(), QRect(10, 20, 100, 50));
    w->setGeometry(0, 0, 100, 50);
    host.window.resize(900, 700);
    QCOMPARE(w->geometry().size(), after.size());
}

void TestContainers::scrollBoxExtent()
{
    Host host(400, 400);
    auto *box = shownChild<TSkScrollBox>(&host.window, QRect(0, 0, 200, 200));
    auto *far = shownChild<QWidget>(box->container(), QRect(500, 600, 40, 30));
    QVERIFY(box->contentSize().width() >= 540);
    QVERIFY(box->contentSize().height() >= 630);
    QVERIFY(box->verticalScrollBar()->maximum() > 0);
    box->ensureWidgetVisible(far);
    QVERIFY(box->verticalScrollBar()->value() > 0);

    // Without children beyond it, the area is the visible part of the box.
    far->hide();
    QCOMPARE(box->contentSize(), box->viewport()->size());
    // Docked children fill it.
    auto *fill = shownChild<QWidget>(box->container(), QRect(0, 0, 5, 5));
    SetAlign(fill, AlignValue::Client);
    QCOMPARE(fill->size(), box->viewport()->size());
}

void TestContainers::scrollBoxChildrenMeasureTheVisibleArea()
{
    Host host(400, 400);
    auto *box = shownChild<TSkScrollBox>(&host.window, QRect(0, 0, 200, 150));
    box->setFrameShape(QFrame::NoFrame);
    // A child far out makes the scrolled content much larger than the box.
    shownChild<QWidget>(box->container(), QRect(300, 400, 10, 10));
    QVERIFY(box->contentSize().width() > 300);
    const QSize visible = box->maximumViewportSize();
    QCOMPARE(visible, QSize(200, 150));

    auto *centred = shownChild<TSkPanel>(box->container(), QRect(0, 0, 40, 20));
    centred->SetCenterHorz(true);
    centred->SetCenterVert(true);
    QCOMPARE(centred->pos(), QPoint(80, 65));

    auto *half = shownChild<TParentPanel>(box->container(), QRect(0, 0, 10, 10));
    half->SetPercent(Qt::Horizontal, QStringLiteral("50%"));
    QCOMPARE(half->width(), 100);

    auto *corner = shownChild<QWidget>(box->container(), QRect(170, 120, 20, 20));
    SetAnchors(corner, Qt::RightEdge | Qt::BottomEdge);

    // They follow the box, not the content.
    box->resize(300, 250);
    QTRY_COMPARE(centred->pos(), QPoint(130, 115));
    QCOMPARE(half->width(), 150);
    QCOMPARE(corner->pos(), QPoint(270, 220));
}

void TestContainers::panelDoubleClick()
{
    Host host(200, 200);
    auto *panel = shownChild<TSkPanel>(&host.window, QRect(0, 0, 100, 100));
    panel->Action = QStringLiteral("html_load*h*a.htm");
    QSignalSpy spy(panel, &TSkPanel::doubleClicked);
    QTest::mouseDClick(panel, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QJsonObject o;
    panel->describe(o);
    QCOMPARE(o, (QJsonObject{{"action", "html_load*h*a.htm"}}));
}

QTEST_MAIN(TestContainers)
#include "tst_containers.moc"
