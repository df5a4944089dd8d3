/*
 * Builds the dialogs that choose where to break: at a source line, at a function or on an
 * expression. The base class owns the behaviour they share, working through m_edit and m_list,
 * while each derived constructor creates those widgets, fills the list from its names() and then
 * calls finish to add the common rows and connect the signals. Typing filters the list, and
 * selecting an entry copies it back into the edit. Everything offered comes from the debugger
 * through calls that tolerate its absence or failure, so the dialogs open even then, with empty
 * lists.
 */
#include "BreakpointDialogs.h"

#include "base/HException.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// A debugger list; empty without a debugger or when the debugger fails.
template <typename Query> QStringList dialogList(SymbolicDebuggerInterface* debugger, Query query)
{
    // The query is never called with a null debugger, so the lambdas passed in can use their
    // argument unchecked.
    if (!debugger)
        return {};
    try {
        return query(debugger);
    } catch (const HException&) {
    } catch (const DebuggerBreakpointFailure&) {
    }
    return {};
}

// Plain text with a buddy makes the & in the label a shortcut: "&Filename" lets Alt+F move the
// focus to its edit. The buddy must therefore exist before the label.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

} // namespace

QStringList filteredBreakpointNames(const QStringList& names, const QString& text)
{
    // Blanks around the text do not count, and a blank text lists every name.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return names;
    // The conversion anchors the pattern at both ends; the anchors are removed so that the text
    // may match just the beginning of a name.
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(trimmed).remove(
        QRegularExpression(QStringLiteral("^\\\\A|\\\\z$"))));
    QStringList listed;
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        // The match must start at the first character. Typing "ma" lists "main" but not "format",
        // where the match starts at 3; "*mat" does list "format", because the wildcard takes in
        // the letters before it.
        if (match.hasMatch() && match.capturedStart() == 0)
            listed << name;
    }
    return listed;
}

// The edit and the list do not exist yet at this point; the derived constructor makes them, so
// nothing here may use them.
BreakpointDialogBase::BreakpointDialogBase(QWidget* parent, const char* geometryName,
                                           SymbolicDebuggerInterface* debugger)
    : RezovoDialog(parent, nullptr, true, geometryName), m_debugger(debugger)
{
    setCaption(QStringLiteral("Debugger"));
    mainFrame()->setBackgroundRole(QPalette::Base);
    mainFrame()->setAutoFillBackground(true);
}

// Has to be the last step of a derived constructor: it places m_list in the layout and connects
// signals of both m_list and m_edit. The trigger row is optional, and null leaves it out.
void BreakpointDialogBase::finish(QVBoxLayout* layout, QHBoxLayout* triggerRow)
{
    QWidget* frame = mainFrame();
    layout->addWidget(m_list, 100);
    if (triggerRow)
        layout->addLayout(triggerRow);
    auto* actionRow = new QHBoxLayout;
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(15);
    actionCombo = new QComboBox(frame);
    actionCombo->addItems(dialogList(m_debugger, [](SymbolicDebuggerInterface* d) { return d->breakpointActions(); }));
    // Disabled, like the hardware combo below, until the hardware check box is switched on.
    actionCombo->setEnabled(false);
    actionRow->addWidget(buddyLabel(QStringLiteral("&When breakpoint is hit:"), actionCombo, frame));
    actionRow->addWidget(actionCombo);
    actionRow->addStretch(100);
    layout->addLayout(actionRow);
    auto* hardwareRow = new QHBoxLayout;
    hardwareRow->setContentsMargins(0, 0, 0, 0);
    hardwareRow->setSpacing(15);
    hardwareCheck = new QCheckBox(QStringLiteral("&Use hardware breakpoint:"), frame);
    hardwareCombo = new QComboBox(frame);
    hardwareCombo->setEnabled(false);
    hardwareRow->addWidget(hardwareCheck, 0);
    hardwareRow->addWidget(hardwareCombo, 100);
    layout->addLayout(hardwareRow);
    addButtons(DefaultButton | AcceptButton | 1, EscapeButton | RejectButton | 2);
    connect(m_list, QOverload<Q3ListViewItem*>::of(&Q3ListView::selectionChanged), this,
            &BreakpointDialogBase::selectionChanged);
    connect(m_edit, &QLineEdit::textChanged, this, &BreakpointDialogBase::filter);
    connect(hardwareCheck, &QCheckBox::toggled, this, &BreakpointDialogBase::toggled);
    connect(actionCombo, &QComboBox::textActivated, this, &BreakpointDialogBase::actionChanged);
    // textActivated is emitted only when the user picks an entry, so the units for the initially
    // shown action have to be loaded by hand.
    actionChanged(actionCombo->currentText());
    // The name is what the user types first.
    m_edit->setFocus();
}

// The hardware units depend on the action, so they are asked for again at each change. Clearing
// first keeps the units of the previous action from piling up; if the debugger fails, the combo
// stays empty.
void BreakpointDialogBase::actionChanged(const QString& action)
{
    hardwareCombo->clear();
    hardwareCombo->addItems(
        dialogList(m_debugger, [&](SymbolicDebuggerInterface* d) { return d->hardwareBreakpointUnits(action); }));
}

void BreakpointDialogBase::selectionChanged(Q3ListViewItem* item)
{
    // Losing the selection keeps whatever text is in the edit.
    if (!item)
        return;
    // Without the block, setText would emit textChanged and run filter, which clears the list and
    // with it the item being selected. The earlier block state is put back afterwards rather than
    // assuming it was off.
    const bool blocked = m_edit->blockSignals(true);
    m_edit->setText(item->text(0));
    m_edit->blockSignals(blocked);
}

void BreakpointDialogBase::filter()
{
    // The list is rebuilt from the full set of names at each text change, so deleting characters
    // brings back entries that were filtered out before.
    m_list->clear();
    for (const QString& name : filteredBreakpointNames(names(), m_edit->text()))
        new RezovoListViewItem(m_list, nullptr, name);
}

// The action matters only together with a hardware breakpoint here, so both combos follow the
// check box.
void BreakpointDialogBase::toggled(bool on)
{
    hardwareCombo->setEnabled(on);
    actionCombo->setEnabled(on);
}

SourceCodeBreakpointDialog::SourceCodeBreakpointDialog(QWidget* parent, SymbolicDebuggerInterface* debugger)
    : BreakpointDialogBase(parent, "Source Code Breakpoint Dialog", debugger)
{
    setHeaderTitle(QStringLiteral("Break at source line"));
    QWidget* frame = mainFrame();
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // Both pointers name the same widget: the base class filters and fills it through m_edit. The
    // same goes for fileList and m_list below.
    fileNameEdit = m_edit = new RezovoLineEdit(frame);
    lineNumberCombo = new QComboBox(frame);
    // Editable, so a line number can be typed even when the debugger lists none.
    lineNumberCombo->setEditable(true);
    row->addWidget(buddyLabel(QStringLiteral("&Filename"), fileNameEdit, frame));
    row->addWidget(fileNameEdit);
    row->addWidget(buddyLabel(QStringLiteral("&Line number"), lineNumberCombo, frame));
    row->addWidget(lineNumberCombo);
    layout->addLayout(row);
    fileList = m_list = new RezovoListView(frame);
    fileList->addColumn(QString());
    fileList->setHeaderHidden(true);
    fileList->setResizeMode(Q3ListView::LastColumn);
    fileList->setSorting(0, true);
    // Called from the constructor's own body, where names() is already this class's version. The
    // list is full before finish connects its signals.
    for (const QString& name : names())
        new RezovoListViewItem(fileList, nullptr, name);
    finish(layout, nullptr);
}

QStringList SourceCodeBreakpointDialog::names() const
{
    return dialogList(m_debugger, [](SymbolicDebuggerInterface* d) { return d->sourceFiles(QString()); });
}

// Does what the base version does and also loads the line numbers of the chosen file. The signals
// stay blocked for the same reason: filtering would delete the item in use.
void SourceCodeBreakpointDialog::selectionChanged(Q3ListViewItem* item)
{
    if (!item)
        return;
    const bool blocked = m_edit->blockSignals(true);
    m_edit->setText(item->text(0));
    // Drops the numbers of the previously selected file, which would otherwise be offered for this
    // one.
    lineNumberCombo->clear();
    if (m_debugger) {
        QList<quint32> lines;
        // The lines come back through a reference argument, so dialogList does not fit and the
        // same two failures are caught here. The file name in the edit stays set even if the query
        // fails.
        try {
            m_debugger->sourceLines(QString(), m_edit->text(), lines);
        } catch (const HException&) {
        } catch (const DebuggerBreakpointFailure&) {
        }
        for (quint32 line : lines)
            lineNumberCombo->addItem(QString::number(line));
    }
    m_edit->blockSignals(blocked);
}

// One class serves both functions and data expressions. isFunction is set before the body runs,
// because names(), called there to fill the list, passes it on to the debugger.
ExpressionBreakpointDialog::ExpressionBreakpointDialog(QWidget* parent, bool function,
                                                       SymbolicDebuggerInterface* debugger)
    : BreakpointDialogBase(parent, function ? "Function Breakpoint Dialog" : "Expression Breakpoint Dialog", debugger),
      isFunction(function)
{
    setHeaderTitle(function ? QStringLiteral("Break at function") : QStringLiteral("Break on data breakpoint"));
    QWidget* frame = mainFrame();
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    expressionEdit = m_edit = new RezovoLineEdit(frame);
    row->addWidget(buddyLabel(QStringLiteral("&Expression"), expressionEdit, frame));
    row->addWidget(expressionEdit);
    layout->addLayout(row);
    symbolList = m_list = new RezovoListView(frame);
    symbolList->addColumn(QStringLiteral("symbol"));
    symbolList->setHeaderHidden(true);
    symbolList->setResizeMode(Q3ListView::LastColumn);
    symbolList->setFrameShape(QFrame::NoFrame);
    // A column of -1 turns sorting off, unlike the file list, which sorts by its names.
    symbolList->setSorting(-1);
    for (const QString& name : names())
        new Q3ListViewItem(symbolList, name);
    auto* triggerRow = new QHBoxLayout;
    triggerRow->setContentsMargins(0, 0, 0, 0);
    triggerRow->setSpacing(15);
    triggerCombo = new QComboBox(frame);
    // Added apart from the debugger's own types, so there is a choice even when the debugger
    // supplies none.
    triggerCombo->addItem(QStringLiteral("Default"));
    triggerCombo->addItems(
        dialogList(m_debugger, [](SymbolicDebuggerInterface* d) { return d->breakpointTriggerTypes(); }));
    triggerRow->addWidget(buddyLabel(QStringLiteral("&Breakpoint trigger type:"), triggerCombo, frame));
    triggerRow->addWidget(triggerCombo);
    triggerRow->addStretch(100);
    finish(layout, triggerRow);
}

// Asks the debugger again at each call; filter relies on this for the full set, not just the names
// now listed.
QStringList ExpressionBreakpointDialog::names() const
{
    return dialogList(m_debugger, [&](SymbolicDebuggerInterface* d) { return d->symbolNames(QString(), isFunction); });
}
