/*
 * Supplies the rows of the register tree and formats their values in a switchable radix. The list
 * view's factory methods make the register and bit field rows, so rows built through it use the
 * classes here. Register rows read and write through the current debugger in the selected call
 * frame, and both kinds of row turn values into text through one shared formatter. A radix change
 * on the view walks the whole tree and lets each row that supports it redraw its own value column.
 */
#include "RegistersWindowRows.h"

#include "app/mainwindow/RezovoWindow.h"
#include "base/Numbers.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ExpressionValue.h"
#include "windows/debug/DisplayWindow.h"

#include <cstdlib>
#include <cstring>

namespace {

// Size 0 stands for the debugger's default register size, or 4 bytes while there is no debugger.
int effectiveSize(int size)
{
    if (size != 0)
        return size;
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    return debugger ? debugger->defaultRegisterSize() : 4;
}

DebuggerCallFrame* selectedFrame()
{
    RezovoWindow* window = DisplayWindow::mainWindow();
    return window ? window->currentFrame() : nullptr;
}

} // namespace

// Radix 1 and 11 are mode markers, not number bases: 11 prints in base 10 without the signed kind
// that 10 sets, and 1 goes through with an extra flag. Floating wins over radix 10, so a floating
// value is never marked signed.
QString radixValueText(quint64 value, int size, int bitCount, int radix, bool floating)
{
    ExpressionValue shown(value, size, bitCount);
    if (floating)
        shown.setKind(ExpressionValue::Floating);
    else if (radix == 10)
        shown.setKind(ExpressionValue::Signed);
    if (radix == 11)
        return shown.toString(10, true);
    return shown.toString(radix, false, radix == 1);
}

Radix::~Radix() = default;

// ---------------------------------------------------------------------------
// RegistersWindowListViewItem

RegistersWindowListViewItem::RegistersWindowListViewItem(Q3ListViewItem* parent, int identifier, int size,
                                                         const QString& name, int access)
    : BitFieldListViewItem(parent, lastChildOf(parent), identifier, effectiveSize(size), name, access)
{
}

// The frame is looked up on every call, so a read follows the frame selected at that moment.
// Returns false when there is no debugger.
bool RegistersWindowListViewItem::readValue(int identifier, int size, quint64& value)
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    return debugger && debugger->readRegister(selectedFrame(), quint32(identifier), size, isRegisterKind(), value);
}

// Without a debugger the write is silently dropped.
void RegistersWindowListViewItem::writeValue(int identifier, int size, quint64 value)
{
    if (SymbolicDebuggerInterface* debugger = DisplayWindow::debugger())
        debugger->writeRegister(selectedFrame(), quint32(identifier), size, value, isRegisterKind());
}

QString RegistersWindowListViewItem::valueText() const
{
    return radixValueText(value(), fieldWidth(), 0, radix(), isFloatingPoint());
}

quint64 RegistersWindowListViewItem::parseValue(const QString& text) const
{
    // Only radix 10 takes floating text; in other radixes the user types the bit pattern as an
    // integer.
    if (radix() == 10 && isFloatingPoint()) {
        const double number = std::strtod(text.toLatin1().constData(), nullptr);
        quint64 pattern;
        // Copies the bits of the double, since a cast would convert the number and turn 1.5 into
        // 1.
        std::memcpy(&pattern, &number, sizeof pattern);
        return pattern;
    }
    return quint64(parseCNumber(text.toLatin1().constData()));
}

void RegistersWindowListViewItem::setRadix(int radix)
{
    base = radix;
    // A row that has no value yet keeps its text and only remembers the radix.
    if (hasValue())
        setText(1, valueText());
}

// ---------------------------------------------------------------------------
// RegistersWindowBitFieldListItem

RegistersWindowBitFieldListItem::RegistersWindowBitFieldListItem(Q3ListViewItem* parent, int lowBit, int width,
                                                                 const QString& name, int access)
    : BitFieldListItem(parent, lastChildOf(parent), lowBit, width, name, access)
{
}

QString RegistersWindowBitFieldListItem::valueText() const
{
    if (fieldWidth() >= 32)
        return radixValueText(quint32(value()), 4, 0, radix(), false);
    // Passes the width as a bit count: a 5-bit field gives size 4 and count 5. The minimum of 1
    // keeps a zero width from becoming count 0, which the other calls use for a whole value.
    return radixValueText(value(), 4, qMax(1, fieldWidth()), radix(), false);
}

void RegistersWindowBitFieldListItem::setRadix(int radix)
{
    base = radix;
    setText(1, valueText());
}

// ---------------------------------------------------------------------------
// RegistersWindowListView

RegistersWindowListView::RegistersWindowListView(QWidget* parent) : BitFieldListView(parent) {}

BitFieldListViewItem* RegistersWindowListView::createRegisterItem(Q3ListViewItem* parent, int identifier, int size,
                                                                  const QString& name, int access)
{
    return new RegistersWindowListViewItem(parent, identifier, size, name, access);
}

BitFieldControllerListItem* RegistersWindowListView::createEnumeratedFieldItem(
    Q3ListViewItem* parent, int lowBit, int width, const QString& name, int access, int choiceCount,
    const BitFieldControllerListItem::Choice* choices, int secondLowBit, int secondWidth)
{
    (void)secondLowBit;
    (void)secondWidth;
    return new RegistersWindowControllerListItem(parent, lastChildOf(parent), lowBit, width, name, access, choiceCount,
                                                 choices);
}

BitFieldListItem* RegistersWindowListView::createFieldItem(Q3ListViewItem* parent, int lowBit, int width,
                                                           const QString& name, int access)
{
    return new RegistersWindowBitFieldListItem(parent, lowBit, width, name, access);
}

namespace {

// Siblings are handled by the loop and children by recursion, so a null row ends each level. Rows
// that are not a Radix are left alone, but their children are still visited.
void setRadixBelow(Q3ListViewItem* row, int radix)
{
    for (; row; row = row->nextSibling()) {
        if (auto* shown = dynamic_cast<Radix*>(row))
            shown->setRadix(radix);
        setRadixBelow(row->firstChild(), radix);
    }
}

} // namespace

void RegistersWindowListView::setRadix(int radix)
{
    setRadixBelow(firstChild(), radix);
}
