// Tokenizers on real files through tokdump: the comment states of C files
// against clang's comment tokens, and clean runs over files of other kinds.
#include "TokdumpRun.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QStringList filesIn(const QString& directory, const QStringList& patterns)
{
    QStringList files;
    QDirIterator it(directory, patterns, QDir::Files);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// The 1-based lines that start inside a comment token spanning lines.
QSet<int> linesInsideClangComments(const QString& path, int lineCount)
{
    QProcess process;
    const ProcessRun run = runProcess(
        process, QStringLiteral("c-index-test"),
        {QStringLiteral("-test-annotate-tokens=%1:1:1:%2:1").arg(path).arg(lineCount + 1), path}, 120000);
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
    const ProcessRun run = runTokdump({"--kind", "c", "--states"}, path);
    EXPECT_EQ(run.status, 0) << path.toStdString() << run.err.toStdString();
    QSet<int> lines;
    int number = 0;
    for (const QByteArray& line : run.out.split('\n')) {
        ++number;
        const int state = line.left(line.indexOf(' ')).toInt();
        if (state == 1 || state == 3 || state == 4)
            lines.insert(number);
    }
    return lines;
}

TEST(RealFiles, CommentStatesOfCFilesAreClangsMultiLineComments)
{
    const QString root = corpusPath(QStringLiteral("cdt-projects/STM32CubeF0/"));
    QStringList files = filesIn(root + "Middlewares/Third_Party/FreeRTOS/Source", {"*.c"});
    files += filesIn(root + "Drivers/STM32F0xx_HAL_Driver/Src", {"*.c"});
    int compared = 0;
    for (const QString& path : files) {
        const QByteArray text = fileContents(path);
        if (text.contains("/*!"))
            continue;
        const int lineCount = text.count('\n') + (text.endsWith('\n') ? 0 : 1);
        const QSet<int> ours = linesStartingInComments(path);
        const QSet<int> clang = linesInsideClangComments(path, lineCount);
        EXPECT_EQ(ours, clang) << path.toStdString() << ": " << (ours - clang).size() << " lines only here, "
                               << (clang - ours).size() << " only in clang";
        if (path.endsWith(QLatin1String("/tasks.c"))) {
            EXPECT_EQ(lineCount, 5039);
            EXPECT_EQ(ours.size(), 781);
        }
        ++compared;
    }
    // Every file without documentation comments agrees; none is left out.
    EXPECT_EQ(compared, 36);
}

} // namespace
