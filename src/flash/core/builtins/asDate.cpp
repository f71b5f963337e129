// Date, in local time.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Dates of ActionScript span +-8.64e15 ms; anything beyond (or NaN) is no date.
qint64 clampMs(double ms)
{
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15)
        return 0;
    return qint64(ms);
}

double dateValue(Object *self)
{
    if (self && self->kind() == Object::Kind::Date)
        return static_cast<BoxedObject *>(self)->value.asNumber();
    return std::nan("");
}

Value dateCtor(Vm &vm, Object *, const Args &a)
{
    double t;
    if (a.empty()) {
        t = double(QDateTime::currentMSecsSinceEpoch());
    } else if (a.size() == 1) {
        t = vm.toNumber(a[0]);
    } else {
        const int y = std::clamp(toIntSafe(vm.toNumber(a[0])), -100000, 100000);
        const QDate d(y < 100 && y >= 0 ? 1900 + y : y, 1, 1);
        QDateTime dt(d.addMonths(std::clamp(toIntSafe(vm.toNumber(arg(a, 1))), -1200000, 1200000)).addDays(a.size() > 2 ? std::clamp(toIntSafe(vm.toNumber(a[2])), -40000000, 40000000) - 1 : 0), QTime(0, 0));
        dt = dt.addMSecs(clampMs((a.size() > 3 ? vm.toNumber(a[3]) : 0) * 3600000 + (a.size() > 4 ? vm.toNumber(a[4]) : 0) * 60000 +
                                (a.size() > 5 ? vm.toNumber(a[5]) : 0) * 1000 + (a.size() > 6 ? vm.toNumber(a[6]) : 0)));
        t = double(dt.toMSecsSinceEpoch());
    }
    auto *o = vm.heap().make<BoxedObject>(Value(t), Object::Kind::Date);
    o->setProto(vm.protos().date);
    return Value(o);
}
Value dateCall(Vm &vm, Object *, const Args &) { return Value(QDateTime::currentDateTime().toString(Qt::TextDate)); (void)vm; }
QDateTime dt(Object *self) { return QDateTime::fromMSecsSinceEpoch(clampMs(dateValue(self))); }
#define DATEGET(nm, expr) Value nm(Vm &, Object *self, const Args &) { if (std::isnan(dateValue(self))) return Value(std::nan("")); const QDateTime d = dt(self); return Value(double(expr)); }
DATEGET(dGetFullYear, d.date().year())
DATEGET(dGetYear, d.date().year() - 1900)
DATEGET(dGetMonth, d.date().month() - 1)
DATEGET(dGetDate, d.date().day())
DATEGET(dGetDay, d.date().dayOfWeek() % 7)
DATEGET(dGetHours, d.time().hour())
DATEGET(dGetMinutes, d.time().minute())
DATEGET(dGetSeconds, d.time().second())
DATEGET(dGetMilliseconds, d.time().msec())
#undef DATEGET
Value dGetTime(Vm &, Object *self, const Args &) { return Value(dateValue(self)); }
Value dSetTime(Vm &vm, Object *self, const Args &a)
{
    if (self && self->kind() == Object::Kind::Date)
        static_cast<BoxedObject *>(self)->value = Value(vm.toNumber(arg(a, 0)));
    return Value(dateValue(self));
}
Value dToString(Vm &, Object *self, const Args &)
{
    if (std::isnan(dateValue(self)))
        return Value("Invalid Date");
    return Value(dt(self).toString(QStringLiteral("ddd MMM d HH:mm:ss yyyy")));
}

} // namespace

void installDate(Vm &vm)
{
    vm.protos().date = vm.newObject();
    Object *dp = vm.protos().date;
    const std::pair<const char *, FunctionObject::Native> dateFns[] = {
        {"getFullYear", dGetFullYear}, {"getYear", dGetYear}, {"getMonth", dGetMonth}, {"getDate", dGetDate},
        {"getDay", dGetDay}, {"getHours", dGetHours}, {"getMinutes", dGetMinutes}, {"getSeconds", dGetSeconds},
        {"getMilliseconds", dGetMilliseconds}, {"getTime", dGetTime}, {"valueOf", dGetTime}, {"setTime", dSetTime},
        {"toString", dToString}};
    for (auto [n, fn] : dateFns)
        method(vm, dp, n, fn);
    makeClass(vm, "Date", dateCall, dateCtor, dp);
}

} // namespace vedaris::flash::avm1
