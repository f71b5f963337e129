// ContextMenu and ContextMenuItem: the menu a lesson sets up for its clips. The player
// draws no menu of its own; the objects keep what scripts set and copy.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// The standard entries, in the order a new menu holds them.
constexpr const char *builtInNames[] = {"print", "forward_back", "rewind", "loop", "play", "quality", "zoom", "save"};

Object *builtInItems(Vm &vm, Object *from)
{
    Object *items = vm.newObject();
    for (const char *n : builtInNames) {
        const QString name = QString::fromLatin1(n);
        items->set(vm, name, from ? from->get(vm, name) : Value(true));
    }
    return items;
}

Value cmConstruct(Vm &vm, Object *, const Args &a)
{
    Object *o = vm.newObject(); // `new` gives it ContextMenu.prototype
    o->set(vm, QStringLiteral("onSelect"), arg(a, 0));
    o->set(vm, QStringLiteral("builtInItems"), Value(builtInItems(vm, nullptr)));
    o->set(vm, QStringLiteral("customItems"), Value(vm.newArray()));
    return Value(o);
}

// The copy has its own built-in entries and its own list holding copies of the items.
Value cmCopy(Vm &vm, Object *self, const Args &)
{
    if (!self)
        return {};
    Object *o = cmConstruct(vm, nullptr, {self->get(vm, QStringLiteral("onSelect"))}).asObject();
    o->setProto(self->proto());
    o->set(vm, QStringLiteral("builtInItems"),
           Value(builtInItems(vm, self->get(vm, QStringLiteral("builtInItems")).asObject())));
    if (ArrayObject *from = asArray(self->get(vm, QStringLiteral("customItems")).asObject())) {
        std::vector<Value> items;
        for (const Value &item : from->values()) {
            const Value copy = vm.callMethod(item, QStringLiteral("copy"), {});
            items.push_back(copy.isObject() ? copy : item);
        }
        o->set(vm, QStringLiteral("customItems"), Value(vm.newArray(items)));
    }
    return Value(o);
}

Value cmHideBuiltIn(Vm &vm, Object *self, const Args &)
{
    if (Object *items = self ? self->get(vm, QStringLiteral("builtInItems")).asObject() : nullptr)
        for (const char *n : builtInNames)
            items->set(vm, QString::fromLatin1(n), Value(false));
    return {};
}

constexpr const char *itemFields[] = {"caption", "onSelect", "separatorBefore", "enabled", "visible"};

Value itemConstruct(Vm &vm, Object *, const Args &a)
{
    Object *o = vm.newObject(); // `new` gives it ContextMenuItem.prototype
    o->set(vm, QStringLiteral("caption"), arg(a, 0));
    o->set(vm, QStringLiteral("onSelect"), arg(a, 1));
    o->set(vm, QStringLiteral("separatorBefore"), Value(a.size() > 2 && vm.toBoolean(a[2])));
    o->set(vm, QStringLiteral("enabled"), Value(a.size() <= 3 || vm.toBoolean(a[3])));
    o->set(vm, QStringLiteral("visible"), Value(a.size() <= 4 || vm.toBoolean(a[4])));
    return Value(o);
}

Value itemCopy(Vm &vm, Object *self, const Args &)
{
    if (!self)
        return {};
    Args fields;
    for (const char *n : itemFields)
        fields.push_back(self->get(vm, QString::fromLatin1(n)));
    Object *o = itemConstruct(vm, nullptr, fields).asObject();
    o->setProto(self->proto());
    return Value(o);
}

} // namespace

void installContextMenu(Vm &vm)
{
    Object *cp = vm.newObject();
    method(vm, cp, "copy", cmCopy);
    method(vm, cp, "hideBuiltInItems", cmHideBuiltIn);
    makeClass(vm, "ContextMenu", cmConstruct, cmConstruct, cp);

    Object *ip = vm.newObject();
    method(vm, ip, "copy", itemCopy);
    makeClass(vm, "ContextMenuItem", itemConstruct, itemConstruct, ip);
}

} // namespace vedaris::flash::avm1
