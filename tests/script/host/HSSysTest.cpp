// The Script, WScript and HSSys objects against real files, devices and
// child processes.
#include "HostTestSupport.h"

#include "script/host/ScriptQuestionInterface.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The expected text is the script's result as text; an exception raised by the script is expected
// as text beginning with "THROW: ".
struct HSSysCase {
    const char* script;
    const char* expected;
};

// The cases run in order in one runner, so a later script sees the variables and files left by
// earlier ones. A mismatch is reported with its script and the remaining cases still run.
void hssysExpectRuns(HostRunner& runner, std::initializer_list<HSSysCase> cases)
{
    for (const HSSysCase& k : cases)
        EXPECT_EQ(runner.run(QString::fromUtf8(k.script)), QString::fromUtf8(k.expected)) << k.script;
}

// Returns standard output only. A program that cannot be started yields an empty string, so the
// caller's comparison fails rather than this helper.
QString hssysCommandOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Answers yes or no as told and stores each question as two entries, title then text. It publishes
// itself in scriptQuestion while it lives and leaves null there afterwards, whatever was set
// before.
class HSSysRecordingQuestion : public ScriptQuestionInterface {
public:
    HSSysRecordingQuestion() { scriptQuestion = this; }
    ~HSSysRecordingQuestion() override { scriptQuestion = nullptr; }
    bool askYesNo(const QString& title, const QString& text) override
    {
        asked << title << text;
        return answer;
    }
    QStringList asked;
    bool answer = true;
};

} // namespace

// The console must exist before the scripts run, as Echo writes to whichever one is installed at
// the time. Calling Echo without an argument prints the word "undefined", which gives the fourth
// line. The two script arguments come from the HostRunner constructor.
TEST(BuiltinScript, EchoSplitsLinesIntoTheConsoleAndScriptIsWScript)
{
    HostRunner runner;
    RecordingConsole console;
    hssysExpectRuns(runner, {
                                {"Script.Echo('a\\nb')", "undefined"},
                                {"WScript.Echo(7); WScript.Echo()", "undefined"},
                                {"WScript == Script", "true"},
                                {"Script.Arguments.length + ':' + Script.Arguments.join('|')", "2:first|zwei"},
                                {"Script.Echo.length + ' ' + Script.Echo.help",
                                 "0 <b>WScript.Echo(s)</b> echos string <i>s</i> to the output terminal."},
                                {"new Script.Echo('x')", "THROW: new must be given a constructor object 1"},
                            });
    EXPECT_EQ(console.lines, QStringList({"a", "b", "7", "undefined"}));
}

TEST(BuiltinScript, EchoWithoutAConsoleGoesNowhereAndOtherIdsAreRefused)
{
    HostRunner runner;
    // A console still installed at this point would receive the echo, and the case without one
    // would go untested.
    ASSERT_EQ(javaScriptConsole, nullptr);
    EXPECT_EQ(runner.run("Script.Echo('lost'); 1"), "1");
    ESObject* script = property(*runner.context, ESValue(runner.context->globalObject), "Script").object;
    // Hangs a method that BuiltinScript does not know on the Script object, with runner.script as
    // its host, so that the call reaches BuiltinScript::call and is refused there with a script
    // exception.
    ESMethodDescriptor other("other", "Script.prototype.other", 0, 0, 2, nullptr);
    runner.context->defineHostMethod(script, other, runner.context->functionPrototype, &runner.script);
    EXPECT_EQ(runner.run("\nScript.other()"), "THROW: bad signature in BuiltinScript::call 2");
}

// Descriptor 1 is pointed at a file for the length of one script, so the bytes that Echo really
// writes can be compared. The descriptor is put back before the first check on the result.
TEST(WScriptESClass, EchoWritesLatin1ToStandardOutputWithoutALineEnd)
{
    auto context = newContext();
    WScriptESClass wscript;
    wscript.install(context.get());
    QTemporaryDir directory;
    QByteArray file = QFile::encodeName(directory.filePath("out"));
    // Text already buffered in stdout would otherwise be flushed into the file later and mix with
    // the script's output.
    std::fflush(stdout);
    int saved = dup(1);
    int target = open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Stops before descriptor 1 is replaced, so a failed open leaves the test program's own output
    // working.
    ASSERT_GE(target, 0);
    dup2(target, 1);
    // Descriptor 1 now refers to the file by itself, so the extra one can go.
    close(target);
    // The script's result is its last expression, the method's length, which is 1 here but 0 for
    // the Echo of BuiltinScript.
    QString result = run(*context, QString::fromUtf8("WScript.Echo('h\u00e9'); WScript.Echo(1); WScript.Echo.length"));
    // Must come before the restore, or echoed text still in the buffer would go to the real
    // standard output and be missing from the file.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    EXPECT_EQ(result, "1");
    QFile out(QString::fromLocal8Bit(file));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The single byte e9 shows Latin-1, since UTF-8 would give c3 a9. The literal is split because
    // a hex escape takes all the hex digits that follow, so "\xe91" would be read as one escape.
    EXPECT_EQ(out.readAll(), QByteArray("h\xe9"
                                        "1"));
}

TEST(HSSysESClass, MethodsCarryTheirLengthAndHelp)
{
    HostRunner runner;
    ESContext& c = *runner.context;
    // The length is the property a script reads, which need not equal the number of arguments a
    // method accepts: popup has length 1 but also takes a title.
    const struct {
        const char* name;
        int length;
    } methods[] = {
        {"renameFile", 2},
        {"copyFile", 2},
        {"removeFile", 1},
        {"fileExists", 1},
        {"fileSize", 1},
        {"makeDirectory", 1},
        {"removeDirectory", 1},
        {"writeStringToFile", 2},
        {"readStringFromFile", 1},
        {"writeByteArrayToFile", 2},
        {"readByteArrayFromFile", 1},
        {"crc32", 1},
        {"run", 2},
        {"getRunStdout", 0},
        {"getRunStderr", 0},
        {"packU32", 4},
        {"unpackU32", 3},
        {"popup", 1},
        {"appendStringToFile", 2},
    };
    ESValue hssys = property(c, ESValue(c.globalObject), "HSSys");
    for (const auto& method : methods) {
        ESValue function = property(c, hssys, method.name);
        // Has to stop the test, because the next line dereferences the function's object.
        ASSERT_TRUE(function.isObject()) << method.name;
        EXPECT_EQ(c.toString(function.object->value), QStringLiteral("HSSys.prototype.") + method.name);
        EXPECT_EQ(propertyText(c, function, "length"), QString::number(method.length)) << method.name;
        EXPECT_TRUE(propertyText(c, function, "help").startsWith(QStringLiteral("<b>HSSys.") + method.name + "("))
            << method.name;
    }
    hssysExpectRuns(
        runner,
        {
            {"HSSys.popup.help",
             "<b>HSSys.popup(text)</b> prompt the user with text and return true for yes and false for no."},
            {"HSSys.fileSize.help", "<b>HSSys.fileSize(path)</b> return the number of bytes in file <i>path</i>."},
            {"HSSys.crc32.help.indexOf(\"Note that this implementation doesn't reflect\") > 0", "true"},
        });
}

TEST(HSSysESClass, FilesAndDirectories)
{
    HostRunner runner;
    // The order matters. "s" is written, then appended to, which gives "xy" and size 2; "t" is
    // copied from it and renamed to "v", so a second rename or removal finds nothing. Several
    // arrays are written one after the other, and each element keeps its low 8 bits: 0x1ff and -1
    // both become ff. makeDirectory creates missing parents, while removeDirectory refuses "p" as
    // long as "q" is in it.
    hssysExpectRuns(runner, {
                                {"HSSys.fileExists(dir) + ' ' + HSSys.fileExists(dir + '/none')", "true false"},
                                {"HSSys.fileSize(dir + '/none')", "0"},
                                {"HSSys.readStringFromFile(dir + '/none')", "undefined"},
                                {"HSSys.readByteArrayFromFile(dir + '/none')", "undefined"},
                                {"HSSys.writeStringToFile(dir + '/s', 'x')", "true"},
                                {"HSSys.appendStringToFile(dir + '/s', 'y')", "true"},
                                {"HSSys.readStringFromFile(dir + '/s')", "xy"},
                                {"HSSys.fileSize(dir + '/s')", "2"},
                                {"HSSys.writeByteArrayToFile(dir + '/b', [1, 2], [3])", "true"},
                                {"HSSys.readByteArrayFromFile(dir + '/b').join()", "1,2,3"},
                                {"HSSys.writeByteArrayToFile(dir + '/c', [0x1ff, -1])", "true"},
                                {"HSSys.writeByteArrayToFile(dir + '/none/x', [1])", "false"},
                                {"HSSys.writeByteArrayToFile(dir + '/d', 5)", "THROW: array argument expected 1"},
                                {"HSSys.copyFile(dir + '/s', dir + '/t')", "true"},
                                {"HSSys.copyFile(dir + '/none', dir + '/u')", "false"},
                                {"HSSys.renameFile(dir + '/t', dir + '/v')", "true"},
                                {"HSSys.renameFile(dir + '/t', dir + '/w')", "false"},
                                {"HSSys.removeFile(dir + '/v')", "true"},
                                {"HSSys.removeFile(dir + '/v')", "false"},
                                {"HSSys.makeDirectory(dir + '/p/q')", "true"},
                                {"HSSys.removeDirectory(dir + '/p')", "false"},
                                {"HSSys.removeDirectory(dir + '/p/q')", "true"},
                            });
    // An outside program and a direct read check the bytes on disk, so matching mistakes in the
    // read and write methods cannot cancel out.
    EXPECT_EQ(hssysCommandOutput("xxd", {"-p", runner.path("b")}), "010203\n");
    EXPECT_EQ(runner.contents("c"), QByteArray("\xff\xff"));
    // The failed rename must not have created its target; contents gives "<missing>" for a file it
    // cannot open.
    EXPECT_EQ(runner.contents("w"), QByteArray("<missing>"));
}

TEST(HSSysESClass, FailedWritesAndHugeFilesAreReportedAsTheyAre)
{
    HostRunner runner;
    QString sparse = runner.path("sparse");
    // 5G is 5 * 2^30 = 5368709120 bytes, more than 32 bits can hold, so a size cut to 32 bits
    // would show. The file is sparse and takes up next to no disk space.
    ASSERT_EQ(QProcess::execute("truncate", {"-s", "5G", sparse}), 0);
    // On Linux, /dev/full opens normally but fails each write for lack of space. With buffered
    // output that error may appear only at the flush, so a method that checks just the open or the
    // buffered write would wrongly return true.
    hssysExpectRuns(runner, {
                                {"HSSys.writeStringToFile('/dev/full', 'x')", "false"},
                                {"HSSys.appendStringToFile('/dev/full', 'x')", "false"},
                                {"HSSys.writeByteArrayToFile('/dev/full', [1, 2])", "false"},
                                {"HSSys.fileSize(dir + '/sparse')", "5368709120"},
                            });
}

TEST(HSSysESClass, EndlessFilesEndWithTheMemoryLimit)
{
    HostRunner runner;
    // Allows 8 << 20 = 8388608 bytes beyond what the context already uses, so the limit is reached
    // soon whatever the setup cost.
    runner.context->setMemoryLimit(runner.context->memoryUsed() + (8 << 20));
    // Endless output of a program: lines (yes) and one line without end (seq).
    for (const char* script : {"HSSys.readStringFromFile('/dev/zero')", "HSSys.readByteArrayFromFile('/dev/zero')",
                               "HSSys.run('yes', true)", "HSSys.run('seq -s x 1 1000000000', true)"}) {
        // The limit ends the script with a C++ exception that leaves run, not with a "THROW: "
        // text. Reaching the line after run means the endless input was somehow accepted.
        try {
            runner.run(script);
            ADD_FAILURE() << script;
        } catch (const ESFatalError& error) {
            EXPECT_EQ(error.message, "script memory limit reached") << script;
        }
    }
    // The same context still runs scripts afterwards, and the aborted commands left no partial
    // output to be read.
    EXPECT_EQ(runner.run("HSSys.getRunStdout()"), "");
}

// A FIFO is refused at once, for reading and writing, instead of waiting for
// its other end. A child opens that end after a while, so that a wait ends
// late with a result of its own.
TEST(HSSysESClass, FifosAreRefusedWithoutWaiting)
{
    HostRunner runner;
    const QString fifo = runner.path("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const HSSysCase cases[] = {
        {"HSSys.readStringFromFile(dir + '/fifo')", "undefined"},
        {"HSSys.readByteArrayFromFile(dir + '/fifo')", "undefined"},
        {"HSSys.fileSize(dir + '/fifo')", "0"},
        {"HSSys.writeStringToFile(dir + '/fifo', 'x')", "false"},
        {"HSSys.appendStringToFile(dir + '/fifo', 'x')", "false"},
        {"HSSys.writeByteArrayToFile(dir + '/fifo', [1])", "false"},
        {"BinaryFile.load(dir + '/fifo')", "false"},
        {"BinaryFile.resize(2, 7); BinaryFile.save(dir + '/fifo')", "false"},
    };
    for (const HSSysCase& k : cases) {
        QProcess other;
        // The shell gets the FIFO's path as $0, sleeps two seconds, opens it for both reading and
        // writing, which does not block on Linux, and holds it for one more second. timeout ends
        // the child after 10 seconds at the latest.
        other.start("timeout", {"10", "sh", "-c", "sleep 2; exec 3<>\"$0\"; sleep 1", fifo});
        ASSERT_TRUE(other.waitForStarted(10000));
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(runner.run(QString::fromUtf8(k.script)), QString::fromUtf8(k.expected)) << k.script;
        // The limit lies below the child's two seconds, so a call that waited for the other end
        // would exceed it even if its result were right.
        EXPECT_LT(timer.elapsed(), 1500) << k.script;
        // timeout passes the signal on to the whole group.
        other.terminate();
        other.waitForFinished(10000);
    }
    // Regular files and devices that do not block still work.
    hssysExpectRuns(runner, {
                                {"HSSys.writeStringToFile('/dev/null', 'x')", "true"},
                                {"HSSys.writeByteArrayToFile(dir + '/r', [5, 6])", "true"},
                                {"BinaryFile.load(dir + '/r') + ' ' + BinaryFile.length()", "true 2"},
                                {"BinaryFile.save(dir + '/s')", "true"},
                                {"HSSys.readByteArrayFromFile(dir + '/s').join()", "5,6"},
                            });
    QFileInfo saved(runner.path("s"));
    // A file made by BinaryFile.save must not be readable by the group or by others.
    EXPECT_EQ(int(saved.permissions() & (QFile::ReadGroup | QFile::ReadOther)), 0);
}

// The nine input bytes are the ASCII digits 1 to 9, the usual CRC check text. The expected
// 4236843288 is 0xFC891918, not the 0xCBF43926 of the reflected CRC-32 known from zlib, so
// swapping in a library function would change the results scripts see.
TEST(HSSysESClass, Crc32AndPacking)
{
    HostRunner runner;
    // Without the last argument the high byte comes first: 0x11223344 is stored as 17, 34, 51, 68,
    // and true reverses that. Reading b from offset 0 takes 9, 68, 51, 34, or 09443322, printed
    // without its leading zero. Elements count by their low 8 bits, so 0x1ff, -1, 256, 2 read as
    // ffff0002. A first argument that is no object is returned unchanged. Offsets do not wrap at
    // 32 bits: the fourth byte after 4294967295 lands at 4294967298.
    hssysExpectRuns(runner, {
                                {"HSSys.crc32([0x31,0x32,0x33,0x34,0x35,0x36,0x37,0x38,0x39])", "4236843288"},
                                {"HSSys.crc32([])", "undefined"},
                                {"HSSys.crc32('123')", "THROW: array argument expected 1"},
                                {"a = []; HSSys.packU32(a, 0, 0x11223344); a.join()", "17,34,51,68"},
                                {"HSSys.unpackU32(a, 0).toString(16)", "11223344"},
                                {"b = [9]; HSSys.packU32(b, 1, 0x11223344, true); b.join()", "9,68,51,34,17"},
                                {"HSSys.unpackU32(b, 1, true).toString(16)", "11223344"},
                                {"HSSys.unpackU32(b, 0, false).toString(16)", "9443322"},
                                {"HSSys.unpackU32([0x1ff, -1, 256, 2], 0, false).toString(16)", "ffff0002"},
                                {"HSSys.packU32(5, 0, 1)", "5"},
                                {"HSSys.unpackU32('s', 0)", "s"},
                                {"c = {}; HSSys.packU32(c, 4294967295, 1, true); c[4294967298]", "0"},
                            });
}

TEST(HSSysESClass, RunWaitsCollectsAndRedirectsWithoutAShell)
{
    HostRunner runner;
    QString current = QDir::currentPath();
    // Commands start in the current directory, so the relative "f" below ends up in the temporary
    // one. The old directory is restored after the cases because the setting is shared by the
    // whole process.
    QDir::setCurrent(runner.directory.path());
    // The cases build on each other: running 'true' with false keeps the output collected before,
    // so the error of ls can still be read. Collected text loses its final newline, as "a\nc"
    // shows. Double quotes group words and "> f" redirects, but $HOME, backquotes and ";" reach
    // echo as plain text because no shell is involved. A program that cannot be started gives -1.
    hssysExpectRuns(runner, {
                                {"HSSys.run('ls /nonexistent', true)", "2"},
                                {"HSSys.getRunStderr().indexOf('No such file or directory') > 0", "true"},
                                {"HSSys.getRunStdout()", ""},
                                {"HSSys.run('true', false)", "0"},
                                {"HSSys.getRunStderr().indexOf('/nonexistent') > 0", "true"},
                                {"HSSys.run('sh -c \"echo a; echo b >&2; echo c\"', true)", "0"},
                                {"HSSys.getRunStdout() + '|' + HSSys.getRunStderr()", "a\nc|b"},
                                {"HSSys.run('echo hi > f', true)", "0"},
                                {"HSSys.run('echo \"$HOME\" `x` ; y', true) + HSSys.getRunStdout()", "0$HOME `x` ; y"},
                                {"HSSys.run('no-such-program-here', true)", "-1"},
                            });
    QDir::setCurrent(current);
    EXPECT_EQ(runner.contents("f"), "hi\n");
}

TEST(HSSysESClass, PopupAsksTheQuestionBoxAndAnswersNoWithoutOne)
{
    HostRunner runner;
    // With no question object published, the answer is no, and nothing is recorded.
    EXPECT_EQ(runner.run("HSSys.popup('Continue?')"), "false");
    HSSysRecordingQuestion question;
    EXPECT_EQ(runner.run("HSSys.popup('Continue?')"), "true");
    question.answer = false;
    EXPECT_EQ(runner.run("HSSys.popup(1, 'Title')"), "false");
    EXPECT_EQ(runner.run("HSSys.popup('x', undefined)"), "false");
    // A missing or undefined title becomes "HSSys.popup", and the number 1 is asked as text. The
    // first popup is absent because it ran before the recorder existed.
    EXPECT_EQ(question.asked, QStringList({"HSSys.popup", "Continue?", "Title", "1", "HSSys.popup", "x"}));
}
