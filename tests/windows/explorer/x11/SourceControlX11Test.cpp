// Source control from the explorer under real input through the X server:
// a file saved in a git working copy turns its row modified; the
// source-control column's menu commits it through the real confirmation
// dialog with a typed comment; the row turns clean and git's log has the
// commit.
#include "tests/windows/explorer/SourceControlExplorerFixture.h"

#include "GuiTestSupport.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/SearchBox.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

using namespace sctest;

// Answers the explorer's source-control menu, login dialog, commit dialog and merge question with
// mouse and key input sent through gui::Xdotool, then checks the result in git, on disk or in the
// window's login. A repeating timer is started before the menu or dialog opens. Its handler runs
// inside the nested event loop, finds the active popup or modal widget and answers it while the
// test body is still blocked or waiting. A flag or a QPointer marks a window as handled, because
// it can still be the active one on the next tick. Results are left in locals that the handler
// captures by reference, so the timer is stopped before they are checked.
class SourceControlX11 : public SourceControlExplorerTest {};

TEST_F(SourceControlX11, SaveShowsModifiedAndTheColumnMenuCommits)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QObject actionParent;
    Actions actions(&actionParent);
    // The main window's mapping of the operation actions onto the current row.
    for (int code = 0; code < SourceControlOperationCount; ++code) {
        // Codes without a name, and names without an action, are passed over, so the loop can run
        // through the whole range of codes.
        const QString name = sourceControlActionName(code);
        if (Q3Action* action = name.isEmpty() ? nullptr : actions.findAction(name)) {
            action->setText(name);
            action->setMenuText(name);
            // The code is captured by value, so an action keeps its own operation after the loop
            // moves on. The row is read when the action fires, not when it is connected. With the
            // window as context object, the connection ends when the window is destroyed.
            QObject::connect(action, &Q3Action::activated, window.get(),
                             [this, code] { window->runSourceControlCommand(code, {window->currentProjectItem()}); });
        }
    }
    set(&EnvironmentSettings::environmentProjectExplorerShowSourceControlColumn, QStringLiteral("Yes"));
    // The poll below has to meet the real dialog, so the service must not answer in its place.
    service->answerDialogs = false;
    open();
    window->listView()->expandAll();
    window->setGeometry(100, 100, 420, 500);
    window->show();
    // The pointer positions further down come from mapToGlobal, so the window has to be on the
    // screen before they are worked out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // Writing the file changes only the disk. The fileSaved call then tells the window about it,
    // and settle lets the new state arrive before the row is read.
    writeFile(work + "/src/a.c", lines("a") + "saved from the editor\n");
    window->fileSaved(Path(work + "/src/a.c"));
    settle();
    ProjectItem* item = fileRow("a.c");
    // The mask tests one bit and ignores the rest: flags of 0x06 would pass as well, while 0x02
    // gives 0 and fails.
    ASSERT_EQ(item->sourceControl.flags & 0x04, 0x04);
    QTest::qWait(200);
    gui::saveScreenshot(window.get(), QStringLiteral("explorer-vcs-modified"));

    // Steps that run inside the menu's and the dialog's own event loops.
    bool menuSeen = false;
    bool dialogSeen = false;
    QTimer poll;
    // The menu and the dialog are met on different ticks: the menu branch only schedules the
    // click, and a later tick finds the dialog which that click opened.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The flag is set only once the commit entry has been found, so a popup without that entry
        // is looked at again on the next tick.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && !menuSeen) {
            for (QAction* action : menu->actions()) {
                if (action->objectName() != QLatin1String("SourceControlCommit"))
                    continue;
                menuSeen = true;
                gui::saveScreenshot(menu, QStringLiteral("explorer-vcs-column-menu"));
                // Run from a timer of its own: the dialog the click opens
                // must not run inside this handler, or the poll stops.
                const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
                // The point is captured by value, since the lambda runs after this handler has
                // returned and its locals are gone.
                QTimer::singleShot(0, [at] {
                    gui::Xdotool click;
                    click.moveTo(at).sleep(150).click(1);
                    click.run();
                });
            }
        }
        if (auto* dialog = qobject_cast<SourceCodeControlMultiDialog*>(QApplication::activeModalWidget());
            dialog && !dialogSeen && dialog->isVisible()) {
            // Set before any typing, so that a later tick leaves the dialog alone while the
            // confirming keys are still taking effect.
            dialogSeen = true;
            const QPoint comment = dialog->commentEdit()->mapToGlobal(dialog->commentEdit()->rect().center());
            gui::Xdotool typing;
            // The runs of three and two spaces are deliberate input: the log is expected to hold
            // "Fix the saved file", with single spaces.
            typing.moveTo(comment).click(1).sleep(150).type(QStringLiteral("Fix   the  saved file")).sleep(150);
            typing.run();
            // Lets the dialog's event loop take in the typed text before the screenshot and the
            // confirming keys.
            QTest::qWait(300);
            gui::saveScreenshot(dialog, QStringLiteral("explorer-vcs-commit-dialog"));
            gui::Xdotool confirm;
            // Alt+S has to come before Return, which closes the dialog. The immediate setting of
            // the commit operation is expected to be on after these two keys.
            confirm.key(QStringLiteral("alt+s")).sleep(150).key(QStringLiteral("Return"));
            confirm.run();
        }
    });
    poll.start(50);

    const QRect cell = window->listView()->itemRect(item);
    // The middle of section 3 in viewport coordinates: a section that starts at 200 and is 20 wide
    // gives 210. The height comes from the row's own rectangle, so the click lands where the a.c
    // row and that column cross.
    const int x =
        window->listView()->header()->sectionViewportPosition(3) + window->listView()->header()->sectionSize(3) / 2;
    gui::Xdotool rightClick;
    rightClick.moveTo(window->listView()->viewport()->mapToGlobal(QPoint(x, cell.center().y()))).sleep(200).click(3);
    // Without this click no menu opens and the loop below would only run into its time limit, so a
    // failed run ends the test here.
    ASSERT_TRUE(rightClick.run());
    QElapsedTimer clock;
    clock.start();
    // Waits for the commit to reach git's log, for at most 20 seconds. The qWait calls keep events
    // flowing, which the poll, the menu and the dialog need. Running out of time is not reported
    // here but by the expectations that follow.
    while (lastMessage() != QLatin1String("Fix the saved file") && clock.elapsed() < 20000)
        QTest::qWait(50);
    poll.stop();
    EXPECT_TRUE(menuSeen);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(lastMessage(), "Fix the saved file");
    EXPECT_EQ(lastFiles(), QStringList{"src/a.c"});
    EXPECT_TRUE(sourceControlImmediateSetting(SourceControlCommitOperation)->boolValue());
    // Switches off again what the dialog switched on, so the setting is not left on for whatever
    // runs next.
    sourceControlImmediateSetting(SourceControlCommitOperation)->setBoolValue(false);
    settle();
    EXPECT_EQ(item->sourceControl.state, SourceControlItemStatus::Controlled);
    // The mask covers bits 1 to 6 and leaves out bit 0: flags of 0x01 still pass, while the 0x04
    // seen after the save would fail.
    EXPECT_EQ(item->sourceControl.flags & 0x7e, 0);
    QTest::qWait(200);
    gui::saveScreenshot(window.get(), QStringLiteral("explorer-vcs-committed"));
}

// The login dialog answered with real keys: the provider refuses the first
// password, the failure box shows and the dialog comes again; the second
// password is accepted and becomes the explorer's login.
TEST_F(SourceControlX11, LoginTypedRefusedOnceThenAccepted)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The service was built on the host, so it goes first, and it is taken out of the services
    // before it is destroyed. The new pair is set up in the opposite order: host, service,
    // registration.
    services().setSourceControl(nullptr);
    service.reset();
    host.reset();
    // Describes a provider whose "refuse" option starts as Yes, so the first login fails, and
    // whose "name" is the working copy's path. The map leads the library name in the description
    // to the fake provider that was built for the tests.
    host = std::make_unique<HostFixture>(
        "<p><a name=\"Stub\" dll=\"libfake.so\"><property name=\"accept\" type=\"Boolean\" default=\"Yes\"/>"
        "<property name=\"name\" type=\"String\" default=\"" +
            work.toUtf8() + "\"/><property name=\"refuse\" type=\"Boolean\" default=\"Yes\"/></a></p>",
        QMap<QString, QString>{{QStringLiteral("libfake.so"), QString::fromStdString(ZQ_FAKE_PROVIDER)}});
    service = std::make_unique<RecordingService>(host->host.get());
    // Makes the login go through the real dialog, which the poll below answers.
    service->realLogins = true;
    services().setSourceControl(service.get());
    ASSERT_TRUE(load(work + "/S.qvProject"));
    window->connectSourceControl();
    // The login must still be open at this point, otherwise configuring would not show the refusal
    // and the second dialog.
    ASSERT_FALSE(window->sourceControlConnected());
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    ASSERT_TRUE(provider);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // A QPointer turns null when its dialog is deleted. A second dialog that happens to get the
    // same address is therefore still seen as new, which a plain pointer would miss.
    QPointer<QWidget> handled;
    int appearances = 0;
    QString heading;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<SourceCodeControlSettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == handled)
            return;
        handled = dialog;
        ++appearances;
        if (dialog->headerTitleLabel())
            heading = dialog->headerTitleLabel()->text();
        gui::Xdotool typing;
        // The first dialog gets the user name, Tab to the next field and a password that will be
        // refused.
        if (appearances == 1) {
            const QPoint user = dialog->userNameEdit()->mapToGlobal(dialog->userNameEdit()->rect().center());
            typing.moveTo(user).click(1).sleep(150).type(QStringLiteral("ada")).sleep(100);
            typing.key(QStringLiteral("Tab")).sleep(100).type(QStringLiteral("first")).sleep(150);
        } else {
            // The provider's option is changed under the source control mutex. The lock ends with
            // this block, before any keys are sent, so it is not held while the dialog logs in.
            QMutexLocker lock(&sourceControl().mutex());
            provider->setOption("refuse", "No");
        }
        // Only the password is typed again, so the user name "ada" checked at the end has to
        // survive the refusal. A third dialog would get nothing but Return, and the count of
        // appearances would then fail the test.
        if (appearances == 2) {
            const QPoint password = dialog->passwordEdit()->mapToGlobal(dialog->passwordEdit()->rect().center());
            // Ctrl+A selects what the field may still hold, so "second" replaces it instead of
            // being added to it.
            typing.moveTo(password).click(1).sleep(150).key(QStringLiteral("ctrl+a")).sleep(100);
            typing.type(QStringLiteral("second")).sleep(150);
        }
        typing.run();
        QTest::qWait(200);
        gui::saveScreenshot(dialog, QStringLiteral("explorer-vcs-login-%1").arg(appearances));
        gui::Xdotool confirm;
        confirm.key(QStringLiteral("Return"));
        confirm.run();
    });
    poll.start(50);
    // Returns only after the dialogs are done, so both logins and the failure box between them
    // happen inside this call.
    window->configureSourceControl();
    poll.stop();
    EXPECT_EQ(appearances, 2);
    EXPECT_EQ(heading, QStringLiteral("Configure Stub source control"));
    // An ASSERT, because the next line reads boxes[0]. The single box belongs to the refused first
    // password.
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes[0].startsWith("Source control operation failed|")) << boxes[0].toStdString();
    EXPECT_EQ(window->sourceControlUserName(), "ada");
    EXPECT_EQ(window->sourceControlPassword(), "second");
    EXPECT_TRUE(window->sourceControlLoginKnown());
}

// The merge's "Save Merge" question as a real box answered with keys: Return
// takes the default "No" and keeps the file, Alt+Y writes the merged text.
TEST_F(SourceControlX11, SaveMergeAnsweredWithKeys)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QByteArray theirs = lines("a");
    theirs.replace("a line 8", "a line 8 theirs");
    writeFile(other + "/src/a.c", theirs);
    git(other, {"commit", "-q", "-am", "theirs"});
    git(other, {"push", "-q"});
    // Fetching brings in the pushed commit without touching the working copy, so the merge still
    // has both sides to join.
    git(work, {"fetch", "-q"});
    QByteArray mine = lines("a");
    mine.replace("a line 2", "a line 2 mine");
    writeFile(work + "/src/a.c", mine);
    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // vcsMerge takes no argument, so the file is chosen through the current row.
    window->listView()->setCurrentItem(fileRow("a.c"));
    // The space in the name means that the command has to keep the path together as one argument.
    const QString wrapper = dir.path() + "/merge tool.sh";
    // The output is held in a variable first, since redirecting diff3 straight into "$2" would
    // empty that file before it was read. The shell drops trailing newlines from the captured
    // text, and printf puts one back.
    writeFile(wrapper, "#!/bin/sh\nout=$(diff3 -m \"$1\" \"$2\" \"$3\")\nprintf '%s\\n' \"$out\" > \"$2\"\n");
    QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFileDevice::ExeOwner);
    // This order makes the local file $1, the common one $2 and the remote one $3, so the script
    // leaves the merged text in the common file.
    settings->environmentSourceCodeControlMergeCommand->setValueFromList(
        {wrapper, "$(localfile)", "$(commonfile)", "$(remotefile)"});
    // With an empty hook the question comes up as a real box that keys can answer.
    setMessageBoxTestHook({});

    QString key;
    QString shownText;
    QTimer poll;
    QPointer<QWidget> handled;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<RezovoMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == handled)
            return;
        handled = box;
        shownText = box->text();
        QTest::qWait(200);
        gui::saveScreenshot(box, QStringLiteral("explorer-vcs-save-merge"));
        gui::Xdotool answer;
        // The key is captured by reference, so one handler serves both merges: it sends whatever
        // the test body has put there before the call.
        answer.key(key);
        answer.run();
    });
    poll.start(50);
    key = QStringLiteral("Return");
    window->vcsMerge();
    EXPECT_TRUE(shownText.contains("with the merged file")) << shownText.toStdString();
    EXPECT_EQ(readFile(work + "/src/a.c"), mine);
    key = QStringLiteral("alt+y");
    // Cleared so that the text of the first box cannot satisfy the check after the second merge.
    shownText.clear();
    window->vcsMerge();
    poll.stop();
    EXPECT_TRUE(shownText.contains("with the merged file")) << shownText.toStdString();
    QByteArray merged = lines("a");
    merged.replace("a line 2", "a line 2 mine").replace("a line 8", "a line 8 theirs");
    EXPECT_EQ(readFile(work + "/src/a.c"), merged);
}

} // namespace

// The multi-file confirmation answered with real input: the name filter
// leaves only a.c ticked; a click on the name and Space tick c.c and untick a.c; the
// typed comment and Return commit c.c alone.
TEST_F(SourceControlX11, MultiFileConfirmationTickedAndUntickedByKeys)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    for (const char* name : {"a.c", "b.c", "c.c"})
        writeFile(work + "/src/" + name, "changed\n");
    open();
    window->setGeometry(100, 100, 420, 500);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->searchBox()->lineEdit()->setText(QStringLiteral("a.c"));
    // Applies the filter at once instead of waiting for the search box to do it.
    window->processFiltering();
    ASSERT_FALSE(fileRow("b.c")->isVisible());
    service->answerDialogs = false;

    QStringList shownChecked;
    QStringList answeredChecked;
    QPointer<QWidget> handled;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<SourceCodeControlMultiDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == handled)
            return;
        handled = dialog;
        // Read before any input, to record the ticks the filter alone produced.
        shownChecked = dialog->checkedPaths();
        RezovoListView* list = dialog->fileList();
        // Finds a row by its first column and gives a screen point 8 pixels inside the right edge
        // of that column: a column at 0 with width 200 gives x = 192.
        const auto rowAt = [list](const QString& name) {
            for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling())
                if (item->text(0) == name) {
                    const QRect cell = list->itemRect(item);
                    // The name cell, away from its check box, so Space toggles it.
                    const int x = list->header()->sectionViewportPosition(0) + list->header()->sectionSize(0) - 8;
                    return list->viewport()->mapToGlobal(QPoint(x, cell.center().y()));
                }
            return QPoint();
        };
        gui::Xdotool input;
        // The click makes the row current and Space then flips its tick: c.c goes on, and a.c, the
        // only one ticked at first, goes off.
        input.moveTo(rowAt("c.c")).click(1).sleep(150).key(QStringLiteral("space")).sleep(150);
        input.moveTo(rowAt("a.c")).click(1).sleep(150).key(QStringLiteral("space")).sleep(150);
        const QPoint comment = dialog->commentEdit()->mapToGlobal(dialog->commentEdit()->rect().center());
        input.moveTo(comment).click(1).sleep(150).type(QStringLiteral("Only c")).sleep(150);
        input.run();
        // The ticks are read only after the queued input has had time to reach the dialog.
        QTest::qWait(300);
        answeredChecked = dialog->checkedPaths();
        gui::saveScreenshot(dialog, QStringLiteral("explorer-vcs-multi-file"));
        gui::Xdotool confirm;
        confirm.key(QStringLiteral("Return"));
        confirm.run();
    });
    poll.start(50);
    // Blocks until the dialog closes. The recursive flag on the project row offers the files below
    // it, including c.c, which the filter had left unticked.
    window->runSourceControlCommand(SourceControlCommitOperation | SourceControlRecursive, {projectRow()});
    poll.stop();
    sourceControlImmediateSetting(SourceControlCommitOperation)->setBoolValue(false);
    EXPECT_EQ(shownChecked, QStringList{"src/a.c"});
    EXPECT_EQ(answeredChecked, QStringList{"src/c.c"});
    EXPECT_EQ(lastMessage(), "Only c");
    EXPECT_EQ(lastFiles(), QStringList{"src/c.c"});
    // Files left out of the commit must still be modified in the working copy, a.c because it was
    // unticked and b.c because it was never ticked.
    const QString status = gitOut(work, {"status", "--porcelain"});
    EXPECT_TRUE(status.contains("M src/a.c")) << status.toStdString();
    EXPECT_TRUE(status.contains("M src/b.c")) << status.toStdString();
}
