// The include popup of the code editor under real keys through the X
// server: typing narrows, Tab and Backtab wrap with the "%1 of %2" badge and
// show the place in the editor, and Escape in a popup inside a menu closes
// the menu too; a screenshot of the popup for scripts/screens.sh.

#include "windows/search/popups/NarrowingPopups.h"
#include "windows/search/popups/NarrowingPopupsInstaller.h"

#include "app/services/Services.h"
#include "editor/CodeEdit.h"
#include "editor/language/SuggestionPopup.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/SearchBox.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using windowtest::MainWindowTest;

namespace {

// Opens the narrowing popup over an editor in three ways and checks it with keys sent through the
// X server: through the search service, through the editor's own findMethod(), and as a list built
// into a menu. The four include lines of this text are what the first and third tests search:
// "std" fits three of them and "board" fits one. The keys() helper carries the typing, and the
// tests then compare list, badge, caret and selection. Closed popups are deleted through the event
// queue, so the tests flush deferred deletes before they check that a popup is gone.
const QString kIncludes = QStringLiteral("#include <stdio.h>\n"
                                         "#include <stdint.h>\n"
                                         "#include   <stdlib.h>\n"
                                         "#include \"board.h\"\n"
                                         "int main(void) { return 0; }\n");

// Gives each test a main window with the narrowing popups installed and, apart from it, a shown
// and activated editor holding the include text. The popups are installed before a test asks
// services().search() for one.
class NarrowingPopupsX11Test : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        makeWindow(false);
        installNarrowingPopups(window.get());
        editor = std::make_unique<CodeEdit>();
        editor->resize(700, 300);
        editor->setText(kIncludes);
        editor->show();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    // Types the text first and then presses the keys in order, all in a single xdotool run with
    // 150 ms after each step. The wait at the end runs the event loop, so callers can check the
    // popup as soon as this returns. False means that xdotool did not run properly.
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

    // A top-level widget without a parent, owned by the fixture. The tests find the popups among
    // its children.
    std::unique_ptr<CodeEdit> editor;
};

TEST_F(NarrowingPopupsX11Test, TypingNarrowsAndTabWrapsWithItsBadge)
{
    services().search()->showNarrowingPopup(editor.get(), 0);
    // A QPointer turns null when the popup is deleted, which is how the end of the test sees that
    // Escape removed it.
    QPointer<CodeEditFindMethodDialog> popup = editor->findChild<CodeEditFindMethodDialog*>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    popup->activateWindow();
    popup->lineEdit()->setFocus();
    QTest::qWait(200);
    EXPECT_EQ(popup->lineEdit()->description(), QStringLiteral("Search Includes"));
    EXPECT_EQ(popup->listBox()->count(), 4u);

    ASSERT_TRUE(keys({}, QStringLiteral("std")));
    RezovoListBox* list = popup->listBox();
    ASSERT_EQ(list->count(), 3u);
    // The third include has three spaces after #include in the source, but its entry shows one.
    EXPECT_EQ(list->text(2), QStringLiteral("#include <stdlib.h>"));
    gui::saveScreenshot(popup, QStringLiteral("include-popup"));

    ASSERT_TRUE(keys({QStringLiteral("End")}));
    // Puts the choice on the last row, so that Tab has to wrap: from row 2 of 0 to 2 it goes to
    // row 0, and the badge counts from one, "1 of 3".
    list->setCurrentItem(2);
    ASSERT_TRUE(keys({QStringLiteral("Tab")}));
    EXPECT_EQ(list->currentItem(), 0);
    EXPECT_EQ(popup->lineEdit()->badgeText(), QStringLiteral("1 of 3"));
    // Tab also shows the place in the editor: the caret line and the selected text must be those
    // of the chosen entry.
    EXPECT_EQ(editor->caretLine(), popup->selectedEntry().line);
    EXPECT_EQ(editor->selectedText(), popup->selectedEntry().selectText);
    ASSERT_TRUE(keys({QStringLiteral("shift+Tab")}));
    EXPECT_EQ(list->currentItem(), 2);
    EXPECT_EQ(popup->lineEdit()->badgeText(), QStringLiteral("3 of 3"));
    // The arrow keys do not wrap. Down on the last row stays at 2 and Up leads to 1; with
    // wrapping, the two keys would end at 2 again. They also clear the badge.
    ASSERT_TRUE(keys({QStringLiteral("Down"), QStringLiteral("Up")}));
    EXPECT_EQ(list->currentItem(), 1);
    EXPECT_TRUE(popup->lineEdit()->badgeText().isEmpty());
    ASSERT_TRUE(keys({QStringLiteral("Escape")}));
    // Carries out deletions that were put off with deleteLater(); without this the popup could
    // still exist although it is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST_F(NarrowingPopupsX11Test, ThePopupRisesFromTheBottomLeftCornerAndClosesTheSuggestions)
{
    auto* suggestions = new SuggestionPopup(editor.get(), "SuggestionPopup", Qt::Popup, editor.get());
    // Registers the popup as the open one, so that findMethod() has something to close.
    CodeEdit::currentSuggestionPopup = suggestions;
    suggestions->show();
    QPointer<SuggestionPopup> open(suggestions);
    editor->findMethod();
    QPointer<CodeEditFindMethodDialog> popup = editor->findChild<CodeEditFindMethodDialog*>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_EQ(popup->lineEdit()->description(), QStringLiteral("Search Methods"));
    EXPECT_EQ(popup->width(), 350);
    // With the editor 300 high, its bottom row is y 299, so the popup's top is expected at 299 -
    // 380 = -81, above the editor's upper edge.
    EXPECT_EQ(popup->pos(), editor->mapToGlobal(editor->rect().bottomLeft()) - QPoint(0, 380));
    // The shared pointer is cleared at once, while the popup object itself is only checked after
    // the deferred deletes have run.
    EXPECT_TRUE(CodeEdit::currentSuggestionPopup.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull()) << "the suggestion popup goes";
    popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(NarrowingPopupsX11Test, EscapeInAPopupInsideAMenuClosesTheMenu)
{
    auto* menu = new RezovoPopupMenu(editor.get());
    // The same kind of list as in the first test, 0, but created for the menu instead of as a
    // popup of its own.
    QWidget* list = services().search()->createFindMethodList(editor.get(), 0, menu);
    ASSERT_NE(list, nullptr);
    list->setMinimumWidth(350);
    menu->insertActionItem(new QTx::SingleWidgetAction(list, menu));
    // Focus given to the menu goes on to the list, where the typing has to land.
    menu->setFocusProxy(list);
    menu->popup(editor->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    list->setFocus();
    QTest::qWait(200);
    ASSERT_TRUE(keys({}, QStringLiteral("board")));
    auto* popup = qobject_cast<CodeEditFindMethodDialog*>(list);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->listBox()->count(), 1u);
    ASSERT_TRUE(keys({QStringLiteral("Escape")}));
    // One Escape must hide both: the list handles the key, and the menu around it may not stay
    // open.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(list->isVisible());
    // The menu is only hidden by now, so the test deletes it itself instead of leaving it to the
    // editor.
    delete menu;
}

} // namespace
