/*
 * Evaluates expressions as top-level rows and turns failures into row text, so one bad expression
 * does not stop the others. refresh names each row as the current one before evaluating it and
 * sweeps out unused child rows at the end. The quick watch instead rebuilds its whole tree for a
 * single expression.
 */
#include "WatchVariableView.h"

#include "app/mainwindow/RezovoWindow.h"
#include "base/HException.h"
#include "dwarf/expression/ParserException.h"
#include "windows/debug/DisplayWindow.h"

namespace {

// A row that no longer evaluates keeps its name, shows why and loses its
// children.
void showRowError(VariableViewItem* row, const QString& message)
{
    // There is no value left to edit or colour, so the cell becomes plain text. The children are
    // just marked here; refresh deletes them after its loop.
    row->state = VariableViewItem::New;
    row->clearColumns();
    row->setText(1, message);
    row->setRenameEnabled(1, false);
    row->setColumnColour(1, QColor());
    for (int child = 0; child < row->childCount(); ++child)
        if (auto* item = dynamic_cast<VariableViewItem*>(row->child(child)))
            item->markUnused();
}

} // namespace

WatchVariableView::WatchVariableView(QWidget* parent) : VariableView(parent, WatchMode) {}

void WatchVariableView::refresh(DebuggerCallFrame* frame)
{
    // The loop goes by index. Sorting while the values change could move rows, so that some would
    // be skipped and others evaluated twice.
    suspendSorting();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* row = dynamic_cast<VariableViewItem*>(topLevelItem(i));
        // The empty last row takes new watches; it has nothing to evaluate.
        if (!row || row->expression.isEmpty())
            continue;
        setCurrentRow(row);
        EvaluationContext context;
        context.frame = frame;
        context.file = row->file;
        context.line = row->line;
        try {
            evaluateExpression(context, row->text(0), row->expression);
        } catch (const ParserException& error) {
            showRowError(row, error.message());
        } catch (const HException& error) {
            // The target link failed (a lost connection, unreadable memory).
            showRowError(row, QString::fromStdString(error.message));
        }
    }
    setCurrentRow(nullptr);
    resumeSorting();
    deleteUnusedVariableItems(this, firstChild());
    setCurrentRow(nullptr);
    // The selected row may have changed its kind or been deleted, so the selection is read afresh.
    updateDataActions(selectedVariableItem());
}

QuickWatchVariableView::QuickWatchVariableView(QWidget* parent, const Path& file, int line)
    : WatchVariableView(parent), m_line(line)
{
    RezovoWindow* window = DisplayWindow::mainWindow();
    m_file = window && !file.isEmpty() ? Path(window->debugFileNameForPath(file.toString())) : file;
}

void QuickWatchVariableView::setExpression(const QString& text)
{
    m_expression = text;
    clear();
    try {
        DebuggerCallFrame* frame = currentFrame();
        // Thrown so that a missing frame takes the same path as a parse error and its message
        // appears as the row's value.
        if (!frame)
            throw ParserException(QStringLiteral("(no context to evaluate expression)"));
        setCurrentRow(nullptr);
        EvaluationContext context;
        context.frame = frame;
        context.file = m_file;
        context.line = m_line;
        evaluateExpression(context, text, text);
    } catch (const ParserException& error) {
        // The evaluation may have added rows before it failed; they must go before the message row
        // is made.
        clear();
        new VariableViewItem(this, nullptr, m_file, m_line, text, text, error.message(), 10);
    } catch (const HException& error) {
        clear();
        new VariableViewItem(this, nullptr, m_file, m_line, text, text, QString::fromStdString(error.message), 10);
    }
    setCurrentRow(nullptr);
    if (Q3ListViewItem* first = firstChild())
        setOpen(first, true);
}
