// The help system in the main window on a real X server: the Qt Core
// reference registered as a help set, a search typed into the contents
// window, the first result opened with a double click, and the mouse's back
// button, with input through xdotool and a screenshot of each step.

#include "GuiTestSupport.h"
#include "HelpWindowDoubles.h"
#include "MainWindowTestSupport.h"

#include "gui/widgets/RezovoLineEdit.h"
#include "help/HelpContentsWindow.h"
#include "help/HelpHeader.h"
#include "help/HelpInstaller.h"
#include "help/HelpSystem.h"
#include "help/HelpView.h"
#include "qtx/q3/Q3ListView.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace helpwindowtest;

namespace {

// The Qt Core reference's contents file, written from its .qhp and compiled.
QString compileQtCoreHelpSet(const QString& folder)
{
    QProcess prepare;
    prepare.start(QString::fromStdString(std::string(ZQ_PYTHON3)),
                  {QString::fromStdString(std::string(ZQ_QT_HELP_SET_SCRIPT)),
                   QString::fromStdString(std::string(ZQ_HELPCOMPILE)), QString(),
                   QString::fromStdString(std::string(ZQ_QTCORE_DOC_DIR)), folder, QStringLiteral("prepare")});
    // Up to two minutes are allowed. A script that does not start, runs too long or ends with an
    // error gives an empty path, which the test checks before going on.
    if (!prepare.waitForFinished(120000) || prepare.exitCode() != 0)
        return QString();
    return folder + QStringLiteral("/qtcore-contents.xml");
}

using HelpEndToEndX11 = windowtest::MainWindowTest;

TEST_F(HelpEndToEndX11, SearchOpensTheClassPageAndTheBackButtonReturns)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The compiled help set lives in this folder, so it has to last until the end of the test.
    QTemporaryDir work;
    const QString contents = compileQtCoreHelpSet(work.path());
    ASSERT_FALSE(contents.isEmpty());

    // The executable's start-up order: build slots, installers, wiring.
    StartUp::setWindowFactory([] { return new DispatchingWindow; });
    auto* main = static_cast<DispatchingWindow*>(makeWindow());
    StartUp::setWindowFactory(nullptr);
    main->createBuildSlots();
    installHelp(main);
    StartUp::connectWindow(main);
    // The file is added ahead of initialize and before the window is shown, so the set is known
    // when the contents window is first used.
    g_helpSystem->addContentsFile(contents);
    g_helpSystem->initialize();
    StartUp::showWindow(main);
    main->setGeometry(0, 0, 1200, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->showWindow(QStringLiteral("HelpContentsWindow"));
    main->showWindow(QStringLiteral("HelpBrowser"));
    HelpContentsWindow* contentsWindow = g_helpContentsWindow;
    HelpView* view = g_helpBrowser->helpView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contentsWindow->isVisible() && g_helpBrowser->isVisible(); }, 10000));

    // A first page to come back to.
    view->setUrl(HelpContentsWindow::homePage(), QString());
    // The title stays empty until the page has loaded, so it serves as the sign that there is a
    // page to return to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->htmlView()->title().isEmpty(); }, 15000));
    // Kept for the last step, where the back button must lead to exactly this address.
    const QUrl home = view->htmlView()->url();
    gui::saveScreenshot(main, QStringLiteral("help-home"));

    QWidget* edit = contentsWindow->searchEdit();
    // The click gives the field the keyboard focus; the keys typed next go to whatever has it.
    ASSERT_TRUE(gui::Xdotool().moveTo(edit->mapToGlobal(edit->rect().center())).click(1).run());
    ASSERT_TRUE(gui::Xdotool().type(QStringLiteral("QTimer singleShot")).key(QStringLiteral("Return")).run());
    HelpSearchList* results = contentsWindow->resultList();
    // The result list must both be the one on view and hold an item, since the first item is used
    // right after.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return contentsWindow->visibleList() == results && results->firstChild(); }, 15000));
    Q3ListViewItem* first = results->firstChild();
    EXPECT_EQ(first->text(0), QStringLiteral("QTimer Class Reference"));
    gui::saveScreenshot(main, QStringLiteral("help-results"));

    const QRect row = results->itemRect(first);
    // The point lies 40 pixels from the row's left edge and not in its middle, which in a wide row
    // could be far from the text. The height is the middle of the row.
    const QPoint centre = results->viewport()->mapToGlobal(QPoint(row.left() + 40, row.center().y()));
    // Both clicks go out in a single run, close enough together to count as a double click.
    ASSERT_TRUE(gui::Xdotool().moveTo(centre).click(1).click(1).run());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->htmlView()->url().path().endsWith(QLatin1String("/qtimer.html")); }, 15000));
    // The double click went through the window's own link handling and did not just load the page
    // in the view.
    ASSERT_FALSE(main->links.isEmpty());
    const QStringList path = view->header()->path();
    // Guards the fixed positions read below, which would be out of range in a shorter path.
    ASSERT_GE(path.size(), 6);
    EXPECT_EQ(path.at(0), QStringLiteral("Qt Core"));
    EXPECT_EQ(path.at(2), QStringLiteral("C++ Classes"));
    EXPECT_EQ(view->header()->title(), QStringLiteral("QTimer Class Reference"));
    EXPECT_TRUE(view->header()->isVisible());
    gui::saveScreenshot(main, QStringLiteral("help-qtimer"));

    const QPoint inside = view->htmlView()->mapToGlobal(view->htmlView()->rect().center());
    // Button 8 is the back button of a mouse under X. The pointer is put over the page first,
    // because the event goes to the widget beneath it.
    ASSERT_TRUE(gui::Xdotool().moveTo(inside).click(8).run());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->htmlView()->url() == home; }, 15000));
    gui::saveScreenshot(main, QStringLiteral("help-back"));
}

} // namespace
