// flash.geom.Point, Rectangle and Matrix: plain properties set by the constructor,
// so scripts may store anything in them; methods read them back as numbers.

#include "flash/core/builtins/geom.h"

namespace vedaris::flash::avm1 {

// Finds or creates the global `flash` object, then the named package inside it. A second call with
// the same name returns the package already there, so classes can be added to one package from
// several installers. A value at either name that is not an object is replaced.
Object *flashPackage(Vm &vm, const char *name)
{
    Object *g = vm.global();
    Object *flash = g->get(vm, QStringLiteral("flash")).asObject();
    if (!flash) {
        flash = vm.newObject();
        g->putOwn(QStringLiteral("flash"), Value(flash), DontEnum);
    }
    const QString n = QString::fromLatin1(name);
    Object *pkg = flash->get(vm, n).asObject();
    if (!pkg) {
        pkg = vm.newObject();
        flash->putOwn(n, Value(pkg), DontEnum);
    }
    return pkg;
}

// Links class and prototype both ways: the function's `prototype` leads to `proto`, and
// `proto.constructor` leads back. pointEquals finds the Point class through that second link.
// `prototype` is also DontDelete, while the other two properties are just hidden from enumeration.
FunctionObject *makePackageClass(Vm &vm, Object *package, const char *name, FunctionObject::Native ctor,
                                 Object *proto)
{
    FunctionObject *f = vm.newNative(ctor, nullptr);
    f->putOwn(QStringLiteral("prototype"), Value(proto), DontEnum | DontDelete);
    proto->putOwn(QStringLiteral("constructor"), Value(f), DontEnum);
    package->putOwn(QString::fromLatin1(name), Value(f), DontEnum);
    return f;
}

// Adds as the script's `+` does, so a string on either side joins instead of summing: 1 and 2 give
// 3, but "1" and 2 give "12". Methods that must yield a number use numberOf or toNumber instead.
Value addValues(Vm &vm, const Value &av, const Value &bv)
{
    // Objects are reduced first because one may turn into a string, and the test below has to see
    // that.
    const Value a = vm.toPrimitive(av), b = vm.toPrimitive(bv);
    if (a.isString() || b.isString())
        return Value(vm.toString(a) + vm.toString(b));
    return Value(vm.toNumber(a) + vm.toNumber(b));
}

// A null object gives NaN, so a method handed a non-object argument computes with NaN instead of
// dereferencing null.
double numberOf(Vm &vm, Object *o, const char *name)
{
    return o ? vm.toNumber(o->get(vm, QString::fromLatin1(name))) : std::nan("");
}

namespace {

// Reads the property as stored, without turning it into a number; a non-object gives undefined.
// Clones, getters and addValues depend on this to keep strings and other odd values intact.
Value field(Vm &vm, const Value &o, const char *name)
{
    Object *obj = o.asObject();
    return obj ? obj->get(vm, QString::fromLatin1(name)) : Value();
}
void setField(Vm &vm, Object *o, const char *name, const Value &v)
{
    if (o)
        o->set(vm, QString::fromLatin1(name), v);
}
// Makes an object with the given prototype without running a constructor, so the caller has to
// fill in the properties itself.
Object *instance(Vm &vm, Object *proto)
{
    Object *o = vm.newObject();
    o->setProto(proto);
    return o;
}
// Adds a computed property to the prototype. With no `set`, the accessor gets a null setter, as
// for Point's `length`.
Value getterOf(Vm &vm, Object *proto, const char *name, FunctionObject::Native get, FunctionObject::Native set = nullptr)
{
    proto->addAccessor(QString::fromLatin1(name), vm.newNative(get), set ? vm.newNative(set) : nullptr);
    return {};
}

// ---- Point

Value pointCtor(Vm &vm, Object *self, const Args &a)
{
    if (!self)
        return {};
    // Zeros are used just for an entirely empty argument list. With one argument, y takes what
    // `arg` returns for the missing slot, not 0.
    const bool none = a.empty();
    setField(vm, self, "x", none ? Value(0) : arg(a, 0));
    setField(vm, self, "y", none ? Value(0) : arg(a, 1));
    return {};
}
Value pointToString(Vm &vm, Object *self, const Args &)
{
    return Value(QStringLiteral("(x=%1, y=%2)")
                     .arg(vm.toString(field(vm, Value(self), "x")), vm.toString(field(vm, Value(self), "y"))));
}
// Each coordinate goes through addValues, so a string coordinate is joined: x "1" plus x 2 gives x
// "12". pointSubtract differs in converting both sides to numbers.
Value pointAdd(Vm &vm, Object *self, const Args &a)
{
    const Value o = arg(a, 0);
    return Value(newPoint(vm, addValues(vm, field(vm, Value(self), "x"), field(vm, o, "x")),
                          addValues(vm, field(vm, Value(self), "y"), field(vm, o, "y"))));
}
Value pointSubtract(Vm &vm, Object *self, const Args &a)
{
    const Value o = arg(a, 0);
    return Value(newPoint(vm, Value(numberOf(vm, self, "x") - vm.toNumber(field(vm, o, "x"))),
                          Value(numberOf(vm, self, "y") - vm.toNumber(field(vm, o, "y")))));
}
Value pointEquals(Vm &vm, Object *self, const Args &a)
{
    Object *o = arg(a, 0).asObject();
    // The class is looked up through the prototype's `constructor` at each call, and instances of
    // derived classes pass too. The coordinates are then compared strictly as stored, without
    // conversion, so 1 and "1" differ.
    if (!o || !vm.isInstanceOf(o, vm.protos().point->get(vm, QStringLiteral("constructor")).asObject()))
        return Value(false);
    return Value(vm.strictEquals(field(vm, Value(self), "x"), field(vm, Value(o), "x")) &&
                 vm.strictEquals(field(vm, Value(self), "y"), field(vm, Value(o), "y")));
}
Value pointClone(Vm &vm, Object *self, const Args &)
{
    return Value(newPoint(vm, field(vm, Value(self), "x"), field(vm, Value(self), "y")));
}
double lengthOf(Vm &vm, Object *p)
{
    const double x = numberOf(vm, p, "x"), y = numberOf(vm, p, "y");
    return std::sqrt(x * x + y * y);
}
Value pointLength(Vm &vm, Object *self, const Args &) { return Value(lengthOf(vm, self)); }
// Scales the point to the requested length: (3, 4) has length 5, so normalizing to 10 gives the
// factor 2 and the point (6, 8).
Value pointNormalize(Vm &vm, Object *self, const Args &a)
{
    const double len = lengthOf(vm, self);
    // False for a NaN length as well as for zero, so such points are left as they were and there
    // is no division by zero.
    if (len > 0) {
        const double f = vm.toNumber(arg(a, 0)) / len;
        setField(vm, self, "x", Value(numberOf(vm, self, "x") * f));
        setField(vm, self, "y", Value(numberOf(vm, self, "y") * f));
    }
    return {};
}
Value pointOffset(Vm &vm, Object *self, const Args &a)
{
    setField(vm, self, "x", addValues(vm, field(vm, Value(self), "x"), arg(a, 0)));
    setField(vm, self, "y", addValues(vm, field(vm, Value(self), "y"), arg(a, 1)));
    return {};
}
// The first argument's immediate prototype must be Point's own, otherwise the result is undefined.
// The second is not checked, and a non-object there makes the distance NaN.
Value pointDistance(Vm &vm, Object *, const Args &a)
{
    Object *p = arg(a, 0).asObject();
    if (!p || p->proto() != vm.protos().point)
        return {};
    Object *q = arg(a, 1).asObject();
    const double dx = numberOf(vm, q, "x") - numberOf(vm, p, "x"), dy = numberOf(vm, q, "y") - numberOf(vm, p, "y");
    return Value(std::sqrt(dx * dx + dy * dy));
}
// The factor weighs the first point: 1 gives p, 0 gives q. With p.x = 10, q.x = 20 and 0.25, x is
// 20 + (10 - 20) * 0.25 = 17.5.
Value pointInterpolate(Vm &vm, Object *, const Args &a)
{
    Object *p = arg(a, 0).asObject(), *q = arg(a, 1).asObject();
    const double f = vm.toNumber(arg(a, 2));
    const double qx = numberOf(vm, q, "x"), qy = numberOf(vm, q, "y");
    return Value(newPoint(vm, Value(qx + (numberOf(vm, p, "x") - qx) * f), Value(qy + (numberOf(vm, p, "y") - qy) * f)));
}
// The angle is in radians, as std::cos and std::sin expect; length 2 at angle 0 gives (2, 0).
Value pointPolar(Vm &vm, Object *, const Args &a)
{
    const double len = vm.toNumber(arg(a, 0)), ang = vm.toNumber(arg(a, 1));
    return Value(newPoint(vm, Value(len * std::cos(ang)), Value(len * std::sin(ang))));
}

// ---- Rectangle

Value rectCtor(Vm &vm, Object *self, const Args &a)
{
    if (!self)
        return {};
    // Same rule as for Point: zeros for no arguments at all, otherwise missing trailing ones come
    // from `arg`.
    const bool none = a.empty();
    const char *names[] = {"x", "y", "width", "height"};
    for (size_t i = 0; i < 4; ++i)
        setField(vm, self, names[i], none ? Value(0) : arg(a, i));
    return {};
}
// A numeric snapshot of a rectangle object. The geometry is worked out on these copies, so later
// writes to the script object do not disturb it.
struct Rect {
    double x, y, w, h;
};
// A null object yields four NaNs, which emptyRect counts as empty.
Rect rectOf(Vm &vm, Object *o)
{
    return {numberOf(vm, o, "x"), numberOf(vm, o, "y"), numberOf(vm, o, "width"), numberOf(vm, o, "height")};
}
void setRect(Vm &vm, Object *o, const Rect &r)
{
    setField(vm, o, "x", Value(r.x));
    setField(vm, o, "y", Value(r.y));
    setField(vm, o, "width", Value(r.w));
    setField(vm, o, "height", Value(r.h));
}
// Written as negated comparisons so that a NaN width or height counts as empty, along with zero
// and negative ones; `r.w <= 0` would miss NaN.
bool emptyRect(const Rect &r) { return !(r.w > 0) || !(r.h > 0); }
Value rectToString(Vm &vm, Object *self, const Args &)
{
    const Value s(self);
    return Value(QStringLiteral("(x=%1, y=%2, w=%3, h=%4)")
                     .arg(vm.toString(field(vm, s, "x")), vm.toString(field(vm, s, "y")),
                          vm.toString(field(vm, s, "width")), vm.toString(field(vm, s, "height"))));
}
// Copies the fields as stored, so a string or undefined width survives in the clone; going through
// rectOf would turn it into a number.
Value rectClone(Vm &vm, Object *self, const Args &)
{
    Object *o = instance(vm, vm.protos().rectangle);
    for (const char *n : {"x", "y", "width", "height"})
        setField(vm, o, n, field(vm, Value(self), n));
    return Value(o);
}
Value rectIsEmpty(Vm &vm, Object *self, const Args &) { return Value(emptyRect(rectOf(vm, self))); }
Value rectSetEmpty(Vm &vm, Object *self, const Args &)
{
    setRect(vm, self, {0, 0, 0, 0});
    return {};
}
// The left and top edges are inside, the right and bottom ones outside: with x 0 and width 10, 0
// is contained and 10 is not. Adjoining rectangles thus don't both claim their shared edge. A NaN
// anywhere gives false.
bool containsXY(const Rect &r, double x, double y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }
Value rectContains(Vm &vm, Object *self, const Args &a)
{
    return Value(containsXY(rectOf(vm, self), vm.toNumber(arg(a, 0)), vm.toNumber(arg(a, 1))));
}
Value rectContainsPoint(Vm &vm, Object *self, const Args &a)
{
    Object *p = arg(a, 0).asObject();
    return Value(containsXY(rectOf(vm, self), numberOf(vm, p, "x"), numberOf(vm, p, "y")));
}
// Here all four edges are inclusive, unlike in containsXY, so a rectangle with ordinary finite
// numbers contains itself.
Value rectContainsRect(Vm &vm, Object *self, const Args &a)
{
    const Rect r = rectOf(vm, self), o = rectOf(vm, arg(a, 0).asObject());
    return Value(o.x >= r.x && o.y >= r.y && o.x + o.w <= r.x + r.w && o.y + o.h <= r.y + r.h);
}
// The overlap runs from the larger of the starts to the smaller of the ends: {0, 0, 10, 10} and
// {5, 5, 10, 10} give {5, 5, 5, 5}.
Rect intersect(const Rect &r, const Rect &o)
{
    const double x = std::max(r.x, o.x), y = std::max(r.y, o.y);
    const double r2 = std::min(r.x + r.w, o.x + o.w), b2 = std::min(r.y + r.h, o.y + o.h);
    // Rectangles that are apart or merely touch give the all-zero rectangle, so a negative size
    // never gets out and rectIntersects can simply test for emptiness.
    if (!(r2 > x) || !(b2 > y))
        return {0, 0, 0, 0};
    return {x, y, r2 - x, b2 - y};
}
Value rectIntersects(Vm &vm, Object *self, const Args &a)
{
    return Value(!emptyRect(intersect(rectOf(vm, self), rectOf(vm, arg(a, 0).asObject()))));
}
Value rectIntersection(Vm &vm, Object *self, const Args &a)
{
    const Rect r = intersect(rectOf(vm, self), rectOf(vm, arg(a, 0).asObject()));
    return Value(newRectangle(vm, r.x, r.y, r.w, r.h));
}
Value rectUnion(Vm &vm, Object *self, const Args &a)
{
    const Rect r = rectOf(vm, self), o = rectOf(vm, arg(a, 0).asObject());
    // An empty operand is ignored, wherever it lies; otherwise an empty rectangle at the origin
    // would stretch the union to (0, 0). The result is a new object either way.
    if (emptyRect(r))
        return Value(newRectangle(vm, o.x, o.y, o.w, o.h));
    if (emptyRect(o))
        return Value(newRectangle(vm, r.x, r.y, r.w, r.h));
    // The size is the far edge minus the new origin: {0, 0, 2, 2} and {5, 5, 1, 1} give {0, 0, 6,
    // 6}.
    const double x = std::min(r.x, o.x), y = std::min(r.y, o.y);
    return Value(newRectangle(vm, x, y, std::max(r.x + r.w, o.x + o.w) - x, std::max(r.y + r.h, o.y + o.h) - y));
}
Value rectEquals(Vm &vm, Object *self, const Args &a)
{
    Object *o = arg(a, 0).asObject();
    // Stricter than pointEquals about the class, since the immediate prototype must be
    // Rectangle's, but looser about values: they are compared as numbers, so 5 and "5" match. A
    // NaN field makes the result false, even against itself.
    if (!o || o->proto() != vm.protos().rectangle)
        return Value(false);
    const Rect r = rectOf(vm, self), q = rectOf(vm, o);
    return Value(r.x == q.x && r.y == q.y && r.w == q.w && r.h == q.h);
}
// Moves the position and leaves the size alone. It follows `+` rules, so a string offset is joined
// to the coordinate, not summed.
void offsetBy(Vm &vm, Object *self, const Value &dx, const Value &dy)
{
    setField(vm, self, "x", addValues(vm, field(vm, Value(self), "x"), dx));
    setField(vm, self, "y", addValues(vm, field(vm, Value(self), "y"), dy));
}
Value rectOffset(Vm &vm, Object *self, const Args &a)
{
    offsetBy(vm, self, arg(a, 0), arg(a, 1));
    return {};
}
Value rectOffsetPoint(Vm &vm, Object *self, const Args &a)
{
    offsetBy(vm, self, field(vm, arg(a, 0), "x"), field(vm, arg(a, 0), "y"));
    return {};
}
// Each side moves outwards, hence twice the amount on the size: {10, 10, 20, 20} by 5 and 2
// becomes {5, 8, 30, 24}. Negative amounts shrink it. All four fields are written back as numbers.
void inflateBy(Vm &vm, Object *self, double dx, double dy)
{
    Rect r = rectOf(vm, self);
    setRect(vm, self, {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy});
}
Value rectInflate(Vm &vm, Object *self, const Args &a)
{
    inflateBy(vm, self, vm.toNumber(arg(a, 0)), vm.toNumber(arg(a, 1)));
    return {};
}
Value rectInflatePoint(Vm &vm, Object *self, const Args &a)
{
    Object *p = arg(a, 0).asObject();
    inflateBy(vm, self, numberOf(vm, p, "x"), numberOf(vm, p, "y"));
    return {};
}
Value rectLeft(Vm &vm, Object *self, const Args &) { return field(vm, Value(self), "x"); }
Value rectTop(Vm &vm, Object *self, const Args &) { return field(vm, Value(self), "y"); }
// Follows `+` rules as well: x 10 with width "5" reads as "105", not 15.
Value rectRight(Vm &vm, Object *self, const Args &)
{
    return addValues(vm, field(vm, Value(self), "x"), field(vm, Value(self), "width"));
}
Value rectBottom(Vm &vm, Object *self, const Args &)
{
    return addValues(vm, field(vm, Value(self), "y"), field(vm, Value(self), "height"));
}
// Moves the left edge and keeps the right one in place. With x 10 and width 20, setting left to 15
// gives width 30 - 15 = 15 and then x 15. The right edge has to be computed before x changes.
Value rectSetLeft(Vm &vm, Object *self, const Args &a)
{
    const double right = numberOf(vm, self, "x") + numberOf(vm, self, "width");
    setField(vm, self, "width", Value(right - vm.toNumber(arg(a, 0))));
    // x keeps the value exactly as assigned, while the width above is a number.
    setField(vm, self, "x", arg(a, 0));
    return {};
}
// The vertical counterpart of rectSetLeft: the bottom edge is held and the height takes up the
// change.
Value rectSetTop(Vm &vm, Object *self, const Args &a)
{
    const double bottom = numberOf(vm, self, "y") + numberOf(vm, self, "height");
    setField(vm, self, "height", Value(bottom - vm.toNumber(arg(a, 0))));
    setField(vm, self, "y", arg(a, 0));
    return {};
}
// x stays and the width alone changes; a right edge to the left of x gives a negative width, which
// emptyRect counts as empty.
Value rectSetRight(Vm &vm, Object *self, const Args &a)
{
    setField(vm, self, "width", Value(vm.toNumber(arg(a, 0)) - numberOf(vm, self, "x")));
    return {};
}
Value rectSetBottom(Vm &vm, Object *self, const Args &a)
{
    setField(vm, self, "height", Value(vm.toNumber(arg(a, 0)) - numberOf(vm, self, "y")));
    return {};
}
Value rectTopLeft(Vm &vm, Object *self, const Args &)
{
    return Value(newPoint(vm, field(vm, Value(self), "x"), field(vm, Value(self), "y")));
}
// Goes through the left and top setters, so the opposite corner stays put and the size changes;
// this is not a move. The argument may be any object with x and y.
Value rectSetTopLeft(Vm &vm, Object *self, const Args &a)
{
    rectSetLeft(vm, self, {field(vm, arg(a, 0), "x")});
    rectSetTop(vm, self, {field(vm, arg(a, 0), "y")});
    return {};
}
Value rectBottomRight(Vm &vm, Object *self, const Args &)
{
    return Value(newPoint(vm, rectRight(vm, self, {}), rectBottom(vm, self, {})));
}
// Resizes from the fixed top left corner by way of the right and bottom setters.
Value rectSetBottomRight(Vm &vm, Object *self, const Args &a)
{
    rectSetRight(vm, self, {field(vm, arg(a, 0), "x")});
    rectSetBottom(vm, self, {field(vm, arg(a, 0), "y")});
    return {};
}
// The size travels as a Point whose x is the width and y the height, both as stored; rectSetSize
// reads it back the same way.
Value rectSize(Vm &vm, Object *self, const Args &)
{
    return Value(newPoint(vm, field(vm, Value(self), "width"), field(vm, Value(self), "height")));
}
Value rectSetSize(Vm &vm, Object *self, const Args &a)
{
    setField(vm, self, "width", field(vm, arg(a, 0), "x"));
    setField(vm, self, "height", field(vm, arg(a, 0), "y"));
    return {};
}

// ---- Matrix

const char *const matrixNames[] = {"a", "b", "c", "d", "tx", "ty"};

Value matrixCtor(Vm &vm, Object *self, const Args &a)
{
    if (!self)
        return {};
    // With no arguments the matrix is the identity. As soon as one is given, the six fields are
    // all taken from the arguments as they are, unconverted. The identity values are listed in the
    // order of matrixNames.
    if (a.empty()) {
        const double identity[] = {1, 0, 0, 1, 0, 0};
        for (int i = 0; i < 6; ++i)
            setField(vm, self, matrixNames[i], Value(identity[i]));
    } else {
        for (size_t i = 0; i < 6; ++i)
            setField(vm, self, matrixNames[i], arg(a, i));
    }
    return {};
}
// The values must be listed in the order of matrixNames, since the loop pairs them by index.
void setMatrix(Vm &vm, Object *o, const swf::Matrix &m)
{
    const double v[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (int i = 0; i < 6; ++i)
        setField(vm, o, matrixNames[i], Value(v[i]));
}
// Prints the stored values in the form "(a=1, b=0, c=0, d=1, tx=0, ty=0)".
Value matrixToString(Vm &vm, Object *self, const Args &)
{
    QStringList parts;
    for (const char *n : matrixNames)
        parts << QString::fromLatin1(n) + u'=' + vm.toString(field(vm, Value(self), n));
    return Value(u'(' + parts.join(QStringLiteral(", ")) + u')');
}
Value matrixClone(Vm &vm, Object *self, const Args &)
{
    Object *o = instance(vm, vm.protos().matrix);
    for (const char *n : matrixNames)
        setField(vm, o, n, field(vm, Value(self), n));
    return Value(o);
}
// Writes a default swf::Matrix, so the result depends on that type's default being the identity;
// the singular case in matrixInvert uses the same default.
Value matrixIdentity(Vm &vm, Object *self, const Args &)
{
    setMatrix(vm, self, {});
    return {};
}
// this, then `m` after it.
swf::Matrix concatenated(const swf::Matrix &t, const swf::Matrix &m) { return m * t; }
Value matrixConcat(Vm &vm, Object *self, const Args &a)
{
    // Both matrices are read in full before anything is written, so a matrix can be concatenated
    // with itself.
    setMatrix(vm, self, concatenated(matrixOf(vm, self), matrixOf(vm, arg(a, 0).asObject())));
    return {};
}
// The scale is applied after the existing transform, so the translation is scaled too: tx 10 with
// sx 2 becomes 20.
Value matrixScale(Vm &vm, Object *self, const Args &a)
{
    const double sx = vm.toNumber(arg(a, 0)), sy = vm.toNumber(arg(a, 1));
    setMatrix(vm, self, concatenated(matrixOf(vm, self), {sx, 0, 0, sy, 0, 0}));
    return {};
}
// The angle is in radians. A quarter turn takes (1, 0) to about (0, 1), and as with scaling the
// existing translation is turned along with the rest.
Value matrixRotate(Vm &vm, Object *self, const Args &a)
{
    const double q = vm.toNumber(arg(a, 0)), c = std::cos(q), s = std::sin(q);
    setMatrix(vm, self, concatenated(matrixOf(vm, self), {c, s, -s, c, 0, 0}));
    return {};
}
Value matrixTranslate(Vm &vm, Object *self, const Args &a)
{
    // A translation applied last just adds to tx and ty, so no matrix product is needed.
    swf::Matrix m = matrixOf(vm, self);
    m.tx += vm.toNumber(arg(a, 0));
    m.ty += vm.toNumber(arg(a, 1));
    setMatrix(vm, self, m);
    return {};
}
Value matrixInvert(Vm &vm, Object *self, const Args &)
{
    const swf::Matrix m = matrixOf(vm, self);
    const double det = m.a * m.d - m.b * m.c;
    // Without this test a singular matrix, such as one with a zero scale, would divide by zero.
    // The comparison is exact, so a tiny determinant is still inverted.
    if (det == 0) {
        setMatrix(vm, self, {});
        return {};
    }
    // For a 2, d 4, tx 10, ty 20 and b, c zero, the determinant is 8, so a becomes 0.5 and d 0.25.
    swf::Matrix r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    // The new translation is the old one sent through the inverted linear part and negated, so r.a
    // to r.d must be set first. In the same example both tx and ty come out as -5.
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    setMatrix(vm, self, r);
    return {};
}
// A missing or undefined argument counts as 0, whatever toNumber makes of undefined; null still
// goes through toNumber.
double optionalNumber(Vm &vm, const Args &a, size_t i)
{
    return i < a.size() && !a[i].isUndefined() ? vm.toNumber(a[i]) : 0;
}
// Rotates first, then scales along the axes, which is why b takes sy and c takes sx: scales 2 and
// 3 with a quarter turn give b 3 and c -2. Just the translation is optional here; the rotation is
// converted directly, unlike in matrixCreateGradientBox.
Value matrixCreateBox(Vm &vm, Object *self, const Args &a)
{
    const double sx = vm.toNumber(arg(a, 0)), sy = vm.toNumber(arg(a, 1)), q = vm.toNumber(arg(a, 2));
    const double c = std::cos(q), s = std::sin(q);
    setMatrix(vm, self, {sx * c, sy * s, -sx * s, sy * c, optionalNumber(vm, a, 3), optionalNumber(vm, a, 4)});
    return {};
}
Value matrixCreateGradientBox(Vm &vm, Object *self, const Args &a)
{
    // The gradient square is 1638.4 pixels wide (32768 twips), centred on the origin.
    const double w = vm.toNumber(arg(a, 0)) / 1638.4, h = vm.toNumber(arg(a, 1)) / 1638.4;
    const double q = optionalNumber(vm, a, 2), c = std::cos(q), s = std::sin(q);
    // Half the box size is added because the gradient square is centred on the origin, so an
    // unrotated box starts at the given tx and ty. Width 200 at tx 10 gives a tx of 110 and an a
    // of about 0.122.
    setMatrix(vm, self, {w * c, h * s, -w * s, h * c, optionalNumber(vm, a, 3) + vm.toNumber(arg(a, 0)) / 2,
                         optionalNumber(vm, a, 4) + vm.toNumber(arg(a, 1)) / 2});
    return {};
}
// With `delta` the translation is left out, as suits a distance rather than a position: a 2, d 2,
// tx 10, ty 10 takes (3, 4) to (16, 18), or to (6, 8) with `delta`. The argument need not be a
// Point, and a non-object gives NaN coordinates.
Value transformPoint(Vm &vm, Object *self, const Args &a, bool delta)
{
    const swf::Matrix m = matrixOf(vm, self);
    Object *p = arg(a, 0).asObject();
    const double x = numberOf(vm, p, "x"), y = numberOf(vm, p, "y");
    return Value(newPoint(vm, Value(m.a * x + m.c * y + (delta ? 0 : m.tx)), Value(m.b * x + m.d * y + (delta ? 0 : m.ty))));
}
Value matrixTransformPoint(Vm &vm, Object *self, const Args &a) { return transformPoint(vm, self, a, false); }
Value matrixDeltaTransformPoint(Vm &vm, Object *self, const Args &a) { return transformPoint(vm, self, a, true); }

} // namespace

// Stores x and y unconverted, so callers that need numbers convert first. The prototype comes from
// vm.protos(), so installGeom must have run before this is used; the same goes for newRectangle
// and newMatrix.
Object *newPoint(Vm &vm, const Value &x, const Value &y)
{
    Object *o = instance(vm, vm.protos().point);
    setField(vm, o, "x", x);
    setField(vm, o, "y", y);
    return o;
}

Object *newRectangle(Vm &vm, double x, double y, double w, double h)
{
    Object *o = instance(vm, vm.protos().rectangle);
    setRect(vm, o, {x, y, w, h});
    return o;
}

Object *newMatrix(Vm &vm, const swf::Matrix &m)
{
    Object *o = instance(vm, vm.protos().matrix);
    setMatrix(vm, o, m);
    return o;
}

// Accepts any object with these fields, not just a Matrix, and converts each to a number; a null
// object gives six NaNs. The order has to match the members of swf::Matrix.
swf::Matrix matrixOf(Vm &vm, Object *o)
{
    return {numberOf(vm, o, "a"), numberOf(vm, o, "b"), numberOf(vm, o, "c"),
            numberOf(vm, o, "d"), numberOf(vm, o, "tx"), numberOf(vm, o, "ty")};
}

void installGeom(Vm &vm)
{
    Object *geom = flashPackage(vm, "geom");
    // Must be a reference: the natives look up the prototypes in vm.protos() when they are called,
    // so the assignments below have to land there.
    Prototypes &p = vm.protos();

    p.point = vm.newObject();
    method(vm, p.point, "toString", pointToString);
    method(vm, p.point, "add", pointAdd, 1);
    method(vm, p.point, "subtract", pointSubtract, 1);
    method(vm, p.point, "equals", pointEquals, 1);
    method(vm, p.point, "clone", pointClone);
    method(vm, p.point, "normalize", pointNormalize, 1);
    method(vm, p.point, "offset", pointOffset, 2);
    getterOf(vm, p.point, "length", pointLength);
    FunctionObject *point = makePackageClass(vm, geom, "Point", pointCtor, p.point);
    // These three go on the class itself, not its prototype, so scripts call them as
    // Point.distance(...); their natives ignore `self`.
    method(vm, point, "distance", pointDistance, 2);
    method(vm, point, "interpolate", pointInterpolate, 3);
    method(vm, point, "polar", pointPolar, 2);

    p.rectangle = vm.newObject();
    method(vm, p.rectangle, "toString", rectToString);
    method(vm, p.rectangle, "clone", rectClone);
    method(vm, p.rectangle, "isEmpty", rectIsEmpty);
    method(vm, p.rectangle, "setEmpty", rectSetEmpty);
    method(vm, p.rectangle, "contains", rectContains, 2);
    method(vm, p.rectangle, "containsPoint", rectContainsPoint, 1);
    method(vm, p.rectangle, "containsRectangle", rectContainsRect, 1);
    method(vm, p.rectangle, "intersects", rectIntersects, 1);
    method(vm, p.rectangle, "intersection", rectIntersection, 1);
    method(vm, p.rectangle, "union", rectUnion, 1);
    method(vm, p.rectangle, "equals", rectEquals, 1);
    method(vm, p.rectangle, "offset", rectOffset, 2);
    method(vm, p.rectangle, "offsetPoint", rectOffsetPoint, 1);
    method(vm, p.rectangle, "inflate", rectInflate, 2);
    method(vm, p.rectangle, "inflatePoint", rectInflatePoint, 1);
    // These properties have no storage of their own: they are worked out from x, y, width and
    // height at each read, and assigning to them rewrites those fields.
    getterOf(vm, p.rectangle, "left", rectLeft, rectSetLeft);
    getterOf(vm, p.rectangle, "top", rectTop, rectSetTop);
    getterOf(vm, p.rectangle, "right", rectRight, rectSetRight);
    getterOf(vm, p.rectangle, "bottom", rectBottom, rectSetBottom);
    getterOf(vm, p.rectangle, "topLeft", rectTopLeft, rectSetTopLeft);
    getterOf(vm, p.rectangle, "bottomRight", rectBottomRight, rectSetBottomRight);
    getterOf(vm, p.rectangle, "size", rectSize, rectSetSize);
    makePackageClass(vm, geom, "Rectangle", rectCtor, p.rectangle);

    p.matrix = vm.newObject();
    method(vm, p.matrix, "toString", matrixToString);
    method(vm, p.matrix, "clone", matrixClone);
    method(vm, p.matrix, "identity", matrixIdentity);
    method(vm, p.matrix, "concat", matrixConcat, 1);
    method(vm, p.matrix, "scale", matrixScale, 2);
    method(vm, p.matrix, "rotate", matrixRotate, 1);
    method(vm, p.matrix, "translate", matrixTranslate, 2);
    method(vm, p.matrix, "invert", matrixInvert);
    method(vm, p.matrix, "createBox", matrixCreateBox, 5);
    method(vm, p.matrix, "createGradientBox", matrixCreateGradientBox, 5);
    method(vm, p.matrix, "transformPoint", matrixTransformPoint, 1);
    method(vm, p.matrix, "deltaTransformPoint", matrixDeltaTransformPoint, 1);
    makePackageClass(vm, geom, "Matrix", matrixCtor, p.matrix);
}

} // namespace vedaris::flash::avm1
