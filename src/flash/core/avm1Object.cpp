#include "avm1Object.h"

#include "avm1Vm.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace vedaris::flash::avm1 {

namespace {
// Names before SWF 7 match without regard to case, by the player's older case
// table: Latin, basic Greek, Cyrillic and the extended Latin and Greek blocks fold;
// letters added to Unicode later (U+03F7, U+2C65, ...) do not.
bool inOldTable(char16_t c)
{
    return c < 0x3F0 || (c >= 0x400 && c < 0x530) || (c >= 0x1E00 && c < 0x2000) || (c >= 0xFF21 && c <= 0xFF5A);
}

QString foldCase(const QString &name)
{
    QString out = name;
    QChar *d = out.data();
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = d[i].unicode();
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                d[i] = QChar(char16_t(c + 32));
        } else if (inOldTable(c)) {
            const QChar lower = d[i].toLower();
            if (inOldTable(lower.unicode()))
                d[i] = lower;
        }
    }
    return out;
}
} // namespace

QString Object::key(const QString &name) const
{
    return m_heap.caseSensitive ? name : foldCase(name);
}

namespace {
// Whether ASSetPropFlags hid the property from movies of this version.
bool hiddenFrom(quint16 flags, int version)
{
    return ((flags & HiddenBefore6) && version < 6) || ((flags & HiddenIn6) && version == 6) ||
           ((flags & HiddenBefore7) && version < 7) || ((flags & HiddenBefore8) && version < 8) ||
           ((flags & HiddenBefore9) && version < 9) || ((flags & HiddenBefore10) && version < 10);
}
} // namespace

Property *Object::findOwn(const QString &name)
{
    auto it = m_props.find(key(name));
    if (it == m_props.end() || hiddenFrom(it->flags, m_heap.swfVersion))
        return nullptr;
    return &it.value();
}

void Object::putOwn(const QString &name, const Value &v, quint16 flags)
{
    const QString k = key(name);
    auto it = m_props.find(k);
    if (it != m_props.end()) {
        it->value = v;
        it->getter = it->setter = nullptr;
        it->flags = flags;
        return;
    }
    Property p;
    p.name = name;
    p.value = v;
    p.flags = flags;
    p.order = m_nextOrder++;
    m_props.insert(k, p);
}

void Object::addAccessor(const QString &name, Object *getter, Object *setter, quint16 flags)
{
    // The value stays beneath the accessors: the player's array methods still read it.
    const auto old = m_props.constFind(key(name));
    putOwn(name, old != m_props.constEnd() ? old->value : Value(), flags);
    // Not findOwn: a property hidden from this movie's version must still get
    // its accessors, for the versions that see it.
    Property &p = m_props[key(name)];
    p.getter = getter;
    p.setter = setter;
}

void Object::setFlags(const QString &name, quint16 set, quint16 clear)
{
    auto it = m_props.find(key(name));
    if (it != m_props.end())
        it->flags = quint16((it->flags & ~clear) | set);
}

Value Object::get(Vm &vm, const QString &name, Object *self, bool resolve)
{
    if (!self)
        self = this;
    if (name == QLatin1String("__proto__")) // the end of a chain holds no __proto__ at all
        return m_proto ? Value(m_proto) : Value();
    int guard = 0;
    for (Object *o = this; o; o = o->m_proto, ++guard) {
        // A chain that loops (a.__proto__ = a) stopped the script in the player.
        if (guard >= 256)
            throw ScriptAbort("prototype chain too long");
        Value out;
        if (o->getSpecial(vm, name, out))
            return out;
        if (Property *p = o->findOwn(name)) {
            if (p->getter && !o->watchedAtLimit(name))
                return vm.call(Value(p->getter), self, {}, o);
            return p->value;
        }
    }
    // A missing member asks the object's __resolve, where it has one.
    // The nearest __resolve along the chain answers when it holds a function; any other
    // object there (an accessor's too) answers undefined; a primitive or a clip is passed
    // over for the next one, as the player did.
    if (resolve && name != QLatin1String("__resolve")) {
        int depth = 0;
        for (Object *o = this; o && depth < 256; o = o->m_proto, ++depth) {
            const Property *p = o->findOwn(QStringLiteral("__resolve"));
            if (!p)
                continue;
            if (p->getter)
                return Value();
            Object *r = p->value.asObject();
            if (r && r->kind() == Kind::Function)
                return vm.call(p->value, self, {Value(name)});
            if (r && r->kind() != Kind::MovieClip && r->kind() != Kind::TextField)
                return Value();
        }
    }
    return Value();
}

bool Object::has(Vm &vm, const QString &name)
{
    int guard = 0;
    for (Object *o = this; o && guard < 256; o = o->m_proto, ++guard) {
        Value out;
        if (o->getSpecial(vm, name, out) || o->findOwn(name))
            return true;
    }
    return false;
}

void Object::watch(const QString &name, Object *callback, const Value &userData)
{
    if (!m_watchers)
        m_watchers = std::make_unique<QHash<QString, Watcher>>();
    (*m_watchers)[key(name)] = Watcher{callback, userData, 0};
}

bool Object::unwatch(const QString &name)
{
    return m_watchers && m_watchers->remove(key(name)) > 0;
}

// Inside the deepest call of a member's watcher, the player read and wrote that member
// as a plain value, its accessors passed over.
bool Object::watchedAtLimit(const QString &name) const
{
    if (!m_watchers)
        return false;
    auto it = m_watchers->find(key(name));
    return it != m_watchers->end() && it->depth >= (m_heap.swfVersion >= 7 ? MaxWatchDepth : 1);
}

void Object::set(Vm &vm, const QString &name, const Value &in)
{
    Value v = in;
    if (watchedAtLimit(name))
        if (Property *p = findOwn(name); p && (p->getter || p->setter)) {
            p->value = v;
            return;
        }
    if (m_watchers) {
        auto it = m_watchers->find(key(name));
        if (it != m_watchers->end() && it->callback &&
            it->depth < (m_heap.swfVersion >= 7 ? MaxWatchDepth : 1)) {
            Object *callback = it->callback;
            const Value userData = it->userData;
            // The watcher sees the stored value: an accessor's getter is not asked.
            const Property *own = findOwn(name);
            const Value old = own ? own->value : get(vm, name);
            ++it->depth;
            struct Done {
                Object *self;
                QString k;
                ~Done()
                {
                    if (self->m_watchers)
                        if (auto w = self->m_watchers->find(k); w != self->m_watchers->end())
                            --w->depth;
                }
            } done{this, key(name)};
            try {
                v = vm.call(Value(callback), this, {Value(name), old, in, userData});
            } catch (...) {
                // A watcher that throws leaves the member undefined; the error goes on
                // to the script's handlers.
                assign(vm, name, Value());
                throw;
            }
        }
    }
    assign(vm, name, v);
}

void Object::assign(Vm &vm, const QString &name, const Value &v)
{
    if (name == QLatin1String("__proto__")) {
        // Cycles are allowed, as the player allowed them; lookups through one stop
        // the script at the chain's length limit.
        m_proto = v.asObject();
        return;
    }
    if (setSpecial(vm, name, v))
        return;
    if (Property *p = findOwn(name)) {
        if (p->setter) {
            vm.call(Value(p->setter), this, {v}, this);
            return;
        }
        if (p->getter || (p->flags & ReadOnly))
            return;
        p->value = v;
        return;
    }
    int guard = 0;
    for (Object *o = m_proto; o && guard < 256; o = o->m_proto, ++guard) {
        if (Property *p = o->findOwn(name)) {
            if (p->setter) {
                vm.call(Value(p->setter), this, {v}, o);
                return;
            }
            // A read-only member above (or one with only a getter) cannot be hidden.
            if (p->getter || (p->flags & ReadOnly))
                return;
            break;
        }
    }
    putOwn(name, v);
}

bool Object::remove(Vm &, const QString &name) { return removeOwn(name); }

bool Object::removeOwn(const QString &name)
{
    auto it = m_props.find(key(name));
    if (it == m_props.end() || (it->flags & DontDelete))
        return false;
    m_props.erase(it);
    return true;
}

QStringList Object::enumerate(Vm &)
{
    QStringList names;
    QSet<QString> seen;
    int guard = 0;
    for (Object *o = this; o && guard < 256; o = o->m_proto, ++guard) {
        QStringList special;
        o->specialNames(special);
        for (const QString &s : special)
            if (!seen.contains(key(s))) {
                seen.insert(key(s));
                names << s;
            }
        std::vector<const Property *> props;
        for (const Property &p : o->m_props)
            props.push_back(&p);
        std::sort(props.begin(), props.end(), [](auto *a, auto *b) { return a->order < b->order; });
        for (const Property *p : props) {
            const QString k = key(p->name);
            if (seen.contains(k))
                continue;
            seen.insert(k);
            if (!(p->flags & DontEnum))
                names << p->name;
        }
    }
    return names;
}

void Object::traceRefs(std::vector<Object *> &out) const
{
    if (m_watchers)
        for (const Watcher &w : *m_watchers) {
            if (w.callback)
                out.push_back(w.callback);
            if (Object *o = w.userData.asObject())
                out.push_back(o);
        }
    if (m_proto)
        out.push_back(m_proto);
    for (const Property &p : m_props) {
        if (Object *o = p.value.asObject())
            out.push_back(o);
        if (p.getter)
            out.push_back(p.getter);
        if (p.setter)
            out.push_back(p.setter);
    }
    for (Object *i : interfaces)
        out.push_back(i);
}

namespace {
size_t valueUnits(const Value &v)
{
    return 1 + (v.isString() ? size_t(v.asString().size()) / 16 : 0);
}
} // namespace

size_t Object::liveUnits() const
{
    size_t n = 1;
    for (const Property &p : m_props)
        n += valueUnits(p.value);
    return n;
}

Heap::~Heap()
{
    for (Object *o : m_objects)
        delete o;
}

void Heap::collect(const std::vector<Object *> &roots)
{
    std::vector<Object *> work(roots.begin(), roots.end());
    while (!work.empty()) {
        Object *o = work.back();
        work.pop_back();
        if (!o || o->marked)
            continue;
        o->marked = true;
        o->traceRefs(work);
    }
    size_t keep = 0;
    m_liveUnits = 0;
    for (Object *o : m_objects) {
        if (o->marked) {
            o->marked = false;
            m_liveUnits += o->liveUnits();
            m_objects[keep++] = o;
        } else {
            delete o;
        }
    }
    m_objects.resize(keep);
    m_afterLastCollect = keep;
    m_unitsSinceCollect = 0;
}

void FunctionObject::traceRefs(std::vector<Object *> &out) const
{
    Object::traceRefs(out);
    for (Object *o : scope)
        out.push_back(o);
    if (target)
        out.push_back(target);
}

long long arrayIndex(const QString &name)
{
    if (name.isEmpty() || name.size() > 10)
        return -1;
    long long v = 0;
    for (QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    if (name.size() > 1 && name.at(0) == QLatin1Char('0'))
        return -1;
    return v;
}

bool ArrayObject::getSpecial(Vm &, const QString &name, Value &out)
{
    // An accessor added under the name "length" answers for it; the methods keep the real one.
    if (name == QLatin1String("length") && !findOwn(name)) {
        out = Value(double(m_length));
        return true;
    }
    return false;
}

void ArrayObject::setLength(double n)
{
    if (!(n >= 0))
        n = 0;
    const size_t want = size_t(std::min(n, double(MaxLength)));
    if (want < m_length) {
        QStringList gone;
        for (const Property &p : ownProperties())
            if (const long long i = arrayIndex(p.name); i >= 0 && size_t(i) >= want)
                gone << p.name;
        for (const QString &name : gone)
            removeOwn(name);
    }
    m_length = want;
}

bool ArrayObject::setSpecial(Vm &vm, const QString &name, const Value &v)
{
    if (name == QLatin1String("length")) {
        setLength(vm.toNumber(v));
        return true;
    }
    // An index at or past the end grows the array; the element itself is stored as
    // any other member (through setters and flags).
    const long long i = arrayIndex(name);
    if (i >= 0 && size_t(i) < MaxLength && size_t(i) >= m_length)
        m_length = size_t(i) + 1;
    return false;
}

Value ArrayObject::at(size_t i)
{
    const Property *p = findOwn(QString::number(i));
    return p ? p->value : Value();
}

bool ArrayObject::hasElement(size_t i) { return findOwn(QString::number(i)) != nullptr; }

void ArrayObject::store(size_t i, const Value &v)
{
    if (i >= MaxLength)
        throw ScriptAbort("array too long");
    const QString name = QString::number(i);
    if (Property *p = findOwn(name)) {
        if (!(p->flags & ReadOnly) && !p->getter)
            p->value = v;
    } else {
        heap().charge(1);
        putOwn(name, v);
    }
    if (i >= m_length)
        m_length = i + 1;
}

void ArrayObject::removeAt(size_t i) { removeOwn(QString::number(i)); }

void ArrayObject::push(const Value &v) { store(m_length, v); }

std::vector<Value> ArrayObject::values()
{
    std::vector<Value> out;
    out.reserve(m_length);
    for (size_t i = 0; i < m_length; ++i)
        out.push_back(at(i));
    return out;
}

void ArrayObject::assign(const std::vector<Value> &items)
{
    setLength(0);
    for (size_t i = 0; i < items.size(); ++i)
        store(i, items[i]);
}

} // namespace vedaris::flash::avm1
