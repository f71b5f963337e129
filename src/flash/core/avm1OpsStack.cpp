// Stack, arithmetic, comparison, string and bit actions.

#include "flash/core/avm1Interpreter.h"

#include <cmath>
#include <cstring>

namespace vedaris::flash::avm1 {

using A = swf::ActionCode;

// Indexes the table by the numeric action code, so registering a code again replaces its handler.
// The MB string codes share the handlers of the plain ones, since both kinds work on QString in
// UTF-16 units.
void Interpreter::addStackOps(Table &t)
{
    auto on = [&](A code, Handler h) { t.at[int(code)] = h; };
    on(A::Add, &Interpreter::opAdd);
    on(A::Subtract, &Interpreter::opSubtract);
    on(A::Multiply, &Interpreter::opMultiply);
    on(A::Divide, &Interpreter::opDivide);
    on(A::Modulo, &Interpreter::opModulo);
    on(A::Equals, &Interpreter::opEquals);
    on(A::Less, &Interpreter::opLess);
    on(A::And, &Interpreter::opAnd);
    on(A::Or, &Interpreter::opOr);
    on(A::Not, &Interpreter::opNot);
    on(A::StringEquals, &Interpreter::opStringEquals);
    on(A::StringLength, &Interpreter::opStringLength);
    on(A::MBStringLength, &Interpreter::opStringLength);
    on(A::StringExtract, &Interpreter::opStringExtract);
    on(A::MBStringExtract, &Interpreter::opStringExtract);
    on(A::StringAdd, &Interpreter::opStringAdd);
    on(A::StringLess, &Interpreter::opStringLess);
    on(A::StringGreater, &Interpreter::opStringGreater);
    on(A::Pop, &Interpreter::opPop);
    on(A::ToInteger, &Interpreter::opToInteger);
    on(A::RandomNumber, &Interpreter::opRandom);
    on(A::CharToAscii, &Interpreter::opCharToAscii);
    on(A::MBCharToAscii, &Interpreter::opCharToAscii);
    on(A::AsciiToChar, &Interpreter::opAsciiToChar);
    on(A::MBAsciiToChar, &Interpreter::opAsciiToChar);
    on(A::GetTime, &Interpreter::opGetTime);
    on(A::Push, &Interpreter::opPush);
    on(A::Add2, &Interpreter::opAdd2);
    on(A::Less2, &Interpreter::opLess2);
    on(A::Greater, &Interpreter::opGreater);
    on(A::Equals2, &Interpreter::opEquals2);
    on(A::StrictEquals, &Interpreter::opStrictEquals);
    on(A::ToNumber, &Interpreter::opToNumber);
    on(A::ToString, &Interpreter::opToString);
    on(A::PushDuplicate, &Interpreter::opPushDuplicate);
    on(A::StackSwap, &Interpreter::opStackSwap);
    on(A::Increment, &Interpreter::opIncrement);
    on(A::Decrement, &Interpreter::opDecrement);
    on(A::TypeOf, &Interpreter::opTypeOf);
    on(A::BitAnd, &Interpreter::opBitAnd);
    on(A::BitOr, &Interpreter::opBitOr);
    on(A::BitXor, &Interpreter::opBitXor);
    on(A::BitLShift, &Interpreter::opBitLShift);
    on(A::BitRShift, &Interpreter::opBitRShift);
    on(A::BitURShift, &Interpreter::opBitURShift);
}

void Interpreter::opAdd() { const auto [a, b] = popNums(); push(Value(a + b)); }
void Interpreter::opSubtract() { const auto [a, b] = popNums(); push(Value(a - b)); }
void Interpreter::opMultiply() { const auto [a, b] = popNums(); push(Value(a * b)); }
void Interpreter::opDivide()
{
    const auto [a, b] = popNums();
    // With v4 set, a zero divisor pushes the text "#ERROR#" instead of a number. Otherwise the
    // floating-point rules decide: 1/0 is Infinity and 0/0 is NaN.
    if (b == 0 && v4)
        push(Value("#ERROR#"));
    else
        push(Value(a / b));
}
// fmod keeps the sign of the left operand, so -7 and 3 give -1; a zero divisor gives NaN.
void Interpreter::opModulo() { const auto [a, b] = popNums(); push(Value(std::fmod(a, b))); }
// Equals converted its right operand first, unlike the other operators.
void Interpreter::opEquals() { const double b = popNum(), a = popNum(); pushBool(a == b); }
// NaN on either side compares false.
void Interpreter::opLess() { const auto [a, b] = popNums(); pushBool(a < b); }
// Both operands are popped before either is tested. The short circuit can then skip a conversion
// but never a pop, and the stack depth stays the same for every input.
void Interpreter::opAnd() { Value b = pop(), a = pop(); pushBool(vm.toBoolean(a) && vm.toBoolean(b)); }
void Interpreter::opOr() { Value b = pop(), a = pop(); pushBool(vm.toBoolean(a) || vm.toBoolean(b)); }
void Interpreter::opNot() { pushBool(!vm.toBoolean(pop())); }
void Interpreter::opStringEquals() { QString b = popStr(), a = popStr(); pushBool(a == b); }
// Counts UTF-16 units, so a character stored as a surrogate pair counts as 2.
void Interpreter::opStringLength() { push(Value(double(popStr().size()))); }

void Interpreter::opStringExtract()
{
    // 1-based index; both numbers go through int32 (NaN reads as 0, values past 2^32 wrap), and a
    // negative count takes the rest.
    const int count = toInt32(popNum()), index = toInt32(popNum());
    // The string lies beneath both numbers, so it comes off last.
    const QString s = popStr();
    // Widening before the subtraction keeps the smallest int from overflowing. Index 0 or below
    // starts at the first character, and one past the end leaves i at the size, which yields an
    // empty string.
    const qsizetype i = std::clamp<qsizetype>(qsizetype(index) - 1, 0, s.size());
    // For "hello" with index 2 and count 3, i is 1 and n is min(3, 4) = 3, giving "ell".
    const qsizetype n = count < 0 ? s.size() - i : std::min<qsizetype>(count, s.size() - i);
    push(Value(s.mid(i, n)));
}

void Interpreter::opStringAdd() { QString b = popStr(), a = popStr(); push(Value(checkString(a + b))); }
// QString compares by UTF-16 code value and not by locale, so "Z" sorts before "a".
void Interpreter::opStringLess() { QString b = popStr(), a = popStr(); pushBool(a < b); }
void Interpreter::opStringGreater() { QString b = popStr(), a = popStr(); pushBool(a > b); }
void Interpreter::opPop() { pop(); }

void Interpreter::opToInteger()
{
    const double n = popNum();
    // Cuts toward zero without wrapping to 32 bits: -3.7 gives -3, 1e12 stays as it is, and the
    // infinities pass through.
    push(Value(std::isfinite(n) ? std::trunc(n) : (std::isnan(n) ? 0.0 : n)));
}

void Interpreter::opRandom()
{
    const double max = popNum();
    // Written as !(max >= 1) so that NaN is caught too. Otherwise the result runs from 0 to the
    // whole part of max less one: 6 gives 0 to 5, and 2.5 gives 0 or 1. The 4e15 cap keeps the
    // cast in range and the results exact as doubles.
    if (!(max >= 1) || !std::isfinite(max))
        push(Value(0));
    else
        push(Value(double(std::uniform_int_distribution<long long>(0, (long long)std::min(max, 4e15) - 1)(vm.random()))));
}

void Interpreter::opCharToAscii()
{
    // Only the first UTF-16 unit counts, so "AB" gives 65; empty text gives 0.
    const QString s = popStr();
    // Half a surrogate pair read as the replacement character.
    push(Value(s.isEmpty() ? 0.0 : s.at(0).isSurrogate() ? 65533.0 : double(s.at(0).unicode())));
}

void Interpreter::opAsciiToChar()
{
    // The code wraps at 65536, so 65601 gives "A" just as 65 does. Code 0 becomes an empty string,
    // not a string holding a NUL.
    const quint32 c = quint32(toInt32(popNum())) & 0xFFFF;
    push(Value(c ? QString(QChar(char16_t(c))) : QString()));
}

void Interpreter::opGetTime() { push(Value(std::floor(vm.m_host.elapsedMs()))); }

// One action can push many values: each is a type byte followed by its payload, and p must end up
// just past that payload for the next type byte to be read correctly. A payload cut short ends the
// action, while the values pushed before it stay on the stack.
void Interpreter::opPush()
{
    int p = a.data;
    const int dataEnd = a.next();
    while (p < dataEnd) {
        const int type = u8(p++);
        switch (type) {
        // readString moves p past the string itself, so this case doesn't step it.
        case 0: push(Value(readString(p, dataEnd))); break;
        case 1: {
            if (p + 4 > dataEnd)
                return;
            float fl;
            // Copied bytewise because the payload can sit at any offset, where a direct float read
            // could be misaligned.
            std::memcpy(&fl, code.constData() + p, 4);
            p += 4;
            push(Value(double(fl)));
            break;
        }
        case 2: push(Value::null()); break;
        case 3: push(Value()); break;
        case 4: {
            if (p >= dataEnd)
                return;
            const unsigned r = unsigned(u8(p++));
            // A register the frame doesn't have still pushes undefined, so later actions find the
            // stack depth they expect.
            const Value *v = f.reg(r);
            push(v ? *v : Value());
            break;
        }
        case 5:
            // Any nonzero byte is true. With no byte left nothing is pushed, and the loop ends as
            // p is already at dataEnd.
            if (p < dataEnd)
                push(Value(code[p++] != 0));
            break;
        case 6: {
            if (p + 8 > dataEnd)
                return;
            // The two 32-bit halves of the double are stored swapped.
            char b[8];
            // On a little-endian host 1.0 is stored as 00 00 F0 3F 00 00 00 00: the half with sign
            // and exponent comes first and belongs in the upper four bytes of b.
            std::memcpy(b, code.constData() + p + 4, 4);
            std::memcpy(b + 4, code.constData() + p, 4);
            double d;
            std::memcpy(&d, b, 8);
            p += 8;
            push(Value(d));
            break;
        }
        case 7: {
            if (p + 4 > dataEnd)
                return;
            qint32 i;
            std::memcpy(&i, code.constData() + p, 4);
            p += 4;
            push(Value(double(i)));
            break;
        }
        case 8:
        case 9: {
            // Type 8 carries a one-byte pool index and type 9 a two-byte one, needed for entries
            // past 255.
            const int w = type == 8 ? 1 : 2;
            if (p + w > dataEnd)
                return;
            const unsigned idx = unsigned(type == 8 ? u8(p) : u16(p));
            p += w;
            // Without a pool, or with an index past its end, undefined is pushed; index 3 in a
            // pool of three strings is such a case.
            push(f.constants && idx < f.constants->size() ? Value((*f.constants)[idx]) : Value());
            break;
        }
        // The payload length of an unknown type can't be known, so the next type byte can't be
        // found and the rest is dropped.
        default: return;
        }
    }
}

void Interpreter::opAdd2()
{
    // The right operand is on top and comes off first, yet the left one is converted first,
    // keeping the conversions in left-to-right order.
    const Value rb = pop(), ra = pop();
    const Value a = vm.toPrimitive(ra);
    const Value b = vm.toPrimitive(rb);
    // Tested after the conversion, so an object whose primitive value is a string also joins as
    // text. "1" and 2 give "12"; 1 and 2 give 3.
    if (a.isString() || b.isString())
        push(Value(checkString(vm.toString(a) + vm.toString(b))));
    else
        push(Value(vm.toNumber(a) + vm.toNumber(b)));
}

void Interpreter::opLess2() { Value b = pop(), a = pop(); push(vm.lessThan(a, b)); }
// a > b is asked as b < a, so 5 > 3 becomes lessThan(3, 5, true).
void Interpreter::opGreater() { Value b = pop(), a = pop(); push(vm.lessThan(b, a, true)); }
void Interpreter::opEquals2() { Value b = pop(), a = pop(); push(Value(vm.looseEquals(a, b))); }
void Interpreter::opStrictEquals() { Value b = pop(), a = pop(); push(Value(vm.strictEquals(a, b))); }
void Interpreter::opToNumber() { push(Value(popNum())); }
void Interpreter::opToString() { push(Value(popStr())); }
// The check comes first because back() on an empty vector is undefined behaviour.
void Interpreter::opPushDuplicate() { push(f.stack.empty() ? Value() : f.stack.back()); }
void Interpreter::opStackSwap() { Value b = pop(), a = pop(); push(b); push(a); }
// The operand always becomes a number, so "5" gives 6, where opAdd2 with "5" and 1 would give
// "51".
void Interpreter::opIncrement() { push(Value(popNum() + 1)); }
void Interpreter::opDecrement() { push(Value(popNum() - 1)); }
void Interpreter::opTypeOf() { push(Value(vm.typeOf(pop()))); }

void Interpreter::opBitAnd() { const auto [a, b] = popInts(); push(Value(double(a & b))); }
void Interpreter::opBitOr() { const auto [a, b] = popInts(); push(Value(double(a | b))); }
void Interpreter::opBitXor() { const auto [a, b] = popInts(); push(Value(double(a ^ b))); }
void Interpreter::opBitLShift()
{
    const auto [a, b] = popInts();
    // The count is taken modulo 32, so 33 shifts by 1; C++ leaves shifts of 32 or more undefined.
    // Shifting unsigned lets a bit move into the sign: 1 shifted by 31 gives -2147483648.
    push(Value(double(qint32(quint32(a) << (b & 31)))));
}
// The sign is kept, so -8 shifted by 1 gives -4.
void Interpreter::opBitRShift() { const auto [a, b] = popInts(); push(Value(double(a >> (b & 31)))); }
void Interpreter::opBitURShift()
{
    const auto [a, b] = popInts();
    // Going through quint32 fills with zeros from the left: -1 shifted by 0 is 4294967295, which
    // version 8 then pushes as -1.
    const quint32 r = quint32(a) >> (b & 31);
    // SWF 8 players returned the result as a signed 32-bit number.
    push(Value(vm.version() == 8 ? double(qint32(r)) : double(r)));
}

} // namespace vedaris::flash::avm1
