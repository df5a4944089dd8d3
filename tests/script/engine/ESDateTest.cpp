// The Date object, run in es_run children with TZ and LC_ALL set, so that
// local time and the text forms are fixed.
#include "ScriptRunner.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <string>

namespace {

// An exitCode of -1 means that the program did not start, ran out of time or crashed; out is then
// not to be relied on.
struct ChildRun {
    int exitCode = -1;
    QString out;
};

// Runs a program to its end with a fixed time zone and locale, and returns its standard output
// without blanks or line ends at either side. Standard error is not part of the result.
ChildRun runChild(const QString& program, const QStringList& arguments, const QString& timeZone)
{
    QProcess process;
    // The child gets a copy of this process's environment with two entries replaced, so things
    // such as PATH still work and the test process keeps its own zone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), timeZone);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ChildRun run;
    // start returns before the program runs, hence the two waits: up to 10 seconds for the start
    // and 60 for the end. On failure the default ChildRun goes back, with -1 and no output.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return run;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1
    // here.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return run;
}

// es_run's line for a script: its completion or "THROW: <message> <line>".
QString runScript(const QString& script, const QString& timeZone = QStringLiteral("UTC"))
{
    // The directory and the script in it are removed when dir goes out of scope, which is after
    // runChild has waited for the child.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("date.js"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the script");
    file.write(script.toUtf8());
    // Closing writes out what is still buffered; the child opens the file by its path and has to
    // find the whole script.
    file.close();
    // The exit code is dropped. A child that fails to run gives an empty text, which matches none
    // of the expected results.
    return runChild(QString::fromStdString(ZQ_ES_RUN), {path}, timeZone).out;
}

struct DateCase {
    const char* script;
    const char* expected;
};

// d: local midnight of 1 January 1970; e: Monday 1 January 2024 01:02:03.004.
// j(...): its arguments joined with commas, up to the first undefined.
#define J                                                                                                              \
    "function j(a, b, c, d, e, f, g, h) { var v = [a, b, c, d, e, f, g, h], s = '' + a; "                              \
    "for (var i = 1; i < 8 && v[i] != undefined; i++) s += ',' + v[i]; return s; } "
// Time values count milliseconds from Julian day 0, not from 1970. 1 January 1970 is Julian day
// 2440588, and 2440588 * 86400000 is 210866803200000. J comes first so that a script can call j in
// its last expression.
#define EPOCH J "var d = new Date(); d.setTime(210866803200000); "
// 1 January 2024 is 19723 days after 1 January 1970: 54 * 365 plus 13 leap days. 3723004 is 1
// hour, 2 minutes, 3 seconds and 4 milliseconds, so each field has a value of its own and a mix-up
// of two getters shows.
#define DAY2024 J "var e = new Date(); e.setTime(210866803200000 + 86400000 * 19723 + 3723004); "

// Date setters do not carry: going from 31 January to June gives NaN, since there is no 31 June,
// and the NaN is stored as well. Time setters do carry: 1500.7 milliseconds is cut to 1500 and,
// added to second 3, gives second 4 and 500 milliseconds. An undefined optional argument leaves
// its field as it was. With -1, valueOf still returns the number, while the field getters and
// getTime give NaN and the texts are empty.
const DateCase dateCases[] = {
    // Splitting the time value.
    {EPOCH "d.getDay() + ' ' + d.getTime() + ' ' + d.toString()", "4 0 Thu Jan 1 00:00:00 1970"},
    {EPOCH "j(d.valueOf(), d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMilliseconds())",
     "210866803200000,1970,0,1,0,0"},
    {EPOCH "d.toDateString() + '|' + d.toTimeString() + '|' + d.toLocaleString() + '|' + d.toUTCString()",
     "Thu Jan 1 1970|00:00:00|Thu Jan 1 00:00:00 1970|Thu Jan 1 00:00:00 1970"},
    {EPOCH "d.toLocaleDateString() + '|' + d.toLocaleTimeString()", "Thu Jan 1 1970|00:00:00"},
    {DAY2024 "j(e.getFullYear(), e.getMonth(), e.getDate(), e.getDay(), e.getHours(), e.getMinutes(), "
             "e.getSeconds(), e.getMilliseconds())",
     "2024,0,1,1,1,2,3,4"},
    {DAY2024 "j(e.getUTCFullYear(), e.getUTCMonth(), e.getUTCDate(), e.getUTCDay(), e.getUTCHours(), "
             "e.getUTCMinutes(), e.getUTCSeconds(), e.getUTCMilliseconds())",
     "2024,0,1,1,1,2,3,4"},
    // Sunday and Saturday.
    {DAY2024 "e.setDate(7); e.getDay() + ' ' + e.toDateString()", "0 Sun Jan 7 2024"},
    {DAY2024 "e.setDate(13); e.getDay()", "6"},
    // A Date made with arguments reads as time value 0.
    {J "var d = new Date(2020, 1, 1); j(d.valueOf(), d.getFullYear(), d.getMonth(), d.getDate(), d.toTimeString())",
     "0,-4713,10,24,00:00:00"},
    {"(new Date(2020, 1, 1)).getFullYear()", "-4713"},
    // Date setters.
    {DAY2024 "e.setFullYear(2024, 1, 29); e.toString()", "Thu Feb 29 01:02:03 2024"},
    {DAY2024 "e.setFullYear(2024, 1, 29); e.setDate(30) + ' ' + e.valueOf()", "NaN NaN"},
    {DAY2024 "e.setMonth(12)", "NaN"},
    {DAY2024 "e.setMonth(-1)", "NaN"},
    {DAY2024 "e.setMonth(3); e.setMonth(0); e.toString()", "Mon Jan 1 01:02:03 2024"},
    {DAY2024 "e.setFullYear(2030); e.toString()", "Tue Jan 1 01:02:03 2030"},
    {DAY2024 "e.setDate(31); e.setMonth(5)", "NaN"},
    {DAY2024 "e.setDate(15); e.setMonth(5, undefined); e.toString()", "Sat Jun 15 01:02:03 2024"},
    {DAY2024 "e.setMonth(1.9, 2.9); e.toDateString()", "Fri Feb 2 2024"},
    {DAY2024 "e.setFullYear(2025, 1, 29)", "NaN"},
    {DAY2024 "e.setFullYear(1e10)", "NaN"},
    {DAY2024 "e.setDate(1 / 0)", "NaN"},
    {DAY2024 "e.setDate('x')", "NaN"},
    {DAY2024 "e.setFullYear(2000) - e.valueOf()", "0"},
    // Time-of-day setters carry and borrow.
    {DAY2024 "e.setHours(25); e.toString() + ' ' + e.getMilliseconds()", "Tue Jan 2 01:02:03 2024 4"},
    {DAY2024 "e.setHours(-1); e.toString()", "Sun Dec 31 23:02:03 2023"},
    {DAY2024 "e.setMinutes(5, 6, 7); j(e.getMinutes(), e.getSeconds(), e.getMilliseconds())", "5,6,7"},
    {DAY2024 "e.setMinutes(5, undefined, 7); j(e.getMinutes(), e.getSeconds(), e.getMilliseconds())", "5,3,7"},
    {DAY2024 "e.setSeconds(10); j(e.getSeconds(), e.getMilliseconds())", "10,4"},
    {DAY2024 "e.setMilliseconds(1500.7); j(e.getSeconds(), e.getMilliseconds())", "4,500"},
    {DAY2024 "e.setUTCHours(12, 30, 0, 0); e.toTimeString()", "12:30:00"},
    {DAY2024 "e.setHours(1e300)", "NaN"},
    // An argument's valueOf that moves the date does not change the start.
    {DAY2024 "var v = new Object(); v.valueOf = function () { e.setTime(210866803200000); return 5; }; "
             "e.setHours(v); e.toString()",
     "Mon Jan 1 05:02:03 2024"},
    {DAY2024 "var v = new Object(); v.valueOf = function () { e.setTime(210866803200000); return 5; }; "
             "e.setDate(v); e.toString()",
     "Fri Jan 5 01:02:03 2024"},
    {DAY2024 "e.setHours()", "NaN"},
    // The limit on time values.
    {EPOCH "d.setTime(9e15) + ' [' + d.toString() + ']'", "NaN []"},
    {EPOCH "d.setTime(8.64e15); d.toString()", "Wed Aug 7 00:00:00 269078"},
    {EPOCH "d.setTime(-0); 1 / d.valueOf()", "Infinity"},
    {EPOCH "d.setTime('12') + 1", "13"},
    // NaN, infinite and negative time values.
    {EPOCH "d.setTime(-1); j(d.valueOf(), d.getFullYear(), d.getTime(), d.getHours(), d.getDay(), "
           "'[' + d.toString() + d.toDateString() + d.toTimeString() + ']')",
     "-1,NaN,NaN,NaN,NaN,[]"},
    {EPOCH "d.setTime(1 / 0); j(d.valueOf(), d.getMonth(), d.setHours(1), d.getTimezoneOffset())",
     "Infinity,NaN,NaN,0"},
    {EPOCH "d.setTime(0 / 0); j(d.getDate(), d.setFullYear(2000, 0, 1), d.setMilliseconds(0))", "NaN,NaN,NaN"},
    {"Date.prototype.valueOf() + ' ' + Date.prototype.getFullYear()", "NaN NaN"},
    // Properties and registration.
    {"Date.prototype.length + ' ' + Date.length + ' ' + Date.prototype.setHours.length + ' ' + "
     "Date.prototype.setMinutes.length + ' ' + Date.prototype.setUTCMinutes.length",
     "7 1 4 2 3"},
    {"var d = new Date(); typeof d.getYear + ' ' + typeof Date.parse + ' ' + typeof Date.UTC", "undefined undefined "
                                                                                               "undefined"},
    {"var s = ''; for (var k in Date.prototype) if (k == 'length') s += k; s", "length"},
    {"(new Date()).getTimezoneOffset()", "0"},
    {"var o = new Object(); o.f = Date.prototype.getTimezoneOffset; o.f()", "0"},
    // setTime takes any this.
    {"var o = new Object(); o.f = Date.prototype.setTime; o.f('7') + ' ' + o", "7 [object Object]"},
    // Errors.
    {"Date()", "THROW: bad signature in builtin call 1"},
    {"Date(1, 2)", "THROW: bad signature in builtin call 1"},
    {"var o = new Object();\no.f = Date.prototype.getDay;\no.f()", "THROW: Date object required 3"},
    {"var o = new Object(); o.f = Date.prototype.setHours; o.f(1)", "THROW: Date object required 1"},
    {"var o = new Object(); o.f = Date.prototype.toString; o.f()", "THROW: Date object required 1"},
    {"var d = new Date(); new d.getDay()", "THROW: new must be given a constructor object 1"},
};

#undef EPOCH
#undef DAY2024
#undef J

// Every script runs in UTC, the default of runScript, so local and UTC getters are expected to
// agree.
TEST(DateObject, ScriptsGiveTheirCompletions)
{
    // Each case starts a process of its own, so variables and changes to objects cannot leak from
    // one script into the next.
    for (const DateCase& c : dateCases)
        EXPECT_EQ(runScript(QString::fromUtf8(c.script)).toStdString(), c.expected) << c.script;
}

// The clock cannot be fixed, so the engine is compared with the system's date command, run in the
// same zone.
TEST(DateObject, NewDateIsTheCurrentLocalYear)
{
    const ChildRun year = runChild(QStringLiteral("date"), {QStringLiteral("+%Y")}, QStringLiteral("UTC"));
    // Without this check a missing date command would show up only as a puzzling difference
    // between two texts.
    ASSERT_EQ(year.exitCode, 0);
    // Both spellings have to parse alike: in the first, new takes Date with its empty argument
    // list and the method is called on the result.
    for (const char* script : {"new Date().getFullYear()", "(new Date()).getFullYear()"}) {
        QString ours = runScript(QString::fromLatin1(script));
        // At the turn of a year the two may straddle it; ask once more.
        if (ours != year.out)
            ours = runScript(QString::fromLatin1(script));
        EXPECT_EQ(ours, year.out) << script;
    }
    // getTime is the clock's time in milliseconds since 1970.
    const ChildRun seconds = runChild(QStringLiteral("date"), {QStringLiteral("+%s")}, QStringLiteral("UTC"));
    ASSERT_EQ(seconds.exitCode, 0);
    // Appending three zeros to the text turns seconds into milliseconds without any arithmetic.
    const QString now = seconds.out + QStringLiteral("000");
    // Four results in one line: getTime lies within a minute of the command's clock, the text form
    // is not empty, valueOf and getTime differ by exactly the value of 1 January 1970, as they
    // should in UTC, and a second Date is less than a minute later. The minute allows for the time
    // it takes to start the processes.
    const QString script = QStringLiteral("var d = new Date(); var t = d.getTime() - ") + now +
                           QStringLiteral("; (t > -60000 && t < 60000) + ' ' + (d.toString() != '') + ' ' + "
                                          "(d.valueOf() - d.getTime() - 210866803200000) + ' ' + "
                                          "(new Date().getTime() - d.getTime() < 60000)");
    EXPECT_EQ(runScript(script).toStdString(), "true true 0 true");
}

// getTime reads the calendar time as local time; valueOf keeps the zone-free
// value.
TEST(DateObject, GetTimeFollowsTheLocalTimeZone)
{
    const QString script = QStringLiteral("var d = new Date(); d.setTime(210866803200000); "
                                          "d.getTime() + ' ' + d.valueOf() + ' ' + d.getHours() + ' ' + "
                                          "d.getTimezoneOffset()");
    // In UTC the two scales differ only by their starting points, so midnight of 1 January 1970
    // gives 0.
    EXPECT_EQ(runScript(script, QStringLiteral("UTC")), QStringLiteral("0 210866803200000 0 0"));
    // In a POSIX TZ text the sign is turned round: JST-9 is nine hours ahead of UTC. Local
    // midnight there comes before midnight in UTC, so getTime gives -9 * 3600000 = -32400000. The
    // hour stays 0, and getTimezoneOffset returns 0 in this zone too.
    EXPECT_EQ(runScript(script, QStringLiteral("JST-9")), QStringLiteral("-32400000 210866803200000 0 0"));
    // EST5 is five hours behind UTC, so local midnight comes later: 5 * 3600000 = 18000000.
    EXPECT_EQ(runScript(script, QStringLiteral("EST5")), QStringLiteral("18000000 210866803200000 0 0"));
    // 31 March 2024 in central Europe: 02:30 is skipped by the change to
    // summer time, so it has no UTC time, but keeps its fields and text.
    const QString cet = QStringLiteral("CET-1CEST,M3.5.0,M10.5.0/3");
    // Day 19813 is 31 March: 19723 for 1 January 2024 plus 31 + 29 + 30. The placeholder takes the
    // time of day in milliseconds.
    const QString spring = QStringLiteral("var d = new Date(); d.setTime(210866803200000 + 86400000 * 19813 + %1); "
                                          "d.toString() + '|' + d.getTime() + ' ' + d.getHours()");
    // 9000000 is 02:30, inside the skipped hour. Only getTime needs a UTC time and gives NaN;
    // getHours and toString work from the stored fields.
    EXPECT_EQ(runScript(spring.arg(9000000), cet), QStringLiteral("Sun Mar 31 02:30:00 2024|NaN 2"));
    // 12600000 is 03:30, already in summer time and two hours ahead of UTC, so getTime gives 01:30
    // UTC: (19813 * 86400 + 5400) * 1000 = 1711848600000.
    EXPECT_EQ(runScript(spring.arg(12600000), cet), QStringLiteral("Sun Mar 31 03:30:00 2024|1711848600000 3"));
}

// Errors of the Date methods are error objects of their kind with the
// location of the call.
TEST(DateObject, ErrorsAreErrorObjectsWithTheirLocation)
{
    // line counts from 1, and sourceLine is the text of that line without its line break.
    struct ErrorCase {
        const char* script;
        const char* name;
        const char* message;
        int line;
        const char* sourceLine;
    };
    const ErrorCase cases[] = {
        {"var o = new Object();\no.f = Date.prototype.valueOf;\no.f();\n", "TypeError", "Date object required", 3,
         "o.f();"},
        {"1;\nDate(5);", "Error", "bad signature in builtin call", 2, "Date(5);"},
        {"var d = new Date();\nvar x = new d.setTime(1);", "TypeError", "new must be given a constructor object", 2,
         "var x = new d.setTime(1);"},
    };
    for (const ErrorCase& c : cases) {
        // A new runner for each case keeps the globals of one script out of the next.
        ScriptRunner runner;
        // The name given here is the one expected back in fileName; no such file is read.
        ESCompletion completion = runner.context->evaluate(QStringLiteral("dates.js"), QString::fromUtf8(c.script));
        // The two assertions stop the test before properties are read from a value that may be no
        // error object.
        ASSERT_EQ(completion.kind, ESCompletion::Throw) << c.script;
        ASSERT_TRUE(completion.value.isObject()) << c.script;
        EXPECT_EQ(runner.property(completion.value, "name").toStdString(), c.name) << c.script;
        EXPECT_EQ(runner.property(completion.value, "message").toStdString(), c.message) << c.script;
        EXPECT_EQ(runner.property(completion.value, "fileName").toStdString(), "dates.js") << c.script;
        // Properties are read as text, so the expected line number is turned into text too.
        EXPECT_EQ(runner.property(completion.value, "lineNumber").toStdString(), std::to_string(c.line)) << c.script;
        EXPECT_EQ(runner.property(completion.value, "sourceLine").toStdString(), c.sourceLine) << c.script;
    }
}

} // namespace
