// System and System.capabilities.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

// Builds the System object that scripts read: fixed capability strings, a security object whose
// methods do nothing, and an IME object whose methods give constant answers. Each part is filled
// and then attached to system, which is hung on the global object near the end. Nothing is asked
// of the host, so a script gets the same answers on each run.
void installSystem(Vm &vm)
{
    Object *g = vm.global();
    Object *system = vm.newObject();
    Object *caps = vm.newObject();
    caps->putOwn(QStringLiteral("version"), Value("LNX 8,0,0,0"));
    caps->putOwn(QStringLiteral("os"), Value("Linux"));
    caps->putOwn(QStringLiteral("playerType"), Value("StandAlone"));
    caps->putOwn(QStringLiteral("hasAudio"), Value(true));
    system->putOwn(QStringLiteral("capabilities"), Value(caps));
    Object *security = vm.newObject();
    method(vm, security, "allowDomain", noop);
    method(vm, security, "allowInsecureDomain", noop);
    // A movie played from the course's files, as the standalone player classed it.
    security->putOwn(QStringLiteral("sandboxType"), Value("localWithNetwork"));
    system->putOwn(QStringLiteral("security"), Value(security));
    // No input method composes here: it is never installed, never on.
    Object *ime = vm.newObject();
    for (const char *m : {"getEnabled", "setEnabled", "getConversionMode", "setConversionMode", "setCompositionString",
                          "doConversion"})
        method(vm, ime, m, [](Vm &, Object *, const Args &) { return Value(false); });
    method(vm, ime, "addListener", [](Vm &, Object *, const Args &) { return Value(true); });
    method(vm, ime, "removeListener", [](Vm &, Object *, const Args &) { return Value(true); });
    system->putOwn(QStringLiteral("IME"), Value(ime));
    g->putOwn(QStringLiteral("System"), Value(system), DontEnum);
    // Repeats capabilities.version as a separate literal, so a change to one needs the same change
    // in the other.
    g->putOwn(QStringLiteral("$version"), Value("LNX 8,0,0,0"), DontEnum);
}

} // namespace vedaris::flash::avm1
