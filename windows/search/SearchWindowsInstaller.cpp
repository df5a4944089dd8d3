/*
 * Connects the editor's and main window's search requests to the find window, the find dialogs and
 * the incremental bar. installSearchWindows creates the find window hidden, registers it and hands
 * over a static service. That service keeps no state: it reaches the find window through
 * FindWindow::instance(), and each editor holds the pointers to its own open dialog and bar.
 */
#include "SearchWindowsInstaller.h"

#include "EditorFindDialogs.h"
#include "FindFilesDialog.h"
#include "FindWindow.h"
#include "IncrementalFindBar.h"

#include "editor/CodeEdit.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "windows/search/bookmarks/BookmarkEditDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

namespace {

// The find-in-files part of the search service; what it does not answer goes
// to the service registered before it (the service chain).
class FindInFilesService : public SearchService {
public:
    QDialog* createFindFilesDialog(QWidget* parent) override { return new FindFilesDialog(parent); }

    void prepareFindInFiles(QDialog* dialog, const QString& text) override
    {
        if (auto* files = qobject_cast<FindFilesDialog*>(dialog))
            files->setFindText(text);
    }

    void runFindInFilesDialog(QDialog* dialog) override
    {
        auto* files = qobject_cast<FindFilesDialog*>(dialog);
        // A dialog of another class is ignored, as in prepareFindInFiles.
        if (!files)
            return;
        files->focusFindText();
        files->exec();
    }

    void runFindInFiles(QDialog* dialog, const FindParameters& parameters) override
    {
        (void)dialog;
        // The search runs in the find window, not the dialog; without a window the request is
        // dropped.
        if (FindWindow* window = FindWindow::instance())
            window->findInFiles(parameters);
    }

    // True only while the editor's find dialog is open and its selection check box exists and is
    // ticked.
    bool replaceInSelection(QWidget* editor) const override
    {
        auto* code = dynamic_cast<CodeEdit*>(editor);
        auto* dialog = code ? qobject_cast<CodeEditFindDialog*>(code->findDialogWindow) : nullptr;
        return dialog && dialog->inSelectionCheck() && dialog->inSelectionCheck()->isChecked();
    }
    void runEditorFindDialog(QWidget* editor, bool replaceMode) override
    {
        auto* code = dynamic_cast<CodeEdit*>(editor);
        // An editor has at most one find dialog; a second request while it is open does nothing.
        if (!code || code->findDialogWindow)
            return;
        // The pointer turns null if the dialog is destroyed while exec runs, and deleting null
        // does nothing.
        QPointer<CodeEditFindDialog> dialog =
            new CodeEditFindDialog(code, replaceMode, code, "find-dialog", Qt::WindowFlags(0x8003000));
        QObject::connect(dialog, &CodeEditFindDialog::findNext, code, [code] { code->findNext(); });
        QObject::connect(dialog, &CodeEditFindDialog::findPrev, code, [code] { code->findPrev(); });
        QObject::connect(dialog, &CodeEditFindDialog::replace, code, [code] { code->replaceNext(); });
        QObject::connect(dialog, &CodeEditFindDialog::replaceAll, code, [code] { code->replaceAll(); });
        QObject::connect(dialog, &CodeEditFindDialog::markAll, code, [code] { code->markAll(); });
        // Set before exec, which blocks until the dialog ends, so that replaceInSelection and the
        // check above see the open dialog.
        code->findDialogWindow = dialog;
        dialog->exec();
        delete dialog;
        QPointer<CodeEdit> alive(code);
        if (alive)
            alive->findDialogWindow = nullptr;
    }

    void openIncrementalFindBar(QWidget* editor) override
    {
        auto* code = dynamic_cast<CodeEdit*>(editor);
        if (!code || code->incrementalFindBar)
            return;
        auto* bar = new CodeEditFindIncrementalDialog(code, code, "incremental-find");
        code->incrementalFindBar = bar;
        // The slot is looked up by name at run time, so renaming it would break this connection
        // without a compile error.
        QObject::connect(bar, SIGNAL(destroyed(QObject*)), code, SLOT(findIncrementalDialogClosed()));
        bar->setFixedWidth(350);
        // Screen coordinates, with the bar ending 30 pixels short of the editor's right edge: a
        // corner at x 1000 puts the 350 wide bar from 620 to 970.
        bar->move(code->mapToGlobal(code->rect().topRight()) - QPoint(380, 0));
        // The bar took its start position when it was constructed, so selecting the word here does
        // not shift the search origin.
        if (!code->selecting())
            code->selectWord();
        const CodeEditSelection selection = code->selectionPositions();
        // A selection over several lines is not used as search text; the bar then opens empty.
        if (!code->selecting() || selection.anchor.line == selection.end.line) {
            const QString text = code->selectedTextOrWord(nullptr);
            if (!text.isEmpty())
                bar->setSearchText(text);
        }
        bar->show();
        // The focus proxy passes this on to the line edit.
        bar->setFocus();
    }

    void editHistoryEntry(HistoryManager* manager, Bookmark& entry, QWidget* parent) override
    {
        BookmarkEditDialog dialog(manager, &entry, parent, "edit-bookmark");
        dialog.exec();
    }
};

} // namespace

void installSearchWindows(RezovoWindow* window)
{
    if (!window)
        return;
    auto* find = new FindWindow(window, window, "FindWindow");
    find->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::FindResults), find);
    static FindInFilesService service;
    services().setSearch(&service);
}
