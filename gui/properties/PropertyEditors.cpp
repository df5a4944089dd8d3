/*
 * Implements the dialogs for the individual option types. All but FloatingPointFormatEditor follow
 * one path: the constructor calls setupDialog, which calls back createEditingWidget to create the
 * field, fill it from m_value and focus it, and storeValue later turns the field's content into
 * text. Their storeValue gives an empty string while the field does not exist.
 * FloatingPointFormatEditor lays out its own frame and shows a value only once loadValue is
 * called. None of them writes to the value.
 */
#include "PropertyEditors.h"

#include "FileSelectorComboBox.h"
#include "QPathListEdit.h"
#include "gui/widgets/ListBoxTitle.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/TargetSelectionWidget.h"

#include "project/options/EscapedList.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>

#include <climits>

namespace {

// Just ":" without a value or class.
QString editorTitleLabel(PropertyValue* value)
{
    PropertyClass* propertyClass = value ? value->propertyClass() : nullptr;
    return (propertyClass ? propertyClass->title() : QString()) + QLatin1Char(':');
}

// As PropertyValue::intValue, but a number beyond 32 bits clamps instead of
// wrapping into an unrelated one; 32-bit patterns ("0xffffffff") keep theirs.
int integerEditorValue(PropertyValue* value)
{
    QString text = value->value();
    // An empty value is judged by the option's default.
    if (text.isEmpty() && value->propertyClass())
        text = value->propertyClass()->defaultValue();
    bool ok = false;
    // Base 0 follows the C prefixes: "0x10" reads as 16 and "010" as 8.
    const qlonglong number = text.toLongLong(&ok, 0);
    // Whatever fits 32 bits, signed or unsigned, goes to intValue, and so does text that does not
    // parse, including numbers beyond 64 bits. The rest clamps: "4294967296" becomes INT_MAX and
    // "-3000000000" INT_MIN.
    if (!ok || (number >= INT_MIN && number <= qlonglong(UINT_MAX)))
        return value->intValue();
    return number < 0 ? INT_MIN : INT_MAX;
}

} // namespace

EnumerationEditor::EnumerationEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    setupDialog(false);
}

// An editable combo shows the value's own text, which need not be among the choices; a fixed one
// selects a choice by number.
void EnumerationEditor::createEditingWidget(QGridLayout* grid, int row)
{
    PropertyClass* propertyClass = m_value ? m_value->propertyClass() : nullptr;
    grid->addWidget(new QLabel(editorTitleLabel(m_value), mainFrame()), row, 0);
    const bool editable = propertyClass && propertyClass->isEditable();
    combo = new RezovoComboBox(editable, mainFrame(), "enumeration-combo");
    combo->setMinimumWidth(130);
    if (propertyClass)
        combo->insertStringList(propertyClass->choices());
    if (editable) {
        // m_value needs no check here: editable is true only when it gave a class.
        combo->setEditText(m_value->value());
    } else if (m_value && combo->count()) {
        // The value's number is the index, clamped to the list: with three choices 7 selects the
        // last and -1 the first. The count is checked before because an empty list would give
        // qBound an upper limit below the lower one.
        combo->setCurrentItem(qBound(0, m_value->intValue(), combo->count() - 1));
    }
    grid->addWidget(combo, row, 1);
    // The arrow keys and typed letters choose; Return goes to OK.
    combo->setFocus();
    if (QLineEdit* line = combo->lineEdit())
        line->selectAll();
}

// Returns the text of the choice, not its index, even where the index selected it on loading.
QString EnumerationEditor::storeValue()
{
    return combo ? combo->currentText() : QString();
}

ExtendedEnumerationEditor::ExtendedEnumerationEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    setupDialog(false);
    // The buttons exist only now.
    listBoxCurrentChanged(selection->listBox()->currentItem());
}

// The label and the list take two grid rows across both columns, and the list's row gets the
// stretch so that it takes the grid's spare height.
void ExtendedEnumerationEditor::createEditingWidget(QGridLayout* grid, int row)
{
    PropertyClass* propertyClass = m_value ? m_value->propertyClass() : nullptr;
    auto* label = new QLabel(editorTitleLabel(m_value), mainFrame());
    grid->addWidget(label, row, 0, 1, 2);
    const QStringList names = propertyClass ? propertyClass->choices() : QStringList();
    const QStringList titles = propertyClass ? propertyClass->enumerationDescriptions() : QStringList();
    selection = new TargetSelectionWidget(true, false, false, true, names, titles, mainFrame());
    selection->setVisibleRows(10);
    selection->setMinimumWidth(500);
    grid->addWidget(selection, row + 1, 0, 1, 2);
    grid->setRowStretch(row + 1, 100);

    // Plain Return and Enter accept the dialog directly. The shortcuts are kept as members so that
    // listBoxCurrentChanged can switch them off.
    returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this, SLOT(accept()));
    enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this, SLOT(accept()));
    connect(selection, &TargetSelectionWidget::selected, this, &ExtendedEnumerationEditor::accept);
    connect(selection, &TargetSelectionWidget::highlighted, this, &ExtendedEnumerationEditor::listBoxCurrentChanged);

    // Runs before the search below, which goes through the rows the list box then holds.
    selection->updateMatches(QString());
    const QString current = m_value ? m_value->value().simplified() : QString();
    RezovoListBox* list = selection->listBox();
    // Spaces are trimmed and collapsed on both sides, so "Cortex  M4 " finds "Cortex M4". The
    // first match wins. An empty value skips the search, and without a match the current row stays
    // as it was.
    for (int index = 0; !current.isEmpty() && index < int(list->count()); ++index) {
        if (list->text(index).simplified() == current) {
            list->setCurrentItem(index);
            list->ensureCurrentVisible();
            break;
        }
    }
    selection->setFocus();
}

// OK is disabled only on a ListBoxTitle row. With no current row (index -1) the cast yields null
// and OK stays enabled.
void ExtendedEnumerationEditor::listBoxCurrentChanged(int index)
{
    Q3ListBoxItem* row = selection && index >= 0 ? selection->listBox()->item(index) : nullptr;
    const bool enable = !dynamic_cast<ListBoxTitle*>(row);
    // Highlights can arrive while createEditingWidget is still running, before setupDialog has
    // added the buttons, hence the check. The constructor calls this again once they exist.
    if (QPushButton* ok = button(1))
        ok->setEnabled(enable);
    // The shortcuts call accept() without going through the button, so disabling OK alone would
    // still let Return confirm a title.
    if (returnKey)
        returnKey->setEnabled(enable);
    if (enterKey)
        enterKey->setEnabled(enable);
}

QString ExtendedEnumerationEditor::storeValue()
{
    return selection ? selection->selectedText() : QString();
}

IntegerEditor::IntegerEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    setupDialog(false);
}

void IntegerEditor::createEditingWidget(QGridLayout* grid, int row)
{
    PropertyClass* propertyClass = m_value ? m_value->propertyClass() : nullptr;
    spin = new QSpinBox(mainFrame());
    spin->setMinimumWidth(130);
    // The limits are sorted because QSpinBox collapses a reversed range to its minimum: limits
    // given as 10 and 1 become 1 to 10.
    if (propertyClass && propertyClass->type() == PropertyClass::IntegerRange)
        spin->setRange(qMin(propertyClass->minimum(), propertyClass->maximum()),
                       qMax(propertyClass->minimum(), propertyClass->maximum()));
    else
        spin->setRange(INT_MIN, INT_MAX);
    // Has to follow setRange: a new QSpinBox holds 0 to 99 and would cut 500 down to 99.
    if (m_value)
        spin->setValue(integerEditorValue(m_value));
    // The suffix is for display; storeValue reads the number, so it never gets into the text.
    if (propertyClass && !propertyClass->suffix().isEmpty())
        spin->setSuffix(QLatin1Char(' ') + propertyClass->suffix());
    // QSpinBox shows this text in place of the number at the minimum; storeValue still returns the
    // minimum itself.
    if (propertyClass && !propertyClass->specialValueText().isEmpty())
        spin->setSpecialValueText(propertyClass->specialValueText());
    grid->addWidget(new QLabel(editorTitleLabel(m_value), mainFrame()), row, 0);
    grid->addWidget(spin, row, 1);
    spin->setFocus();
    spin->selectAll();
}

QString IntegerEditor::storeValue()
{
    return spin ? QString::number(spin->value()) : QString();
}

// The fixed geometry name is common to all options edited here, instead of one name per option.
StringEditor::StringEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name, "String Property Editor")
{
    setupDialog(true);
}

// Shows the stored text alone: an empty value stays empty and the default is not filled in.
// IntegerHex and Command options are edited here as well.
void StringEditor::createEditingWidget(QGridLayout* grid, int row)
{
    edit = new RezovoLineEdit(m_value ? m_value->value() : QString(), mainFrame(), "property-edit");
    edit->setMinimumWidth(300);
    grid->addWidget(new QLabel(editorTitleLabel(m_value), mainFrame()), row, 0);
    grid->addWidget(edit, row + 1, 0, 1, 2);
    edit->setFocus();
    edit->selectAll();
}

QString StringEditor::storeValue()
{
    return edit ? edit->text() : QString();
}

COMPortEditor::COMPortEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    setupDialog(false);
}

// Has no title label, so the field sits alone in column 1; the option's title still appears in the
// dialog header.
void COMPortEditor::createEditingWidget(QGridLayout* grid, int row)
{
    edit = new RezovoLineEdit(m_value ? m_value->value() : QString(), mainFrame(), "property-edit");
    edit->setMinimumWidth(300);
    grid->addWidget(edit, row, 1);
    edit->setFocus();
    edit->selectAll();
}

QString COMPortEditor::storeValue()
{
    return edit ? edit->text() : QString();
}

StringListPropertyEditor::StringListPropertyEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name, "String List Property Editor")
{
    setupDialog(true);
}

void StringListPropertyEditor::createEditingWidget(QGridLayout* grid, int row)
{
    grid->addWidget(new QLabel(editorTitleLabel(m_value), mainFrame()), row, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    list = new QPathListEdit(mainFrame());
    if (m_value)
        list->setPaths(m_value->valueOrDefault(false));
    grid->addWidget(list, row + 1, 0, 1, 2);
    // The focus goes to the inner text edit, where Return starts a new item; Ctrl+Return from
    // setupDialog confirms.
    list->textEdit()->setFocus();
    list->textEdit()->selectAll();
}

// The items are packed into one string by joinEscapedList, unlike the script editor's plain line
// breaks.
QString StringListPropertyEditor::storeValue()
{
    return list ? joinEscapedList(list->paths()) : QString();
}

JavaScriptPropertyEditor::JavaScriptPropertyEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    setupDialog(false);
}

// Empty parts are kept, so "a\n\nb" gives three lines and blank lines in a script survive. Empty
// text gives one empty line.
QStringList JavaScriptPropertyEditor::scriptLines(const QString& text)
{
    return text.split(QLatin1Char('\n'));
}

void JavaScriptPropertyEditor::createEditingWidget(QGridLayout* grid, int row)
{
    grid->addWidget(new QLabel(editorTitleLabel(m_value), mainFrame()), row, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    list = new QPathListEdit(mainFrame());
    if (m_value) {
        QString text = m_value->value();
        // An empty script starts from the option's default text.
        if (text.isEmpty() && m_value->propertyClass())
            text = m_value->propertyClass()->defaultValue();
        list->setPaths(scriptLines(text));
    }
    grid->addWidget(list, row + 1, 0, 1, 2);
    list->textEdit()->setFocus();
    list->textEdit()->selectAll();
}

// Joining with the same separator is the inverse of scriptLines.
QString JavaScriptPropertyEditor::storeValue()
{
    return list ? list->paths().join(QLatin1Char('\n')) : QString();
}

FileSystemLocationEditor::FileSystemLocationEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name, "File System Location Property Editor")
{
    setupDialog(true);
}

// The class-qualified setFileName call bypasses any override in
// FileSystemLocationSelectorComboBox, which is what keeps the stored text unchanged.
void FileSystemLocationEditor::createEditingWidget(QGridLayout* grid, int row)
{
    location = new FileSystemLocationSelectorComboBox(m_value, mainFrame());
    location->setMinimumWidth(480);
    // The stored text as it is: no macro form on loading.
    location->FileSelectorComboBox::setFileName(m_value ? m_value->value() : QString());
    // Selecting a file confirms the dialog at once, without OK.
    connect(location, &FileSelectorComboBox::fileSelected, this, &FileSystemLocationEditor::accept);
    grid->addWidget(new QLabel(editorTitleLabel(m_value), mainFrame()), row, 0, 1, 2);
    grid->addWidget(location, row + 1, 0, 1, 2);
    location->lineEdit()->setFocus();
    location->lineEdit()->selectAll();
}

// Takes the text straight from the line edit, so a typed path is returned as typed.
QString FileSystemLocationEditor::storeValue()
{
    return location ? location->lineEdit()->text() : QString();
}

// Does not use setupDialog, so there are no scope rows, description or Ctrl+Return shortcut. The
// value passed in is not shown until loadValue runs, so that call is needed before exec();
// editPropertyValue makes it for the editors it runs.
FloatingPointFormatEditor::FloatingPointFormatEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    setCaption(QStringLiteral("Floating Point Format"));
    QFrame* frame = mainFrame();
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(10);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 100);
    grid->addWidget(new QLabel(QStringLiteral("Display format:"), frame), 0, 0, Qt::AlignRight);
    format = new RezovoComboBox(frame, "format-combo");
    format->insertStringList(
        {QStringLiteral("General (%g)"), QStringLiteral("Fixed (%f)"), QStringLiteral("Exponential (%e)")});
    grid->addWidget(format, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Precision:"), frame), 1, 0, Qt::AlignRight);
    precision = new RezovoComboBox(frame, "precision-combo");
    // Entry n holds the precision n + 1; loadValue and storeValue convert between the two.
    for (int digits = 1; digits <= 12; ++digits)
        precision->insertItem(QString::number(digits));
    grid->addWidget(precision, 1, 1);
    addButtons(0x2000 | 0x100 | 1, 0x4000 | 0x200 | 2);
    format->setFocus();
}

// Reads a printf-like format: the last letter selects the kind, with anything but f or e taken as
// general, and the digits between select the precision.
void FloatingPointFormatEditor::loadValue(PropertyValue* value)
{
    PropertyEditor::loadValue(value);
    const QString text = value ? value->value() : QString();
    int formatEntry = 0;
    if (text.endsWith(QLatin1Char('f')))
        formatEntry = 1;
    else if (text.endsWith(QLatin1Char('e')))
        formatEntry = 2;
    // Drops the first and last characters, then a leading dot: "%.4f" leaves "4", while "%g"
    // leaves nothing.
    QString rest = text.size() >= 2 ? text.mid(1, text.size() - 2) : QString();
    if (rest.startsWith(QLatin1Char('.')))
        rest.remove(0, 1);
    // Entry 8 is precision 9, used when no plain number is left: "%g" has none, and "%5.2f" leaves
    // "5.2", which fails the digit test.
    int precisionEntry = 8;
    bool decimal = !rest.isEmpty();
    // Checked by hand because toUInt would also accept a sign or surrounding spaces.
    for (const QChar c : rest)
        decimal = decimal && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (decimal) {
        bool ok = false;
        const unsigned number = rest.toUInt(&ok, 10);
        // Beyond the list (or the integer range) the first entry stays chosen.
        precisionEntry = ok && number >= 1 && number <= 12 ? int(number) - 1 : 0;
    }
    format->setCurrentItem(formatEntry);
    precision->setCurrentItem(precisionEntry);
}

// Always writes the full form, so "%g" once loaded comes back as "%.9g".
QString FloatingPointFormatEditor::storeValue()
{
    // The order must match the entries of the format combo and the numbers loadValue assigns.
    // qBound keeps the index inside the array even when no entry is current (-1).
    static const char* const kinds[] = {"g", "f", "e"};
    const int kind = qBound(0, format->currentItem(), 2);
    return QStringLiteral("%.") + QString::number(precision->currentItem() + 1) + QLatin1String(kinds[kind]);
}
