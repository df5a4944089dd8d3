/*
 * Holds the wiring of actions and of window signals as tables of text instead of connect calls.
 * actionWiringRows expands ActionWiringTable.h through four local macros, one per kind of row, and
 * ruleProxySlot derives the slot text for the kind that gives none. windowSignalRows lists sender,
 * signal, receiver and slot. Both tables are built on the first call and then handed out by
 * reference, so later calls cost no rebuild. A misspelt name or signature in them compiles all the
 * same.
 */
#include "ActionWiring.h"

#include "app/services/Services.h"

// The size is written out: a thirty-first name would not compile, while a removed one would leave
// a null pointer at the end.
const char* const kBuildActionNames[30] = {
    "BuildBuildSolution",
    "BuildRebuildSolution",
    "BuildCleanSolution",
    "BuildBatchBuildSolution",
    "BuildBatchRebuildSolution",
    "BuildBatchCleanSolution",
    "ExportBatchBuildSolution",
    "BuildBuildProject",
    "BuildRebuildProject",
    "BuildCleanProject",
    "BuildBatchBuildProject",
    "BuildBatchRebuildProject",
    "BuildBatchCleanProject",
    "ExportBatchBuildProject",
    "BackgroundBuildBuildProject",
    "BuildCompile",
    "BuildLink",
    "BuildBuildSelection",
    "BuildRebuildSelection",
    "BuildCleanSelection",
    "ExportBuildSelection",
    "BatchBuildBuildSelection",
    "BatchBuildRebuildSelection",
    "BatchBuildCleanSelection",
    "BatchExportBuildSelection",
    "BuildBuildSelectionOnly",
    "BuildRebuildSelectionOnly",
    "BuildCleanSelectionOnly",
    "ExportBuildSelectionOnly",
    "ExportMakefileSelection",
};

// Strips at most one leading group word, lowers the first letter left and adds the brackets:
// EditSelectAll gives selectAll(), while BuildCompile, with no listed group, gives buildCompile().
// The action must not be empty, since its first character is rewritten.
QString ruleProxySlot(const QString& action)
{
    static const char* const groups[] = {"Edit", "HTML", "Compare", "Tool", "View", "File", "Debug"};
    QString rest = action;
    for (const char* group : groups) {
        const QString word = QString::fromLatin1(group);
        // The size test keeps an action that is just a group word whole: Edit becomes edit()
        // rather than an empty name.
        if (action.startsWith(word) && action.size() > word.size()) {
            rest = action.mid(word.size());
            break;
        }
    }
    rest[0] = rest[0].toLower();
    return rest + QStringLiteral("()");
}

const QList<ActionWiringRow>& actionWiringRows()
{
    static const QList<ActionWiringRow> rows = [] {
        QList<ActionWiringRow> table;
        const QString activated = QStringLiteral("activated()");
// These macros append to the local table, so the include below must stay inside this lambda. Only
// this kind names its own signal; the other three use activated().
#define ZQ_DIRECT(action, slot, signal)                                                                                \
    table.append(                                                                                                      \
        {ActionWiringRow::Direct, QStringLiteral(action), QString(), QStringLiteral(slot), QStringLiteral(signal)});
#define ZQ_RULE_PROXY(action)                                                                                          \
    table.append({ActionWiringRow::RuleProxy, QStringLiteral(action), QString(),                                       \
                  ruleProxySlot(QStringLiteral(action)), activated});
#define ZQ_PROXY(action, slot)                                                                                         \
    table.append({ActionWiringRow::Proxy, QStringLiteral(action), QString(), QStringLiteral(slot), activated});
// The role comes first in the macro's arguments but goes into the third field of the row, after
// the action.
#define ZQ_TOOL(role, action, slot)                                                                                    \
    table.append(                                                                                                      \
        {ActionWiringRow::ToolWindow, QStringLiteral(action), QStringLiteral(role), QStringLiteral(slot), activated});
#include "ActionWiringTable.h"
#undef ZQ_DIRECT
#undef ZQ_RULE_PROXY
#undef ZQ_PROXY
#undef ZQ_TOOL
        return table;
    }();
    return rows;
}

// Fetches the service at each call instead of keeping a pointer; it is used unchecked, so it must
// be available by then.
void SourceControlRelay::showLog()
{
    services().sourceControl()->showLog();
}

const QList<WindowSignalRow>& windowSignalRows()
{
    static const QList<WindowSignalRow> rows = [] {
        QList<WindowSignalRow> table;
        // All four arguments are plain text of the same type, so a swapped sender and receiver
        // would compile unnoticed.
        auto row = [&table](const char* sender, const char* signal, const char* receiver, const char* slot) {
            table.append({QString::fromLatin1(sender), QString::fromLatin1(signal), QString::fromLatin1(receiver),
                          QString::fromLatin1(slot)});
        };
        row("ClipboardRing", "pasteText(QString)", "", "pasteText(QString)");
        for (const char* role : {"Breakpoints", "Bookmarks", "Watch1", "Watch2", "Watch3", "Watch4"})
            row("", "fileLinesChanged(Path,int,int)", role, "editorLinesChanged(Path,int,int)");
        // FindResults takes the same signal as the six roles above but through a slot of another
        // name, hence its own row.
        row("", "fileLinesChanged(Path,int,int)", "FindResults", "fileLinesChanged(Path,int,int)");
        row("", "fileSaved(Path)", "ProjectExplorer", "fileSaved(Path)");
        row("Breakpoints", "sourceBreakpointStateChanged(Path,int)", "", "sourceBreakpointStateChanged(Path,int)");
        row("", "stoppingDebugger()", "ScriptSystem", "requestStop()");
        row("", "stoppingDebugger()", "Autos", "reset()");
        row("References", "locateBookmark(Bookmark)", "", "locateBookmark(Bookmark)");
        row("FindResults", "locateBookmark(Bookmark)", "", "locateBookmark(Bookmark)");
        row("FindResults", "message(QString)", "", "showMessage(QString)");
        row("FindResults", "error(QString)", "StatusBar", "error(QString)");
        row("FindResults", "warning(QString)", "StatusBar", "warning(QString)");
        row("FindResults", "note(QString)", "StatusBar", "note(QString)");
        row("Bookmarks", "locateBookmark(Bookmark)", "", "locateBookmark(Bookmark)");
        row("Bookmarks", "message(QString)", "", "showMessage(QString)");
        row("HelpBrowser", "highlighted(QString)", "", "linkHighlighted(QString)");
        row("HelpBrowser", "linkClicked(QString)", "", "linkClicked(QString)");
        row("HelpBrowser", "contextMenuRequested(QPoint)", "", "webBrowserContextMenuRequested(QPoint)");
        row("HelpBrowser", "message(QString)", "StatusBar", "showMessage(QString)");
        row("ProjectExplorer", "message(QString)", "StatusBar", "showMessage(QString)");
        return table;
    }();
    return rows;
}
