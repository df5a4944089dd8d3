// Type-to-narrow lists: match records and matchers, the narrowing popup's
// refill, keys and activation, the project selector and the grouped target
// list.

#include "gui/commands/RezovoToolButton.h"
#include "gui/lists/ListViewItems.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/ChoiceNarrowingWidget.h"
#include "gui/widgets/ListBoxTitle.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/SearchBox.h"
#include "gui/widgets/TargetSelectionWidget.h"

#include "project/options/PropertyClass.h"
#include "tests/project/StandardTestSystem.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The value differs from the text on purpose, so a test can tell which of the two it got back:
// "gamma alpha" carries "gamma alpha-value". The match fields keep the defaults of MatchEntry.
MatchEntry narrowEntry(const QString& text, int rank = 0)
{
    MatchEntry entry;
    entry.text = text;
    entry.value = text + QStringLiteral("-value");
    entry.rank = rank;
    return entry;
}

// Keeps the order and the repeats of texts and gives every entry rank 0. Where repeats or the
// order change later, the code under test did it.
QList<MatchEntry> narrowEntries(const QStringList& texts)
{
    QList<MatchEntry> entries;
    for (const QString& text : texts)
        entries << narrowEntry(text);
    return entries;
}

// Records the activation and synchronisation calls of the narrowing widget.
class RecordingNarrower : public ChoiceNarrowingWidget {
public:
    // The tests vary just the texts and the popup flag: true gives the popup behaviour, false the
    // embedded one. Nothing is listed until updateMatches() runs or text is typed.
    RecordingNarrower(const QStringList& texts, bool popup)
        : ChoiceNarrowingWidget(new MatchListIterator(narrowEntries(texts)), nullptr, "narrow", 0, popup)
    {
    }
    void itemClicked(Q3ListBoxItem* item) override { clicked << (item ? item->text() : QStringLiteral("<none>")); }
    // Keeps the indexes in call order, so a test can check a whole run of moves with one
    // comparison.
    void syncItem(int index) override { synced << index; }

    QStringList clicked;
    QList<int> synced;
};

// Reads the rows from top to bottom as the list box holds them. Title rows are included and the
// leading space of indented rows is kept, so expected lists must spell out both.
QStringList narrowRows(Q3ListBox* box)
{
    QStringList rows;
    for (int i = 0; i < box->count(); ++i)
        rows << box->text(i);
    return rows;
}

} // namespace

TEST(MatchEntry, OrdersByRankThenLowerCasedText)
{
    // With the raw texts "ABD" would come first, because 'A' has a lower code than 'a'.
    // Lower-cased, "abc" comes before "abd", and the reverse comparison must then be false.
    const MatchEntry abc = narrowEntry(QStringLiteral("abc"));
    const MatchEntry abd = narrowEntry(QStringLiteral("ABD"));
    EXPECT_TRUE(abc < abd);
    EXPECT_FALSE(abd < abc);
    // Rank outweighs text: -1 sorts before 0 although "zzz" comes after "abc".
    EXPECT_TRUE(narrowEntry(QStringLiteral("zzz"), -1) < abc);
    // A start of -1 marks an entry without a match. The narrowing test below relies on it to
    // recognise the empty selection.
    const MatchEntry plain;
    EXPECT_EQ(plain.matchStart, -1);
    EXPECT_EQ(plain.matchLength, 0);
    EXPECT_EQ(plain.line, -1);
    EXPECT_EQ(plain.data, nullptr);

    MatchListIterator matcher(
        narrowEntries({QStringLiteral("GPIO_Init"), QStringLiteral("main"), QStringLiteral("uart_init")}));
    // The search ignores case and finds the text anywhere in an entry. In "GPIO_Init" the five
    // characters "GPIO_" come first, so the match starts at 5 with length 4; "uart_init" gives the
    // same numbers and "main" drops out.
    const QList<MatchEntry> found = matcher.match(QStringLiteral("init"));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].text, QStringLiteral("GPIO_Init"));
    EXPECT_EQ(found[0].matchStart, 5);
    EXPECT_EQ(found[1].matchStart, 5);
    EXPECT_EQ(found[1].matchLength, 4);
}

TEST(ChoiceNarrowingWidget, RefillDropsRepeatsOnRequestAndPicksTheFirstStartingRow)
{
    RecordingNarrower narrower({"beta", "alpha", "alphabet", "alpha", "gamma alpha"}, false);
    // This has to be checked before the first updateMatches(), which replaces the "Working" badge.
    EXPECT_EQ(narrower.lineEdit()->badgeText(), QStringLiteral("Working"));
    // An embedded widget uses mode 2 for the clear button, a popup mode 1, as the next test
    // checks.
    EXPECT_EQ(narrower.searchBox()->clearButtonMode(), 2);
    // False drops repeated texts: of the five entries the second "alpha" goes, the first one keeps
    // its place, and the rest stay in the order given.
    narrower.updateMatches(false);
    EXPECT_EQ(narrowRows(narrower.listBox()), QStringList({"beta", "alpha", "alphabet", "gamma alpha"}));
    narrower.updateMatches(true);
    EXPECT_EQ(narrower.listBox()->count(), 5);
    EXPECT_TRUE(narrower.lineEdit()->badgeText().isEmpty());

    // Typing refills with duplicates; the current row starts with the text.
    narrower.lineEdit()->setText(QStringLiteral("  ALPHA "));
    // The typed text is trimmed and compared without case, so "  ALPHA " searches for "alpha".
    // "beta" does not hold it; both "alpha" entries stay.
    EXPECT_EQ(narrowRows(narrower.listBox()), QStringList({"alpha", "alphabet", "alpha", "gamma alpha"}));
    EXPECT_EQ(narrower.listBox()->currentItem(), 0);
    // One row is left, and the text is found at its very start, hence the matchStart of 0. The
    // value comes from the entry and not from the row's text.
    narrower.lineEdit()->setText(QStringLiteral("gam"));
    EXPECT_EQ(narrower.listBox()->currentItem(), 0);
    EXPECT_EQ(narrower.selectedEntry().value, QStringLiteral("gamma alpha-value"));
    EXPECT_EQ(narrower.selectedEntry().matchStart, 0);
    // No row starts with "pha", it is only found inside them. The current row then falls back to
    // the first row rather than to none.
    narrower.lineEdit()->setText(QStringLiteral("pha"));
    EXPECT_EQ(narrower.listBox()->currentItem(), 0);

    // With no rows left there is no current entry. selectedEntry() then returns a default record,
    // with an empty text and a matchStart of -1, so callers need not test the list first.
    narrower.lineEdit()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(narrower.listBox()->count(), 0);
    EXPECT_EQ(narrower.lineEdit()->badgeText(), QStringLiteral("No match"));
    EXPECT_EQ(narrower.selectedEntry().matchStart, -1);
    EXPECT_TRUE(narrower.selectedEntry().text.isEmpty());
}

TEST(ChoiceNarrowingWidget, PopupShowsAtMostTwentyRowsAndHidesAnEmptyList)
{
    QStringList many;
    // The numbers are padded to two digits, so that "entry 0" later matches exactly the ten
    // entries from 00 to 09.
    for (int i = 0; i < 50; ++i)
        many << QStringLiteral("entry %1").arg(i, 2, 10, QLatin1Char('0'));
    RecordingNarrower popup(many, true);
    EXPECT_EQ(popup.searchBox()->clearButtonMode(), 1);
    EXPECT_EQ(popup.listBox()->focusPolicy(), Qt::NoFocus);
    // The popup must be visible before the list is checked: a child of a hidden window is never
    // visible, and the check on the empty list would pass by itself.
    popup.show();
    popup.updateMatches(true);
    // Measured from a real row, so the height checks hold for whatever font the test runs with.
    const int row = popup.listBox()->item(0)->height(popup.listBox());
    EXPECT_EQ(popup.listBox()->height(), 20 * row);
    // The viewport has to hold the 20 rows as well. A frame taking even two pixels from the list's
    // height would make this division give 19.
    EXPECT_EQ(popup.listBox()->viewport()->height() / row, 20);
    popup.lineEdit()->setText(QStringLiteral("entry 0"));
    // Fewer matches than the limit shrink the list to the ten rows it has.
    EXPECT_EQ(popup.listBox()->height(), 10 * row);
    popup.lineEdit()->setText(QStringLiteral("none"));
    EXPECT_FALSE(popup.listBox()->isVisible());

    // The search box's button closes the popup.
    popup.lineEdit()->clear();
    popup.searchBox()->button()->click();
    EXPECT_FALSE(popup.isVisible());
}

TEST(ChoiceNarrowingWidget, KeysMoveTheCurrentRowAndActivate)
{
    QStringList many;
    for (int i = 0; i < 50; ++i)
        many << QStringLiteral("row %1").arg(i, 2, 10, QLatin1Char('0'));
    RecordingNarrower narrower(many, true);
    narrower.show();
    // hasFocus() needs an active window, so the test activates this one and stops here if that
    // fails instead of reporting wrong focus results further down.
    QApplication::setActiveWindow(&narrower);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&narrower));
    narrower.updateMatches(true);
    narrower.lineEdit()->setFocus();
    Q3ListBox* list = narrower.listBox();
    QLineEdit* edit = narrower.lineEdit();

    // Set by hand, so that its disappearance after the next key shows that moving the current row
    // clears the badge.
    narrower.lineEdit()->setBadgeText(QStringLiteral("1 of 50"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(list->currentItem(), 1);
    EXPECT_TRUE(narrower.lineEdit()->badgeText().isEmpty());
    QTest::keyClick(edit, Qt::Key_Up);
    // The second Up finds the row already at 0 and leaves it there. Arrow keys stop at the ends,
    // unlike Tab and Backtab below.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(list->currentItem(), 0);
    // A page is 20 rows, as many as the popup shows, so the row goes from 0 to 20 and back.
    QTest::keyClick(edit, Qt::Key_PageDown);
    EXPECT_EQ(list->currentItem(), 20);
    QTest::keyClick(edit, Qt::Key_PageUp);
    EXPECT_EQ(list->currentItem(), 0);
    // Sent to the widget itself and not to the field, so the widget must handle these keys too.
    // The last of the 50 rows has index 49.
    QTest::keyClick(&narrower, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(list->currentItem(), 49);
    QTest::keyClick(&narrower, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(list->currentItem(), 0);

    // Tab and Backtab wrap and synchronise; they stay in the field.
    QTest::keyClick(edit, Qt::Key_Backtab);
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(edit, Qt::Key_Tab);
    // From row 0 Backtab wraps to 49, the first Tab wraps back to 0 and the second goes on to 1.
    // Each step reports its new index once.
    EXPECT_EQ(narrower.synced, QList<int>({49, 0, 1}));
    EXPECT_TRUE(edit->hasFocus());

    // Return activates the current row, which the last Tab left at 1.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(narrower.clicked, QStringList({"row 01"}));
    // Activates by index, whatever the current row is; that one is still 1 here.
    narrower.matchActivated(3);
    EXPECT_EQ(narrower.clicked.last(), QStringLiteral("row 03"));

    // Escape closes a popup.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(narrower.isVisible());

    // Alt alone closes a popup; other keys go on to the parent.
    RecordingNarrower second({"a", "b"}, true);
    // updateMatches() is not called here, because closing on a key does not depend on any rows.
    second.show();
    QTest::keyClick(&second, Qt::Key_Alt);
    EXPECT_FALSE(second.isVisible());
    RecordingNarrower framed({"a", "b"}, false);
    framed.show();
    // In an embedded widget neither Escape nor Alt may close anything, as it is part of a larger
    // window.
    QTest::keyClick(framed.lineEdit(), Qt::Key_Escape);
    QTest::keyClick(&framed, Qt::Key_Alt);
    EXPECT_TRUE(framed.isVisible());
}

TEST(MatchListBoxItem, PaintsMarkedPartsBadgesAndOutOfRangeMarks)
{
    RezovoListBox list;
    list.resize(300, 200);
    // The marks are, in turn: inside the text, running past its end (start 2, length 50 in four
    // characters), starting behind it, on an empty text, and starting before it. The paint code
    // has to cope with each.
    const struct {
        const char* text;
        int start;
        int length;
        const char* badge;
    } rows[] = {
        {"GPIO_Init", 5, 4, ""}, {"main", 2, 50, "3"}, {"x", 7, 2, ""}, {"", 0, 3, "badge"}, {"tail", -4, 9, ""},
    };
    for (const auto& row : rows) {
        MatchEntry entry = narrowEntry(QString::fromLatin1(row.text));
        entry.matchStart = row.start;
        entry.matchLength = row.length;
        entry.badge = QString::fromLatin1(row.badge);
        entry.icon = QPixmap(16, 16);
        // A new pixmap has undefined contents, so it is filled with a colour that the pixel check
        // below can recognise.
        entry.icon.fill(Qt::red);
        // The item enters the list through its constructor, so the row numbers used below follow
        // the order of the table.
        new MatchListBoxItem(&list, entry);
    }
    // Makes a row other than the sampled one current, so the highlight is painted too but does not
    // touch the icon check.
    list.setCurrentItem(1);
    list.show();
    // Grabbing the viewport is what runs the paint code of the rows, including those with marks
    // out of range.
    const QImage image = list.viewport()->grab().toImage();
    auto* first = static_cast<MatchListBoxItem*>(list.item(0));
    // The taller of the icon and a text line decides, plus 4 pixels: a line spacing of 15 gives
    // 20, one of 19 gives 23.
    EXPECT_EQ(first->height(&list), qMax(16, list.fontMetrics().lineSpacing()) + 4);
    EXPECT_EQ(first->rtti(), int(MatchListBoxItem::RTTI));
    // The icon sits 4 pixels in, centred in the row.
    const QRect r = list.itemRect(first);
    // Samples one pixel inside the icon's left edge, at half the row's height.
    EXPECT_EQ(QColor(image.pixel(r.left() + 5, r.center().y())), QColor(Qt::red));
    // A badge widens the row.
    EXPECT_GT(static_cast<MatchListBoxItem*>(list.item(3))->width(&list),
              QFontMetrics(list.font()).horizontalAdvance(QStringLiteral("badge")) + 16);
    EXPECT_EQ(first->entry().value, QStringLiteral("GPIO_Init-value"));
}

TEST(ChoiceNarrowingWidget, RowUnderThePointerBecomesCurrentInPopups)
{
    RecordingNarrower popup({"one", "two", "three"}, true);
    popup.show();
    popup.updateMatches(true);
    // Emits the list's signal directly, so the test does not depend on where the real pointer is.
    emit popup.listBox()->onItem(popup.listBox()->item(2));
    EXPECT_EQ(popup.listBox()->currentItem(), 2);
    // A title is no choice, so pointing at it must leave the current row where it was.
    auto* title = new ListBoxTitle(popup.listBox(), QStringLiteral("Title"));
    emit popup.listBox()->onItem(title);
    EXPECT_EQ(popup.listBox()->currentItem(), 2);
    // A click passes its own item on, not the current row: row 1 is reported while row 2 is
    // current.
    emit popup.listBox()->clicked(popup.listBox()->item(1));
    EXPECT_EQ(popup.clicked, QStringList({"two"}));
}

TEST(ProjectSelector, ListsTheSolutionsProjectsAndEmitsTheChosenOne)
{
    {
        // Runs before the tree below exists, so there are no projects to list. The selector fills
        // itself on construction, which is why the badge already says "No match" without an
        // updateMatches() call.
        ProjectSelector none;
        EXPECT_EQ(none.listBox()->count(), 0);
        EXPECT_EQ(none.lineEdit()->badgeText(), QStringLiteral("No match"));
    }
    StandardTestTree tree;
    tree.project(QStringLiteral("Blinky"), QStringLiteral("Executable"));
    tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    tree.project(QStringLiteral("Bootloader"), QStringLiteral("Executable"));

    // Created after the projects, because its rows are read straight after construction.
    auto* selector = new ProjectSelector;
    QSignalSpy chosen(selector, &ProjectSelector::projectSelected);
    // Sorted without regard to case. By raw character codes "Blinky" would come before "app".
    EXPECT_EQ(narrowRows(selector->listBox()), QStringList({"app", "Blinky", "Bootloader"}));
    selector->lineEdit()->setText(QStringLiteral("b"));
    EXPECT_EQ(narrowRows(selector->listBox()), QStringList({"Blinky", "Bootloader"}));
    selector->show();
    // Row 1 counts within the narrowed list, so it is "Bootloader" and not "Blinky", which has
    // that index in the full list.
    selector->itemClicked(selector->listBox()->item(1));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("Bootloader"));
    EXPECT_FALSE(selector->isVisible());
    // Activation without an item must not emit an empty project name, so the count stays at 1.
    selector->itemClicked(nullptr);
    EXPECT_EQ(chosen.count(), 1);
    delete selector;
}

TEST(FillChoiceCombo, AppendsPicturesTextsOrBothAndGrowsTheIconSize)
{
    QPixmap small(8, 8);
    small.fill(Qt::red);
    QPixmap large(40, 24);
    large.fill(Qt::blue);
    const QList<QPair<QPixmap, QString>> choices = {{small, "red"}, {large, "blue"}, {QPixmap(), "none"}};
    // Mode 0 adds pictures alone, 1 texts alone and 2 both.
    for (int mode : {0, 1, 2}) {
        QComboBox combo;
        // An entry that is there beforehand shows that the choices are appended: choice i ends up
        // at index i + 1, and the count is 1 + 3.
        combo.addItem("first");
        const QSize before = combo.iconSize();
        fillChoiceCombo(&combo, choices, mode);
        SCOPED_TRACE(mode);
        ASSERT_EQ(combo.count(), 4);
        EXPECT_EQ(combo.itemText(0), "first");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(combo.itemText(i + 1), mode == 0 ? QString() : choices[i].second);
            // A null pixmap leaves the entry without an icon in the picture modes as well, but the
            // entry itself is still added.
            EXPECT_EQ(combo.itemIcon(i + 1).isNull(), mode == 1 || i == 2);
        }
        // expandedTo() takes the larger width and the larger height separately, so an icon size of
        // 16 by 16 grows to 40 by 24. The size never shrinks for the small picture, and mode 1
        // leaves it alone.
        EXPECT_EQ(combo.iconSize(), mode == 1 ? before : before.expandedTo(QSize(40, 24)));
    }
}

TEST(TargetSelectionWidget, GroupsSortsIndentsAndNarrows)
{
    // The two lists run in parallel: the title at an index is the group of the name at that index.
    // Both are unsorted here, so the order checked below comes from the widget.
    const QStringList names = {"STM32F407VG", "LPC1768", "STM32F030R8", "MK64FN1M0", "LPC54114"};
    const QStringList titles = {"ST", "NXP", "ST", "NXP", "NXP"};
    TargetSelectionWidget widget(true, false, false, true, names, titles);
    QSignalSpy selected(&widget, &TargetSelectionWidget::selected);
    // An empty text matches every name: five names under two titles make seven rows, with groups
    // and names each in alphabetical order.
    widget.updateMatches(QString());
    EXPECT_EQ(narrowRows(widget.listBox()),
              QStringList({"NXP", " LPC1768", " LPC54114", " MK64FN1M0", "ST", " STM32F030R8", " STM32F407VG"}));
    EXPECT_TRUE(dynamic_cast<ListBoxTitle*>(widget.listBox()->item(0)));
    // Starts on the row after the leading title.
    EXPECT_EQ(widget.listBox()->currentItem(), 1);
    // The row reads " LPC1768"; the indenting space belongs to the display and is taken off the
    // returned name.
    EXPECT_EQ(widget.selectedText(), QStringLiteral("LPC1768"));

    widget.searchBox()->lineEdit()->setText(QStringLiteral(" stm32F0 "));
    // The title stays because a name below it matches; "NXP" has none left and goes. The search
    // text is trimmed and compared without case, yet searchText() below returns it as typed.
    EXPECT_EQ(narrowRows(widget.listBox()), QStringList({"ST", " STM32F030R8"}));
    EXPECT_EQ(widget.selectedText(), QStringLiteral("STM32F030R8"));
    EXPECT_EQ(widget.searchText(), QStringLiteral(" stm32F0 "));
    // Filling, narrowing and moving the current row must not count as a choice. Just a click on a
    // name emits the signal.
    EXPECT_EQ(selected.count(), 0);
    // A title holding the text is the first row holding it.
    widget.updateMatches(QStringLiteral("St"));
    EXPECT_EQ(widget.listBox()->currentItem(), 0);
    EXPECT_TRUE(widget.selectedText().isEmpty());
    // The click on the title is emitted first, so that a wrong signal would show up before the
    // valid one is counted.
    emit widget.listBox()->clicked(widget.listBox()->item(0));
    EXPECT_EQ(selected.count(), 0);
    emit widget.listBox()->clicked(widget.listBox()->item(1));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toString(), QStringLiteral("STM32F030R8"));
    widget.listBox()->setCurrentItem(0);
    EXPECT_TRUE(widget.selectedText().isEmpty());

    widget.updateMatches(QStringLiteral("nothing"));
    EXPECT_EQ(widget.listBox()->count(), 0);
    EXPECT_EQ(widget.searchBox()->lineEdit()->badgeText(), QStringLiteral("No match"));
    EXPECT_TRUE(widget.selectedText().isEmpty());
    // The next search that finds something has to take the "No match" badge away again.
    widget.updateMatches(QStringLiteral("lpc"));
    EXPECT_TRUE(widget.searchBox()->lineEdit()->badgeText().isEmpty());
}

TEST(TargetSelectionWidget, UntitledListHeightAndActivationSignals)
{
    QStringList names;
    // Counts down from dev29 to dev00, so a list starting with dev00 proves that the widget sorts.
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("dev%1").arg(29 - i, 2, 10, QLatin1Char('0'));
    TargetSelectionWidget widget(false, false, false, false, names, QStringList());
    // Without a search box the accessor returns null, and callers have to narrow through
    // updateMatches().
    EXPECT_EQ(widget.searchBox(), nullptr);
    EXPECT_EQ(widget.frameShape(), QFrame::NoFrame);
    widget.updateMatches(QString());
    EXPECT_EQ(widget.listBox()->count(), 30);
    // Rows are indented even when there are no titles. With no leading title to skip, the current
    // row is 0.
    EXPECT_EQ(widget.listBox()->text(0), QStringLiteral(" dev00"));
    EXPECT_EQ(widget.listBox()->currentItem(), 0);
    const int row = widget.listBox()->item(0)->height(widget.listBox());
    // The height is that of the rows plus the frame at top and bottom, where the narrowing popup
    // above is exactly as high as its rows.
    const int frame = 2 * widget.listBox()->frameWidth();
    EXPECT_EQ(widget.listBox()->height(), 20 * row + frame);
    // Takes effect at once, without another updateMatches().
    widget.setVisibleRows(10);
    EXPECT_EQ(widget.listBox()->height(), 10 * row + frame);

    QSignalSpy doubled(&widget, &TargetSelectionWidget::doubleClicked);
    QSignalSpy returned(&widget, &TargetSelectionWidget::returnPressed);
    // Both signals carry the name of the item passed in, without its indent. As the list is
    // sorted, row 3 holds dev03 and row 4 dev04, while the current row is still 0.
    emit widget.listBox()->doubleClicked(widget.listBox()->item(3));
    emit widget.listBox()->returnPressed(widget.listBox()->item(4));
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toString(), QStringLiteral("dev03"));
    ASSERT_EQ(returned.count(), 1);
    EXPECT_EQ(returned.at(0).at(0).toString(), QStringLiteral("dev04"));
}

namespace {

// Records the selection popup's choice when the row takes a value.
class SelectionPopupRow : public AdornedListViewItem {
public:
    using AdornedListViewItem::AdornedListViewItem;
    using AdornedListViewItem::setValue;
    void setValue() override
    {
        auto* popupWidget = qobject_cast<TargetSelectionWidget*>(selectionPopup());
        picked << (popupWidget ? popupWidget->selectedText() : QStringLiteral("<none>"));
    }
    QStringList picked;
};

} // namespace

TEST(AdornedListViewItem, SelectionPopupOfTheChoicesUnderTheValueCell)
{
    RezovoListView view;
    view.addColumn(QStringLiteral("Property"));
    view.addColumn(QStringLiteral("Value"));
    view.resize(400, 300);
    view.setColumnWidth(0, 150);
    view.setColumnWidth(1, 200);
    auto* row = new SelectionPopupRow(&view);
    row->setText(0, QStringLiteral("Device"));
    row->setText(1, QStringLiteral("LPC1768"));
    view.show();
    // The popup is placed from header and row geometry, which is reliable once the window is on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    PropertyClass plain(QStringLiteral("Device"), 10, QStringList({"b", "a"}), QString(), QString(), QString(),
                        QString(), QString(), 0);
    row->showSelectionPopup(&plain, QStringLiteral("b"));
    // A QPointer turns null when its widget is destroyed, which is how the test notices below that
    // the first popup is gone.
    QPointer<TargetSelectionWidget> popup = qobject_cast<TargetSelectionWidget*>(row->selectionPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(narrowRows(popup->listBox()), QStringList({" a", " b"}));
    EXPECT_EQ(popup->selectedText(), QStringLiteral("b"));
    // QRect::bottom() is the last row of pixels inside the cell, so the popup starts one below it:
    // a cell at 0 with height 20 has bottom 19 and the popup begins at 20.
    const QRect cell(view.header()->sectionViewportPosition(1), view.itemRect(row).top(), 200,
                     view.itemRect(row).height());
    EXPECT_EQ(popup->geometry().topLeft(), QPoint(cell.left(), cell.bottom() + 1));
    // One pixel wider than the column's 200.
    EXPECT_EQ(popup->width(), 201);

    // Grouped by the choices' texts; the current text is selected.
    PropertyClass grouped(QStringLiteral("Device"), 10,
                          QStringList({"STM32F030R8~~ST", "LPC1768~~NXP", "MK64FN1M0~~NXP"}), QString(), QString(),
                          QString(), QString(), QString(), 0);
    // The part behind "~~" becomes the group title and the part before it the name. Showing a
    // second popup replaces the one still open.
    row->showSelectionPopup(&grouped, QStringLiteral("MK64FN1M0"));
    // The old popup is deleted later, not at once. No event loop runs here, so its pending
    // deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    popup = qobject_cast<TargetSelectionWidget*>(row->selectionPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(narrowRows(popup->listBox()), QStringList({"NXP", " LPC1768", " MK64FN1M0", "ST", " STM32F030R8"}));
    EXPECT_EQ(popup->selectedText(), QStringLiteral("MK64FN1M0"));
    Q3ListBox* choices = popup->listBox();
    // A real click on the row below the first title: the item takes the value while the popup is
    // open, then drops the popup.
    QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, choices->itemRect(choices->item(1)).center());
    EXPECT_EQ(row->picked, QStringList({"LPC1768"}));
    EXPECT_EQ(row->selectionPopup(), nullptr);

    // Escape closes an open popup without a value.
    row->showSelectionPopup(&grouped, QString());
    ASSERT_NE(row->selectionPopup(), nullptr);
    QTest::keyClick(row->selectionPopup(), Qt::Key_Escape);
    EXPECT_EQ(row->selectionPopup(), nullptr);
    EXPECT_EQ(row->picked.size(), 1);
    // Without a property there are no choices, so no popup opens.
    row->showSelectionPopup(nullptr, QString());
    EXPECT_EQ(row->selectionPopup(), nullptr);
}
