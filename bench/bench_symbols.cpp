// The symbol browser's fill, flat and grouped by source file, beside
// `arm-none-eabi-nm -S --defined-only` on the same firmware. The firmware is
// the corpus STM32CubeF0 HAL and LL drivers compiled with -ffunction-sections
// for several devices, each device's global names given its own prefix so
// that they stay apart, and linked with -Wl,--no-gc-sections: over 5,000
// symbols. Ours is the best CPU time of this thread for one fill of the
// window with the program file open, as the main window keeps it (opening
// it once is reported beside); the peer's is the best CPU time of its runs.
// ZQ_BENCH_SMOKE=1 links one device's drivers of about 500 symbols and runs
// each once.
#include "BenchMainWindow.h"
#include "BenchSupport.h"

#include "app/mainwindow/WindowSettings.h"
#include "debugger/ElfDwarfFile.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "windows/search/symbols/SymbolBrowserInstaller.h"
#include "windows/search/symbols/SymbolsListView.h"
#include "windows/search/symbols/SymbolsWindow.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>

namespace {

QString driverDir()
{
    return QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + QStringLiteral("/cdt-projects/STM32CubeF0/Drivers");
}

bool runTool(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

// The definitions the drivers expect of a device's start-up code.
const char* const SystemSource = "unsigned int SystemCoreClock = 8000000;\n"
                                 "const unsigned char AHBPrescTable[16] = {0, 0, 0, 0, 0, 0, 0, 0,\n"
                                 "                                         1, 2, 3, 4, 6, 7, 8, 9};\n"
                                 "const unsigned char APBPrescTable[8] = {0, 0, 0, 0, 1, 2, 3, 4};\n"
                                 "void SystemCoreClockUpdate(void) {}\n"
                                 "int main(void) { for (;;) ; }\n";

// Compiles the drivers for one device into dir/<device>/, renames its global
// definitions to carry the device's prefix, and returns the objects.
QStringList deviceObjects(const QString& dir, const QString& device, const QStringList& sources)
{
    const QString out = dir + QLatin1Char('/') + device;
    QDir().mkpath(out);
    QFile::copy(driverDir() + QStringLiteral("/STM32F0xx_HAL_Driver/Inc/stm32f0xx_hal_conf_template.h"),
                out + QStringLiteral("/stm32f0xx_hal_conf.h"));
    QFile system(out + QStringLiteral("/system.c"));
    if (system.open(QIODevice::WriteOnly))
        system.write(SystemSource);
    system.close();
    const QStringList common{QStringLiteral("-c"),
                             QStringLiteral("-mcpu=cortex-m0"),
                             QStringLiteral("-mthumb"),
                             QStringLiteral("-O0"),
                             QStringLiteral("-gdwarf-4"),
                             QStringLiteral("-ffunction-sections"),
                             QStringLiteral("-D") + device,
                             QStringLiteral("-DUSE_HAL_DRIVER"),
                             QStringLiteral("-DUSE_FULL_LL_DRIVER"),
                             QStringLiteral("-I") + out,
                             QStringLiteral("-I") + driverDir() + QStringLiteral("/STM32F0xx_HAL_Driver/Inc"),
                             QStringLiteral("-I") + driverDir() + QStringLiteral("/CMSIS/Device/ST/STM32F0xx/Include"),
                             QStringLiteral("-I") + driverDir() + QStringLiteral("/CMSIS/Include")};
    QStringList objects;
    // Three compilers at a time: the machine is shared.
    QStringList pending = sources;
    pending << system.fileName();
    while (!pending.isEmpty()) {
        std::vector<std::unique_ptr<QProcess>> running;
        QStringList outputs;
        for (int i = 0; i < 3 && !pending.isEmpty(); ++i) {
            const QString source = pending.takeFirst();
            const QString object = out + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".o");
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(QStringLiteral("arm-none-eabi-gcc"), QStringList(common)
                                                                           << source << QStringLiteral("-o") << object);
            outputs << object;
        }
        for (size_t i = 0; i < running.size(); ++i)
            if (running[i]->waitForFinished(300000) && running[i]->exitCode() == 0)
                objects << outputs[int(i)];
    }
    QString defined;
    if (!runTool(QStringLiteral("arm-none-eabi-nm"),
                 QStringList{QStringLiteral("-g"), QStringLiteral("--defined-only"), QStringLiteral("-j")} << objects,
                 &defined))
        return {};
    QStringList renames;
    for (const QString& name : defined.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!name.contains(QLatin1Char(':')) && name != QLatin1String("main"))
            renames << name + QLatin1Char(' ') + device + QLatin1Char('_') + name;
    renames.removeDuplicates();
    QFile map(out + QStringLiteral("/renames.txt"));
    if (!map.open(QIODevice::WriteOnly))
        return {};
    map.write(renames.join(QLatin1Char('\n')).toUtf8() + '\n');
    map.close();
    for (const QString& object : objects)
        runTool(QStringLiteral("arm-none-eabi-objcopy"), {QStringLiteral("--redefine-syms=") + map.fileName(), object});
    // One main for the whole program.
    if (device != QLatin1String("STM32F072xB"))
        for (const QString& object : objects)
            if (object.endsWith(QLatin1String("/system.o")))
                runTool(QStringLiteral("arm-none-eabi-objcopy"),
                        {QStringLiteral("--redefine-sym"), QStringLiteral("main=") + device + QStringLiteral("_main"),
                         object});
    return objects;
}

// The firmware, built once per build tree; empty when a tool is missing.
QString firmware()
{
    const bool smoke = smokeRun();
    const QString dir = QString::fromStdString(std::string(ZQ_BENCH_WORK_DIR)) +
                        (smoke ? QStringLiteral("/symbols-smoke") : QStringLiteral("/symbols"));
    const QString elf = dir + QStringLiteral("/firmware.elf");
    if (QFile::exists(elf))
        return elf;
    QStringList sources;
    for (const QString& name : QDir(driverDir() + QStringLiteral("/STM32F0xx_HAL_Driver/Src"))
                                   .entryList({QStringLiteral("*.c")}, QDir::Files))
        sources << driverDir() + QStringLiteral("/STM32F0xx_HAL_Driver/Src/") + name;
    if (smoke)
        sources = sources.filter(QRegularExpression(
            QStringLiteral("_hal(_(cortex|gpio|rcc|rcc_ex|dma|uart|uart_ex|i2c|spi|tim|tim_ex|adc))?\\.c$")));
    const QStringList devices = smoke ? QStringList{QStringLiteral("STM32F072xB")}
                                      : QStringList{QStringLiteral("STM32F072xB"), QStringLiteral("STM32F091xC"),
                                                    QStringLiteral("STM32F051x8"), QStringLiteral("STM32F042x6"),
                                                    QStringLiteral("STM32F030x8"), QStringLiteral("STM32F070xB")};
    QStringList objects;
    for (const QString& device : devices)
        objects << deviceObjects(dir, device, sources);
    if (objects.isEmpty())
        return QString();
    QStringList link{QStringLiteral("-mcpu=cortex-m0"),
                     QStringLiteral("-mthumb"),
                     QStringLiteral("-nostdlib"),
                     QStringLiteral("-Wl,--no-gc-sections"),
                     QStringLiteral("-Wl,-Ttext=0x08000000"),
                     QStringLiteral("-Wl,-Tdata=0x20000000"),
                     QStringLiteral("-Wl,-e,main")};
    link << objects << QStringLiteral("-lgcc") << QStringLiteral("-o") << elf;
    return runTool(QStringLiteral("arm-none-eabi-gcc"), link) ? elf : QString();
}

void fill(benchmark::State& state, int grouping)
{
    const QString elf = firmware();
    if (elf.isEmpty()) {
        state.SkipWithError("the firmware could not be built (arm-none-eabi-gcc and binutils)");
        return;
    }
    BenchMainWindow main;
    if (!main.prepare(state))
        return;
    RezovoWindow* window = main.createWindow();
    const double openStart = threadCpuSeconds();
    ElfDwarfFile file{Path(elf)};
    file.open(true, 0, false, false, false);
    ElfDwarfObjectFileInterface objects(&file);
    const double opening = threadCpuSeconds() - openStart;
    window->setCachedObjectFile(&objects);
    installSymbolBrowser(window);
    SymbolsWindow* symbols = SymbolsWindow::instance();
    windowSetting(QStringLiteral("Environment/Symbol Browser/Grouping"))->setValue(grouping);
    QMetaObject::invokeMethod(symbols, "allColumns");

    double ours = -1;
    int rows = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        symbols->update();
        const double elapsed = threadCpuSeconds() - start;
        ours = ours < 0 ? elapsed : std::min(ours, elapsed);
        state.SetIterationTime(elapsed);
        rows = symbols->symbolList()->topLevelItemCount();
    }
    int symbolCount = 0;
    objects.rewindSymbols();
    while (std::unique_ptr<SymbolInformation> symbol = objects.nextSymbol())
        ++symbolCount;
    window->setCachedObjectFile(nullptr);
    state.counters["symbols"] = double(symbolCount);
    state.counters["top_rows"] = double(rows);
    const double anchor =
        bestChildCpuSeconds({"arm-none-eabi-nm", "-S", "--defined-only", elf.toStdString()}, fullOrSmoke(7));
    if (anchor < 0) {
        state.SkipWithError("arm-none-eabi-nm is missing or failed");
        return;
    }
    state.counters["nm_ms"] = anchor * 1e3;
    state.counters["open_ms"] = opening * 1e3;
    if (anchor > 0) {
        state.counters["ratio"] = ours / anchor;
        state.counters["ratio_with_open"] = (ours + opening) / anchor;
    }
    state.SetLabel("anchor: arm-none-eabi-nm -S --defined-only (CPU)");
}

void BM_FillFlat(benchmark::State& state)
{
    fill(state, SymbolGroupByNone);
}
BENCHMARK(BM_FillFlat)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FillGroupedBySourceFile(benchmark::State& state)
{
    fill(state, SymbolGroupBySourceFile);
}
BENCHMARK(BM_FillGroupedBySourceFile)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
