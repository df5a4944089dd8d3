// The application object and the status-bar commands: the application-wide
// keys, file-open requests, deferred events, the status message and its
// copy, the status-bar toggles, redirect addresses and mail.

#include "AppTestWindows.h"
#include "MainWindowTestSupport.h"
#include "app/mainwindow/DeferredAction.h"
#include "app/mainwindow/DeferredFocusEvent.h"
#include "app/mainwindow/RezovoApplication.h"
#include "gui/widgets/RezovoStatusBar.h"

#include <QClipboard>
#include <QFile>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QUrlQuery>

namespace windowtest {
namespace {

// Watches a widget from outside: installed as an event filter, it notes a key press on its way to
// the widget and returns false, so the widget still handles the event itself.
class KeyRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The flag stays set once a press has been seen, whatever events follow, so a recorder
        // answers for one press and a new one is made for the next.
        received = received || event->type() == QEvent::KeyPress;
        return false;
    }
    bool received = false;
};

RezovoApplication* application()
{
    // The cast is unchecked, so the process must already be running with a RezovoApplication as
    // its application object.
    return static_cast<RezovoApplication*>(QCoreApplication::instance());
}

class ApplicationTest : public MainWindowTest {
protected:
    // Makes a window that is ready for commands. The fixture's window pointer owns it, and the
    // returned pointer is the same object under its recording type, valid until the fixture drops
    // or replaces its window.
    RecordingWindow* start()
    {
        auto* main = new RecordingWindow;
        window.reset(main);
        main->createBuildSlots();
        StartUp::connectWindow(main);
        // A window fresh from its constructor has its display off and is in the state NotSet, so
        // both are set here before a test sends it anything.
        main->setDisplayEnabled(true);
        main->setState(RezovoWindow::Idle);
        return main;
    }
    // Sends a key press through the application object to a widget; true
    // when the widget received it.
    bool press(QWidget* receiver, int key, Qt::KeyboardModifiers modifiers)
    {
        KeyRecorder recorder;
        receiver->installEventFilter(&recorder);
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Calling notify directly delivers the event before the call returns, so the recorder can
        // be read at once. The event stays owned by this function and may live on the stack.
        application()->notify(receiver, &event);
        // The recorder is a local, so it is detached from the longer-lived widget before it goes
        // out of scope.
        receiver->removeEventFilter(&recorder);
        return recorder.received;
    }
};

// Counts how often the window was asked for help or to close. The modifiers must match exactly:
// Shift+F1 and Ctrl+Shift+W leave the counts where F1 and Ctrl+W put them.
TEST_F(ApplicationTest, FunctionKeyHelpAndControlW)
{
    RecordingWindow* main = start();
    auto* edit = new QLineEdit(main);
    EXPECT_TRUE(press(edit, Qt::Key_F1, Qt::NoModifier));
    EXPECT_EQ(main->helps, 1);
    press(edit, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(main->helps, 1);
    press(edit, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(main->closes, 1);
    press(edit, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main->closes, 1);

    // A real key press reaches the application twice, first for the
    // window, then for its focus widget: it counts once.
    main->resize(400, 300);
    main->show();
    // A widget gets keyboard focus only in the active window, so the window is shown, activated
    // and waited for before the key is sent.
    QApplication::setActiveWindow(main);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // Sent to the native window instead of the line edit, so the key takes the route of real
    // input. The count must go from 1 to 2; a 3 would mean that both passes were counted.
    QTest::keyClick(main->windowHandle(), Qt::Key_F1);
    EXPECT_EQ(main->helps, 2);
}

// Two actions share one accelerator, and the counts show which one wins. With both enabled one
// fires, with the first disabled the second fires, and with both disabled the total must not move.
TEST_F(ApplicationTest, AltKeysFireTheFirstEnabledActionElsePassOn)
{
    RecordingWindow* main = start();
    auto* edit = new QLineEdit(main);
    Q3Action* first = action("BookmarkFirst");
    Q3Action* second = action("BookmarkLast");
    first->setAccel(QKeySequence(Qt::ALT + Qt::Key_J));
    second->setAccel(QKeySequence(Qt::ALT + Qt::Key_J));
    QSignalSpy firstFired(first, &Q3Action::activated);
    QSignalSpy secondFired(second, &Q3Action::activated);
    first->setEnabled(true);
    second->setEnabled(true);
    // Fired or not, the key goes on to the focus widget.
    EXPECT_TRUE(press(edit, Qt::Key_J, Qt::AltModifier));
    // The sum alone doesn't say which action fired. The later checks settle it: the second action
    // has fired once after the second press and the total ends at 2, so this press must have fired
    // the first action.
    EXPECT_EQ(firstFired.count() + secondFired.count(), 1);
    first->setEnabled(false);
    EXPECT_TRUE(press(edit, Qt::Key_J, Qt::AltModifier));
    EXPECT_EQ(secondFired.count(), 1);

    second->setEnabled(false);
    EXPECT_TRUE(press(edit, Qt::Key_J, Qt::AltModifier));
    // The total of 2 is one firing for each of the first two presses; the third found no enabled
    // action and added nothing.
    EXPECT_EQ(firstFired.count() + secondFired.count(), 2);

    // Shift is part of this accelerator, so the press below has to carry both modifiers for the
    // action to fire.
    action("BookmarkNext")->setAccel(QKeySequence(Qt::ALT + Qt::SHIFT + Qt::Key_K));
    action("BookmarkNext")->setEnabled(true);
    QSignalSpy shifted(action("BookmarkNext"), &Q3Action::activated);
    EXPECT_TRUE(press(edit, Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier));
    EXPECT_EQ(shifted.count(), 1);
}

// Follows a file-open request through both of its routes: without a window the path is stored in
// the application, and with a window it goes straight there.
TEST_F(ApplicationTest, FileOpenRequestsBeforeTheWindowAreKept)
{
    QTemporaryDir directory;
    const QString existing = directory.filePath(QStringLiteral("kept.c"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The file's existence is what matters here, not its content.
    QFile(existing).open(QIODevice::WriteOnly);
    // The application object outlives a single test, so requests left over from earlier are taken
    // out and dropped first. Otherwise they would show up in the list compared below.
    application()->takePendingFiles();

    QFileOpenEvent early(existing);
    application()->notify(application(), &early);
    QFileOpenEvent missing(directory.filePath(QStringLiteral("missing.c")));
    application()->notify(application(), &missing);
    // Two requests were sent, but the path that doesn't exist was dropped instead of being stored.
    EXPECT_EQ(application()->pendingFiles(), QStringList{existing});

    RecordingWindow* main = start();
    // Taking the files hands over the list and empties it, which the last check of this test
    // relies on.
    StartUp::openFiles(main, application()->takePendingFiles());
    EXPECT_EQ(main->opened, QStringList{existing});
    QFileOpenEvent late(existing);
    application()->notify(application(), &late);
    // The same path is opened a second time, so the size goes from 1 to 2: a repeated request is
    // passed on, not filtered out.
    EXPECT_EQ(main->opened.size(), 2);
    EXPECT_TRUE(application()->pendingFiles().isEmpty());
}

// Posted events wait in the queue until the event loop runs, so a target can die in between. Both
// kinds of deferred event must notice that when they are delivered.
TEST_F(ApplicationTest, DeferredEventsRunLaterAndNeverForADeadTarget)
{
    RecordingWindow* main = start();
    auto* target = new RezovoAction(main, "DeferredTarget");
    QSignalSpy fired(target, &Q3Action::activated);
    main->postDeferredAction(target);
    // Still 0, because posting doesn't activate the action; the count rises when processEvents
    // delivers the event.
    EXPECT_EQ(fired.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired.count(), 1);

    auto* doomed = new RezovoAction(main, "DoomedTarget");
    int doomedFired = 0;
    // The counter lives outside the action, so it can still be read after the action has been
    // deleted.
    QObject::connect(doomed, &Q3Action::activated, [&doomedFired] { ++doomedFired; });
    main->postDeferredAction(doomed);
    // Deleted while its event is still queued. Delivery must find the target gone instead of
    // calling into freed memory.
    delete doomed;
    QCoreApplication::processEvents();
    EXPECT_EQ(doomedFired, 0);

    auto* focusable = new QLineEdit(main);
    main->show();
    // Without an active window the line edit could not report focus, and the last check would fail
    // whatever the event did.
    QApplication::setActiveWindow(main);
    QCoreApplication::postEvent(application(), new DeferredFocusEvent(focusable));
    auto* gone = new QLineEdit(main);
    // The queue owns the posted event, but not the widget it refers to. This one is delivered
    // after the event for the living widget and must leave that widget's focus alone.
    QCoreApplication::postEvent(application(), new DeferredFocusEvent(gone));
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_TRUE(focusable->hasFocus());
}

TEST_F(ApplicationTest, ActivationRestoresAMinimisedWindowOnly)
{
    RecordingWindow* main = start();
    // Both flags are set together, which is how a maximised window looks while minimised.
    // Restoring must clear the first flag and keep the second.
    main->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    QEvent activate(QEvent::ApplicationActivate);
    application()->notify(application(), &activate);
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isMaximized());
    // With nothing minimised, the activation must leave the window as it is. The event can be sent
    // again because notify doesn't take ownership of it.
    application()->notify(application(), &activate);
    EXPECT_TRUE(main->isMaximized());
}

TEST_F(ApplicationTest, EmptyMessageClearsWhatIsCopied)
{
    RecordingWindow* main = start();
    main->showMessage(QStringLiteral("Build complete"));
    main->copyStatusBarMessage();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Build complete");
    // The copy that follows must overwrite the clipboard. If an empty message were skipped, the
    // text copied before would still be there.
    main->showMessage(QString());
    main->copyStatusBarMessage();
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(main->rezovoStatusBar()->currentMessage().isEmpty());
}

// The toggle commands write a setting, and the window changes when it hears of that setting. The
// test cuts this link to see the two halves apart, then joins it again.
TEST_F(ApplicationTest, StatusBarTogglesOnlyWriteTheirSettings)
{
    RecordingWindow* main = start();
    main->showStatusBar();
    EXPECT_TRUE(setting("Environment/Status Bar")->boolValue());
    // Without the window's reaction connected, only the setting changes.
    QObject::disconnect(settings.get(), nullptr, main, nullptr);
    main->toggleStatusBar();
    EXPECT_FALSE(setting("Environment/Status Bar")->boolValue());
    // The setting is now false and the bar is still shown, so the command itself doesn't touch the
    // widget.
    EXPECT_FALSE(main->rezovoStatusBar()->isHidden());
    main->toggleStatusBar();
    EXPECT_TRUE(setting("Environment/Status Bar")->boolValue());

    // Pairs a command with the key of the setting it must flip, so one loop can check them all
    // through a member function pointer.
    struct Toggle {
        void (RezovoWindow::*command)();
        const char* key;
    };
    const Toggle toggles[] = {
        {&RezovoWindow::toggleTargetDeviceStatusDisplay, "Environment/General/Status Bar/Show Target"},
        {&RezovoWindow::toggleBuildStatusDisplay, "Environment/General/Status Bar/Show Build Status"},
        {&RezovoWindow::toggleInsertOverwriteStatusDisplay, "Environment/General/Status Bar/Show Insert Mode"},
        {&RezovoWindow::toggleReadOnlyStatusDisplay, "Environment/General/Status Bar/Show Read Only"},
        {&RezovoWindow::toggleCaretPositionStatusDisplay, "Environment/General/Status Bar/Show Caret Pos"},
        {&RezovoWindow::toggleTimeDisplay, "Environment/General/Status Bar/Show Time"},
        {&RezovoWindow::toggleStatusBarSizeGrip, "Environment/General/Status Bar/Show Size Grip"},
    };
    for (const Toggle& toggle : toggles) {
        // The value is read first and compared for difference, so the check holds whether a
        // setting starts out true or false.
        const bool before = setting(toggle.key)->boolValue();
        (main->*toggle.command)();
        EXPECT_NE(setting(toggle.key)->boolValue(), before) << toggle.key;
    }

    // Connected, the window follows: the clock hides with its setting.
    QObject::connect(settings.get(), &EnvironmentSettings::settingChanged, main, &RezovoWindow::settingChanged);
    main->hideStatusBar();
    EXPECT_TRUE(main->rezovoStatusBar()->isHidden());
    EXPECT_FALSE(action("ToggleStatusBar")->isOn());
    // The loop above left this setting at the opposite of its starting value, so both values are
    // set explicitly here before the clock is checked.
    setting("Environment/General/Status Bar/Show Time")->setBoolValue(true);
    EXPECT_FALSE(main->clockLabel()->isHidden());
    setting("Environment/General/Status Bar/Show Time")->setBoolValue(false);
    EXPECT_TRUE(main->clockLabel()->isHidden());
    EXPECT_FALSE(action("ToggleTimeStatus")->isOn());
}

// Compares the addresses with one another instead of with fixed texts: four keys share one
// address, an unknown or null key falls back to another, and "packages" has one of its own.
TEST_F(ApplicationTest, RedirectKeys)
{
    RecordingWindow* main = start();
    const QString forum = main->redirectURL(QStringLiteral("support"));
    for (const char* key : {"faq", "suggestion", "questionnaire"})
        EXPECT_EQ(main->redirectURL(QString::fromLatin1(key)), forum) << key;
    const QString home = main->redirectURL(QStringLiteral("unknown"));
    EXPECT_EQ(main->redirectURL(QString()), home);
    EXPECT_NE(home, forum);
    EXPECT_NE(main->redirectURL(QStringLiteral("packages")), home);
    EXPECT_NE(main->redirectURL(QStringLiteral("packages")), forum);
}

// Replaces the program that opens addresses with a script, sends a mail through the window, and
// reads back the address the script was given.
TEST_F(ApplicationTest, MailTextsArePercentEncoded)
{
    // The system's URL handler, xdg-open, hands the address to $BROWSER when
    // no desktop handles it: a script that records its argument.
    QTemporaryDir directory;
    const QString record = directory.filePath(QStringLiteral("mailto.txt"));
    const QString script = directory.filePath(QStringLiteral("record.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // printf '%s' writes the argument without a trailing newline, so the file holds exactly the
    // address. The temporary stream flushes into the file at the end of this statement, before the
    // file is closed.
    QTextStream(&file) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n";
    file.close();
    // The script has to be executable by its owner, or it could not be started as a browser.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Child processes inherit the environment of this process. The two values are read before they
    // are changed, so they can be put back after the launch.
    const QByteArray savedBrowser = qgetenv("BROWSER");
    const QByteArray savedDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("BROWSER", script.toLocal8Bit());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DISPLAY");

    RecordingWindow* main = start();
    main->sendMail(QStringLiteral("help@example.com"), QStringLiteral("A & B?"), QStringLiteral("50% done #3 & more"));
    qputenv("BROWSER", savedBrowser);
    // qgetenv gives an empty array for a variable that isn't set, and in that case the variable is
    // left unset.
    if (!savedDesktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", savedDesktop);

    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QString url = QString::fromUtf8(recorded.readAll());
    // Each reserved character has to be encoded or it would change the structure: a bare & would
    // start a new parameter, a bare # would begin the fragment and cut the body off, and a bare %
    // would read as an escape.
    EXPECT_EQ(url.toStdString(),
              "mailto:help@example.com?subject=A%20%26%20B%3F&body=50%25%20done%20%233%20%26%20more");
    // The other direction: split at the one bare &, the query must decode to the two texts that
    // were passed in.
    const QUrlQuery query(QUrl(url).query());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded).toStdString(), "A & B?");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).toStdString(), "50% done #3 & more");
}

} // namespace
} // namespace windowtest
