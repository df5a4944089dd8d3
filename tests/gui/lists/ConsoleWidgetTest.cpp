// The line-input console: prompt and input line, entering lines, history
// kept in a setting, completion; and the slider with step buttons.

#include "gui/lists/ConsoleWidget.h"
#include "gui/widgets/RezovoSlider.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "qtx/q3/Q3PopupMenu.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a ConsoleWidget with simulated keys and direct keyInput calls, then reads back its lines,
// its emitted input, its history and its completions. The console's second argument is the setting
// that holds the history and its third the completer; a test passes null for what it does not
// need. Typing is accepted only between a startInput call and the entered line, so a prompt is
// started before each new line. WordCompleter offers a fixed word list, and HistorySetting builds
// a setting value without a project. The last test covers RezovoSlider by itself.
class WordCompleter : public AutocompleteInterface {
public:
    QStringList completions(const QString& prefix) override
    {
        // Typed text matches in either case, because the prefix is raised to capitals first. SWAP
        // is listed twice on purpose: "sw" returns two equal words, which the console has to treat
        // as a single completion.
        QStringList result;
        for (const char* word : {"DUP", "DROP", "DEPTH", "SWAP", "SWAP"})
            if (QString::fromLatin1(word).startsWith(prefix.toUpper()))
                result.append(QString::fromLatin1(word));
        return result;
    }
};

struct HistorySetting {
    HistorySetting()
        : propertyClass(QStringLiteral("Environment/Test/Console History"), PropertyClass::StringList, QString(),
                        QString(), QString(), QString(), QString(), 0),
          value(&propertyClass, 1)
    {
    }
    // Must stay declared before value: members are built in declaration order, and value is handed
    // the address of propertyClass.
    PropertyClass propertyClass;
    EnvironmentPropertyValue value;
};

} // namespace

TEST(ConsoleWidget, PromptInputAndEnteredLines)
{
    ConsoleWidget console(nullptr, nullptr, nullptr);
    QSignalSpy ready(&console, &ConsoleWidget::inputReady);
    console.append(QStringLiteral("banner"));
    console.startInput(QStringLiteral("> "));
    EXPECT_EQ(console.lineCount(), 2);
    QTest::keyClicks(&console, QStringLiteral("1+2x"));
    QTest::keyClick(&console, Qt::Key_Backspace);
    EXPECT_EQ(console.lineText(1), QStringLiteral("> 1+2"));
    // The caret column counts the prompt: two characters of "> " plus three of "1+2".
    EXPECT_EQ(console.caretColumn(), 5);
    QTest::keyClick(&console, Qt::Key_Return);
    ASSERT_EQ(ready.count(), 1);
    // The signal carries the typed text without the prompt.
    EXPECT_EQ(ready.at(0).at(0).toString(), QStringLiteral("1+2"));
    EXPECT_FALSE(console.isInputEnabled());

    // Until the next prompt typing goes nowhere.
    QTest::keyClicks(&console, QStringLiteral("lost"));
    console.append(QStringLiteral("3"));
    console.startInput(QStringLiteral("> "));
    // Entering a line opens a fresh empty one, which the appended text fills. Had "lost" been
    // accepted, it would show here.
    EXPECT_EQ(console.lineText(2), QStringLiteral("3"));
    EXPECT_EQ(console.lineText(3), QStringLiteral("> "));
    // Backspace stops at the prompt.
    QTest::keyClick(&console, Qt::Key_Backspace);
    EXPECT_EQ(console.lineText(3), QStringLiteral("> "));

    // Control characters cannot start escape sequences; a pasted line break
    // enters the line and what follows it is dropped.
    console.keyInput(QStringLiteral("\x1b[31mred\tx\nnext"));
    // Escape and tab are removed while the printable rest "[31m" stays as plain text. The line
    // break emits the signal just as Return does.
    ASSERT_EQ(ready.count(), 2);
    EXPECT_EQ(ready.at(1).at(0).toString(), QStringLiteral("[31mredx"));
    EXPECT_EQ(console.lineText(3), QStringLiteral("> [31mredx"));
    // Four lines from before plus the empty one opened by the line break; "next" does not appear
    // on it.
    EXPECT_EQ(console.lineCount(), 5);
    EXPECT_EQ(console.lineText(4), QString());
}

TEST(ConsoleWidget, HistoryInTheSettingAndInTheMenu)
{
    HistorySetting history;
    // Stored oldest first, so Up starts at the end of the list. The setting is declared before the
    // console, which keeps a pointer to it, and therefore outlives it.
    history.value.setValueFromList({QStringLiteral("first"), QStringLiteral("a&b")});
    ConsoleWidget console(nullptr, &history.value, nullptr);
    EXPECT_EQ(console.history(), QStringList({QStringLiteral("first"), QStringLiteral("a&b")}));
    console.startInput(QStringLiteral("> "));
    QTest::keyClicks(&console, QStringLiteral("draft"));
    QTest::keyClick(&console, Qt::Key_Up);
    EXPECT_EQ(console.inputText(), QStringLiteral("a&b"));
    QTest::keyClick(&console, Qt::Key_Up);
    QTest::keyClick(&console, Qt::Key_Up);
    // Two steps reach the oldest entry, and a further Up stays there instead of wrapping round.
    EXPECT_EQ(console.inputText(), QStringLiteral("first"));
    QTest::keyClick(&console, Qt::Key_Down);
    QTest::keyClick(&console, Qt::Key_Down);
    // Going down past the newest entry brings back the unfinished text, so it has to be kept while
    // the history is browsed.
    EXPECT_EQ(console.inputText(), QStringLiteral("draft"));
    EXPECT_EQ(console.lineText(0), QStringLiteral("> draft"));
    QTest::keyClick(&console, Qt::Key_Return);
    console.startInput(QStringLiteral("> "));
    QTest::keyClicks(&console, QStringLiteral("draft"));
    QTest::keyClick(&console, Qt::Key_Return);
    // "draft" was entered twice in a row but is stored once.
    EXPECT_EQ(history.value.valueOrDefault(false),
              QStringList({QStringLiteral("first"), QStringLiteral("a&b"), QStringLiteral("draft")}));

    console.startInput(QStringLiteral("> "));
    Q3PopupMenu menu;
    console.addHistoryMenu(&menu);
    ASSERT_EQ(menu.count(), 1);
    QMenu* submenu = menu.findItem(menu.idAt(0))->menu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(menu.text(menu.idAt(0)), QStringLiteral("History"));
    ASSERT_EQ(submenu->actions().size(), 3);
    // The menu runs newest first, the reverse of the setting.
    EXPECT_EQ(submenu->actions().at(0)->text(), QStringLiteral("draft"));
    // A single ampersand in an action text would mark a shortcut letter, so it is doubled for
    // display; triggering the entry must still insert the plain "a&b".
    EXPECT_EQ(submenu->actions().at(1)->text(), QStringLiteral("a&&b"));
    submenu->actions().at(1)->trigger();
    EXPECT_EQ(console.inputText(), QStringLiteral("a&b"));

    // The history stays bounded.
    for (int i = 0; i < ConsoleWidget::kMaxHistory + 5; ++i) {
        // Each entered line ends the input, so every round needs its own prompt. The numbered
        // texts differ, which keeps repeats from being merged and lets the count pass the limit.
        console.startInput(QString());
        console.keyInput(QStringLiteral("line %1\n").arg(i));
    }
    EXPECT_EQ(console.history().size(), ConsoleWidget::kMaxHistory);
    EXPECT_EQ(history.value.valueOrDefault(false).size(), ConsoleWidget::kMaxHistory);
}

TEST(ConsoleWidget, TabCompletesTheTypedWord)
{
    WordCompleter completer;
    ConsoleWidget console(nullptr, nullptr, &completer);
    console.startInput(QStringLiteral("ok "));
    QTest::keyClicks(&console, QStringLiteral("1 sw"));
    QTest::keyClick(&console, Qt::Key_Tab);
    // The two equal SWAP results complete at once, without a menu, and only the last word is
    // replaced.
    EXPECT_EQ(console.inputText(), QStringLiteral("1 SWAP"));
    QTest::keyClicks(&console, QStringLiteral(" d"));
    QTest::keyClick(&console, Qt::Key_Tab);
    // "d" fits DUP, DROP and DEPTH, so a menu opens. The key click returns while it is open, which
    // lets the test trigger an entry itself.
    ASSERT_NE(console.completionMenu(), nullptr);
    ASSERT_EQ(console.completionMenu()->actions().size(), 3);
    // Entries keep the completer's order, so index 1 is DROP.
    console.completionMenu()->actions().at(1)->trigger();
    EXPECT_EQ(console.inputText(), QStringLiteral("1 SWAP DROP"));
    QTest::keyClicks(&console, QStringLiteral(" de"));
    QTest::keyClick(&console, Qt::Key_Tab);
    EXPECT_EQ(console.inputText(), QStringLiteral("1 SWAP DROP DEPTH"));
    QTest::keyClicks(&console, QStringLiteral(" zz"));
    QTest::keyClick(&console, Qt::Key_Tab);
    // No match leaves the input as typed.
    EXPECT_EQ(console.inputText(), QStringLiteral("1 SWAP DROP DEPTH zz"));
    EXPECT_EQ(console.lineText(0), QStringLiteral("ok 1 SWAP DROP DEPTH zz"));
}

TEST(RezovoSlider, StepButtonsAndDeleteOnClose)
{
    // Allocated with new because the popup deletes itself on close; the QPointer shows when that
    // has happened.
    QPointer<RezovoSlider> popup = new RezovoSlider(nullptr, "TextSizePopup", 0x100000);
    ASSERT_NE(popup->slider(), nullptr);
    EXPECT_EQ(popup->rowLayout()->count(), 3);
    EXPECT_TRUE(popup->decreaseButton()->autoRepeat());
    EXPECT_TRUE(popup->increaseButton()->autoRepeat());
    popup->slider()->setRange(0, 10);
    popup->slider()->setValue(5);
    popup->increaseButton()->click();
    popup->increaseButton()->click();
    EXPECT_EQ(popup->slider()->value(), 7);
    popup->decreaseButton()->click();
    EXPECT_EQ(popup->slider()->value(), 6);
    popup->slider()->setValue(10);
    popup->increaseButton()->click();
    // A step at the end of the range has no effect.
    EXPECT_EQ(popup->slider()->value(), 10);
    EXPECT_TRUE(popup->testAttribute(Qt::WA_DeleteOnClose));
    popup->show();
    popup->close();
    // No event loop runs here, so the deletion posted by the close has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());

    // Without the flag the widget leaves its lifetime to the owner, as one on the stack requires.
    RezovoSlider kept(nullptr, "Kept", 0);
    EXPECT_FALSE(kept.testAttribute(Qt::WA_DeleteOnClose));
}
