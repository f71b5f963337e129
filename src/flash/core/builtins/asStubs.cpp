// Classes lessons create whose effects belong elsewhere (cameras, streams, printing,
// accessibility aids): they exist, so scripts that test for them or create them keep running.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

Value nullValue(Vm &, Object *, const Args &) { return Value::null(); }
Value falseValue(Vm &, Object *, const Args &) { return Value(false); }

// A class whose prototype answers each named method with nothing.
FunctionObject *stubClass(Vm &vm, Object *on, const char *name, std::initializer_list<const char *> methods)
{
    Object *p = vm.newObject();
    for (const char *m : methods)
        method(vm, p, m, noop);
    // `new` makes the instance on the prototype; the function itself answers nothing.
    FunctionObject *f = makeClass(vm, name, noop, nullptr, p);
    if (on != vm.global()) {
        vm.global()->removeOwn(QString::fromLatin1(name));
        on->putOwn(QString::fromLatin1(name), Value(f), DontEnum);
    }
    return f;
}

} // namespace

void installStubs(Vm &vm)
{
    Object *g = vm.global();
    for (const char *n : {"LocalConnection", "SharedObject"})
        stubClass(vm, g, n, {"attachSound", "start", "stop", "setVolume", "getVolume", "setPan", "load", "send",
                             "sendAndLoad", "connect", "close", "flush", "loadSound"});
    // No camera or microphone is attached: get() answers null as the player did then.
    for (const char *n : {"Camera", "Microphone"})
        method(vm, stubClass(vm, g, n, {"setMode", "setQuality", "setMotionLevel", "setGain", "setRate",
                                        "setSilenceLevel", "setUseEchoSuppression"}),
               "get", nullValue);
    stubClass(vm, g, "NetConnection", {"connect", "close", "call", "addHeader"});
    stubClass(vm, g, "NetStream", {"play", "pause", "close", "seek", "setBufferTime", "attachAudio", "attachVideo"});
    stubClass(vm, g, "Video", {"attachVideo", "clear"});
    // Printing is the host's job (its print command), not a lesson's: a job never starts.
    // The prototype stands alone (no Object methods); its page sizes are read-only zeros,
    // and its methods came with version 7.
    Object *print = stubClass(vm, g, "PrintJob", {})->get(vm, QStringLiteral("prototype")).asObject();
    print->setProto(nullptr);
    if (vm.version() >= 7) {
        method(vm, print, "start", falseValue);
        method(vm, print, "addPage", falseValue);
        method(vm, print, "send", noop);
    }
    for (const char *n : {"paperHeight", "paperWidth", "pageHeight", "pageWidth", "orientation"})
        print->putOwn(QString::fromLatin1(n), Value(0), ReadOnly | DontDelete);

    Object *access = vm.newObject();
    method(vm, access, "isActive", falseValue);
    method(vm, access, "sendEvent", noop);
    method(vm, access, "updateProperties", noop);
    g->putOwn(QStringLiteral("Accessibility"), Value(access), DontEnum);
}

// TextField.StyleSheet, once TextField exists (it came with version 7).
void installTextFieldStubs(Vm &vm)
{
    if (vm.version() < 7)
        return;
    if (Object *tf = vm.global()->get(vm, QStringLiteral("TextField")).asObject())
        stubClass(vm, tf, "StyleSheet", {"setStyle", "getStyle", "clear", "getStyleNames", "load", "parseCSS",
                                         "transform"});
}

} // namespace vedaris::flash::avm1
