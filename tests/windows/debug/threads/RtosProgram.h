// The threads window's FreeRTOS program on qemu: a main window and a script
// main window whose debugger is the session's, the stop line, and gdb's
// commands that walk the kernel's lists as the tests' threads script does.
#pragma once

#include "app/mainwindow/PlainRezovoWindow.h"
#include "debugger/ElfDwarfFile.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "script/host/ScriptEnvironment.h"

#include <QFile>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace rtosprogram {

class RtosWindow : public PlainRezovoWindow {
public:
    bool targetConnected() override { return target != nullptr; }
    SymbolicDebuggerInterface* debugger() override { return target; }
    SymbolicDebuggerInterface* target = nullptr;
};

// The script objects reach the debugger and the program's symbols through
// the script main window, which the plain main window does not install.
class ScriptDebuggerWindow : public ScriptMainWindow {
public:
    void initializeScriptContext(ESContext*) override {}
    void locateBookmark(const Bookmark&) override {}
    void setScriptRunning(bool) override {}
    bool build(int, bool, bool) override { return false; }
    QString buildConfiguration() override { return QString(); }
    void setBuildConfiguration(const QString&) override {}
    SymbolicDebuggerInterface* debugger() override { return target; }
    ObjectFileInterface* activeObjectFile(bool) override { return objects.get(); }
    void open(const QString& path)
    {
        file = std::make_unique<ElfDwarfFile>(Path(path));
        file->open(true, 0, false, false, false);
        objects = std::make_unique<ElfDwarfObjectFileInterface>(file.get());
    }
    SymbolicDebuggerInterface* target = nullptr;
    std::unique_ptr<ElfDwarfFile> file;
    std::unique_ptr<ElfDwarfObjectFileInterface> objects;
};

inline int stopLine()
{
    QFile source(QString::fromStdString(std::string(ZQ_RTOS_SOURCE)));
    if (!source.open(QIODevice::ReadOnly))
        return 0;
    const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1String("stop: here")))
            return i + 1;
    return 0;
}

// A gdb command file defining "walk LIST STATE": one "name priority state"
// line per task of the list, "executing" for the running one.
inline bool writeWalkCommand(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("define walk\n"
               "  set $n = ($arg0).uxNumberOfItems\n"
               "  set $item = ($arg0).xListEnd.pxNext\n"
               "  while $n > 0\n"
               "    set $tcb = (TCB_t*)$item->pvOwner\n"
               "    printf \"%s %d \", $tcb->pcTaskName, $tcb->uxPriority\n"
               "    if $tcb == pxCurrentTCB\n"
               "      echo executing\\n\n"
               "    else\n"
               "      echo $arg1\\n\n"
               "    end\n"
               "    set $item = $item->pxNext\n"
               "    set $n = $n - 1\n"
               "  end\n"
               "end\n");
    return true;
}

// The walks over every list the threads script reads.
inline std::vector<std::string> walkCommands()
{
    return {"walk pxReadyTasksLists[4] runnable",   "walk pxReadyTasksLists[3] runnable",
            "walk pxReadyTasksLists[2] runnable",   "walk pxReadyTasksLists[1] runnable",
            "walk pxReadyTasksLists[0] runnable",   "walk *pxDelayedTaskList wait",
            "walk *pxOverflowDelayedTaskList wait", "walk xPendingReadyList runnable",
            "walk xSuspendedTaskList suspended"};
}

} // namespace rtosprogram
