// The editor's entry points to the find windows: the find dialog, the
// incremental find bar and the narrowing popups, which the search windows
// provide; mark all; and the editor's answer to the spotlight search.
#include "editor/CodeEdit.h"

#include "app/services/HistoryManager.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "qtx/TextHelpers.h"

void CodeEdit::find()
{
    MainWindowInterface* window = mainWindowInterface();
    // Without a main window the state of the control key can't be asked, and the dialog is used.
    if (window && window->controlKeyDown())
        findIncremental();
    else
        findDialog();
}

void CodeEdit::findDialog()
{
    if (SearchService* search = services().search())
        search->runEditorFindDialog(this, false);
}

void CodeEdit::replace()
{
    if (SearchService* search = services().search())
        search->runEditorFindDialog(this, true);
}

void CodeEdit::findMethod()
{
    showNarrowingPopup(1);
}

void CodeEdit::findInclude()
{
    showNarrowingPopup(0);
}

// Does nothing while macroRecorderState is 1. Otherwise open suggestions are closed, even if there
// turns out to be no search service to show the popup.
void CodeEdit::showNarrowingPopup(int popupKind)
{
    if (macroRecorderState == 1)
        return;
    closeSuggestions();
    if (SearchService* search = services().search())
        search->showNarrowingPopup(this, popupKind);
}

void CodeEdit::findIncremental()
{
    if (macroRecorderState == 1)
        return;
    closeSuggestions();
    if (SearchService* search = services().search())
        search->openIncrementalFindBar(this);
}

void CodeEdit::findIncrementalDialogClosed()
{
    // Only the pointer is cleared, so that the editor does not go on using a bar that has closed;
    // nothing is deleted here.
    incrementalFindBar = nullptr;
}

void CodeEdit::markAll()
{
    FindParameters params;
    findParametersFromSettings(environmentSettings(), params);
    markAll(params);
}

void CodeEdit::markAllSelected()
{
    bool usedWord = false;
    const QString text = selectedTextOrWord(&usedWord);
    if (text.isEmpty())
        return;
    FindParameters params;
    params.searchText = text;
    params.fileTypes = QStringLiteral("*.*");
    // Whole-word matching is added only when the text came from a word rather than a selection,
    // since a selection may be just part of a word. Case counts either way.
    params.flags = usedWord ? FindMatchCase | FindWholeWord : FindMatchCase;
    markAll(params);
}

void CodeEdit::markAll(FindParameters params)
{
    QRegExp expression = makeFindRegExp(params);
    // An empty pattern would match at the start of each line and mark them all.
    if (expression.pattern().isEmpty())
        return;
    CodeBufferPosition from(0, 0);
    CodeBufferPosition to = endPosition();
    // The selection limits the search only if that option is on. It may have been made backwards,
    // so its ends are put in order.
    if (replaceInSelection() && hasSelection()) {
        from = std::min(anchor, end);
        to = std::max(anchor, end);
    }
    const bool wholeWord = params.flags & FindWholeWord;
    const int fill = defaultBookmarkFill();
    SearchService* search = services().search();
    int count = 0;
    beginEdit(0, 0);
    // Each line is searched once, because a bookmark belongs to a line. The count is therefore one
    // of lines: three matches on the same line add 1.
    for (int line = std::max(from.line, 0); line <= to.line && line < document.lineCount(); ++line) {
        QString matched;
        const int p = findRegExp(expression, document.lineText(line), line == from.line ? from.column : 0, true,
                                 wholeWord, &matched);
        // On the last line a match must end within the range. One at column 8 with 5 characters
        // ends at 13 and is dropped if the range stops at 12.
        if (p == -1 || (line == to.line && p + matched.size() > to.column))
            continue;
        setLineBookmark(line, fill);
        // The search service is optional; without it the line is still marked in the editor.
        if (search)
            search->addBookmark(path().toString(), line, -1, 0, fill);
        ++count;
    }
    endEdit(EditRepaintAll);
    emit message(count == 1 ? QStringLiteral("1 occurrence has been marked.")
                            : QStringLiteral("%1 occurrences have been marked.").arg(count));
}

// Adds at most one result, for the document as a whole. Only the file name is compared, without
// regard to case, so a match in a directory name does not count, while an empty text matches any
// document that has a file.
void CodeEdit::spotlightFind(const QString& text, HistoryManager* results)
{
    if (!documentHasFile || !results)
        return;
    if (!documentPath.fileName().toLower().contains(text.toLower()))
        return;
    const QString pathText = documentPath.toString();
    Bookmark found(pathText, -1, -1, pathText, 1, 0, 0, QStringLiteral("Open Editors"), 0);
    results->addItem(found);
}
