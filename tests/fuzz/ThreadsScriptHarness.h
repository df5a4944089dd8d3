// A threads script from arbitrary bytes run against the threads window's
// lists, its Debug.evaluate reading a FreeRTOS-like kernel in memory, and
// the threads and trace windows' session elements from arbitrary bytes. The
// script run must end within the poll limit and leave at most the maximum
// of thread rows.
#pragma once

#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "script/host/DebugScriptObjectClass.h"
#include "script/host/ScriptEnvironment.h"
#include "windows/debug/threads/ThreadsWindow.h"
#include "windows/debug/trace/TraceWindow.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <map>

namespace threadsscript {

constexpr int Maximum = 25;

// The kernel's lists as words of memory, read by the expressions of the
// tests' FreeRTOS script: a list holds its count and its first item, the end
// marker at +8; an item its next item and its owner; a task its name,
// priority and stack top. Memory nobody wrote reads 0.
struct KernelMemory {
    std::map<quint32, quint32> words;
    std::map<QString, quint32> symbols;
    std::map<quint32, QString> names;
};

class KernelImage : public SymbolicDebuggerInterface, public KernelMemory {
public:
    quint32 word(quint32 address) const
    {
        const auto it = words.find(address);
        return it == words.end() ? 0 : it->second;
    }
    // A list at the address holding the tasks; the last task's item leads
    // back to the end marker.
    void list(quint32 address, const std::vector<quint32>& tasks)
    {
        words[address] = quint32(tasks.size());
        quint32 previous = address + 4;
        for (quint32 task : tasks) {
            const quint32 item = task + 0x20;
            words[previous] = item;
            words[item + 4] = task;
            previous = item;
        }
        words[previous] = address + 8;
    }
    void task(quint32 address, const char* name, quint32 priority)
    {
        names[address] = QString::fromLatin1(name);
        words[address + 4] = priority;
        words[address + 8] = address + 0x100;
    }

    int frameCount() override { return 1; }
    quint32 frameAddress(int) override { return 0x100; }
    void functionNameAt(quint32, QString&, quint32&) override {}
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}
    bool evaluateExpression(const EvaluationContext&, const QString& name, const QString& expression,
                            VariableListBuilder* builder) override
    {
        static const QRegularExpression shapes(QStringLiteral(
            "^(?:&(?<symbol>\\w+)|\\(unsigned\\)(?<pointer>\\w+)|sizeof\\(List_t\\)|\\*\\(unsigned\\*\\)(?<word>-?\\d+)"
            "|(?:\\(unsigned\\))?\\(\\((?<type>List_t|ListItem_t|TCB_t)\\*\\)(?<at>-?\\d+)\\)->(?<member>[\\w.]+))$"));
        const QRegularExpressionMatch match = shapes.match(expression.simplified());
        if (!match.hasMatch())
            throw ParserException(QStringLiteral("cannot evaluate ") + expression);
        const auto symbol = [this](const QString& text) {
            const auto it = symbols.find(text);
            if (it == symbols.end())
                throw ParserException(QStringLiteral("no symbol ") + text);
            return it->second;
        };
        const quint32 at = quint32(match.captured(QStringLiteral("at")).toLongLong());
        const QString type = match.captured(QStringLiteral("type"));
        const QString member = match.captured(QStringLiteral("member"));
        quint32 value = 0;
        if (match.capturedLength(QStringLiteral("symbol"))) {
            value = symbol(match.captured(QStringLiteral("symbol")));
        } else if (match.capturedLength(QStringLiteral("pointer"))) {
            value = word(symbol(match.captured(QStringLiteral("pointer"))));
        } else if (match.capturedLength(QStringLiteral("word"))) {
            value = word(quint32(match.captured(QStringLiteral("word")).toLongLong()));
        } else if (type.isEmpty()) {
            value = 16; // sizeof(List_t)
        } else if (member == QLatin1String("pcTaskName")) {
            const auto it = names.find(at);
            builder->addValue(name, expression, ExpressionValue(it == names.end() ? QString() : it->second, 16),
                              QStringLiteral("char [16]"), QString());
            return true;
        } else {
            static const std::map<QString, quint32> offsets = {
                {QStringLiteral("uxNumberOfItems"), 0}, {QStringLiteral("xListEnd.pxNext"), 4},
                {QStringLiteral("pxNext"), 0},          {QStringLiteral("pvOwner"), 4},
                {QStringLiteral("uxPriority"), 4},      {QStringLiteral("pxTopOfStack"), 8}};
            const auto offset = offsets.find(member);
            if (offset == offsets.end())
                throw ParserException(QStringLiteral("no member ") + member);
            value = word(at + offset->second);
        }
        builder->addValue(name, expression, ExpressionValue(quint64(value), 4), QStringLiteral("unsigned int"),
                          QString());
        return true;
    }
};

// The tests' program at its stop: Work running, Low and IDLE ready, Recv
// waiting, Susp suspended.
inline KernelImage& kernel()
{
    static KernelImage made;
    static const bool filled = [] {
        const quint32 ready = 0x20000000;
        made.symbols = {{QStringLiteral("pxReadyTasksLists"), ready},
                        {QStringLiteral("pxDelayedTaskList"), 0x20000100},
                        {QStringLiteral("pxOverflowDelayedTaskList"), 0x20000104},
                        {QStringLiteral("xPendingReadyList"), 0x20000130},
                        {QStringLiteral("xSuspendedTaskList"), 0x20000140},
                        {QStringLiteral("pxCurrentTCB"), 0x20000150}};
        const quint32 work = 0x20001000, low = 0x20001200, recv = 0x20001400, susp = 0x20001600, idle = 0x20001800;
        made.task(work, "Work", 3);
        made.task(low, "Low", 1);
        made.task(recv, "Recv", 4);
        made.task(susp, "Susp", 2);
        made.task(idle, "IDLE", 0);
        for (quint32 p = 0; p < 5; ++p)
            made.list(ready + 16 * p, p == 3
                                          ? std::vector<quint32>{work}
                                          : (p == 1 ? std::vector<quint32>{low}
                                                    : (p == 0 ? std::vector<quint32>{idle} : std::vector<quint32>{})));
        made.words[0x20000100] = 0x20000110;
        made.words[0x20000104] = 0x20000120;
        made.list(0x20000110, {recv});
        made.list(0x20000120, {});
        made.list(0x20000130, {});
        made.list(0x20000140, {susp});
        made.words[0x20000150] = work;
        return true;
    }();
    (void)filled;
    return made;
}

// The script main window the Debug object reads the kernel through.
class KernelWindow : public ScriptMainWindow {
public:
    void initializeScriptContext(ESContext*) override {}
    void locateBookmark(const Bookmark&) override {}
    void setScriptRunning(bool) override {}
    bool build(int, bool, bool) override { return false; }
    QString buildConfiguration() override { return QString(); }
    void setBuildConfiguration(const QString&) override {}
    SymbolicDebuggerInterface* debugger() override { return &kernel(); }
    ObjectFileInterface* activeObjectFile(bool) override { return nullptr; }
};

inline int threadRowCount(Q3ListViewItem* row)
{
    int count = 0;
    for (; row; row = row->nextSibling())
        count += (dynamic_cast<ThreadsWindowListViewItem*>(row) ? 1 : 0) + threadRowCount(row->firstChild());
    return count;
}

// "name priority state" of every thread row.
inline QStringList threadRows(Q3ListViewItem* row)
{
    QStringList found;
    for (; row; row = row->nextSibling()) {
        if (dynamic_cast<ThreadsWindowListViewItem*>(row))
            found << row->text(0) + QLatin1Char(' ') + row->text(1) + QLatin1Char(' ') + row->text(2);
        found << threadRows(row->firstChild());
    }
    return found;
}

// Runs the text as the script's file with "update()" appended; false when
// the window holds more thread rows than the maximum. The rows' texts go to
// rows when given.
inline bool runThreadsScript(const QByteArray& text, QStringList* rows = nullptr)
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
    static KernelWindow kernelWindow;
    static DebugScriptObjectClass debugClass;
    registerDebugObject(&context, &debugClass);
    ScriptMainWindow* const before = scriptMainWindow;
    scriptMainWindow = &kernelWindow;
    ThreadsWindow::runScript(window, &context, QStringLiteral("update()\n"));
    scriptMainWindow = before;
    if (rows)
        *rows = threadRows(window->mainListView()->firstChild());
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
