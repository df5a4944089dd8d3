// The explorer's widget-free rules: docking, dropped files, stars, titles,
// summaries and colours; sizes of real object files against readelf; the
// load progress's build-log groups and the places a failed load points to,
// from the real output of cmake and dtc.

#include "gui/output/ProjectLoadProgress.h"
#include "windows/explorer/ExplorerRules.h"
#include "windows/explorer/ItemSizes.h"
#include "windows/explorer/LoadErrorLocation.h"

#include "project/builder/BuildLogInterface.h"
#include "project/environment/PunctuationProvider.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the parent directories as needed and replaces an existing file. A failed open is
// reported but ends just this helper, so the test goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the non-empty lines of the program's output, with standard error merged in because
// compilers and cmake report there. The exit code is not passed on: a program that cannot start
// gives an empty list, so callers have to check what they got.
QStringList run(const QString& program, const QStringList& arguments, const QString& directory = QString())
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits a minute at most; after a timeout the lines are whatever had arrived by then.
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Names are compared exactly: "debug" in lower case falls to the second group, as does an empty
// name. The two results differ just in the leading caret.
TEST(ExplorerRules, DockSiteByPerspective)
{
    for (const char* active : {"Standard", "Debug", "Properties"})
        EXPECT_EQ(ExplorerRules::defaultDockSite(QLatin1String(active)), QStringLiteral("^DockLeftTop"));
    for (const char* other : {"Edit", "", "debug"})
        EXPECT_EQ(ExplorerRules::defaultDockSite(QLatin1String(other)), QStringLiteral("DockLeftTop"));
}

TEST(ExplorerRules, FirstDroppedSolutionOpens)
{
    QTemporaryDir dir;
    // The one file that really exists here. The .qvProject paths are accepted by name alone, while
    // y.wqp, which is never written, is passed over in favour of old.wqp.
    write(dir.path() + "/old.wqp", "x");
    const QString b = dir.path() + "/b.qvProject";
    const QString a = dir.path() + "/a.qvProject";
    // The order of the drop decides, not the alphabet: b before a opens b. In the second case the
    // upper-case extension does not count and y.wqp does not exist, so nothing opens. In the last,
    // unsuitable files are skipped until a.qvProject is reached.
    struct Case {
        QStringList files;
        QString opened;
    } cases[] = {
        {{b, a}, b},
        {{dir.path() + "/x.QVPROJECT", dir.path() + "/y.wqp"}, QString()},
        {{dir.path() + "/y.wqp", dir.path() + "/old.wqp"}, dir.path() + "/old.wqp"},
        {{dir.path() + "/readme.txt", dir.path() + "/noext", a}, a},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExplorerRules::solutionToOpen(c.files), c.opened) << c.files.join(' ').toStdString();
}

TEST(ExplorerRules, StarredNamesMatchAnywhere)
{
    // The text reads main*;start\;up.s. The first semicolon separates, the escaped one stays in
    // the name and loses its backslash, which leaves two patterns.
    const QStringList patterns = ExplorerRules::splitEscapedList(QStringLiteral("main*;start\\;up.s"));
    EXPECT_EQ(patterns, (QStringList{QStringLiteral("main*"), QStringLiteral("start;up.s")}));
    // The pattern matches although the name starts with "src/", so it need not begin at the start
    // of the path. Case still counts, as the MAIN.c line shows, and an empty list stars nothing.
    EXPECT_TRUE(ExplorerRules::isStarred(QStringLiteral("src/main.c"), patterns));
    EXPECT_TRUE(ExplorerRules::isStarred(QStringLiteral("boot/start;up.s"), patterns));
    EXPECT_FALSE(ExplorerRules::isStarred(QStringLiteral("src/MAIN.c"), patterns));
    EXPECT_FALSE(ExplorerRules::isStarred(QStringLiteral("src/main.c"), QStringList()));
}

TEST(ExplorerRules, TitlesFollowThePunctuation)
{
    // The provider made with 1 gives curly quotes and the one made with 0 straight ones. A
    // folder's title is its bare name, so neither matters there.
    const PunctuationProvider typographic(1);
    const PunctuationProvider plain(0);
    EXPECT_EQ(ExplorerRules::title(ExplorerRules::Project, QStringLiteral("App"), typographic),
              QString::fromUtf8("Project \u2018App\u2019"));
    EXPECT_EQ(ExplorerRules::title(ExplorerRules::Solution, QStringLiteral("S"), plain),
              QStringLiteral("Solution 'S'"));
    EXPECT_EQ(ExplorerRules::title(ExplorerRules::Folder, QStringLiteral("Src"), typographic), QStringLiteral("Src"));
}

TEST(ExplorerRules, SummariesAndColours)
{
    // Parts that have nothing to say drop out together with their comma: zero files with modified
    // options leaves "modified options", and zero files without them leaves an empty text. One
    // file takes the singular.
    EXPECT_EQ(ExplorerRules::folderSummary(1, false), QStringLiteral("1 file"));
    EXPECT_EQ(ExplorerRules::folderSummary(3, true), QStringLiteral("3 files, modified options"));
    EXPECT_EQ(ExplorerRules::folderSummary(0, true), QStringLiteral("modified options"));
    EXPECT_EQ(ExplorerRules::folderSummary(0, false), QString());
    EXPECT_EQ(ExplorerRules::projectCount(2), QStringLiteral("2 projects"));
    EXPECT_EQ(ExplorerRules::projectCount(0), QString());
    const QColor grey(128, 128, 128);
    // For a file the first flag turns the text grey, and the second alone changes nothing. An
    // options group stays green even with the first flag set. An invalid QColor means that the
    // rule names no colour.
    EXPECT_EQ(ExplorerRules::columnZeroColour(ExplorerRules::File, true, true), grey);
    EXPECT_FALSE(ExplorerRules::columnZeroColour(ExplorerRules::File, false, true).isValid());
    EXPECT_EQ(ExplorerRules::columnZeroColour(ExplorerRules::Project, false, true), QColor(160, 0, 0));
    EXPECT_EQ(ExplorerRules::columnZeroColour(ExplorerRules::Folder, false, true), QColor(0, 0, 160));
    EXPECT_EQ(ExplorerRules::columnZeroColour(ExplorerRules::OptionsGroup, true, true), QColor(0, 128, 0));
    EXPECT_FALSE(ExplorerRules::columnZeroColour(ExplorerRules::PathRow, false, true).isValid());
}

// Code, data and read-only data as readelf lists the sections (flags with
// X; with W and A; with A alone) plus the common symbols.
ItemSizes readelfSizes(const QString& object)
{
    ItemSizes sizes;
    // Group 2 is the size in hex and group 3 the flags, found by position after name, type,
    // address and offset. A row ending in "00002c 00 AX 0 0 2" gives 0x2c, so 44 bytes go to code.
    // The flags may be empty, which the next test then rejects.
    const QRegularExpression row(QStringLiteral(
        R"(^\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+[0-9a-f]+\s+[0-9a-f]+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([A-Za-z]*)\s)"));
    for (const QString& line :
         run(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), object})) {
        const QRegularExpressionMatch match = row.match(line);
        // Sections without A take no memory on the target, such as debug information and symbol
        // tables, so they are left out.
        if (!match.hasMatch() || !match.captured(3).contains(QLatin1Char('A')))
            continue;
        const unsigned size = match.captured(2).toUInt(nullptr, 16);
        const QString flags = match.captured(3);
        // X is tested before W, so a section with both flags counts as code. Zero-initialised data
        // carries W and A and therefore lands in data.
        if (flags.contains(QLatin1Char('X')))
            sizes.code += size;
        else if (flags.contains(QLatin1Char('W')))
            sizes.data += size;
        else
            sizes.readOnlyData += size;
    }
    // Common symbols get their place at link time and so appear in no section. They have to be
    // added from the symbol table.
    for (const QString& line :
         run(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-s"), QStringLiteral("-W"), object})) {
        // Split at blanks, a symbol row is number, value, size, type, binding, visibility,
        // section, name: the section is field 6 and the size field 2. This size is read as
        // decimal, unlike the hex sizes above.
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() >= 8 && fields.at(6) == QLatin1String("COM"))
            sizes.data += fields.at(2).toUInt();
    }
    // Set even when readelf printed nothing, in which case the sizes are zero; the caller has to
    // rule that out.
    sizes.state = ItemSizes::Known;
    return sizes;
}

// Option rows show integers grouped with their unit, and the special text
// for a zero; other types as stored.
TEST(ExplorerRules, OptionValueTexts)
{
    // Types 1 and 3 are grouped by thousands, and type 2 keeps its hex spelling but still
    // recognises 0x0 as zero. A zero without special text keeps its unit, as in "0 ms". An empty
    // value stays empty instead of becoming "Automatic", and text that is no number passes
    // through. Types 0 and 4 are shown as stored, even a zero with a special text.
    const struct {
        const char* value;
        int type;
        const char* suffix;
        const char* special;
        const char* shown;
    } cases[] = {
        {"1234567", 1, "", "", "1,234,567"},
        {"4096", 3, "bytes", "", "4,096 bytes"},
        {"0", 1, "bytes", "Automatic", "Automatic"},
        {"0x0", 2, "", "Default", "Default"},
        {"0x1000", 2, "", "Default", "0x1000"},
        {"0", 3, "ms", "", "0 ms"},
        {"", 1, "bytes", "Automatic", ""},
        {"fast", 1, "", "", "fast"},
        {"1234", 0, "", "", "1234"},
        {"0", 4, "", "Never", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExplorerRules::optionDisplayText(c.value, c.type, c.suffix, c.special), QString::fromUtf8(c.shown))
            << c.value << " " << c.type;
}

TEST(ItemSizes, RealObjectsAgreeWithReadelf)
{
    QTemporaryDir dir;
    // The two sources cover the three sums: 300 bytes of constants, 4 bytes of initialised data
    // and 64 uninitialised bytes here, then a common block of 40 ints, 160 bytes, and five
    // constant ints in the other file.
    write(dir.path() + "/a.c", "const char table[300] = {1};\nint counter = 3;\nchar buffer[64];\n"
                               "int add(int a, int b) { return a + b + counter + table[a] + buffer[b]; }\n");
    write(dir.path() + "/b.c", "int common_block[40];\nstatic const int fixed[5] = {1,2,3,4,5};\n"
                               "int pick(int i) { return fixed[i] + common_block[i]; }\n");
    for (const char* name : {"a", "b"}) {
        const QString source = dir.path() + "/" + name + ".c";
        const QString object = dir.path() + "/" + name + ".o";
        // Without -fcommon, newer compilers put uninitialised globals into .bss, and the common
        // symbol path would go untested.
        run(QStringLiteral("arm-none-eabi-gcc"),
            {QStringLiteral("-mcpu=cortex-m3"), QStringLiteral("-mthumb"), QStringLiteral("-O1"),
             QStringLiteral("-fcommon"), QStringLiteral("-c"), source, QStringLiteral("-o"), object});
        // run() does not report failure, so a missing compiler or a compile error shows up here as
        // a missing object.
        ASSERT_TRUE(QFileInfo::exists(object)) << name;
        const ItemSizes ours = readObjectSizes(object);
        const ItemSizes oracle = readelfSizes(object);
        EXPECT_EQ(ours.state, ItemSizes::Known);
        EXPECT_EQ(ours.code, oracle.code) << name;
        EXPECT_EQ(ours.data, oracle.data) << name;
        EXPECT_EQ(ours.readOnlyData, oracle.readOnlyData) << name;
        // If both readers found nothing they would agree on zero; this makes sure that something
        // was measured.
        EXPECT_GT(ours.code, 0u);
    }
    // A truncated object, a text file and a missing file: no result.
    QFile whole(dir.path() + "/a.o");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // A 32-bit ELF header takes 52 bytes, so the first 100 keep it whole while the section table
    // it points to is cut off. The reader must notice that the offsets lead past the end.
    write(dir.path() + "/cut.o", whole.read(100));
    write(dir.path() + "/text.o", "not an object\n");
    for (const char* name : {"cut.o", "text.o", "missing.o"})
        EXPECT_EQ(readObjectSizes(dir.path() + "/" + name).state, ItemSizes::NoResult) << name;
}

TEST(ItemSizes, ColumnTextsAndColours)
{
    // The values are code, data, read-only data and state. Column 1 shows code, so the differences
    // to the base are plus and minus 1,024.
    const ItemSizes grown{3072, 100, 0, ItemSizes::Known};
    const ItemSizes base{2048, 100, 0, ItemSizes::Known};
    const ItemSizes shrunk{1024, 100, 0, ItemSizes::Known};
    // A default object stands for a missing base; the column then shows the size itself instead of
    // a difference.
    const ItemSizes none;
    SizeDisplay plain;
    EXPECT_EQ(sizeText(grown, base, 1, false, plain), QStringLiteral(" +1,024 "));
    EXPECT_EQ(sizeColour(grown, base, 1, false), QColor(244, 151, 88));
    EXPECT_EQ(sizeText(shrunk, base, 1, false, plain), QStringLiteral(" -1,024 "));
    EXPECT_EQ(sizeColour(shrunk, base, 1, false), QColor(134, 210, 126));
    // Equal sizes show the plain value, not "+0", and have a colour of their own.
    EXPECT_EQ(sizeText(base, base, 1, false, plain), QStringLiteral(" 2,048 "));
    EXPECT_EQ(sizeColour(base, base, 1, false), QColor(51, 153, 255));
    // The flag before the display settings puts the size in brackets. A size without a result
    // leaves just blanks.
    EXPECT_EQ(sizeText(grown, none, 1, true, plain), QStringLiteral(" [3,072] "));
    EXPECT_EQ(sizeText(ItemSizes{0, 0, 0, ItemSizes::NoResult}, none, 1, false, plain), QStringLiteral("   "));
    // Read-only data moves between the columns.
    const ItemSizes withConstants{100, 10, 50, ItemSizes::Known};
    SizeDisplay asCode;
    asCode.readOnlyAsCode = true;
    EXPECT_EQ(sizeText(withConstants, none, 1, false, asCode), QStringLiteral(" 150 "));
    EXPECT_EQ(sizeText(withConstants, none, 2, false, asCode), QStringLiteral(" 10 "));
    EXPECT_EQ(sizeText(withConstants, none, 2, false, plain), QStringLiteral(" 60 "));
    SizeDisplay bytes;
    // For this format just the leading blank and the sign are pinned down; the digits and unit
    // after them are left open.
    bytes.format = 1;
    EXPECT_TRUE(sizeText(shrunk, base, 1, false, bytes).startsWith(QStringLiteral(" -")))
        << sizeText(shrunk, base, 1, false, bytes).toStdString();
}

// Records what the build log was asked.
class RecordingLog : public BuildLogInterface {
public:
    void clear() override {}
    // The flags are logged in hex so that the expected lists can compare them digit by digit;
    // depth counts the open groups for hasGroup().
    void beginGroup(const QString& title, int flags) override
    {
        lines << QStringLiteral("begin %1 0x%2").arg(title).arg(flags, 0, 16);
        ++depth;
    }
    void endGroup(const QString&, const QString&) override
    {
        lines << QStringLiteral("end");
        --depth;
    }
    void addMessage(const QString& text, int) override { lines << QStringLiteral("message ") + text; }
    void addError(const QString&) override {}
    void addSuccess(const QString&, int, const QDateTime&, int) override {}
    void processOutput(const QString&, bool) override {}
    DiagnosticParser* diagnosticParser() const override { return nullptr; }
    void setDiagnosticParser(DiagnosticParser*) override {}
    bool hasGroup() const override { return depth > 0; }
    int groupTotal() const override { return total; }
    void setGroupTotal(int n) override { total = n; }
    int groupDone() const override { return done; }
    // The line is written here and not in setGroupTotal(), so it shows the total known at this
    // moment. A total set after the done count would appear as the old value.
    void setGroupDone(int n) override
    {
        done = n;
        lines << QStringLiteral("progress %1/%2").arg(done).arg(total);
    }
    QStringList lines;
    int depth = 0;
    int total = 0;
    int done = 0;
};

TEST(LoadProgress, GroupFlagsByKindAndDepth)
{
    RecordingLog log;
    RezovoProjectLoadProgress progress(&log);
    // A step of kind 0 at the top gets 0x446800, while the kind 3 step inside it gets 0x402800.
    // The same kind 3 at the top gives 0x486800, so a nested step loses both 0x4000 and the bit
    // for its kind.
    progress.beginStep(QStringLiteral("S"), 0);
    progress.beginStep(QStringLiteral("inner"), 3);
    EXPECT_EQ(progress.depth(), 2);
    progress.setProgress(1, 2);
    progress.endStep();
    progress.endStep();
    // The earlier steps are closed, so these run at the top level. Kinds 2 and 3 add 0x20000 and
    // 0x80000 to 0x406800, and the unknown kind 9 gets the same flags as kind 1.
    for (int kind : {1, 2, 3, 9}) {
        progress.beginStep(QStringLiteral("k"), kind);
        progress.endStep();
    }
    progress.addMessage(QStringLiteral("hello"));
    EXPECT_EQ(log.lines, (QStringList{"begin S 0x446800", "begin inner 0x402800", "progress 1/2", "end", "end",
                                      "begin k 0x406800", "end", "begin k 0x426800", "end", "begin k 0x486800", "end",
                                      "begin k 0x406800", "end", "message hello"}));
    // Messages are kept by the progress object as well as sent to the log, since locating an error
    // later reads them from here.
    EXPECT_EQ(progress.messages(), QStringList{QStringLiteral("hello")});
}

TEST(LoadProgress, CMakeErrorPointsToTheManagedFile)
{
    QTemporaryDir dir;
    write(dir.path() + "/src/CMakeLists.txt",
          "cmake_minimum_required(VERSION 3.13)\nproject(x NONE)\n\n\n\n\n\n\n\n\n\n"
          "message(FATAL_ERROR \"broken on purpose\")\n");
    // Made without a build log: messages are still collected, which is what the locator needs.
    RezovoProjectLoadProgress progress;
    const QStringList output =
        run(QStringLiteral("cmake"),
            {QStringLiteral("-S"), QStringLiteral("src"), QStringLiteral("-B"), QStringLiteral("build")}, dir.path());
    for (const QString& line : output)
        progress.addMessage(line);
    // Checks cmake's own wording first, so a change there, or a missing cmake, is not mistaken for
    // a fault in the locator.
    ASSERT_TRUE(output.contains(QStringLiteral("CMake Error at CMakeLists.txt:12 (message):")))
        << output.join('\n').toStdString();
    const LoadErrorLocation location = locateLoadError(progress.messages(), dir.path() + "/src/CMakeLists.txt");
    EXPECT_EQ(location.file, dir.path() + "/src/CMakeLists.txt");
    // cmake counts lines from 1 and the location from 0, so its 12 becomes 11. The file is the
    // full path that was passed in, although cmake printed a relative name.
    EXPECT_EQ(location.line, 11);
    // No column in the line: the caret goes to the line's start.
    EXPECT_EQ(location.column, 0);
    EXPECT_FALSE(location.deviceTree);
}

TEST(LoadProgress, DeviceTreeFailureIsRecognised)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dtc")).isEmpty())
        GTEST_SKIP() << "dtc is not installed";
    QTemporaryDir dir;
    // The cell list opened by "<" is never closed, so dtc stops with a syntax error.
    write(dir.path() + "/overlay.dts", "/dts-v1/;\n/ { node { prop = <1 2; }; };\n");
    RezovoProjectLoadProgress progress;
    for (const QString& line :
         run(QStringLiteral("dtc"),
             {QStringLiteral("-I"), QStringLiteral("dts"), QStringLiteral("-O"), QStringLiteral("dtb"),
              QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("overlay.dts")},
             dir.path()))
        progress.addMessage(line);
    // No managed file is given. The failure is still recognised as a device-tree one, but the
    // location names no file.
    const LoadErrorLocation location = locateLoadError(progress.messages(), QString());
    EXPECT_TRUE(location.deviceTree) << progress.messages().join('\n').toStdString();
    EXPECT_TRUE(location.file.isEmpty());
}

} // namespace
