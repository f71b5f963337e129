// Date: a time value in milliseconds since 1970 (UTC), read and changed in local time
// or in UTC by the calendar arithmetic the player used (proleptic Gregorian, no leap
// seconds), the local offset being the system's at that instant.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Converts between a count of milliseconds and calendar fields, and builds the Date class on that.
// Getters split the stored UTC value into Fields, shifting it to local time first unless they are
// the UTC variants. Setters split it the same way, replace some fields, and reassemble them
// through makeDay, makeTime and makeDate before shifting back and clipping. NaN stands for an
// invalid date and travels through the arithmetic. The sums use doubles throughout, and rounding
// is downward where times before 1970 need it.
constexpr double MsPerDay = 86400000;
// Dates of ActionScript span +-8.64e15 ms; anything beyond (or NaN) is no date.
constexpr double MaxTime = 8.64e15;

double dayOf(double t) { return std::floor(t / MsPerDay); }
double timeWithinDay(double t)
{
    // fmod keeps the sign of `t`, so times before 1970 need the correction: -1 becomes 86399999,
    // the last millisecond of the day that dayOf numbers -1.
    const double r = std::fmod(t, MsPerDay);
    return r < 0 ? r + MsPerDay : r;
}
double dayFromYear(double y)
{
    // Days from 1 January 1970 to 1 January of `y`, the floor terms counting the leap days
    // between. For 1973 that is 365 * 3 + 1 = 1096, the extra day being that of 1972.
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}
bool leapYear(double y) { return std::fmod(y, 4) == 0 && (std::fmod(y, 100) != 0 || std::fmod(y, 400) == 0); }
double yearFromTime(double t)
{
    // An estimate from the mean year length, which the loops then correct by whole years. At the
    // first instant of 1971, 365 / 365.2425 rounds down to 1970, and the second loop moves it on
    // to 1971.
    double y = std::floor(t / (MsPerDay * 365.2425)) + 1970;
    while (dayFromYear(y) * MsPerDay > t)
        --y;
    while (dayFromYear(y + 1) * MsPerDay <= t)
        ++y;
    return y;
}
// Days before each month, in a common year.
constexpr int MonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
double monthStart(int month, bool leap) { return MonthStart[month] + (leap && month >= 2 ? 1 : 0); }

// Months count from 0 and days of the month from 1; weekday 0 is Sunday.
struct Fields {
    double year, month, date, weekDay, hours, minutes, seconds, ms;
};
Fields fieldsOf(double t)
{
    Fields f{};
    f.year = yearFromTime(t);
    const bool leap = leapYear(f.year);
    const double inYear = dayOf(t) - dayFromYear(f.year);
    int m = 0;
    while (m < 11 && inYear >= monthStart(m + 1, leap))
        ++m;
    f.month = m;
    f.date = inYear - monthStart(m, leap) + 1;
    // Day 0 was a Thursday, hence the 4. Earlier days can leave a negative remainder: day -5 gives
    // -1, which becomes 6, Saturday.
    f.weekDay = std::fmod(dayOf(t) + 4, 7);
    if (f.weekDay < 0)
        f.weekDay += 7;
    const double tod = timeWithinDay(t);
    f.hours = std::floor(tod / 3600000);
    f.minutes = std::fmod(std::floor(tod / 60000), 60);
    f.seconds = std::fmod(std::floor(tod / 1000), 60);
    f.ms = std::floor(std::fmod(tod, 1000));
    return f;
}

double integer(double v) { return std::isfinite(v) ? std::trunc(v) : v; }
double makeTime(double h, double m, double s, double ms)
{
    if (!std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s) || !std::isfinite(ms))
        return std::nan("");
    // Parts beyond their usual range simply carry: 90 minutes add an hour and a half, and negative
    // parts count backwards.
    return integer(h) * 3600000 + integer(m) * 60000 + integer(s) * 1000 + integer(ms);
}
double makeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date))
        return std::nan("");
    year = integer(year);
    month = integer(month);
    // Months outside 0 to 11 move the year. Month 14 of 2020 is month 2 of 2021, and month -1 is
    // December of the year before, because floor rounds down and the remainder is made positive.
    const double y = year + std::floor(month / 12);
    double mn = std::fmod(month, 12);
    if (mn < 0)
        mn += 12;
    // The date carries as well, so 0 is the last day of the previous month.
    return dayFromYear(y) + monthStart(int(mn), leapYear(y)) + integer(date) - 1;
}
double makeDate(double day, double time) { return day * MsPerDay + time; }
// Whole milliseconds within the range, NaN for everything else.
double timeClip(double t) { return std::isfinite(t) && std::fabs(t) <= MaxTime ? integer(t) : std::nan(""); }

// The system's offset from UTC at a UTC instant, in milliseconds.
double localOffset(double utc)
{
    if (!std::isfinite(utc))
        return 0;
    // Outside the years the time zone rules know, the offset of the nearest one.
    const double clamped = std::clamp(utc, -62135596800000.0, 253402300799000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(clamped)).offsetFromUtc() * 1000.0;
}
double toLocal(double utc) { return utc + localOffset(utc); }
// The offset is known only for UTC instants, so a first guess treats the local time as one. The
// second lookup uses the instant corrected by that guess, which matters near a change of daylight
// saving time.
double toUtc(double local) { return local - localOffset(local - localOffset(local)); }

BoxedObject *dateOf(Object *self)
{
    return self && self->kind() == Object::Kind::Date ? static_cast<BoxedObject *>(self) : nullptr;
}
// The time value, NaN for none. The constructor keeps what it is given or computes,
// even beyond the range of dates; one too large for the calendar reads as none.
double dateValue(Object *self)
{
    BoxedObject *d = dateOf(self);
    const double t = d ? d->value.asNumber() : std::nan("");
    // The comparison is false for NaN too, so that case needs no test of its own. The limit also
    // keeps yearFromTime's loops within numbers where a step of one year still counts.
    return std::fabs(t) <= 1e20 ? t : std::nan("");
}

QString dateText(double t)
{
    if (std::isnan(t))
        return QStringLiteral("Invalid Date");
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Rounded to whole minutes and used for both the fields and the printed offset, so that the
    // two agree. An offset of -210 minutes prints as GMT-0330.
    const double offsetMin = std::round(localOffset(t) / 60000);
    const Fields f = fieldsOf(t + offsetMin * 60000);
    const int off = int(std::fabs(offsetMin));
    return QStringLiteral("%1 %2 %3 %4:%5:%6 GMT%7%8%9 %10")
        .arg(QLatin1String(days[int(f.weekDay)]), QLatin1String(months[int(f.month)]))
        .arg(qint64(f.date))
        .arg(qint64(f.hours), 2, 10, QLatin1Char('0'))
        .arg(qint64(f.minutes), 2, 10, QLatin1Char('0'))
        .arg(qint64(f.seconds), 2, 10, QLatin1Char('0'))
        .arg(offsetMin < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(off / 60, 2, 10, QLatin1Char('0'))
        .arg(off % 60, 2, 10, QLatin1Char('0'))
        .arg(qint64(f.year));
}

double nowMs() { return double(QDateTime::currentMSecsSinceEpoch()); }

// The time value of year, month[, date, hours, minutes, seconds, ms] (years 0..99 are 1900's).
double fromParts(Vm &vm, const Args &a)
{
    auto n = [&](size_t i, double dflt) { return i < a.size() ? vm.toNumber(a[i]) : dflt; };
    double y = n(0, std::nan(""));
    // Negative years are counted from 1900 as well, so -1 means 1899; setYear, in contrast, takes
    // them literally.
    if (std::isfinite(y) && integer(y) <= 99)
        y = 1900 + integer(y);
    // Missing parts default to the first instant they allow: month 0, date 1 and a time of zero.
    return makeDate(makeDay(y, n(1, 0), n(2, 1)), makeTime(n(3, 0), n(4, 0), n(5, 0), n(6, 0)));
}

Value dateCtor(Vm &vm, Object *, const Args &a)
{
    double t;
    if (a.empty())
        t = nowMs();
    else if (a.size() == 1)
        t = dateOf(a[0].asObject()) ? dateOf(a[0].asObject())->value.asNumber() : vm.toNumber(a[0]);
    else
        t = toUtc(fromParts(vm, a)); // not clipped to the range of dates, as in the player
    auto *o = vm.heap().make<BoxedObject>(Value(t), Object::Kind::Date);
    o->setProto(vm.protos().date);
    return Value(o);
}
// Called without `new`, Date ignores its arguments and returns the current time as text.
Value dateCall(Vm &, Object *, const Args &) { return Value(dateText(nowMs())); }
Value dateUtc(Vm &vm, Object *, const Args &a)
{
    if (a.size() < 2)
        return {};
    // The parts are taken as UTC, so no offset is applied, and the result is a number rather than
    // a Date.
    return Value(fromParts(vm, a));
}

// One getter: a field of the date in local time or in UTC.
template <double Fields::*Field, bool Utc> Value getField(Vm &, Object *self, const Args &)
{
    const double t = dateValue(self);
    if (std::isnan(t))
        return Value(std::nan(""));
    return Value(fieldsOf(Utc ? t : toLocal(t)).*Field);
}
template <bool Utc> Value getYear(Vm &, Object *self, const Args &)
{
    const double t = dateValue(self);
    return Value(std::isnan(t) ? t : fieldsOf(Utc ? t : toLocal(t)).year - 1900);
}
Value getTime(Vm &, Object *self, const Args &)
{
    BoxedObject *d = dateOf(self);
    // Returns the stored value itself, so a number too large for dateValue is still visible here.
    return d ? d->value : Value(std::nan(""));
}
Value getTimezoneOffset(Vm &, Object *self, const Args &)
{
    const double t = dateValue(self);
    // The sign is reversed: two hours ahead of UTC gives -120.
    return Value(std::isnan(t) ? t : -localOffset(t) / 60000);
}

// The setters: each replaces some fields (the arguments given, in order from `First`)
// and keeps the others; a date that is no date stays none.
enum Part { Year, Month, Date, Hours, Minutes, Seconds, Ms };
template <Part First, int MaxArgs, bool Utc> Value setFields(Vm &vm, Object *self, const Args &a)
{
    BoxedObject *d = dateOf(self);
    if (!d)
        return Value(std::nan(""));
    double t = dateValue(self);
    if (std::isnan(t))
        return Value(t);
    if (!Utc)
        t = toLocal(t);
    const Fields f = fieldsOf(t);
    // The order must match the enum Part, as `First` is used as an index into this array.
    double v[7] = {f.year, f.month, f.date, f.hours, f.minutes, f.seconds, f.ms};
    // A setter called without arguments makes the date invalid.
    if (a.empty()) {
        d->value = Value(std::nan(""));
        return d->value;
    }
    for (int i = 0; i < MaxArgs && size_t(i) < a.size(); ++i)
        v[First + i] = vm.toNumber(a[size_t(i)]);
    // Values out of range carry into the other fields. Setting month 1 on 31 January 2023 asks for
    // 31 February, which comes out as 3 March.
    double r = makeDate(makeDay(v[0], v[1], v[2]), makeTime(v[3], v[4], v[5], v[6]));
    d->value = Value(timeClip(Utc ? r : toUtc(r)));
    return d->value;
}
Value setYear(Vm &vm, Object *self, const Args &a)
{
    // A copy, since the arguments are const and the year may be replaced: 95 becomes 1995.
    Args args = a;
    if (!args.empty()) {
        const double y = vm.toNumber(args[0]);
        if (std::isfinite(y) && integer(y) >= 0 && integer(y) <= 99)
            args[0] = Value(1900 + integer(y));
    }
    return setFields<Year, 3, false>(vm, self, args);
}
Value setTime(Vm &vm, Object *self, const Args &a)
{
    BoxedObject *d = dateOf(self);
    if (!d)
        return Value(std::nan(""));
    // Clipped to the range of dates, unlike the constructor. It also works on an invalid date,
    // which the field setters leave invalid.
    d->value = Value(timeClip(vm.toNumber(arg(a, 0))));
    return d->value;
}
Value toString(Vm &, Object *self, const Args &) { return Value(dateText(dateValue(self))); }

} // namespace

void installDate(Vm &vm)
{
    vm.protos().date = vm.newObject();
    Object *dp = vm.protos().date;
    const std::pair<const char *, FunctionObject::Native> dateFns[] = {
        {"getFullYear", getField<&Fields::year, false>}, {"getYear", getYear<false>},
        {"getMonth", getField<&Fields::month, false>}, {"getDate", getField<&Fields::date, false>},
        {"getDay", getField<&Fields::weekDay, false>}, {"getHours", getField<&Fields::hours, false>},
        {"getMinutes", getField<&Fields::minutes, false>}, {"getSeconds", getField<&Fields::seconds, false>},
        {"getMilliseconds", getField<&Fields::ms, false>},
        {"getUTCFullYear", getField<&Fields::year, true>}, {"getUTCYear", getYear<true>},
        {"getUTCMonth", getField<&Fields::month, true>}, {"getUTCDate", getField<&Fields::date, true>},
        {"getUTCDay", getField<&Fields::weekDay, true>}, {"getUTCHours", getField<&Fields::hours, true>},
        {"getUTCMinutes", getField<&Fields::minutes, true>}, {"getUTCSeconds", getField<&Fields::seconds, true>},
        {"getUTCMilliseconds", getField<&Fields::ms, true>},
        {"getTime", getTime}, {"valueOf", getTime}, {"getTimezoneOffset", getTimezoneOffset},
        {"setTime", setTime}, {"setYear", setYear},
        {"setFullYear", setFields<Year, 3, false>}, {"setMonth", setFields<Month, 2, false>},
        {"setDate", setFields<Date, 1, false>}, {"setHours", setFields<Hours, 4, false>},
        {"setMinutes", setFields<Minutes, 3, false>}, {"setSeconds", setFields<Seconds, 2, false>},
        {"setMilliseconds", setFields<Ms, 1, false>},
        {"setUTCFullYear", setFields<Year, 3, true>}, {"setUTCMonth", setFields<Month, 2, true>},
        {"setUTCDate", setFields<Date, 1, true>}, {"setUTCHours", setFields<Hours, 4, true>},
        {"setUTCMinutes", setFields<Minutes, 3, true>}, {"setUTCSeconds", setFields<Seconds, 2, true>},
        {"setUTCMilliseconds", setFields<Ms, 1, true>},
        {"toString", toString}};
    for (auto [n, fn] : dateFns)
        method(vm, dp, n, fn);
    FunctionObject *ctor = makeClass(vm, "Date", dateCall, dateCtor, dp);
    // Placed on the constructor, not the prototype, so scripts call it as Date.UTC.
    method(vm, ctor, "UTC", dateUtc, 7);
}

} // namespace vedaris::flash::avm1
