// The web dashboard in the main window on a real X server: its links
// clicked with the mouse through xdotool reach an action and the help
// browser, with a screenshot of the page.

#include "GuiTestSupport.h"
#include "HelpWindowDoubles.h"
#include "MainWindowTestSupport.h"

#include "app/services/ToolWindowRoles.h"
#include "help/HelpInstaller.h"
#include "help/HelpView.h"
#include "help/RezovoWebView.h"
#include "help/dashboard/Dashboard.h"
#include "help/dashboard/DashboardInstaller.h"
#include "qtx/q3/Q3Action.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebElement>
#include <QWebFrame>

using namespace helpwindowtest;

namespace {

using DashboardX11 = windowtest::MainWindowTest;

// The start-up steps run in order: window, build slots, help, wiring, show. Then real mouse clicks
// on two dashboard links are sent through the X server, one expected at an action and the other in
// the help browser. Clicks come back as events, so each result is awaited with the event loop
// running.
TEST_F(DashboardX11, ClickedLinksReachAnActionAndTheHelpBrowser)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    StartUp::setWindowFactory([] { return new DispatchingWindow; });
    // The cast holds because the factory set just above makes this very type. The factory is
    // cleared again right after use.
    auto* main = static_cast<DispatchingWindow*>(makeWindow());
    StartUp::setWindowFactory(nullptr);
    main->createBuildSlots();
    installHelp(main);
    StartUp::connectWindow(main);
    StartUp::showWindow(main);
    main->setGeometry(0, 0, 1200, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->showDashboard();
    RezovoWebView* view = g_webDashboard->view();
    QWebFrame* frame = view->page()->mainFrame();
    // The element is looked up anew at each call, so its position is the current one, even after a
    // new layout.
    auto link = [frame](const char* id) { return frame->findFirstElement(QStringLiteral("#") + QLatin1String(id)); };
    // An element has an empty rectangle until the page is laid out, and there would be nothing to
    // click.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return g_webDashboard->isVisible() && !link("help-home").geometry().isEmpty() && view->width() > 100; },
        15000));
    QTest::qWait(500);
    gui::saveScreenshot(main, QStringLiteral("dashboard"));

    auto* open = g_actions->parent()->findChild<Q3Action*>(QStringLiteral("FileOpenSolution"));
    ASSERT_TRUE(open);
    // Stands in for the file dialog the action opens.
    QObject::disconnect(open, SIGNAL(activated()), nullptr, nullptr);
    open->setEnabled(true);
    QSignalSpy activated(open, SIGNAL(activated()));
    auto clickLink = [&](const char* id) {
        // The rectangle is in page coordinates. Taking off the scroll position gives view
        // coordinates: a link at 700 with the page scrolled by 200 lies at 500. The centre is then
        // mapped to the screen, where xdotool moves the pointer.
        const QRect box = link(id).geometry().translated(-frame->scrollPosition());
        return gui::Xdotool().moveTo(view->mapToGlobal(box.center())).click(1).run();
    };
    ASSERT_TRUE(clickLink("open-solution"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, 10000));

    ASSERT_TRUE(clickLink("help-home"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return g_helpBrowser->helpView()->htmlView()->url().toString().endsWith(QStringLiteral("/html/home.htm"));
        },
        15000));
    gui::saveScreenshot(main, QStringLiteral("dashboard-help-home"));
}

} // namespace
