// Tokenizers on real files through tokdump: the comment states of C files
// against clang's comment tokens, and clean runs over files of other kinds.
#include "TokdumpRun.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

// Lists the matching files directly in the directory; no flag asks for subdirectories, so nothing
// deeper is found. A directory that does not exist gives an empty list, which the callers have to
// notice by counting.
QStringList filesIn(const QString& directory, const QStringList& patterns)
{
    QStringList files;
    QDirIterator it(directory, patterns, QDir::Files);
    while (it.hasNext())
        files.append(it.next());
    // QDirIterator promises no order, so sorting keeps the sequence of files, and of any failures,
    // the same on each machine.
    files.sort();
    return files;
}

// The 1-based lines that start inside a comment token spanning lines.
QSet<int> linesInsideClangComments(const QString& path, int lineCount)
{
    QProcess process;
    const ProcessRun run =
        runProcess(process, QStringLiteral("c-index-test"),
                   {QStringLiteral("-test-annotate-tokens=%1:1:1:%2:1").arg(path).arg(lineCount + 1), path}, 120000);
    // A comment's text is printed with its own line breaks, so the dot has to match newlines,
    // while the multiline option lets ^ match at each printed line. The lazy group stops at the
    // first quote that is followed by a bracketed extent, so quotes inside the comment do not end
    // it.
    static const QRegularExpression comment(QStringLiteral("^Comment: \"(.*?)\" \\[(\\d+):\\d+ - (\\d+):\\d+\\]"),
                                            QRegularExpression::MultilineOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    QSet<int> lines;
    auto matches = comment.globalMatch(QString::fromUtf8(run.out));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        for (int line = match.captured(2).toInt() + 1; line <= match.captured(3).toInt(); ++line)
            lines.insert(line);
    }
    return lines;
}

// The 1-based lines whose start state is a comment state of the C tokenizer.
QSet<int> linesStartingInComments(const QString& path)
{
    // With --states each output line begins with the state in which that line starts. A line that
    // opens a comment is therefore left out and the line that closes it is included, which is the
    // same rule as for clang's extents.
    const ProcessRun run = runTokdump({"--kind", "c", "--states"}, path);
    EXPECT_EQ(run.status, 0) << path.toStdString() << run.err.toStdString();
    QSet<int> lines;
    int number = 0;
    for (const QByteArray& line : run.out.split('\n')) {
        ++number;
        // The number ends at the first space. The empty piece that split leaves after the final
        // newline converts to 0, which is not one of the states collected, so it adds no line.
        const int state = line.left(line.indexOf(' ')).toInt();
        if (state == 1 || state == 3 || state == 4)
            lines.insert(number);
    }
    return lines;
}

// Builds the two sets of line numbers for each file independently and demands that they be equal,
// so both a comment the tokenizer misses and one it sees wrongly show up.
TEST(RealFiles, CommentStatesOfCFilesAreClangsMultiLineComments)
{
    const QString root = corpusPath(QStringLiteral("cdt-projects/STM32CubeF0/"));
    // Only files directly in these two directories take part; sources in their subdirectories do
    // not.
    QStringList files = filesIn(root + "Middlewares/Third_Party/FreeRTOS/Source", {"*.c"});
    files += filesIn(root + "Drivers/STM32F0xx_HAL_Driver/Src", {"*.c"});
    int compared = 0;
    for (const QString& path : files) {
        const QByteArray text = fileContents(path);
        // A file with a documentation comment anywhere is passed over whole and does not add to
        // the count checked at the end.
        if (text.contains("/*!"))
            continue;
        // An unterminated last line counts as a line too: "a\nb" and "a\nb\n" both give 2.
        const int lineCount = text.count('\n') + (text.endsWith('\n') ? 0 : 1);
        const QSet<int> ours = linesStartingInComments(path);
        const QSet<int> clang = linesInsideClangComments(path, lineCount);
        EXPECT_EQ(ours, clang) << path.toStdString() << ": " << (ours - clang).size() << " lines only here, "
                               << (clang - ours).size() << " only in clang";
        // Fixed figures for one known file. They fail if both sides go wrong in the same way, for
        // instance by both finding no comments, which the comparison of sets alone would accept.
        if (path.endsWith(QLatin1String("/tasks.c"))) {
            EXPECT_EQ(lineCount, 5039);
            EXPECT_EQ(ours.size(), 781);
        }
        ++compared;
    }
    // Every file without documentation comments agrees; none is left out.
    EXPECT_EQ(compared, 36);
}

// A CMake module shipped with Debian's cmake.
QString cmakeModule()
{
    // The entries are sorted by name as text and the last one is taken. If there is no such
    // directory the result is a null string, which the caller's isFile check turns into a failure.
    const QStringList found = QDir(QStringLiteral("/usr/share")).entryList({"cmake-*"}, QDir::Dirs, QDir::Name);
    return found.isEmpty()
               ? QString()
               : QStringLiteral("/usr/share/") + found.last() + QStringLiteral("/Modules/FindPkgConfig.cmake");
}

// Several kinds are given a file of another language, such as a Forth source for "bas" and "bat".
// The test therefore asserts nothing about the tokens, only a zero exit status and one output line
// for each line of input.
TEST(RealFiles, EveryKindRunsCleanOverARealFile)
{
    const struct {
        QStringList arguments;
        QString path;
    } runs[] = {
        {{"--name", "CMakeLists.txt"}, cmakeModule()},
        {{"--kind", "dg"}, corpusPath("cdt-projects/STM32CubeF0/README.md")},
        {{"--kind", "qvDoc"}, corpusPath("forth/forth2012-test-suite/README.md")},
        {{"--kind", "S"}, corpusPath("cdt-projects/STM32F1_TrueStudio/I2C_HAL/startup/startup_stm32f407xx.s")},
        {{"--kind", "bas"}, corpusPath("forth/forth2012-test-suite/src/core.fr")},
        {{"--kind", "fth"}, corpusPath("forth/forth2012-test-suite/src/core.fr")},
        {{"--kind", "h"}, corpusPath("cdt-projects/STM32CubeF0/Drivers/CMSIS/Include/core_armv8mml.h")},
        {{"--kind", "xml"}, corpusPath("svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd")},
        {{"--kind", "md"}, corpusPath("cdt-projects/STM32CubeF0/README.md")},
        {{"--kind", "ld"},
         corpusPath("ldscripts/STM32CubeL4-HEAD/Projects/NUCLEO-L476RG/Templates/STM32CubeIDE/"
                    "STM32L476RGTX_FLASH.ld")},
        {{"--kind", "jam"}, corpusPath("stapl/jam-stapl/test/idcode.jam")},
        {{"--kind", "svf"}, corpusPath("stapl/jam-stapl/test/idcode.jam")},
        {{"--kind", "vhd"}, corpusPath("stapl/jam-stapl/test/idcode.jam")},
        {{"--kind", "yaml"}, corpusPath("cdt-projects/STM32CubeF0/README.md")},
        {{"--kind", "dts"}, corpusPath("cdt-projects/STM32CubeF0/Drivers/CMSIS/Include/core_armv8mml.h")},
        {{"--kind", "bat"}, corpusPath("forth/forth2012-test-suite/src/core.fr")},
        {{"--kind", "java"}, corpusPath("cdt-projects/STM32CubeF0/Middlewares/Third_Party/FreeRTOS/Source/list.c")},
        {{"--kind", "js"}, corpusPath("cdt-projects/STM32CubeF0/Middlewares/Third_Party/FreeRTOS/Source/list.c")},
        {{"--kind", "xc"}, corpusPath("cdt-projects/STM32CubeF0/Middlewares/Third_Party/FreeRTOS/Source/list.c")},
    };
    for (const auto& run : runs) {
        // A missing corpus file stops the test here with its path, before it could look like a
        // failure of tokdump.
        ASSERT_TRUE(QFileInfo(run.path).isFile()) << run.path.toStdString();
        const ProcessRun dump = runTokdump(run.arguments, run.path);
        EXPECT_EQ(dump.status, 0) << run.arguments.join(' ').toStdString() << ": " << dump.err.toStdString();
        const QByteArray text = fileContents(run.path);
        // The expected number uses the same line count as the clang comparison, so for input
        // "a\nb" the dump must hold two newlines although the input holds one.
        EXPECT_EQ(dump.out.count('\n'), text.count('\n') + (text.endsWith('\n') ? 0 : 1))
            << run.arguments.join(' ').toStdString();
    }
}

// For each file the dump is saved to disk and handed, together with the source, to a Python script
// that compares the two classifications. The test itself reads only the script's exit status and
// its printed report.
TEST(RealFiles, CommentAndLiteralSpansAgreeWithPygments)
{
    const QString cube = QStringLiteral("cdt-projects/STM32CubeF0/");
    const struct {
        // The first name is passed to the script as the language and the second as the lexer. They
        // are separate because they can differ, as in "markdown" and "md".
        const char* language;
        const char* lexer;
        QStringList arguments;
        QString path;
    } files[] = {
        {"c", "c", {"--kind", "c"}, corpusPath(cube + "Middlewares/Third_Party/FreeRTOS/Source/tasks.c")},
        {"c", "c", {"--kind", "c"}, corpusPath(cube + "Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_gpio.c")},
        {"c", "c", {"--kind", "h"}, corpusPath(cube + "Drivers/CMSIS/Include/core_cm0.h")},
        {"gas",
         "gas",
         {"--kind", "S"},
         corpusPath("cdt-projects/STM32F1_TrueStudio/I2C_HAL/startup/startup_stm32f407xx.s")},
        {"xml", "xml", {"--kind", "xml"}, corpusPath("svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd")},
        {"xml", "xml", {"--kind", "xml"}, corpusPath("svd/cmsis-svd-data/data/STMicro/STM32F030.svd")},
        {"forth", "forth", {"--kind", "fth"}, corpusPath("forth/forth2012-test-suite/src/core.fr")},
        {"cmake", "cmake", {"--name", "CMakeLists.txt"}, cmakeModule()},
        {"markdown", "md", {"--kind", "md"}, corpusPath(cube + "README.md")},
    };
    // One directory serves all the rounds and is removed when the test ends.
    QTemporaryDir directory;
    for (const auto& file : files) {
        const ProcessRun dump = runTokdump(file.arguments, file.path);
        ASSERT_EQ(dump.status, 0) << file.path.toStdString();
        const QString dumpPath = directory.filePath(QStringLiteral("dump.txt"));
        QFile output(dumpPath);
        // The same file name is used in every round, so truncation is needed to keep the tail of a
        // longer earlier dump out of the next comparison.
        ASSERT_TRUE(output.open(QIODevice::WriteOnly | QIODevice::Truncate));
        output.write(dump.out);
        // Closing flushes the buffered bytes; the script opens the file by path and could
        // otherwise read an incomplete dump.
        output.close();
        QProcess python;
        const ProcessRun compare =
            runProcess(python, QStringLiteral("python3"),
                       {QString::fromStdString(ZQ_PYGMENTS_CLASSES), QString::fromLatin1(file.language),
                        QString::fromLatin1(file.lexer), file.path, dumpPath},
                       300000);
        ASSERT_EQ(compare.status, 0) << compare.err.toStdString();
        // Trimming removes the final newline, so a report of one line splits into exactly one
        // piece. Anything printed ahead of the summary raises the count, and the message then
        // shows the start of the report.
        const QList<QByteArray> lines = compare.out.trimmed().split('\n');
        EXPECT_EQ(lines.size(), 1) << file.path.toStdString() << ":\n" << compare.out.left(3000).toStdString();
        EXPECT_TRUE(lines.last().startsWith("compared ")) << lines.last().toStdString();
        // The second word of the summary is its number. value(1) yields an empty array if the word
        // is missing, which converts to 0 and fails, and the lower bound keeps a comparison of
        // next to nothing from passing.
        EXPECT_GT(lines.last().split(' ').value(1).toInt(), 1000) << file.path.toStdString();
    }
}

} // namespace
