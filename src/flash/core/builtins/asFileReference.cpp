// flash.net.FileReference and FileReferenceList. A lesson has no file dialog and
// no network here: browsing picks nothing and transfers do not start (each call
// answers false), but the objects and their listener lists behave as the player's.

#include "flash/core/builtins/geom.h"

namespace vedaris::flash::avm1 {

namespace {

Value withListeners(Vm &vm, Object *self, const Args &)
{
    if (self)
        self->putOwn(QStringLiteral("_listeners"), Value(vm.newArray()), DontEnum);
    return {};
}
Value refuse(Vm &, Object *, const Args &) { return Value(false); }

} // namespace

void installFileReference(Vm &vm)
{
    Object *net = flashPackage(vm, "net");
    for (const char *cls : {"FileReference", "FileReferenceList"}) {
        Object *proto = vm.newObject();
        addBroadcasterMethods(vm, proto);
        proto->remove(vm, QStringLiteral("_listeners")); // each instance gets its own
        method(vm, proto, "browse", refuse, 1);
        if (qstrcmp(cls, "FileReference") == 0) {
            method(vm, proto, "upload", refuse, 1);
            method(vm, proto, "download", refuse, 2);
            method(vm, proto, "cancel", noop);
        }
        makePackageClass(vm, net, cls, withListeners, proto);
    }
}

} // namespace vedaris::flash::avm1
