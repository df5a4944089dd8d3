#pragma once

// The element names under which windows keep their state in a session file
// (".qvSession"): each session object registers with the main window under
// one of these names (RezovoWindow::registerSessionObject). They are element
// names of saved files and never change; a new window adds a name.

#include <QStringList>

namespace SessionNames {

#define ZQ_SESSION_NAMES(X)                                                                                            \
    X(ProjectExplorer, "ProjectExplorer")                                                                              \
    X(Breakpoints, "Breakpoints")                                                                                      \
    X(Bookmarks, "Bookmarks")                                                                                          \
    X(Watch1, "Watch1")                                                                                                \
    X(Watch2, "Watch2")                                                                                                \
    X(Watch3, "Watch3")                                                                                                \
    X(Watch4, "Watch4")                                                                                                \
    X(MemoryWindows, "MemoryWindows")                                                                                  \
    X(FrameBufferWindows, "FrameBufferWindows")                                                                        \
    X(Registers, "Registers")                                                                                          \
    X(Threads, "Threads")                                                                                              \
    X(Trace, "Trace")                                                                                                  \
    X(ExecutionCounts, "ExecutionCounts")                                                                              \
    X(Terminal, "Terminal")

#define ZQ_DECLARE_SESSION_NAME(id, text) extern const char* const id;
ZQ_SESSION_NAMES(ZQ_DECLARE_SESSION_NAME)
#undef ZQ_DECLARE_SESSION_NAME

// Every name, in table order.
QStringList all();
bool isName(const QString& name);

} // namespace SessionNames
