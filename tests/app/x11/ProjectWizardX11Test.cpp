// The new project wizard in the real qvRezovo, driven by keys only: the
// installation's executable template found by typing, a name typed, the
// device STM32F103C8 chosen by typing, every page passed with Return; the
// solution is written with the device's core settings and shown in the
// explorer (screenshot), and closing it writes its session file.

#include "QvRezovoX11.h"

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
    screenshot(window, QStringLiteral("wizard-choice"));
    // The search box has the focus; the arrows move in the list below it.
    xdotool({QStringLiteral("type"), QStringLiteral("generic executable")});
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down")});
    // Past the list to the name.
    xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("Blinky")});
    screenshot(window, QStringLiteral("wizard-template"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    // The device page: its search box has the focus, Return goes on.
    xdotool({QStringLiteral("type"), QStringLiteral("STM32F103C8")});
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    screenshot(window, QStringLiteral("wizard-device"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("wizard-settings"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("wizard-configurations"));
    // No Next on the last page: Return finishes.
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    const QString folder = environment.home() + QStringLiteral("/Documents/") + QString::fromUtf8(ideBranding()) +
                           QStringLiteral(" Projects/Blinky");
    const QString solution = folder + QStringLiteral("/Blinky.qvProject");
    ASSERT_TRUE(waitForPath(solution, 20000)) << solution.toStdString();
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("wizard-created"));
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
    // Every configuration of the template was kept.
    QStringList configurations;
    for (QDomElement each = document.documentElement().firstChildElement(QStringLiteral("configuration"));
         !each.isNull(); each = each.nextSiblingElement(QStringLiteral("configuration")))
        configurations << each.attribute(QStringLiteral("Name"));
    EXPECT_EQ(configurations.size(), 5) << configurations.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(configurations.contains(QStringLiteral("External GNU")));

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
