/*
 * Supplies what the tests need to hold the stack windows against one small program, either as a
 * file alone or halted under a debugger. A file is opened directly through a small owner of reader
 * and view. For the halted program, a test fixture installs its own window factory, starts a
 * session on request and lends the session's debugger to the window as a plain pointer. The window
 * answers from that pointer and from a program path, so a test sets them before a tool window
 * asks, and the pointer is cleared before the session ends.
 */
#pragma once

// A main window whose debugger runs the stack windows' program on qemu,
// stopped in stop_here (main -> outer -> inner -> stop_here).

#include "tests/debugger/QemuSession.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "debugger/ElfDwarfFile.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfObjectFileInterface.h"

#include "MainWindowTestSupport.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace stackprogram {

inline QString fixture(const char* name)
{
    return QString::fromStdString(std::string(ZQ_STACK_FIXTURE_DIR)) + QLatin1Char('/') + QLatin1String(name);
}

// The program file opened for its object-file view.
struct OpenedProgramFile {
    explicit OpenedProgramFile(const QString& path) : file(Path(path))
    {
        file.open(true, 0, false, false, false);
        objects = std::make_unique<ElfDwarfObjectFileInterface>(&file);
    }
    ElfDwarfFile file;
    // Points into file, so it is declared after it and destroyed first.
    std::unique_ptr<ElfDwarfObjectFileInterface> objects;
};

class StackProgramWindow : public PlainRezovoWindow {
public:
    bool targetConnected() override { return target != nullptr; }
    SymbolicDebuggerInterface* debugger() override { return target; }
    // The program as the active project's output, opened as the edition
    // windows open it: debug information only when more than the symbols is
    // asked for.
    QString activeProjectOutputFile() override
    {
        return program.isEmpty() ? PlainRezovoWindow::activeProjectOutputFile() : program;
    }
    ObjectFileInterface* loadObjectFile(const QString& path, bool symbolsOnly) override
    {
        if (program.isEmpty())
            return nullptr;
        ElfDwarfFile* file = files.open(Path(path), !symbolsOnly, 0, false, false, false);
        if (!file)
            return nullptr;
        auto* objectFile = new ElfDwarfObjectFileInterface(file, &files);
        // The object file is still used after this release, so it relies on the interface having
        // been built on the open file beforehand.
        files.release(file);
        loaded.push_back(std::unique_ptr<ObjectFileInterface>(objectFile));
        return objectFile;
    }
    // Only the files it loaded itself: a test's own cached file stays the test's.
    void releaseObjectFile(ObjectFileInterface* objectFile) override
    {
        loaded.erase(std::remove_if(loaded.begin(), loaded.end(),
                                    [objectFile](const auto& owned) { return owned.get() == objectFile; }),
                     loaded.end());
    }
    SymbolicDebuggerInterface* target = nullptr;
    QString program;
    ElfDwarfFiles files;
    // Declared after files, so that these interfaces are destroyed before the store whose address
    // they were given.
    std::vector<std::unique_ptr<ObjectFileInterface>> loaded;
};

class StackWindowsOnProgram : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        if (!QFile::exists(fixture("stack.elf")))
            GTEST_SKIP() << "the stack program was not built";
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new StackProgramWindow; });
        makeWindow(false);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is no window yet. The borrowed
        // debugger pointer is cleared here because session.reset() below destroys what it points
        // to.
        if (window) {
            static_cast<StackProgramWindow*>(window.get())->target = nullptr;
            window->setCachedObjectFile(nullptr);
        }
        session.reset();
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    // Gives the 1-based number of the first source line that contains the marker, or 0 when the
    // source can't be read or has no such line.
    static int lineOf(const char* marker)
    {
        QFile source(QString::fromStdString(std::string(ZQ_STACK_SOURCE)));
        if (!source.open(QIODevice::ReadOnly))
            return 0;
        const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QLatin1String(marker)))
                return i + 1;
        return 0;
    }
    bool startSession()
    {
        session = std::make_unique<qemusession::Session>();
        if (!session->start(fixture("stack.elf").toStdString()).empty() || !session->runToMain())
            return false;
        DebuggerBreakpoint* stop = session->debugger->setSourceBreakpoint(
            QString(), Path(QString::fromStdString(std::string(ZQ_STACK_SOURCE))), lineOf("stop: here"), 0, false,
            false, QString(), QString());
        session->debugger->go();
        const bool stopped = session->waitForStop();
        session->debugger->deleteBreakpoint(stop);
        // The window learns of the debugger only once the wait for the stop is over; until then
        // targetConnected() is false.
        static_cast<StackProgramWindow*>(window.get())->target = session->debugger.get();
        window->setState(RezovoWindow::Stopped);
        window->setCurrentFrame(0);
        return stopped;
    }
    std::unique_ptr<qemusession::Session> session;
};

} // namespace stackprogram
