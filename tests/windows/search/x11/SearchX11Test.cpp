// The incremental find bar and the find window under real keys through the
// X server: stepping, the badge, the keys that close the bar, Alt tapped
// alone, Return in the find window's entry and its regular-expression menu;
// screenshots of the find window for scripts/screens.sh.

#include "windows/search/FindComboBox.h"
#include "windows/search/FindWindow.h"
#include "windows/search/IncrementalFindBar.h"
#include "windows/search/SearchWindowsInstaller.h"

#include "editor/CodeEdit.h"
#include "gui/output/BuildLog.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/PropertyActions.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using windowtest::MainWindowTest;

namespace {

// Each test types into a real editor or the find window, with the search options in a known state.
// Results are read back from the badge, the selection and the find history.
class SearchX11Test : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        makeWindow(false);
        installSearchWindows(window.get());
        // One known entry lets a test tell a search that was stored, which appears in front of
        // "older", from one that was not. The three options are switched off so that the match
        // counts below do not depend on earlier settings.
        settings->textEditorFindHistory->setValueFromList({QStringLiteral("older")});
        for (EnvironmentPropertyValue* value :
             {settings->textEditorFindMatchCase, settings->textEditorFindMatchWholeWord,
              settings->textEditorFindUseRegExp})
            value->setBoolValue(false);
    }

    // An editor over the text, shown, with the bar open and focused.
    CodeEditFindIncrementalDialog* openBar(const QString& text)
    {
        editor = std::make_unique<CodeEdit>();
        editor->resize(700, 300);
        editor->setText(text);
        editor->setCaretPosition(CodeBufferPosition(0, 0));
        editor->show();
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        services().search()->openIncrementalFindBar(editor.get());
        bar = editor->findChild<CodeEditFindIncrementalDialog*>();
        if (bar) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(bar));
            bar->activateWindow();
            bar->lineEdit()->setFocus();
            QTest::qWait(100);
        }
        return bar;
    }

    // Sends the text before the keys. A key may close the bar, so callers check the pointer before
    // they use the bar again.
    bool keys(const QStringList& sequence, const QString& typed = QString())
    {
        gui::Xdotool input;
        if (!typed.isEmpty())
            input.type(typed).sleep(150);
        for (const QString& key : sequence)
            input.key(key).sleep(150);
        const bool ran = input.run();
        QTest::qWait(150);
        return ran;
    }

    // Empty both for a bar without a badge and for no bar at all, so an empty result does not show
    // that the bar is still open.
    QString badge() const { return bar ? bar->searchBox()->lineEdit()->badgeText() : QString(); }
    QStringList history() const { return settings->textEditorFindHistory->valueOrDefault(false); }

    std::unique_ptr<CodeEdit> editor;
    // Becomes null by itself when the bar is deleted, which is how the tests see that it has
    // closed.
    QPointer<CodeEditFindIncrementalDialog> bar;
};

const QString kFiveAbs = QStringLiteral("x ab\nab ab\nnone\nab\nlast ab\n");

TEST_F(SearchX11Test, TypingAndSteppingMoveTheSelection)
{
    ASSERT_TRUE(openBar(kFiveAbs));
    // The bar opens with the word at the caret, here "x", selected. Typing replaces it, so the
    // entry holds just "ab".
    ASSERT_TRUE(keys({}, QStringLiteral("ab")));
    EXPECT_EQ(badge(), QStringLiteral("1 of 5"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("ab"));
    EXPECT_EQ(editor->selectionPositions().anchor.line, 0);
    EXPECT_TRUE(bar->nextButton()->isEnabled());
    EXPECT_TRUE(bar->prevButton()->isEnabled());
    gui::saveScreenshot(bar, QStringLiteral("incremental-find-bar"));
    ASSERT_TRUE(keys({QStringLiteral("Tab")}));
    EXPECT_EQ(badge(), QStringLiteral("2 of 5"));
    EXPECT_EQ(editor->selectionPositions().anchor.line, 1);
    ASSERT_TRUE(keys({QStringLiteral("F3")}));
    EXPECT_EQ(badge(), QStringLiteral("3 of 5"));
    ASSERT_TRUE(keys({QStringLiteral("shift+F3")}));
    EXPECT_EQ(badge(), QStringLiteral("2 of 5"));
    ASSERT_TRUE(keys({QStringLiteral("ctrl+g")}));
    EXPECT_EQ(badge(), QStringLiteral("3 of 5"));

    // Clearing the text returns the caret to where the search started.
    const CodeBufferPosition start = bar->startPosition();
    // Two BackSpaces remove the two letters of "ab". An empty entry has no badge at all, unlike a
    // text that is not found, which shows "No match".
    ASSERT_TRUE(keys({QStringLiteral("BackSpace"), QStringLiteral("BackSpace")}));
    EXPECT_TRUE(badge().isEmpty());
    EXPECT_FALSE(editor->hasSelection());
    EXPECT_EQ(editor->caret, start);

    ASSERT_TRUE(keys({}, QStringLiteral("zz")));
    EXPECT_EQ(badge(), QStringLiteral("No match"));
    EXPECT_EQ(bar->searchBox()->lineEdit()->badgeFill().code(), 3841);
    EXPECT_FALSE(bar->nextButton()->isEnabled());
}

TEST_F(SearchX11Test, OneMatchAndTheClosingKeys)
{
    ASSERT_TRUE(openBar(QStringLiteral("only ab here\n")));
    ASSERT_TRUE(keys({}, QStringLiteral("ab")));
    EXPECT_EQ(badge(), QStringLiteral("1 of 1"));
    // With a single match there is nowhere to step to, so both buttons are off even though the
    // search succeeded.
    EXPECT_FALSE(bar->nextButton()->isEnabled());
    EXPECT_FALSE(bar->prevButton()->isEnabled());
    // Return closes the bar and stores the text at the front of the history.
    ASSERT_TRUE(keys({QStringLiteral("Return")}));
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(history(), QStringList({QStringLiteral("ab"), QStringLiteral("older")}));

    // The bar opens with the word at the caret, selected.
    ASSERT_TRUE(openBar(QStringLiteral("only ab here\n")));
    EXPECT_EQ(bar->lineEdit()->text(), QStringLiteral("only"));
    // The word is selected, so one BackSpace empties the entry. Closing with an empty entry leaves
    // the history as it was.
    ASSERT_TRUE(keys({QStringLiteral("BackSpace"), QStringLiteral("Escape")}));
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(history(), QStringList({QStringLiteral("ab"), QStringLiteral("older")}));

    // Left after typing moves in the text; after a step it closes the bar.
    ASSERT_TRUE(openBar(kFiveAbs));
    // The helper types "ab" first and presses Left after it, so no step has been made yet and the
    // bar has to stay.
    ASSERT_TRUE(keys({QStringLiteral("Left")}, QStringLiteral("ab")));
    ASSERT_FALSE(bar.isNull());
    ASSERT_TRUE(keys({QStringLiteral("Tab"), QStringLiteral("Left")}));
    EXPECT_TRUE(bar.isNull());
}

TEST_F(SearchX11Test, AltTappedAloneCloses)
{
    ASSERT_TRUE(openBar(kFiveAbs));
    ASSERT_TRUE(keys({QStringLiteral("alt+b")}, QStringLiteral("a")));
    ASSERT_FALSE(bar.isNull()) << "Alt with another key keeps the bar";
    // Read before Alt is tapped, as the bar and its entry are gone afterwards. The text is taken
    // from the entry and not assumed to be "a", so the check holds whatever alt+b did to it.
    const QString typed = bar->lineEdit()->text();
    ASSERT_TRUE(keys({QStringLiteral("Alt_L")}));
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(history().value(0), typed);
}

TEST_F(SearchX11Test, FindWindowReturnAndRegExpMenu)
{
    QTemporaryDir tree;
    for (const char* name : {"usb.c", "uart.c", "main.c"}) {
        QFile file(tree.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file has "usb" twice, in usb_init and in the comment, and "stack" once. Three files
        // therefore give 6 matches for "usb", and 3 when refined by "stack".
        file.write("int usb_init(void);\n/* the usb stack */\nint uart;\n");
    }
    FindWindow* find = FindWindow::instance();
    ASSERT_TRUE(find);
    find->setParent(nullptr);
    find->resize(900, 500);
    find->lookInList()->setCurrentIndex(FindWindow::SingleFolder);
    // The index was set from code, so the slot that reacts to a new context is called explicitly,
    // by name.
    QMetaObject::invokeMethod(find, "contextChanged");
    find->optionsDisclosure()->reveal();
    find->folderEntry()->lineEdit()->setText(tree.path());
    // On for the regular-expression menu, and off again before the search, which looks for plain
    // "usb".
    settings->findInFilesUseRegExp->setBoolValue(true);
    find->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    find->activateWindow();
    find->findEntry()->historyCombo()->lineEdit()->setFocus();
    QTest::qWait(100);

    // The arrow button's menu puts a piece at the caret.
    QTimer::singleShot(400, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            gui::saveScreenshot(menu, QStringLiteral("find-entry-regexp-menu"));
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String("Word Boundry"))
                    action->trigger();
            menu->close();
        }
    });
    find->findEntry()->shortcutButton()->click();
    EXPECT_EQ(find->findEntry()->currentText(), QStringLiteral("\\b"));
    // Removes the inserted piece, which would otherwise stand in front of "usb" in the search.
    find->findEntry()->historyCombo()->lineEdit()->clear();
    find->findEntry()->historyCombo()->lineEdit()->setFocus();
    settings->findInFilesUseRegExp->setBoolValue(false);

    ASSERT_TRUE(keys({QStringLiteral("Return")}, QStringLiteral("usb")));
    QTest::qWait(200);
    EXPECT_TRUE(find->statusText().startsWith(QStringLiteral("Search complete"))) << find->statusText().toStdString();
    EXPECT_TRUE(find->statusText().contains(QStringLiteral("6 matches in 3 files")));
    gui::saveScreenshot(find, QStringLiteral("find-window-results"));

    // The refine box works on the results already found, so the badge counts matches within those
    // 6 and no new search is started.
    find->refineBox()->lineEdit()->setFocus();
    ASSERT_TRUE(keys({}, QStringLiteral("stack")));
    EXPECT_EQ(find->refineBox()->lineEdit()->badgeText(), QStringLiteral("3 submatches"));
    gui::saveScreenshot(find, QStringLiteral("find-window-refined"));

    find->optionsDisclosure()->conceal();
    QTest::qWait(100);
    gui::saveScreenshot(find, QStringLiteral("find-window-options-header"));
    find->close();
    // The window was detached from its parent above, so no parent will delete it and the test does
    // so itself.
    delete find;
}

} // namespace
