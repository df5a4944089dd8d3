// The editor's navigation menus (include files, functions, bookmarks,
// breakpoints) and the steps to the next and previous function.
#include "editor/CodeEdit.h"

#include "editor/clang/ClangInterface.h"
#include "editor/language/LanguageSupport.h"

#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/commands/MenuTitle.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/widgets/TextIconLabel.h"
#include "images/Pixmaps.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QLayout>

#include <climits>

namespace {

// The narrowing list of functions (1) or include files (0) in the menu, and
// the tip naming the shortcut of the action when it has one.
void fillNarrowingMenu(CodeEdit* editor, RezovoPopupMenu* menu, int kind, const char* actionName)
{
    // The menu is filled anew each time it is about to show, so the previous list and tip go
    // first.
    menu->clear();
    SearchService* search = services().search();
    QWidget* list = search ? search->createFindMethodList(editor, kind, menu) : nullptr;
    if (list) {
        if (list->layout())
            list->layout()->setContentsMargins(1, 1, 1, 1);
        list->setMinimumWidth(350);
        auto* action = new QTx::SingleWidgetAction(list, menu);
        // Picking an entry closes the list inside this submenu; the connection closes the
        // surrounding context menu with it.
        if (editor->contextMenu)
            QObject::connect(action, SIGNAL(widgetClosed()), editor->contextMenu, SLOT(close()));
        menu->insertActionItem(action);
        // Focus given to the menu passes on to the list, so that typing narrows it.
        menu->setFocusProxy(list);
    }
    Actions* actions = Actions::instance();
    Q3Action* named = actions ? actions->findAction(QLatin1String(actionName)) : nullptr;
    // The tip is useful only with a shortcut to name. Without one the menu ends after the list.
    if (!named || named->accel().isEmpty())
        return;
    auto* title = new MenuTitle(QStringLiteral("Tip"), menu);
    menu->insertActionItem(new QTx::SingleWidgetAction(title, menu));
    auto* tip = new TextIconLabel(menu);
    if (QPixmap* icon = informationIcon())
        tip->setPixmap(*icon);
    tip->setText(QStringLiteral(" You can access this quickly using ") +
                 named->accel().toString(QKeySequence::NativeText));
    tip->setAutoFillBackground(true);
    // The same base colour is used behind the tip as for text areas; filling the background makes
    // it visible.
    QPalette palette = tip->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    tip->setPalette(palette);
    menu->insertActionItem(new QTx::SingleWidgetAction(tip, menu));
}

void fillLineMenu(CodeEdit* editor, RezovoPopupMenu* menu, const QVector<int>& lines, const QString& emptyText,
                  const char* lastAction)
{
    menu->clear();
    for (int line : lines)
        menu->insertItem(QStringLiteral("Line %1").arg(line + 1), line);
    // Refilled on every showing: one connection, made anew.
    QObject::disconnect(menu, SIGNAL(activated(int)), editor, nullptr);
    QObject::connect(menu, &Q3PopupMenu::activated, editor, [editor](int line) {
        // The signal carries the id of whichever item was activated, so an id that is not a line
        // of the document is ignored. The document may also have changed since the menu was
        // filled.
        if (line >= 0 && line < editor->lineCount())
            editor->gotoLine(line + 1);
    });
    if (lines.isEmpty()) {
        // The placeholder for an empty list is disabled so that it cannot be chosen.
        const int id = menu->insertItem(emptyText);
        menu->setItemEnabled(id, false);
    }
    menu->insertSeparator();
    if (Actions* actions = Actions::instance()) {
        if (Q3Action* action = actions->findAction(QLatin1String(lastAction)))
            action->addTo(menu);
    }
    clearMenuShortcuts(menu);
}

} // namespace

void CodeEdit::includeFilesMenuAboutToShow()
{
    fillNarrowingMenu(this, includeFilesMenu, 0, "EditFindInclude");
}

void CodeEdit::gotoFunctionMenuAboutToShow()
{
    fillNarrowingMenu(this, functionsMenu, 1, "EditFindMethod");
}

void CodeEdit::gotoBookmarkMenuAboutToShow()
{
    fillLineMenu(this, bookmarksMenu, bookmarkLines(), QStringLiteral("(No Bookmarks)"), "BookmarkClearAll");
}

void CodeEdit::gotoBreakpointMenuAboutToShow()
{
    fillLineMenu(this, breakpointsMenu, breakpointLines(), QStringLiteral("(No Breakpoints)"), "BreakpointDeleteAll");
}

void CodeEdit::preview(int line)
{
    if (line < 0)
        return;
    setTopLine(line - visibleLines / 2);
}

QVector<int> CodeEdit::bookmarkLines()
{
    QVector<int> lines;
    for (int n = 0; n < document.lineCount(); ++n) {
        if (document.lineFlags(n) & CodeEditLine::Bookmark)
            lines.append(n);
    }
    return lines;
}

// Asks every line for its state and so fills the cache in the line marks along the way; later
// calls are quick until invalidateBreakpointMarks().
QVector<int> CodeEdit::breakpointLines()
{
    QVector<int> lines;
    for (int n = 0; n < document.lineCount(); ++n) {
        const int state = breakpointState(n, document.lineRecord(n), nullptr);
        // Placed (2) and not yet placed (4) breakpoints are listed. Inactive ones, with state 0,
        // are left out.
        if (state >= 2 && state <= 4)
            lines.append(n);
    }
    return lines;
}

// Returns the zero-based line of the nearest symbol after or before the caret line. INT_MAX going
// forward and -1 going back mean none, and also that the clang interface was busy or the document
// could not be parsed.
int CodeEdit::adjacentFunctionLine(bool forward)
{
    int answer = forward ? INT_MAX : -1;
    // Like go to definition, the walk must not interleave with another
    // request to the code-index server.
    ClangInterface* clang = languageClangInterface();
    if (!clang || clang->isBusy() || !clang->tryLock())
        return answer;
    // Releases the lock on each return. The unit is disposed explicitly before the last one, so
    // this happens while the lock is still held.
    struct Unlock {
        ClangInterface* clang;
        ~Unlock() { clang->unlock(); }
    } unlock{clang};
    CXTranslationUnit tu = clangTranslationUnit(true, false);
    if (!tu)
        return answer;
    clang->visitFile(tu, true, false, documentPath.toString());
    const int c = caret.line;
    while (const CodeIndexRecord* record = clang->nextSymbol()) {
        const int d = record->line - 1;
        if (forward ? (c < d && d < answer) : (answer < d && d < c))
            answer = d;
    }
    clang->disposeTranslationUnit(tu);
    return answer;
}

void CodeEdit::findNextFunction()
{
    const int line = adjacentFunctionLine(true);
    // The sentinel must be caught before the line is used, because adding one to INT_MAX would
    // overflow.
    if (line == INT_MAX)
        emit message(QStringLiteral("No next procedure"));
    else
        gotoLine(line + 1);
}

void CodeEdit::findPrevFunction()
{
    const int line = adjacentFunctionLine(false);
    if (line < 0)
        emit message(QStringLiteral("No next procedure"));
    else
        gotoLine(line + 1);
}
