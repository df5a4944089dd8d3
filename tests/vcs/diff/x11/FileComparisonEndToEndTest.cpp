// The real qvRezovo on the X server, driven only with xdotool: Tools >
// Compare > New File Comparison, two versions of a corpus header typed into
// the entries with Return, three steps with the Next Difference command, and
// the switch to above and below. The status bar's message line is read from
// screenshots: it shows text after every step, the same picture for the same
// kind of difference and another for another kind.

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"
#include "vcs/linediff/LineDiffEngine.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

// Starts the built program as a separate process and checks it only from outside, through key
// presses and pictures of its window. The test first computes the differences of two header
// versions with LineDiffEngine, then has the program compare the same files and steps through
// them. The n-th picture of the message line belongs to the n-th difference, so equal pictures
// must go with equal kinds. The steps depend on keyboard focus and on each other, so their order
// matters.
const QString kExecutable = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/qvRezovo");

// Returns the trimmed standard output, or an empty string if the tool does not start, runs past 20
// seconds or exits with an error. Callers can thus treat empty as failure. The second wait
// collects the killed process before its QProcess is destroyed.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return process.exitCode() == 0 ? QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed() : QString();
}

void xdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
    // Nothing tells the test when the program has handled the keys, so each action is followed by
    // a fixed pause before the next key or screenshot.
    QThread::msleep(400);
}

QImage screenshot(const QString& window, const QString& step)
{
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("shot.png"));
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
    QImage image(file);
    gui::saveScreenshot(image, step);
    return image;
}

// The left part of the status bar, where its message line is.
QImage messageLine(const QImage& window)
{
    // In a window 600 pixels high this takes rows 580 to 597, while documentArea stops after row
    // 575. A new message therefore cannot make two document areas differ.
    return window.copy(4, window.height() - 20, 240, 18);
}

// The window above the status bar.
QImage documentArea(const QImage& window)
{
    return window.copy(0, 0, window.width(), window.height() - 24);
}

bool isPlain(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    // A picture that could not be taken has no pixels to differ, and this keeps it from counting
    // as plain.
    return !image.isNull();
}

// Two versions of one CMSIS header in the corpus.
QStringList twoVersions()
{
    QStringList paths;
    QDirIterator it(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects"),
                    {QStringLiteral("core_cm0.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // Directory order is not fixed, so sorting makes each run pick the same pair: the first
    // readable file and the first one after it with other contents. If all copies are equal the
    // result is empty, which the caller's size check catches.
    paths.sort();
    QStringList chosen;
    QByteArray first;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray contents = file.readAll();
        if (chosen.isEmpty()) {
            first = contents;
            chosen << path;
        } else if (contents != first) {
            return chosen << path;
        }
    }
    return QStringList();
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringList();
    return QTextCodec::codecForName("UTF-8")->toUnicode(file.readAll()).split(QLatin1Char('\n'));
}

TEST(FileComparisonEndToEnd, CompareStepAndArrange)
{
    const QStringList versions = twoVersions();
    ASSERT_EQ(versions.size(), 2) << "no two versions of core_cm0.h in the corpus";
    LineDiffEngine engine;
    const QList<DiffHunk> hunks = engine.computeLineDiff(fileLines(versions[0]), fileLines(versions[1]));
    // One difference is shown by the comparison itself and three more by the steps, and each needs
    // an entry in hunks to be checked against.
    ASSERT_GE(hunks.size(), 4);

    QTemporaryDir directory;
    // Directories of its own keep the program from reading or changing the user's settings. The
    // runtime directory has to be accessible to its owner alone.
    for (const char* name : {"home", "runtime", "root"})
        QDir(directory.path()).mkpath(QString::fromLatin1(name));
    QFile::setPermissions(directory.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), directory.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), directory.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("HALVENSTOK_ROOT_USER_DIR"), directory.filePath(QStringLiteral("root")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Options already set are kept and the new one goes after a colon: "a=1" becomes
    // "a=1:print_suppressions=0".
    const QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       leakOptions + (leakOptions.isEmpty() ? "" : ":") + QStringLiteral("print_suppressions=0"));
    QProcess rezovo;
    rezovo.setProcessEnvironment(environment);
    rezovo.start(kExecutable, QStringList());
    ASSERT_TRUE(rezovo.waitForStarted(10000));
    const QString title = QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
    // The search with --sync waits until a window matches, without a limit of its own, hence the
    // timeout. The title is escaped because dots in a version would match any character, and
    // anchored so that longer titles do not match. If several windows are listed, the first is
    // taken.
    const QString window = runTool(QStringLiteral("timeout"),
                                   {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"),
                                    QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')})
                               .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});

    // Tools > Compare opens on its first entry, New File Comparison.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+t"), QStringLiteral("m"), QStringLiteral("Return")});
    const QImage opened = screenshot(window, QStringLiteral("file-comparison-opened"));
    // The new document has put the focus in its first entry, so the path lands there. Return moves
    // on to the second entry, and the second Return compares.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), versions[0]});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), versions[1]});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // The first difference is located as soon as the files are compared.
    const QImage compared = screenshot(window, QStringLiteral("file-comparison-compared"));
    EXPECT_NE(documentArea(compared), documentArea(opened));
    QList<QImage> lines{messageLine(compared)};

    for (int step = 1; step <= 3; ++step) {
        // Tools > Compare > Next Difference, below the two New entries.
        xdotool({QStringLiteral("key"), QStringLiteral("alt+t"), QStringLiteral("m"), QStringLiteral("Down"),
                 QStringLiteral("Down"), QStringLiteral("Return")});
        lines << messageLine(screenshot(window, QStringLiteral("file-comparison-next-%1").arg(step)));
    }
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(isPlain(lines[i])) << "no message after step " << i;
        // Each picture is held against the earlier ones in both directions. For the kinds change,
        // insert, change, pictures 0 and 2 must be equal and picture 1 must differ from both.
        for (int j = 0; j < i; ++j)
            EXPECT_EQ(lines[i] == lines[j], hunks[i].kind == hunks[j].kind) << "steps " << j << " and " << i;
    }

    // Tools > Compare > Above And Below.
    const QImage sideBySide = documentArea(screenshot(window, QStringLiteral("file-comparison-side-by-side")));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+t"), QStringLiteral("m"), QStringLiteral("a")});
    EXPECT_NE(documentArea(screenshot(window, QStringLiteral("file-comparison-above-and-below"))), sideBySide);

    // The program is closed as a user would close it, because only a normal exit gives an exit
    // code worth checking. Killing it is the way out after 15 seconds, so that no process is left
    // behind.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!rezovo.waitForFinished(15000)) {
        rezovo.kill();
        rezovo.waitForFinished();
        FAIL() << "the window did not close";
    }
    EXPECT_EQ(rezovo.exitCode(), 0);
}

} // namespace
