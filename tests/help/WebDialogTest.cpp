/*
 * Checks web dialogs and dock windows from their style text and XML definition to the window on
 * the screen. A dialog gets its style before it is shown and applies it on the first layout, so
 * tests that look at size or place wait for that moment. Saved geometry passes from one dialog to
 * the next through the current environment settings, under the object name. The last two tests
 * cover what GUIBuilder makes of the definition and configuration files, and which addresses
 * webWindowUrl accepts.
 */
#include "HelpTestDoubles.h"
#include "HelpTestSupport.h"

#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/GuiUtilities.h"
#include "help/RezovoWebView.h"
#include "help/WebDialogs.h"
#include "images/SvgIcon.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/macros/RezovoMacros.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace helptest;

namespace {

// Makes fresh settings the current ones for the life of the object. The destructor's body runs
// before its members are destroyed, so the process-wide pointer is cleared while the settings
// still exist.
struct SettingsStore {
    SettingsStore()
    {
        setEnvironmentSettings(&settings);
        settings.initialize();
    }
    ~SettingsStore() { setEnvironmentSettings(nullptr); }
    EnvironmentSettings settings{false};
};

const QByteArray plainPage = "<html><head><title>Dialog page</title></head><body>text</body></html>";

// Runs the event loop in up to 200 steps of 20 ms, so about four seconds at least, until the style
// is applied. Returns false if it is still pending then.
bool waitForLayout(RezovoWebViewDialog& dialog)
{
    for (int i = 0; i < 200 && dialog.stylePending(); ++i)
        QTest::qWait(20);
    return !dialog.stylePending();
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(WebDialog, TakesItsSizeAndPlaceFromTheStyleOnTheFirstLayout)
{
    Installation installation;
    FakeHelpMainWindow window;
    RezovoWebViewDialog dialog(QUrl::fromLocalFile(installation.write(QStringLiteral("html/d.htm"), plainPage)));
    dialog.setStyle(QStringLiteral("width: 300px; height: 200px; alignment: bottom-right; resize: disabled"));
    dialog.show();
    ASSERT_TRUE(waitForLayout(dialog));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    // Bottom right puts the dialog's far corner into that of the work area. With an area of 800 by
    // 600 at the origin the position is 500, 400.
    EXPECT_EQ(dialog.pos(), QPoint(available().width() - 300, available().height() - 200));
    // With resizing disabled the size is fixed by equal minimum and maximum sizes.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog page"));
}

TEST(WebDialog, APageAskingToCloseBeforeItsFirstLayoutClosesWithoutTheStyle)
{
    Installation installation;
    FakeHelpMainWindow window;
    // The script stands in the head, so it asks to close while the page is still being read,
    // before there is a layout.
    const QString page = installation.write(QStringLiteral("html/close.htm"),
                                            "<html><head><script>rezovo.requestClose(7);</script></head>"
                                            "<body>closing</body></html>");
    RezovoWebViewDialog dialog(QUrl::fromLocalFile(page));
    dialog.setStyle(QStringLiteral("width: 300px; height: 200px"));
    // Ends exec() if the page does not. Accepted is 1 and so differs from both results expected
    // here, Rejected and 7. The dialog is the timer's context, so the call is dropped once the
    // dialog is gone.
    QTimer::singleShot(10000, &dialog, &QDialog::accept);
    // The early request ends the dialog as rejected. Its code 7 is lost, and the style stays
    // pending because no layout came to apply it.
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_NE(dialog.size(), QSize(300, 200));
    EXPECT_TRUE(dialog.stylePending());

    // After the style is applied, the same request ends the dialog with its code.
    const QString later = installation.write(QStringLiteral("html/later.htm"),
                                             "<html><body onload='setTimeout(function(){rezovo.requestClose(7)},50)'>"
                                             "x</body></html>");
    RezovoWebViewDialog second(QUrl::fromLocalFile(later));
    second.setStyle(QStringLiteral("width: 300px; height: 200px"));
    QTimer::singleShot(10000, &second, &QDialog::accept);
    // The request comes 50 ms after the page's load event, when the style is in place, so the code
    // given by the page becomes the result of exec().
    EXPECT_EQ(second.exec(), 7);
}

TEST(WebDialog, SavedGeometryIsStoredOnCloseAndIgnoredOffTheDesktop)
{
    Installation installation;
    FakeHelpMainWindow window;
    SettingsStore store;
    const QUrl url = QUrl::fromLocalFile(installation.write(QStringLiteral("html/s.htm"), plainPage));
    {
        RezovoWebViewDialog dialog(url);
        // The object name links the dialogs of this test: the next one called Sized finds what
        // this one stored, while Placed has an entry of its own.
        dialog.setObjectName(QStringLiteral("Sized"));
        dialog.setStyle(QStringLiteral("width: 300px; height: 200px; resize: saved"));
        dialog.show();
        ASSERT_TRUE(waitForLayout(dialog));
        // Nothing is stored under this name yet, so the size from the style is used.
        EXPECT_EQ(dialog.size(), QSize(300, 200));
        dialog.resize(420, 260);
        // Closing is what writes the geometry to the settings. The new size of 420 by 260 is then
        // read back from the stored value.
        dialog.close();
        ASSERT_NE(dialog.geometryValue(), nullptr);
        EXPECT_EQ(rectFromPropertyValue(dialog.geometryValue()).size(), QSize(420, 260));
    }
    {
        RezovoWebViewDialog dialog(url);
        dialog.setObjectName(QStringLiteral("Sized"));
        dialog.setStyle(QStringLiteral("width: 300px; height: 200px; resize: saved"));
        dialog.show();
        ASSERT_TRUE(waitForLayout(dialog));
        // The stored size wins over the 300 by 200 of the style.
        EXPECT_EQ(dialog.size(), QSize(420, 260));
    }
    {
        RezovoWebViewDialog dialog(url);
        dialog.setObjectName(QStringLiteral("Placed"));
        dialog.setStyle(QStringLiteral("width: 300px; height: 200px; position: saved; alignment: top-left"));
        dialog.show();
        ASSERT_TRUE(waitForLayout(dialog));
        // The value is needed to plant a geometry in the settings directly. This dialog is then
        // destroyed without close(), which would store its real place over the planted one.
        ASSERT_NE(dialog.geometryValue(), nullptr);
        // A place on a screen that is gone.
        rectToString(dialog.geometryValue(), QRect(20000, 20000, 300, 200));
    }
    RezovoWebViewDialog dialog(url);
    dialog.setObjectName(QStringLiteral("Placed"));
    dialog.setStyle(QStringLiteral("width: 300px; height: 200px; position: saved; alignment: top-left"));
    dialog.show();
    ASSERT_TRUE(waitForLayout(dialog));
    // No screen contains 20000, 20000, so the stored place is ignored and the alignment decides:
    // top left, which is 0, 0.
    EXPECT_EQ(dialog.pos(), QPoint(0, 0));
}

TEST(WebGuiDefinition, BuildsWindowsAndDialogsOfTheDefinitionAndConfiguration)
{
    Installation installation;
    FakeHelpMainWindow window;
    installation.write(QStringLiteral("bin/config.xml"),
                       "<?xml version='1.0'?><!DOCTYPE Rezovo_Configuration_File><configuration>"
                       "<dialog name='Extra' url='$(RezovoDir)/html/extra.htm' open-action='OpenExtra'/>"
                       "</configuration>");
    // The definitions write their URLs with $(RezovoDir), so the macros have to be registered
    // before the builder creates dialogs and windows from them.
    registerRezovoMacros(installation.root);
    const QString svg = installation.write(QStringLiteral("html/x.SVG"),
                                           "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                           "<rect width='16' height='16' fill='red'/></svg>");
    // The entries cover the cases checked below: the name About twice, a dialog and a window whose
    // files lie outside the installation, and a dialog without a name.
    const QString definition = installation.write(
        QStringLiteral("bin/gui.xml"),
        "<gui><dialogs>"
        "<dialog name='About' url='$(RezovoDir)/html/first.htm' open-action='OpenFirst' style='width: 10em'/>"
        "<dialog name='About' url='$(RezovoDir)/html/second.htm' open-action='OpenSecond' "
        "style=\"width: 20em; icon: '" +
            svg.toUtf8() +
            "'\"/>"
            "<dialog name='Outside' url='/etc/passwd' open-action='OpenOutside'/>"
            "<dialog url='$(RezovoDir)/html/nameless.htm' open-action='OpenNameless'/>"
            "</dialogs><windows>"
            "<window name='Dash' url='$(RezovoDir)/html/dash.htm' style=\"caption: 'Dash'; dock-site: edit-left\"/>"
            "<window name='Away' url='file:///etc/hostname'/>"
            "</windows></gui>");
    // Written before the windows are created, because a dock window starts to load its page
    // without being asked.
    installation.write(QStringLiteral("html/dash.htm"), "<html><head><title>Dashboard page</title></head></html>");
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(definition));
    // Taken before anything is created, so that the difference afterwards counts the SVG engines
    // made for the definition's icons.
    const unsigned serial = SVGIconEngine::nextSerialNumber();
    builder.createWebDialogs();
    builder.createWebWindows();

    RezovoWebViewDialogFactory* factory = RezovoWebViewDialogFactory::instance();
    ASSERT_TRUE(factory->entries().contains(QStringLiteral("About")));
    const RezovoWebViewDialogFactory::Entry about = factory->entries().value(QStringLiteral("About"));
    // The later dialog of the same name replaces the earlier one in the factory. Both actions
    // exist all the same, and the entry refers to the second.
    EXPECT_EQ(about.url, QUrl::fromLocalFile(installation.html(QStringLiteral("second.htm"))));
    // The parsed style keeps the number of a length apart from its unit, so 20em has the text 20.
    EXPECT_EQ(about.style.value(QStringLiteral("width")).text, QStringLiteral("20"));
    auto* first = window.findChild<RezovoAction*>(QStringLiteral("OpenFirst"));
    auto* second = window.findChild<RezovoAction*>(QStringLiteral("OpenSecond"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(about.action, second);
    // The upper-case suffix still went through the SVG engine.
    EXPECT_EQ(SVGIconEngine::nextSerialNumber(), serial + 1);
    EXPECT_FALSE(second->icon().isNull());

    // The configuration's dialog is made like one of the definition; a URL
    // outside the installation gets its action but opens nothing.
    EXPECT_TRUE(factory->entries().contains(QStringLiteral("Extra")));
    EXPECT_NE(window.findChild<RezovoAction*>(QStringLiteral("OpenExtra")), nullptr);
    EXPECT_NE(window.findChild<RezovoAction*>(QStringLiteral("OpenOutside")), nullptr);
    EXPECT_FALSE(factory->entries().contains(QStringLiteral("Outside")));
    // Without a name a dialog is skipped entirely, and even its action is not created.
    EXPECT_EQ(window.findChild<RezovoAction*>(QStringLiteral("OpenNameless")), nullptr);
    // An unknown name opens nothing and gives -1.
    EXPECT_EQ(factory->openByName(QStringLiteral("Missing")), -1);

    // The window's object name is the name from the definition with a $ in front.
    auto* dash = window.findChild<RezovoWebViewDockWindow*>(QStringLiteral("$Dash"));
    ASSERT_NE(dash, nullptr);
    // Until the page has loaded, the caption from the style is the title. After the load the
    // page's own title takes its place, so this check must come before the event loop runs.
    EXPECT_EQ(dash->windowTitle(), QStringLiteral("Dash"));
    EXPECT_EQ(dash->defaultDockSite(QStringLiteral("Standard")), QStringLiteral("DockEditLeft"));
    // The spy is attached after the window was created and its load begun. It sees the end of the
    // load because that arrives only through the event loop.
    QSignalSpy loaded(dash->view(), &QWebView::loadFinished);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    EXPECT_EQ(dash->view()->url(), QUrl::fromLocalFile(installation.html(QStringLiteral("dash.htm"))));
    EXPECT_EQ(dash->windowTitle(), QStringLiteral("Dashboard page"));
    auto* away = window.findChild<RezovoWebViewDockWindow*>(QStringLiteral("$Away"));
    ASSERT_NE(away, nullptr);
    // The window for the outside address is created but left empty.
    EXPECT_TRUE(away->view()->url().isEmpty());
}

TEST(WebGuiDefinition, OnlyTheInstallationAndWebAddressesAreLoaded)
{
    Installation installation;
    const QString inside = installation.write(QStringLiteral("html/a.htm"), plainPage);
    // A link inside the installation that leads to /etc. The path html/etc/hostname looks internal
    // and is refused below, so the check has to follow links and cannot just compare the beginning
    // of the path.
    QFile::link(QStringLiteral("/etc"), installation.root + QStringLiteral("/html/etc"));
    EXPECT_EQ(webWindowUrl(inside), QUrl::fromLocalFile(inside));
    EXPECT_EQ(webWindowUrl(QStringLiteral("http://127.0.0.1/x.htm")), QUrl(QStringLiteral("http://127.0.0.1/x.htm")));
    // The scheme is recognised in capitals too.
    EXPECT_EQ(webWindowUrl(QStringLiteral("HTTPS://example.org/")), QUrl(QStringLiteral("HTTPS://example.org/")));
    // Refused are paths and file URLs outside the installation, a path that climbs out of it with
    // "..", one that leaves through the link, other schemes, a relative path and a null string.
    // The result is an empty URL each time.
    for (const QString& refused :
         {QStringLiteral("/etc/hostname"), QStringLiteral("file:///etc/hostname"),
          installation.root + QStringLiteral("/html/../../x.htm"),
          installation.root + QStringLiteral("/html/etc/hostname"), QStringLiteral("ftp://example.org/x"),
          QStringLiteral("relative/x.htm"), QStringLiteral("javascript:alert(1)"), QString()})
        EXPECT_TRUE(webWindowUrl(refused).isEmpty()) << refused.toStdString();
}
