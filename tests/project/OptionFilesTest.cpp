/*
 * Checks two kinds of text file used to pass arguments to build tools: option files, read line by
 * line into an argument list, and list files, written with one quoted name per line. Reading and
 * writing are static functions that report success as a bool. addOptionsFromFile builds on the
 * reading, adds a prefix to each option and, on failure, marks the build as failed and reports
 * through the Builder. A Builder subclass collects those messages so that tests can compare them,
 * and one test lets GCC itself read a list file back.
 */
#include "StandardTestSystem.h"
#include "project/builder/Builder.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class ErrorBuilder : public Builder {
public:
    void error(const QString& text) override { errors.append(text); }
    QStringList errors;
};

// Opening for writing truncates, so a test can reuse one name for several texts. The path is
// returned even if the open fails; the caller's own checks then show it.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(text);
    return path;
}

// An unreadable file also gives an empty array, so the emptied list below is compared only after
// the write has reported success.
QByteArray contents(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST(OptionFiles, ReadsOptionsAndSkipsComments)
{
    // Each text is a whole file. An option counts only if its line ends in a newline, so "-O2\n-g"
    // gives -O2 alone. A line with any part of a comment is dropped whole, and trailing blanks and
    // "\r" are kept.
    struct Case {
        const char* text;
        QStringList expected;
    };
    // In the fourth row -DA is kept, the comment opens on the second line and swallows -DB, -DC
    // goes with the line that closes it, and -DD is kept again.
    const Case cases[] = {
        {"-O2\n# comment\n-g\n", {"-O2", "-g"}},
        {"-O2\n-g", {"-O2"}},
        {"-DA /* note */\n-DB\n", {"-DB"}},
        {"-DA\n/* start\n-DB\nend */ -DC\n-DD\n", {"-DA", "-DD"}},
        {"// line\n-x\n\n-y\n", {"-x", "-y"}},
        {"x\n\n", {"x"}},
        {"-D A \r\n", {"-D A \r"}},
        {"", {}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // A new list for each row, because reading appends to what is there.
        QStringList out;
        ASSERT_TRUE(StandardProjectSystem::readOptionsFile(writeFile(dir, QStringLiteral("opts"), c.text), out));
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(OptionFiles, LongLinesAreReadWholeAndAppended)
{
    QTemporaryDir dir;
    // 3002 characters, to show that a long line isn't split into several options.
    const QByteArray longOption = "-D" + QByteArray(3000, 'x');
    QStringList out{QStringLiteral("-first")};
    ASSERT_TRUE(
        StandardProjectSystem::readOptionsFile(writeFile(dir, QStringLiteral("opts"), longOption + "\n-g\n"), out));
    EXPECT_EQ(out, QStringList({QStringLiteral("-first"), QString::fromLatin1(longOption), QStringLiteral("-g")}));
}

TEST(OptionFiles, UnreadableFileFailsTheBuild)
{
    QTemporaryDir dir;
    StandardTestSystem system;
    ErrorBuilder builder;
    QStringList out;
    const QString missing = dir.path() + QStringLiteral("/missing.opt");
    EXPECT_FALSE(StandardProjectSystem::readOptionsFile(missing, out));

    QStringList arguments;
    // The prefix goes in front of each option separately, so -g becomes -Wc,-g.
    EXPECT_TRUE(system.addOptionsFromFile(writeFile(dir, QStringLiteral("opts"), "-g\n-O1\n"), QStringLiteral("-Wc,"),
                                          arguments, &builder));
    EXPECT_EQ(arguments, QStringList({QStringLiteral("-Wc,-g"), QStringLiteral("-Wc,-O1")}));
    EXPECT_FALSE(system.buildFailed);

    EXPECT_FALSE(system.addOptionsFromFile(missing, QStringLiteral("-Wl,"), arguments, &builder));
    EXPECT_TRUE(system.buildFailed);
    // Exactly one message: the direct call above has no builder to report to.
    EXPECT_EQ(builder.errors, QStringList({QStringLiteral("Cannot load options file: ") + missing}));
    // The failed call added nothing; the two options from before remain.
    EXPECT_EQ(arguments.size(), 2);
}

TEST(OptionFiles, WritesQuotedListFile)
{
    QTemporaryDir dir;
    // Longer than a short list, so leftovers would show if the file weren't truncated.
    const QString path = writeFile(dir, QStringLiteral("objects.ind"), "old content that is longer\n");
    ErrorBuilder builder;
    EXPECT_TRUE(StandardProjectSystem::writeQuotedListFile(
        path, {QStringLiteral("/o/a.o"), QStringLiteral("b \"q\".o"), QStringLiteral("c\\d.o")}, &builder));
    EXPECT_EQ(contents(path), QByteArray("\"/o/a.o\"\n\"b \\\"q\\\".o\"\n\"c\\\\d.o\"\n"));
    // An empty list is no error and leaves an empty file.
    EXPECT_TRUE(StandardProjectSystem::writeQuotedListFile(path, {}, &builder));
    EXPECT_EQ(contents(path), QByteArray());
    EXPECT_TRUE(builder.errors.isEmpty());
}

// GCC reads each line of the list back as the one name written.
TEST(OptionFiles, GccReadsQuotesAndBackslashesInListFileNames)
{
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    if (gcc.isEmpty())
        GTEST_SKIP() << "gcc is not installed";
    QTemporaryDir dir;
    // The last name ends in a backslash. Unless it is doubled, it would escape the closing quote.
    const QStringList names{QStringLiteral("a \"q\".c"), QStringLiteral("b\\c.c"), QStringLiteral("d\\\"e.c"),
                            QStringLiteral("f\\")};
    // The files have to exist under exactly these names, so GCC fails if it reads any of them
    // differently.
    for (const QString& name : names)
        writeFile(dir, name, "int f(void);\n");
    const QString list = dir.path() + QStringLiteral("/sources.ind");
    ASSERT_TRUE(StandardProjectSystem::writeQuotedListFile(list, names));

    QProcess process;
    // The names in the list are relative, so GCC must run in their directory.
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // "f\" names no C source; -x c reads it as one all the same.
    process.start(
        gcc, {QStringLiteral("-fsyntax-only"), QStringLiteral("-x"), QStringLiteral("c"), QLatin1Char('@') + list});
    ASSERT_TRUE(process.waitForFinished(60000));
    // The exit code below means something only if the process didn't crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().constData();
}

TEST(OptionFiles, ListFileWriteFailuresAreReported)
{
    QTemporaryDir dir;
    ErrorBuilder builder;
    const QString noDirectory = dir.path() + QStringLiteral("/none/objects.ind");
    EXPECT_FALSE(StandardProjectSystem::writeQuotedListFile(noDirectory, {QStringLiteral("a.o")}, &builder));
    // The builder is optional. Without one the failure shows only in the result, so this call adds
    // nothing to the expected errors.
    EXPECT_FALSE(StandardProjectSystem::writeQuotedListFile(noDirectory, {QStringLiteral("a.o")}));
    QStringList expected{QStringLiteral("Cannot write file: ") + noDirectory};
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        // The device accepts the open and fails the write.
        EXPECT_FALSE(
            StandardProjectSystem::writeQuotedListFile(QStringLiteral("/dev/full"), {QStringLiteral("a.o")}, &builder));
        expected.append(QStringLiteral("Cannot write file: /dev/full"));
    }
    EXPECT_EQ(builder.errors, expected);
}

} // namespace
