// Switching between and closing the open editors, files changed on disk,
// and keyboard macro recording.

#include "DocumentTestSupport.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "gui/commands/Actions.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QKeyEvent>
#include <QTimer>

#include <utime.h>

namespace doctest {
namespace {

// A recorder that keeps the state and steps a test can read back. Starting clears the steps while
// resuming, pausing and stopping leave them alone, and only cancelling drops them besides a fresh
// start. That difference lets a test tell from the step count whether the window called
// startRecording or resumeRecording.
class MacroRecorder : public CodeEditorService {
public:
    MacroState macroState() const override { return state; }
    void startRecording() override
    {
        state = MacroRecording;
        steps.clear();
    }
    void pauseRecording() override { state = MacroPaused; }
    void resumeRecording() override { state = MacroRecording; }
    void stopRecording() override { state = MacroIdle; }
    void cancelRecording() override
    {
        state = MacroIdle;
        steps.clear();
    }
    MacroState state = MacroIdle;
    QStringList steps;
};

class SwitchingTest : public DocumentWindowTest {
protected:
    QList<TextDocument*> openThree()
    {
        QList<TextDocument*> documents;
        for (const char* name : {"one.c", "two.c", "three.c"})
            documents.append(open(writeFile(QString::fromLatin1(name), QByteArray(name) + "\n")));
        return documents;
    }
    // Moves the file's time so that the change is seen within a second.
    void touch(const QString& path, int secondsAhead)
    {
        // The offset counts from the file's present time, not from now, so calls add up when the
        // file is not rewritten between them: 10 and then 20 leave it 30 seconds ahead. Times are
        // set in whole seconds, so the offset has to be at least one second to show as a change.
        const QDateTime when = QFileInfo(path).lastModified().addSecs(secondsAhead);
        struct utimbuf times = {static_cast<time_t>(when.toSecsSinceEpoch()),
                                static_cast<time_t>(when.toSecsSinceEpoch())};
        ::utime(QFile::encodeName(path).constData(), &times);
    }
    // Answers every message box shown while the action runs with the word;
    // the count of boxes.
    int answeringBoxes(int word, const std::function<void()>& action)
    {
        // A modal box blocks inside action(), so the answer has to come from a timer that fires in
        // the event loop of the box. Calling done() hides the box, and the visibility test then
        // keeps a later tick from counting it twice. If no box appears the action simply returns
        // and the count is 0.
        int boxes = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<RezovoMessageBox*>(top);
                if (box && box->isVisible()) {
                    ++boxes;
                    box->done(word);
                }
            }
        });
        poll.start(10);
        action();
        return boxes;
    }
};

TEST_F(SwitchingTest, CloseAllStopsAtARefusalAndUneditedKeepsWork)
{
    QList<TextDocument*> documents = openThree();
    // The middle editor refuses, so the first one closes, the second stays, and the third is never
    // reached although it would have agreed.
    documents[1]->refuseClose = true;
    window->windowCloseAllClicked();
    // Closed editors are deleted through posted events, and no event loop runs between these
    // lines. Without this flush the entries in created would still be set when they are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(textFactory.created[0], nullptr);
    EXPECT_NE(textFactory.created[1], nullptr);
    EXPECT_NE(textFactory.created[2], nullptr);

    documents[1]->refuseClose = false;
    documents[1]->modified = true;
    // This becomes created[3]. Of the three editors open now, two.c is kept because it is modified
    // and the listing because of its kind, which leaves three.c as the only one to close.
    TextDocument* disassembly = open(writeFile(QStringLiteral("listing.s"), "nop\n"));
    disassembly->kind = CodeDocument::DisassemblyEditor;
    window->closeAllUneditedWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(textFactory.created[1], nullptr);
    EXPECT_EQ(textFactory.created[2], nullptr);
    EXPECT_NE(textFactory.created[3], nullptr);
    QList<Edit*> left;
    window->collectEditors(left);
    EXPECT_EQ(left.size(), 2);
    EXPECT_EQ(window->editorActivationList().size(), 2);
}

TEST_F(SwitchingTest, NextWithTheModifierHeldActsAsNextTabWithoutTheSelector)
{
    QList<TextDocument*> documents = openThree();
    WindowGroup* group = window->defaultEditorGroup();
    documents[0]->setFocus();
    group->raiseWidget(documents[0], WindowGroup::ShowFocus);
    ASSERT_EQ(group->currentWindow(), documents[0]);
    // With the selector off, a held Control key must not hold back the switch, so the current
    // window has to change at once and not when the key is released.
    setting("Environment/Show Selector")->setBoolValue(false);
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(documents[0], &control);
    window->editorNextClicked();
    EXPECT_NE(group->currentWindow(), documents[0]);

    // Back to the editor used before.
    window->focusWindow(documents[2]);
    // Focusing the third editor and then the second makes the third the most recently used one
    // before the current, which is where the switch has to land.
    window->focusWindow(documents[1]);
    window->windowSwitchPreviousClicked();
    EXPECT_EQ(window->focusWidget(), documents[2]);
}

TEST_F(SwitchingTest, ChangesOnDiskReloadAskOnceAndSkipDeletedFiles)
{
    const QString path = writeFile(QStringLiteral("watched.c"), "old\n");
    TextDocument* text = open(path);
    const QString gone = writeFile(QStringLiteral("gone.c"), "x\n");
    TextDocument* deleted = open(gone);
    // The editor stays open on a file that no longer exists. Its syncs count shows that a refresh
    // still visits it, while the box counts below show that it raises no question.
    QFile::remove(gone);

    // Without confirmation an unmodified editor reloads silently.
    setting("Text Editor/Confirm Modified File Reload")->setBoolValue(false);
    writeFile(QStringLiteral("watched.c"), "new\n");
    touch(path, 5);
    // The word passed here matters only if a box appears, and the expected count of 0 says that
    // none does.
    EXPECT_EQ(answeringBoxes(4, [&] { window->refreshEditors(); }), 0);
    EXPECT_EQ(text->toPlainText().toStdString(), "new\n");
    EXPECT_EQ(deleted->syncs, 1);

    // "No" is asked once per change.
    setting("Text Editor/Confirm Modified File Reload")->setBoolValue(true);
    writeFile(QStringLiteral("watched.c"), "newer\n");
    touch(path, 10);
    EXPECT_EQ(answeringBoxes(4, [&] { window->refreshEditors(); }), 1);
    EXPECT_EQ(text->toPlainText().toStdString(), "new\n");
    // The file's time has not moved since the refusal, so the same change is not offered again and
    // the old text stays.
    EXPECT_EQ(answeringBoxes(4, [&] { window->refreshEditors(); }), 0);
    // Only the time moves here, as the file already holds the newer text. That alone counts as a
    // new change, and answering 3 this time loads the text refused before.
    touch(path, 20);
    EXPECT_EQ(answeringBoxes(3, [&] { window->refreshEditors(); }), 1);
    EXPECT_EQ(text->toPlainText().toStdString(), "newer\n");

    // A modified editor is asked even without confirmation, and marked
    // saved before it reloads.
    setting("Text Editor/Confirm Modified File Reload")->setBoolValue(false);
    // The disk content is unchanged from the last reload, so the question comes from the moved
    // time together with the unsaved state.
    text->modified = true;
    touch(path, 30);
    EXPECT_EQ(answeringBoxes(3, [&] { window->refreshEditors(); }), 1);
    EXPECT_FALSE(text->modified);
    EXPECT_GE(deleted->syncs, 4);
}

TEST_F(SwitchingTest, RecordingKeepsStepsWhenStartedAgainAndSwapsKeys)
{
    MacroRecorder recorder;
    services().setCodeEditor(&recorder);
    TextDocument* text = open(writeFile(QStringLiteral("m.c"), "m\n"));
    text->setFocus();
    // The focus must be in a code editor before recording begins. Asserting it here separates a
    // focus problem of the test platform from a failure of the recording itself.
    ASSERT_TRUE(QApplication::focusWidget()->inherits("CodeEdit"));
    // The keys are saved first because starting moves them to the stop action and leaves the start
    // action without any. Stopping has to hand the same sequence back.
    const QKeySequence startKeys = action("MacroStartRecording")->accel();
    ASSERT_FALSE(startKeys.isEmpty());
    window->startRecording();
    EXPECT_EQ(recorder.state, CodeEditorService::MacroRecording);
    EXPECT_EQ(action("MacroStopRecording")->accel(), startKeys);
    EXPECT_TRUE(action("MacroStartRecording")->accel().isEmpty());
    EXPECT_FALSE(action("MacroStartRecording")->isEnabled());

    // Two steps are put in by hand, since no keys are typed. If the window began a new recording
    // and did not resume the paused one, startRecording would clear them and the count below would
    // be 0.
    recorder.steps = QStringList{"a", "b"};
    window->pauseRecording(true);
    EXPECT_EQ(recorder.state, CodeEditorService::MacroPaused);
    window->startRecording();
    EXPECT_EQ(recorder.steps.size(), 2);
    window->stopRecording();
    EXPECT_EQ(recorder.state, CodeEditorService::MacroIdle);
    EXPECT_EQ(recorder.steps.size(), 2);
    EXPECT_TRUE(action("MacroPlayRecording")->isEnabled());
    EXPECT_FALSE(action("MacroStopRecording")->isEnabled());
    EXPECT_EQ(action("MacroStartRecording")->accel(), startKeys);
    window->cancelRecording();
    EXPECT_TRUE(recorder.steps.isEmpty());
}

} // namespace
} // namespace doctest
