// The memory view as a widget: what wheel, keys and mouse ask of its owner,
// what the caret does, and what it paints.

#include "windows/debug/memory/MemoryWindowView.h"

#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <vector>

using windowtest::MainWindowTest;

namespace {

class MemoryViewWidgetTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(false);
        view = std::make_unique<MemoryWindowView>();
        view->resize(1200, 200);
        view->show();
        QObject::connect(view.get(), &MemoryWindowView::adjustStartAddress,
                         [this](int bytes) { adjustments.push_back(bytes); });
        QObject::connect(view.get(), &MemoryWindowView::entryChanged, [this](uint address, uint& value) {
            written.push_back({address, value});
            // The target keeps only the high digit.
            value &= readBackMask;
        });
        fill(64);
    }
    void TearDown() override
    {
        view.reset();
        MainWindowTest::TearDown();
    }
    // 16 cells a row of bytes 0x20000000 on, holding their offsets.
    void fill(quint32 count, int unread = -1)
    {
        quint32 asked = count;
        view->setRange(0x20000000, 8, 1, asked, 16);
        for (quint32 i = 0; i < count; ++i)
            if (int(i) != unread)
                view->setEntry(0x20000000 + i, i);
    }
    void wheel(int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(50, 50);
        QWheelEvent event(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &event);
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), Qt::Key(code), modifiers);
    }
    QPoint cellCentre(int cell, bool inText = false) const { return view->cellRect(cell, inText).center(); }
    void focus()
    {
        QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(view.get(), &event);
    }

    struct Write {
        uint address;
        uint value;
    };
    std::unique_ptr<MemoryWindowView> view;
    std::vector<int> adjustments;
    std::vector<Write> written;
    uint readBackMask = 0xFFFFFFFF;
};

// Whether some pixel of the rectangle is near the colour.
bool holds(const QImage& image, const QRect& rect, const QColor& colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 40 && qAbs(pixel.green() - colour.green()) < 40 &&
                qAbs(pixel.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

bool uniform(const QImage& image, const QRect& rect, const QColor& colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != colour.rgb())
                return false;
    return true;
}

} // namespace

TEST_F(MemoryViewWidgetTest, WheelAndPagesMoveTheStartAddressOnlyWhenAllowed)
{
    ASSERT_GE(view->visibleRows(), 4) << "the whole block is in view";
    // Off: the wheel scrolls nothing further and asks for nothing.
    wheel(1);
    wheel(-1);
    EXPECT_TRUE(adjustments.empty());

    setting("Environment/Memory Window/Scroll Wheel Modifies Start Address")->setBoolValue(true);
    const struct {
        int notches;
        Qt::KeyboardModifiers modifiers;
        int order;
        std::vector<int> expected;
    } cases[] = {
        {1, Qt::NoModifier, IncrementFromAddress, {-64}},
        {-1, Qt::NoModifier, IncrementFromAddress, {64}},
        {1, Qt::NoModifier, DecrementFromAddress, {64}},
        {1, Qt::ShiftModifier, IncrementFromAddress, {}},
        {1, Qt::ControlModifier, IncrementFromAddress, {-16 * view->visibleRows()}},
        {-1, Qt::ControlModifier, IncrementFromAddress, {16 * view->visibleRows()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.notches << " " << int(c.modifiers) << " order " << c.order);
        adjustments.clear();
        view->setAddressOrder(c.order);
        wheel(c.notches, c.modifiers);
        EXPECT_EQ(adjustments, c.expected);
        EXPECT_EQ(view->topRow(), 0);
    }
    view->setAddressOrder(IncrementFromAddress);

    // Paging inside the block moves nothing when the block is all in view.
    adjustments.clear();
    view->pageDown(false);
    view->pageUp(false);
    EXPECT_TRUE(adjustments.empty());
    EXPECT_EQ(view->topRow(), 0);
    view->pageDown(true);
    EXPECT_EQ(adjustments, std::vector<int>{16 * view->visibleRows()});
}

TEST_F(MemoryViewWidgetTest, CaretKeysTypingAndTheMouse)
{
    // End, then Right past the last digit: one row later, the caret on the
    // cell after the old last one.
    key(Qt::Key_End);
    EXPECT_EQ(view->caretCell(), 63);
    EXPECT_EQ(view->caretDigit(), 1);
    key(Qt::Key_Right);
    EXPECT_EQ(adjustments, std::vector<int>{16});
    EXPECT_EQ(view->caretCell(), 48);
    EXPECT_EQ(view->caretDigit(), 0);
    // Home, then Up from the first row: one row earlier.
    adjustments.clear();
    key(Qt::Key_Home);
    EXPECT_EQ(view->caretCell(), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(adjustments, std::vector<int>{-16});
    key(Qt::Key_Down);
    EXPECT_EQ(view->caretCell(), 16);

    // Control+E: the text caret and back to the first digit.
    key(Qt::Key_Right);
    EXPECT_EQ(view->caretDigit(), 1);
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(view->caretKind(), int(TextCaret));
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(view->caretKind(), int(DataCaret));
    EXPECT_EQ(view->caretDigit(), 0);

    // A digit typed over cell 2's high digit goes to the owner, and what the
    // owner read back is kept; the caret moves on a digit.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, view->cellRect(2, false).topLeft() + QPoint(1, 2));
    ASSERT_EQ(view->caretCell(), 2);
    ASSERT_EQ(view->caretDigit(), 0);
    readBackMask = 0xF0;
    key(Qt::Key_7);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].address, 0x20000002u);
    EXPECT_EQ(written[0].value, 0x72u);
    EXPECT_EQ(view->model().entry(2).value, 0x70u);
    EXPECT_EQ(view->caretDigit(), 1);
    // A letter beyond the radix and a key with Control write nothing.
    key(Qt::Key_G);
    key(Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(written.size(), 1u);

    // A click between two cells gives no caret; typing then writes nothing.
    const QRect five = view->cellRect(5, false);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(five.right() + view->characterWidth() / 2, five.center().y()));
    EXPECT_EQ(view->caretKind(), int(NoCaret));
    key(Qt::Key_1);
    EXPECT_EQ(written.size(), 1u);

    // Click, then Shift-click: the cells between are selected.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, cellCentre(5));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(20));
    ASSERT_TRUE(view->hasSelection());
    EXPECT_EQ(view->selectionStart(), 0x20000005u);
    EXPECT_EQ(view->selectionEnd(), 0x20000014u);

    // Dragging above the first row asks for a row earlier at each tick.
    adjustments.clear();
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, cellCentre(3));
    QMouseEvent move(QEvent::MouseMove, QPointF(cellCentre(3).x(), -10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &move);
    view->mouseTick();
    view->mouseTick();
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(cellCentre(3).x(), 0));
    EXPECT_EQ(adjustments, std::vector<int>({-16, -16}));
}

TEST_F(MemoryViewWidgetTest, PaintedCellsCaretSelectionAndMessages)
{
    const QPalette palette = view->palette();
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);

    // Cell 4 unread, cell 6 changed since the last read.
    fill(64, 4);
    quint32 count = 64;
    view->setRange(0x20000000, 8, 1, count, 16);
    for (quint32 i = 0; i < 64; ++i)
        if (i != 4)
            view->setEntry(0x20000000 + i, i == 6 ? 0x99 : i);
    QImage image = view->grab().toImage();
    EXPECT_TRUE(holds(image, view->cellRect(5, false), text));
    EXPECT_FALSE(holds(image, view->cellRect(4, false), text)) << "unread in the disabled colour";
    EXPECT_TRUE(holds(image, view->cellRect(4, false), palette.color(QPalette::Disabled, QPalette::Text)));
    EXPECT_EQ(view->model().placeholder(), QStringLiteral("--"));
    EXPECT_TRUE(holds(image, view->cellRect(6, false), Qt::red));
    EXPECT_TRUE(holds(image, view->cellRect(6, true), Qt::red));
    EXPECT_FALSE(holds(image, view->cellRect(5, false), Qt::red));

    // The data caret is a block on its digit; the text column shows a
    // hollow frame at the same cell.
    focus();
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, view->cellRect(8, false).topLeft() + QPoint(1, 2));
    focus();
    image = view->grab().toImage();
    const QColor mid = palette.color(QPalette::Mid);
    const QRect digit = view->cellRect(8, false);
    const QRect first(digit.left(), digit.top(), view->characterWidth(), digit.height());
    const QRect character = view->cellRect(8, true);
    ASSERT_FALSE(character.isNull());
    EXPECT_EQ(image.pixel(first.topLeft()), mid.rgb()) << "block";
    EXPECT_EQ(image.pixel(character.topLeft()), mid.rgb()) << "frame";
    EXPECT_NE(image.pixel(character.center()), mid.rgb()) << "hollow";

    // A selection over a row's end: the gap after the row's last cell stays
    // unmarked, the gap inside the row is marked.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, cellCentre(14));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(17));
    image = view->grab().toImage();
    const QRect fourteen = view->cellRect(14, false);
    const QRect fifteen = view->cellRect(15, false);
    const QRect inside(fourteen.right() + 2, fourteen.top() + 2, fifteen.left() - fourteen.right() - 3,
                       fourteen.height() - 4);
    const QRect after(fifteen.right() + 2, fifteen.top() + 2, view->characterWidth() - 2, fifteen.height() - 4);
    EXPECT_TRUE(uniform(image, inside, highlight));
    EXPECT_TRUE(uniform(image, after, base));

    // An empty view shows its message as a badge, red for an error; no
    // message, nothing.
    view->clear();
    view->setMessage(QString(), false);
    image = view->grab().toImage();
    EXPECT_TRUE(uniform(image, image.rect(), base));
    const QRect middle(view->width() / 2 - 20, view->height() / 2 - 3, 40, 6);
    view->setMessage(QStringLiteral("Program running"), false);
    const QImage information = view->grab().toImage();
    view->setMessage(QStringLiteral("Memory secured or not readable"), true);
    const QImage error = view->grab().toImage();
    const auto redness = [&middle](const QImage& shot) {
        long sum = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                sum += pixel.red() - (pixel.green() + pixel.blue()) / 2;
            }
        return sum / (middle.width() * middle.height());
    };
    EXPECT_FALSE(uniform(information, middle, base));
    EXPECT_FALSE(uniform(error, middle, base));
    EXPECT_GT(redness(error), 40);
    EXPECT_LT(redness(information), 20);
}

TEST_F(MemoryViewWidgetTest, ToolTipsHoldOverTheirCellAndShowItsValue)
{
    setting("Environment/Debugger/Extended Tooltip Display Mode/Hexadecimal")->setBoolValue(true);
    setting("Environment/Debugger/Extended Tooltip Display Mode/Unsigned Decimal")->setBoolValue(true);
    const struct {
        int cell;
        bool inText;
    } cases[] = {{0x1B, false}, {0x1B, true}, {0x30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell << (c.inText ? " text" : " data"));
        QRect hold;
        const QPoint at = cellCentre(c.cell, c.inText);
        const QString text = view->toolTipText(at, hold);
        EXPECT_EQ(hold, view->cellRect(c.cell, c.inText));
        const QString hex = QString::number(c.cell, 16).toUpper();
        const QString address = QString::number(0x20000000 + c.cell, 16).toUpper();
        EXPECT_TRUE(text.contains(QStringLiteral("<u>%1</u>").arg(address))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("&nbsp;%1</font>").arg(hex))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("&nbsp;%1</font>").arg(c.cell))) << text.toStdString();
        // The view's help event reaches the same text through the tip.
        QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
        QApplication::sendEvent(view.get(), &help);
        EXPECT_EQ(QToolTip::text(), text);
        QToolTip::hideText();
    }
    // Beside every cell: no tip.
    QRect hold;
    EXPECT_TRUE(view->toolTipText(QPoint(view->width() - 2, view->height() - 2), hold).isEmpty());
}
