// The clipboard ring window: trimming to the maximum, ignored texts, cycling,
// button heights, and the saved texts that follow the Save setting.

#include "windows/search/clipboard/ClipboardRingWindow.h"

#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include "MainWindowTestSupport.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QVBoxLayout>

using windowtest::MainWindowTest;

namespace {

// Checks the clipboard ring window: which texts it takes in, in what order it keeps and shows
// them, how its buttons paint, and what ends up in the settings. Entries are held oldest first in
// ringButtons() and allText(), while the layout shows the newest at the top. Each test makes its
// own ring, and the Save setting has to be in place before that, because the constructor already
// reads or empties the saved texts.
class ClipboardRingWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(false);
        // A small limit, so that six texts are enough to push the oldest one out.
        settings->environmentClipboardRingMaxEntries->setValue(5);
    }

    // The caller owns the ring although the main window is its parent, so it can be destroyed and
    // made again within a test.
    std::unique_ptr<ClipboardRingWindow> makeRing()
    {
        return std::make_unique<ClipboardRingWindow>(QStringLiteral("Clipboard Ring"), window.get(), "ring");
    }
    QStringList saved() const { return settings->environmentClipboardRingContents->valueOrDefault(false); }
    void setSave(bool on) { settings->environmentClipboardRingSave->setBoolValue(on); }

    // The ring's texts top to bottom, as the layout shows them.
    static QStringList shownTexts(ClipboardRingWindow& ring)
    {
        QStringList texts;
        QLayout* layout = ring.buttonGroupFrame()->layout();
        // Layout items that are not ring buttons, such as spacers, fail the cast and are passed
        // over.
        for (int i = 0; i < layout->count(); ++i)
            if (auto* button = qobject_cast<ClipboardToolButton*>(layout->itemAt(i)->widget()))
                texts.append(button->ringText());
        return texts;
    }

    // Finds the menu entry by object name, so the visible wording of the menu can change without
    // breaking the tests.
    static void deleteEntry(ClipboardToolButton* button)
    {
        for (QAction* action : button->menu()->actions())
            if (action->objectName() == QLatin1String("Delete"))
                action->trigger();
        // Deferred deletions wait for the event loop, which does not run here. Sending them
        // explicitly makes the button really disappear before the test looks again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ClipboardRingWindowTest, KeepsTheNewestEntriesAndSkipsRepeatsAndLoneBreaks)
{
    setSave(true);
    auto ring = makeRing();
    // Of the ten texts the second t6, the two lone breaks and the empty text are ignored. The six
    // that remain exceed the limit by one, so t1 is dropped.
    for (const char* text : {"t1", "t2", "t3", "t4", "t5", "t6", "t6", "\n", "\r", ""})
        ring->addClipboardItem(QString::fromLatin1(text));
    EXPECT_EQ(ring->ringButtons().size(), 5);
    EXPECT_EQ(ring->allText(), QStringLiteral("t2t3t4t5t6"));
    EXPECT_EQ(shownTexts(*ring), (QStringList{"t6", "t5", "t4", "t3", "t2"}));
    EXPECT_EQ(saved(), (QStringList{"t2", "t3", "t4", "t5", "t6"}));
    EXPECT_EQ(ring->currentText(), QStringLiteral("t6"));

    // An older, not chosen text comes back as the newest.
    ring->addClipboardItem(QStringLiteral("t3"));
    EXPECT_EQ(ring->allText(), QStringLiteral("t3t4t5t6t3"));
    // Only a single line break is ignored; two breaks count as a text.
    ring->addClipboardItem(QStringLiteral("\n\n"));
    EXPECT_EQ(ring->ringButtons().last()->ringText(), QStringLiteral("\n\n"));
}

// A button keeps its text and sizes by the layout; it paints at most three
// lines, simplified and elided to the width it is given.
TEST_F(ClipboardRingWindowTest, ButtonsPaintThreeSimplifiedLinesElidedToTheWidth)
{
    auto ring = makeRing();
    // Tabs, runs of spaces, an empty line, a fourth line and 300 extra characters each exercise
    // one step of the shortening.
    const QString text = QStringLiteral("first\tline   with  runs\n\n  second\nthird\nfourth ") + QString(300, 'x');
    ring->addClipboardItem(text);
    ClipboardToolButton* button = ring->ringButtons().last();
    EXPECT_EQ(button->text(), text);
    // The tiny hint keeps a long text from widening the window.
    EXPECT_EQ(button->sizeHint(), QSize(1, 1));
    // At this width nothing is elided, so the result shows the other steps alone: spaces are
    // joined, the empty line is skipped and the fourth line is cut.
    const QStringList wide = button->shownLines(10000);
    EXPECT_EQ(wide, QStringList({"first line with runs", "second", "third"}));
    const QFontMetrics metrics(button->font());
    for (const QString& line : button->shownLines(60))
        EXPECT_LE(metrics.horizontalAdvance(line), 60) << line.toStdString();
    EXPECT_NE(button->shownLines(60).first(), wide.first()) << "elided";
    ring->show();
    EXPECT_FALSE(button->grab().isNull());
}

TEST_F(ClipboardRingWindowTest, CyclingGoesToOlderEntriesAndWraps)
{
    auto ring = makeRing();
    // Cycling an empty ring must do nothing, and with one entry it comes back to the same one.
    ring->cycle();
    EXPECT_TRUE(ring->currentText().isEmpty());
    ring->addClipboardItem(QStringLiteral("only"));
    ring->cycle();
    EXPECT_EQ(ring->currentText(), QStringLiteral("only"));
    ring->addClipboardItem(QStringLiteral("second"));
    ring->addClipboardItem(QStringLiteral("third"));
    ring->cycle();
    EXPECT_EQ(ring->currentText(), QStringLiteral("second"));
    // After cycling, copying the chosen entry's text adds nothing.
    ring->addClipboardItem(QStringLiteral("second"));
    EXPECT_EQ(ring->ringButtons().size(), 3);
    // From "second" the ring goes to "only", the oldest, and then wraps to "third", the newest.
    ring->cycle();
    ring->cycle();
    EXPECT_EQ(ring->currentText(), QStringLiteral("third"));
}

TEST_F(ClipboardRingWindowTest, ButtonHeightFollowsTheTextsLines)
{
    auto ring = makeRing();
    const int lineSpacing = QFontMetrics(monospaceFont()).lineSpacing();
    // The height is the number of non-empty lines, at most three, times the line spacing, plus 4.
    // So five lines give three spacings, "a\n\nb" gives two, and breaks alone leave just the 4.
    const struct {
        const char* text;
        int height;
    } cases[] = {{"one", lineSpacing + 4},
                 {"a\nb\nc\nd\ne", 3 * lineSpacing + 4},
                 {"a\n\nb", 2 * lineSpacing + 4},
                 {"\n\n\n", 4}};
    for (const auto& row : cases) {
        ring->addClipboardItem(QString::fromLatin1(row.text));
        EXPECT_EQ(ring->ringButtons().last()->height(), row.height) << row.text;
        // The maximum matches the height, so the layout cannot stretch the button.
        EXPECT_EQ(ring->ringButtons().last()->maximumHeight(), row.height) << row.text;
    }
}

// Copied secrets stay out of the settings file unless the ring is saved, and
// a deleted entry leaves the saved ring.
TEST_F(ClipboardRingWindowTest, SavedTextsFollowTheSaveSettingAndDeletes)
{
    setSave(false);
    // With saving off, making a ring ignores these old texts and also removes them from the
    // settings.
    settings->environmentClipboardRingContents->setValueFromList({QStringLiteral("stale")});
    auto ring = makeRing();
    EXPECT_TRUE(ring->ringButtons().isEmpty());
    EXPECT_TRUE(saved().isEmpty());
    ring->addClipboardItem(QStringLiteral("password"));
    EXPECT_TRUE(saved().isEmpty());
    // Destroyed before the settings change, so the first ring cannot touch the texts prepared for
    // the second.
    ring.reset();

    setSave(true);
    settings->environmentClipboardRingContents->setValueFromList({"a", "b", "c", "d"});
    ring = makeRing();
    EXPECT_EQ(ring->allText(), QStringLiteral("abcd"));
    // Index 1 counts from the oldest, so this is "b".
    deleteEntry(ring->ringButtons().at(1));
    EXPECT_EQ(saved(), (QStringList{"a", "c", "d"}));
    // Trimming after a delete removes the same entry from buttons and texts.
    for (const char* text : {"e", "f", "g"})
        ring->addClipboardItem(QString::fromLatin1(text));
    EXPECT_EQ(ring->allText(), QStringLiteral("cdefg"));
    EXPECT_EQ(saved(), (QStringList{"c", "d", "e", "f", "g"}));

    ring->clearRing();
    EXPECT_TRUE(ring->ringButtons().isEmpty());
    EXPECT_TRUE(saved().isEmpty());
    // Clearing an already empty ring must be harmless.
    ring->clearRing();
    EXPECT_TRUE(ring->allText().isEmpty());
}

TEST_F(ClipboardRingWindowTest, PasteActionsSendTheirEntrysText)
{
    auto ring = makeRing();
    ring->addClipboardItem(QStringLiteral("first"));
    ring->addClipboardItem(QStringLiteral("second"));
    QStringList pasted;
    QObject::connect(ring.get(), &ClipboardRingWindow::pasteText, [&](const QString& text) { pasted.append(text); });
    // The first button is the oldest entry, while "second" is the chosen one, so the action has to
    // send its own button's text and not the ring's current text.
    for (QAction* action : ring->ringButtons().first()->menu()->actions())
        if (action->objectName() == QLatin1String("Paste"))
            action->trigger();
    EXPECT_EQ(pasted, QStringList{QStringLiteral("first")});
}

} // namespace
