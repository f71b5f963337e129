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

namespace vedaris {

namespace {

constexpr char kAlignProperty[] = "vedarisAlign";
constexpr char kAnchorsProperty[] = "vedarisAnchors";
constexpr char kFollowProperty[] = "vedarisFollowsParent";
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

/// Whether \a a goes before \a b among the children docked to \a side: the one
/// nearer that side first.
bool goesBefore(const QWidget *a, const QWidget *b, AlignValue side)
{
    switch (side) {
    case AlignValue::Top: return a->y() < b->y();
    case AlignValue::Bottom: return a->y() + a->height() >= b->y() + b->height();
    case AlignValue::Left: return a->x() < b->x();
    case AlignValue::Right: return a->x() + a->width() >= b->x() + b->width();
    default: return false;
    }
}

/// The layout object of one parent. It lives as a child QObject of the parent
/// and watches the parent and the children that were docked or anchored.
class DockLayout : public QObject {
public:
    explicit DockLayout(QWidget *parent)
        : QObject(parent), m_parent(parent), m_area(const_cast<QScrollArea *>(scrolledBy(parent)))
    {
        setObjectName(QStringLiteral("vedarisDockLayout"));
        parent->installEventFilter(this);
        // The scrolled content changes size with its children; the visible
        // part, which they measure against, changes with the area.
        if (m_area)
            m_area->installEventFilter(this);
    }

    static DockLayout *of(QWidget *parent)
    {
        if (!parent)
            return nullptr;
        if (auto *l = parent->findChild<DockLayout *>(QStringLiteral("vedarisDockLayout"),
                                                      Qt::FindDirectChildrenOnly))
            return l;
        return new DockLayout(parent);
    }

    void watch(QWidget *child)
    {
        child->removeEventFilter(this); // at most once
        child->installEventFilter(this);
        record(child);
    }

    void record(QWidget *child) { record(child, dockClientRect(m_parent).size()); }

    void record(QWidget *child, const QSize &parentSize)
    {
        m_rules.insert(child, Rule{child->geometry(), parentSize, child->geometry()});
    }

    void layout(QWidget *trigger)
    {
        if (m_busy)
            return;
        QScopedValueRollback<bool> guard(m_busy, true);
        const QRect client = dockClientRect(m_parent);
        const QList<QWidget *> kids = children();
        for (QWidget *w : kids)
            applyAnchors(w, client.size());
        dock(kids, trigger, client);
        m_lastClient = client.size();
    }

    void followersResized(const QSize &oldSize)
    {
        for (QWidget *w : children()) {
            if (!w->property(kFollowProperty).toBool())
                continue;
            if (auto *f = dynamic_cast<ParentResizeFollower *>(w))
                f->parentResized(oldSize);
        }
    }

protected:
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
        case QEvent::Resize:
            if (isDocked(controlAlign(child)))
                layout(child);
            else
                record(child);
            break;
        case QEvent::ShowToParent:
            layout(child);
            break;
        case QEvent::HideToParent:
            layout(nullptr);
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Rule {
        QRect rect;       // the child's bounds when they were last set from outside
        QSize parentSize; // the parent's client size at that moment
        QRect expected;   // the bounds the child had when this layout last saw it
    };

    QList<QWidget *> children() const
    {
        QList<QWidget *> out;
        for (QObject *o : m_parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow())
                out << w;
        }
        return out;
    }

    void parentEvent(QEvent *e)
    {
        switch (e->type()) {
        case QEvent::Resize: {
            layout(nullptr);
            followersResized(static_cast<QResizeEvent *>(e)->oldSize());
            break;
        }
        case QEvent::ChildRemoved:
            if (auto *w = static_cast<QChildEvent *>(e)->child(); w && w->isWidgetType()) {
                m_rules.remove(static_cast<QWidget *>(w));
                layout(nullptr);
            }
            break;
        default:
            break;
        }
    }

    void applyAnchors(QWidget *w, const QSize &client)
    {
        if (isDocked(controlAlign(w)))
            return;
        auto it = m_rules.find(w);
        if (it == m_rules.end())
            return;
        // Qt sends no move events while a window is not on screen: a child
        // placed meanwhile was placed relative to the size of the last layout.
        if (w->geometry() != it->expected) {
            record(w, m_lastClient.isValid() ? m_lastClient : client);
            it = m_rules.find(w);
        }
        const Qt::Edges a = controlAnchors(w);
        QRect r = it->rect;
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

    void dock(const QList<QWidget *> &kids, QWidget *trigger, const QRect &client)
    {
        int l = client.x(), t = client.y();
        int r = client.x() + client.width(), b = client.y() + client.height();
        for (AlignValue side : {AlignValue::Top, AlignValue::Bottom, AlignValue::Left,
                                AlignValue::Right, AlignValue::Client}) {
            QList<QWidget *> order;
            if (trigger && !trigger->isHidden() && controlAlign(trigger) == side)
                order << trigger;
            for (QWidget *w : kids) {
                if (w == trigger || w->isHidden() || controlAlign(w) != side)
                    continue;
                qsizetype j = 0;
                while (j < order.size() && !goesBefore(w, order[j], side))
                    ++j;
                order.insert(j, w);
            }
            for (QWidget *w : order) {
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
    QHash<QWidget *, Rule> m_rules;
    QSize m_lastClient; // client size of the last layout
    bool m_busy = false;
};

/// Follows one control across re-parenting, so that its docking, anchors and
/// parent-resize hook move with it to the new parent.
class ParentWatcher : public QObject {
public:
    explicit ParentWatcher(QWidget *control) : QObject(control)
    {
        setObjectName(QStringLiteral("vedarisParentWatcher"));
        control->installEventFilter(this);
    }

    static void ensure(QWidget *control)
    {
        if (!control->findChild<ParentWatcher *>(QStringLiteral("vedarisParentWatcher"),
                                                 Qt::FindDirectChildrenOnly))
            new ParentWatcher(control);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::ParentChange && watched == parent()) {
            auto *w = static_cast<QWidget *>(watched);
            if (auto *l = DockLayout::of(w->parentWidget())) {
                l->watch(w);
                l->layout(w);
            }
        }
        return false;
    }
};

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

void alignChanged(QWidget *w);

DockLayout *attach(QWidget *control)
{
    ParentWatcher::ensure(control);
    DockLayout *l = DockLayout::of(control->parentWidget());
    if (l)
        l->watch(control);
    return l;
}

/// Lets the docking and anchors follow the two properties however they are
/// written: code that knows nothing of this layout may set them directly.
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
            alignChanged(w);
        } else if (name == kAnchorsProperty) {
            attach(w);
        }
        return false;
    }
};

void installPropertyWatcher()
{
    QCoreApplication::instance()->installEventFilter(new PropertyWatcher(QCoreApplication::instance()));
}

void alignChanged(QWidget *w)
{
    adaptBar(w);
    if (DockLayout *l = attach(w))
        l->layout(w);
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
    const QVariant v = control ? control->property(kAlignProperty) : QVariant();
    return v.isValid() ? AlignValue(v.toInt()) : AlignValue::None;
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
    const QVariant v = control ? control->property(kAnchorsProperty) : QVariant();
    return v.isValid() ? Qt::Edges(v.toInt()) : Qt::Edges(Qt::LeftEdge | Qt::TopEdge);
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
    control->setProperty(kFollowProperty, true);
    attach(control);
}

} // namespace vedaris
