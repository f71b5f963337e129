#pragma once
// AVM1 values: the six kinds ActionScript 1/2 knows. Objects are owned by the
// movie's Heap and referenced by plain pointers; the heap collects them between
// frames, when no script holds a reference on the C++ stack.

#include <QString>

namespace vedaris::flash::avm1 {

class Object;

class Value {
public:
    enum class Type : unsigned char { Undefined, Null, Boolean, Number, String, Object };

    Value() = default;
    Value(bool b) : m_type(Type::Boolean), m_bool(b) {}
    Value(double n) : m_type(Type::Number), m_num(n) {}
    Value(int n) : m_type(Type::Number), m_num(n) {}
    Value(const QString &s) : m_type(Type::String), m_str(s) {}
    Value(const char *s) : m_type(Type::String), m_str(QString::fromUtf8(s)) {}
    Value(Object *o) : m_type(o ? Type::Object : Type::Null), m_obj(o) {}
    static Value null() { Value v; v.m_type = Type::Null; return v; }

    Type type() const { return m_type; }
    bool isUndefined() const { return m_type == Type::Undefined; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNullish() const { return m_type == Type::Undefined || m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Boolean; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isObject() const { return m_type == Type::Object; }

    bool asBool() const { return m_bool; }
    double asNumber() const { return m_num; }
    const QString &asString() const { return m_str; }
    Object *asObject() const { return m_type == Type::Object ? m_obj : nullptr; }

private:
    Type m_type = Type::Undefined;
    bool m_bool = false;
    double m_num = 0;
    QString m_str;
    Object *m_obj = nullptr;
};

// Number to text the way the Flash Player printed numbers: up to 15 significant
// digits, integers without a fraction, exponent form outside [1e-5, 1e15).
QString numberToString(double n);
// Text to number with ActionScript's rules (hex "0x", leading/trailing blanks,
// empty text). Returns NaN when the text is not a number.
double stringToNumber(const QString &s, int swfVersion);
// ToInt32 of ECMA-262, which the bit operators use.
qint32 toInt32(double n);
// Truncates to int, NaN as 0 and out-of-range values clamped (a plain cast would be undefined).
int toIntSafe(double n);

} // namespace vedaris::flash::avm1
