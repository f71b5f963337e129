// flash.filters: the filter objects scripts make and hand to clips. Each property
// converts and clamps what is stored as the player's did; drawing them belongs to
// the renderer. One table describes every class: its properties in constructor
// order, their kinds and defaults.

#include "flash/core/builtins/geom.h"

#include "flash/core/avm1Interpreter.h"
#include "flash/core/displayObject.h"

#include <array>
#include <optional>
#include <utility>

namespace vedaris::flash::avm1 {

namespace {

// Selects how converted() stores a value, what defaultOf() starts with and whether getProp hands
// out a fresh point. No table row uses Count, and converted() answers undefined for it.
enum class Kind { Number, Blur, Quality, Strength, Alpha, Color, Bool, BevelType, MapMode, Numbers, Colors, Point, Bitmap, Count };

// One row per property. Its position in the table is also the index of its slot in
// FilterObject::values and of its getter and setter, so these stay in step when rows are added.
struct FilterProperty {
    const char *cls;
    const char *name;
    Kind kind;
    // The default for numeric kinds, and for Bool, where anything but 0 means true. In a Numbers
    // row it is no value of the property: 20 asks defaultOf() for the identity matrix.
    double number = 0;
    // The default of the BevelType and MapMode rows, the two kinds for which defaultOf() reads it.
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

// A script filter of any class. The class is told by cls and not by the prototype, and the native
// accessors go by cls before they touch a slot.
class FilterObject : public Object {
public:
    using Object::Object;
    const char *cls = nullptr;
    // Has a slot for every row of the whole table, not just for those of its own class: a
    // BlurFilter uses slots 0 to 2, a DropShadowFilter starts at slot 3. The slots of other
    // classes stay undefined.
    std::array<Value, PropertyCount> values;
    void traceRefs(std::vector<Object *> &out) const override
    {
        Object::traceRefs(out);
        // The base class knows nothing of these slots. Without this loop the collector would not
        // see an array, point or bitmap that only the filter holds.
        for (const Value &v : values)
            if (Object *o = v.asObject())
                out.push_back(o);
    }
};

// NaN has to be caught first, since its comparisons are false and std::clamp would hand it back
// unchanged. Infinity needs no such care and ends at a bound.
double clampNumber(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

// Builds the stored array for Numbers and Colors from any object with a length, not only from a
// real array. The result is a new array, so later changes to the script's own array do not reach
// the filter. A value that is no object gives an empty array, unlike the null that defaultOf()
// starts with.
ArrayObject *numbersOf(Vm &vm, const Value &v, bool colors)
{
    Object *src = v.asObject();
    ArrayObject *out = vm.newArray();
    if (!src)
        return out;
    const double n = vm.toNumber(src->get(vm, QStringLiteral("length")));
    // The clamp comes before the conversion to int, so a huge length cannot overflow it; a
    // negative, NaN or infinite length means no entries.
    const int count = std::isfinite(n) ? int(std::clamp(n, 0.0, double(MaxArray))) : 0;
    for (int i = 0; i < count; ++i) {
        const double x = vm.toNumber(src->get(vm, QString::number(i)));
        // Colours wrap to 32 bits and lose the top byte: -1 becomes 0xFFFFFF and 0x1FF0000 becomes
        // 0xFF0000. Other numbers are kept as they are, NaN included.
        out->push(Value(colors ? double(quint32(toInt32(x)) & 0xffffff) : x));
    }
    return out;
}
// Null tells the caller that the value is no array and needs other handling. The copy is shallow,
// which is enough for the plain numbers that numbersOf() stores.
ArrayObject *copyOf(Vm &vm, const Value &v)
{
    auto *a = asArray(v.asObject());
    return a ? vm.newArray(a->values()) : nullptr;
}

// A whole-pixel point as the player's map point took it: a coordinate that is
// no number (NaN, or out of range) is -2^31; a value without both coordinates is
// (0, 0). Both coordinates convert even when the first one's valueOf throws; the
// point is still made and the first error goes on afterwards.
Value pointValue(Vm &vm, const Value &v, std::optional<ThrowSignal> &error)
{
    Object *o = v.asObject();
    const Value xv = o ? o->get(vm, QStringLiteral("x")) : Value();
    const Value yv = o ? o->get(vm, QStringLiteral("y")) : Value();
    auto whole = [&](const Value &c) -> double {
        double n;
        // A throw from the conversion is held back so that the other coordinate still converts.
        // Only the first one is kept; the failed coordinate goes on as NaN and so ends as -2^31.
        try {
            n = vm.toNumber(c);
        } catch (ThrowSignal &s) {
            if (!error)
                error = s;
            n = std::nan("");
        }
        // The lower bound is one below -2^31 because the fraction is cut off afterwards:
        // -2147483648.5 still passes and gives -2147483648. In the same way 3.7 gives 3 and -3.7
        // gives -3, while 3e9 is out of range.
        return std::isfinite(n) && n > -2147483649.0 && n < 2147483648.0 ? std::trunc(n) : -2147483648.0;
    };
    const double x = whole(xv), y = whole(yv);
    // Tested only after both conversions, so their side effects and errors happen even when the
    // point ends up as (0, 0).
    if (xv.isUndefined() || yv.isUndefined())
        return Value(newPoint(vm, Value(0), Value(0)));
    return Value(newPoint(vm, Value(x), Value(y)));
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
    // Same wrapping and masking as for the entries of a Colors array: the alpha part of a 32-bit
    // colour is dropped, since alpha is a property of its own.
    case Kind::Color: return Value(double(quint32(toInt32(vm.toNumber(v))) & 0xffffff));
    case Kind::Bool: return Value(vm.toBoolean(v));
    case Kind::BevelType: {
        const QString t = vm.toString(v);
        // The comparison is exact, so Full with a capital is not recognised and falls back to
        // inner, as does any other unknown text.
        return Value(t == QLatin1String("outer") || t == QLatin1String("full") ? t : QStringLiteral("inner"));
    }
    case Kind::MapMode: {
        const QString t = vm.toString(v);
        for (const char *m : {"clamp", "ignore", "color"})
            if (t == QLatin1String(m))
                return Value(t);
        // Reached by the text wrap itself and by every text that is none of the three above.
        return Value("wrap");
    }
    case Kind::Numbers: return Value(numbersOf(vm, v, false));
    case Kind::Colors: return Value(numbersOf(vm, v, true));
    case Kind::Point: {
        std::optional<ThrowSignal> error;
        const Value p = pointValue(vm, v, error);
        // The point is lost here when a coordinate threw, because this function can only return or
        // throw. setProp therefore handles points itself.
        if (error)
            throw *error;
        return p;
    }
    // The object is kept by reference and its type is not checked here; filterFrom() asks
    // bitmapDataImage() for the image when a clip takes the filter.
    case Kind::Bitmap: return v.isObject() ? v : Value::null();
    case Kind::Count: break;
    }
    return {};
}
// What a property holds when the constructor got no argument for it. Arrays and points are made
// anew on each call, so no two filters share one.
Value defaultOf(Vm &vm, size_t i)
{
    const FilterProperty &s = filterProperties[i];
    switch (s.kind) {
    case Kind::BevelType:
    case Kind::MapMode: return Value(s.text);
    case Kind::Bool: return Value(s.number != 0);
    case Kind::Numbers:
        // Four rows of five numbers: the diagonal entry of row r is at 5r + r, which gives 0, 6,
        // 12 and 18. The other Numbers rows have 0 here and start as null.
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

// Guards the accessors, which a script can reach with some other self, such as the prototype or a
// filter of another class. GlowFilter's blurX getter finds nothing in a BlurFilter, because the
// two blurX rows are separate slots.
FilterObject *filterOf(Object *o, size_t i)
{
    auto *f = dynamic_cast<FilterObject *>(o);
    return f && sameClass(f->cls, filterProperties[i].cls) ? f : nullptr;
}
// A native gets no hint which property it serves, so the row index is a template argument and each
// row has its own function.
template <size_t I> Value getProp(Vm &vm, Object *self, const Args &)
{
    FilterObject *f = filterOf(self, I);
    if (!f)
        return {};
    const Value &v = f->values[I];
    if (ArrayObject *copy = copyOf(vm, v)) // handed out as a copy: the filter changes only through its setter
        return Value(copy);
    // The object is not checked because a Point slot is filled with a point by the constructor,
    // the setter, clone and scriptFilter alike. A new point goes out so that changing its x does
    // not change the filter.
    if (filterProperties[I].kind == Kind::Point)
        return Value(newPoint(vm, v.asObject()->get(vm, QStringLiteral("x")), v.asObject()->get(vm, QStringLiteral("y"))));
    return v;
}
template <size_t I> Value setProp(Vm &vm, Object *self, const Args &a)
{
    FilterObject *f = filterOf(self, I);
    if (!f)
        return {};
    // The slot is assigned before the error goes on; converted() would throw first and leave the
    // old point in place.
    if (filterProperties[I].kind == Kind::Point) { // stored even when a coordinate throws
        std::optional<ThrowSignal> error;
        f->values[I] = pointValue(vm, arg(a, 0), error);
        if (error)
            throw *error;
        return {};
    }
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
// Entry i of both tables belongs to row i of filterProperties; installFilters relies on that when
// it pairs them with the property names.
constexpr auto allGetters = getters(std::make_index_sequence<PropertyCount>{});
constexpr auto allSetters = setters(std::make_index_sequence<PropertyCount>{});

// The prototypes, by class name, kept on the package so the collector sees them.
Object *protoOf(Vm &vm, const char *cls)
{
    // Looked up by name at each call, through the class object in the package, so installFilters
    // must have run before a filter is made. Null comes back when the class or its prototype is
    // not an object.
    Object *ctor = flashPackage(vm, "filters")->get(vm, QString::fromLatin1(cls)).asObject();
    return ctor ? ctor->get(vm, QStringLiteral("prototype")).asObject() : nullptr;
}
// The slots are still undefined on return; the caller has to fill those of the class before a
// script sees the object.
FilterObject *newFilter(Vm &vm, const char *cls)
{
    auto *f = vm.heap().make<FilterObject>();
    f->cls = cls;
    f->setProto(protoOf(vm, cls));
    return f;
}

// First is the row where the class begins. The self passed in is ignored: the result has to be a
// FilterObject, since the accessors accept nothing else.
template <size_t First> Value construct(Vm &vm, Object *, const Args &a)
{
    FilterObject *f = newFilter(vm, filterProperties[First].cls);
    // i walks the rows of the class while k counts arguments. A BlurFilter made with the single
    // argument 10 gets blurX 10, blurY 4 and quality 1; a fourth argument would be ignored. An
    // undefined that is passed explicitly counts as an argument and is converted, so blurX becomes
    // 0 and not the default 4.
    for (size_t i = First, k = 0; i < PropertyCount && sameClass(filterProperties[i].cls, filterProperties[First].cls); ++i, ++k)
        f->values[i] = k < a.size() ? converted(vm, i, a[k]) : defaultOf(vm, i);
    return Value(f);
}
// Sits on the shared base prototype and serves every filter class; anything that is no
// FilterObject gives undefined. The copy gets the registered prototype of its class, not whatever
// prototype the source object has now.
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
        // Arrays and points get objects of their own, so that the two filters can change apart.
        // Other values are copied as they stand, which means both filters refer to the same bitmap
        // object.
        if (ArrayObject *copy = copyOf(vm, v))
            c->values[i] = Value(copy);
        else if (filterProperties[i].kind == Kind::Point)
            c->values[i] = converted(vm, i, v);
        else
            c->values[i] = v;
    }
    return Value(c);
}

// Makes one constructor per row only to keep the indexes equal to the table's; installFilters uses
// the one at the first row of each class.
template <size_t... I> constexpr auto constructors(std::index_sequence<I...>)
{
    return std::array<FunctionObject::Native, PropertyCount>{&construct<I>...};
}
constexpr auto allConstructors = constructors(std::make_index_sequence<PropertyCount>{});


// ---------------------------------------------------------------- clips' filters

// The class of each filter type, in swf::Filter::Type order.
constexpr const char *classOfType[] = {"DropShadowFilter", "BlurFilter", "GlowFilter", "BevelFilter",
                                       "GradientGlowFilter", "ConvolutionFilter", "ColorMatrixFilter",
                                       "GradientBevelFilter", "DisplacementMapFilter"};
// The position is the number kept in swf::Filter::mode. fieldValue() and filterFrom() both go
// through this table, so its order has to match the meaning of that number.
constexpr const char *mapModes[] = {"wrap", "clamp", "ignore", "color"};

bool named(const char *a, const char *b) { return qstrcmp(a, b) == 0; }
double degrees(double radians) { return radians * 180 / M_PI; }
double colorNumber(swf::RGBA c) { return double((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b); }
// Joins the separate colour and alpha of the script side into one RGBA. Alpha is rounded to a
// byte, so 0.5 is kept as 128 and reads back as 128 / 255, about 0.502.
swf::RGBA colorOf(double rgb, double alpha)
{
    const quint32 v = quint32(toInt32(rgb));
    return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(std::lround(clampNumber(alpha, 0, 1) * 255))};
}
// onTop is tested first, so it wins when both flags are set. filterFrom() does the reverse: full
// sets onTop alone, inner sets inner alone, and outer clears both.
QString typeName(const swf::Filter &f)
{
    return f.onTop ? QStringLiteral("full") : f.inner ? QStringLiteral("inner") : QStringLiteral("outer");
}
ArrayObject *arrayOf(Vm &vm, const std::vector<double> &v)
{
    std::vector<Value> items;
    items.reserve(v.size());
    for (double x : v)
        items.emplace_back(x);
    return vm.newArray(items);
}

// What property `name` of the script object shows for filter `f`.
Value fieldValue(Vm &vm, const swf::Filter &f, const char *name)
{
    // A bevel has two colours. Its shadow is kept in f.color, the field other filters use for
    // their only colour, and its highlight in f.highlight; filterFrom() follows the same split.
    const bool bevel = f.type == swf::Filter::Bevel;
    if (named(name, "blurX")) return Value(f.blurX);
    if (named(name, "blurY")) return Value(f.blurY);
    if (named(name, "quality")) return Value(double(f.passes));
    if (named(name, "distance")) return Value(f.distance);
    if (named(name, "angle")) return Value(degrees(f.angle));
    if (named(name, "strength")) return Value(f.strength);
    if (named(name, "inner")) return Value(f.inner);
    if (named(name, "knockout")) return Value(f.knockout);
    if (named(name, "hideObject")) return Value(f.hideObject);
    if (named(name, "type")) return Value(typeName(f));
    if (named(name, "color") || (bevel && named(name, "shadowColor"))) return Value(colorNumber(f.color));
    if (named(name, "alpha") || (bevel && named(name, "shadowAlpha"))) return Value(f.color.a / 255.0);
    if (named(name, "highlightColor")) return Value(colorNumber(f.highlight));
    if (named(name, "highlightAlpha")) return Value(f.highlight.a / 255.0);
    if (named(name, "colors") || named(name, "alphas") || named(name, "ratios")) {
        std::vector<double> v;
        // The script side has three parallel arrays where the filter has one list of records, so
        // each array is picked out of the same records and they come out equally long.
        for (const swf::GradientRecord &g : f.gradient)
            v.push_back(named(name, "colors") ? colorNumber(g.color) : named(name, "alphas") ? g.color.a / 255.0 : g.ratio);
        return Value(arrayOf(vm, v));
    }
    if (named(name, "matrix")) return Value(arrayOf(vm, std::vector<double>(f.matrix.begin(), f.matrix.end())));
    if (named(name, "matrixX")) return Value(double(f.matrixX));
    if (named(name, "matrixY")) return Value(double(f.matrixY));
    if (named(name, "divisor")) return Value(double(f.divisor));
    if (named(name, "bias")) return Value(double(f.bias));
    if (named(name, "clamp")) return Value(f.clamp);
    if (named(name, "preserveAlpha")) return Value(f.preserveAlpha);
    if (named(name, "mapPoint")) return Value(newPoint(vm, Value(double(f.mapPointX)), Value(double(f.mapPointY))));
    if (named(name, "componentX")) return Value(double(f.componentX));
    if (named(name, "componentY")) return Value(double(f.componentY));
    if (named(name, "scaleX")) return Value(f.scaleX);
    if (named(name, "scaleY")) return Value(f.scaleY);
    // The mask keeps the index within the four names whatever number the filter holds.
    if (named(name, "mode")) return Value(mapModes[f.mode & 3]);
    return Value::null();
}

std::vector<double> numbersIn(Vm &vm, const Value &v)
{
    std::vector<double> out;
    if (auto *a = asArray(v.asObject()))
        for (const Value &x : a->values())
            out.push_back(vm.toNumber(x));
    return out;
}

// The filter a script object describes; its values are already in stored form.
swf::Filter filterFrom(Vm &vm, const FilterObject &o, swf::Filter::Type type)
{
    swf::Filter f;
    f.type = type;
    std::vector<double> colors, alphas, ratios;
    double color = 0, alpha = 1, highlight = 0xFFFFFF, highlightAlpha = 1;
    // Goes by property name and not by class, so one branch serves each class that has the
    // property. Fields the class has no row for keep the defaults of swf::Filter or of the locals
    // above.
    for (size_t i = 0; i < PropertyCount; ++i) {
        if (!sameClass(filterProperties[i].cls, o.cls))
            continue;
        const char *name = filterProperties[i].name;
        const Value &v = o.values[i];
        // Values that are no numbers count as 0 here and are read from v in their own branches.
        // Number rows are stored unclamped and may hold NaN or infinity, hence the finite checks
        // on distance, angle, divisor and bias; blur, quality and strength were already clamped
        // when stored.
        const double n = v.isNumber() ? vm.toNumber(v) : 0;
        if (named(name, "blurX")) f.blurX = n;
        else if (named(name, "blurY")) f.blurY = n;
        else if (named(name, "quality")) f.passes = int(n);
        else if (named(name, "distance")) f.distance = std::isfinite(n) ? n : 0;
        else if (named(name, "angle")) f.angle = std::isfinite(n) ? n * M_PI / 180 : 0;
        else if (named(name, "strength")) f.strength = n;
        else if (named(name, "inner")) f.inner = vm.toBoolean(v);
        else if (named(name, "knockout")) f.knockout = vm.toBoolean(v);
        else if (named(name, "hideObject")) f.hideObject = vm.toBoolean(v);
        else if (named(name, "type")) {
            const QString t = vm.toString(v);
            f.onTop = t == QLatin1String("full");
            f.inner = t == QLatin1String("inner");
        } else if (named(name, "color") || named(name, "shadowColor")) color = n;
        else if (named(name, "alpha") || named(name, "shadowAlpha")) alpha = n;
        else if (named(name, "highlightColor")) highlight = n;
        else if (named(name, "highlightAlpha")) highlightAlpha = n;
        else if (named(name, "colors")) colors = numbersIn(vm, v);
        else if (named(name, "alphas")) alphas = numbersIn(vm, v);
        else if (named(name, "ratios")) ratios = numbersIn(vm, v);
        else if (named(name, "matrix")) {
            // An entry that is NaN or infinite becomes 0 instead of being skipped, which would
            // shift all later entries to other places in the matrix.
            for (double x : numbersIn(vm, v))
                f.matrix.push_back(std::isfinite(x) ? float(x) : 0.0f);
        } else if (named(name, "matrixX")) f.matrixX = std::clamp(toIntSafe(n), 0, 15);
        else if (named(name, "matrixY")) f.matrixY = std::clamp(toIntSafe(n), 0, 15);
        else if (named(name, "divisor")) f.divisor = std::isfinite(n) ? float(n) : 1.0f;
        else if (named(name, "bias")) f.bias = std::isfinite(n) ? float(n) : 0.0f;
        else if (named(name, "clamp")) f.clamp = vm.toBoolean(v);
        else if (named(name, "preserveAlpha")) f.preserveAlpha = vm.toBoolean(v);
        else if (named(name, "mapBitmap")) f.map = bitmapDataImage(v.asObject());
        else if (named(name, "mapPoint")) {
            Object *p = v.asObject();
            f.mapPointX = toInt32(numberOf(vm, p, "x"));
            f.mapPointY = toInt32(numberOf(vm, p, "y"));
        } else if (named(name, "componentX")) f.componentX = toIntSafe(n);
        else if (named(name, "componentY")) f.componentY = toIntSafe(n);
        else if (named(name, "scaleX")) f.scaleX = n;
        else if (named(name, "scaleY")) f.scaleY = n;
        else if (named(name, "mode")) {
            const QString m = vm.toString(v);
            for (uint8_t k = 0; k < 4; ++k)
                if (m == QLatin1String(mapModes[k]))
                    f.mode = k;
        }
    }
    // Done after the loop, because colour and alpha come from separate rows and both must be
    // known.
    f.color = colorOf(color, alpha);
    f.highlight = colorOf(highlight, highlightAlpha);
    // A stop needs all three parts, so the shortest array decides: 3 colours, 2 alphas and 3
    // ratios give 2 stops. More than 16 are cut off.
    const size_t stops = std::min({colors.size(), alphas.size(), ratios.size(), size_t(16)});
    for (size_t k = 0; k < stops; ++k)
        f.gradient.push_back({uint8_t(std::clamp(toIntSafe(ratios[k]), 0, 255)), colorOf(colors[k], alphas[k])});
    // These two classes have no distance or angle row, so the loop has not set the fields and they
    // are cleared here instead of being left at the defaults of swf::Filter.
    if (type == swf::Filter::Glow || type == swf::Filter::Blur) {
        f.distance = 0;
        f.angle = 0;
    }
    return f;
}

// The way back from filterFrom(): each field passes through converted(), so the new object holds
// the same stored forms as one a script made. mapBitmap is null whatever the filter holds.
Object *scriptFilter(Vm &vm, const swf::Filter &f)
{
    // A type beyond the table is taken as its last class instead of reading past the end.
    const char *cls = classOfType[std::min<size_t>(f.type, std::size(classOfType) - 1)];
    FilterObject *o = newFilter(vm, cls);
    for (size_t i = 0; i < PropertyCount; ++i)
        if (sameClass(filterProperties[i].cls, cls))
            o->values[i] = named(filterProperties[i].name, "mapBitmap") ? Value::null()
                                                                         : converted(vm, i, fieldValue(vm, f, filterProperties[i].name));
    return o;
}

// MovieClip.filters: read, a new array of new filter objects; written, the
// clip takes copies of the filter objects in the array and ignores the rest.
Value clipFilters(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = vm.clipOf(self);
    if (!d)
        return {};
    std::vector<Value> items;
    for (const swf::Filter &f : d->filters)
        items.emplace_back(scriptFilter(vm, f));
    return Value(vm.newArray(items));
}
// A value that is no array leaves the clip without filters. As the clip gets copies, a script that
// changes a filter object later has to assign the array again for the change to show.
Value clipSetFilters(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = vm.clipOf(self);
    if (!d)
        return {};
    std::vector<swf::Filter> filters;
    if (auto *list = asArray(arg(a, 0).asObject()))
        for (const Value &v : list->values()) {
            auto *o = dynamic_cast<FilterObject *>(v.asObject());
            // Entries that are no filters take no place: they do not count towards kMaxFilters,
            // and the filters after them still get in until it is reached.
            if (!o || filters.size() >= swf::kMaxFilters)
                continue;
            for (size_t t = 0; t < std::size(classOfType); ++t)
                if (sameClass(o->cls, classOfType[t]))
                    filters.push_back(filterFrom(vm, *o, swf::Filter::Type(t)));
        }
    // The list is built aside and moved in at the end, so the clip keeps its old filters if a
    // conversion throws on the way.
    d->filters = std::move(filters);
    return {};
}

// MovieClip.blendMode: a name, or a number 1 to 14, read back as its name.
constexpr const char *blendNames[] = {"normal", "normal", "layer", "multiply", "screen", "lighten", "darken",
                                      "difference", "add", "subtract", "invert", "alpha", "erase", "overlay",
                                      "hardlight"};
Value clipBlendMode(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = vm.clipOf(self);
    if (!d)
        return {};
    // Modes 0 and 1 both read as normal, and so does a number beyond the table.
    return Value(blendNames[d->blendMode < std::size(blendNames) ? d->blendMode : 0]);
}
Value clipSetBlendMode(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = vm.clipOf(self);
    if (!d)
        return {};
    const Value v = arg(a, 0);
    if (v.isNumber()) {
        const double n = vm.toNumber(v);
        // The fraction is dropped, so 3.9 selects 3, multiply, and 14.5 still selects 14,
        // hardlight. NaN fails both comparisons; it and numbers out of range leave the mode as it
        // was.
        if (n >= 1 && n < double(std::size(blendNames)))
            d->blendMode = uint8_t(n);
        return {};
    }
    const QString name = vm.toString(v);
    // Starts at 1, so normal is stored as 1 and not as 0. An unknown name changes nothing.
    for (size_t k = 1; k < std::size(blendNames); ++k)
        if (name == QLatin1String(blendNames[k]))
            d->blendMode = uint8_t(k);
    return {};
}

Value clipCacheAsBitmap(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = vm.clipOf(self);
    return d ? Value(d->cacheAsBitmap) : Value();
}
Value clipSetCacheAsBitmap(Vm &vm, Object *self, const Args &a)
{
    if (core::DisplayObject *d = vm.clipOf(self))
        d->cacheAsBitmap = vm.toBoolean(arg(a, 0));
    return {};
}

// MovieClip.opaqueBackground: a colour number, or undefined/null for none.
Value clipOpaqueBackground(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = vm.clipOf(self);
    if (!d)
        return {};
    return d->hasOpaqueBackground ? Value(colorNumber(d->opaqueBackground)) : Value::null();
}
Value clipSetOpaqueBackground(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = vm.clipOf(self);
    if (!d)
        return {};
    const Value v = arg(a, 0);
    // The flag alone says whether there is a background, which lets black, 0, be a real colour.
    // Clearing it leaves the old colour in place unused.
    d->hasOpaqueBackground = !v.isUndefined() && !v.isNull();
    if (d->hasOpaqueBackground)
        d->opaqueBackground = colorOf(vm.toNumber(v), 1);
    return {};
}

// MovieClip.scale9Grid: a Rectangle in pixels, or undefined for none.
Value clipScale9Grid(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = vm.clipOf(self);
    if (!d || d->scale9Grid.isEmpty())
        return {};
    const QRectF &g = d->scale9Grid;
    // The clip keeps the grid in twentieths of a pixel; the setter multiplies by the same 20. A
    // grid of 10, 10, 50, 30 is held as 200, 200, 1000, 600.
    return Value(newRectangle(vm, g.x() / 20, g.y() / 20, g.width() / 20, g.height() / 20));
}
Value clipSetScale9Grid(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = vm.clipOf(self);
    if (!d)
        return {};
    Object *r = arg(a, 0).asObject();
    QRectF g;
    if (r) {
        const double v[] = {numberOf(vm, r, "x"), numberOf(vm, r, "y"), numberOf(vm, r, "width"), numberOf(vm, r, "height")};
        // One coordinate that is NaN, infinite or too large rejects the whole rectangle, and the
        // grid is then removed, not left as it was.
        if (std::all_of(std::begin(v), std::end(v), [](double x) { return std::isfinite(x) && std::abs(x) < 1e7; }))
            g = QRectF(v[0] * 20, v[1] * 20, v[2] * 20, v[3] * 20);
    }
    // QRectF is valid only with a width and height above 0, so a rectangle without area also
    // removes the grid, as does a value that is no object.
    d->scale9Grid = g.isValid() ? g : QRectF();
    return {};
}

} // namespace

// Makes the base class first, since each filter prototype inherits clone from it, then walks the
// table class by class. Adding a property or a class takes only rows in the table, plus a branch
// in fieldValue() and filterFrom() if clips are to use it.
void installFilters(Vm &vm)
{
    Object *filters = flashPackage(vm, "filters");
    Object *base = vm.newObject();
    method(vm, base, "clone", filterClone);
    makePackageClass(vm, filters, "BitmapFilter", noop, base);
    // i stands at the first row of a class and j runs to the first row of the next. A class whose
    // rows were not all together would be installed once per run, each time with part of its
    // properties.
    for (size_t i = 0; i < PropertyCount;) {
        const char *cls = filterProperties[i].cls;
        Object *proto = vm.newObject();
        proto->setProto(base);
        size_t j = i;
        for (; j < PropertyCount && sameClass(filterProperties[j].cls, cls); ++j)
            proto->addAccessor(QString::fromLatin1(filterProperties[j].name), vm.newNative(allGetters[j]),
                               vm.newNative(allSetters[j]), DontEnum);
        FunctionObject *ctor = makePackageClass(vm, filters, cls, allConstructors[i], proto);
        // Calling the class and using it with new thus run the same native, which makes the
        // FilterObject itself.
        ctor->construct = allConstructors[i];
        i = j;
    }
    // The clip properties go on the MovieClip prototype, which must exist by now; without it they
    // are left out with no error.
    if (Object *mc = vm.protos().movieClip) {
        const struct {
            const char *name;
            FunctionObject::Native get, set;
        } clipProperties[] = {{"filters", clipFilters, clipSetFilters},
                              {"blendMode", clipBlendMode, clipSetBlendMode},
                              {"cacheAsBitmap", clipCacheAsBitmap, clipSetCacheAsBitmap},
                              {"opaqueBackground", clipOpaqueBackground, clipSetOpaqueBackground},
                              {"scale9Grid", clipScale9Grid, clipSetScale9Grid}};
        for (const auto &p : clipProperties)
            mc->addAccessor(QString::fromLatin1(p.name), vm.newNative(p.get), vm.newNative(p.set), DontEnum | HiddenBefore8);
    }
}

} // namespace vedaris::flash::avm1
