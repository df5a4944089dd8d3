// The real qvRezovo, run from a copy of the staged installation with three
// help pages of the test's own, driven with xdotool: F1 in the project
// explorer (its window is "$ide_project_explorer") shows its help page, two
// clicks follow a link on each page, and View > Browser > Back returns. Each
// page, an internal one, writes its name through the environment object as
// it loads, so the log is the order in which the pages were shown.

#include "QvRezovoX11.h"

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace helpwalkx11 {
namespace {

using namespace qvx11;

// A page that fills the view with one link to the next page and logs its
// name when shown.
QByteArray walkPage(const QString& name, const QString& next, const QString& log)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"margin:0\"><a href=\"%2\" style=\"display:block;height:3000px;"
                          "font-size:48px\">%1: on to %2</a><script>"
                          "var log = '%3'; rezovo.writeStringToFile(log, rezovo.readFileToString(log) + '%1\\n');"
                          "</script></body></html>")
        .arg(name, next, log)
        .toUtf8();
}

TEST(HelpWalkEndToEnd, FOneShowsTheWindowsPageLinksFollowAndBackReturns)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString installation = directory.filePath(QStringLiteral("rezovo"));
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("cp"),
                  {QStringLiteral("-a"), QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo"), installation}),
              0);
    const QString log = directory.filePath(QStringLiteral("pages.log"));
    const struct {
        const char* file;
        const char* name;
        const char* next;
    } pages[] = {{"ide_project_explorer.htm", "explorer", "walk-two.htm"},
                 {"walk-two.htm", "two", "walk-three.htm"},
                 {"walk-three.htm", "three", "ide_project_explorer.htm"}};
    for (const auto& page : pages) {
        QFile file(installation + QStringLiteral("/html/") + QString::fromLatin1(page.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(walkPage(QString::fromLatin1(page.name), QString::fromLatin1(page.next), log));
    }
    auto shown = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    };
    auto waitForPages = [&shown](int count) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000 && shown().size() < count)
            QThread::msleep(100);
        return shown();
    };

    Environment environment;
    QProcess program;
    const QString title = QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
    const QString window = environment.start(program, title, {}, installation + QStringLiteral("/bin/qvRezovo"));
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QThread::msleep(1000);
    auto click = [&window](int x, int y) {
        xdotool(
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    };

    // A click into the project explorer's list, then F1.
    click(100, 420);
    screenshot(window, QStringLiteral("help-walk-explorer-focused"));
    xdotool({QStringLiteral("key"), QStringLiteral("F1")});
    EXPECT_EQ(waitForPages(1), QStringList({"explorer"}));
    screenshot(window, QStringLiteral("help-walk-f1"));

    // The page is one link from top to bottom: a click in the browser
    // follows it, twice.
    click(750, 500);
    EXPECT_EQ(waitForPages(2), QStringList({"explorer", "two"}));
    screenshot(window, QStringLiteral("help-walk-second-page"));
    click(750, 500);
    EXPECT_EQ(waitForPages(3), QStringList({"explorer", "two", "three"}));
    screenshot(window, QStringLiteral("help-walk-third-page"));

    // View > Browser > Back.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+v")});
    xdotool({QStringLiteral("key"), QStringLiteral("w")});
    screenshot(QStringLiteral("root"), QStringLiteral("help-walk-browser-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("b")});
    EXPECT_EQ(waitForPages(4), QStringList({"explorer", "two", "three", "two"}));
    screenshot(window, QStringLiteral("help-walk-back"));

    program.kill();
    program.waitForFinished(10000);
}

} // namespace
} // namespace helpwalkx11
