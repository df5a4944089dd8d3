// The commands of the variable views: number formats, pointer displays,
// in-place editing, the data operations, locating in memory and the
// properties dialog.

#include "VariableValueText.h"
#include "VariableView.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/DialogService.h"
#include "app/services/Services.h"
#include "base/HException.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ParserException.h"
#include "gui/commands/RezovoAction.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "qtx/q3/Q3Action.h"
#include "windows/debug/DisplayWindow.h"

#include <QInputDialog>

// Changes how the selected row is displayed and writes new values for it to the target. The radix
// and display-mode slots alter the row, renamedItem and dataOperation send text to the debugger,
// and updateDataActions carries the row's state the other way, into the check marks of the
// actions. m_updatingActions keeps the two directions apart. After a successful write the main
// window's current frame is set again instead of the row being patched by hand.
void VariableView::updateDataActions(VariableViewItem* row)
{
    // The radix slots return at once while this is set, so the setOn calls below cannot come back
    // as user commands and store a radix in the row being read.
    m_updatingActions = true;
    const int kind = row ? row->value.kind() : ExpressionValue::None;
    const bool numeric =
        kind == ExpressionValue::Signed || kind == ExpressionValue::Unsigned || kind == ExpressionValue::Floating;
    const bool formats = row && (numeric || row->childCount());
    // Codes 1 and 11 are not number bases: 1 shows characters and 11 unsigned decimal, as the
    // slots further down pass them.
    for (int radix : {1, 2, 8, 10, 11, 16})
        formatAction(radix)->setEnabled(formats);
    if (row) {
        int radix = row->radix;
        // -1 means that the row has no radix of its own. With a default of 16, such a floating row
        // still ticks decimal, while an integer row ticks hexadecimal.
        if (radix == -1)
            radix = kind == ExpressionValue::Floating ? 10 : defaultDisplayRadix();
        for (int code : {1, 2, 8, 10, 11, 16})
            formatAction(code)->setOn(code == radix);
        // A row already shown as a list still counts as a pointer, so the other displays stay
        // available to switch back to.
        const bool pointerLike = row->isPointer || row->listDescription;
        m_stringAction->setEnabled(pointerLike);
        m_arrayAction->setEnabled(row->isArray || pointerLike);
        m_valueAction->setEnabled(pointerLike);
        RezovoWindow* window = DisplayWindow::mainWindow();
        SymbolicDebuggerInterface* debugger = window ? window->debugger() : nullptr;
        m_listAction->setEnabled(pointerLike && debugger && debugger->supportsListDisplay());
        // These numbers match what the slots hand to reevaluateItem: 1 value, 2 array, 3 string. A
        // list is requested with mode 0, so it is recognised by its description instead.
        m_stringAction->setOn(row->displayMode == 3);
        m_arrayAction->setOn(row->displayMode == 2 || row->isArray);
        m_valueAction->setOn(row->displayMode == 1);
        m_listAction->setOn(row->listDescription != nullptr);
    }
    m_updatingActions = false;
}

namespace {

// Acts when a format is switched on. A switch-off carries no new radix and is dropped, as is a
// call with no row selected.
void applyRadix(VariableView* view, VariableViewItem* row, int radix, bool on)
{
    (void)view;
    if (on && row)
        row->setRadix(radix);
}

} // namespace

void VariableView::showAsBinary(bool on)
{
    if (!m_updatingActions)
        applyRadix(this, selectedVariableItem(), 2, on);
}

void VariableView::showAsOctal(bool on)
{
    if (!m_updatingActions)
        applyRadix(this, selectedVariableItem(), 8, on);
}

void VariableView::showAsDecimal(bool on)
{
    if (!m_updatingActions)
        applyRadix(this, selectedVariableItem(), 10, on);
}

void VariableView::showAsUnsigned(bool on)
{
    if (!m_updatingActions)
        applyRadix(this, selectedVariableItem(), 11, on);
}

void VariableView::showAsHexadecimal(bool on)
{
    if (!m_updatingActions)
        applyRadix(this, selectedVariableItem(), 16, on);
}

void VariableView::showAsAscii(bool on)
{
    if (!m_updatingActions)
        applyRadix(this, selectedVariableItem(), 1, on);
}

// Mode 3 needs neither an element count nor a field name. displayChosen records a deliberate
// choice, which WatchWindow::reset requires, together with modeChosen, before it carries a display
// over a rebuild.
void VariableView::showAsString()
{
    if (VariableViewItem* row = selectedVariableItem()) {
        reevaluateItem(row, 3, 0, QString());
        row->displayChosen = true;
    }
}

void VariableView::showAsArray()
{
    VariableViewItem* row = selectedVariableItem();
    if (!row)
        return;
    int count = row->elementCount;
    if (!askElementCount(count, count))
        return;
    reevaluateItem(row, 2, count, QString());
    row->displayChosen = true;
}

void VariableView::showAsValue()
{
    if (VariableViewItem* row = selectedVariableItem()) {
        reevaluateItem(row, 1, 0, QString());
        row->displayChosen = true;
    }
}

void VariableView::showAsList()
{
    VariableViewItem* row = selectedVariableItem();
    if (!row)
        return;
    QString field;
    if (!askNextField(field))
        return;
    // A name too long for the description is refused whole, never cut.
    if (QByteArrayLiteral("(*($(T))CURRENT).").size() + field.toUtf8().size() > MaxListNextText) {
        // The limit covers the 17 bytes of the wrapper plus the UTF-8 bytes of the name, not its
        // characters: "next" takes 17 + 4 = 21, and a letter such as é counts twice.
        showError(QStringLiteral("The name of the next field is too long."));
        return;
    }
    reevaluateItem(row, 0, 0, field);
    row->displayChosen = true;
}

// Writes an edited value cell back to the target. Column 1 holds the value, so edits of other
// columns are left alone here.
void VariableView::renamedItem(Q3ListViewItem* item, int column, const QString& text)
{
    auto* row = dynamic_cast<VariableViewItem*>(item);
    if (column != 1 || !row)
        return;
    RezovoWindow* window = DisplayWindow::mainWindow();
    SymbolicDebuggerInterface* debugger = window ? window->debugger() : nullptr;
    if (!debugger)
        return;
    const int radix = row->radix == -1 ? defaultDisplayRadix() : row->radix;
    ExpressionValue newValue;
    if (radix == 1) {
        // In character display the first UTF-16 unit is the value: "A" and "AB" both give 65, and
        // empty text gives 0. The size is taken from the old value.
        const qint64 code = text.isEmpty() ? 0 : qint64(text.at(0).unicode());
        newValue = ExpressionValue(code, row->value.size());
    } else {
        newValue = ExpressionValue::fromText(row->value, text);
    }
    EvaluationContext context;
    context.frame = currentFrame();
    context.file = row->file;
    context.line = row->line;
    // The debugger reads the value as an expression: integers go in decimal,
    // floating values with all their digits.
    const QString valueText = newValue.kind() == ExpressionValue::Floating
                                  ? QString::number(newValue.toDouble(), 'g', 17)
                                  : newValue.toString(10, newValue.kind() == ExpressionValue::Unsigned);
    // Both kinds of failure put the old text back over what was typed and return before the frame
    // is set again.
    try {
        debugger->assign(context, row->expression, valueText);
    } catch (const ParserException& error) {
        // The row keeps its value; the message says why.
        row->refreshValueText();
        showError(error.message());
        return;
    } catch (const HException& error) {
        // A write the target link refused (memory, connection).
        row->refreshValueText();
        showError(QString::fromStdString(error.message));
        return;
    }
    // The same frame is selected again rather than this row alone being updated, because other
    // rows may show the memory just written.
    window->setCurrentFrame(window->currentFrameIndex());
}

// Performs a write by evaluating an expression with a side effect, built from the row's
// expression, the operator and, with repeat, the expression once more. For a row "count", "=0"
// gives count=0, and "=~" with repeat gives count=~count. The value that comes back is dropped.
void VariableView::dataOperation(const QString& operatorText, bool repeat)
{
    VariableViewItem* row = selectedVariableItem();
    RezovoWindow* window = DisplayWindow::mainWindow();
    SymbolicDebuggerInterface* debugger = window ? window->debugger() : nullptr;
    if (!row || !debugger)
        return;
    QString text = row->expression + operatorText;
    if (repeat)
        text += row->expression;
    EvaluationContext context;
    context.frame = currentFrame();
    context.file = row->file;
    context.line = row->line;
    ExpressionValue scratch;
    try {
        debugger->evaluateValue(context, text, scratch);
    } catch (const ParserException& error) {
        showError(error.message());
        return;
    } catch (const HException& error) {
        showError(QString::fromStdString(error.message));
        return;
    }
    window->setCurrentFrame(window->currentFrameIndex());
    window->focusWindow(this);
}

void VariableView::dataSetToZero()
{
    dataOperation(QStringLiteral("=0"), false);
}

void VariableView::dataSetToOne()
{
    dataOperation(QStringLiteral("=1"), false);
}

void VariableView::dataIncrement()
{
    dataOperation(QStringLiteral("++"), false);
}

void VariableView::dataDecrement()
{
    dataOperation(QStringLiteral("--"), false);
}

void VariableView::dataInvert()
{
    dataOperation(QStringLiteral("=~"), true);
}

void VariableView::dataNegate()
{
    dataOperation(QStringLiteral("=-"), true);
}

void VariableView::locateMemory()
{
    VariableViewItem* row = selectedVariableItem();
    if (!row)
        return;
    services().debugViews()->locateMemory(row->text(2), QString::number(row->size));
}

namespace {

// Describes the nine lines of the properties dialog. The position in the array is the link to
// propertyTexts, so a line inserted here must be inserted there too, and the loop bound in
// properties() raised.
struct VariablePropertyClasses {
    VariablePropertyClasses()
    {
        const auto make = [](const char* name, unsigned type, const char* group, const char* title,
                             const char* description, int order) {
            return new PropertyClass(QString::fromLatin1(name), type, QString(), QString::fromLatin1(group),
                                     QString::fromLatin1(title), QString::fromLatin1(description), QString(), order);
        };
        classes[0] = make("name", PropertyClass::String, "", "(Name)", "The name of the expression.", 0);
        classes[1] = make("expression", PropertyClass::String, "", "Expression", "The expression.", 1);
        classes[2] = make("type", PropertyClass::String, "", "Type", "The type of the expression.", 2);
        classes[3] = make("address", PropertyClass::String, "", "Address", "The address of the expression.", 3);
        classes[4] =
            make("byteSize", PropertyClass::String, "", "Size In Bytes", "The size of the expression in bytes.", 4);
        classes[5] = make("value", PropertyClass::String, "", "Value", "The value of the expression.", 5);
        classes[6] = make("previousValue", PropertyClass::String, "", "Previous Value",
                          "The previously displayed value of the expression.", 6);
        classes[7] = make("filename", PropertyClass::String, "Context Properties", "Filename",
                          "The filename context in which to evaluate the expression.", 7);
        classes[8] = make("linenumber", PropertyClass::Integer, "Context Properties", "Line number",
                          "The line number context in which to evaluate the expression.", 8);
    }
    PropertyClass* classes[9];
};

VariablePropertyClasses& propertyClasses()
{
    static VariablePropertyClasses instance;
    return instance;
}

} // namespace

// The order must follow VariablePropertyClasses. The current value is taken as the row displays
// it, while the previous one is held as a value and has to be formatted here.
QStringList VariableView::propertyTexts(const VariableViewItem* row)
{
    return {row->text(0),
            row->expression,
            row->type,
            row->text(2),
            QString::number(row->size),
            row->text(1),
            formatVariableValue(row->previousValue, row->radix),
            row->file.toString(),
            QString::number(row->line)};
}

void VariableView::properties()
{
    VariableViewItem* row = selectedVariableItem();
    if (!row)
        return;
    const QStringList texts = propertyTexts(row);
    PropertyValueList values(true);
    for (int i = 0; i < 9; ++i)
        values.appendUnique(new SimplePropertyValue(propertyClasses().classes[i], texts.at(i)));
    // The list is a local, so the dialog has to be finished with it when this call returns.
    services().dialogs()->runCaptionedPropertiesDialog(QStringLiteral("Set variable properties"),
                                                       QStringLiteral("Variable Properties"), &values);
}
