// The help page view on a real X server: a generated "dynamic://" document in
// a real web view, the mouse's back button, and typing into the find bar,
// with input through xdotool and screenshots of each step.
#include "GuiTestSupport.h"
#include "HelpTestDoubles.h"
#include "tests/help/HelpTestSupport.h"

#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "help/HelpHeader.h"
#include "help/HelpView.h"

#include <QTest>
#include <QWebElement>

using namespace helptest;

namespace {

// The document a generated page becomes: title, the three style sheets of
// the installation, and the page inside the "pxt-content" div.
QString wrappedDocument(const QString& title, const QString& body)
{
    QString document = QStringLiteral("<html><head><title>") + title + QStringLiteral("</title>");
    // theme.css is linked last, so its rules win over equally specific ones in the two sheets
    // before it.
    for (const char* sheet : {"ovl-default.css", "ovl.css", "theme.css"})
        document += QStringLiteral("<link rel='STYLESHEET' type='text/css' href='file://") + rezovoDir() +
                    QStringLiteral("/html/pxt/styles/") + QLatin1String(sheet) + QStringLiteral("'>");
    return document + QStringLiteral("</head><body><div id='pxt-content'>") + body +
           QStringLiteral("</div></body></html>");
}

QPoint elementCentre(HelpView& view, const QString& selector)
{
    // The geometry is relative to the page and is then taken as a position in the widget, which
    // agrees only while the page is not scrolled. An element that is missing or not laid out yet
    // has an empty box, so wait for the layout before calling this.
    const QRect box = view.htmlView()->page()->mainFrame()->findFirstElement(selector).geometry();
    return view.htmlView()->mapToGlobal(box.center());
}

// Polls every 20 ms and runs the event loop in between, so that page loads and X events can make
// the condition true. The time the condition itself takes is not counted.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (condition())
            return true;
        QTest::qWait(20);
    }
    // One last look, for a change that came during the final wait.
    return condition();
}

} // namespace

TEST(HelpBrowserX11, GeneratedDocumentKeepsItsDynamicBase)
{
    // xdotool and the screenshots need a real X server, so any other platform plugin fails the
    // test at once.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Installation installation;
    installation.write(QStringLiteral("html/pxt/styles/theme.css"), "h1 { color: #14395a }");
    FakeHelpMainWindow window;
    HelpView view;
    view.setGeometry(50, 50, 700, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy loaded(view.htmlView(), &QWebView::loadFinished);
    view.setHtml(wrappedDocument(QStringLiteral("Installed Packages"),
                                 QStringLiteral("<h1>Installed Packages</h1><p>No packages are installed.</p>"
                                                "<a id='all' href='all'>All packages</a>")),
                 QStringLiteral("Installed Packages"), QStringLiteral("dynamic://packages"));
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    EXPECT_EQ(evaluate(view.htmlView(), QStringLiteral("document.title")), QStringLiteral("Installed Packages"));
    // textContent joins the text of the elements with nothing between them, so heading, paragraph
    // and link run together.
    EXPECT_EQ(evaluate(view.htmlView(), QStringLiteral("document.getElementById('pxt-content').textContent")),
              QStringLiteral("Installed PackagesNo packages are installed.All packages"));
    EXPECT_EQ(evaluate(view.htmlView(), QStringLiteral("document.getElementById('all').href")),
              QStringLiteral("dynamic://packages/all"));
    EXPECT_EQ(view.header()->title(), QStringLiteral("Installed Packages"));
    EXPECT_TRUE(view.isInternalPage());
    // The view asked the main window for a script object exactly once for this page.
    EXPECT_EQ(window.scriptObjects.size(), 1);
    gui::saveScreenshot(&view, QStringLiteral("generated"));
}

TEST(HelpBrowserX11, BackMouseButtonGoesBackAndNeverReachesThePage)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Installation installation;
    FakeHelpMainWindow window;
    // Counts the mouse presses that reach a page. The script runs anew with each load, so every
    // freshly loaded page starts at 0.
    const QByteArray counter = "<script>window.downs = 0; document.onmousedown = function() { window.downs++; };"
                               "</script>";
    const QString first = installation.write(
        QStringLiteral("html/first.htm"),
        "<html><head><title>First</title>" + counter +
            "</head><body><a id='next' href='second.htm' style='font-size:30px'>Second page</a></body></html>");
    const QString second = installation.write(QStringLiteral("html/second.htm"),
                                              "<html><head><title>Second</title>" + counter +
                                                  "</head><body><p style='height:300px'>second</p></body></html>");
    HelpView view;
    view.setGeometry(50, 50, 700, 500);
    // A double of the main window's dispatch: local pages open in the view,
    // the browser's back and forward actions move through its history.
    QObject::connect(&view, &HelpView::linkClicked, &view, [&](const QString& link) { view.setUrl(link, QString()); });
    // Declared before the actions so that it outlives them.
    QObject registryParent;
    Actions actions(&registryParent);
    Q3Action* back = actions.browserBack;
    Q3Action* forward = actions.browserForward;
    back->setEnabled(true);
    // Back is on and forward is off, so one test covers both a button that acts and one that must
    // do nothing.
    forward->setEnabled(false);
    // Stands in for the window's wiring: the mouse button has to trigger the action, and only the
    // action moves the view.
    QObject::connect(back, &Q3Action::activated, view.htmlView(), &QWebView::back);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setUrl(first, QString());
    ASSERT_TRUE(waitFor([&] { return view.htmlView()->title() == QLatin1String("First"); }));
    // The title arrives before the layout: the link has no box until then.
    ASSERT_TRUE(waitFor([&] {
        return !view.htmlView()->page()->mainFrame()->findFirstElement(QStringLiteral("#next")).geometry().isEmpty();
    }));
    gui::saveScreenshot(&view, QStringLiteral("first"));

    ASSERT_TRUE(gui::Xdotool().moveTo(elementCentre(view, QStringLiteral("#next"))).click(1).run());
    ASSERT_TRUE(waitFor([&] { return view.htmlView()->title() == QLatin1String("Second"); }));
    gui::saveScreenshot(&view, QStringLiteral("second"));

    // The forward button while forward is off: nothing, and the page sees no press.
    const QPoint inside = view.htmlView()->mapToGlobal(QPoint(300, 200));
    // X numbers the side buttons 8 for back and 9 for forward.
    ASSERT_TRUE(gui::Xdotool().moveTo(inside).click(9).sleep(200).run());
    // Nothing is expected to happen, so there is no condition to poll for; a fixed wait gives a
    // wrong reaction time to show.
    QTest::qWait(200);
    EXPECT_EQ(view.htmlView()->title(), QStringLiteral("Second"));
    EXPECT_EQ(evaluate(view.htmlView(), QStringLiteral("String(window.downs)")), QStringLiteral("0"));

    ASSERT_TRUE(gui::Xdotool().moveTo(inside).click(8).run());
    ASSERT_TRUE(waitFor([&] { return view.htmlView()->title() == QLatin1String("First"); }));
    EXPECT_EQ(view.htmlView()->url(), QUrl::fromLocalFile(first));
    // The press on the link counted 1 in this page before it was left. A 0 now means that its
    // script ran again on return and that the back press was not passed on to it.
    EXPECT_EQ(evaluate(view.htmlView(), QStringLiteral("String(window.downs)")), QStringLiteral("0"));
    gui::saveScreenshot(&view, QStringLiteral("back"));
    (void)second;
}

TEST(HelpBrowserX11, TypingIntoTheFindBarSelectsAsItGoes)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    Installation installation;
    HelpView view;
    view.setGeometry(50, 50, 700, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(loadAndWait(view.htmlView(), QUrl::fromLocalFile(installation.write(
                                                 QStringLiteral("html/find.htm"),
                                                 "<html><body><p>alpha Beta beta BETA</p></body></html>"))));
    view.find();
    // The find bar passes its focus to the input field, so the focus proxy is the widget to type
    // into.
    QWidget* edit = view.findWidget()->focusProxy();
    ASSERT_TRUE(waitFor([&] { return edit->isVisible(); }));
    const QPoint field = edit->mapToGlobal(edit->rect().center());
    // The click gives the field the keyboard focus, without which the typed keys would go
    // elsewhere.
    ASSERT_TRUE(gui::Xdotool().moveTo(field).click(1).run());
    // xdotool's type takes every word after it: it goes last.
    ASSERT_TRUE(gui::Xdotool().type(QStringLiteral("bet")).run());
    // The search ignores case and stays on the first match while it grows: B, Be, Bet in "Beta".
    // If each letter moved on to the next match, the three letters would end at "BET".
    ASSERT_TRUE(waitFor([&] { return view.htmlView()->selectedText() == QLatin1String("Bet"); }));
    // Return moves to the next match, the lower-case "beta", and shift+Return below goes back to
    // "Beta". The different spellings tell which match is selected.
    ASSERT_TRUE(gui::Xdotool().key(QStringLiteral("Return")).sleep(100).run());
    ASSERT_TRUE(waitFor([&] { return view.htmlView()->selectedText() == QLatin1String("bet"); }));
    gui::saveScreenshot(&view, QStringLiteral("found"));
    ASSERT_TRUE(gui::Xdotool().key(QStringLiteral("shift+Return")).sleep(100).run());
    ASSERT_TRUE(waitFor([&] { return view.htmlView()->selectedText() == QLatin1String("Bet"); }));
    // Escape hides the bar and also clears the selection in the page, which is checked last.
    ASSERT_TRUE(gui::Xdotool().key(QStringLiteral("Escape")).sleep(100).run());
    ASSERT_TRUE(waitFor([&] { return view.findWidget()->isHidden(); }));
    EXPECT_EQ(view.htmlView()->selectedText(), QString());
}
