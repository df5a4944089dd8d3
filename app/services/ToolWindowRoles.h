/*
 * Keeps the tool window role names in one macro table, so that the constants, their texts and the
 * list from all() cannot drift apart. The table is expanded here into extern declarations, and in
 * ToolWindowRoles.cpp into the definitions and the list. isRole() checks a name against that list.
 * A constant's value is its own identifier as text, so the constant and the spelled-out name are
 * interchangeable as role names.
 */
#pragma once

// The roles of the single tool windows: each registers once with the main
// window under one of these names (RezovoWindow::registerToolWindow), and
// RezovoWindow::toolWindow(role) finds it; a role not registered yet is null.

#include <QString>
#include <QStringList>

namespace ToolWindowRoles {

// X is applied to one entry after another, and the macro passed in supplies the semicolon or comma
// that follows. An entry becomes both a variable name and a string, so it must be a valid
// identifier, and renaming one also changes the text that windows are registered and found by. A
// duplicate entry fails to compile where the constants are defined. A new role needs just one more
// X(...) line, with a trailing backslash on each line but the last.
#define ZQ_TOOL_WINDOW_ROLES(X)                                                                                        \
    X(ProjectExplorer)                                                                                                 \
    X(Breakpoints)                                                                                                     \
    X(Bookmarks)                                                                                                       \
    X(Outline)                                                                                                         \
    X(ClipboardRing)                                                                                                   \
    X(FindResults)                                                                                                     \
    X(References)                                                                                                      \
    X(SymbolBrowser)                                                                                                   \
    X(CallGraph)                                                                                                       \
    X(MemoryUsage)                                                                                                     \
    X(Disassembly)                                                                                                     \
    X(CallStack)                                                                                                       \
    X(Autos)                                                                                                           \
    X(Threads)                                                                                                         \
    X(Watch1)                                                                                                          \
    X(Watch2)                                                                                                          \
    X(Watch3)                                                                                                          \
    X(Watch4)                                                                                                          \
    X(HelpBrowser)                                                                                                     \
    X(HelpContents)                                                                                                    \
    X(Dashboard)                                                                                                       \
    X(History)                                                                                                         \
    X(Downloads)                                                                                                       \
    X(SourceBrowser)                                                                                                   \
    X(Terminal)                                                                                                        \
    X(Script)                                                                                                          \
    X(Output)                                                                                                          \
    X(PendingChanges)                                                                                                  \
    X(DebugTerminal)                                                                                                   \
    X(DiskExplorer)                                                                                                    \
    X(Calculator)                                                                                                      \
    X(ForthConsole)                                                                                                    \
    X(Trace)                                                                                                           \
    X(ExecutionCounts)

// X(Watch1) becomes "extern const char* const Watch1;". A const pointer at namespace scope has
// internal linkage by default, so without extern the definitions would stay private to their
// source file.
#define ZQ_DECLARE_ROLE(name) extern const char* const name;
// Only the helper macro is undefined afterwards; the table macro must outlive this header because
// ToolWindowRoles.cpp expands it again. Compare the constants by content, not by address.
ZQ_TOOL_WINDOW_ROLES(ZQ_DECLARE_ROLE)
#undef ZQ_DECLARE_ROLE

// Every role, in table order.
QStringList all();
// Exact, case-sensitive match: "Watch1" is a role, while "watch1", "Watch5" and an empty name are
// not. True says nothing about whether a window has registered under the name.
bool isRole(const QString& name);

} // namespace ToolWindowRoles
