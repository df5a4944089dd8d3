// The editing controls of the main window kept in step with the active code
// editor: the undo and redo drop-downs and texts, the status-bar fields, the
// margin tips, and the View menu in place of the dock menu.

#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "UndoWidget.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/GUIBuilder.h"
#include "gui/docking/WindowGroup.h"
#include "gui/output/BuildLog.h"
#include "gui/output/RezovoBuilder.h"
#include "gui/widgets/TextIconLabel.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QLabel>
#include <QToolButton>

namespace {

QWidget* fillHistoryMenu(QMenu* menu, const QString& title, const QStringList& names, QObject* receiver,
                         void (RezovoWindow::*chosen)(int))
{
    menu->clear();
    auto* history = new QUndoWidget(menu, title);
    history->listBox()->insertStringList(names);
    menu->addAction(new QTx::SingleWidgetAction(history));
    QObject::connect(history->listBox(), QOverload<int>::of(&Q3ListBox::selected), static_cast<RezovoWindow*>(receiver),
                     chosen);
    return history;
}

} // namespace

void RezovoWindow::undoMenuAboutToShow()
{
    CodeDocument* code = activeCodeEdit(false);
    if (!code)
        return;
    m_undoWidget = fillHistoryMenu(m_undoButton->menu(), QStringLiteral("Undo"), code->undoNames(), this,
                                   &RezovoWindow::undoMultiple);
}

void RezovoWindow::redoMenuAboutToShow()
{
    CodeDocument* code = activeCodeEdit(false);
    if (!code)
        return;
    m_redoWidget = fillHistoryMenu(m_redoButton->menu(), QStringLiteral("Redo"), code->redoNames(), this,
                                   &RezovoWindow::redoMultiple);
}

void RezovoWindow::undoMultiple(int n)
{
    for (int i = 0; i <= n; ++i) {
        CodeDocument* code = activeCodeEdit(false);
        if (!code)
            return;
        code->undo();
    }
}

void RezovoWindow::redoMultiple(int n)
{
    for (int i = 0; i <= n; ++i) {
        CodeDocument* code = activeCodeEdit(false);
        if (!code)
            return;
        code->redo();
    }
}

void RezovoWindow::updateEditInfo()
{
    if (Edit* editor = editOf(qobject_cast<QWidget*>(sender())))
        updateEditInfo(editor);
}

void RezovoWindow::updateEditInfo(Edit* editor)
{
    if (!editor) {
        m_editorStatusLabel->setText(0, QStringLiteral("(No editor)"));
        m_editorStatusLabel->setPixmap(0, QPixmap());
        return;
    }
    QWidget* widget = editor->editWidget();
    if (WindowGroup* group = windowGroupOf(widget))
        group->updateButton(widget);
    if (editor != activeEdit(false))
        return;
    m_editorStatusLabel->setText(0, editor->statusText());
    CodeDocument* code = activeCodeEdit(false);
    if (!code) {
        m_undoButton->setEnabled(false);
        m_redoButton->setEnabled(false);
        updateGUI(nullptr);
        return;
    }
    services().help()->trackLocation(code->caretBookmark());
    m_insertModeLabel->setText(code->overwriteMode() ? QStringLiteral("OVR") : QStringLiteral("INS"));
    m_undoButton->setEnabled(code->canUndo());
    m_redoButton->setEnabled(code->canRedo());

    auto applyTexts = [](Q3Action* action, QToolButton* button, bool can, const QStringList& names, const QString& word,
                         const QString& menuWord) {
        const QString step = names.isEmpty() ? QString() : names.first();
        const QString tip = can ? word + QLatin1Char(' ') + step : QStringLiteral("Can't ") + word.toLower();
        const QString menu = can ? menuWord + QLatin1Char(' ') + step : QStringLiteral("Can't ") + menuWord;
        if (action) {
            action->setToolTip(tip);
            action->setMenuText(menu);
        }
        button->setToolTip(QString());
        button->setToolTip(tip);
    };
    applyTexts(g_actions ? g_actions->findAction(QStringLiteral("EditUndo")) : nullptr, m_undoButton, code->canUndo(),
               code->undoNames(), QStringLiteral("Undo"), QStringLiteral("&Undo"));
    applyTexts(g_actions ? g_actions->findAction(QStringLiteral("EditRedo")) : nullptr, m_redoButton, code->canRedo(),
               code->redoNames(), QStringLiteral("Redo"), QStringLiteral("&Redo"));

    if (code->breakpointState(code->caretLine()) != 1)
        services().debugViews()->selectBreakpoint(code->path(), code->caretLine());
    updateGUI(nullptr);
}

void RezovoWindow::marginTipRequested(CodeDocument* editor, int line)
{
    if (!editor)
        return;
    const QString breakpoint = services().debugViews()->breakpointTipText(editor->path(), line + 1);
    if (!breakpoint.isEmpty()) {
        editor->appendMarginTip(breakpoint);
        return;
    }
    QString message;
    if (BuildLog* log = mainBuildLogWidget()) {
        if (log->marginTipText(editor->path(), line + 1, message))
            editor->appendMarginTip(message);
    }
}

bool RezovoWindow::showDockMenu(const QPoint& globalPos)
{
    static QPointer<RezovoPopupMenu> viewMenu;
    if (!viewMenu) {
        viewMenu = new RezovoPopupMenu(this, "view-dock-menu");
        if (currentGUIBuilder)
            currentGUIBuilder->populateMenuBarAware(viewMenu, QStringLiteral("ViewMenu"));
        clearMenuShortcuts(viewMenu);
    }
    viewMenu->popup(globalPos);
    return true;
}
