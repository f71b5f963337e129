// Target paths ("/a/b", "_root.c", "../d") and variable lookup along the scope chain.

#include "flash/core/avm1Interpreter.h"

#include "flash/core/displayObject.h"
#include "flash/core/player.h"

#include <cmath>

namespace vedaris::flash::avm1 {

// ------------------------------------------------------------ paths

QString Vm::targetPath(Object *clip)
{
    core::DisplayObject *d = clipOf(clip);
    if (!d)
        return QString();
    QStringList parts;
    for (; d && d->parent; d = d->parent)
        parts.prepend(d->name);
    const QString level = QStringLiteral("_level") + QString::number(d ? d->depth : 0);
    return parts.isEmpty() ? level : level + QLatin1Char('.') + parts.join(QLatin1Char('.'));
}

bool Vm::rootName(const QString &name, Object *timeline, Object *&out)
{
    const bool cs = m_heap.caseSensitive;
    if (nameIs(name, "_root", cs)) {
        out = m_host.rootOf(timeline);
        return true;
    }
    if (cs && !name.startsWith(QLatin1String("_level")))
        return false;
    const int n = levelNumber(name);
    if (n < 0)
        return false;
    out = m_host.levelClip(n);
    return true;
}

int Vm::levelNumber(const QString &name)
{
    if (name.size() <= 6 || name.size() > 13 || !name.startsWith(QLatin1String("_level"), Qt::CaseInsensitive))
        return -1;
    int n = 0;
    for (int i = 6; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n <= 1000000 ? n : -1;
}

void Vm::getUrl(const QString &url, const Value &target, Object *timeline, bool clipPath, int method)
{
    const QString t = toString(target);
    if (url.startsWith(QLatin1String("FSCommand:"), Qt::CaseInsensitive)) {
        m_host.fsCommand(url.mid(10), t);
        return;
    }
    if (const int level = levelNumber(t); level >= 0) {
        m_host.movieLoadRequested(nullptr, level, nullptr, url);
        return;
    }
    if (!clipPath) {
        m_host.urlRequested(url, t, method);
        return;
    }
    // A path that names no clip loads nothing.
    Object *o = target.asObject() && clipOf(target.asObject()) ? target.asObject() : resolveTarget(t, timeline);
    if (o && clipOf(o))
        m_host.movieLoadRequested(o, -1, nullptr, url);
}

Object *Vm::resolveTarget(const QString &path, Object *base)
{
    if (path.isEmpty())
        return base;
    const bool cs = m_heap.caseSensitive;
    Object *cur = base;
    QString p = path;
    if (p.startsWith(QLatin1Char('/'))) {
        cur = m_host.rootOf(base);
        p = p.mid(1);
    }
    // Slash and dot separators may be mixed in practice ("../a.b").
    QStringList parts;
    QString seg;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char(':')) {
            parts << seg;
            seg.clear();
        } else if (c == QLatin1Char('.') && !(i + 1 < p.size() && p.at(i + 1) == QLatin1Char('.')) &&
                   !(i > 0 && p.at(i - 1) == QLatin1Char('.'))) {
            parts << seg;
            seg.clear();
        } else {
            seg += c;
        }
    }
    parts << seg;
    bool first = true;
    for (const QString &part : parts) {
        if (part.isEmpty()) {
            first = false;
            continue;
        }
        if (!cur)
            return nullptr;
        if (part == QLatin1String("..") || nameIs(part, "_parent", cs)) {
            core::DisplayObject *d = clipOf(cur);
            cur = d && d->parent ? d->parent->scriptObject() : nullptr;
        } else if (Object *named = nullptr; rootName(part, cur, named)) {
            cur = named;
        } else if (first && nameIs(part, "_global", cs)) {
            cur = m_global;
        } else if (first && nameIs(part, "this", cs)) {
            // `this` at the start of a path is the timeline the path is relative to
        } else {
            cur = cur->get(*this, part).asObject();
        }
        first = false;
    }
    return cur;
}

// ------------------------------------------------------------ variables

Object *holderOf(Object *start, const QString &name)
{
    int guard = 0;
    for (Object *o = start; o && guard < 256; o = o->proto(), ++guard)
        if (o->findOwn(name))
            return o;
    return nullptr;
}

bool SuperObject::setSpecial(Vm &vm, const QString &name, const Value &v)
{
    // An accessor above the base runs on `this`; anything else is stored on `this`.
    Object *h = home();
    if (Object *holder = h ? holderOf(h, name) : nullptr) {
        const Property *p = holder->findOwn(name);
        if (p->setter) {
            vm.call(Value(p->setter), self, {v}, holder);
            return true;
        }
    }
    if (self)
        self->set(vm, name, v);
    return true;
}

// A timeline that was removed meanwhile no longer holds variables: the player used the
// script's own clip instead (a removed tellTarget clip, or a tellTarget that named no
// clip), or the root (the clip is gone too).
Object *Vm::variableTarget(const Frame &f)
{
    auto removed = [](Object *o) {
        return o && (o->kind() == Object::Kind::MovieClip ? !static_cast<MovieClipObject *>(o)->display
                                                          : o->kind() == Object::Kind::Plain);
    };
    Object *target = f.target ? f.target : f.originalTarget;
    if (removed(target))
        target = removed(f.originalTarget) || !f.originalTarget ? m_host.rootClip() : f.originalTarget;
    return target;
}

Object *Vm::findScopeHolder(Frame &f, const QString &name)
{
    for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it)
        if ((*it)->has(*this, name))
            return *it;
    Object *target = variableTarget(f);
    if (target && target->has(*this, name))
        return target;
    return nullptr;
}

Value Vm::getVariable(Frame &f, const QString &name, Object **holderOut)
{
    Object *unused = nullptr;
    Object *&holder = holderOut ? *holderOut : unused;
    holder = nullptr;
    const bool cs = m_heap.caseSensitive;
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        holder = resolveTarget(name.left(colon), f.target ? f.target : f.originalTarget);
        return holder ? holder->get(*this, name.mid(colon + 1)) : Value();
    }
    if (const qsizetype slash = name.lastIndexOf(QLatin1Char('/')); slash >= 0) {
        // "/a/b" names a clip; "a/b.c" is the variable c of a/b. After a slash a dot no
        // longer separates clips ("a/b.c.d" is no variable, "a.b/c.d" is d of a.b/c), and a
        // dot before the slash takes the rest for a variable name ("a.b/c" is nothing).
        qsizetype lastDot = -1;
        for (qsizetype i = name.size() - 1; i >= 0 && lastDot < 0; --i)
            if (name.at(i) == QLatin1Char('.') && !(i > 0 && name.at(i - 1) == QLatin1Char('.')) &&
                !(i + 1 < name.size() && name.at(i + 1) == QLatin1Char('.')))
                lastDot = i;
        Object *base = f.target ? f.target : f.originalTarget;
        if (lastDot < 0) {
            Object *clip = resolveTarget(name, base);
            return clip ? Value(clip) : Value(); // a slash path names clips only
        }
        const QString path = name.left(lastDot), member = name.mid(lastDot + 1);
        const qsizetype firstSlash = path.indexOf(QLatin1Char('/'));
        for (qsizetype i = firstSlash; i >= 0 && i < path.size(); ++i)
            if (path.at(i) == QLatin1Char('.') && path.mid(i, 2) != QLatin1String("..") &&
                path.mid(i - 1, 2) != QLatin1String(".."))
                return Value();
        if (member.contains(QLatin1Char('/')) || member.isEmpty())
            return Value();
        Object *clip = resolveTarget(path, base);
        if (!clip)
            return Value();
        holder = clip;
        return getMemberOf(Value(clip), member);
    }
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0 && !name.startsWith(QLatin1String(".."))) {
        // "a.b.c" resolves in the first scope where every step up to the last is an
        // object that has the next name; where a step fails the next scope is tried, as the
        // player did.
        const QStringList parts = name.split(QLatin1Char('.'));
        auto walk = [&](Value cur, Value &out) {
            for (qsizetype i = 1; i < parts.size(); ++i) {
                countInstruction();
                Object *o = cur.asObject();
                if (!o || !o->has(*this, parts[i]))
                    return false;
                holder = o;
                cur = getMemberOf(cur, parts[i]);
            }
            out = cur;
            return true;
        };
        Value out;
        const QString &first = parts.first();
        const bool special = first.startsWith(QLatin1Char('_')) || nameIs(first, "this", cs) || nameIs(first, "super", cs);
        if (!special) {
            std::vector<Object *> chain(f.scope.rbegin(), f.scope.rend());
            chain.push_back(f.target);
            chain.push_back(m_global);
            for (Object *o : chain)
                if (o && o->has(*this, first) && walk(o->get(*this, first), out))
                    return out;
            holder = nullptr;
            return Value();
        }
        walk(getVariable(f, first), out);
        return out;
    }
    if (nameIs(name, "this", cs)) {
        // `this` is a variable of the function's activation (which a script may even set);
        // where none holds it, the timeline.
        if (Object *h = findScopeHolder(f, name))
            return h->get(*this, name);
        return Value(f.callee ? f.home() : (f.self ? f.self : f.target));
    }
    // _root, _levelN and _global: a variable of the same name, which a script may set,
    // hides the timeline and the globals.
    if (name.startsWith(QLatin1Char('_'))) {
        Object *named = nullptr;
        const bool root = rootName(name, variableTarget(f), named);
        if (root || nameIs(name, "_global", cs)) {
            if ((holder = findScopeHolder(f, name)))
                return holder->get(*this, name);
            if (root)
                return named ? Value(named) : Value();
            return Value(m_global);
        }
    }
    if (nameIs(name, "super", cs) && f.self) {
        Object *base = f.base;
        // A function not called as a method: the prototype that holds it stands in.
        for (Object *o = f.self->proto(); o && !base && f.callee; o = o->proto())
            for (const Property &p : o->ownProperties())
                if (p.value.asObject() == f.callee) {
                    base = o;
                    break;
                }
        return Value(m_heap.make<SuperObject>(f.self, base ? base : f.self->proto()));
    }
    holder = findScopeHolder(f, name);
    if (holder)
        return holder->get(*this, name);
    holder = m_global;
    return m_global->get(*this, name);
}

bool Vm::splitVariablePath(Frame &f, const QString &name, Object *&owner, QString &member)
{
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        owner = resolveTarget(name.left(colon), f.target ? f.target : f.originalTarget);
        member = name.mid(colon + 1);
        return true;
    }
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && !name.startsWith(QLatin1String("..")) && name.indexOf(QLatin1Char('.')) > 0) {
        owner = toObject(getVariable(f, name.left(dot)));
        member = name.mid(dot + 1);
        return true;
    }
    return false;
}

void Vm::setVariable(Frame &f, const QString &name, const Value &v)
{
    Object *owner = nullptr;
    QString member;
    if (splitVariablePath(f, name, owner, member)) {
        if (owner)
            owner->set(*this, member, v);
        return;
    }
    if (Object *holder = findScopeHolder(f, name)) {
        holder->set(*this, name, v);
        return;
    }
    Object *home = variableTarget(f);
    if (!home)
        home = m_global;
    home->set(*this, name, v);
}

// A host's variable access by path runs as a script of its own would: from
// inside a running script it pays from that script's budget, and an abort or
// a script exception ends only the access.
template <class Access> void Vm::accessPath(Object *clip, Access &&access)
{
    const bool outer = m_stackBase == nullptr;
    StackEntry entry(*this);
    Frame f;
    f.target = f.originalTarget = clip ? clip : m_host.rootClip();
    f.version = m_version;
    if (outer)
        m_budget = m_limits.instructionBudget;
    try {
        access(f);
    } catch (const ScriptAbort &e) {
        m_host.scriptAborted(QString::fromUtf8(e.what()));
    } catch (const ThrowSignal &) {
    }
}

Value Vm::getVariablePath(const QString &path, Object *clip)
{
    Value out;
    accessPath(clip, [&](Frame &f) { out = getVariable(f, path); });
    return out;
}

void Vm::setVariablePath(const QString &path, const Value &v, Object *clip)
{
    accessPath(clip, [&](Frame &f) { setVariable(f, path, v); });
}

Value Vm::getMemberOf(const Value &obj, const QString &name)
{
    if (obj.isString() && name == QLatin1String("length"))
        return Value(double(obj.asString().size()));
    Object *o = toObject(obj);
    return o ? o->get(*this, name) : Value();
}

void Vm::setMemberOf(const Value &obj, const QString &name, const Value &v)
{
    if (Object *o = obj.asObject())
        o->set(*this, name, v);
}


} // namespace vedaris::flash::avm1
