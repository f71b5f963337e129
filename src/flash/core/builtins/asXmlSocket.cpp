// XMLSocket. A lesson never reaches the network here: connect() is accepted when
// its arguments are usable, and on the next frame onConnect(false) reports the
// connection failed, as the player reported a server that did not answer.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Ports the player allowed a socket to use.
constexpr double MinPort = 1024, MaxPort = 65535;

Value socketConnect(Vm &vm, Object *self, const Args &a)
{
    const double port = vm.toNumber(arg(a, 1));
    if (!self || !(port >= MinPort && port <= MaxPort))
        return Value(false);
    const Value host = arg(a, 0);
    const QString name = host.isNullish() ? QStringLiteral("localhost") : vm.toString(host);
    vm.host().loadRequested(3, self, nullptr, QStringLiteral("%1:%2").arg(name).arg(qint64(port)));
    return Value(true);
}

// The default onData reads the text as XML and hands the document to onXML.
Value socketOnData(Vm &vm, Object *self, const Args &a)
{
    if (!self)
        return {};
    Value xmlClass = vm.global()->get(vm, QStringLiteral("XML"));
    Value doc = vm.construct(xmlClass, {arg(a, 0)});
    vm.callMethod(Value(self), QStringLiteral("onXML"), {doc});
    return {};
}

} // namespace

void installXmlSocket(Vm &vm)
{
    Object *p = vm.newObject();
    method(vm, p, "connect", socketConnect, 2);
    method(vm, p, "send", noop, 1);
    method(vm, p, "close", noop);
    method(vm, p, "onData", socketOnData, 1);
    makeClass(vm, "XMLSocket", plainCtor, plainCtor, p);
}

} // namespace vedaris::flash::avm1
