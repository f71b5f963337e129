// flash.filters: the filter objects scripts make and hand to clips. Each property
// converts and clamps what is stored as the player's did; drawing them belongs to
// the renderer. One table describes every class: its properties in constructor
// order, their kinds and defaults.

#include "flash/core/builtins/geom.h"

#include <array>
#include <utility>

namespace vedaris::flash::avm1 {

namespace {

enum class Kind { Number, Blur, Quality, Strength, Alpha, Color, Bool, BevelType, MapMode, Numbers, Colors, Point, Bitmap, Count };

struct FilterProperty {
    const char *cls;
    const char *name;
    Kind kind;
    double number = 0;
    const char *text = nullptr;
};

// Classes follow each other; a class's properties are in its constructor's order.
constexpr FilterProperty filterProperties[] = {
    {"BlurFilter", "blurX", Kind::Blur, 4}, {"BlurFilter", "blurY", Kind::Blur, 4},
    {"BlurFilter", "quality", Kind::Quality, 1},

    {"DropShadowFilter", "distance", Kind::Number, 4}, {"DropShadowFilter", "angle", Kind::Number, 45},
    {"DropShadowFilter", "color", Kind::Color, 0}, {"DropShadowFilter", "alpha", Kind::Alpha, 1},
    {"DropShadowFilter", "blurX", Kind::Blur, 4}, {"DropShadowFilter", "blurY", Kind::Blur, 4},
    {"DropShadowFilter", "strength", Kind::Strength, 1}, {"DropShadowFilter", "quality", Kind::Quality, 1},
    {"DropShadowFilter", "inner", Kind::Bool, 0}, {"DropShadowFilter", "knockout", Kind::Bool, 0},
    {"DropShadowFilter", "hideObject", Kind::Bool, 0},

    {"GlowFilter", "color", Kind::Color, 0xFF0000}, {"GlowFilter", "alpha", Kind::Alpha, 1},
    {"GlowFilter", "blurX", Kind::Blur, 6}, {"GlowFilter", "blurY", Kind::Blur, 6},
    {"GlowFilter", "strength", Kind::Strength, 2}, {"GlowFilter", "quality", Kind::Quality, 1},
    {"GlowFilter", "inner", Kind::Bool, 0}, {"GlowFilter", "knockout", Kind::Bool, 0},

    {"BevelFilter", "distance", Kind::Number, 4}, {"BevelFilter", "angle", Kind::Number, 45},
    {"BevelFilter", "highlightColor", Kind::Color, 0xFFFFFF}, {"BevelFilter", "highlightAlpha", Kind::Alpha, 1},
    {"BevelFilter", "shadowColor", Kind::Color, 0}, {"BevelFilter", "shadowAlpha", Kind::Alpha, 1},
    {"BevelFilter", "blurX", Kind::Blur, 4}, {"BevelFilter", "blurY", Kind::Blur, 4},
    {"BevelFilter", "strength", Kind::Strength, 1}, {"BevelFilter", "quality", Kind::Quality, 1},
    {"BevelFilter", "type", Kind::BevelType, 0, "inner"}, {"BevelFilter", "knockout", Kind::Bool, 0},

    {"GradientGlowFilter", "distance", Kind::Number, 4}, {"GradientGlowFilter", "angle", Kind::Number, 45},
    {"GradientGlowFilter", "colors", Kind::Colors}, {"GradientGlowFilter", "alphas", Kind::Numbers},
    {"GradientGlowFilter", "ratios", Kind::Numbers}, {"GradientGlowFilter", "blurX", Kind::Blur, 4},
    {"GradientGlowFilter", "blurY", Kind::Blur, 4}, {"GradientGlowFilter", "strength", Kind::Strength, 1},
    {"GradientGlowFilter", "quality", Kind::Quality, 1}, {"GradientGlowFilter", "type", Kind::BevelType, 0, "inner"},
    {"GradientGlowFilter", "knockout", Kind::Bool, 0},

    {"GradientBevelFilter", "distance", Kind::Number, 4}, {"GradientBevelFilter", "angle", Kind::Number, 45},
    {"GradientBevelFilter", "colors", Kind::Colors}, {"GradientBevelFilter", "alphas", Kind::Numbers},
    {"GradientBevelFilter", "ratios", Kind::Numbers}, {"GradientBevelFilter", "blurX", Kind::Blur, 4},
    {"GradientBevelFilter", "blurY", Kind::Blur, 4}, {"GradientBevelFilter", "strength", Kind::Strength, 1},
    {"GradientBevelFilter", "quality", Kind::Quality, 1}, {"GradientBevelFilter", "type", Kind::BevelType, 0, "inner"},
    {"GradientBevelFilter", "knockout", Kind::Bool, 0},

    {"ColorMatrixFilter", "matrix", Kind::Numbers, 20},

    {"ConvolutionFilter", "matrixX", Kind::Number, 0}, {"ConvolutionFilter", "matrixY", Kind::Number, 0},
    {"ConvolutionFilter", "matrix", Kind::Numbers}, {"ConvolutionFilter", "divisor", Kind::Number, 1},
    {"ConvolutionFilter", "bias", Kind::Number, 0}, {"ConvolutionFilter", "preserveAlpha", Kind::Bool, 1},
    {"ConvolutionFilter", "clamp", Kind::Bool, 1}, {"ConvolutionFilter", "color", Kind::Color, 0},
    {"ConvolutionFilter", "alpha", Kind::Alpha, 0},

    {"DisplacementMapFilter", "mapBitmap", Kind::Bitmap}, {"DisplacementMapFilter", "mapPoint", Kind::Point},
    {"DisplacementMapFilter", "componentX", Kind::Number, 0}, {"DisplacementMapFilter", "componentY", Kind::Number, 0},
    {"DisplacementMapFilter", "scaleX", Kind::Number, 0}, {"DisplacementMapFilter", "scaleY", Kind::Number, 0},
    {"DisplacementMapFilter", "mode", Kind::MapMode, 0, "wrap"}, {"DisplacementMapFilter", "color", Kind::Color, 0},
    {"DisplacementMapFilter", "alpha", Kind::Alpha, 0},
};
constexpr size_t PropertyCount = std::size(filterProperties);
// Arrays of a filter hold at most this many entries (a gradient has 16 stops; a
// convolution matrix is at most 15 by 15).
constexpr int MaxArray = 225;

class FilterObject : public Object {
public:
    using Object::Object;
    const char *cls = nullptr;
    std::array<Value, PropertyCount> values;
    void traceRefs(std::vector<Object *> &out) const override
    {
        Object::traceRefs(out);
        for (const Value &v : values)
            if (Object *o = v.asObject())
                out.push_back(o);
    }
};

double clampNumber(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

ArrayObject *numbersOf(Vm &vm, const Value &v, bool colors)
{
    Object *src = v.asObject();
    ArrayObject *out = vm.newArray();
    if (!src)
        return out;
    const double n = vm.toNumber(src->get(vm, QStringLiteral("length")));
    const int count = std::isfinite(n) ? int(std::clamp(n, 0.0, double(MaxArray))) : 0;
    for (int i = 0; i < count; ++i) {
        const double x = vm.toNumber(src->get(vm, QString::number(i)));
        out->push(Value(colors ? double(quint32(toInt32(x)) & 0xffffff) : x));
    }
    return out;
}
ArrayObject *copyOf(Vm &vm, const Value &v)
{
    auto *a = asArray(v.asObject());
    return a ? vm.newArray(a->values()) : nullptr;
}

// The stored form of a value set on property `i`.
Value converted(Vm &vm, size_t i, const Value &v)
{
    const FilterProperty &s = filterProperties[i];
    switch (s.kind) {
    case Kind::Number: return Value(vm.toNumber(v));
    case Kind::Blur: return Value(clampNumber(vm.toNumber(v), 0, 255));
    case Kind::Quality: return Value(double(std::clamp(toIntSafe(vm.toNumber(v)), 0, 15)));
    case Kind::Strength: return Value(clampNumber(vm.toNumber(v), 0, 255));
    case Kind::Alpha: return Value(clampNumber(vm.toNumber(v), 0, 1));
    case Kind::Color: return Value(double(quint32(toInt32(vm.toNumber(v))) & 0xffffff));
    case Kind::Bool: return Value(vm.toBoolean(v));
    case Kind::BevelType: {
        const QString t = vm.toString(v);
        return Value(t == QLatin1String("outer") || t == QLatin1String("full") ? t : QStringLiteral("inner"));
    }
    case Kind::MapMode: {
        const QString t = vm.toString(v);
        for (const char *m : {"clamp", "ignore", "color"})
            if (t == QLatin1String(m))
                return Value(t);
        return Value("wrap");
    }
    case Kind::Numbers: return Value(numbersOf(vm, v, false));
    case Kind::Colors: return Value(numbersOf(vm, v, true));
    case Kind::Point: {
        Object *p = v.asObject();
        return Value(newPoint(vm, Value(double(toInt32(numberOf(vm, p, "x")))), Value(double(toInt32(numberOf(vm, p, "y"))))));
    }
    case Kind::Bitmap: return v.isObject() ? v : Value::null();
    case Kind::Count: break;
    }
    return {};
}
Value defaultOf(Vm &vm, size_t i)
{
    const FilterProperty &s = filterProperties[i];
    switch (s.kind) {
    case Kind::BevelType:
    case Kind::MapMode: return Value(s.text);
    case Kind::Bool: return Value(s.number != 0);
    case Kind::Numbers:
        if (s.number == 20) { // the colour matrix: identity
            std::vector<Value> m(20, Value(0));
            for (int k : {0, 6, 12, 18})
                m[size_t(k)] = Value(1);
            return Value(vm.newArray(m));
        }
        return Value::null();
    case Kind::Colors: return Value::null();
    case Kind::Point: return Value(newPoint(vm, Value(0), Value(0)));
    case Kind::Bitmap: return Value::null();
    default: return Value(s.number);
    }
}

// Class names compare by text: equal literals need not share an address.
bool sameClass(const char *a, const char *b) { return a && b && qstrcmp(a, b) == 0; }

FilterObject *filterOf(Object *o, size_t i)
{
    auto *f = dynamic_cast<FilterObject *>(o);
    return f && sameClass(f->cls, filterProperties[i].cls) ? f : nullptr;
}
template <size_t I> Value getProp(Vm &vm, Object *self, const Args &)
{
    FilterObject *f = filterOf(self, I);
    if (!f)
        return {};
    const Value &v = f->values[I];
    if (ArrayObject *copy = copyOf(vm, v)) // handed out as a copy: the filter changes only through its setter
        return Value(copy);
    if (filterProperties[I].kind == Kind::Point)
        return Value(newPoint(vm, v.asObject()->get(vm, QStringLiteral("x")), v.asObject()->get(vm, QStringLiteral("y"))));
    return v;
}
template <size_t I> Value setProp(Vm &vm, Object *self, const Args &a)
{
    if (FilterObject *f = filterOf(self, I))
        f->values[I] = converted(vm, I, arg(a, 0));
    return {};
}
template <size_t... I> constexpr auto getters(std::index_sequence<I...>)
{
    return std::array<FunctionObject::Native, PropertyCount>{&getProp<I>...};
}
template <size_t... I> constexpr auto setters(std::index_sequence<I...>)
{
    return std::array<FunctionObject::Native, PropertyCount>{&setProp<I>...};
}
constexpr auto allGetters = getters(std::make_index_sequence<PropertyCount>{});
constexpr auto allSetters = setters(std::make_index_sequence<PropertyCount>{});

// The prototypes, by class name, kept on the package so the collector sees them.
Object *protoOf(Vm &vm, const char *cls)
{
    Object *ctor = flashPackage(vm, "filters")->get(vm, QString::fromLatin1(cls)).asObject();
    return ctor ? ctor->get(vm, QStringLiteral("prototype")).asObject() : nullptr;
}
FilterObject *newFilter(Vm &vm, const char *cls)
{
    auto *f = vm.heap().make<FilterObject>();
    f->cls = cls;
    f->setProto(protoOf(vm, cls));
    return f;
}

template <size_t First> Value construct(Vm &vm, Object *, const Args &a)
{
    FilterObject *f = newFilter(vm, filterProperties[First].cls);
    for (size_t i = First, k = 0; i < PropertyCount && sameClass(filterProperties[i].cls, filterProperties[First].cls); ++i, ++k)
        f->values[i] = k < a.size() ? converted(vm, i, a[k]) : defaultOf(vm, i);
    return Value(f);
}
Value filterClone(Vm &vm, Object *self, const Args &)
{
    auto *f = dynamic_cast<FilterObject *>(self);
    if (!f)
        return {};
    FilterObject *c = newFilter(vm, f->cls);
    for (size_t i = 0; i < PropertyCount; ++i) {
        if (!sameClass(filterProperties[i].cls, f->cls))
            continue;
        const Value &v = f->values[i];
        if (ArrayObject *copy = copyOf(vm, v))
            c->values[i] = Value(copy);
        else if (filterProperties[i].kind == Kind::Point)
            c->values[i] = converted(vm, i, v);
        else
            c->values[i] = v;
    }
    return Value(c);
}

template <size_t... I> constexpr auto constructors(std::index_sequence<I...>)
{
    return std::array<FunctionObject::Native, PropertyCount>{&construct<I>...};
}
constexpr auto allConstructors = constructors(std::make_index_sequence<PropertyCount>{});

} // namespace

void installFilters(Vm &vm)
{
    Object *filters = flashPackage(vm, "filters");
    Object *base = vm.newObject();
    method(vm, base, "clone", filterClone);
    makePackageClass(vm, filters, "BitmapFilter", noop, base);
    for (size_t i = 0; i < PropertyCount;) {
        const char *cls = filterProperties[i].cls;
        Object *proto = vm.newObject();
        proto->setProto(base);
        size_t j = i;
        for (; j < PropertyCount && sameClass(filterProperties[j].cls, cls); ++j)
            proto->addAccessor(QString::fromLatin1(filterProperties[j].name), vm.newNative(allGetters[j]),
                               vm.newNative(allSetters[j]), DontEnum);
        FunctionObject *ctor = makePackageClass(vm, filters, cls, allConstructors[i], proto);
        ctor->construct = allConstructors[i];
        i = j;
    }
}

} // namespace vedaris::flash::avm1
