// Window groups: opening, closing and raising windows, the perspective
// settings they write, the header's buttons, the context strip, the menus and
// the actions bound to one window or file.

#include "WindowGroupTestSupport.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/FileType.h"
#include "gui/docking/WindowGroupButtons.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoWidgetStack.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Lists a menu in order for comparison: separators as "-", named actions by object name and
// unnamed ones by their text. That is why "Hide Toolbar" turns up among names such as "FileSave".
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else
            texts << (action->objectName().isEmpty() ? action->text() : action->objectName());
    }
    return texts;
}

} // namespace

TEST_F(WindowGroupTest, ClosingRaisesTheMostRecentlyRaisedWindow)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockBottom");
    FakeToolWindow a(QStringLiteral("Alpha"), QStringLiteral("DockBottom"));
    FakeToolWindow b(QStringLiteral("Beta"), QStringLiteral("DockBottom"));
    FakeToolWindow c(QStringLiteral("Gamma"), QStringLiteral("DockBottom"));

    // The first window opened in an empty group becomes current even in mode 1.
    group->addWindow(&a, WindowGroup::Show);
    EXPECT_EQ(group->currentWindow(), &a);
    EXPECT_TRUE(group->isVisible());
    group->addWindow(&b, WindowGroup::Show);
    EXPECT_EQ(group->currentWindow(), &a);
    // Gamma is raised on opening and Beta after it. Alpha was current first, so the history,
    // newest first, is Beta, Gamma, Alpha.
    group->addWindow(&c, WindowGroup::ShowCurrent);
    group->raiseWidget(&b, WindowGroup::ShowCurrent);
    EXPECT_EQ(group->history(), (QList<QWidget*>{&b, &c, &a}));
    EXPECT_EQ(group->buttons().size(), 3);

    // Raising with Hide closes the window, as hideWidget() does. The newest one left in the
    // history takes over: Gamma after Beta, then Alpha after Gamma.
    group->raiseWidget(&b, WindowGroup::Hide);
    EXPECT_EQ(group->currentWindow(), &c);
    EXPECT_FALSE(b.isVisible());
    group->hideWidget(&c);
    EXPECT_EQ(group->currentWindow(), &a);
    group->hideWidget(&a);
    EXPECT_EQ(group->currentWindow(), nullptr);
    EXPECT_TRUE(group->openWindows().isEmpty());
    // An emptied auto-hide group hides itself, yet still holds all three closed windows, which
    // allWindows() counts and openWindows() does not.
    EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(group->headerButton()->text(), QStringLiteral("Empty Dock"));
    EXPECT_EQ(group->allWindows().size(), 3);
    // The buttons are deleted later through the event queue. Without this call they would still be
    // found as children of the header strip.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(group->headerStrip()->findChildren<WindowGroupButton*>().isEmpty());

    // Without auto-hide an emptied group stays.
    WindowGroup* edit = frame.site("DockEditLeft");
    // Adding the window here also takes it out of the bottom group, even though it was closed
    // there.
    edit->addWindow(&a, WindowGroup::ShowCurrent);
    edit->hideWidget(&a);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(group->holds(&a));
}

TEST_F(WindowGroupTest, ShowingAndMovingWritesThePerspectiveSettings)
{
    TestFrame frame;
    frame.show();
    WindowGroup* bottom = frame.site("DockBottom");
    WindowGroup* right = frame.site("DockRightTop");
    FakeToolWindow a(QStringLiteral("Alpha"), QStringLiteral("DockBottom"));
    FakeToolWindow b(QStringLiteral("Beta"), QStringLiteral("DockBottom"));

    bottom->addWindow(&a, WindowGroup::ShowCurrent);
    bottom->addWindow(&b, WindowGroup::ShowCurrent);
    // The window opened last is stored as "Active", and the one it replaced drops from "Active" to
    // "Show".
    EXPECT_EQ(stored(stateKey("Beta", "Standard")), QStringLiteral("Active"));
    EXPECT_EQ(stored(stateKey("Alpha", "Standard")), QStringLiteral("Show"));
    EXPECT_EQ(stored(hostKey("Alpha", "Standard")), QString()) << "the default site is not stored";

    // Mode 1 on the current window leaves it current and writes "Show".
    bottom->raiseWidget(&b, WindowGroup::Show);
    EXPECT_EQ(bottom->currentWindow(), &b);
    EXPECT_EQ(stored(stateKey("Beta", "Standard")), QStringLiteral("Show"));

    // A window belongs to one group at a time, so adding it here removes it from the bottom group.
    // The site is stored now because it differs from the default, "DockBottom".
    right->addWindow(&a, WindowGroup::ShowCurrent);
    EXPECT_EQ(stored(hostKey("Alpha", "Standard")), QStringLiteral("DockRightTop"));
    EXPECT_FALSE(bottom->holds(&a));
    EXPECT_EQ(bottom->openWindows(), QList<QWidget*>{&b});
    bottom->addWindow(&a, WindowGroup::Show);
    // Back at its default site the stored place is emptied again, rather than set to "DockBottom".
    EXPECT_TRUE(stored(hostKey("Alpha", "Standard")).isEmpty());
    EXPECT_EQ(a.parentWidget(), bottom->stack());

    bottom->hideWidget(&a);
    EXPECT_EQ(WindowGroup::perspectiveStateSetting(QStringLiteral("Standard"), &a)->value(), QStringLiteral("Hide"));
    // Only the perspective in use, "Standard", is written; the key for "Debug" stays empty.
    EXPECT_EQ(stored(stateKey("Alpha", "Debug")), QString());
}

TEST_F(WindowGroupTest, ForwardAndBackWrap)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockRightMiddle");
    FakeToolWindow a(QStringLiteral("Alpha"), QString()), b(QStringLiteral("Beta"), QString()),
        c(QStringLiteral("Gamma"), QString());
    for (FakeToolWindow* window : {&a, &b, &c})
        group->addWindow(window, WindowGroup::ShowCurrent);
    ASSERT_EQ(group->currentWindow(), &c);
    // The open windows keep their opening order: Alpha 0, Beta 1, Gamma 2. Forward from 2 wraps to
    // 0, back from 0 wraps to 2, and a step of -1 then gives 1.
    group->windowForward();
    EXPECT_EQ(group->currentWindow(), &a);
    group->windowBack();
    EXPECT_EQ(group->currentWindow(), &c);
    group->activateNextWindow(-1);
    EXPECT_EQ(group->currentWindow(), &b);
    // The current window is left out and the others stay in opening order.
    EXPECT_EQ(group->otherWindows(), (QList<QWidget*>{&a, &c}));
    EXPECT_EQ(group->indexOfOpenWindow(&b), 1);
}

TEST_F(WindowGroupTest, HeaderButtonElidesLongToolWindowTitles)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockLeftTop");
    // 26 letters and 4 digits make 30 characters, the longest title the header shows whole. One
    // more and it is cut to 27 characters plus three dots, which is 30 again.
    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    const QString thirtyOne = thirty + QLatin1Char('4');
    FakeToolWindow longer(thirtyOne, QString());
    FakeToolWindow exact(thirty, QString());
    group->addWindow(&longer, WindowGroup::ShowCurrent);
    EXPECT_EQ(group->headerButton()->text(), thirtyOne.left(27) + QStringLiteral("..."));
    EXPECT_TRUE(group->headerButton()->toolTip().isEmpty());
    group->addWindow(&exact, WindowGroup::ShowCurrent);
    EXPECT_EQ(group->headerButton()->text(), thirty);

    // A title change of the current tool window follows into the header.
    exact.setWindowTitle(thirtyOne + QStringLiteral("56"));
    // The new title has 33 characters, and the header cuts it to the same 30 as before. The
    // window's own button is not shortened and shows all of it.
    EXPECT_EQ(group->headerButton()->text(), thirtyOne.left(27) + QStringLiteral("..."));
    EXPECT_EQ(group->buttons().value(&exact)->text(), thirtyOne + QStringLiteral("56"));
}

// A caption's menu mnemonic stays out of the group's buttons: a button with
// "&Debug Terminal" would take Alt+D from the menu bar.
TEST_F(WindowGroupTest, ButtonsDropTheMnemonicOfToolWindowCaptions)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockLeftTop");
    FakeToolWindow terminal(QStringLiteral("&Debug Terminal"), QString());
    group->addWindow(&terminal, WindowGroup::ShowCurrent);
    EXPECT_EQ(group->buttons().value(&terminal)->text(), QStringLiteral("Debug Terminal"));
    EXPECT_EQ(group->headerButton()->text(), QStringLiteral("Debug Terminal"));
    terminal.setWindowTitle(QStringLiteral("Dis&k && Files"));
    // The single ampersand marks a mnemonic and goes. The doubled one stands for a literal "&" and
    // must stay doubled, since the button would read a single one as a mnemonic again.
    EXPECT_EQ(group->buttons().value(&terminal)->text(), QStringLiteral("Disk && Files"));
    EXPECT_EQ(group->headerButton()->text(), QStringLiteral("Disk && Files"));
}

TEST_F(WindowGroupTest, DocumentButtonsFollowTheModeAndTheModifiedState)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockEditLeft");
    EXPECT_EQ(group->documentButtonsMode(), 0);
    // The mode follows the stored text; no call to the group is needed to switch it.
    settings->setStoredValue(QStringLiteral("Environment/Dock Window Buttons"),
                             QStringLiteral("Multiple Document Buttons"));
    ASSERT_EQ(group->documentButtonsMode(), 1);
    // With no window open, the header button stays even in mode 1. Only once documents are open
    // does the options button take its place.
    EXPECT_TRUE(group->headerButton()->isVisibleTo(group));
    EXPECT_FALSE(group->optionsButton()->isVisibleTo(group));

    auto* one = new CodeEdit(QStringLiteral("/work/one.c"));
    auto* two = new CodeEdit(QStringLiteral("/work/two.h"));
    group->addWindow(one, WindowGroup::ShowCurrent);
    group->addWindow(two, WindowGroup::ShowCurrent);
    EXPECT_FALSE(group->headerButton()->isVisibleTo(group));
    EXPECT_TRUE(group->optionsButton()->isVisibleTo(group));
    RezovoToolButton* button = group->buttons().value(one);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("tool-no-background"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("/work/one.c"));

    // The flag is set directly and tells nobody, so the button is brought up to date by hand. The
    // same holds after save().
    one->modified = true;
    group->updateButton(one);
    EXPECT_EQ(button->normalGradient().code(), 0xF02);
    EXPECT_EQ(button->checkedGradient().code(), 0xF11);
    one->save();
    group->updateButton(one);
    EXPECT_EQ(button->alternateGradient().code(), 14);
    EXPECT_EQ(button->hoverGradient().code(), 13);

    // Unchecking a tab button by keyboard checks it again.
    RezovoToolButton* current = group->buttons().value(two);
    // A tab button shows which window is current, so a plain uncheck would leave the current
    // window without a checked button.
    current->setChecked(false);
    EXPECT_TRUE(current->isChecked());
    EXPECT_EQ(group->currentWindow(), two);

    // Back to one button: the document buttons go.
    group->singleDocumentButton();
    EXPECT_EQ(group->documentButtonsMode(), 0);
    EXPECT_TRUE(group->buttons().isEmpty());
    EXPECT_TRUE(group->headerButton()->isVisibleTo(group));
    // The header shows the file name of the current document without its directory.
    EXPECT_EQ(group->headerButton()->text(), QStringLiteral("two.h"));

    // A destroyed document leaves the group.
    delete two;
    EXPECT_FALSE(group->holds(two));
    EXPECT_EQ(group->currentWindow(), one);
    delete one;
    EXPECT_TRUE(group->allWindows().isEmpty());
}

TEST_F(WindowGroupTest, ContextStripFollowsTheDocumentAndTheState)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockEditLeft");
    auto* page = new CodeEdit(QStringLiteral("/site/index.html"));
    auto* source = new CodeEdit(QStringLiteral("/src/main.c"));
    auto* diff = new DiffDocument(QStringLiteral("/src/a.diff"));
    FakeToolWindow tool(QStringLiteral("Tool"), QString());

    group->addWindow(page, WindowGroup::ShowCurrent);
    // The strip depends on the kind of document: an HTML page gets "HTMLStrip" and a C source
    // "StandardStrip".
    EXPECT_EQ(group->contextStripName(), QStringLiteral("HTMLStrip"));
    group->addWindow(source, WindowGroup::ShowCurrent);
    EXPECT_EQ(group->contextStripName(), QStringLiteral("StandardStrip"));
    EXPECT_TRUE(group->contextStripWidget()->isVisibleTo(group));
    // Changing the state sends no notice, so the strips are told to look again. In state 3 the C
    // source switches to "DebugStrip".
    frame.state = 3;
    WindowGroup::updateAllContextStrips();
    EXPECT_EQ(group->contextStripName(), QStringLiteral("DebugStrip"));
    group->addWindow(diff, WindowGroup::ShowCurrent);
    // The state is still 3 here: a diff keeps its own strip and does not take the debug one.
    EXPECT_EQ(group->contextStripName(), QStringLiteral("DiffStrip"));
    group->addWindow(&tool, WindowGroup::ShowCurrent);
    // A tool window has no context strip, so the name is empty and the strip is hidden rather than
    // left showing the last document's tools.
    EXPECT_EQ(group->contextStripName(), QString());
    EXPECT_FALSE(group->contextStripWidget()->isVisibleTo(group));

    group->showWidget(source);
    ASSERT_EQ(group->contextStripName(), QStringLiteral("DebugStrip"));
    // Switching the setting off clears and hides the strip at once, without a call to
    // updateAllContextStrips().
    settings->textEditorShowWidgetStrip->setValue(0);
    EXPECT_EQ(group->contextStripName(), QString());
    EXPECT_FALSE(group->contextStripWidget()->isVisibleTo(group));
    group->removeWindow(&tool);
}

TEST_F(WindowGroupTest, WindowMenuOfACodeDocument)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockEditLeft");
    // The menu is filled when it is about to show. Emitting the signal fills it without a popup
    // opening on the screen.
    emit group->windowMenu()->aboutToShow();
    // With no window open there is nothing to close or save, and only the display choice after its
    // separator remains.
    EXPECT_EQ(menuTexts(group->windowMenu()), (QStringList{"-", "ViewMultipleDocumentButtons"}));

    auto* document = new CodeEdit(QStringLiteral("/src/main.c"));
    group->addWindow(document, WindowGroup::ShowCurrent);
    emit group->windowMenu()->aboutToShow();
    // The last entry offers the mode that is not in use: multiple buttons here, and a single
    // button once the mode is switched below.
    const QStringList expected = {"WindowCloseTab",
                                  "WindowCloseOtherWindows",
                                  "WindowCloseAllUnedited",
                                  "-",
                                  "FileSave",
                                  "FileSaveAs",
                                  "FileSaveCopyAs",
                                  "FileSaveAndClose",
                                  "-",
                                  "FileCopyFullPath",
                                  "FileSelectInExplorer",
                                  "-",
                                  "FilePrint",
                                  "-",
                                  "Hide Toolbar",
                                  "-",
                                  "ViewMultipleDocumentButtons"};
    EXPECT_EQ(menuTexts(group->windowMenu()), expected);
    // The entries must carry no shortcut of their own.
    for (QAction* action : static_cast<QMenu*>(group->windowMenu())->actions())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->objectName().toStdString();

    // A tool window with a dock toolbar offers to hide it.
    FakeToolWindow tool(QStringLiteral("Tool"), QString());
    // Asking for the toolbar creates it. Without one, the menu would have nothing to hide.
    tool.dockToolbar();
    group->addWindow(&tool, WindowGroup::ShowCurrent);
    group->multipleDocumentButtons();
    emit group->windowMenu()->aboutToShow();
    // A tool window has no file, so the save, path and print entries are missing.
    EXPECT_EQ(menuTexts(group->windowMenu()), (QStringList{"WindowCloseTab", "WindowCloseOtherWindows", "-",
                                                           "Hide Toolbar", "-", "ViewSingleDocumentButton"}));
    // The number is an index into the open windows: 0 is the document, opened first. With two
    // windows open, 7 is out of range and must leave the current window alone.
    QMetaObject::invokeMethod(group, "windowMenuActivated", Q_ARG(int, 0));
    EXPECT_EQ(group->currentWindow(), document);
    QMetaObject::invokeMethod(group, "windowMenuActivated", Q_ARG(int, 7));
    EXPECT_EQ(group->currentWindow(), document);
    group->removeWindow(&tool);
}

TEST_F(WindowGroupTest, AllFilesMenuColumnsByFileType)
{
    // Only these two extensions have a description. "notes.xyz" and "README", which has no
    // extension, therefore share the "(Other Files)" column.
    fileFilterList.extensionDescriptions.insert(QStringLiteral("c"), QStringLiteral("C Files"));
    fileFilterList.extensionDescriptions.insert(QStringLiteral("h"), QStringLiteral("Header Files"));
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockEditLeft");
    emit group->allFilesMenu()->aboutToShow();
    QList<QLabel*> labels = group->allFilesMenu()->findChildren<QLabel*>();
    // An empty group shows a single label in place of the columns.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("No editors"));

    for (const char* path : {"/p/zeta.c", "/p/alpha.c", "/p/notes.xyz", "/p/api.h", "/p/README"})
        group->addWindow(new CodeEdit(QString::fromLatin1(path)), WindowGroup::Show);
    emit group->allFilesMenu()->aboutToShow();
    QStringList headings;
    for (QLabel* label : group->allFilesMenu()->findChildren<QLabel*>(QStringLiteral("SwitchHeading")))
        headings << label->text();
    EXPECT_EQ(headings, (QStringList{"(Other Files)", "C Files", "Header Files"}));
    QStringList titles;
    for (WindowButton* button : group->allFilesMenu()->findChildren<WindowButton*>())
        titles << button->text();
    // The titles come column by column, sorted within each and not in the order of opening:
    // alpha.c was added after zeta.c. README stands before notes.xyz, so capitals sort ahead of
    // small letters.
    EXPECT_EQ(titles, (QStringList{"README", "notes.xyz", "alpha.c", "zeta.c", "api.h"}));

    // A click focuses the document through the main window.
    WindowButton* alpha = group->allFilesMenu()->findChildren<WindowButton*>().at(2);
    // Keyboard focus needs an active window, so the frame is activated before the click.
    QApplication::setActiveWindow(&frame);
    alpha->click();
    EXPECT_EQ(group->currentWindow(), alpha->window());
}

TEST_F(WindowGroupTest, DroppedFilesOpenAsTextDocumentsInTheGroup)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockRightBottom");
    QMimeData data;
    // The web address between the two local files must not make the group refuse the drag. On the
    // drop it is passed over, and only the two paths are opened.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.c")), QUrl(QStringLiteral("https://example.org/x")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/b.h"))});
    // A drag enters before it drops, so both events are sent in that order. Sending them directly
    // takes the place of a real drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(group, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(group, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(frame.opened, (QStringList{"/tmp/a.c", "/tmp/b.h"}));
    // Both documents must land in the group that took the drop, not in another site.
    EXPECT_EQ(group->documents().size(), 2);
}

TEST_F(WindowGroupTest, TabButtonPressRaisesAndFocusesBeforeTheRelease)
{
    TestFrame frame;
    frame.show();
    // hasFocus() is true only in the active window, so the check after the press depends on this.
    QApplication::setActiveWindow(&frame);
    WindowGroup* group = frame.site("DockBottom");
    FakeToolWindow a(QStringLiteral("Alpha"), QString()), b(QStringLiteral("Beta"), QString());
    group->addWindow(&a, WindowGroup::ShowCurrent);
    group->addWindow(&b, WindowGroup::ShowCurrent);
    RezovoToolButton* button = group->buttons().value(&a);
    // Only the press is sent at first. Raising, checking and focusing must all be done before the
    // button is let go.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(group->currentWindow(), &a);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(a.hasFocus());
    QTest::mouseRelease(button, Qt::LeftButton);
    // The release completes a click on a button that is already checked; it must not uncheck it or
    // switch windows again.
    EXPECT_EQ(group->currentWindow(), &a);
}

TEST_F(WindowGroupTest, CloseHidesToolWindowsAndClosesDocuments)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockEditRight");
    FakeToolWindow tool(QStringLiteral("Tool"), QString());
    // The pointer turns null when the document is deleted. Since no events are processed between
    // the click and the check, closing must delete the document at once.
    QPointer<CodeEdit> document = new CodeEdit(QStringLiteral("/src/x.c"));
    group->addWindow(&tool, WindowGroup::ShowCurrent);
    group->addWindow(document, WindowGroup::ShowCurrent);
    group->closeButton()->click();
    EXPECT_TRUE(document.isNull());
    // The tool window was current before the document, so it comes back.
    EXPECT_EQ(group->currentWindow(), &tool);
    group->closeButton()->click();
    // Closing a tool window only hides it: the group still holds it, and addWindow() below opens
    // the same object again.
    EXPECT_TRUE(group->holds(&tool));
    EXPECT_TRUE(group->openWindows().isEmpty());

    group->addWindow(&tool, WindowGroup::ShowCurrent);
    // Opened without becoming current, so closing all windows has to reach more than the current
    // one.
    group->addWindow(new CodeEdit(QStringLiteral("/src/y.c")), WindowGroup::Show);
    QMetaObject::invokeMethod(group, "closeAllWindows");
    EXPECT_TRUE(group->openWindows().isEmpty());
    // The document is really gone, while the tool window is merely no longer open.
    EXPECT_TRUE(group->documents().isEmpty());
}

TEST_F(WindowGroupTest, WindowAndFileActionsGoThroughTheMainWindow)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockLeftMiddle");
    FakeToolWindow tool(QStringLiteral("Tool"), QString());
    // Added with Hide, the window is held by the group but not open, so the first toggle has
    // something to do.
    group->addWindow(&tool, WindowGroup::Hide);
    WindowAction action(&frame, &tool, "ToolAction");
    action.toggle(true);
    EXPECT_EQ(group->currentWindow(), &tool);
    // Asking for a state that already holds changes nothing; a second toggle(true) must not close
    // the window.
    action.toggle(true);
    EXPECT_EQ(group->currentWindow(), &tool);
    action.toggle(false);
    EXPECT_TRUE(group->openWindows().isEmpty());
    // Without an argument the call flips the state, and the window closed just before opens again.
    action.toggle();
    EXPECT_EQ(group->currentWindow(), &tool);
    action.hide();
    EXPECT_FALSE(tool.isVisible());

    // By window name, as the tool window's own actions reach the main window.
    frame.showWindow(QStringLiteral("Tool"));
    EXPECT_EQ(group->currentWindow(), &tool);

    FileAction file(&frame, QFileInfo(QStringLiteral("/tmp/some.c")), "FileAction");
    // The two ways of opening stay apart: open() goes by file type, and the other goes straight to
    // the text editor. One entry in each list shows that neither call set off both.
    file.open();
    file.openWithTextEditor();
    EXPECT_EQ(frame.openedByType, QStringList{"/tmp/some.c"});
    EXPECT_EQ(frame.opened, QStringList{"/tmp/some.c"});
}

TEST_F(WindowGroupTest, DestroyedToolWindowLeavesItsSettingsAlone)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockBottom");
    FakeToolWindow stays(QStringLiteral("Stays"), QString());
    // On the heap, so that it can be destroyed while the group still holds it.
    auto* goes = new FakeToolWindow(QStringLiteral("Goes"), QString());
    group->addWindow(&stays, WindowGroup::Show);
    group->addWindow(goes, WindowGroup::ShowCurrent);
    ASSERT_EQ(stored(stateKey("Goes", "Standard")), QStringLiteral("Active"));

    // Destroyed while current (the environment shutting down): the group
    // forgets it without reading the half-destroyed window, and its state
    // stays what the user left.
    delete goes;
    EXPECT_EQ(group->allWindows(), QList<QWidget*>{&stays});
    EXPECT_EQ(group->currentWindow(), &stays);
    EXPECT_EQ(group->buttons().size(), 1);
    // Closing the window would have stored "Hide". Destruction must not count as closing, or the
    // window would be missing at the next start.
    EXPECT_EQ(stored(stateKey("Goes", "Standard")), QStringLiteral("Active"));
}

TEST_F(WindowGroupTest, HeadingsAndDockToolbarsFollowTheirSettings)
{
    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockRightTop");
    FakeToolWindow tool(QStringLiteral("Tool"), QString(), &frame);
    tool.dockToolbar();
    group->addWindow(&tool, WindowGroup::ShowCurrent);
    EXPECT_TRUE(group->heading()->isVisible());
    Q3Action* toggleTitles = actions->findAction(QStringLiteral("ViewToggleDockTitles"));
    // Emitting the signal stands in for a user choosing the action. It stores "No" and hides the
    // heading; the slot called below flips it back.
    emit toggleTitles->activated();
    EXPECT_EQ(stored(QStringLiteral("Environment/Dock Window Headers")), QStringLiteral("No"));
    EXPECT_FALSE(group->heading()->isVisible());
    QMetaObject::invokeMethod(group, "toggleDockTitles");
    EXPECT_TRUE(group->heading()->isVisible());

    // Hides the toolbar of the group's tool window. toggleToolbar then finds it hidden and shows
    // it again.
    group->hideDockToolbars();
    EXPECT_FALSE(tool.dockToolbar()->isVisible());
    QMetaObject::invokeMethod(group, "toggleToolbar");
    EXPECT_TRUE(tool.dockToolbar()->isVisible());
}

TEST_F(WindowGroupTest, DisplayActionsOutliveTheFirstGroup)
{
    auto* first = new WindowGroup(nullptr, "First", QStringLiteral("First"));
    WindowGroup second(nullptr, "Second", QStringLiteral("Second"));
    // The group that was there when the actions were first needed is deleted while another lives
    // on. The lookup by name and the list of groups must both forget it.
    delete first;
    EXPECT_EQ(WindowGroup::group(QStringLiteral("First")), nullptr);
    EXPECT_EQ(WindowGroup::groups(), QList<WindowGroup*>{&second});
    // The action still exists and now works on the remaining group. If it had gone with the first
    // one, findAction() could not return it here.
    emit actions->findAction(QStringLiteral("ViewMultipleDocumentButtons"))->activated();
    EXPECT_EQ(second.documentButtonsMode(), 1);
    emit actions->findAction(QStringLiteral("ViewSingleDocumentButton"))->activated();
    EXPECT_EQ(second.documentButtonsMode(), 0);
}

// After every group has gone, and in an action registry made later, the
// display actions reach the next group.
TEST_F(WindowGroupTest, DisplayActionsReachTheGroupsOfALaterRegistry)
{
    // Created and deleted at once, so the actions have been set up one time and no group is left.
    delete new WindowGroup(nullptr, "Early", QStringLiteral("Early"));
    QObject laterParent;
    // Owned by laterParent, which is declared before the group and so outlives it; the registry is
    // still there when the group is destroyed.
    auto* later = new Actions(&laterParent);
    WindowGroup group(nullptr, "Later", QStringLiteral("Later"));
    // The lookup is in the later registry, so the actions must have been added to it as well, not
    // just to the one in use when the first group was made.
    emit later->findAction(QStringLiteral("ViewMultipleDocumentButtons"))->activated();
    EXPECT_EQ(group.documentButtonsMode(), 1);
    emit later->findAction(QStringLiteral("ViewSingleDocumentButton"))->activated();
    EXPECT_EQ(group.documentButtonsMode(), 0);
}

// A window's place is stored only where it differs from that window's own
// default, even after another window of the same title had another default.
TEST_F(WindowGroupTest, PlaceSettingsFollowTheDefaultsOfTheWindowAtHand)
{
    TestFrame frame;
    frame.show();
    {
        FakeToolWindow first(QStringLiteral("Alpha"), QStringLiteral("DockRightTop"));
        // "DockRightTop" is the default of this window, so its place is not stored.
        frame.site("DockRightTop")->addWindow(&first, WindowGroup::ShowCurrent);
        frame.site("DockRightTop")->hideWidget(&first);
    }
    FakeToolWindow second(QStringLiteral("Alpha"), QStringLiteral("DockBottom"));
    frame.site("DockBottom")->addWindow(&second, WindowGroup::ShowCurrent);
    // This is the second window's own default, so again nothing is stored. Comparing with the
    // first window's default would wrongly write "DockBottom".
    EXPECT_EQ(stored(hostKey("Alpha", "Standard")), QString());
    EXPECT_EQ(stored(stateKey("Alpha", "Standard")), QStringLiteral("Active"));
    // The site was the first window's default but is not this one's, so now it must be stored.
    frame.site("DockRightTop")->addWindow(&second, WindowGroup::ShowCurrent);
    EXPECT_EQ(stored(hostKey("Alpha", "Standard")), QStringLiteral("DockRightTop"));
}

TEST_F(WindowGroupTest, ContextStripIsRebuiltFromItsDefinition)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("gui.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The two strips differ in the number and width of their spaces, which tells from the row
    // alone which definition was built.
    file.write("<gui><definestrip name=\"StandardStrip\"><space width=\"5\"/></definestrip>"
               "<definestrip name=\"DebugStrip\"><space width=\"7\"/><space width=\"9\"/></definestrip></gui>");
    // Closing writes out the buffered text, so the loader reads the whole file.
    file.close();
    ASSERT_TRUE(builder->loadMessageScheme(path));

    TestFrame frame;
    frame.show();
    WindowGroup* group = frame.site("DockEditLeft");
    auto* source = new CodeEdit(QStringLiteral("/src/main.c"));
    group->addWindow(source, WindowGroup::ShowCurrent);
    WidgetStrip* strip = group->contextStripWidget();
    ASSERT_NE(strip->currentRow(), nullptr);
    EXPECT_EQ(strip->currentRow()->count(), 1);
    frame.state = 2;
    WindowGroup::updateAllContextStrips();
    // Two items, not three: the old row's space of 5 is removed before the new ones are added. The
    // second item is the space of 9.
    ASSERT_EQ(strip->currentRow()->count(), 2);
    EXPECT_EQ(strip->currentRow()->itemAt(1)->sizeHint().width(), 9);
    FakeToolWindow tool(QStringLiteral("Tool"), QString());
    group->addWindow(&tool, WindowGroup::ShowCurrent);
    // The row itself still exists, since it is asked for its count, but it is emptied when a tool
    // window takes over.
    EXPECT_EQ(strip->currentRow()->count(), 0);
    EXPECT_FALSE(strip->isVisibleTo(group));
    group->removeWindow(&tool);
}
