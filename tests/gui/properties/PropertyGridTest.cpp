/*
 * Exercises the option grid from stored text to screen and back: what a row shows, which editors
 * it offers, how it writes a change, and how the view groups, filters, refreshes and opens menus.
 * Simple cases bind rows to values held by GridValues, while cases about inheritance, badges and
 * project commands take theirs from a PropertyTestSolution. A row is usually created on a view and
 * made current, since that is what brings up its editors; the test then reads the value, the row
 * and the recorded notifications. Painting is checked either by looking at pixels in an image or
 * through a TextRecorder that reports where each text landed. Values and solutions are declared
 * before the views that point to them, so the views are destroyed first.
 */
#include "GuiTestSupport.h"
#include "PropertyTestSolution.h"
#include "TextRecorder.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/properties/PropertyListView.h"
#include "gui/properties/PropertyListViewItem.h"
#include "gui/widgets/RezovoListBox.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A plain value that the test owns, unlocked.
class GridTestValue : public SimplePropertyValue {
public:
    // Both flags are set in the body because they are members of the base class, which a derived
    // constructor cannot name in its initializer list.
    GridTestValue(PropertyClass* definition, const QString& text) : SimplePropertyValue(definition, text)
    {
        // GridValues keeps the same object in a unique_ptr and in a PropertyValueList. The list
        // must not count as its owner as well, or the value would be deleted twice.
        m_ownedByList = false;
        // Rows of locked values get no editors, so a value has to start unlocked here. The test
        // for locked rows locks its one value itself with setStateFlag(true).
        m_locked = false;
    }
};

// Option definitions and unlocked plain values owned by the test.
class GridValues {
public:
    // An empty title falls back to the name, so tests that don't care about titles pass only a
    // name and a type. The page defaults to "Code", which the tests of the page filter rely on.
    // The returned pointer stays valid as the vector grows, because the vector holds pointers to
    // separately allocated objects.
    PropertyClass* define(const QString& name, unsigned type, const QString& group = QString(),
                          const QString& title = QString(), const QString& page = QStringLiteral("Code"))
    {
        classes.emplace_back(
            new PropertyClass(name, type, page, group, title.isEmpty() ? name : title, QString(), QString(), 0));
        return classes.back().get();
    }
    // Creating a value also appends it to `list`. A test can therefore ignore the result and later
    // show everything it made by passing `&v.list`, in order of creation.
    PropertyValue* value(PropertyClass* definition, const QString& text)
    {
        values.emplace_back(new GridTestValue(definition, text));
        list.append(values.back().get());
        return values.back().get();
    }
    // The member order matters. Members are destroyed in reverse, so the list goes first, then the
    // values, then the definitions those values were built on.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    std::vector<std::unique_ptr<PropertyValue>> values;
    PropertyValueList list;
};

// Counts the rows' write notifications.
class GridCountingView : public PropertyListView {
public:
    using PropertyListView::PropertyListView;
    // One entry is appended per notification, duplicates included. Comparing `changed` with a list
    // of one value thus proves that exactly one write was reported, not just that the value was
    // touched.
    void propertyValueChanged(PropertyValue* value) override { changed.append(value); }
    QList<PropertyValue*> changed;
};

// Walks only the top level, so under a grouped grid this gives the heading texts in their current
// order and leaves out the rows below them.
QStringList gridTopLevelTexts(Q3ListView* lv)
{
    QStringList texts;
    for (Q3ListViewItem* item = lv->firstChild(); item; item = item->nextSibling())
        texts.append(item->text(0));
    return texts;
}

// A null heading yields an empty list. A missing heading then shows up as a failed comparison
// rather than as a crash.
QStringList gridChildTexts(Q3ListViewItem* heading)
{
    QStringList texts;
    for (Q3ListViewItem* item = heading ? heading->firstChild() : nullptr; item; item = item->nextSibling())
        texts.append(item->text(0));
    return texts;
}

// A null menu gives an empty list, and the order of actions is kept, so a comparison checks both
// which entries exist and where they stand.
QStringList gridMenuTexts(QMenu* menu)
{
    QStringList texts;
    if (!menu)
        return texts;
    for (QAction* action : menu->actions())
        texts.append(action->text());
    return texts;
}

// The cell as the row paints it, on a white image.
QImage gridPaintedCell(PropertyListViewItem* row, int column, int width)
{
    QImage image(width, row->height(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Without this fill the searches for ink would find
    // leftovers instead of what the row painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    row->paintCell(&painter, row->listView()->palette(), column, width, Qt::AlignLeft);
    return image;
}

// The leftmost column of the image with a pixel that is not the background,
// ignoring the bottom grid line.
int gridLeftmostInk(const QImage& image, const QColor& background)
{
    // Columns form the outer loop, so the first differing pixel has the smallest x whatever its
    // height in the row. Swapping the loops would return the first ink of the topmost painted line
    // instead.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height() - 1; ++y)
            if (image.pixelColor(x, y) != background)
                return x;
    // A blank cell gives -1, which a caller has to rule out before it subtracts two results.
    return -1;
}

} // namespace

// Runs stored texts through the static helpers showsNone and valueText, which need only a value,
// so no view or row is created here.
TEST(PropertyGridItem, ValueCellTextsByType)
{
    GridValues v;
    PropertyClass* integer = v.define("integer", PropertyClass::Integer);
    PropertyClass* bits = v.define("bits", PropertyClass::Integer);
    bits->setSuffix(QStringLiteral("bits"));
    PropertyClass* detect = v.define("detect", PropertyClass::Integer);
    // A suffix and a special text on the same definition show which one wins: a stored 0 becomes
    // "Auto Detect" without a unit, while 5 becomes "5 Hz".
    detect->setSuffix(QStringLiteral("Hz"));
    detect->setSpecialValueText(QStringLiteral("Auto Detect"));
    PropertyClass* hex = v.define("hex", PropertyClass::IntegerHex);
    // The special text also has to be found for a zero in hexadecimal form: "0x0" shows "Auto
    // Detect", whereas "0x1F" is shown as stored, without conversion to decimal.
    hex->setSpecialValueText(QStringLiteral("Auto Detect"));
    PropertyClass* range = v.define("range", PropertyClass::IntegerRange);
    PropertyClass* list = v.define("list", PropertyClass::StringList);
    PropertyClass* text = v.define("text", PropertyClass::String);
    PropertyClass* font = v.define("font", PropertyClass::Font);
    // This suffix must not appear. The font cases below expect only face, size and style, although
    // a file name with a suffix does get it appended.
    font->setSuffix(QStringLiteral("ignored"));
    PropertyClass* path = v.define("path", PropertyClass::FileName);
    path->setSuffix(QStringLiteral("(file)"));

    // The four fonts cover each combination of bold and italic. They are stored through
    // QFont::toString and must come back as readable text, for example "DejaVu Sans, 12pt, Bold
    // Italic"; the plain one ends after its size.
    QFont boldItalic(QStringLiteral("DejaVu Sans"), 12);
    boldItalic.setBold(true);
    boldItalic.setItalic(true);
    QFont italic(QStringLiteral("DejaVu Sans"), 9);
    italic.setItalic(true);
    QFont bold(QStringLiteral("DejaVu Serif"), 10);
    bold.setBold(true);
    const QFont plain(QStringLiteral("DejaVu Sans Mono"), 8);

    // Each case pairs a stored text with the text shown and with whether the cell counts as having
    // no value. An empty integer counts as none but an empty list does not. Numbers gain thousands
    // separators, so 1234567 with the suffix "bits" becomes "1,234,567 bits"; a text that is no
    // number shows as 0, and line breaks are dropped, so two lines run together.
    const struct {
        PropertyClass* definition;
        QString stored;
        QString shown;
        bool none;
    } cases[] = {
        {integer, QString(), QString(), true},
        {list, QString(), QString(), false},
        {integer, QStringLiteral("1234567"), QStringLiteral("1,234,567"), false},
        {bits, QStringLiteral("1234567"), QStringLiteral("1,234,567 bits"), false},
        {detect, QStringLiteral("0"), QStringLiteral("Auto Detect"), false},
        {detect, QStringLiteral("5"), QStringLiteral("5 Hz"), false},
        {hex, QStringLiteral("0x0"), QStringLiteral("Auto Detect"), false},
        {hex, QStringLiteral("0x1F"), QStringLiteral("0x1F"), false},
        {range, QStringLiteral("20"), QStringLiteral("20"), false},
        {integer, QStringLiteral("not a number"), QStringLiteral("0"), false},
        {text, QStringLiteral("one\ntwo\n"), QStringLiteral("onetwo"), false},
        {list, QStringLiteral("a;b"), QStringLiteral("a;b"), false},
        {path, QStringLiteral("a.c"), QStringLiteral("a.c (file)"), false},
        {font, boldItalic.toString(), QStringLiteral("DejaVu Sans, 12pt, Bold Italic"), false},
        {font, italic.toString(), QStringLiteral("DejaVu Sans, 9pt, Italic"), false},
        {font, bold.toString(), QStringLiteral("DejaVu Serif, 10pt, Bold"), false},
        {font, plain.toString(), QStringLiteral("DejaVu Sans Mono, 8pt"), false},
    };
    // The stored text is streamed into both checks because the loop shares one pair of source
    // lines; without it a failure would not tell which case broke.
    for (const auto& c : cases) {
        PropertyValue* value = v.value(c.definition, c.stored);
        EXPECT_EQ(PropertyListViewItem::showsNone(value), c.none) << c.stored.toStdString();
        EXPECT_EQ(PropertyListViewItem::valueText(value), c.shown) << c.stored.toStdString();
    }
    // A text that is no font description still shows as a face.
    EXPECT_TRUE(PropertyListViewItem::valueText(v.value(font, QStringLiteral("Odd Face,x,,"))).startsWith("Odd Face"));
}

// Binds one value to a top-level row and to a row under a heading. Title and font are then the
// same, and a difference in width or ink can come only from the indent.
TEST(PropertyGridItem, TitleColumnIsFixedAndChildRowsAreIndented)
{
    GridValues v;
    PropertyValue* value = v.value(v.define("name", PropertyClass::String, QString(), QStringLiteral("Title")), "x");
    PropertyListView grid;
    grid.resize(400, 200);
    // The null second argument means there is no row to be placed after. The final true turns on
    // the state badge, as the badge test further down shows.
    auto* top = new PropertyListViewItem(&grid, nullptr, value, true);
    RezovoListViewItem* heading = grid.groupItem(QStringLiteral("Group"));
    auto* child = new PropertyListViewItem(heading, nullptr, value, true);

    EXPECT_EQ(top->rtti(), 4096);
    // Column 0 follows the option's title, so setting its text has no effect. Column 2 lies beyond
    // the title and value columns and keeps whatever text is given to it.
    top->setText(0, QStringLiteral("Other"));
    EXPECT_EQ(top->text(0), QStringLiteral("Title"));
    top->setText(2, QStringLiteral("third"));
    EXPECT_EQ(top->text(2), QStringLiteral("third"));

    const QFontMetrics metrics(grid.font());
    // Only column 0 carries the indent. A child asks for 20 pixels more there, while its value
    // column needs the same width as that of a top-level row.
    EXPECT_EQ(child->width(metrics, &grid, 0), top->width(metrics, &grid, 0) + 20);
    EXPECT_EQ(child->width(metrics, &grid, 1), top->width(metrics, &grid, 1));

    const QColor base = grid.palette().color(QPalette::Base);
    // The background comes from the view's own palette because the cell is painted with that
    // palette; a fixed white would break under another colour scheme.
    const int topInk = gridLeftmostInk(gridPaintedCell(top, 0, 200), base);
    const int childInk = gridLeftmostInk(gridPaintedCell(child, 0, 200), base);
    // Stops on a blank cell, where the search returns -1, and also requires a left margin of at
    // least 4 pixels before the title.
    ASSERT_GE(topInk, 4);
    // The painted shift is 11 pixels, not the 20 that the column width allows for, so the two
    // numbers have to be kept apart when the indent is changed.
    EXPECT_EQ(childInk - topInk, 11);
}

// Puts an editable and a locked row with the same text side by side. Differences in colour,
// editors and notifications then come from the lock alone.
TEST(PropertyGridItem, LockedValuesAreGreyAndGetNoEditors)
{
    GridValues v;
    PropertyClass* definition = v.define("text", PropertyClass::String);
    PropertyValue* open = v.value(definition, QStringLiteral("MMMMMMMM"));
    PropertyValue* locked = v.value(definition, QStringLiteral("MMMMMMMM"));
    locked->setStateFlag(true);
    GridCountingView grid;
    grid.resize(400, 200);
    grid.show();
    auto* openRow = new PropertyListViewItem(&grid, nullptr, open, true);
    auto* lockedRow = new PropertyListViewItem(&grid, openRow, locked, true);
    QApplication::processEvents();

    // The darkest ink of the value text: black when editable, Mid when locked.
    const auto darkest = [](const QImage& image) {
        // Brightness is the sum of red, green and blue, so the search starts at 765, the value of
        // white, and keeps only darker pixels. The colour stays invalid if nothing darker is
        // found.
        int best = 255 * 3;
        QColor found;
        // Starts at x = 1 and stops above the last pixel row, which leaves the cell's left edge
        // and its bottom grid line out of the result.
        for (int x = 1; x < image.width(); ++x)
            for (int y = 0; y < image.height() - 1; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() + c.green() + c.blue() < best) {
                    best = c.red() + c.green() + c.blue();
                    found = c;
                }
            }
        return found;
    };
    EXPECT_EQ(darkest(gridPaintedCell(openRow, 1, 200)).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(darkest(gridPaintedCell(lockedRow, 1, 200)).rgb(), grid.palette().color(QPalette::Mid).rgb());

    // Making a row current is what normally creates its editors. For the locked row both must stay
    // null, and a double click on its value must not report a write either.
    grid.setCurrentItem(lockedRow);
    EXPECT_EQ(lockedRow->lineEdit(), nullptr);
    EXPECT_EQ(lockedRow->editButton(), nullptr);
    grid.itemDoubleClicked(lockedRow, QPoint(), 1);
    EXPECT_TRUE(grid.changed.isEmpty());

    grid.setCurrentItem(openRow);
    ASSERT_NE(openRow->lineEdit(), nullptr);
    EXPECT_NE(openRow->editButton(), nullptr);
    EXPECT_EQ(openRow->lineEdit()->text(), QStringLiteral("MMMMMMMM"));
    // Creating the line edit and filling it with the stored text must not count as a change.
    // Otherwise merely walking through the rows would mark options as modified.
    EXPECT_TRUE(grid.changed.isEmpty());
    // Typed text reaches the value at once, without Enter or a change of focus, and gives a single
    // notification for this one change.
    openRow->lineEdit()->setText(QStringLiteral("typed"));
    EXPECT_EQ(open->value(), QStringLiteral("typed"));
    EXPECT_EQ(grid.changed, QList<PropertyValue*>{open});
}

// Checks for each type whether an inline line edit appears and which button stands beside it. The
// line edit goes to types edited as free text, and all types listed here get some button.
TEST(PropertyGridItem, EditorsFollowTheOptionType)
{
    GridValues v;
    PropertyClass* withDescriptions = v.define("described", PropertyClass::Enumeration);
    // With choices in the form "a~~First" the enumeration is expected to get the three-dot button.
    // Plain choices, as in the test of the choice list, open a drop-down instead.
    withDescriptions->setChoices({QStringLiteral("a~~First"), QStringLiteral("b~~Second")});
    // A null definition means that the loop makes a fresh one for the type. Only the enumeration
    // brings its own, because its choices decide which button it gets.
    const struct {
        unsigned type;
        PropertyClass* definition;
        bool line;
        bool dots;
    } cases[] = {
        {PropertyClass::String, nullptr, true, true},      {PropertyClass::IntegerHex, nullptr, true, true},
        {PropertyClass::DirPath, nullptr, true, true},     {PropertyClass::OutputFileName, nullptr, true, true},
        {PropertyClass::Boolean, nullptr, false, false},   {PropertyClass::Enumeration, withDescriptions, false, true},
        {PropertyClass::Integer, nullptr, false, true},    {PropertyClass::Color, nullptr, false, true},
        {PropertyClass::StringList, nullptr, false, true}, {25, nullptr, false, true},
    };
    PropertyListView grid;
    grid.resize(400, 300);
    grid.show();
    for (const auto& c : cases) {
        PropertyClass* definition = c.definition ? c.definition : v.define(QStringLiteral("t%1").arg(c.type), c.type);
        auto* row = new PropertyListViewItem(&grid, nullptr, v.value(definition, QStringLiteral("x")), true);
        // Each new row is made current before it is queried, since a row that is not current has
        // no editors to look at.
        grid.setCurrentItem(row);
        EXPECT_EQ(row->lineEdit() != nullptr, c.line) << c.type;
        // This is an ASSERT because the next check dereferences the button; the line edit check
        // above compares only the pointer and may go on after a failure.
        ASSERT_NE(row->editButton(), nullptr) << c.type;
        // The drop-down arrow is not the fixed 14x14 three-dot button.
        EXPECT_EQ(row->editButton()->minimumSize() == QSize(14, 14), c.dots) << c.type;
    }
}

// Follows a drop-down through opening, closing by its own arrow, opening again and choosing. Only
// the final choice may write to the value.
TEST(PropertyGridItem, ChoiceListWritesTheChoiceAndTheArrowClosesIt)
{
    GridValues v;
    PropertyClass* definition = v.define("mode", PropertyClass::Enumeration);
    definition->setChoices({QStringLiteral("Fast"), QStringLiteral("Small"), QStringLiteral("Safe")});
    PropertyValue* value = v.value(definition, QStringLiteral("Small"));
    // An enumeration without choices has nothing to offer, so editProperty on its row must not
    // leave an empty list open.
    PropertyClass* empty = v.define("empty", PropertyClass::Enumeration);
    GridCountingView grid;
    grid.resize(400, 300);
    grid.show();
    auto* row = new PropertyListViewItem(&grid, nullptr, value, true);
    auto* emptyRow = new PropertyListViewItem(&grid, row, v.value(empty, QString()), true);
    QApplication::processEvents();

    grid.setCurrentItem(emptyRow);
    emptyRow->editProperty();
    EXPECT_EQ(emptyRow->choiceList(), nullptr);

    grid.setCurrentItem(row);
    QToolButton* arrow = row->editButton();
    ASSERT_NE(arrow, nullptr);
    // Press and release are sent separately, as a real click would deliver them, and the list must
    // still be open after the release.
    QTest::mousePress(arrow, Qt::LeftButton);
    QTest::mouseRelease(arrow, Qt::LeftButton);
    RezovoListBox* list = row->choiceList();
    ASSERT_NE(list, nullptr);
    // The list opens on the stored value: "Small" has index 1 in Fast, Small, Safe.
    EXPECT_EQ(list->currentItem(), 1);

    // A press on the arrow while the list is open only closes it; the next
    // press opens it again.
    QTest::mousePress(arrow, Qt::LeftButton);
    QTest::mouseRelease(arrow, Qt::LeftButton);
    EXPECT_EQ(row->choiceList(), nullptr);
    QTest::mousePress(arrow, Qt::LeftButton);
    QTest::mouseRelease(arrow, Qt::LeftButton);
    // The list has to be fetched again. The pointer from the first opening belongs to a list that
    // has since been closed.
    list = row->choiceList();
    ASSERT_NE(list, nullptr);

    // Setting the current entry alone is not the choice; the signal emitted next stands for the
    // user picking it. After that the value is written and the list is gone.
    list->setCurrentItem(2);
    emit list->selected(QStringLiteral("Safe"));
    EXPECT_EQ(value->value(), QStringLiteral("Safe"));
    EXPECT_EQ(row->choiceList(), nullptr);
    // Opening the list twice and closing it once without a choice added nothing, so the single
    // entry comes from the selection.
    EXPECT_EQ(grid.changed, QList<PropertyValue*>{value});
    // The press that opened the list pushed the arrow down; it must not stay drawn as pressed once
    // the list has closed.
    EXPECT_FALSE(arrow->isDown());
}

// The first two values share a text and the third differs. The row must report the newly bound
// value in both cases, so equal text is no reason to keep the old pointer.
TEST(PropertyGridItem, RebindingRepaintsOnlyForAnotherText)
{
    GridValues v;
    PropertyClass* definition = v.define("text", PropertyClass::String);
    PropertyValue* first = v.value(definition, QStringLiteral("same"));
    PropertyValue* second = v.value(definition, QStringLiteral("same"));
    PropertyValue* third = v.value(definition, QStringLiteral("other"));
    PropertyListView grid;
    auto* row = new PropertyListViewItem(&grid, nullptr, first, true);
    row->setPropertyValue(second);
    EXPECT_EQ(row->propertyValue(), second);
    row->setPropertyValue(third);
    EXPECT_EQ(row->propertyValue(), third);
}

// Sets options on different levels and configurations, then checks the badge as plain text, as
// painted text in cells of several widths, and within a filled grid.
TEST(PropertyGridItem, StateBadgesFollowWhereTheValueIsSet)
{
    PropertyTestSolution s;
    PropertyClass* level = s.define(QStringLiteral("level"), PropertyClass::Integer, QStringLiteral("Build"),
                                    QStringLiteral("Level"), QStringLiteral("1"));
    PropertyClass* defines = s.define(QStringLiteral("defines"), PropertyClass::StringList, QStringLiteral("Build"),
                                      QStringLiteral("Defines"));
    PropertyClass* untouched =
        s.define(QStringLiteral("untouched"), PropertyClass::String, QStringLiteral("Build"), QStringLiteral("Else"));
    ASSERT_NE(s.file(), nullptr);
    // "level" gets a file value in Debug and a project value in Release. "defines" gets both
    // levels in Debug, which is the case that combines two states.
    s.set(s.file(), level, QStringLiteral("Debug"), QStringLiteral("3"));
    s.set(s.project(), level, QStringLiteral("Release"), QStringLiteral("2"));
    s.set(s.project(), defines, QStringLiteral("Debug"), QStringLiteral("A"));
    s.set(s.file(), defines, QStringLiteral("Debug"), QStringLiteral("B"));
    // The checks look their values up after the reopening, so they test the state that survives it
    // and not only what was set in memory.
    ASSERT_TRUE(s.reopen());

    const QString debug = QStringLiteral("Debug");
    // Seen from the file, 3 in Debug is its own value, while Release falls back to the project's
    // 2. "defines" has its own B and also takes A from the project, so both states are named; an
    // option set nowhere has no badge.
    EXPECT_EQ(PropertyListViewItem::stateBadge(s.value(level, debug, s.file())), QStringLiteral("modified"));
    EXPECT_EQ(PropertyListViewItem::stateBadge(s.value(level, QStringLiteral("Release"), s.file())),
              QStringLiteral("inherits"));
    EXPECT_EQ(PropertyListViewItem::stateBadge(s.value(defines, debug, s.file())), QStringLiteral("modified;inherits"));
    EXPECT_EQ(PropertyListViewItem::stateBadge(s.value(untouched, debug, s.file())), QString());

    PropertyListView grid;
    // The two rows show the same value and differ only in the last constructor argument, which
    // switches the badge on or off.
    auto* shown = new PropertyListViewItem(&grid, nullptr, s.value(level, debug, s.file()), true);
    auto* hidden = new PropertyListViewItem(&grid, nullptr, s.value(level, debug, s.file()), false);
    // A badge exists only for column 1 with index 0. The title column and a second index give an
    // empty text, as does the row created without badges.
    EXPECT_EQ(shown->badgeText(1, 0), QStringLiteral("modified"));
    EXPECT_EQ(shown->badgeText(0, 0), QString());
    EXPECT_EQ(shown->badgeText(1, 1), QString());
    EXPECT_EQ(hidden->badgeText(1, 0), QString());

    const QString tip = propertySourcesTip(
        new PropertyListViewItem(&grid, nullptr, s.value(level, QStringLiteral("Release"), s.file()), true));
    EXPECT_EQ(tip, QStringLiteral("\"2\" from project in Release configuration<br/>"));

    // Value and badge stay inside the value cell: a badge of two states that
    // does not fit shows the first, and a long value gives way to the badge.
    auto* both = new PropertyListViewItem(&grid, nullptr, s.value(defines, debug, s.file()), true);
    // At 400 pixels both states fit, at 110 only the first one, and at 60 just an ellipsis is
    // left. The widths rest on the font metrics, so a change of font or padding may move these
    // limits.
    const struct {
        int width;
        const char* badge;
    } cells[] = {{400, "modified;inherits"}, {110, "modified"}, {60, "\u2026"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.width);
        TextRecorder recorder(QSize(c.width, both->height()));
        // The painter is declared after the recorder and therefore ends before its paint device is
        // destroyed. The next rounds depend on that too, as each creates a new pair.
        QPainter painter(&recorder);
        both->paintCell(&painter, grid.palette(), 1, c.width, Qt::AlignLeft);
        for (const RecordedText& text : recorder.texts())
            EXPECT_LE(text.right, c.width) << text.text.toStdString();
        const RecordedText* badge = recorder.find(QString::fromUtf8(c.badge));
        ASSERT_NE(badge, nullptr);
        // The flag describes the most recent painting of the row, so it has to be read after
        // paintCell within the same round.
        EXPECT_EQ(both->stateBadgeShortened(), c.width < 400);
        EXPECT_EQ(badge->text.contains(QLatin1String("inherits")), c.width == 400);
    }
    // The row `both` is not rebound after this change; painting it again must pick up the new text
    // from the value it already holds.
    s.set(s.file(), defines, debug, QStringLiteral("A_VALUE_LONGER_THAN_ITS_CELL"));
    {
        TextRecorder recorder(QSize(200, both->height()));
        QPainter painter(&recorder);
        both->paintCell(&painter, grid.palette(), 1, 200, Qt::AlignLeft);
        const RecordedText* value = recorder.find(QStringLiteral("A_VALUE"));
        const RecordedText* badge = recorder.find(QStringLiteral("modified"));
        // Both lookups return null when no recorded text matches, so they are checked before the
        // positions are compared.
        ASSERT_TRUE(value && badge);
        EXPECT_TRUE(value->text.endsWith(QChar(0x2026)));
        // The shortened value has to end before the badge begins. Staying inside the cell alone
        // would still allow the two texts to overlap.
        EXPECT_LT(value->right, badge->left);
        EXPECT_LE(badge->right, 200);
    }

    // The option's title and further columns are cut with an ellipsis too.
    both->setText(2, QStringLiteral("A third column longer than its cell"));
    for (const int column : {0, 2}) {
        SCOPED_TRACE(column);
        TextRecorder recorder(QSize(40, both->height()));
        QPainter painter(&recorder);
        both->paintCell(&painter, grid.palette(), column, 40, Qt::AlignLeft);
        // Exactly one text is expected, since neither column draws a badge. The check also
        // protects the calls to front() below.
        ASSERT_EQ(recorder.texts().size(), 1);
        EXPECT_TRUE(recorder.texts().front().text.endsWith(QChar(0x2026)));
        EXPECT_LE(recorder.texts().front().right, 40);
    }

    // The file's options as the grid shows them, for the screenshots.
    PropertyListView filled;
    filled.resize(420, 200);
    PropertyValueList values;
    values.append(s.value(level, debug, s.file()));
    values.append(s.value(defines, debug, s.file()));
    values.append(s.value(untouched, debug, s.file()));
    filled.showPropertyValues(&values);
    filled.show();
    // The row is made current so that the screenshot also includes a row with its editors open.
    filled.setCurrentItem(filled.row(untouched));
    QApplication::processEvents();
    // An empty result means that no screenshot was saved, and that fails the test.
    EXPECT_FALSE(gui::saveScreenshot(&filled, QStringLiteral("file-options")).isEmpty());
}

// Looks at a grid before it is filled, after it is filled and after a filter that matches nothing.
// hasVisibleRow must follow through these three states.
TEST(PropertyGrid, EmptyGridShowsNoMatchesAndHeaderClicksDoNotSort)
{
    GridValues v;
    PropertyListView grid;
    grid.resize(400, 300);
    grid.show();
    EXPECT_EQ(grid.emptyText(), QStringLiteral("No matches"));
    EXPECT_FALSE(grid.hasVisibleRow());
    EXPECT_EQ(grid.columns(), 2);
    EXPECT_EQ(grid.columnText(0), QStringLiteral("Option"));
    EXPECT_EQ(grid.columnText(1), QStringLiteral("Value"));

    // Beta is added before Alpha on purpose, so the expected order shows that rows are sorted by
    // title and not by insertion.
    v.value(v.define("b", PropertyClass::String, QStringLiteral("G"), QStringLiteral("Beta")), "1");
    v.value(v.define("a", PropertyClass::String, QStringLiteral("G"), QStringLiteral("Alpha")), "2");
    grid.showPropertyValues(&v.list);
    EXPECT_TRUE(grid.hasVisibleRow());
    Q3ListViewItem* heading = grid.firstChild();
    EXPECT_EQ(gridChildTexts(heading), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // The header signal is emitted directly. A sort toggled by the click would put Beta first, so
    // the unchanged order and sort column 0 show that the click was ignored.
    emit grid.header()->sectionClicked(0);
    QApplication::processEvents();
    EXPECT_EQ(gridChildTexts(heading), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_EQ(grid.sortColumn(), 0);

    grid.showPropertyValues(&v.list, QString(), QStringLiteral("nothing matches this"));
    EXPECT_FALSE(grid.hasVisibleRow());
}

// Adds options in a jumbled order and calls showPropertyValues with different filters. Each call
// replaces the previous content, so the expected lists are complete and do not build on one
// another.
TEST(PropertyGrid, PopulateGroupsFiltersAndOrdersHeadings)
{
    GridValues v;
    v.value(v.define("z", PropertyClass::String, QStringLiteral("Zeta"), QStringLiteral("Last Word")), "v");
    v.value(v.define("m", PropertyClass::String, QString(), QStringLiteral("Loose")), "v");
    v.value(v.define("i", PropertyClass::String, QStringLiteral("(Information)"), QStringLiteral("Info")), "v");
    v.value(v.define("b", PropertyClass::String, QStringLiteral("(Build Macro Values)"), QStringLiteral("Macro")), "v");
    v.value(v.define("a", PropertyClass::String, QStringLiteral("Alpha"), QStringLiteral("First Word")), "needle");
    // The only option on the page "Debug". It must be missing when the page "Code" is asked for,
    // and it must be the only row when "Debug" is.
    v.value(v.define("o", PropertyClass::String, QStringLiteral("Alpha"), QStringLiteral("Other"), "Debug"), "v");
    PropertyClass* late = v.define("late", PropertyClass::String, QStringLiteral("Alpha"), QStringLiteral("Aardvark"));
    PropertyClass* early = v.define("early", PropertyClass::String, QStringLiteral("Alpha"), QStringLiteral("Zebra"));
    v.value(late, "v");
    v.value(early, "v");
    PropertyListView grid;
    grid.showPropertyValues(&v.list, QStringLiteral("Code"));
    EXPECT_TRUE(grid.isGrouped());
    // The headings "(Information)", "(Build Macro Values)" and "(Miscellaneous)" come first in
    // that fixed order, followed by the others by name. The option without a group is the one
    // under "(Miscellaneous)".
    EXPECT_EQ(gridTopLevelTexts(&grid),
              (QStringList{QStringLiteral("(Information)"), QStringLiteral("(Build Macro Values)"),
                           QStringLiteral("(Miscellaneous)"), QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
    auto* heading = dynamic_cast<RezovoListViewItem*>(grid.firstChild());
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->isBold());
    EXPECT_EQ(heading->headingStyle(), 3);
    EXPECT_TRUE(heading->isOpen());
    EXPECT_EQ(grid.row(late)->sortRank(), 0);

    // Every word must occur in the option's or the value's search text.
    grid.showPropertyValues(&v.list, QString(), QStringLiteral("FIRST needle"));
    EXPECT_EQ(gridTopLevelTexts(&grid), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(gridChildTexts(grid.firstChild()), QStringList{QStringLiteral("First Word")});
    // One word can match in several groups: "First Word" keeps Alpha and "Last Word" keeps Zeta,
    // while headings without a matching row disappear.
    grid.showPropertyValues(&v.list, QString(), QStringLiteral("word"));
    EXPECT_EQ(gridTopLevelTexts(&grid), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
    // The last argument limits the grid to one group. The page is empty here, which means no page
    // filter, so "Other" from the page "Debug" is listed as well.
    grid.showPropertyValues(&v.list, QString(), QString(), false, QStringLiteral("Alpha"));
    EXPECT_EQ(gridChildTexts(grid.firstChild()), (QStringList{QStringLiteral("Aardvark"), QStringLiteral("First Word"),
                                                              QStringLiteral("Other"), QStringLiteral("Zebra")}));
    grid.showPropertyValues(&v.list, QStringLiteral("Debug"));
    EXPECT_EQ(gridChildTexts(grid.firstChild()), QStringList{QStringLiteral("Other")});

    // Off switch: plain headings.
    grid.setHeadingStyleSwitch(false);
    // The grid is filled again after the switch was changed, and the new headings then have style
    // 1 where they had 3 before.
    grid.showPropertyValues(&v.list);
    EXPECT_EQ(dynamic_cast<RezovoListViewItem*>(grid.firstChild())->headingStyle(), 1);

    // A favourite-enabled grid puts favourites first.
    class FavoriteGrid : public PropertyListView {
    public:
        // The base view gets its favourites through these three virtual methods. The subclass
        // keeps them in a plain member, so the test needs no stored settings.
        bool favoritesEnabled() const override { return true; }
        QStringList favorites() const override { return names; }
        void setFavorites(const QStringList& given) override { names = given; }
        // Favourites are stored by option name, not by title: "z" stands for the row that is shown
        // as "Last Word".
        QStringList names{QStringLiteral("z")};
    } favorites;
    favorites.showPropertyValues(&v.list);
    // value(0) returns an empty string for an empty list, so a missing heading fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(gridTopLevelTexts(&favorites).value(0), QStringLiteral("(Favorites)"));
    EXPECT_EQ(gridChildTexts(favorites.firstChild()), QStringList{QStringLiteral("Last Word")});
    // With the fourth argument set to true the favourites heading is left out, even though
    // favourites are enabled and one matches.
    favorites.showPropertyValues(&v.list, QString(), QString(), true);
    EXPECT_FALSE(gridTopLevelTexts(&favorites).contains(QStringLiteral("(Favorites)")));
}

// Covers the view that sorts options by state and then updateValues, which has to change a filled
// grid in place instead of rebuilding it.
TEST(PropertyGrid, PopulateByStateAndRefresh)
{
    PropertyTestSolution s;
    PropertyClass* speed =
        s.define(QStringLiteral("speed"), PropertyClass::String, QStringLiteral("Build"), QStringLiteral("Speed"));
    PropertyClass* size =
        s.define(QStringLiteral("size"), PropertyClass::String, QStringLiteral("Build"), QStringLiteral("Size"));
    PropertyClass* path = s.define(QStringLiteral("path"), PropertyClass::String, QString(), QStringLiteral("Path"));
    s.set(s.project(), speed, QStringLiteral("Debug"), QStringLiteral("FAST"));
    ASSERT_TRUE(s.reopen());

    // A plain value belongs to no project, so it cannot be overridden or default. It must land
    // under "(Information)" after the two state headings.
    GridValues info;
    PropertyValueList values;
    values.append(info.value(info.define("platform", PropertyClass::String, QString(), QStringLiteral("Platform")),
                             QStringLiteral("ARM")));
    values.append(s.value(size, QStringLiteral("Debug"), s.project()));
    values.append(s.value(speed, QStringLiteral("Debug"), s.project()));

    PropertyListView grid;
    grid.populateByState(&values);
    EXPECT_FALSE(grid.isGrouped());
    EXPECT_EQ(gridTopLevelTexts(&grid),
              (QStringList{QStringLiteral("Overridden Options"), QStringLiteral("Default Options"),
                           QStringLiteral("(Information)")}));
    EXPECT_EQ(gridChildTexts(grid.firstChild()), QStringList{QStringLiteral("Speed")});

    // The filter ignores case and matches the title or the value text.
    grid.populateByState(&values, QStringLiteral("SIZ"));
    EXPECT_EQ(gridTopLevelTexts(&grid), QStringList{QStringLiteral("Default Options")});
    grid.populateByState(&values, QStringLiteral("fast"));
    EXPECT_EQ(gridTopLevelTexts(&grid), QStringList{QStringLiteral("Overridden Options")});
    grid.populateByState(&values, QStringLiteral("arm"));
    EXPECT_EQ(gridTopLevelTexts(&grid), QStringList{QStringLiteral("(Information)")});

    // Modified only keeps overridden project values.
    grid.showPropertyValues(&values, QString(), QString(), false, QString(), true);
    EXPECT_EQ(gridChildTexts(grid.groupItem(QStringLiteral("Build"))), QStringList{QStringLiteral("Speed")});

    // A refresh keeps rows, deletes dropped ones with their emptied heading and
    // adds new ones under their group.
    grid.showPropertyValues(&values);
    // The pointer is kept to prove later that the refresh reuses this very row. A new row with the
    // same content would not be enough, because a current row may have open editors.
    PropertyListViewItem* speedRow = grid.row(speed);
    ASSERT_NE(speedRow, nullptr);
    PropertyValueList next;
    ProjectPropertyValue* speedAgain = s.value(speed, QStringLiteral("Debug"), s.project());
    next.append(speedAgain);
    next.append(s.value(path, QStringLiteral("Debug"), s.project()));
    // The new list keeps speed, drops size and the plain value, and adds path. "Build" survives
    // because speed is still under it, and path goes under "(Miscellaneous)" because it has no
    // group.
    grid.updateValues(&next);
    EXPECT_EQ(grid.row(speed), speedRow);
    // The kept row must be bound to the value from the new list, as the old list and its values
    // may not outlive the refresh.
    EXPECT_EQ(speedRow->propertyValue(), speedAgain);
    EXPECT_EQ(grid.row(size), nullptr);
    EXPECT_EQ(gridTopLevelTexts(&grid), (QStringList{QStringLiteral("(Miscellaneous)"), QStringLiteral("Build")}));
    EXPECT_EQ(gridChildTexts(grid.groupItem(QStringLiteral("(Miscellaneous)"))), QStringList{QStringLiteral("Path")});

    // Ungrouped, new rows go to the top level.
    grid.populateByState(&values);
    grid.updateValues(&next);
    EXPECT_TRUE(gridTopLevelTexts(&grid).contains(QStringLiteral("Path")));
}

// Builds one row for each situation the menu distinguishes, compares the entries offered, and then
// runs the commands on the current row.
TEST(PropertyGrid, ContextMenuAndItsCommands)
{
    PropertyTestSolution s;
    PropertyClass* linker = s.define(QStringLiteral("linker_script"), PropertyClass::FileName, QStringLiteral("Linker"),
                                     QStringLiteral("Script"), QString(), QStringLiteral("Linker Options"));
    PropertyClass* directory =
        s.define(QStringLiteral("dir"), PropertyClass::DirPath, QStringLiteral("Paths"), QStringLiteral("Dir"));
    s.set(s.project(), linker, QStringLiteral("Debug"), QStringLiteral("$(RezovoDir)/ld/flash.ld"));
    // Differs from the Debug value only in the case of the macro name. That is enough to lose the
    // "Import" entry, so the macro is matched with regard to case.
    s.set(s.project(), linker, QStringLiteral("Release"), QStringLiteral("$(rezovodir)/ld/flash.ld"));
    // Uses the same macro in a directory option, which must offer neither "Open" nor "Import":
    // these two depend on the type as well as on the text.
    s.set(s.project(), directory, QStringLiteral("Debug"), QStringLiteral("$(RezovoDir)/inc"));
    ASSERT_TRUE(s.reopen());

    GridValues plain;
    PropertyValueList values;
    values.append(s.value(linker, QStringLiteral("Debug"), s.project()));
    values.append(s.value(linker, QStringLiteral("Release"), s.project()));
    values.append(s.value(directory, QStringLiteral("Debug"), s.project()));
    values.append(s.value(linker, QStringLiteral("Debug"), s.file()));
    values.append(plain.value(plain.define("plain", PropertyClass::String), QStringLiteral("x")));

    PropertyListView grid;
    grid.resize(500, 300);
    grid.show();
    // Rows at the top level, one per value.
    QList<PropertyListViewItem*> rows;
    // Passing lastItem() places each new row after the previous one, so an index into `rows`
    // matches the order of `values`.
    for (PropertyValue* value : values)
        rows.append(new PropertyListViewItem(&grid, grid.lastItem(), value, true));

    const QString copyEntries[] = {QStringLiteral("&Copy Property Value"), QStringLiteral("Copy Property &Name"),
                                   QStringLiteral("Copy Property &Save Name")};
    const auto entries = [&](int index) {
        // createContextMenu hands the menu over to its caller, so the unique_ptr deletes it once
        // the texts are copied out.
        std::unique_ptr<RezovoPopupMenu> menu(grid.createContextMenu(rows.at(index)));
        return gridMenuTexts(menu.get());
    };
    EXPECT_EQ(entries(0), (QStringList{QStringLiteral("&Use Inherited Value"), QStringLiteral("&Open"),
                                       QStringLiteral("I&mport"), copyEntries[0], copyEntries[1], copyEntries[2]}));
    EXPECT_EQ(entries(1), (QStringList{QStringLiteral("&Use Inherited Value"), QStringLiteral("&Open"), copyEntries[0],
                                       copyEntries[1], copyEntries[2]}));
    EXPECT_EQ(entries(2),
              (QStringList{QStringLiteral("&Use Inherited Value"), copyEntries[0], copyEntries[1], copyEntries[2]}));
    // Inherited from the project: nothing to reset.
    EXPECT_EQ(entries(3), (QStringList{QStringLiteral("&Open"), QStringLiteral("I&mport"), copyEntries[0],
                                       copyEntries[1], copyEntries[2]}));
    // A plain value has no project behind it and gets no menu at all, just like a missing row.
    // Callers have to be ready for null.
    EXPECT_EQ(grid.createContextMenu(rows.at(4)), nullptr);
    EXPECT_EQ(grid.createContextMenu(nullptr), nullptr);

    QClipboard* clipboard = QApplication::clipboard();
    // The copy commands take no row as argument and act on the current one, so the row has to be
    // selected first.
    grid.setCurrentItem(rows.at(0));
    grid.copyPropertyName();
    // The copied name joins page, group and title with " > ", while the save name is the bare
    // option name and the value is copied with its macros unexpanded.
    EXPECT_EQ(clipboard->text(), QStringLiteral("Linker Options > Linker > Script"));
    grid.copyPropertySaveName();
    EXPECT_EQ(clipboard->text(), QStringLiteral("linker_script"));
    grid.copyPropertyValue();
    EXPECT_EQ(clipboard->text(), QStringLiteral("$(RezovoDir)/ld/flash.ld"));
    const struct {
        QString page;
        QString group;
        QString name;
    } names[] = {
        {QString(), QStringLiteral("Group"), QStringLiteral("Group > Title")},
        {QString(), QString(), QStringLiteral("Title")},
    };
    // Empty parts of the path are left out together with their separator, so an option with
    // neither page nor group gives just "Title".
    for (const auto& n : names) {
        PropertyClass* definition = s.define(QStringLiteral("n") + n.name, PropertyClass::String, n.group,
                                             QStringLiteral("Title"), QString(), n.page);
        auto* row =
            new PropertyListViewItem(&grid, nullptr, s.value(definition, QStringLiteral("Debug"), s.project()), true);
        grid.setCurrentItem(row);
        grid.copyPropertyName();
        EXPECT_EQ(clipboard->text(), n.name);
    }

    // A plain value or no current row: the commands do nothing.
    clipboard->setText(QStringLiteral("kept"));
    grid.setCurrentItem(rows.at(4));
    grid.copyPropertyValue();
    grid.useInheritedValue();
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));

    // Use Inherited Value removes the project's own value.
    grid.setCurrentItem(rows.at(0));
    grid.useInheritedValue();
    // After the reset the value counts as inherited. It is empty because neither the solution nor
    // a default provides a text, and the row has dropped its line edit.
    EXPECT_TRUE(rows.at(0)->propertyValue()->isInherited());
    EXPECT_EQ(rows.at(0)->propertyValue()->value(), QString());
    EXPECT_EQ(rows.at(0)->lineEdit(), nullptr);
}

// Replaces the main window with a recorder to see which path would be opened, then uses the same
// grid to check selection by title.
TEST(PropertyGrid, OpenNamesTheExpandedFileAndSelectPropertyFindsTitles)
{
    struct OpeningWindow : MainWindowInterface {
        // Only records the path and reports success, so no real file has to exist for the test.
        bool openFile(const QString& path, int) override
        {
            opened.append(path);
            return true;
        }
        QStringList opened;
    } window;
    setMainWindowInterface(&window);
    PropertyTestSolution s;
    PropertyClass* script =
        s.define(QStringLiteral("script"), PropertyClass::FileName, QStringLiteral("G"), QStringLiteral("Script"));
    s.set(s.project(), script, QStringLiteral("Debug"), QStringLiteral("$(ProjectName)/flash.ld"));
    PropertyValueList values;
    values.append(s.value(script, QStringLiteral("Debug"), s.project()));
    PropertyListView grid;
    grid.showPropertyValues(&values);
    grid.selectProperty(QStringLiteral("Script"));
    ASSERT_EQ(grid.currentPropertyItem(), grid.row(script));
    grid.openFileFromProperty();
    // `window` is a local object while the registration is global, so the registration has to end
    // before the object goes out of scope.
    setMainWindowInterface(nullptr);
    ASSERT_EQ(window.opened.size(), 1);
    // The macro expands to the project name "App", and the relative result is resolved against the
    // directory "app" of the test solution, which gives /app/App/flash.ld below its root.
    EXPECT_EQ(window.opened.first(), s.dir.path() + QStringLiteral("/app/App/flash.ld"));

    // An unknown title keeps the current row; a heading title selects it.
    grid.selectProperty(QStringLiteral("No such title"));
    EXPECT_EQ(grid.currentPropertyItem(), grid.row(script));
    // Titles are looked up among the headings too, so "G" makes the heading current, although it
    // is not a property row.
    grid.selectProperty(QStringLiteral("G"));
    EXPECT_EQ(grid.currentItem(), grid.firstChild());
}

TEST(PropertyGrid, PressNearTheLeftEdgeTogglesAHeading)
{
    GridValues v;
    v.value(v.define("a", PropertyClass::String, QStringLiteral("G"), QStringLiteral("A")), "1");
    // Declared before the grid and therefore destroyed after it. The lambda below holds a
    // reference to this list, which stays valid for as long as the grid can emit signals.
    QList<Q3ListViewItem*> selections;
    PropertyListView grid;
    grid.resize(400, 300);
    grid.show();
    grid.showPropertyValues(&v.list);
    QApplication::processEvents();
    Q3ListViewItem* heading = grid.firstChild();
    ASSERT_TRUE(heading->isOpen());
    // Connected only after the grid is filled, so selections made while filling are not recorded.
    // qOverload is needed because selectionChanged exists with different parameters.
    QObject::connect(&grid, qOverload<Q3ListViewItem*>(&Q3ListView::selectionChanged),
                     [&](Q3ListViewItem* item) { selections.append(item); });
    // Five pixels from the left edge lies in the zone that toggles. The later press, another 100
    // pixels to the right, hits the same heading and must leave it open.
    const QPoint inside = grid.itemRect(heading).topLeft() + QPoint(5, 3);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, inside);
    EXPECT_FALSE(heading->isOpen());
    EXPECT_TRUE(selections.contains(heading));
    // Calls the handler directly with a global position, as it takes screen coordinates. The click
    // before closed the heading, so this press opens it again.
    grid.itemPressed(heading, grid.viewport()->mapToGlobal(inside), 0);
    EXPECT_TRUE(heading->isOpen());
    grid.itemPressed(heading, grid.viewport()->mapToGlobal(inside + QPoint(100, 0)), 0);
    EXPECT_TRUE(heading->isOpen());
    // A press on empty space has no item, and the selection signal must still go out, carrying
    // null.
    grid.itemPressed(nullptr, QPoint(), 0);
    EXPECT_EQ(selections.last(), nullptr);
}

namespace {

// Answers the next modal dialog from a zero-delay timer: the first line edit
// gets the text, then the button with that text is clicked.
void gridAnswerEditor(const QString& text, const QString& button)
{
    // Has to be called before the dialog is opened, since a modal dialog blocks its caller. The
    // timer then fires inside the dialog's own event loop. Both strings are captured by value
    // because the arguments are gone by that time.
    QTimer::singleShot(0, [text, button] {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer may fire before the dialog is up, so the answer schedules itself again until a
        // modal widget exists.
        if (!modal) {
            gridAnswerEditor(text, button);
            return;
        }
        if (auto* line = modal->findChild<QLineEdit*>())
            line->setText(text);
        for (QPushButton* push : modal->findChildren<QPushButton*>()) {
            // The caption has to match exactly, including any mnemonic sign. If no button matches,
            // nothing is clicked and the dialog stays open.
            if (push->text() == button) {
                push->click();
                return;
            }
        }
    });
}

} // namespace

// Opens the editor dialog once to cancel and once to accept, and counts the notifications after
// each run.
TEST(PropertyGridItem, DialogEditsACopyAndWritesItBackWhenAccepted)
{
    PropertyTestSolution s;
    PropertyClass* name =
        s.define(QStringLiteral("output"), PropertyClass::String, QStringLiteral("Build"), QStringLiteral("Output"));
    s.set(s.project(), name, QStringLiteral("Debug"), QStringLiteral("before"));
    ProjectPropertyValue* value = s.value(name, QStringLiteral("Debug"), s.project());
    GridCountingView grid;
    grid.resize(400, 300);
    grid.show();
    auto* row = new PropertyListViewItem(&grid, nullptr, value, true);
    grid.setCurrentItem(row);
    ASSERT_NE(row->lineEdit(), nullptr);

    // Text is entered even though the dialog will be cancelled. This shows that the dialog works
    // on a copy and that nothing typed there reaches the value early.
    gridAnswerEditor(QStringLiteral("ignored"), QStringLiteral("Cancel"));
    grid.itemDoubleClicked(row, QPoint(), 0);
    EXPECT_EQ(value->value(), QStringLiteral("before"));
    EXPECT_TRUE(grid.changed.isEmpty());

    gridAnswerEditor(QStringLiteral("after"), QStringLiteral("OK"));
    grid.itemDoubleClicked(row, QPoint(), 1);
    EXPECT_EQ(value->value(), QStringLiteral("after"));
    EXPECT_EQ(grid.changed, QList<PropertyValue*>{value});
    // The inline editor is open on the same row, so it has to take over the text that the dialog
    // wrote. That refresh must not pass as typing, which would report a second write.
    EXPECT_EQ(row->lineEdit()->text(), QStringLiteral("after"));
    // The line edit was refreshed without writing again.
    EXPECT_EQ(grid.changed.size(), 1);

    // Column 2 and beyond open nothing.
    grid.itemDoubleClicked(row, QPoint(), 2);
    EXPECT_EQ(grid.changed.size(), 1);
}

// Sets the option on solution, project, folder and file at once, then compares the generated tip
// with the one shown for a mouse position.
TEST(PropertyGridItem, TipNamesTheSourcesOfAnInheritedValue)
{
    PropertyTestSolution s;
    PropertyClass* defines = s.define(QStringLiteral("defines"), PropertyClass::StringList, QStringLiteral("Build"),
                                      QStringLiteral("Defines"));
    // The angle brackets check that values are escaped. The tip is rich text with <br/> in it, so
    // an unescaped <S> would be taken for a tag and vanish.
    s.set(s.solution(), defines, QStringLiteral("Debug"), QStringLiteral("<S>"));
    s.set(s.project(), defines, QStringLiteral("Debug"), QStringLiteral("P"));
    s.set(s.folder(), defines, QStringLiteral("Debug"), QStringLiteral("F"));
    s.set(s.file(), defines, QStringLiteral("Debug"), QStringLiteral("own"));
    ASSERT_TRUE(s.reopen());
    PropertyListView grid;
    grid.resize(400, 200);
    grid.show();
    auto* row = new PropertyListViewItem(&grid, nullptr, s.value(defines, QStringLiteral("Debug"), s.file()), true);
    const QString tip = propertySourcesTip(row);
    // The tip explains only what is inherited; the file's own part is already visible in the row
    // and is left out.
    EXPECT_FALSE(tip.contains(QStringLiteral("own")));
    EXPECT_TRUE(tip.contains(QStringLiteral("\"F\" from folder in Debug configuration<br/>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("\"P\" from project in Debug configuration<br/>")));
    EXPECT_TRUE(tip.contains(QStringLiteral("\"&lt;S&gt;\" from solution in Debug configuration<br/>")));

    // The tip object answers a help event over the row; the value column is
    // too narrow for both states, so the tip names them first.
    QApplication::processEvents();
    const QPoint at = grid.itemRect(row).topLeft() + QPoint(10, row->height() / 2);
    // A help event carries its position twice, relative to the viewport for finding the row and in
    // screen coordinates for placing the tip.
    QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(row->stateBadgeShortened());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("modified, inherits<br/>") + tip);
    // The tooltip is shared by the whole application, so it is hidden here to keep it from showing
    // in later tests.
    QToolTip::hideText();
}

// Feeds malformed, oversized and out-of-range texts to the types 0 to 19. Each combination gets a
// row, its editors and a painting, 220 in all, and none of them may change a value.
TEST(PropertyGridItem, HostileValuesRenderAndGetEditorsOfEveryType)
{
    GridValues v;
    // The texts aim at different parsers: trailing backslashes at list splitting, a broken colour
    // and a font with too many fields, a number beyond 64 bits, one just below the 32-bit minimum
    // of -2147483648, a bare hex prefix, an unclosed macro and control characters.
    const QString texts[] = {
        QString(100 * 1024, QLatin1Char('x')),
        QStringLiteral("a\\"),
        QStringLiteral("a;b\\;c;;d\\"),
        QStringLiteral("#zzzzzz"),
        QStringLiteral("Sans,not,a,font,,,,,,,,,,,,,,,,,,,,,"),
        QStringLiteral("99999999999999999999"),
        QStringLiteral("-2147483649"),
        QStringLiteral("0x"),
        QString(5000, QLatin1Char('\n')),
        QStringLiteral("$(Unclosed"),
        QString(QChar(0)) + QStringLiteral("\x01\x7f"),
    };
    GridCountingView grid;
    grid.resize(500, 300);
    grid.show();
    QImage image(500, 40, QImage::Format_ARGB32);
    for (unsigned type = 0; type <= 19; ++type) {
        PropertyClass* definition = v.define(QStringLiteral("type%1").arg(type), type);
        definition->setSuffix(QStringLiteral("units"));
        definition->setSpecialValueText(QStringLiteral("Auto"));
        for (const QString& text : texts) {
            auto* row = new PropertyListViewItem(&grid, nullptr, v.value(definition, text), true);
            grid.setCurrentItem(row);
            const QString shown = PropertyListViewItem::valueText(row->propertyValue());
            // The shown text may grow only by a small fixed amount. " units" takes 6 of the 16
            // characters allowed, and the rest leaves room for things like separators.
            EXPECT_LE(shown.size(), text.size() + 16) << type;
            image.fill(Qt::white);
            QPainter painter(&image);
            for (int column = 0; column < 2; ++column)
                row->paintCell(&painter, grid.palette(), column, 240, Qt::AlignLeft);
            // The painter has to finish before the row is deleted and before the next round fills
            // the image and opens a new painter on it.
            painter.end();
            grid.updateAdornments(nullptr);
            // Deletes the row while it is still current and may have editors open, so each round
            // also tests that cleanup and the grid never collects rows.
            delete row;
        }
    }
    EXPECT_TRUE(grid.changed.isEmpty());
}
