// Download and verify of a generated program through the edition window's
// load-file lists and the "GDB Server" interface on qemu, with the target log
// and progress live, beside gdb-multiarch's load and compare-sections on a
// qemu of its own (start-up and target remote outside the timed part).

#include "BenchGdb.h"
#include "BenchMainWindow.h"

#include "app/debugger/QuandrelWindow.h"
#include "app/debugger/RezovoProjectTargetInterfaceHelperFunctions.h"
#include "app/debugger/TargetInterfaceRegistry.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfLoadFileFactory.h"
#include "debugger/GdbServerTargetInterface.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Path.h"
#include "toolchains/GCCDiagnosticParser.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

template <typename Work> double elapsedSeconds(Work work)
{
    // The steady clock never steps back, so a change of the system time during the work cannot
    // distort the result.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The debugger, disassembly and object-file hooks do nothing here, so a run exercises the
// load-file work without a debug session behind it. The diagnostic parser is a real one.
class BenchQuandrelWindow : public QuandrelWindow {
public:
    SymbolicDebuggerInterface* createDebugger(ProjectElement*, const QString&, TargetInterface*,
                                              TargetIOServer*) override
    {
        return nullptr;
    }
    void disassembleLoadSection(ProjectElement*, const QString&, uint32_t, uint32_t, const uint8_t*, QStringList&,
                                DisassemblyLineMap&) override
    {
    }
    DiagnosticParser* createDiagnosticParser() override { return new GCCDiagnosticParser; }
    ObjectFileInterface* loadObjectFile(const QString&, bool) override { return nullptr; }
    void releaseObjectFile(ObjectFileInterface*) override {}
};

// A program of code and data of about the size, linked at the start of the
// MPS2's RAM; its path, empty when the compiler failed.
std::string buildProgram(const QTemporaryDir& dir, int kilobytes)
{
    const std::string source = dir.filePath(QStringLiteral("program.c")).toStdString();
    const std::string elf = dir.filePath(QStringLiteral("program.elf")).toStdString();
    std::string text = "const unsigned data[] = {";
    // Half of the requested size goes into the table at four bytes a word: 256 KB gives 32768
    // words, or 128 KiB. The functions below make up the code part, four per kilobyte, so 1024 of
    // them for 256.
    const int words = kilobytes * 1024 / 8;
    // The product is unsigned and wraps at 32 bits, which scatters the values so that neighbouring
    // words differ. For i = 0 the word is 0x5a5a5a5a, written as 1515870810u.
    for (int i = 0; i < words; ++i)
        text += std::to_string((i * 2654435761u) ^ 0x5a5a5a5au) + "u,";
    text += "};\nunsigned sum(int n) { unsigned s = 0; for (int i = 0; i < n; ++i) s += data[i]; return s; }\n";
    for (int i = 0; i < kilobytes * 4; ++i)
        text += "unsigned f" + std::to_string(i) + "(unsigned x) { return sum((int)(x & 7)) * " +
                std::to_string(i + 3) + "u + x; }\n";
    // Reset is the entry point named to the linker. It must not return, because -nostdlib leaves
    // no start-up code to return to.
    text += "void Reset(void) { for (;;) f0(sum(4)); }\n";
    QFile file(QString::fromStdString(source));
    if (!file.open(QIODevice::WriteOnly))
        return std::string();
    file.write(text.data(), qint64(text.size()));
    // Closing flushes the source to disk before the compiler reads it.
    file.close();
    int status = 0;
    commandOutput("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -O0 -nostdlib -Wl,--entry=Reset -Wl,-Ttext=0x0 -o " +
                      shellQuote(elf) + " " + shellQuote(source) + " 2>&1",
                  &status);
    return status == 0 ? elf : std::string();
}

// Builds one program and one project, then in each iteration starts a fresh qemu, connects, and
// times download and verify separately. The best time of each is kept and set against gdb's best
// load and compare-sections of the same ELF file.
void BM_DownloadAndVerify(benchmark::State& state)
{
    const std::string missing = missingProgram({"qemu-system-arm", "gdb-multiarch", "arm-none-eabi-gcc"});
    if (!missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    BenchMainWindow bench;
    if (!bench.prepare(state))
        return;
    // The factory is set before the window is made, since the static_cast on createWindow's result
    // is unchecked and needs a QuandrelWindow.
    StartUp::setWindowFactory([] { return new BenchQuandrelWindow; });
    auto* window = static_cast<QuandrelWindow*>(bench.createWindow());
    window->createBuildSlots();
    StartUp::connectWindow(window);
    QTemporaryDir dir;
    const std::string elf = buildProgram(dir, fullOrSmoke(256, 4));
    if (elf.empty()) {
        state.SkipWithError("the program did not build");
        return;
    }

    ProjectElement* solution = g_projectSystem->createSolution(QStringLiteral("Bench"), dir.path());
    auto* configuration = new ProjectElement(QStringLiteral("configuration"));
    configuration->setName(QStringLiteral("Debug"));
    solution->appendChild(configuration);
    // The Debug configuration is in the solution and the inherited ones are refreshed before the
    // project is created; the connection below asks for Debug by name.
    g_projectSystem->updateInheritedConfigurations(solution);
    ProjectElement* project =
        g_projectSystem->createProject(solution, QStringLiteral("App"), dir.path(), QStringLiteral("Executable"));
    // The services, registry, files and factory are locals handed on by address. The registry
    // refers to the services and the factory to the files, so each is declared after what it uses
    // and is destroyed before it.
    RezovoProjectTargetInterfaceHelperFunctions services(window);
    TargetInterfaceRegistry registry(&services);
    ElfDwarfFiles files;
    ElfDwarfLoadFileFactory factory(&files, "*.elf");
    window->setTargetServices(&services);
    window->setTargetInterfaceRegistry(&registry);
    window->setLoadFileFactory(&factory);
    // The lookup is by display name and the cast is unchecked, so the name must belong to the GDB
    // server interface.
    auto* target = static_cast<GdbServerTargetInterface*>(registry.find("GDB Server"));
    auto set = [&](PropertyClass* option, const std::string& value) {
        g_projectSystem->setPropertyValue(project, option, QStringLiteral("Common"), QString::fromStdString(value));
    };

    // A negative value means no run measured yet, which lets the first result replace it whatever
    // its size.
    double download = -1;
    double verify = -1;
    for (auto _ : state) {
        // Started as the anchor's qemu is, so that both write over the same state.
        qemusession::Qemu qemu;
        // The port differs with the qemu instance, so the connection properties are set again
        // after each start.
        if (!qemu.start(elf)) {
            state.SkipWithError("qemu did not start");
            break;
        }
        set(target->backEnd().autostartServerClass, "No");
        set(target->backEnd().hostnameClass, "127.0.0.1");
        set(target->backEnd().portClass, std::to_string(qemu.port()));
        window->connectTargetInterface(target, false, project, QStringLiteral("Debug"));
        if (!window->targetConnected()) {
            state.SkipWithError("the target did not connect");
            break;
        }
        // The unique_ptr owns the load file while the list gets the bare pointer. The list is
        // declared later and therefore goes first.
        std::unique_ptr<LoadFileInterface> file =
            window->openLoadFile(Path(QString::fromStdString(elf)), QStringLiteral("elf"), nullptr, QString());
        LoadFileList list;
        appendLoadFile(list, file.get(), elf.c_str(), false);
        // The result is dropped: the call is made here so that any work of reading the sections
        // falls before the timed download.
        file->sections();
        double seconds = elapsedSeconds([&] { window->downloadLoadFiles(list, false); });
        // Keeps the smallest time so far: runs of 0.30, 0.25 and 0.28 s leave 0.25.
        download = download < 0 || seconds < download ? seconds : download;
        seconds = elapsedSeconds([&] { window->verifyLoadFiles(list, false, false, false); });
        verify = verify < 0 || seconds < verify ? seconds : verify;
        // The reported time is the sum of the two best times so far, not this iteration's own. The
        // two may come from different iterations.
        state.SetIterationTime(download + verify);
        // Passing a null target lets go of the connection while qemu is still running; the Qemu
        // object is destroyed at the end of the iteration.
        window->connectTargetInterface(nullptr, false, nullptr, QString());
    }

    std::string error;
    const double gdbLoad = bestGdbSeconds(elf, {}, {"load"}, error);
    const double gdbCompare = bestGdbSeconds(elf, {}, {"compare-sections"}, error);
    // A negative time marks a failed gdb run, and the shared error string holds the message.
    // Checking first keeps such a value out of the ratios.
    if (gdbLoad < 0 || gdbCompare < 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["download_ms"] = download * 1000;
    state.counters["verify_ms"] = verify * 1000;
    state.counters["anchor_load_ms"] = gdbLoad * 1000;
    state.counters["anchor_compare_ms"] = gdbCompare * 1000;
    // Below 1 the window is faster than gdb: 0.5 s against 0.25 s gives 2.
    state.counters["x_anchor_load"] = download / gdbLoad;
    state.counters["x_anchor_compare"] = verify / gdbCompare;
    // The window is destroyed while the services, registry and factory it was given are still
    // alive.
    bench.destroyWindow();
    StartUp::setWindowFactory(nullptr);
}

} // namespace

BENCHMARK(BM_DownloadAndVerify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
