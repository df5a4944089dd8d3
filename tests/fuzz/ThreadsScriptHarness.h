// A threads script from arbitrary bytes run against the threads window's
// lists, and the threads and trace windows' session elements from arbitrary
// bytes. The script run must end within the poll limit and leave at most
// the maximum of thread rows.
#pragma once

#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "windows/debug/threads/ThreadsWindow.h"
#include "windows/debug/trace/TraceWindow.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <functional>

namespace threadsscript {

constexpr int Maximum = 25;

inline int threadRowCount(Q3ListViewItem* row)
{
    int count = 0;
    for (; row; row = row->nextSibling())
        count += (dynamic_cast<ThreadsWindowListViewItem*>(row) ? 1 : 0) + threadRowCount(row->firstChild());
    return count;
}

// Runs the text as the script's file with "update()" appended; false when
// the window holds more thread rows than the maximum.
inline bool runThreadsScript(const QByteArray& text)
{
    static QTemporaryDir dir;
    static ThreadsWindow* window = [] {
        setMessageBoxTestHook([](const QString&, const QString&) { return 1; });
        auto* made = new ThreadsWindow(QStringLiteral("Threads"), nullptr, "FuzzThreads");
        made->setMaximumThreads(Maximum);
        return made;
    }();
    const QString path = dir.filePath(QStringLiteral("threads.js"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    file.write(text);
    file.close();
    window->setScriptPath(Path(path));
    window->clearLists();
    ThreadsWindowESContext context;
    ESContext::initialize(&context);
    // The engine's budget bounds what a script can allocate.
    context.setMemoryLimit(size_t(64) << 20);
    ThreadsWindow::runScript(window, &context, QStringLiteral("update()\n"));
    return threadRowCount(window->mainListView()->firstChild()) <= Maximum;
}

// Restores, saves and restores again both windows' session elements.
inline bool runSessionElements(const QByteArray& bytes)
{
    static ThreadsWindow* threads = new ThreadsWindow(QStringLiteral("Threads"), nullptr, "FuzzThreadsSession");
    static TraceWindow* trace = new TraceWindow(QStringLiteral("Trace"), nullptr, "FuzzTraceSession");
    QDomDocument document;
    if (!document.setContent(bytes))
        return true;
    QDomElement root = document.documentElement();
    threads->restoreSession(document, root, QString());
    trace->restoreSession(document, root, QString());
    const QStringList shown = threadsDisplayState().shownLists;
    const bool enabled = trace->traceEnabledSetting();
    QDomDocument saved;
    QDomElement top = saved.createElement(QStringLiteral("s"));
    saved.appendChild(top);
    threads->saveSession(saved, top, QString());
    trace->saveSession(saved, top, QString());
    QDomDocument again;
    again.setContent(saved.toString());
    QDomElement againTop = again.documentElement();
    threads->restoreSession(again, againTop, QString());
    trace->restoreSession(again, againTop, QString());
    return threadsDisplayState().shownLists == shown && trace->traceEnabledSetting() == enabled;
}

} // namespace threadsscript
