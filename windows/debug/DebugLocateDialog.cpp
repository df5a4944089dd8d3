/*
 * Fills a two-column list with register names and their values in frame 0, lets the value column
 * be edited, and on OK turns the rows back into numbers for the debugger. The numbers go over as a
 * bare array with a count, so a register is known by its row position alone: names, rows and
 * values() must keep one order from construction to accept(). The debugger is looked up again at
 * accept().
 */
#include "DebugLocateDialog.h"

#include "DisplayWindow.h"

#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"

#include <QBoxLayout>
#include <QPushButton>

DebugLocateDialog::DebugLocateDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Debug Locate"));
    setMinimumSize(450, 350);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);

    m_list = new RezovoListView(this, "RegisterList");
    m_list->addColumn(QStringLiteral("Register"));
    m_list->addColumn(QStringLiteral("Value"));
    m_list->setResizeMode(Q3ListView::LastColumn);
    // Sorting is off so that the rows stay in the order of registerNames(); a sorted list would
    // hand values to the wrong registers.
    m_list->setSorting(-1);
    layout->addWidget(m_list);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(100);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &DebugLocateDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DebugLocateDialog::reject);

    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return;
    EvaluationContext context;
    context.frame = debugger->frame(0);
    // Each row is inserted after the one before it, the first with null, which keeps the names in
    // their given order.
    Q3ListViewItem* after = nullptr;
    for (const QString& name : debugger->registerNames()) {
        // A register that cannot be read shows an empty value, handed over
        // as 0 unless the user types one.
        QString text;
        try {
            ExpressionValue value;
            if (debugger->evaluateValue(context, QStringLiteral("@") + name, value))
                text = value.toString(16, true);
        } catch (const ParserException&) {
        }
        auto* row = new RezovoListViewItem(m_list, after, name, text);
        row->setRenameEnabled(1, true);
        after = row;
    }
}

quint32 DebugLocateDialog::registerValue(const QString& text)
{
    bool ok = false;
    // Base 0 lets the prefix choose: "0x10" gives 16, "010" gives 8 and "10" gives 10.
    // "0x100000000" overflows 32 bits, so ok is false and the result is 0.
    const uint value = text.trimmed().toUInt(&ok, 0);
    return ok ? quint32(value) : 0;
}

QVector<quint32> DebugLocateDialog::values() const
{
    QVector<quint32> numbers;
    for (Q3ListViewItem* item = m_list->firstChild(); item; item = item->nextSibling())
        numbers.append(registerValue(item->text(1)));
    return numbers;
}

void DebugLocateDialog::accept()
{
    const QVector<quint32> numbers = values();
    if (SymbolicDebuggerInterface* debugger = DisplayWindow::debugger())
        debugger->locateWithRegisters(numbers.constData(), numbers.size());
    QDialog::accept();
}
