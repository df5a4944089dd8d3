// List boxes, combo boxes, scroll bars, validators and spin boxes.

#include "gui/core/GUIBuilder.h"
#include "gui/widgets/BaseValidator.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/RezovoScrollBar.h"

#include "GuiTestSupport.h"

using gui::saveScreenshot;

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <limits>
#include <memory>
#include <vector>

// In fitting mode the minimum width is the larger of the parent's width and the width the rows
// need. Without that mode the usual Qt hints apply.
TEST(EntryWidgets, ListBoxFitsItsWidestRowAndItsParent)
{
    QWidget parent;
    parent.resize(120, 200);
    RezovoListBox box(true, &parent, "fit");
    EXPECT_TRUE(box.fitToItems());
    // The tiny hint keeps Qt's own estimate out of the way, so the fitted minimum width alone
    // decides.
    EXPECT_EQ(box.minimumSizeHint(), QSize(1, 1));
    box.insertItem(QStringLiteral("a"));
    parent.show();
    box.show();
    // The parent's width wins over a narrow row.
    EXPECT_EQ(box.minimumWidth(), 120);

    const QString wide(60, QLatin1Char('W'));
    box.insertItem(wide);
    // Hiding and showing the box again lets it measure the row that was added while it was
    // visible.
    box.hide();
    box.show();
    const int widest = box.item(1)->width(&box);
    EXPECT_GT(widest, 120);
    const int bar = box.verticalScrollBar()->isVisible() ? box.verticalScrollBar()->width() : 0;
    // The need is the widest row plus 20 pixels and the vertical scroll bar if one is visible. A
    // row of 600 would give 620 without a bar.
    EXPECT_EQ(box.minimumWidth(), 20 + widest + bar);

    // Removing the wide row never narrows it below the parent's width.
    box.removeItem(1);
    box.hide();
    box.show();
    EXPECT_EQ(box.minimumWidth(), 120);

    RezovoListBox plain(&parent, "plain");
    EXPECT_FALSE(plain.fitToItems());
    EXPECT_NE(plain.minimumSizeHint(), QSize(1, 1));
}

// A list box without a parent acts as a popup: a press outside closes it and selects nothing.
TEST(EntryWidgets, ParentlessListBoxClosesOnAPressOutside)
{
    // With no window frame, the geometry set below is exactly the area that counts as inside.
    RezovoListBox popup(false, nullptr, "popup", Qt::Tool | Qt::FramelessWindowHint);
    popup.insertItem(QStringLiteral("one"));
    popup.insertItem(QStringLiteral("two"));
    popup.setGeometry(100, 100, 150, 80);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // The string form picks the overload that passes a list box item, since the Qt base class has
    // a pressed signal of its own with another argument.
    QSignalSpy pressed(&popup, SIGNAL(pressed(Q3ListBoxItem*)));

    // A press whose global position is on the list box goes to its rows.
    const QPoint inside = popup.visualItemRect(popup.item(0)).center();
    QTest::mouseClick(popup.viewport(), Qt::LeftButton, {}, inside);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(pressed.count(), 1);

    // Elsewhere on the screen: hidden, the press dropped.
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(inside), QPointF(500, 500), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(popup.viewport(), &outside);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(pressed.count(), 1);
}

// Intermediate stands for text that may still become a number, and also for a number outside the
// range. Invalid is kept for characters that cannot belong to a number in the base.
TEST(EntryWidgets, BaseValidatorStates)
{
    // The hexadecimal cases sit on the edges of int: 7fffffff is the maximum, 80000000 is one more
    // and so Intermediate, and -80000000 is exactly the minimum. The long row of f digits must not
    // wrap round to a value within range.
    const struct {
        int base;
        const char* text;
        QValidator::State state;
    } cases[] = {
        {16, "", QValidator::Intermediate},
        {16, "-", QValidator::Intermediate},
        {16, "0x", QValidator::Intermediate},
        {16, "1f", QValidator::Acceptable},
        {16, "-1F", QValidator::Acceptable},
        {16, "0x7fffffff", QValidator::Acceptable},
        {16, "80000000", QValidator::Intermediate},
        {16, "-80000000", QValidator::Acceptable},
        {16, "-80000001", QValidator::Intermediate},
        {16, "ffffffffffffffffffffffffffffffff", QValidator::Intermediate},
        {16, "g", QValidator::Invalid},
        {16, "1 2", QValidator::Invalid},
        {2, "101", QValidator::Acceptable},
        {2, "12", QValidator::Invalid},
        {10, "2147483647", QValidator::Acceptable},
        {10, "2147483648", QValidator::Intermediate},
        {10, "1a", QValidator::Invalid},
        {36, "zz", QValidator::Acceptable},
        // Bases outside 2 to 36 become 16.
        {1, "ff", QValidator::Acceptable},
        {37, "ff", QValidator::Acceptable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("base %1 \"%2\"").arg(c.base).arg(QLatin1String(c.text)).toStdString());
        BaseValidator validator(nullptr, "validator", c.base);
        // Without an explicit range the whole of int is allowed.
        EXPECT_EQ(validator.bottom(), std::numeric_limits<int>::min());
        EXPECT_EQ(validator.top(), std::numeric_limits<int>::max());
        QString text = QLatin1String(c.text);
        int pos = text.size();
        EXPECT_EQ(validator.validate(text, pos), c.state);
    }
    // The replaced base is also what base() reports, not the number that was passed in.
    EXPECT_EQ(BaseValidator(nullptr, nullptr, 1).base(), 16);

    BaseValidator ranged(nullptr, nullptr, 10);
    ranged.setRange(0, 100);
    QString text = QStringLiteral("200");
    int pos = 3;
    // 200 is above the range and -1 below it. Both stay Intermediate, so the user can go on
    // editing.
    EXPECT_EQ(ranged.validate(text, pos), QValidator::Intermediate);
    text = QStringLiteral("-1");
    EXPECT_EQ(ranged.validate(text, pos), QValidator::Intermediate);

    // A line edit keeps an intermediate text and refuses an invalid key.
    QLineEdit edit;
    edit.setValidator(new BaseValidator(&edit, nullptr, 16));
    // The keys are checked one at a time. "1" and "1f" pass, "1fg" is refused, and so is "1f-"
    // because a minus sign may only stand in front.
    QTest::keyClicks(&edit, QStringLiteral("1fg-"));
    EXPECT_EQ(edit.text(), QStringLiteral("1f"));
    EXPECT_TRUE(edit.hasAcceptableInput());
}

// The base changes only how the number is shown and read. The value 255 stays the same through
// each switch, and only base 16 brings a prefix.
TEST(EntryWidgets, SpinBoxShowsItsBase)
{
    SpinBox spin(0, 0x1000, 1, nullptr, "spin", 16);
    EXPECT_EQ(spin.objectName(), QStringLiteral("spin"));
    EXPECT_EQ(spin.prefix(), QStringLiteral("0x"));
    spin.setValue(255);
    // Compared in lower case, so the test does not depend on the case of the hexadecimal digits.
    EXPECT_EQ(spin.text().toLower(), QStringLiteral("0xff"));
    spin.setBase(10);
    EXPECT_EQ(spin.prefix(), QString());
    EXPECT_EQ(spin.text(), QStringLiteral("255"));
    spin.setBase(2);
    EXPECT_EQ(spin.prefix(), QString());
    EXPECT_EQ(spin.text(), QStringLiteral("11111111"));
    // A base that cannot be used becomes 16, as in the validator.
    spin.setBase(0);
    EXPECT_EQ(spin.base(), 16);
    EXPECT_EQ(spin.prefix(), QStringLiteral("0x"));

    // Typed text reads in the base.
    spin.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&spin, QStringLiteral("0x1a"));
    // Turns the typed text into the value at once, without waiting for Enter or a change of focus.
    spin.interpretText();
    EXPECT_EQ(spin.value(), 0x1a);
    // Without a base argument the box is decimal.
    SpinBox decimal(-5, 5, 2, nullptr, nullptr);
    EXPECT_EQ(decimal.base(), 10);
    EXPECT_EQ(decimal.prefix(), QString());
    EXPECT_EQ(decimal.singleStep(), 2);
}

namespace {

// The counts of the eight move signals, in declaration order.
struct ScrollBarMoves {
    explicit ScrollBarMoves(RezovoScrollBar* bar)
    {
        // The order here fixes the meaning of each place in counts(): up, down, left, right, then
        // the same four for pages. The expected lists below depend on it.
        for (const char* signal :
             {SIGNAL(moveUp()), SIGNAL(moveDown()), SIGNAL(moveLeft()), SIGNAL(moveRight()), SIGNAL(moveUpPage()),
              SIGNAL(moveDownPage()), SIGNAL(moveLeftPage()), SIGNAL(moveRightPage())})
            spies.emplace_back(new QSignalSpy(bar, signal));
    }
    QList<int> counts() const
    {
        QList<int> list;
        for (const auto& spy : spies)
            list.append(spy->count());
        return list;
    }
    // A signal spy can be neither copied nor moved, so the vector holds pointers to them.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

// Stands in for the passing of time: the timeout is triggered by name through the meta-object, so
// no test has to wait. It fails if the timer is not running, as a repeat would then be impossible.
void fireRepeatTimer(RezovoScrollBar* bar)
{
    ASSERT_TRUE(bar->repeatTimer()->isActive());
    QMetaObject::invokeMethod(bar->repeatTimer(), "timeout");
}

} // namespace

// The move signals tell a listener that the user wants to go on where the bar cannot. They come
// only at a limit, and they repeat while the button is held.
TEST(EntryWidgets, ScrollBarReportsPressesPastItsRange)
{
    RezovoScrollBar bar(Qt::Vertical, nullptr, "bar");
    // The size fixes where the presses below land: near y 195 is the down arrow and near y 4 the
    // up arrow.
    bar.resize(16, 200);
    bar.setRange(0, 10);
    bar.setValue(10);
    bar.show();
    ScrollBarMoves moves(&bar);
    const QPoint addLine(8, 195);
    const QPoint subLine(8, 4);

    // At the maximum the down arrow emits at once, after 500 ms, then every 50 ms.
    QTest::mousePress(&bar, Qt::LeftButton, {}, addLine);
    EXPECT_EQ(moves.counts(), QList<int>({0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bar.repeatTimer()->interval(), 500);
    fireRepeatTimer(&bar);
    EXPECT_EQ(bar.repeatTimer()->interval(), 50);
    fireRepeatTimer(&bar);
    // One signal came from the press and two from the timer, which makes three.
    EXPECT_EQ(moves.counts(), QList<int>({0, 3, 0, 0, 0, 0, 0, 0}));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, addLine);
    EXPECT_FALSE(bar.repeatTimer()->isActive());

    // Away from the limit the arrow only scrolls.
    bar.setValue(5);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, addLine);
    EXPECT_EQ(moves.counts(), QList<int>({0, 3, 0, 0, 0, 0, 0, 0}));
    // The value goes from 5 to 6 by the normal step, and the count of 3 does not change.
    EXPECT_EQ(bar.value(), 6);
    EXPECT_FALSE(bar.repeatTimer()->isActive());

    // The up arrow at the minimum; leaving the bar stops the repeat.
    bar.setValue(0);
    QTest::mousePress(&bar, Qt::LeftButton, {}, subLine);
    EXPECT_EQ(moves.counts(), QList<int>({1, 3, 0, 0, 0, 0, 0, 0}));
    // The button is still held, but x 40 is outside a bar 16 pixels wide.
    QMouseEvent away(QEvent::MouseMove, QPointF(40, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &away);
    EXPECT_FALSE(bar.repeatTimer()->isActive());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, subLine);

    // An empty range: the slider's halves emit the page moves.
    bar.setRange(0, 0);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(8, 150));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(8, 150));
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(8, 50));
    fireRepeatTimer(&bar);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(8, 50));
    // The press at y 150 gave one page down. The press at y 50 gave one page up and the timer a
    // second, hence 2 and 1 in the fifth and sixth places.
    EXPECT_EQ(moves.counts(), QList<int>({1, 3, 0, 0, 2, 1, 0, 0}));

    RezovoScrollBar across(Qt::Horizontal, nullptr, "across");
    across.resize(200, 16);
    across.setRange(0, 0);
    across.show();
    ScrollBarMoves sideways(&across);
    // The horizontal bar uses the left and right signals: both arrows, then the right and left
    // halves of the slider, once each.
    QTest::mouseClick(&across, Qt::LeftButton, {}, QPoint(195, 8));
    QTest::mouseClick(&across, Qt::LeftButton, {}, QPoint(4, 8));
    QTest::mouseClick(&across, Qt::LeftButton, {}, QPoint(150, 8));
    QTest::mouseClick(&across, Qt::LeftButton, {}, QPoint(50, 8));
    EXPECT_EQ(sideways.counts(), QList<int>({0, 0, 1, 1, 0, 0, 1, 1}));
}

TEST(EntryWidgets, ScrollBarWheelFlag)
{
    // The bar has no parent, so the accepted flag read below is the bar's own answer.
    RezovoScrollBar bar(Qt::Vertical, nullptr);
    bar.setGeometry(0, 0, 16, 200);
    bar.setRange(0, 100);
    bar.setValue(50);
    bar.show();
    EXPECT_TRUE(bar.wheelEnabled());
    // A wheel event the bar leaves unaccepted goes on to its parent.
    auto wheel = [&bar]() {
        // A delta of -120 is one notch towards the user, which raises the value of a vertical bar.
        QWheelEvent event(QPointF(8, 100), QPointF(8, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel());
    EXPECT_GT(bar.value(), 50);
    const int value = bar.value();
    bar.setWheelEnabled(false);
    // A switched-off wheel has to leave the event unaccepted as well as the value unchanged, or a
    // surrounding scroll area would never receive it.
    EXPECT_FALSE(wheel());
    EXPECT_EQ(bar.value(), value);
}

// The match is exact, including case. What happens without a match depends on whether the box is
// editable.
TEST(EntryWidgets, SelectComboBoxText)
{
    const QStringList items = {QStringLiteral("Debug"), QStringLiteral("Release"), QStringLiteral("debug")};
    QComboBox fixed;
    fixed.addItems(items);
    // "debug" picks the third entry and passes over "Debug", which differs only in case.
    selectComboBoxText(&fixed, QStringLiteral("debug"));
    EXPECT_EQ(fixed.currentIndex(), 2);
    selectComboBoxText(&fixed, QStringLiteral("Release"));
    EXPECT_EQ(fixed.currentIndex(), 1);
    // No equal entry: the current entry takes the text.
    selectComboBoxText(&fixed, QStringLiteral("RELEASE"));
    EXPECT_EQ(fixed.currentIndex(), 1);
    EXPECT_EQ(fixed.itemText(1), QStringLiteral("RELEASE"));
    EXPECT_EQ(fixed.count(), 3);

    RezovoComboBox editable(true, nullptr, "editable");
    editable.insertStringList(items);
    selectComboBoxText(&editable, QStringLiteral("Debug"));
    EXPECT_EQ(editable.currentItem(), 0);
    // An editable box takes unknown text into its edit field and leaves its entries as they were.
    selectComboBoxText(&editable, QStringLiteral("Other"));
    EXPECT_EQ(editable.currentText(), QStringLiteral("Other"));
    EXPECT_EQ(editable.text(0), QStringLiteral("Debug"));
    EXPECT_EQ(editable.count(), 3);

    QComboBox empty;
    // An empty box has no current entry to rename, so nothing is added. A null box is accepted and
    // ignored.
    selectComboBoxText(&empty, QStringLiteral("x"));
    EXPECT_EQ(empty.count(), 0);
    selectComboBoxText(nullptr, QStringLiteral("x"));
}

TEST(EntryWidgets, ComboBoxesTakeTheirDescriptionAndStyles)
{
    // The builder is a global that the combo boxes read in their constructors. The old one is
    // kept, because the local builder dies with this test.
    GUIBuilder* const savedBuilder = currentGUIBuilder;
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("gui.xml"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<gui><messagescheme name=\"Main\"><item name=\"format-combo\">"
                   "<description>Display format</description></item></messagescheme></gui>");
    }
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(path));
    currentGUIBuilder = &builder;

    // The part before the colons finds the description in the message scheme, and the part after
    // them names a drawing style. The object name keeps both.
    RezovoComboBox combo(nullptr, "format-combo::gradient");
    EXPECT_EQ(combo.objectName(), QStringLiteral("format-combo::gradient"));
    EXPECT_EQ(combo.description(), QStringLiteral("Display format"));
    EXPECT_TRUE(combo.hasMouseTracking());
    EXPECT_FALSE(combo.isEditable());
    // Only an editable combo box has a line edit, so callers have to expect null here.
    EXPECT_EQ(combo.rezovoLineEdit(), nullptr);
    QLabel label;
    // The label is filled as soon as it is set, without waiting for the mouse.
    combo.setDescriptionLabel(&label);
    EXPECT_EQ(label.text(), QStringLiteral("Display format"));

    RezovoComboBox editable(true, nullptr, "format-combo");
    ASSERT_NE(editable.rezovoLineEdit(), nullptr);
    EXPECT_TRUE(editable.isEditable());
    editable.setBadgeText(QStringLiteral("No Configurations"));
    EXPECT_EQ(editable.rezovoLineEdit()->badgeText(), QStringLiteral("No Configurations"));

    RezovoComboBoxQt4 flat(true, nullptr, "format-combo:flat");
    EXPECT_TRUE(flat.isFlat());
    EXPECT_FALSE(flat.isGradient());
    // The style suffix is handed on to the line edit's name, so that the field can match the box
    // around it.
    EXPECT_TRUE(flat.rezovoLineEdit()->objectName().endsWith(QLatin1String(":flat")));
    EXPECT_EQ(flat.description(), QStringLiteral("Display format"));
    RezovoComboBoxQt4 gradient(nullptr, "format-combo::gradient");
    EXPECT_TRUE(gradient.isGradient());
    gradient.addItem(QStringLiteral("Tasks"));
    gradient.resize(150, 22);
    saveScreenshot(&gradient);
    EXPECT_EQ(gradient.rezovoLineEdit(), nullptr);
    currentGUIBuilder = savedBuilder;

    // Without a name there is nothing to look up, and the description stays empty.
    RezovoComboBox nameless(nullptr, nullptr);
    EXPECT_TRUE(nameless.description().isEmpty());
}

TEST(EntryWidgets, ComboBoxIdleTextIsDrawnInItsStyle)
{
    RezovoComboBox combo(nullptr, "frame-combo");
    combo.resize(200, 24);
    combo.setIdleText(QStringLiteral("Running..."), 0xF21);
    EXPECT_EQ(combo.idleText(), QStringLiteral("Running..."));
    const RezovoLinearGradient style(0xF21);
    // The first and last stops are read below, which needs a list that is not empty.
    ASSERT_FALSE(style.colorStops().isEmpty());
    const QImage idle = combo.grab().toImage();
    saveScreenshot(idle, QStringLiteral("idle"));
    // Inside the edit field, left of the text: the gradient's fill.
    const QColor fill = idle.pixelColor(6, 12);
    const QColor first = style.colorStops().first();
    const QColor last = style.colorStops().last();
    // Accepts a channel that lies between the two end stops, whichever is larger, with 8 to spare
    // on each side. Ends of 40 and 60 accept 32 to 68.
    const auto between = [](int value, int a, int b) { return value >= qMin(a, b) - 8 && value <= qMax(a, b) + 8; };
    EXPECT_TRUE(between(fill.red(), first.red(), last.red()) && between(fill.green(), first.green(), last.green()) &&
                between(fill.blue(), first.blue(), last.blue()))
        << fill.name().toStdString();

    // With an entry the box draws as usual.
    combo.insertItem(QStringLiteral("main"));
    const QImage shown = combo.grab().toImage();
    EXPECT_NE(shown, idle);
    // The idle text outlives the entries: once the box is empty again it draws the same picture as
    // before, pixel for pixel.
    combo.clear();
    EXPECT_EQ(combo.grab().toImage(), idle);
}

// Title rows are real rows of the list, so they count in indexes, but they cannot be chosen and
// are not reported as configurations.
TEST(EntryWidgets, ConfigurationComboBoxHoldsTitleRows)
{
    ConfigurationComboBox box(nullptr, "properties-dialog-configuration-combo:flat");
    EXPECT_EQ(box.objectName(), QStringLiteral("properties-dialog-configuration-combo:flat"));
    EXPECT_FALSE(box.isEditable());
    ASSERT_NE(box.listWidget(), nullptr);
    // The list widget is the combo's own view, so a row added straight to the list is an entry of
    // the box as well.
    EXPECT_EQ(box.view(), box.listWidget());

    auto* title = new QListWidgetItem(QStringLiteral("Public Configurations"), box.listWidget());
    // No flags at all means the row can be neither selected nor enabled, which marks it as a
    // title.
    title->setFlags(Qt::NoItemFlags);
    box.addItem(QStringLiteral("Debug"));
    box.addItem(QStringLiteral("Release"));
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.configurationNames(), QStringList({"Debug", "Release"}));
    selectComboBoxText(&box, QStringLiteral("Release"));
    // The title is row 0 and Debug row 1, so Release is 2 although it is the second configuration.
    EXPECT_EQ(box.currentIndex(), 2);
    box.clear();
    EXPECT_EQ(box.listWidget()->count(), 0);
}

TEST(EntryWidgets, ComboBoxListIsAFittingListBox)
{
    QWidget window;
    window.resize(300, 200);
    RezovoComboBox* combo = new RezovoComboBox(&window, "build-configuration-combo:flat");
    combo->setGeometry(10, 10, 60, 22);
    // Made in fitting mode, so that the open list can be wider than the narrow combo box.
    RezovoListBox* list = new RezovoListBox(true, nullptr, "build-configuration-combo-list-box");
    combo->setListBox(list);
    EXPECT_EQ(combo->q3ListBox(), list);
    EXPECT_EQ(combo->listBox(), list);
    combo->insertItem(QStringLiteral("Debug"));
    combo->insertItem(QStringLiteral("A rather long configuration name"));
    EXPECT_EQ(list->count(), 2);
    // The base class's item() is named in full because the list box has its own item(), which
    // returns another type.
    EXPECT_EQ(list->QListWidget::item(1)->text(), QStringLiteral("A rather long configuration name"));
    combo->setCurrentItem(1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("A rather long configuration name"));

    // Its rows come from the combo's model; the open list is as wide as the
    // widest of them.
    window.show();
    combo->showPopup();
    EXPECT_TRUE(list->isVisible());
    // The list may be wider than its rows need but never narrower. The next check makes sure the
    // rows really do need more than the 60 pixels of the combo.
    EXPECT_GE(list->width(), list->fittedWidth());
    EXPECT_GT(list->fittedWidth(), combo->width());
    combo->hidePopup();

    // No current entry: the badge shows in the box.
    combo->clear();
    EXPECT_EQ(list->count(), 0);
    // Taken before the badge is set, so the later difference can only come from the badge text.
    const QImage empty = combo->grab().toImage();
    combo->setBadgeText(QStringLiteral("No Configurations"));
    EXPECT_EQ(combo->badgeText(), QStringLiteral("No Configurations"));
    EXPECT_NE(combo->grab().toImage(), empty);
}
