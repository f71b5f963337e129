#include "controls/dockLayout.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <array>
#include <vector>

namespace vedaris {

namespace {

constexpr char kAlignProperty[] = "vedarisAlign";
constexpr char kAnchorsProperty[] = "vedarisAnchors";
constexpr char kBarProperty[] = "vedarisBar";
constexpr char kBarSidewaysProperty[] = "vedarisBarSideways";

/// The scroll area whose scrolled content \a parent is; nullptr otherwise.
/// Its children measure against the area's visible part, not the content,
/// which grows with them.
const QScrollArea *scrolledBy(const QWidget *parent)
{
    const QWidget *viewport = parent ? parent->parentWidget() : nullptr;
    auto *area = viewport ? qobject_cast<const QScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == parent ? area : nullptr;
}

bool isDocked(AlignValue a)
{
    return a != AlignValue::None && a != AlignValue::Custom;
}

class DockLayout;

/// What the layout knows of one control, kept on the control itself (as a
/// child object that also follows it across re-parenting), so that the
/// layout reads it as typed members instead of looking properties up by
/// name for every child on every pass.
class DockItem : public QObject {
public:
    explicit DockItem(QWidget *control) : QObject(control), m_control(control)
    {
        registry().insert(control, this);
        control->installEventFilter(this);
        const QVariant a = control->property(kAlignProperty);
        align = a.isValid() ? AlignValue(a.toInt()) : AlignValue::None;
        const QVariant e = control->property(kAnchorsProperty);
        anchors = e.isValid() ? Qt::Edges(e.toInt()) : Qt::Edges(Qt::LeftEdge | Qt::TopEdge);
    }
    ~DockItem() override;

    static DockItem *find(const QWidget *control) { return control ? registry().value(control) : nullptr; }
    static DockItem *ensure(QWidget *control)
    {
        DockItem *item = find(control);
        return item ? item : new DockItem(control);
    }

    AlignValue align = AlignValue::None;
    Qt::Edges anchors;
    bool follows = false; // calls ParentResizeFollower::parentResized
    // The anchoring rule, measured in the current parent.
    bool hasRule = false;
    QRect rect;       // the bounds when they were last set from outside
    QSize parentSize; // the parent's client size at that moment
    QRect expected;   // the bounds the control had when the layout last saw it
    QPointer<QObject> layout; // the DockLayout of the parent that watches the control

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    static QHash<const QWidget *, DockItem *> &registry()
    {
        static QHash<const QWidget *, DockItem *> items;
        return items;
    }

    QWidget *m_control;
};

/// The layout object of one parent. It lives as a child QObject of the parent
/// and watches the parent and the children that were docked or anchored.
///
/// Its work is done once per change of the container: while the parent is
/// being shown (Qt shows every child, sends each its pending moves and
/// resizes, and only then tells the parent it is shown) the children's
/// events only mark the layout dirty, and the parent's show event lays it
/// out once; a child that leaves a shown parent marks it dirty and a posted
/// request lays it out once for all the children that left meanwhile.
class DockLayout : public QObject {
public:
    explicit DockLayout(QWidget *parent)
        : QObject(parent), m_parent(parent), m_area(const_cast<QScrollArea *>(scrolledBy(parent))),
          m_shown(parent->isVisible())
    {
        registry().insert(parent, this);
        parent->installEventFilter(this);
        // The scrolled content changes size with its children; the visible
        // part, which they measure against, changes with the area.
        if (m_area)
            m_area->installEventFilter(this);
    }
    ~DockLayout() override { registry().remove(m_parent); }

    static DockLayout *find(const QWidget *parent) { return parent ? registry().value(parent) : nullptr; }
    static DockLayout *of(QWidget *parent)
    {
        if (!parent)
            return nullptr;
        DockLayout *l = find(parent);
        return l ? l : new DockLayout(parent);
    }

    void watch(QWidget *child, DockItem *item)
    {
        child->removeEventFilter(this); // at most once
        child->installEventFilter(this);
        item->layout = this;
        record(child, item);
    }

    void record(QWidget *child, DockItem *item) { record(child, item, dockClientRect(m_parent).size()); }

    static void record(QWidget *child, DockItem *item, const QSize &parentSize)
    {
        item->hasRule = true;
        item->rect = child->geometry();
        item->parentSize = parentSize;
        item->expected = child->geometry();
    }

    void layout(QWidget *trigger)
    {
        if (m_busy)
            return;
        QScopedValueRollback<bool> guard(m_busy, true);
        m_dirty = false;
        m_pendingTrigger.clear();
        const QRect client = dockClientRect(m_parent);
        // Anchors only move children when the client size changed since the
        // last pass: with the same size every rule gives the bounds it gave
        // then, and a child placed meanwhile is measured again against that
        // same size.
        const bool resized = !m_lastClient.isValid() || client.size() != m_lastClient;
        if (resized) {
            for (QObject *o : m_parent->children())
                if (QWidget *w = childWidget(o))
                    applyAnchors(w, client.size());
        }
        dock(trigger, client);
        m_lastClient = client.size();
    }

    /// Lays out once the parent is shown, or at the next pass of the event
    /// loop when it is shown already; \a trigger wins ties as in layout().
    void markDirty(QWidget *trigger)
    {
        m_dirty = true;
        m_pendingTrigger = trigger;
        if (m_shown && !m_posted) {
            m_posted = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        }
    }

    /// A child left the parent (deleted or moved elsewhere).
    void childLeft(bool wasDocked)
    {
        // Only docked children give others their place; anchors do not
        // depend on siblings.
        if (wasDocked)
            markDirty(nullptr);
    }

    void followersResized(const QSize &oldSize)
    {
        for (QObject *o : m_parent->children()) {
            QWidget *w = childWidget(o);
            const DockItem *item = w ? DockItem::find(w) : nullptr;
            if (!item || !item->follows)
                continue;
            if (auto *f = dynamic_cast<ParentResizeFollower *>(w))
                f->parentResized(oldSize);
        }
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest) {
            m_posted = false;
            if (m_dirty)
                layout(m_pendingTrigger.data());
            return true;
        }
        return QObject::event(e);
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_parent) {
            if (!(m_area && e->type() == QEvent::Resize))
                parentEvent(e);
            return false;
        }
        if (m_area && watched == m_area) {
            if (e->type() == QEvent::Resize) {
                const QSize old = m_lastClient;
                layout(nullptr);
                followersResized(old);
            }
            return false;
        }
        auto *child = qobject_cast<QWidget *>(watched);
        if (!child || child->parentWidget() != m_parent || m_busy)
            return false;
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize: {
            DockItem *item = DockItem::find(child);
            if (!item)
                break;
            if (isDocked(item->align))
                changed(child);
            else
                record(child, item);
            break;
        }
        case QEvent::ShowToParent:
            changed(child);
            break;
        case QEvent::HideToParent:
            changed(nullptr);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QHash<const QWidget *, DockLayout *> &registry()
    {
        static QHash<const QWidget *, DockLayout *> layouts;
        return layouts;
    }

    static QWidget *childWidget(QObject *o)
    {
        if (!o->isWidgetType())
            return nullptr;
        auto *w = static_cast<QWidget *>(o);
        return w->isWindow() ? nullptr : w;
    }

    /// A child was shown, hidden, moved or resized: at once when the parent
    /// is on screen, once for all of them at the end of the parent's show.
    void changed(QWidget *trigger)
    {
        if (m_shown)
            layout(trigger);
        else
            markDirty(trigger);
    }

    void parentEvent(QEvent *e)
    {
        switch (e->type()) {
        case QEvent::Resize: {
            layout(nullptr);
            followersResized(static_cast<QResizeEvent *>(e)->oldSize());
            break;
        }
        case QEvent::Show:
            m_shown = true;
            if (m_dirty)
                layout(m_pendingTrigger.data());
            break;
        case QEvent::Hide:
            m_shown = false;
            break;
        case QEvent::ChildRemoved:
            if (auto *w = static_cast<QChildEvent *>(e)->child(); w && w->isWidgetType()) {
                // A deleted child's item is gone already and has reported itself.
                if (DockItem *item = DockItem::find(static_cast<QWidget *>(w)); item && item->layout == this) {
                    item->hasRule = false;
                    item->layout = nullptr;
                    childLeft(isDocked(item->align));
                }
            }
            break;
        default:
            break;
        }
    }

    void applyAnchors(QWidget *w, const QSize &client)
    {
        DockItem *it = DockItem::find(w);
        if (!it || !it->hasRule || isDocked(it->align))
            return;
        // Qt sends no move events while a window is not on screen: a child
        // placed meanwhile was placed relative to the size of the last layout.
        if (w->geometry() != it->expected)
            record(w, it, m_lastClient.isValid() ? m_lastClient : client);
        const Qt::Edges a = it->anchors;
        const QRect r = it->rect;
        const QSize delta = client - it->parentSize;
        auto axis = [](int pos, int len, int d, int oldParent, int newParent, bool lo, bool hi,
                       int &outPos, int &outLen) {
            outPos = pos;
            outLen = len;
            if (lo && hi)
                outLen = qMax(0, len + d);
            else if (hi)
                outPos = pos + d;
            else if (!lo && oldParent > 0) // the centre keeps its relative place, rounded
                outPos = int((qint64(pos + len / 2) * newParent * 2 + oldParent) / (2 * oldParent))
                         - len / 2;
        };
        int x, wdt, y, hgt;
        axis(r.x(), r.width(), delta.width(), it->parentSize.width(), client.width(),
             a & Qt::LeftEdge, a & Qt::RightEdge, x, wdt);
        axis(r.y(), r.height(), delta.height(), it->parentSize.height(), client.height(),
             a & Qt::TopEdge, a & Qt::BottomEdge, y, hgt);
        w->setGeometry(x, y, wdt, hgt);
        it->expected = w->geometry();
    }

    /// One docked child in the order of its side: the one nearer the side
    /// first; of two at the same distance, for the top and the left the one
    /// seen first (the trigger before all), for the bottom and the right the
    /// one seen last (the trigger after all), as children docked one after
    /// another stack up.
    struct Slot {
        QWidget *w;
        int key;
        int seq;
    };

    static int sideKey(const QWidget *w, AlignValue side)
    {
        switch (side) {
        case AlignValue::Top: return w->y();
        case AlignValue::Bottom: return w->y() + w->height();
        case AlignValue::Left: return w->x();
        case AlignValue::Right: return w->x() + w->width();
        default: return 0;
        }
    }

    void dock(QWidget *trigger, const QRect &client)
    {
        // The docked children by side, in the parent's child order, the
        // trigger first.
        constexpr int kSides = 5;
        static constexpr AlignValue kOrder[kSides] = {AlignValue::Top, AlignValue::Bottom, AlignValue::Left,
                                                      AlignValue::Right, AlignValue::Client};
        auto sideIndex = [](AlignValue a) {
            for (int i = 0; i < kSides; ++i)
                if (kOrder[i] == a)
                    return i;
            return -1;
        };
        std::array<std::vector<Slot>, kSides> bySide;
        int seq = 0;
        const DockItem *triggerItem = trigger ? DockItem::find(trigger) : nullptr;
        if (triggerItem && !trigger->isHidden() && isDocked(triggerItem->align))
            bySide[size_t(sideIndex(triggerItem->align))].push_back({trigger, 0, seq++});
        bool any = seq > 0;
        for (QObject *o : m_parent->children()) {
            QWidget *w = childWidget(o);
            if (!w || w == trigger || w->isHidden())
                continue;
            const DockItem *item = DockItem::find(w);
            if (!item || !isDocked(item->align))
                continue;
            bySide[size_t(sideIndex(item->align))].push_back({w, 0, seq++});
            any = true;
        }
        if (!any)
            return;
        int l = client.x(), t = client.y();
        int r = client.x() + client.width(), b = client.y() + client.height();
        for (int s = 0; s < kSides; ++s) {
            const AlignValue side = kOrder[s];
            std::vector<Slot> &order = bySide[size_t(s)];
            for (Slot &slot : order)
                slot.key = sideKey(slot.w, side);
            if (side == AlignValue::Top || side == AlignValue::Left)
                std::stable_sort(order.begin(), order.end(), [](const Slot &a, const Slot &b) { return a.key < b.key; });
            else if (side != AlignValue::Client)
                std::sort(order.begin(), order.end(), [](const Slot &a, const Slot &b) {
                    return a.key != b.key ? a.key > b.key : a.seq > b.seq;
                });
            for (const Slot &slot : order) {
                QWidget *w = slot.w;
                const int cw = qMax(0, r - l), ch = qMax(0, b - t);
                switch (side) {
                case AlignValue::Top:
                    w->setGeometry(l, t, cw, w->height());
                    t += w->height();
                    break;
                case AlignValue::Bottom:
                    w->setGeometry(l, b - w->height(), cw, w->height());
                    b -= w->height();
                    break;
                case AlignValue::Left:
                    w->setGeometry(l, t, w->width(), ch);
                    l += w->width();
                    break;
                case AlignValue::Right:
                    w->setGeometry(r - w->width(), t, w->width(), ch);
                    r -= w->width();
                    break;
                default:
                    w->setGeometry(l, t, cw, ch);
                    break;
                }
            }
        }
    }

    QWidget *m_parent;
    QPointer<QScrollArea> m_area; // set when m_parent is a scroll area's content
    QSize m_lastClient; // client size of the last layout
    QPointer<QWidget> m_pendingTrigger;
    bool m_shown;          // the parent's last show event was not followed by a hide
    bool m_dirty = false;  // a change waits for the next layout
    bool m_posted = false; // a layout request is on its way
    bool m_busy = false;
};

DockItem::~DockItem()
{
    registry().remove(m_control);
    // The control is being deleted: a docked one leaves its place to others.
    if (layout)
        static_cast<DockLayout *>(layout.data())->childLeft(isDocked(align));
}

/// Follows the control across re-parenting, so that its docking, anchors
/// and parent-resize hook move with it to the new parent.
bool DockItem::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::ParentChange && watched == m_control) {
        if (auto *l = DockLayout::of(m_control->parentWidget())) {
            l->watch(m_control, this);
            l->layout(m_control);
        }
    }
    return false;
}

/// A bar docked to a side spans its parent's height; turned to the top or
/// bottom (or back) it keeps its thickness, not that span. Runs before the
/// layout, while the geometry is still that of the old docking.
void adaptBar(QWidget *w)
{
    if (!w->property(kBarProperty).toBool())
        return;
    const AlignValue a = controlAlign(w);
    const bool sideways = a == AlignValue::Left || a == AlignValue::Right;
    if (!sideways && a != AlignValue::Top && a != AlignValue::Bottom)
        return;
    const QVariant was = w->property(kBarSidewaysProperty);
    const bool wasSideways = was.isValid() ? was.toBool() : true;
    if (sideways != wasSideways)
        w->resize(sideways ? w->height() : w->width(), sideways ? w->height() : w->width());
    if (!was.isValid() || sideways != wasSideways)
        w->setProperty(kBarSidewaysProperty, sideways);
}

DockLayout *attach(QWidget *control, DockItem *item)
{
    DockLayout *l = DockLayout::of(control->parentWidget());
    if (l)
        l->watch(control, item);
    return l;
}

DockLayout *attach(QWidget *control) { return attach(control, DockItem::ensure(control)); }

void alignChanged(QWidget *w)
{
    adaptBar(w);
    if (DockLayout *l = attach(w))
        l->layout(w);
}

/// Lets the docking and anchors follow the two properties however they are
/// written: code that knows nothing of this layout may set them directly.
/// The property is read here, once per write; the layout reads the item.
class PropertyWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::DynamicPropertyChange || !watched->isWidgetType())
            return false;
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(e)->propertyName();
        auto *w = static_cast<QWidget *>(watched);
        if (name == kAlignProperty) {
            const QVariant v = w->property(kAlignProperty);
            DockItem::ensure(w)->align = v.isValid() ? AlignValue(v.toInt()) : AlignValue::None;
            alignChanged(w);
        } else if (name == kAnchorsProperty) {
            const QVariant v = w->property(kAnchorsProperty);
            DockItem *item = DockItem::ensure(w);
            item->anchors = v.isValid() ? Qt::Edges(v.toInt()) : Qt::Edges(Qt::LeftEdge | Qt::TopEdge);
            attach(w, item);
        }
        return false;
    }
};

void installPropertyWatcher()
{
    QCoreApplication::instance()->installEventFilter(new PropertyWatcher(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installPropertyWatcher)

void markAsBar(QWidget *control)
{
    if (control)
        control->setProperty(kBarProperty, true);
}

QRect dockClientRect(const QWidget *parent)
{
    if (const QScrollArea *area = scrolledBy(parent))
        return QRect(QPoint(0, 0), area->maximumViewportSize());
    return parent ? parent->contentsRect() : QRect();
}

QSize parentAreaSize(const QWidget *parent)
{
    if (const QScrollArea *area = scrolledBy(parent))
        return area->maximumViewportSize();
    return parent ? parent->size() : QSize();
}

void SetAlign(QWidget *control, AlignValue align)
{
    if (!control)
        return;
    const QVariant old = control->property(kAlignProperty);
    control->setProperty(kAlignProperty, int(align));
    // The property watcher lays out on a change; an unchanged value sends no
    // change event, and the caller still expects a layout.
    if (old.isValid() && old.toInt() == int(align))
        alignChanged(control);
}

AlignValue controlAlign(const QWidget *control)
{
    const DockItem *item = DockItem::find(control);
    return item ? item->align : AlignValue::None;
}

void SetAnchors(QWidget *control, Qt::Edges anchors)
{
    if (!control)
        return;
    control->setProperty(kAnchorsProperty, int(anchors));
    attach(control);
}

Qt::Edges controlAnchors(const QWidget *control)
{
    const DockItem *item = DockItem::find(control);
    return item ? item->anchors : Qt::Edges(Qt::LeftEdge | Qt::TopEdge);
}

void RequestAlign(QWidget *control)
{
    if (!control || !control->parentWidget())
        return;
    if (DockLayout *l = attach(control))
        l->layout(control);
}

void followParentResizes(QWidget *control)
{
    if (!control)
        return;
    DockItem *item = DockItem::ensure(control);
    item->follows = true;
    attach(control, item);
}

} // namespace vedaris
