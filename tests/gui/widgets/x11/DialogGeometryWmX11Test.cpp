// A dialog's remembered geometry under a window manager that frames and
// places its windows (openbox): the manager's own moves after the show are
// not the user's, so a cancel writes only what the user moved.

#include "tests/gui/core/SettingsTestSupport.h"

#include "GuiTestSupport.h"

#include "gui/core/GuiUtilities.h"
#include "gui/widgets/RezovoDialog.h"
#include "qtx/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace {

// The manager frames a window before it is exposed; on a loaded machine that
// takes longer than the toolkit's default 5 s.
constexpr int kExposeMs = 20000;

class DialogUnderAWindowManager : public SettingsTest {
protected:
    static void SetUpTestSuite()
    {
        manager = new QProcess;
        manager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(manager->waitForStarted(10000)) << "openbox (sh scripts/install-deps.sh)";
        // Ready once it names its check window on the root window...
        QElapsedTimer clock;
        clock.start();
        bool named = false;
        while (!named && clock.elapsed() < 20000) {
            QProcess probe;
            probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            named = probe.waitForFinished(5000) && probe.readAllStandardOutput().contains("window id");
            if (!named)
                QTest::qWait(50);
        }
        ASSERT_TRUE(named) << "openbox did not start managing the screen";
        // ...and has mapped a first window: it names the check window first and
        // takes map requests only once it has started up. A window shown
        // again asks again, should a request have gone unanswered.
        QWidget first;
        first.resize(100, 80);
        bool exposed = false;
        for (int attempt = 0; attempt < 3 && !exposed; ++attempt) {
            first.show();
            exposed = QTest::qWaitForWindowExposed(&first, kExposeMs);
            first.hide();
        }
        ASSERT_EQ(manager->state(), QProcess::Running) << "openbox ended";
        ASSERT_TRUE(exposed) << "openbox mapped no window";
    }
    static void TearDownTestSuite()
    {
        manager->terminate();
        if (!manager->waitForFinished(5000))
            manager->kill();
        delete manager;
        manager = nullptr;
    }
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        settings = publishedSettingsStore();
    }
    void TearDown() override
    {
        settings.reset();
        SettingsTest::TearDown();
    }
    // True once the manager has framed the window (its frame is larger than
    // the window) and the geometry has stayed put for a while.
    static bool framedAndSettled(QWidget& window)
    {
        QElapsedTimer clock;
        clock.start();
        QRect last;
        int steady = 0;
        while (clock.elapsed() < 10000) {
            QTest::qWait(50);
            const bool framed = window.frameGeometry() != window.geometry();
            steady = framed && window.geometry() == last ? steady + 1 : 0;
            last = window.geometry();
            if (steady >= 6)
                return true;
        }
        return false;
    }

    static QProcess* manager;
    std::unique_ptr<EnvironmentSettings> settings;
    const QString key = QStringLiteral("Environment/Test Dialog/Geometry");
};

QProcess* DialogUnderAWindowManager::manager = nullptr;

TEST_F(DialogUnderAWindowManager, ACancelWritesOnlyWhatTheUserMoved)
{
    ASSERT_EQ(manager->state(), QProcess::Running);
    {
        RezovoDialog dialog(nullptr, "test", false, "Test Dialog", QSize(300, 200));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kExposeMs));
        ASSERT_TRUE(framedAndSettled(dialog)) << "the window manager did not frame the dialog";
        dialog.reject();
        EXPECT_EQ(settings->store(1)->value(key, QStringLiteral("none")), QStringLiteral("none"));
    }
    {
        RezovoDialog dialog(nullptr, "test", false, "Test Dialog", QSize(300, 200));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kExposeMs));
        ASSERT_TRUE(framedAndSettled(dialog));
        // Drag the title bar, as a user moves a window.
        const QRect frame = dialog.frameGeometry();
        const QPoint title(frame.center().x(), frame.top() + (dialog.geometry().top() - frame.top()) / 2);
        const QPoint before = dialog.pos();
        ASSERT_TRUE(gui::Xdotool()
                        .moveTo(title)
                        .sleep(100)
                        .press()
                        .glide(title, title + QPoint(80, 60))
                        .sleep(100)
                        .release()
                        .run());
        ASSERT_TRUE(framedAndSettled(dialog));
        ASSERT_NE(dialog.pos(), before) << "the drag did not move the dialog";
        dialog.reject();
        EXPECT_EQ(settings->store(1)->value(key, QStringLiteral("none")), rectToString(dialog.geometry()));
    }
}

} // namespace
