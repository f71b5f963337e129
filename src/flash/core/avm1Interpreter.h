#pragma once
// The decode loop and its handlers. Private to the interpreter: the handlers of
// each family of actions live in a file of their own (avm1Ops*.cpp) and register
// themselves in the dispatch table.

#include "flash/core/avm1Vm.h"
#include "flash/swf/actionDecoder.h"

#include <memory>
#include <vector>

namespace vedaris::flash::core {
class MovieClip;
class Player;
} // namespace vedaris::flash::core

namespace vedaris::flash::avm1 {

// An ActionScript `throw` travelling to the nearest Try.
struct ThrowSignal {
    Value value;
};

// `super` inside a method: looks members up above `base`, the prototype the running
// method was found on, and calls them on the same `this`.
class SuperObject : public Object {
public:
    SuperObject(Heap &h, Object *self, Object *base) : Object(h), self(self), base(base)
    {
        // super.__proto__ reads the chain above the one super looks in
        setProto(home() ? home()->proto() : nullptr);
    }
    Object *home() const { return base ? base->proto() : nullptr; }
    bool getSpecial(Vm &vm, const QString &name, Value &out) override
    {
        Object *h = home();
        out = h ? h->get(vm, name, self) : Value();
        return true;
    }
    bool setSpecial(Vm &vm, const QString &name, const Value &v) override;
    void traceRefs(std::vector<Object *> &out) const override
    {
        Object::traceRefs(out);
        if (self)
            out.push_back(self);
        if (base)
            out.push_back(base);
    }
    Object *self;
    Object *base;
};

// A function call's locals.
class ActivationObject : public Object {
public:
    using Object::Object;
    Kind kind() const override { return Kind::Activation; }
};

// The object on `start`'s prototype chain that holds `name` itself: a method found
// there runs with it as the base of its `super`.
Object *holderOf(Object *start, const QString &name);

// Marks the outermost entry into script code for the stack guard.
struct StackEntry {
    Vm &vm;
    bool outer;
    explicit StackEntry(Vm &v) : vm(v), outer(v.m_stackBase == nullptr)
    {
        if (outer)
            vm.m_stackBase = reinterpret_cast<const char *>(__builtin_frame_address(0));
    }
    ~StackEntry()
    {
        if (outer)
            vm.m_stackBase = nullptr;
    }
};

inline bool nameIs(const QString &name, const char *lit, bool caseSensitive)
{
    return name.compare(QLatin1String(lit), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

struct Vm::Frame {
    std::shared_ptr<const QByteArray> code;
    std::shared_ptr<const std::vector<QString>> constants;
    std::vector<Object *> scope; // innermost last; global and target are searched after it
    Object *target = nullptr;
    Object *originalTarget = nullptr;
    Object *self = nullptr;
    Object *activation = nullptr;
    FunctionObject *callee = nullptr;
    Object *base = nullptr; // the prototype the running method was found on, for `super`
    bool unbound = false;   // called on nothing: `this` is undefined
    std::vector<Value> regs;
    // A DefineFunction2 body's registers past its own count are those of the script that runs
    // at the top of the stack, as in the player.
    std::vector<Value> *globalRegs = nullptr;
    Value *reg(unsigned r)
    {
        if (r < regs.size())
            return &regs[r];
        if (globalRegs && r < globalRegs->size())
            return &(*globalRegs)[r];
        return nullptr;
    }
    std::vector<Value> stack;
    int version = 6;
    Value ret;

    Value pop()
    {
        if (stack.empty())
            return Value();
        Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    }
    Object *home() const { return target ? target : originalTarget; }
};

class Interpreter {
public:
    using Handler = void (Interpreter::*)();
    struct Table {
        Handler at[256] = {};
    };

    Interpreter(Vm &vm, Vm::Frame &f, int end);
    // Runs [pc, end); returns where it stopped, or -1 after Return/End.
    int run(int pc);

private:
    static const Table &table();
    static void addStackOps(Table &t);
    static void addVariableOps(Table &t);
    static void addObjectOps(Table &t);
    static void addClipOps(Table &t);
    static void addControlOps(Table &t);

    // ---- operands
    void push(const Value &v);
    void pushBool(bool b) { push(v4 ? Value(b ? 1.0 : 0.0) : Value(b)); }
    Value pop() { return f.pop(); }
    double popNum() { return vm.toNumber(pop()); }
    QString popStr() { return vm.toString(pop()); }
    // Both operands of a binary operator, converted in source order (a, then b).
    std::pair<double, double> popNums()
    {
        const Value b = pop(), a = pop();
        const double x = vm.toNumber(a);
        return {x, vm.toNumber(b)};
    }
    std::pair<qint32, qint32> popInts()
    {
        const auto [a, b] = popNums();
        return {toInt32(a), toInt32(b)};
    }
    Args popArgs();
    QString readString(int &p, int limit) const;
    QString checkString(const QString &s);
    int u8(int p) const { return quint8(code[p]); }
    int u16(int p) const { return quint8(code[p]) | (quint8(code[p + 1]) << 8); }

    // ---- timeline helpers
    core::MovieClip *clip(Object *o) const;
    core::Player *player() const;
    Object *targetOf(const Value &v);
    void retarget(Object *found, bool undefinedTarget);
    Object *liveTarget() const;
    void gotoFrame(Object *t, int frame, bool play);
    void gotoLabelOrFrame(Object *t, const Value &frameVal, bool play, int bias);
    FunctionObject *makeFunction(bool v2);
    Value callSuperConstructor(SuperObject *sup, const Args &args);
    bool clipRemoved() const;
    bool haltIfClipRemoved();

    // ---- stack and arithmetic
    void opAdd(); void opSubtract(); void opMultiply(); void opDivide(); void opModulo();
    void opEquals(); void opLess(); void opAnd(); void opOr(); void opNot();
    void opStringEquals(); void opStringLength(); void opStringExtract(); void opStringAdd();
    void opStringLess(); void opStringGreater(); void opPop(); void opToInteger(); void opRandom();
    void opCharToAscii(); void opAsciiToChar(); void opGetTime(); void opPush();
    void opAdd2(); void opLess2(); void opGreater(); void opEquals2(); void opStrictEquals();
    void opToNumber(); void opToString(); void opPushDuplicate(); void opStackSwap();
    void opIncrement(); void opDecrement(); void opTypeOf();
    void opBitAnd(); void opBitOr(); void opBitXor(); void opBitLShift(); void opBitRShift(); void opBitURShift();
    // ---- variables and scope
    void opGetVariable(); void opSetVariable(); void opDefineLocal(); void opDefineLocal2();
    void opDelete(); void opDelete2(); void opStoreRegister(); void opConstantPool(); void opWith();
    // ---- objects and functions
    void opGetMember(); void opSetMember(); void opInitArray(); void opInitObject();
    void opNewObject(); void opNewMethod(); void opCallFunction(); void opCallMethod();
    void opDefineFunction(); void opInstanceOf(); void opCastOp(); void opImplementsOp();
    void opExtends(); void opEnumerate(); void opTargetPath();
    // ---- movie clips and the timeline
    void opNextFrame(); void opPrevFrame(); void opPlay(); void opStop(); void opToggleQuality();
    void opStopSounds(); void opGotoFrame(); void opGetUrl(); void opWaitForFrame(); void opSetTarget();
    void opGotoLabel(); void opSetTarget2(); void opGetProperty(); void opSetProperty();
    void opCloneSprite(); void opRemoveSprite(); void opTrace(); void opStartDrag(); void opEndDrag();
    void opCall(); void opGetUrl2(); void opGotoFrame2(); void opWaitForFrame2();
    // ---- control flow
    void opEnd(); void opJump(); void opIf(); void opReturn(); void opTry(); void opThrow();

    Vm &vm;
    Vm::Frame &f;
    const QByteArray &code;
    const int end;
    const bool v4;        // SWF 4 rules: booleans as numbers, #ERROR# on division by zero
    swf::ActionRecord a;  // the action being run
    int next = 0;         // where the loop continues
    // ifFrameLoaded: steps over the next `count` action records.
    void skipActions(int count);
    // Whether ifFrameLoaded finds a 1-based frame loaded; a whole movie is in memory.
    static bool frameLoaded(qint64 frame);
    bool returned = false;
};

} // namespace vedaris::flash::avm1
