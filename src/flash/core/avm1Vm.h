#pragma once
// The AVM1 interpreter: runs DoAction / DoInitAction / clip-event bytes and
// compiled functions against the movie's object model. Every run is bounded by
// an instruction budget and a call depth; exceeding either aborts that script
// with a reason the host reports.

#include "avm1Object.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace vedaris::flash::core {
class DisplayObject;
class EditTextInstance;
class MovieClip;
} // namespace vedaris::flash::core

namespace vedaris::flash::avm1 {

// What the interpreter asks of the movie around it.
class Host {
public:
    virtual ~Host() = default;
    virtual Object *rootClip() = 0;
    virtual void trace(const QString &text) = 0;
    virtual void fsCommand(const QString &command, const QString &args) = 0;
    // method: 0 none, 1 GET, 2 POST (GetURL2); target is the window or a level/clip path.
    virtual void urlRequested(const QString &url, const QString &target, int method) = 0;
    virtual void scriptAborted(const QString &reason) = 0;
    virtual double elapsedMs() = 0; // since the movie started, on the movie's clock
    virtual double mouseX() { return 0; }
    virtual double mouseY() { return 0; }
    virtual bool isKeyDown(int) { return false; }
    virtual int lastKey() { return 0; }
    virtual void setMouseVisible(bool) {}
    virtual void stopSounds() {}
    // loadVariables (kind 0), XML/LoadVars data (1), movies (2) and XMLSocket connections
    // (3, url host:port): answered on a later
    // frame; `listener` is a MovieClipLoader.
    virtual void loadRequested(int /*kind*/, Object * /*target*/, Object * /*listener*/, const QString & /*url*/) {}
    // loadMovie, loadMovieNum, MovieClipLoader.loadClip and (an empty url) their
    // unloads: into the clip `target`, or when it is null into level `level`.
    virtual void movieLoadRequested(Object * /*target*/, int /*level*/, Object * /*listener*/, const QString & /*url*/) {}
    // _levelN (null when no movie is loaded there) and the _root of scripts running
    // on `timeline`: its level, or the nearest clip holding it that sets _lockroot.
    virtual Object *levelClip(int n) { return n == 0 ? rootClip() : nullptr; }
    virtual Object *rootOf(Object * /*timeline*/) { return rootClip(); }
    virtual void toggleQuality() {}
};

class MovieClipObject;

// The prototypes and singletons of the built-in classes, set by their install
// functions; the collector keeps them all.
struct Prototypes {
    Object *object = nullptr, *function = nullptr, *array = nullptr, *string = nullptr;
    Object *number = nullptr, *boolean = nullptr, *date = nullptr, *movieClip = nullptr;
    Object *textField = nullptr, *error = nullptr, *textFormat = nullptr, *xmlNode = nullptr;
    Object *xml = nullptr, *broadcaster = nullptr;
    Object *key = nullptr, *mouse = nullptr, *stage = nullptr, *selection = nullptr;
    // flash.geom and flash.display
    Object *point = nullptr, *rectangle = nullptr, *matrix = nullptr, *colorTransform = nullptr;
    Object *transform = nullptr, *bitmapData = nullptr;
    Object *button = nullptr;
    template <class F> void forEach(F fn) const
    {
        for (Object *o : {object, function, array, string, number, boolean, date, movieClip, textField, error,
                          textFormat, xmlNode, xml, broadcaster, key, mouse, stage, selection, point, rectangle,
                          matrix, colorTransform, transform, bitmapData, button})
            if (o)
                fn(o);
    }
};

class Vm {
public:
    struct Limits {
        int instructionBudget = 10000000; // per script run (about half a second)
        long long frameBudget = 25000000; // all scripts of one frame together
        int maxCallDepth = 256;
        int maxStack = 100000;
        int maxStringLength = 1 << 20;
        int maxIntervals = 1000;
    };

    Vm(Host &host, int swfVersion);
    ~Vm();
    Vm(const Vm &) = delete;
    Vm &operator=(const Vm &) = delete;

    Heap &heap() { return m_heap; }
    Host &host() { return m_host; }
    int version() const { return m_version; }
    // Scripts of a movie loaded into another run by their own movie's version rules
    // (conversions, functions); property names keep the player's case rules, which
    // the heap's keys are stored by. The player sets and restores it around them.
    void setScriptVersion(int v) { m_version = v; }
    Limits &limits() { return m_limits; }

    // Runs an action block on a timeline. Aborts are reported, never thrown.
    // Returns false when the script was aborted.
    bool runActions(const std::shared_ptr<const QByteArray> &code, Object *clip, const QString &what = {});
    // Calls a function from outside a script (events, intervals). Aborts are reported.
    Value callFromHost(const Value &fn, Object *self, const Args &args, const QString &what = {});
    // Calls a named method of an object if it exists (onEnterFrame, onLoad, listeners).
    bool callMethodFromHost(Object *obj, const QString &name, const Args &args);

    // The host's view of variables: "a/b:c", "_root.a.b", "name".
    Value getVariablePath(const QString &path, Object *clip);
    void setVariablePath(const QString &path, const Value &v, Object *clip);

    // Inside natives and the interpreter:
    // `base` is the prototype a method was found on (its `super` looks above it).
    Value call(const Value &fn, Object *self, const Args &args, Object *base = nullptr);
    // A function value called on nothing (`f[""]()`): its `this` is undefined.
    Value callUnbound(const Value &fn, const Args &args);
    Value construct(const Value &ctor, const Args &args);
    // The object a class deriving from a built-in class starts from; null for plain ones.
    Object *nativeBase(Object *proto);
    Value callMethod(const Value &target, const QString &name, const Args &args);
    Object *newObject();
    ArrayObject *newArray(const std::vector<Value> &items = {});
    FunctionObject *newNative(FunctionObject::Native fn, FunctionObject::Native ctor = nullptr, int length = 0);
    Object *toObject(const Value &v);
    /// Whether \a ctor's prototype (or \a ctor as an interface) is on \a o's prototype chain.
    bool isInstanceOf(Object *o, Object *ctor);

    // Conversions, by this movie's version rules.
    double toNumber(const Value &v);
    QString toString(const Value &v);
    bool toBoolean(const Value &v);
    Value toPrimitive(const Value &v, bool preferString = false);
    QString typeOf(const Value &v);
    bool looseEquals(const Value &a, const Value &b);
    bool strictEquals(const Value &a, const Value &b);
    Value lessThan(const Value &a, const Value &b, bool convertBFirst = false); // undefined when unordered

    Object *global() const { return m_global; }
    Prototypes &protos() { return m_protos; }
    const Prototypes &protos() const { return m_protos; }

    // gotoAndPlay/gotoAndStop and GotoFrame2: a frame number, a label, or "path:frame".
    void gotoFrameValue(Object *clip, const Value &frame, bool play, int bias = 0);

    // The clip a path such as "/a/b", "../c", "_root.d" names, from `base`.
    Object *resolveTarget(const QString &path, Object *base);
    QString targetPath(Object *clip);
    // `name` is _root or _levelN: `out` is the clip it names from `timeline` (null for
    // an empty level).
    bool rootName(const QString &name, Object *timeline, Object *&out);
    // N of "_levelN" (any case), -1 for anything else.
    static int levelNumber(const QString &name);
    // getURL and its relatives: fscommands to the host, loads (an empty url: unloads)
    // into levels ("_levelN") and, when `clipPath`, into the clip the target names
    // from `timeline`; anything else goes to the host as a web address.
    void getUrl(const QString &url, const Value &target, Object *timeline, bool clipPath, int method);
    core::DisplayObject *clipOf(Object *o) const;
    // The clip at a path "_level0.a.b" of the display list, found by name alone (no script runs).
    core::DisplayObject *clipAtPath(const QString &path) const;

    // setInterval timers, fired by the host after each frame.
    int addInterval(const Value &fn, Object *self, const QString &method, const Args &args, double ms);
    void clearInterval(int id);
    void runDueIntervals(double nowMs);

    // Everything reachable outside the heap that the collector must keep.
    void addRoots(std::vector<Object *> &roots) const;
    void collectGarbage(const std::vector<Object *> &extraRoots);

    std::mt19937 &random() { return m_random; }
    // A run in progress is being torn down (aborted or the host cancelled).
    bool running() const { return m_depth > 0; }
    void countInstruction();
    // Work done for a script outside the interpreter (a seek rebuilding a display list)
    // is paid from the same budgets, as so many instructions.
    void chargeInstructions(long long n);
    // A cap on all scripts of one frame together, so many small scripts cannot hang it either.
    void resetFrameBudget()
    {
        m_carriedStack.clear();
        m_frameBudget = m_limits.frameBudget;
        m_heap.resetFrameCharge();
    }
    bool scriptsDisabled() const { return m_disabled; }
    bool frameBudgetExhausted() const { return m_frameBudget <= 0; }

private:
    /// Runs a host's variable access by path in a frame of its own (avm1Scope.cpp).
    template <class Access> void accessPath(Object *clip, Access &&access);
    struct Frame;
    struct TryBlock;
    friend class Interpreter;
    void setupGlobals();
    int execute(Frame &f, int pc, int end);
    Value invoke(const Value &fn, Object *self, const Args &args, Object *base, bool unbound);
    Value runFunction(FunctionObject *fn, Object *self, const Args &args, Object *base, bool unbound);
    // `holder`, where given, receives the object the value was found on.
    Value getVariable(Frame &f, const QString &name, Object **holder = nullptr);
    void setVariable(Frame &f, const QString &name, const Value &v);
    // "clip:name", "/a:name", "a.b.name": the object the path names and the member after it;
    // false for a plain name. `owner` is null where the path leads nowhere.
    bool splitVariablePath(Frame &f, const QString &name, Object *&owner, QString &member);
    Object *findScopeHolder(Frame &f, const QString &name);
    Object *variableTarget(const Frame &f);
    Value getMemberOf(const Value &obj, const QString &name);
    void setMemberOf(const Value &obj, const QString &name, const Value &v);

    Host &m_host;
    int m_version;
    Limits m_limits;
    Prototypes m_protos;
    Heap m_heap;
    Object *m_global = nullptr;
    int m_depth = 0;
    std::vector<Value> *m_topRegs = nullptr; // registers of the outermost running script
    // What one frame's action block leaves on the stack, the next one of the same frame finds.
    std::vector<Value> m_carriedStack;
    struct TopRegs {
        Vm &vm;
        std::vector<Value> *saved;
        TopRegs(Vm &v, std::vector<Value> *r) : vm(v), saved(v.m_topRegs) { v.m_topRegs = r; }
        ~TopRegs() { vm.m_topRegs = saved; }
    };
    long long m_budget = 0;
    long long m_frameBudget = 1000000;
    int m_execDepth = 0;
    // Where the outermost script entry began on the C++ stack: nested calls are also
    // limited by the stack they take, whatever the compiler makes of a frame.
    const char *m_stackBase = nullptr;
    friend struct StackEntry;
    void checkStack();
    bool m_disabled = false;
    std::mt19937 m_random;

    struct Interval {
        int id;
        Value fn;
        Object *self;
        QString method;
        Args args;
        double periodMs;
        double nextMs;
    };
    std::vector<Interval> m_intervals;
    int m_nextInterval = 1;
};

// The ActionScript face of a movie clip or text field. Holds the display
// object weakly: a removed clip leaves its object alive but detached.
class MovieClipObject : public Object {
public:
    MovieClipObject(Heap &h, core::DisplayObject *d, bool textField)
        : Object(h), display(d), m_textField(textField) {}
    Kind kind() const override { return m_textField ? Kind::TextField : Kind::MovieClip; }
    bool getSpecial(Vm &vm, const QString &name, Value &out) override;
    bool setSpecial(Vm &vm, const QString &name, const Value &v) override;
    void specialNames(QStringList &names) override;
    core::DisplayObject *display = nullptr;
    // The path the clip had when scripts first saw it: once the clip is gone, a reference
    // to it reaches whatever clip holds that path then (one made again under the same name).
    QString originalPath;

private:
    bool m_textField;
};

// The property index of GetProperty/SetProperty, -1 for an unknown name.
int propertyIndex(const QString &name);
QString propertyName(int index);
Value getClipProperty(Vm &vm, core::DisplayObject *d, int index);
// Converts the value first (which may run scripts), then sets the property of the
// clip behind `face` if it is still there.
void setClipProperty(Vm &vm, Object *face, int index, const Value &v);

// The TextField face's properties (text, htmlText, type, border, ...).
bool textFieldGet(Vm &vm, MovieClipObject *face, const QString &name, Value &out);
bool textFieldSet(Vm &vm, MovieClipObject *face, const QString &name, const Value &v);
void installTextField(Vm &vm);
// TextField.replaceSel, which edits the focused field's selection (after installTextField).
void installTextFieldSelection(Vm &vm);

void installBuiltins(Vm &vm);
void installMovieClipBuiltins(Vm &vm);
// flash.geom, flash.display, flash.filters and the host classes, after MovieClip.
void installFlashPackages(Vm &vm);

} // namespace vedaris::flash::avm1
