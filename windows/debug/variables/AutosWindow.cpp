/*
 * Rebuilds its rows from the line at the caret. update() first refreshes the rows it keeps in the
 * current frame, then scanCaretLine() ages them, evaluates the scanner's expressions and removes
 * rows grown too old. Any method that deletes rows also clears the view's current and reusable
 * row, which could otherwise point to a deleted one.
 */
#include "AutosWindow.h"

#include "AutosScanner.h"
#include "WatchVariableView.h"

#include "app/mainwindow/RezovoWindow.h"
#include "base/HException.h"
#include "dwarf/expression/ParserException.h"
#include "editor/CodeEdit.h"
#include "editor/tokenizers/CodeEditParser.h"

AutosWindow::AutosWindow(const QString& caption, QWidget* parent, const char* name)
    : VariableWindow(caption, QIcon(), QStringLiteral("AutosWindow"), parent, name)
{
    setView(new WatchVariableView(this), QStringLiteral("No autos"), 2);
}

QString AutosWindow::defaultDockSite(const QString& perspective)
{
    return debugDockSite(perspective);
}

void AutosWindow::deleteTopLevelRows()
{
    VariableView* variables = view();
    // Deleting a row takes it out of the list, so firstChild() moves on until none is left.
    while (Q3ListViewItem* row = variables->firstChild())
        delete row;
    variables->setCurrentRow(nullptr);
    variables->setReusableRow(nullptr);
}

void AutosWindow::reset()
{
    DisplayWindow::reset();
    deleteTopLevelRows();
    view()->updateDataActions(nullptr);
}

void AutosWindow::update()
{
    updateMessage();
    if (!m_keep)
        deleteTopLevelRows();
    view()->refresh(VariableView::currentFrame());
    // Valid for one update: unless keepRows() is called again, the next one starts from an empty
    // list.
    m_keep = false;
    scanCaretLine();
}

void AutosWindow::scanCaretLine()
{
    RezovoWindow* window = mainWindow();
    m_editor = window ? dynamic_cast<CodeEdit*>(window->activeCodeEdit(true)) : nullptr;
    m_lineText.clear();
    QSet<QString> keywords;
    if (m_editor) {
        // The caret line counts from 1, the document's lines from 0. Without an editor or a valid
        // line the text stays empty and no expression is added.
        const int line = m_editor->caretLine() - 1;
        if (line >= 0 && line < m_editor->document.lineCount())
            m_lineText = m_editor->document.lineText(line);
        if (CodeEditParser* parser = m_editor->getParser()) {
            for (const QString& word : parser->primaryKeywords)
                keywords.insert(word);
            for (const QString& word : parser->secondaryKeywords)
                keywords.insert(word);
        }
    }
    VariableView* variables = view();
    for (Q3ListViewItem* item = variables->firstChild(); item; item = item->nextSibling())
        if (auto* row = dynamic_cast<VariableViewItem*>(item))
            ++row->age;
    AutosScanner scanner(keywords);
    for (const QString& text : scanner.scan(m_lineText))
        addExpression(text);
    Q3ListViewItem* item = variables->firstChild();
    while (item) {
        // Fetched first, because the row may be deleted.
        Q3ListViewItem* next = item->nextSibling();
        auto* row = dynamic_cast<VariableViewItem*>(item);
        if (row && row->age >= 2)
            delete row;
        item = next;
    }
    variables->setCurrentRow(nullptr);
    variables->setReusableRow(nullptr);
    // The data actions follow the first row still selected, or are updated with null if there is
    // none.
    for (Q3ListViewItem* selected = variables->firstChild(); selected; selected = selected->nextSibling())
        if (selected->isSelected()) {
            variables->updateDataActions(dynamic_cast<VariableViewItem*>(selected));
            return;
        }
    variables->updateDataActions(nullptr);
}

void AutosWindow::addExpression(const QString& text)
{
    VariableView* variables = view();
    variables->setCurrentRow(nullptr);
    EvaluationContext context;
    context.frame = VariableView::currentFrame();
    try {
        variables->evaluateExpression(context, text, text);
    } catch (const ParserException&) {
    } catch (const HException&) {
    }
}
