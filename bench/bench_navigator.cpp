// A navigator pass over the corpus's GPIO_IOToggle sources with libclang 14
// in process (parse, symbol walk, merged tree), next to `c-index-test
// -index-file` (the same libclang doing a full index) on the same files and
// arguments. CPU seconds of this process against the anchor's children;
// target: ratio (ours / c-index-test) at most 1.3.
#include "BenchSupport.h"
#include "windows/tools/navigator/SourceBrowserWindow.h"

#include "editor/clang/ClangDLL.h"
#include "tests/support/ZqPaths.h"

#include <QApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

QString cubeRoot()
{
    return QFileInfo(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0"))
        .canonicalFilePath();
}

QStringList compileArguments()
{
    const QString example = cubeRoot() + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
    QStringList words = {QStringLiteral("-x"),
                         QStringLiteral("c"),
                         QStringLiteral("--target=arm-none-eabi"),
                         QStringLiteral("-mcpu=cortex-m0"),
                         QStringLiteral("-mthumb"),
                         QStringLiteral("-resource-dir"),
                         QString::fromStdString(std::string(ZQ_CLANG_RESOURCE_DIR)),
                         QStringLiteral("-DSTM32F030x8"),
                         QStringLiteral("-DUSE_HAL_DRIVER")};
    for (const QString& directory :
         {example + QStringLiteral("/Inc"), cubeRoot() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Inc"),
          cubeRoot() + QStringLiteral("/Drivers/CMSIS/Device/ST/STM32F0xx/Include"),
          cubeRoot() + QStringLiteral("/Drivers/CMSIS/Include"),
          cubeRoot() + QStringLiteral("/Drivers/BSP/STM32F0308-Discovery")})
        words << QStringLiteral("-I") + directory;
    return words;
}

QStringList sourceFiles()
{
    const QString example = cubeRoot() + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
    QStringList files = {example + QStringLiteral("/Src/main.c"), example + QStringLiteral("/Src/stm32f0xx_it.c"),
                         example + QStringLiteral("/Src/system_stm32f0xx.c")};
    for (const char* hal : {"stm32f0xx_hal.c", "stm32f0xx_hal_gpio.c", "stm32f0xx_hal_cortex.c", "stm32f0xx_hal_rcc.c",
                            "stm32f0xx_hal_rcc_ex.c", "stm32f0xx_hal_dma.c", "stm32f0xx_hal_pwr.c"})
        files << cubeRoot() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/") + QLatin1String(hal);
    return files;
}

void BM_NavigatorPass(benchmark::State& state)
{
    const QStringList files = sourceFiles().mid(0, fullOrSmoke(10, 1));
    ClangDLL clang(QString::fromStdString(std::string(ZQ_LIBCLANG)));
    SourceBrowserWindow window(QStringLiteral("Source Navigator"), QIcon(), QStringLiteral("SourceNavigatorWindow"),
                               nullptr, "navigator");
    double anchor = 0;
    for (const QString& file : files) {
        std::vector<std::string> arguments = {"c-index-test", "-index-file"};
        for (const QString& word : compileArguments())
            arguments.push_back(word.toStdString());
        arguments.push_back(file.toStdString());
        const double seconds = bestChildCpuSeconds(arguments, fullOrSmoke(3, 1));
        if (seconds < 0) {
            state.SkipWithError("c-index-test failed");
            return;
        }
        anchor += seconds;
    }
    double best = -1;
    size_t symbols = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        std::vector<CodeIndexRecord> records;
        for (const QString& file : files) {
            CXTranslationUnit unit =
                clang.parseTranslationUnit(nullptr, 0, compileArguments() << file, false, false, true);
            clang.diagnosticCount(unit);
            while (clang.nextDiagnostic()) {
            }
            clang.visitFile(unit, false, false, QString());
            while (const CodeIndexRecord* record = clang.nextSymbol())
                records.push_back(*record);
            if (unit)
                clang.disposeTranslationUnit(unit);
        }
        std::stable_sort(records.begin(), records.end(),
                         [](const CodeIndexRecord& a, const CodeIndexRecord& b) { return a.usr < b.usr; });
        symbols = records.size();
        window.invalidate();
        window.buildTree(std::move(records));
        const double seconds = processCpuSeconds() - start;
        if (best < 0 || seconds < best)
            best = seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["files"] = double(files.size());
    state.counters["symbols"] = double(symbols);
    state.counters["ratio"] = anchor > 0 ? best / anchor : 0;
    state.SetLabel("anchor: c-index-test -index-file per file (ratio = ours / c-index-test, target <= 1.3)");
}
BENCHMARK(BM_NavigatorPass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
