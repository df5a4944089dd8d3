// The new project wizard in the real qvRezovo, driven by keys only: the
// installation's executable template found by typing, a name typed, the
// device STM32F103C8 chosen by typing, every page passed with Return; the
// solution is written with the device's core settings, the template's files
// and both configurations and shown in the explorer (screenshot); the build
// key builds Debug, and after Build > Find Configuration Release, each to an
// ELF for the device's flash; closing the solution writes its session file.

#include "QvRezovoX11.h"

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace projectwizardx11 {
namespace {

using namespace qvx11;

bool waitForPath(const QString& path, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path) && timer.elapsed() < timeoutMs)
        QThread::msleep(200);
    return QFileInfo::exists(path);
}

TEST(ProjectWizardEndToEnd, KeysMakeAnExecutableForTheDevice)
{
    Environment environment;
    const QString product =
        QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
    QProcess program;
    const QString window = environment.start(program, product);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("1000")});

    // File > New > Project.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("n")});
    xdotool({QStringLiteral("key"), QStringLiteral("p")});
    QThread::msleep(1500);
    // The wizard is a window of its own: its pages are shot from the screen.
    screenshot(QStringLiteral("root"), QStringLiteral("wizard-choice"));
    // The search box has the focus; the arrows move in the list below it.
    xdotool({QStringLiteral("type"), QStringLiteral("generic executable")});
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down")});
    // Past the list to the name.
    xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("Blinky")});
    screenshot(QStringLiteral("root"), QStringLiteral("wizard-template"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    // The device page: its search box has the focus, Return goes on.
    xdotool({QStringLiteral("type"), QStringLiteral("STM32F103C8")});
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    screenshot(QStringLiteral("root"), QStringLiteral("wizard-device"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    screenshot(QStringLiteral("root"), QStringLiteral("wizard-files"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    screenshot(QStringLiteral("root"), QStringLiteral("wizard-configurations"));
    // No Next on the last page: Return finishes.
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    const QString folder = environment.home() + QStringLiteral("/Documents/") + QString::fromUtf8(ideBranding()) +
                           QStringLiteral(" Projects/Blinky");
    const QString solution = folder + QStringLiteral("/Blinky.qvProject");
    ASSERT_TRUE(waitForPath(solution, 20000)) << solution.toStdString();
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("wizard-created"));
    // The title names the new solution's file, as for a loaded one.
    EXPECT_EQ(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).toStdString(),
              (solution + QStringLiteral(" - ") + product).toStdString());
    QFile file(solution);
    QDomDocument document;
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(document.setContent(&file));
    const QDomElement project = document.documentElement().firstChildElement(QStringLiteral("project"));
    EXPECT_EQ(project.attribute(QStringLiteral("Name")), QStringLiteral("Blinky"));
    const QDomElement common = project.firstChildElement(QStringLiteral("configuration"));
    EXPECT_EQ(common.attribute(QStringLiteral("Name")), QStringLiteral("Common"));
    EXPECT_EQ(common.attribute(QStringLiteral("arm_target_device_name")), QStringLiteral("STM32F103C8"));
    EXPECT_EQ(common.attribute(QStringLiteral("arm_core_type")), QStringLiteral("Cortex-M3"));
    // Both configurations of the template, each over its hidden base.
    QStringList configurations;
    for (QDomElement each = document.documentElement().firstChildElement(QStringLiteral("configuration"));
         !each.isNull(); each = each.nextSiblingElement(QStringLiteral("configuration")))
        configurations << each.attribute(QStringLiteral("Name")) + QLatin1Char(':') +
                              each.attribute(QStringLiteral("inherited_configurations")) +
                              each.attribute(QStringLiteral("hidden"));
    EXPECT_EQ(configurations.join(QStringLiteral(", ")).toStdString(),
              "Debug:Cortex-M Debug, Cortex-M Debug:Yes, Release:Cortex-M Release, Cortex-M Release:Yes");
    for (const char* name : {"main.c", "cortex_m_startup.c"})
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name))) << name;

    // The build key builds the active configuration, Debug; Build > Find
    // Configuration chooses Release by its typed name, and it builds too.
    const QString debugElf = folder + QStringLiteral("/Output/Debug/Exe/Blinky.elf");
    const QString releaseElf = folder + QStringLiteral("/Output/Release/Exe/Blinky.elf");
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("F7")});
    EXPECT_TRUE(waitForPath(debugElf, 120000)) << debugElf.toStdString();
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("wizard-built"));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+b")});
    xdotool({QStringLiteral("key"), QStringLiteral("f")});
    QThread::msleep(500);
    xdotool({QStringLiteral("type"), QStringLiteral("Release")});
    screenshot(QStringLiteral("root"), QStringLiteral("wizard-find-configuration"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(500);
    xdotool({QStringLiteral("key"), QStringLiteral("F7")});
    EXPECT_TRUE(waitForPath(releaseElf, 120000)) << releaseElf.toStdString();
    for (const QString& elf : {debugElf, releaseElf}) {
        const QString sections = runTool(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-S"), elf});
        EXPECT_TRUE(sections.contains(QRegularExpression(QStringLiteral(" \\.vectors +PROGBITS +08000000 "))))
            << elf.toStdString() << "\n"
            << sections.toStdString();
    }

    // File > Close Solution writes the session file beside it.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("t")});
    EXPECT_TRUE(waitForPath(folder + QStringLiteral("/Blinky.qvSession"), 10000));
    screenshot(window, QStringLiteral("wizard-solution-closed"));

    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(program, 15000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace
} // namespace projectwizardx11
