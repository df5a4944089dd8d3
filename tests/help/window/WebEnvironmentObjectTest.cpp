// The environment object of the web pages, in the real main window, called
// from the page's own JavaScript in a QtWebKit view on the offscreen
// platform.

#include "MainWindowTestSupport.h"
#include "NginxServer.h"

#include "app/services/ToolWindowRoles.h"
#include "app/webenv/JavaScriptRezovoObject.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/TerminalWidget.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "help/HelpInstaller.h"
#include "help/RezovoWebView.h"
#include "help/WebDialogs.h"
#include "project/macros/MacroTable.h"
#include "qtx/VersionText.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebFrame>

namespace {

// Each test runs JavaScript in a page and compares what the script gets back with the signals,
// files, boxes and records seen from C++. The fixture builds the main window, loads a generated
// page into a view and waits until `rezovo` exists there; tests then go through run() and text(),
// or spy on the object that object() finds. Services, histories, macros and the message box hook
// live outside the fixture, so a test that needs them fills them itself. The version text test
// needs neither window nor page.
class WebEnvironmentObject : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
        view = std::make_unique<RezovoWebView>();
        // The spy is in place before the page is set, because the load may finish inside the call.
        // That is why the check below accepts a signal already counted before it waits for one.
        QSignalSpy finished(view.get(), &QWebView::loadFinished);
        view->setGeneratedHtml(QStringLiteral("<html><body>page</body></html>"), QUrl("dynamic://test"));
        ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
        // The engine makes the page's window object on its first script.
        ASSERT_EQ(text("typeof rezovo"), QStringLiteral("object"));
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // The view goes first, so that its page and script object are gone before the base class
        // takes the window down.
        view.reset();
        // The date is static and would carry over into later tests, so a null date replaces the
        // one RecentFilesWithCoarseDates fixes.
        JavaScriptRezovoObject::setToday(QDate());
        MainWindowTest::TearDown();
    }
    QVariant run(const QString& script) { return view->page()->mainFrame()->evaluateJavaScript(script); }
    // An undefined result, a null and an empty string all come out as an empty QString here. A
    // test that must tell them apart has to convert inside the script, as the debugger check does
    // with String().
    QString text(const QString& script) { return run(script).toString(); }
    // The page's object, found by its class name: the help library carries
    // its own copy of the class's meta-object, so qobject_cast and signal
    // pointers of this program do not match it.
    QObject* object() const
    {
        QObject* object = view->scriptObject();
        // Null when the page has no object or one of another class, so tests assert on it before
        // they hand it to a spy.
        return object && QByteArray(object->metaObject()->className()) == "JavaScriptRezovoObject" ? object : nullptr;
    }
    // A JavaScript string literal of the text.
    static QString quoted(const QString& text)
    {
        QString escaped = text;
        // Backslashes must be doubled first. it's becomes it\'s; in the other order the backslash
        // put before the quote would itself be doubled, and the quote would end the literal early.
        // Line breaks are not escaped, so the text must not hold any.
        escaped.replace('\\', "\\\\").replace('\'', "\\'");
        return "'" + escaped + "'";
    }

    std::unique_ptr<RezovoWebView> view;
    // Every test gets a fixture of its own and with it an empty folder, which is removed with its
    // contents when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(WebEnvironmentObject, SettingsAndMacrosFromThePage)
{
    ASSERT_TRUE(object());
    QSignalSpy changed(object(), SIGNAL(userSettingChanged(QString, QString)));
    // The longer name is stored first, so a lookup that took 'ab' for 'a' would return 1 instead
    // of 2.
    run("rezovo.setUserSetting('ab', '1'); rezovo.setUserSetting('a', '2');");
    EXPECT_EQ(text("rezovo.getUserSetting('a')"), QStringLiteral("2"));
    EXPECT_EQ(changed.count(), 2);
    // Storing the value a setting already has sends no signal, so the count stays at 2.
    run("rezovo.setUserSetting('a', '2')");
    EXPECT_EQ(changed.count(), 2);

    QSignalSpy session(object(), SIGNAL(sessionSettingChanged(QString, QString)));
    // The same rule holds for session settings: two equal calls, one signal.
    run("rezovo.setSessionSetting('s', 'x'); rezovo.setSessionSetting('s', 'x');");
    EXPECT_EQ(session.count(), 1);
    EXPECT_EQ(text("rezovo.getSessionSetting('s')"), QStringLiteral("x"));

    // A system macro of the same name lies beneath the global one, to show which of the two wins.
    systemMacroTable->systemMacros.insert("ZqProbe", "system");
    run("rezovo.setGlobalMacro('ZqProbe', 'global')");
    EXPECT_EQ(text("rezovo.getGlobalMacro('ZqProbe')"), QStringLiteral("global"));
    EXPECT_EQ(text("rezovo.replaceMacros('<$(ZqProbe)>')"), QStringLiteral("<global>"));
    // An empty value takes the global macro away, and the system macro of that name shows through
    // again.
    run("rezovo.setGlobalMacro('ZqProbe', '')");
    EXPECT_EQ(text("rezovo.getGlobalMacro('ZqProbe')"), QStringLiteral("system"));
    // The table is shared by the whole program, so the probe must not stay behind for other tests.
    systemMacroTable->systemMacros.remove("ZqProbe");

    // No solution is open, so the attribute cannot be stored and reading it yields nothing.
    EXPECT_EQ(run("rezovo.setSolutionAttribute('a', 'b')").toBool(), false);
    EXPECT_EQ(text("rezovo.getSolutionAttribute('a')"), QString());
}

TEST_F(WebEnvironmentObject, FilesAndDirectories)
{
    const QString dir = folder.path();
    EXPECT_EQ(text("rezovo.readFileToString(" + quoted(dir + "/missing.txt") + ")"), QString());
    // The elements are never closed; text that is not well-formed gives an empty result rather
    // than a partly formatted one.
    EXPECT_EQ(text("rezovo.formatXMLString('<a><b>')"), QString());
    // The second argument is the indent per level: with 1, the nested <b/> gets one space. The
    // result ends with a line break.
    EXPECT_EQ(text("rezovo.formatXMLString('<a><b/></a>', 1)"), QStringLiteral("<a>\n <b/>\n</a>\n"));

    ASSERT_TRUE(run("rezovo.writeStringToFile(" + quoted(dir + "/A.txt") + ", 'gr\\u00fc\\u00df')").toBool());
    QFile written(dir + "/A.txt");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file is UTF-8 without a byte order mark: ü is c3 bc and ß is c3 9f, six bytes in all
    // with the two letters before them.
    EXPECT_EQ(written.readAll(), QByteArray("gr\xc3\xbc\xc3\x9f"));
    EXPECT_EQ(text("rezovo.readFileToString(" + quoted(dir + "/A.txt") + ")"), QString::fromUtf8("grüß"));
    run("rezovo.writeStringToFile(" + quoted(dir + "/b.txt") + ", 'b')");
    // The listing includes the two dot entries. It is taken before the folders below are made,
    // since they would appear in it too.
    EXPECT_EQ(run("rezovo.getDirectoryList(" + quoted(dir) + ")").toStringList(),
              QStringList({".", "..", "A.txt", "b.txt"}));

    // A write into a folder that does not exist fails and says so.
    EXPECT_FALSE(run("rezovo.writeStringToFile(" + quoted(dir + "/no/such/x.txt") + ", 'x')").toBool());

    // Removing a tree leaves what a symbolic link inside it names.
    QDir().mkpath(dir + "/tree/sub");
    QDir().mkpath(dir + "/kept");
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(dir + "/kept/k.txt").open(QIODevice::WriteOnly);
    // The first argument is the target, the second the link. The link sits one level down in the
    // tree, so the removal meets it while it descends; following it would delete k.txt.
    QFile::link(dir + "/kept", dir + "/tree/sub/link");
    EXPECT_TRUE(run("rezovo.removeDirectoryAndContents(" + quoted(dir + "/tree") + ")").toBool());
    EXPECT_FALSE(QFileInfo::exists(dir + "/tree"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/kept/k.txt"));
}

// The browse methods run the toolkit's own dialog (hidden files listed) at
// the given or last directory; answered here by a timer.
TEST_F(WebEnvironmentObject, BrowseDialogsListHiddenFilesAndRememberTheDirectory)
{
    const QString dir = folder.path();
    QFile(dir + "/.hidden.txt").open(QIODevice::WriteOnly);
    // What the timer saw of the latest dialog. It is not cleared between calls, so each check must
    // follow the browse call it belongs to; mode stays -1 until a dialog has been seen.
    struct Seen {
        bool nonNative = false;
        bool hidden = false;
        QString start;
        QString caption;
        int mode = -1;
        bool save = false;
    } seen;
    QString answer;
    QTimer answerer;
    answerer.setInterval(20);
    // A browse call blocks the script in the dialog's own event loop, so only a timer can answer
    // it. Ticks that find no visible file dialog do nothing, and the next one looks again.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        seen = {dialog->testOption(QFileDialog::DontUseNativeDialog),
                (dialog->filter() & QDir::Hidden) != 0,
                dialog->directory().absolutePath(),
                dialog->windowTitle(),
                int(dialog->fileMode()),
                dialog->acceptMode() == QFileDialog::AcceptSave};
        // An empty answer stands for the user cancelling.
        if (answer.isEmpty()) {
            dialog->reject();
            return;
        }
        // selectFile leaves the name field alone once it has focus, which
        // the dialog gives it some ticks after showing; so type the path.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        name->setText(answer);
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object, where QDialog's public slot is found.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    answerer.start();

    // Picking a dot file checks that a hidden file can be chosen as well as listed.
    answer = dir + "/.hidden.txt";
    EXPECT_EQ(text("rezovo.browseExistingFileName('Pick', " + quoted(dir) + ", 'Text (*.txt)')"), answer);
    EXPECT_TRUE(seen.nonNative);
    EXPECT_TRUE(seen.hidden);
    EXPECT_EQ(seen.start, dir);
    EXPECT_EQ(seen.caption, QStringLiteral("Pick"));
    EXPECT_EQ(seen.mode, int(QFileDialog::ExistingFile));

    // No directory: the last one; a cancel keeps it.
    QDir().mkpath(dir + "/sub");
    answer.clear();
    EXPECT_EQ(text("rezovo.browseExistingFileName()"), QString());
    // The remembered place is the folder of the file picked before, not the file itself.
    EXPECT_EQ(seen.start, dir);
    answer = dir + "/sub";
    EXPECT_EQ(text("rezovo.browseExistingDirectory('Folder')"), answer);
    EXPECT_EQ(seen.mode, int(QFileDialog::Directory));
    // Still the first folder: the cancelled dialog in between has not changed it.
    EXPECT_EQ(seen.start, dir);
    // The file does not exist yet, so the dialog has no reason to ask about overwriting, which
    // would hold up the answer.
    answer = dir + "/sub/new.txt";
    EXPECT_EQ(text("rezovo.browseSaveFileName('Save')"), answer);
    EXPECT_TRUE(seen.save);
    // After a directory was picked, the next dialog starts in that directory and not in its
    // parent.
    EXPECT_EQ(seen.start, dir + "/sub");
    answerer.stop();
}

TEST_F(WebEnvironmentObject, CloseWindowEndsAWebDialog)
{
    ASSERT_TRUE(object());
    QSignalSpy requested(object(), SIGNAL(closeWindowRequested(int)));
    run("rezovo.closeWindow(3)");
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toInt(), 3);
}

// A web dialog's page ends the dialog with its number.
TEST_F(WebEnvironmentObject, CloseWindowOfADialogsPageEndsTheDialogWithTheNumber)
{
    // The braces matter: with round brackets the line would declare a function instead of a
    // dialog.
    RezovoWebViewDialog dialog{QUrl()};
    QSignalSpy loaded(dialog.view(), &QWebView::loadFinished);
    dialog.view()->setGeneratedHtml(QStringLiteral("<html><body>dialog</body></html>"), QUrl("dynamic://dialog"));
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    ASSERT_EQ(dialog.view()->page()->mainFrame()->evaluateJavaScript("typeof rezovo").toString(),
              QStringLiteral("object"));
    // The script has to run while exec() is waiting, so it is put off until the dialog's loop is
    // turning.
    QTimer::singleShot(300, &dialog,
                       [&] { dialog.view()->page()->mainFrame()->evaluateJavaScript("rezovo.closeWindow(3)"); });
    // A way out if closeWindow does not end the dialog: the test then fails with 99 instead of
    // hanging.
    QTimer::singleShot(10000, &dialog, [&] { dialog.done(99); });
    EXPECT_EQ(dialog.exec(), 3);
}

// Commands, boxes, the solution, recent solutions, processes and the
// debugger as a page reaches them without a solution or a session.
TEST_F(WebEnvironmentObject, PageCommandsReachTheWindow)
{
    Q3Action* build = action("BuildBuildSolution");
    ASSERT_TRUE(build);
    build->setEnabled(true);
    QSignalSpy fired(build, SIGNAL(activated()));
    run("rezovo.activateAction('BuildBuildSolution')");
    EXPECT_EQ(fired.count(), 1);
    // The action's name stands where a URL has its host, a part that QUrl turns to lower case. The
    // second signal shows that the action is found all the same.
    run("rezovo.openURL('action://BuildBuildSolution/')");
    EXPECT_EQ(fired.count(), 2);

    QStringList boxes;
    // The hook answers in place of a real box, which would block the script, and notes the heading
    // and text of each one.
    setMessageBoxTestHook([&boxes](const QString& heading, const QString& box) {
        boxes << heading + " | " + box;
        return 1;
    });
    EXPECT_TRUE(run("rezovo.showWarningMessageBox('Careful', 'Mind the gap')").toBool());
    EXPECT_TRUE(run("rezovo.showErrorMessageBox('Broken')").toBool());
    // Leaving out the second argument gives an empty text, so nothing follows the separator for
    // the second box.
    EXPECT_EQ(boxes, QStringList({"Careful | Mind the gap", "Broken | "}));

    EXPECT_EQ(text("rezovo.getActiveProject()"), QString());
    // No project is active: "" names it.
    EXPECT_TRUE(run("rezovo.setActiveProject('')").toBool());
    EXPECT_FALSE(run("rezovo.setActiveProject('Ghost')").toBool());
    EXPECT_EQ(text("rezovo.getCurrentDeviceName()"), QString());
    EXPECT_TRUE(run("rezovo.reloadSolution()").toBool());
    // A missing solution file is reported by the window; the open returned.
    boxes.clear();
    EXPECT_TRUE(run("rezovo.openSolution(" + quoted(folder.path() + "/none.qvProject") + ")").toBool());
    EXPECT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    // The hook refers to the local list of boxes, so it has to go before the list does.
    setMessageBoxTestHook(nullptr);
    // String() makes the null visible; text() alone would give the same empty string for null,
    // undefined and ''.
    EXPECT_EQ(text("String(rezovo.evaluateDebuggerExpression('1+'))"), QStringLiteral("null"));
    // Nothing is checked afterwards: without a session the call only has to return.
    run("rezovo.debugLocateToPC(0x100)");

    ASSERT_TRUE(g_projectHistory);
    // Entries left in the history would be counted below, so it starts empty.
    g_projectHistory->clearItems();
    for (const char* path : {"/work/a/A.qvProject", "/work/b/B.qvProject"}) {
        Bookmark record(QString::fromLatin1(path), -1, -1, QString(), 0, 0, 0, QString(), 0);
        g_projectHistory->storeItem(record);
    }
    QStringList recent;
    for (const QVariant& entry : run("rezovo.getRecentSolutions(0)").toList())
        recent << entry.toMap().value("url").toString();
    // Sorting leaves the order of the entries out of the check; only their presence counts.
    recent.sort();
    EXPECT_EQ(recent, QStringList({"/work/a/A.qvProject", "/work/b/B.qvProject"})) << recent.join(' ').toStdString();
    // A number above 0 limits the list, while 0 above returned all the entries.
    EXPECT_EQ(run("rezovo.getRecentSolutions(1)").toList().size(), 1);

    // A process object under a name, published by the help system; a
    // second one of the same name takes the name.
    installHelp(window.get());
    run("rezovo.createProcessObject('proc'); rezovo.createProcessObject('proc');");
    EXPECT_EQ(text("typeof proc"), QStringLiteral("object"));
    QObject* page = object();
    ASSERT_TRUE(page);
    int processes = 0;
    // The object that lost its name is not deleted: both remain children of the page's object.
    // They are counted by class name for the same reason object() compares names.
    for (QObject* child : page->children())
        processes += QByteArray(child->metaObject()->className()) == "JavaScriptProcessObject";
    EXPECT_EQ(processes, 2);
}

TEST_F(WebEnvironmentObject, RecentFilesWithCoarseDates)
{
    ASSERT_TRUE(g_fileHistory);
    // Wednesday 2025-06-11.
    const QDate today(2025, 6, 11);
    // With a fixed date the groups below do not depend on the day the test runs.
    JavaScriptRezovoObject::setToday(today);
    // Counted back from that Wednesday, 6 days is Thursday 5 June, 8 is Tuesday 3 June and 9 is
    // Monday 2 June, so the line between Last Week and Two Weeks Ago falls between the last two.
    // 100 days is 3 March, and 400 is 7 May of the year before.
    struct Case {
        int daysAgo;
        const char* group;
    } cases[] = {{0, "Today"},         {6, "Last Seven Days"}, {8, "Last Week"},
                 {9, "Two Weeks Ago"}, {100, "Older"},         {400, "Ancient"}};
    g_fileHistory->clearItems();
    for (const Case& c : cases) {
        Bookmark record(QString("/src/f%1.c").arg(c.daysAgo), -1, -1, QString(), 0, 0, 0, QString(), 0);
        record.lastVisited = QDateTime(today.addDays(-c.daysAgo), QTime(12, 0));
        g_fileHistory->storeItem(record);
    }
    const QVariantList all = run("rezovo.getRecentFiles(0)").toList();
    // Keyed by title, the file name without its folder, so the check does not rest on the order of
    // the list.
    QMap<QString, QString> groups;
    for (const QVariant& entry : all)
        groups.insert(entry.toMap().value("title").toString(), entry.toMap().value("coarse_date").toString());
    for (const Case& c : cases)
        EXPECT_EQ(groups.value(QString("f%1.c").arg(c.daysAgo)), QString::fromLatin1(c.group)) << c.daysAgo;
    EXPECT_EQ(run("rezovo.getRecentFiles(2)").toList().size(), 2);
}

TEST_F(WebEnvironmentObject, MacAddressesMatchIpLink)
{
    QProcess ip;
    // With -o each interface takes a single line, so the output can be split at line breaks.
    ip.start("ip", {"-o", "link"});
    if (!ip.waitForFinished(10000) || ip.exitCode() != 0)
        GTEST_SKIP() << "ip (iproute2) is not available";
    QStringList expected;
    QStringList global;
    for (const QString& line : QString::fromLatin1(ip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // Only Ethernet links count; the loopback interface is printed as link/loopback and does
        // not match.
        const QRegularExpression ether("link/ether ([0-9a-f:]{17})");
        const QRegularExpressionMatch match = ether.match(line);
        if (!match.hasMatch())
            continue;
        // ip prints 00:1a:2b, while the pages get 00-1A-2B.
        const QString address = match.captured(1).toUpper().replace(':', '-');
        expected << address;
        // Bit 2 of the first byte marks a locally administered address. 02 and 52 have it set and
        // are left out of the global list; 00 does not and stays in.
        if (!(address.left(2).toInt(nullptr, 16) & 2))
            global << address;
    }
    auto addresses = [this](const char* script) {
        QStringList list;
        for (const QVariant& entry : run(script).toList())
            list << entry.toMap().value("address").toString();
        return list;
    };
    EXPECT_EQ(addresses("rezovo.getMACAddresses(false)"), expected);
    EXPECT_EQ(addresses("rezovo.getMACAddresses(true)"), global);
}

TEST_F(WebEnvironmentObject, ServedPagesGetNoObjectAndReachNoCommand)
{
    QFile page(folder.path() + "/page.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // If the script ran, it would put the type of `rezovo` in the title, "undefined" at the least.
    // A title that is still "static" shows that it did not run at all.
    page.write("<html><head><title>static</title><script>document.title = typeof rezovo;</script></head>"
               "<body><a href='action://BuildBuildSolution/'>build</a></body></html>");
    page.close();
    NginxServer server(folder.path());
    if (!server.isRunning())
        GTEST_SKIP() << "nginx is not available";
    const QUrl address = server.url("page.htm");
    QSignalSpy finished(view.get(), &QWebView::loadFinished);
    view->load(address);
    ASSERT_TRUE(finished.wait(10000) || finished.count() > 0);
    EXPECT_EQ(view->title(), QStringLiteral("static"));
    EXPECT_EQ(view->scriptObject(), nullptr);

    Q3Action* build = action("BuildBuildSolution");
    ASSERT_TRUE(build);
    // The action is enabled, so a count of 0 cannot come from the action being off.
    build->setEnabled(true);
    QSignalSpy fired(build, SIGNAL(activated()));
    // The second argument is the page the link came from; the same action link does fire when the
    // generated page opens it.
    window->followPageLink(QStringLiteral("action://BuildBuildSolution/"), address.toString());
    EXPECT_EQ(fired.count(), 0);
}

// Hands out whatever list a test puts into it, in that order.
class RecordPackages : public PackageService {
public:
    QList<PackageRecord> packageRecords() const override { return records; }
    QList<PackageRecord> records;
};

TEST_F(WebEnvironmentObject, PackageRecordsForThePages)
{
    RecordPackages packages;
    PackageService::PackageRecord cpu;
    cpu.name = "STM32F4";
    cpu.title = "STM32F4 CPU Support";
    cpu.kind = 0;
    cpu.cpuManufacturer = "ST";
    // The third number becomes a letter, so 2, 5, 1 is shown as 2.05a and the available 2, 6, 0 as
    // 2.06. The fourth does not appear in the text.
    cpu.installed = {2, 5, 1, 10};
    cpu.available = {2, 6, 0, 3};
    cpu.documentation.insert("Documentation", "<tr><td><p><a href=\"file:///p/a.pdf\">Manual</a></p></td></tr>"
                                              "<tr><td><p><a href=\"http://x/b\">Web</a></p></td></tr>");
    PackageService::PackageRecord board;
    board.name = "Board";
    board.kind = 1;
    // The board is installed as 1, 0, 0 and offered as 1, 0, -1, which does not count as an
    // update. Only the CPU package is reported below.
    board.installed = {1, 0, 0, -1};
    board.available = {1, 0, -1, -1};
    PackageService::PackageRecord offered;
    offered.name = "Lib";
    offered.kind = 7;
    // No installed version is set here, so this package is left out of the installed count of 2.
    offered.available = {3, 0, 0, 0};
    packages.records = {board, offered, cpu};
    // The service is a local object, so it is taken out again at the end of the test.
    services().setPackages(&packages);

    EXPECT_EQ(run("rezovo.getNumberOfPackagesInstalled()").toInt(), 2);
    const QVariantList updates = run("rezovo.getPackageUpdates(0)").toList();
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates.at(0).toMap().value("version_available").toString(), QStringLiteral("2.06"));
    EXPECT_EQ(updates.at(0).toMap().value("version_installed").toString(), QStringLiteral("2.05a"));

    const QVariantList files = run("rezovo.getPackageFiles(0, '')").toList();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(0).toMap().value("url").toString(), QStringLiteral("/p/a.pdf"));
    EXPECT_EQ(files.at(0).toMap().value("title").toString(), QStringLiteral("Manual"));
    // Only the file link is turned into a path; the web link keeps its entry but has an empty url.
    EXPECT_EQ(files.at(1).toMap().value("url").toString(), QString());
    // The first number limits the list, as for the recent files: the CPU package has two
    // documents, and 1 returns one of them.
    EXPECT_EQ(run("rezovo.getPackageFiles(1, 'Documentation')").toList().size(), 1);
    EXPECT_TRUE(run("rezovo.getPackageFiles(0, 'Other')").toList().isEmpty());

    const QVariantMap details = run("rezovo.getPackageDetails('STM32F4')").toMap();
    EXPECT_EQ(details.value("type").toString(), QStringLiteral("cpu"));
    EXPECT_EQ(details.value("cpu_manufacturer").toString(), QStringLiteral("ST"));
    EXPECT_EQ(details.value("update_version_available").toString(), QStringLiteral("2.06"));
    EXPECT_EQ(run("rezovo.getPackageDetails('Lib')").toMap().value("type").toString(), QStringLiteral("other"));
    // A package that is not installed has no such key at all, rather than an empty value.
    EXPECT_FALSE(run("rezovo.getPackageDetails('Lib')").toMap().contains("version_installed"));
    // Names are matched with their case, so 'lib' finds nothing and gives an empty map.
    EXPECT_TRUE(run("rezovo.getPackageDetails('lib')").toMap().isEmpty());
    services().setPackages(nullptr);
}

// What the terminal emulator's pane shows is relayed to the pages.
TEST_F(WebEnvironmentObject, TerminalEmulatorTextIsRelayed)
{
    // Made before the window exists: nothing to relay, nothing breaks.
    JavaScriptRezovoObject early(window.get(), nullptr);
    // The window needs a dock site of its own, so a small subclass supplies one.
    class TerminalWindow : public RezovoDockWindow {
    public:
        using RezovoDockWindow::RezovoDockWindow;
        QString defaultDockSite(const QString&) override { return QStringLiteral("DockBottom"); }
    };
    auto* terminal = new TerminalWindow(QStringLiteral("Terminal Emulator"), QIcon(),
                                        QStringLiteral("TerminalEmulatorWindow"), window.get(), "terminal");
    auto* pane = new TerminalWidget(terminal);
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Terminal), terminal);
    // Made after the terminal is registered, so this one finds the pane to relay from.
    JavaScriptRezovoObject relay(window.get(), nullptr);
    // This program made both objects itself, so signal pointers match here, unlike for the page's
    // object.
    QSignalSpy silent(&early, &JavaScriptRezovoObject::terminalEmulatorTextAppended);
    QSignalSpy relayed(&relay, &JavaScriptRezovoObject::terminalEmulatorTextAppended);
    pane->append(QStringLiteral("boot ok\n"));
    ASSERT_EQ(relayed.count(), 1);
    EXPECT_EQ(relayed.at(0).at(0).toString(), QStringLiteral("boot ok\n"));
    EXPECT_EQ(silent.count(), 0);
}

TEST(VersionText, FormatsAsThePagesShowIt)
{
    // The minor number is padded to two digits, and a third number of 0 adds nothing.
    EXPECT_EQ(formatVersionNumber(3, 7, 0), QStringLiteral("3.07"));
    EXPECT_EQ(formatVersionNumber(2, 5, 1), QStringLiteral("2.05a"));
    // A negative minor number ends the text there, so the 2 after it is dropped. A negative major
    // number leaves nothing at all.
    EXPECT_EQ(formatVersionNumber(3, -1, 2), QStringLiteral("3"));
    EXPECT_EQ(formatVersionNumber(-1, 2, 3), QString());
    EXPECT_EQ(formatVersionNumber(1, 123, 0), QStringLiteral("1.123"));
}

TEST_F(WebEnvironmentObject, WrongArgumentsAndHugeStringsAreHarmless)
{
    // About a million characters, far more than a page would normally pass.
    const QString huge = "'" + QString(1 << 20, 'x') + "'";
    const QStringList calls{
        "rezovo.getUserSetting(%1)",   "rezovo.getSystemMacro(%1)",      "rezovo.replaceMacros(%1)",
        "rezovo.readFileToString(%1)", "rezovo.formatXMLString(%1)",     "rezovo.fileExists(%1)",
        "rezovo.getDirectoryList(%1)", "rezovo.getPackageDetails(%1)",   "rezovo.getSolutionAttribute(%1)",
        "rezovo.getRecentFiles(%1)",   "rezovo.getPackageFiles(%1, %1)", "rezovo.evaluateDebuggerExpression(%1)"};
    for (const QString& call : calls) {
        for (const QString& argument :
             {QString("''"), QString("null"), QString("{}"), QString("[1,2]"), QString("-1"), huge}) {
            // A call may throw over its argument; the script swallows that, and the results are
            // not looked at. What counts is that the program survives all 72 calls.
            run("try { " + call.arg(argument) + "; } catch (e) {}");
        }
    }
    // The engine still has to evaluate a plain script after all that.
    EXPECT_EQ(text("'alive'"), QStringLiteral("alive"));
}

} // namespace
