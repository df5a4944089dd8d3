// The Date object: local calendar dates whose time value counts milliseconds
// from the start of Julian day 0.
#include "ESContext.h"
#include "ESNatives.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace {

// Implements the script Date object on top of Qt's date classes. A time value is a double of
// milliseconds in local calendar time, kept in the object's value field; splitTimeValue turns it
// into a QDate and QTime, and timeValueOfDateTime and timeValueFromDate go the other way. The
// method table gives each method an id, and call switches on it: getters read the split parts,
// setters replace some parts and store the recombined value. NaN marks an invalid date and passes
// through the arithmetic. A UTC method shares the case of its local counterpart, so both work on
// the same local fields.
constexpr double MsPerDay = 86400000.0;
// Equals 100,000,000 times MsPerDay, so the last permitted value is that many days after the start
// of Julian day 0.
constexpr double MaxTimeValue = 8.64e15;

// The order of the ids carries meaning. call accepts the range DateToString to ToUTCString, so
// these two must stay first and last. It also finds a setter's first part by comparing ids:
// milliseconds, seconds, minutes, hours must ascend in that order, and so must date, month, full
// year, with the UTC id right after the local one. Counting from 1 leaves 0 for the constructor,
// which is the id construct expects.
enum DateMethod {
    DateToString = 1,
    ToDateString,
    ToTimeString,
    DateToLocaleString,
    ToLocaleDateString,
    ToLocaleTimeString,
    DateValueOf,
    GetTime,
    GetFullYear,
    GetUTCFullYear,
    GetMonth,
    GetUTCMonth,
    GetDate,
    GetUTCDate,
    GetDay,
    GetUTCDay,
    GetHours,
    GetUTCHours,
    GetMinutes,
    GetUTCMinutes,
    GetSeconds,
    GetUTCSeconds,
    GetMilliseconds,
    GetUTCMilliseconds,
    GetTimezoneOffset,
    SetTime,
    SetMilliseconds,
    SetUTCMilliseconds,
    SetSeconds,
    SetUTCSeconds,
    SetMinutes,
    SetUTCMinutes,
    SetHours,
    SetUTCHours,
    SetDate,
    SetUTCDate,
    SetMonth,
    SetUTCMonth,
    SetFullYear,
    SetUTCFullYear,
    ToUTCString,
};

struct DateMethodEntry {
    const char* name;
    const char* qualifiedName;
    int argumentCount;
    int id;
};

// Derives both strings from one name: ES_DATE_METHOD(getDay, 0, GetDay) yields "getDay",
// "Date.prototype.getDay", 0, GetDay.
#define ES_DATE_METHOD(name, count, id)                                                                                \
    {                                                                                                                  \
#name, "Date.prototype." #name, count, id                                                                      \
    }

const DateMethodEntry dateMethods[] = {
    ES_DATE_METHOD(toString, 0, DateToString),
    ES_DATE_METHOD(toDateString, 0, ToDateString),
    ES_DATE_METHOD(toTimeString, 0, ToTimeString),
    ES_DATE_METHOD(toLocaleString, 0, DateToLocaleString),
    ES_DATE_METHOD(toLocaleDateString, 0, ToLocaleDateString),
    ES_DATE_METHOD(toLocaleTimeString, 0, ToLocaleTimeString),
    ES_DATE_METHOD(valueOf, 0, DateValueOf),
    ES_DATE_METHOD(getTime, 0, GetTime),
    ES_DATE_METHOD(getFullYear, 0, GetFullYear),
    ES_DATE_METHOD(getUTCFullYear, 0, GetUTCFullYear),
    ES_DATE_METHOD(getMonth, 0, GetMonth),
    ES_DATE_METHOD(getUTCMonth, 0, GetUTCMonth),
    ES_DATE_METHOD(getDate, 0, GetDate),
    ES_DATE_METHOD(getUTCDate, 0, GetUTCDate),
    ES_DATE_METHOD(getDay, 0, GetDay),
    ES_DATE_METHOD(getUTCDay, 0, GetUTCDay),
    ES_DATE_METHOD(getHours, 0, GetHours),
    ES_DATE_METHOD(getUTCHours, 0, GetUTCHours),
    ES_DATE_METHOD(getMinutes, 0, GetMinutes),
    ES_DATE_METHOD(getUTCMinutes, 0, GetUTCMinutes),
    ES_DATE_METHOD(getSeconds, 0, GetSeconds),
    ES_DATE_METHOD(getUTCSeconds, 0, GetUTCSeconds),
    ES_DATE_METHOD(getMilliseconds, 0, GetMilliseconds),
    ES_DATE_METHOD(getUTCMilliseconds, 0, GetUTCMilliseconds),
    ES_DATE_METHOD(getTimezoneOffset, 0, GetTimezoneOffset),
    ES_DATE_METHOD(setTime, 1, SetTime),
    ES_DATE_METHOD(setMilliseconds, 1, SetMilliseconds),
    ES_DATE_METHOD(setUTCMilliseconds, 1, SetUTCMilliseconds),
    ES_DATE_METHOD(setSeconds, 2, SetSeconds),
    ES_DATE_METHOD(setUTCSeconds, 2, SetUTCSeconds),
    ES_DATE_METHOD(setMinutes, 2, SetMinutes),
    ES_DATE_METHOD(setUTCMinutes, 3, SetUTCMinutes),
    ES_DATE_METHOD(setHours, 4, SetHours),
    ES_DATE_METHOD(setUTCHours, 4, SetUTCHours),
    ES_DATE_METHOD(setDate, 1, SetDate),
    ES_DATE_METHOD(setUTCDate, 1, SetUTCDate),
    ES_DATE_METHOD(setMonth, 2, SetMonth),
    ES_DATE_METHOD(setUTCMonth, 2, SetUTCMonth),
    ES_DATE_METHOD(setFullYear, 3, SetFullYear),
    ES_DATE_METHOD(setUTCFullYear, 3, SetUTCFullYear),
    ES_DATE_METHOD(toUTCString, 0, ToUTCString),
};

#undef ES_DATE_METHOD

// The stored time value; a Date made with arguments holds undefined, read as 0.
double timeValue(const ESObject* object)
{
    return object->value.type == ESValue::Number ? object->value.number : 0.0;
}

bool isValidTimeValue(double t)
{
    return std::isfinite(t) && t >= 0.0 && t <= MaxTimeValue;
}

// Applied to new values before they are stored. Only the upper limit turns a value into NaN here;
// infinities and negative values pass unchanged and are turned away by isValidTimeValue when the
// value is next split.
double limitTimeValue(double t)
{
    if (!std::isfinite(t))
        return t;
    if (t > MaxTimeValue)
        return esNaN;
    // Negative zero compares equal to 0.0, so this replaces it with positive zero.
    return t == 0.0 ? 0.0 : t;
}

// The calendar date and time of day of a time value; false when the value
// is NaN, infinite or negative or the date is one the toolkit rejects.
bool splitTimeValue(double t, QDate& date, QTime& time)
{
    if (!isValidTimeValue(t))
        return false;
    date = dateFromJulianDay(std::floor(t / MsPerDay));
    // The remainder is below 86400000 and fits an int; a fraction of a millisecond is dropped. For
    // t = 90061001 the day is 1 and the remainder 3661001, which splits into 01:01:01.001.
    int ms = int(std::fmod(t, MsPerDay));
    time = QTime(ms / 3600000 % 24, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return date.isValid() && time.isValid();
}

// Callers dereference thisObject straight after this, so they rely on throwError not returning.
// The null test has to come before the object is wrapped and examined.
void requireDate(ESContext* context, ESObject* thisObject)
{
    if (!thisObject || !context->isDateObject(ESValue(thisObject)))
        context->throwError(context->typeErrorConstructor(), QStringLiteral("Date object required"));
}

// Sets parts[first..] from the arguments: the first always, the others when
// given; each as floor(ToNumber) when asked to.
void readParts(ESContext* context, int argumentCount, const ESValue* arguments, double* parts, int first, int last,
               bool floorParts)
{
    for (int i = first; i <= last; ++i) {
        ESValue argument = ESContext::argument(argumentCount, arguments, i - first);
        // A later argument left out or passed as undefined keeps the part already there:
        // setHours(5, undefined, 30) changes hours and seconds but not minutes. The first argument
        // has no such fallback and is converted even when missing.
        if (i > first && argument.isUndefined())
            continue;
        double number = context->toDouble(argument);
        parts[i] = floorParts ? std::floor(number) : number;
    }
}

} // namespace

void ESNativeDate::initialize(ESContext* context)
{
    // The prototype holds an explicit NaN number, because timeValue would read a value that is not
    // a number as 0.
    context->datePrototype->value = ESValue(esNaN);
    constructorFunction = registerConstructor(context, "Date", "Date", 1, context->datePrototype);
    context->putProperty(context->datePrototype, ESCommonAtoms::length, ESValue(7.0));
    for (const DateMethodEntry& entry : dateMethods)
        registerMethod(context, context->datePrototype, entry.name, entry.qualifiedName, entry.argumentCount, entry.id);
}

// Gives the object's time value as a local QDateTime, or a null one when the value cannot be
// split. Throws a script TypeError when thisObject is null or not a Date.
QDateTime ESNativeDate::thisDateTime(ESContext* context, ESObject* thisObject)
{
    requireDate(context, thisObject);
    QDate date;
    QTime time;
    if (!splitTimeValue(timeValue(thisObject), date, time))
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

// Takes the date and time fields as the QDateTime shows them, without converting between time
// zones, so a local date-time gives a local time value. An invalid one gives NaN.
double ESNativeDate::timeValueOfDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return esNaN;
    QDate date = dateTime.date();
    QTime time = dateTime.time();
    return julianDayFromDate(date.year(), date.month(), date.day()) * MsPerDay + time.hour() * 3600000.0 +
           time.minute() * 60000.0 + time.second() * 1000.0 + time.msec();
}

// Gives the time value of midnight on a date, with month counted from 0. Fractions are cut towards
// zero and nothing carries over into the next month or year: 2023, 1, 29 asks for 29 February
// 2023, which QDate rejects, so the result is NaN.
double ESNativeDate::timeValueFromDate(double year, double month, double day)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(day))
        return esNaN;
    year = std::trunc(year);
    month = std::trunc(month);
    day = std::trunc(day);
    // Beyond these the date is invalid or its time value past the limit;
    // the bounds keep the int conversions defined.
    if (std::fabs(year) > 1e9 || month < 0.0 || month > 11.0 || day < 1.0 || day > 31.0)
        return esNaN;
    QDate date(int(year), int(month) + 1, int(day));
    if (!date.isValid())
        return esNaN;
    return julianDayFromDate(int(year), int(month) + 1, int(day)) * MsPerDay;
}

ESObject* ESNativeDate::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue*)
{
    // Only the constructor function has id 0; the methods in the table have ids from 1, so using
    // one of them with new ends here.
    if (constructor->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    // Stays undefined unless the constructor was called without arguments, in which case the
    // current local time replaces it.
    ESValue value;
    if (argumentCount == 0)
        value = ESValue(limitTimeValue(timeValueOfDateTime(QDateTime::currentDateTime())));
    return context->newObjectWithValue(context->datePrototype, this, value);
}

// Runs the method chosen by the function's id and leaves the result in arguments[0]. That slot
// must therefore be writable even when argumentCount is 0, and arguments must be read before it is
// overwritten.
void ESNativeDate::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                        ESValue* arguments)
{
    int id = function->methodId;
    if (id < DateToString || id > ToUTCString)
        badCall(context);
    if (id == GetTimezoneOffset) {
        arguments[0] = ESValue(0.0);
        return;
    }
    if (id == SetTime) {
        double t = limitTimeValue(context->toDouble(ESContext::argument(argumentCount, arguments, 0)));
        if (thisObject)
            thisObject->value = ESValue(t);
        arguments[0] = ESValue(t);
        return;
    }

    // The parts are read from the split itself, so a local time that a
    // daylight-saving change skips still has its fields and text.
    requireDate(context, thisObject);
    QDate date;
    QTime time;
    bool valid = splitTimeValue(timeValue(thisObject), date, time);
    // Getters that find the date invalid skip their assignment and return this NaN.
    double result = esNaN;
    switch (id) {
    case DateToString:
    case DateToLocaleString:
    case ToUTCString:
    case ToDateString:
    case ToLocaleDateString:
    case ToTimeString:
    case ToLocaleTimeString: {
        // Remains empty for an invalid date, so the text methods then return an empty string.
        QString text;
        if (valid) {
            if (id == ToDateString || id == ToLocaleDateString)
                text = date.toString(Qt::TextDate);
            else if (id == ToTimeString || id == ToLocaleTimeString)
                text = time.toString(Qt::TextDate);
            else {
                // The toolkit's local date-time text: the time between the
                // day of the month and the year.
                text = date.toString(Qt::TextDate);
                // Inserting at the last space puts the time before the year: "Mon Jan 1 2024" with
                // 09:05:00 becomes "Mon Jan 1 09:05:00 2024".
                text.insert(text.lastIndexOf(QLatin1Char(' ')), QLatin1Char(' ') + time.toString(Qt::TextDate));
            }
        }
        arguments[0] = ESValue(context->internString(text));
        return;
    }
    case DateValueOf:
        // Returns the stored number as it is, even one that does not split into a date.
        result = timeValue(thisObject);
        break;
    case GetTime: {
        // NaN for a local time that does not exist in the time zone.
        QDateTime dateTime(date, time, Qt::LocalTime);
        // Unlike valueOf, this counts from the start of 1970 in UTC, so the result depends on the
        // local time zone.
        if (valid && dateTime.isValid())
            result = double(dateTime.toMSecsSinceEpoch());
        break;
    }
    case GetFullYear:
    case GetUTCFullYear:
        if (valid)
            result = date.year();
        break;
    case GetMonth:
    case GetUTCMonth:
        // QDate counts months from 1, scripts from 0.
        if (valid)
            result = date.month() - 1;
        break;
    case GetDate:
    case GetUTCDate:
        if (valid)
            result = date.day();
        break;
    case GetDay:
    case GetUTCDay:
        // QDate numbers Monday to Sunday 1 to 7; the remainder turns Sunday into 0 and leaves the
        // other days alone.
        if (valid)
            result = date.dayOfWeek() % 7;
        break;
    case GetHours:
    case GetUTCHours:
        if (valid)
            result = time.hour();
        break;
    case GetMinutes:
    case GetUTCMinutes:
        if (valid)
            result = time.minute();
        break;
    case GetSeconds:
    case GetUTCSeconds:
        if (valid)
            result = time.second();
        break;
    case GetMilliseconds:
    case GetUTCMilliseconds:
        if (valid)
            result = time.msec();
        break;
    case SetMilliseconds:
    case SetUTCMilliseconds:
    case SetSeconds:
    case SetUTCSeconds:
    case SetMinutes:
    case SetUTCMinutes:
    case SetHours:
    case SetUTCHours: {
        // Parts: hours, minutes, seconds, milliseconds; the setter's first.
        int first = id >= SetHours ? 0 : id >= SetMinutes ? 1 : id >= SetSeconds ? 2 : 3;
        double parts[4] = {esNaN, esNaN, esNaN, esNaN};
        if (valid) {
            parts[0] = time.hour();
            parts[1] = time.minute();
            parts[2] = time.second();
            parts[3] = time.msec();
        }
        // The day is kept apart and the parts are simply summed, so a part out of range carries
        // over: setMinutes(90) at 10:00 gives 11:30, and setHours(25) gives 01:00 the next day.
        // For an invalid date the day is NaN, which keeps the result NaN even when the arguments
        // supply all four parts.
        double day = valid ? std::floor(timeValue(thisObject) / MsPerDay) : esNaN;
        readParts(context, argumentCount, arguments, parts, first, 3, true);
        result =
            limitTimeValue(day * MsPerDay + parts[0] * 3600000.0 + parts[1] * 60000.0 + parts[2] * 1000.0 + parts[3]);
        thisObject->value = ESValue(result);
        break;
    }
    case SetDate:
    case SetUTCDate:
    case SetMonth:
    case SetUTCMonth:
    case SetFullYear:
    case SetUTCFullYear: {
        // Parts: year, month from 0, day of the month; the setter's first.
        int first = id >= SetFullYear ? 0 : id >= SetMonth ? 1 : 2;
        double parts[3] = {esNaN, esNaN, esNaN};
        if (valid) {
            parts[0] = date.year();
            parts[1] = date.month() - 1;
            parts[2] = date.day();
        }
        // Saved so that changing the date keeps the time of day. Being NaN for an invalid date, it
        // also stops setFullYear with three arguments from making that date valid.
        double timeOfDay = valid ? std::fmod(timeValue(thisObject), MsPerDay) : esNaN;
        // No flooring here, since timeValueFromDate truncates the parts itself.
        readParts(context, argumentCount, arguments, parts, first, 2, false);
        // Parts are not carried over as in the time setters: setMonth(1) on 31 January asks for 31
        // February and stores NaN.
        result = limitTimeValue(timeValueFromDate(parts[0], parts[1], parts[2]) + timeOfDay);
        thisObject->value = ESValue(result);
        break;
    }
    default:
        break;
    }
    arguments[0] = ESValue(result);
}
