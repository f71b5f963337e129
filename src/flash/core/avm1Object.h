#pragma once
// The AVM1 object model: property bags with a __proto__ chain, functions
// (native or compiled ActionScript), arrays and boxed primitives, all owned by a
// per-movie Heap with a mark-and-sweep collector that runs between frames.

#include "avm1Value.h"
#include "nameTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace vedaris::flash::avm1 {

class Vm;
class Heap;

enum PropertyFlag : quint16 {
    DontEnum = 1, DontDelete = 2, ReadOnly = 4,
    // ASSetPropFlags bits that hide a property from movies of some versions.
    HiddenBefore6 = 0x80, HiddenIn6 = 0x100, HiddenBefore7 = 0x400, HiddenBefore8 = 0x1000,
    HiddenBefore9 = 0x2000, HiddenBefore10 = 0x4000,
};

struct Property {
    QString name; // as first written, for enumeration
    Value value;
    Object *getter = nullptr; // addProperty
    Object *setter = nullptr;
    quint16 flags = 0;
    quint32 order = 0;
};

// Raised when a script exceeds a limit; the interpreter unwinds to the entry
// point of the script and reports the reason to the host.
struct ScriptAbort : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Args = std::vector<Value>;

class Object {
public:
    enum class Kind : unsigned char { Plain, Function, Array, MovieClip, TextField, Boxed, Date, Activation, XmlNode };

    explicit Object(Heap &heap) : m_heap(heap) {}
    virtual ~Object() = default;
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    virtual Kind kind() const { return Kind::Plain; }
    Heap &heap() const { return m_heap; }

    Object *proto() const { return m_proto; }
    void setProto(Object *p) { m_proto = p; }

    // Full lookup through the prototype chain, running getters with `self`; a missing
    // member asks __resolve unless `resolve` is false (conversions look up without it).
    Value get(Vm &vm, const QString &name, Object *self = nullptr, bool resolve = true);
    bool has(Vm &vm, const QString &name);
    void set(Vm &vm, const QString &name, const Value &v);
    bool remove(Vm &vm, const QString &name);

    // Own storage, bypassing getters and the special members of subclasses.
    Property *findOwn(const QString &name);
    void putOwn(const QString &name, const Value &v, quint16 flags = 0);
    void addAccessor(const QString &name, Object *getter, Object *setter, quint16 flags = 0);
    void setFlags(const QString &name, quint16 set, quint16 clear);
    // Deletes an own property unless it is DontDelete; whether it went.
    bool removeOwn(const QString &name);

    // Enumerable names, own first, then the prototype chain.
    QStringList enumerate(Vm &vm);
    const NameTable<Property> &ownProperties() const { return m_props; }

    // Members computed by a subclass (array length, clip properties, children).
    virtual bool getSpecial(Vm &, const QString &, Value &) { return false; }
    virtual bool setSpecial(Vm &, const QString &, const Value &) { return false; }
    virtual void specialNames(QStringList &) {}

    // Pushes every object this one references, for the collector.
    virtual void traceRefs(std::vector<Object *> &out) const;
    // Rough memory held, in value-sized units (text counts 16 characters a unit).
    virtual size_t liveUnits() const;

    bool marked = false;
    std::vector<Object *> interfaces; // ImplementsOp, on a constructor's prototype

    // Object.watch: a callback that sees (and may replace) each value set.
    struct Watcher {
        Object *callback = nullptr;
        Value userData;
        // Calls of the callback in progress: its own writes are watched again from
        // SWF 7, up to a nesting of MaxWatchDepth, and not at all before.
        int depth = 0;
    };
    static constexpr int MaxWatchDepth = 65;
    void watch(const QString &name, Object *callback, const Value &userData);
    bool watchedAtLimit(const QString &name) const;
    bool unwatch(const QString &name);

protected:
    QString key(const QString &name) const;

private:
    // set() past the watchers.
    void assign(Vm &vm, const QString &name, const Value &v);

private:
    Heap &m_heap;
    Object *m_proto = nullptr;
    std::unique_ptr<QHash<QString, Watcher>> m_watchers;
    NameTable<Property> m_props;
    quint32 m_nextOrder = 0;
};

class Heap {
public:
    explicit Heap(size_t limit = 400000) : m_limit(limit) {}
    ~Heap();
    Heap(const Heap &) = delete;
    Heap &operator=(const Heap &) = delete;

    template <class T, class... A> T *make(A &&...args)
    {
        if (m_objects.size() >= m_limit)
            throw ScriptAbort("too many objects");
        charge(1);
        auto *o = new T(*this, std::forward<A>(args)...);
        m_objects.push_back(o);
        return o;
    }

    // For objects capped elsewhere (the faces of display objects).
    template <class T, class... A> T *makeAlways(A &&...args)
    {
        auto *o = new T(*this, std::forward<A>(args)...);
        m_objects.push_back(o);
        return o;
    }

    size_t count() const { return m_objects.size(); }
    // Memory a frame's scripts may take on top of what the movie holds; beyond it the
    // script is aborted.
    void charge(size_t units)
    {
        m_frameUnits += units;
        m_unitsSinceCollect += units;
        if (m_frameUnits > FrameUnitLimit)
            throw ScriptAbort("scripts of this frame allocated too much memory");
    }
    void resetFrameCharge() { m_frameUnits = 0; }
    // What the last collection found alive.
    size_t liveUnits() const { return m_liveUnits; }
    static constexpr size_t FrameUnitLimit = 2000000;
    static constexpr size_t LiveUnitLimit = 4000000;
    // Frees everything not reachable from the roots. Only call when no script runs.
    void collect(const std::vector<Object *> &roots);
    bool wantsCollection() const
    {
        return m_objects.size() > m_afterLastCollect * 2 + 2000 || m_unitsSinceCollect > 1000000;
    }

    bool caseSensitive = false; // SWF 7 and later
    int swfVersion = 6;

private:
    std::vector<Object *> m_objects;
    size_t m_limit;
    size_t m_afterLastCollect = 0;
    size_t m_frameUnits = 0;
    size_t m_unitsSinceCollect = 0;
    size_t m_liveUnits = 0;
};

class FunctionObject : public Object {
public:
    using Native = Value (*)(Vm &vm, Object *self, const Args &args);

    explicit FunctionObject(Heap &h) : Object(h) {}
    Kind kind() const override { return Kind::Function; }
    void traceRefs(std::vector<Object *> &out) const override;

    Native native = nullptr;
    // Used by `new`; when absent, `new` makes a plain object and calls the function on it.
    Native construct = nullptr;

    // Compiled ActionScript (DefineFunction / DefineFunction2).
    std::shared_ptr<const QByteArray> code;
    int codeStart = 0;
    int codeLength = 0;
    int swfVersion = 6;
    QString name;
    QStringList params;
    std::vector<unsigned char> paramRegisters; // DefineFunction2: 0 = by name
    int registerCount = 0;
    quint16 flags2 = 0;
    bool isFunction2 = false;
    std::vector<Object *> scope;  // captured scope chain, outermost first
    Object *target = nullptr;     // the clip the function was defined in
    std::shared_ptr<const std::vector<QString>> constants;
};

// Elements are ordinary properties named by their index, as the player kept them:
// holes are absent names, elements enumerate in the order they were written among
// the other members, and flags (ASSetPropFlags) apply to them one by one. Only the
// length is kept apart.
class ArrayObject : public Object {
public:
    explicit ArrayObject(Heap &h) : Object(h) {}
    Kind kind() const override { return Kind::Array; }
    bool getSpecial(Vm &vm, const QString &name, Value &out) override;
    bool setSpecial(Vm &vm, const QString &name, const Value &v) override;

    size_t length() const { return m_length; }
    // A shorter length removes the elements past it (those marked DontDelete stay).
    void setLength(double n);
    // Own element i without running an accessor; undefined for a hole.
    Value at(size_t i);
    bool hasElement(size_t i);
    // Writes element i as a script's assignment would (a read-only element keeps its
    // value, a kept one its flags and place), growing the length past it.
    void store(size_t i, const Value &v);
    // Deletes element i unless DontDelete; the length stays.
    void removeAt(size_t i);
    void push(const Value &v);
    // Elements 0..length-1, holes as undefined.
    std::vector<Value> values();
    // Replaces every element by `items`, in order.
    void assign(const std::vector<Value> &items);
    static constexpr size_t MaxLength = 1u << 20;

private:
    size_t m_length = 0;
};

// String, Number and Boolean objects, and Date (the time as its value).
class BoxedObject : public Object {
public:
    BoxedObject(Heap &h, const Value &v, Kind k = Kind::Boxed) : Object(h), value(v), m_kind(k)
    {
        // A String object's length is an ordinary member: scripts may overwrite it.
        if (v.isString())
            putOwn(QStringLiteral("length"), Value(double(v.asString().size())), DontEnum | DontDelete);
    }
    Kind kind() const override { return m_kind; }
    Value value;

private:
    Kind m_kind;
};

// Parses a non-negative array index; -1 when the text is not one.
long long arrayIndex(const QString &name);

} // namespace vedaris::flash::avm1
