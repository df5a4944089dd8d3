// The outline window's builders, each beside a real tool on the same input:
// - the XML outline of the corpus STM32F407 register description (parse and
//   fill the list rows) beside "xmllint --noout" (start-up deducted);
// - the device-tree outline of a tree generated from the largest corpus SVD,
//   compiled and decompiled by dtc, beside "dtc -I dts -O dtb" on the same
//   text (start-up deducted);
// - the code outline of the largest HAL source of the corpus (libclang in
//   process, the walk, the rows) beside "clang-14 -fsyntax-only" with the
//   same arguments, both timed on the wall clock.
// ZQ_BENCH_SMOKE: the smallest corpus SVD, a small tree and a small source.
#include "BenchSupport.h"

#include "base/XMLDocument.h"
#include "editor/clang/ClangDLL.h"
#include "gui/lists/RezovoListView.h"
#include "windows/search/core/CodeOutline.h"
#include "windows/search/core/OutlineTree.h"
#include "windows/search/outline/OutlineRows.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "tests/support/SvdDeviceTree.h"
#include "tests/support/ZqPaths.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The path is only joined, not checked, so a corpus file that is absent shows up later, when
// something tries to read it.
std::string corpus(const char* relative)
{
    return std::string(ZQ_CORPUS_DIR) + "/" + relative;
}

// A file that cannot be opened yields an empty array, the same as an empty file. The caller gets
// no separate error and passes the empty text on.
QByteArray fileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ours is the sum over all iterations, in seconds, while anchor is the time of one run, so only
// ours is divided by the iteration count. With ours 0.6 over 20 iterations and anchor 0.02, the
// counter shows 20 ms and the ratio is 0.6 / 20 / 0.02 = 1.5. It must be called after the timing
// loop, when the iteration count is final.
void setRatio(benchmark::State& state, double ours, double anchor, const char* name, const char* label)
{
    // A negative time stands for a tool that could not be run, which fails the benchmark instead
    // of giving a negative ratio.
    if (anchor < 0) {
        state.SkipWithError((std::string(name) + " is missing or failed").c_str());
        return;
    }
    // Zero means nothing was left after deducting the start-up. The ratio would divide by zero, so
    // only the label is set and both counters stay out.
    if (anchor == 0) {
        state.SetLabel("anchor below the noise of its start-up");
        return;
    }
    state.counters[std::string(name) + "_ms"] = anchor * 1e3;
    state.counters["ratio"] = ours / double(state.iterations()) / anchor;
    state.SetLabel(label);
}

void BM_XmlOutline(benchmark::State& state)
{
    BenchTempDir directory("zq-bench-outline-xml");
    const std::string xml = directory.path + "/register-description.xml";
    // The smallest well-formed document: the time xmllint takes on it is the start-up deducted
    // from the anchor.
    const std::string tiny = directory.path + "/tiny.xml";
    const std::string source = smokeRun() ? corpus("svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd")
                                          : corpus("svd/cmsis-svd-data/data/STMicro/STM32F407.svd");
    const QByteArray text = fileBytes(source);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the loop or xmllint reads it.
    std::ofstream(xml, std::ios::binary).write(text.constData(), text.size());
    std::ofstream(tiny) << "<a/>\n";
    RezovoListView list(nullptr, "outline");
    list.addColumn(QStringLiteral("Objects"));
    list.setSorting(-1);
    double ours = 0;
    size_t rows = 0;
    for (auto _ : state) {
        // The clock covers reading the file, parsing it, building the outline and filling the
        // list, because xmllint also reads its file from disk.
        const double start = processCpuSeconds();
        // Document and outline are local to the iteration, so nothing carries over. They are
        // destroyed at the end of the body, after elapsed was taken, and their release is not
        // charged.
        XMLDocument document(1);
        const QByteArray bytes = fileBytes(xml);
        if (!document.parse(bytes.constData())) {
            state.SkipWithError("the register description did not parse");
            return;
        }
        OutlineNode root;
        rows = appendXmlOutline(&root, document.root(), false, false);
        addOutlineRows(&list, nullptr, root, false);
        const double elapsed = processCpuSeconds() - start;
        // Clearing comes after the clock is read: the next iteration starts with an empty list,
        // and the cost of removing rows stays out of the result.
        list.clear();
        ours += elapsed;
        state.SetIterationTime(elapsed);
    }
    // Each iteration assigns rows afresh, so this is the count of one outline, not a sum.
    state.counters["rows"] = double(rows);
    // The anchor is measured once, after the loop, so its child processes do not fall between the
    // timed iterations.
    setRatio(state, ours,
             anchorWorkCpuSeconds({"xmllint", "--noout", xml}, {"xmllint", "--noout", tiny}, fullOrSmoke(5)), "xmllint",
             "anchor: xmllint --noout, start-up deducted (CPU; ours parse and rows in this process)");
}
// Several rounds: the first pays for the allocator growing and is not typical.
BENCHMARK(BM_XmlOutline)->UseManualTime()->MinTime(smokeRun() ? 1e-6 : 2.0)->Unit(benchmark::kMillisecond);

// The register description becomes generated source, then a binary tree, then source again. Our
// reader takes the last text, and the dtc anchor compiles the first one.
void BM_DeviceTreeOutline(benchmark::State& state)
{
    BenchTempDir directory("zq-bench-outline-dts");
    const std::string dts = directory.path + "/x.dts";
    const std::string dtb = directory.path + "/x.dtb";
    const std::string compiled = directory.path + "/x.dts_compiled";
    const std::string tiny = directory.path + "/tiny.dts";
    const QByteArray text = deviceTreeFromSvd(
        QString::fromStdString(smokeRun() ? corpus("svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd")
                                          : corpus("svd/cmsis-svd-stm32/stm32l4/STM32L476.svd")));
    std::ofstream(dts, std::ios::binary).write(text.constData(), text.size());
    // A version tag and an empty root node are all dtc needs to succeed, so this run costs little
    // besides its start-up.
    std::ofstream(tiny) << "/dts-v1/;\n/ {\n};\n";
    // The second call needs the binary file the first one writes. The || keeps that order and
    // skips the second call when the first fails.
    if (childCpuSeconds({"dtc", "-q", "-I", "dts", "-O", "dtb", "-o", dtb, dts}) < 0 ||
        childCpuSeconds({"dtc", "-q", "-I", "dtb", "-O", "dts", "-o", compiled, dtb}) < 0) {
        state.SkipWithError("dtc (Debian package device-tree-compiler) is missing or failed");
        return;
    }
    RezovoListView list(nullptr, "outline");
    list.addColumn(QStringLiteral("Objects"));
    list.setSorting(-1);
    double ours = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        DeviceTreeOutline reader;
        reader.readFile(QString::fromStdString(compiled));
        OutlineNode root;
        // The same builder as for XML makes this outline, but with its last argument true.
        rows = appendXmlOutline(&root, reader.firstElement(), false, true);
        addOutlineRows(&list, nullptr, root, false);
        const double elapsed = processCpuSeconds() - start;
        list.clear();
        ours += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["rows"] = double(rows);
    // Both commands write to /dev/null, so no output file is stored and the two runs differ only
    // in their input.
    setRatio(state, ours,
             anchorWorkCpuSeconds({"dtc", "-q", "-I", "dts", "-O", "dtb", "-o", "/dev/null", dts},
                                  {"dtc", "-q", "-I", "dts", "-O", "dtb", "-o", "/dev/null", tiny}, fullOrSmoke(5)),
             "dtc", "anchor: dtc -I dts -O dtb, start-up deducted (CPU; ours read and rows in this process)");
}
BENCHMARK(BM_DeviceTreeOutline)->UseManualTime()->Unit(benchmark::kMillisecond);

// canonicalFilePath() gives an absolute path with symbolic links resolved, and an empty string
// when the directory does not exist. The include directories and the source path are all built on
// this one spelling.
QString cubeRoot()
{
    return QFileInfo(QString::fromStdString(corpus("cdt-projects/STM32CubeF0"))).canonicalFilePath();
}

// The GPIO example's compile arguments without the source.
QStringList cubeArguments()
{
    // "-x c" fixes the language whatever the file suffix says. It has to stand before the source,
    // which the caller appends last.
    QStringList words = {QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("--target=arm-none-eabi"),
                         QStringLiteral("-mcpu=cortex-m0"), QStringLiteral("-mthumb"), QStringLiteral("-resource-dir"),
                         QStringLiteral(ZQ_CLANG_RESOURCE_DIR), QStringLiteral("-DSTM32F030x8"),
                         QStringLiteral("-DUSE_HAL_DRIVER"),
                         // The example leaves the timer driver out; the
                         // largest source needs it and the DMA driver.
                         QStringLiteral("-DHAL_TIM_MODULE_ENABLED"), QStringLiteral("-DHAL_DMA_MODULE_ENABLED")};
    const QString example = cubeRoot() + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
    // Each directory is glued to its -I to form one word, so the list can go unchanged to libclang
    // and to the command line.
    for (const QString& directory :
         {example + QStringLiteral("/Inc"), cubeRoot() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Inc"),
          cubeRoot() + QStringLiteral("/Drivers/CMSIS/Device/ST/STM32F0xx/Include"),
          cubeRoot() + QStringLiteral("/Drivers/CMSIS/Include"),
          cubeRoot() + QStringLiteral("/Drivers/BSP/STM32F0308-Discovery")})
        words << QStringLiteral("-I") + directory;
    return words;
}

// Unlike the two benchmarks above, the anchor runs inside the loop, once per iteration and just
// before our own work, and its start-up is not deducted.
void BM_CodeOutline(benchmark::State& state)
{
    const QString source =
        cubeRoot() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/") +
        (smokeRun() ? QStringLiteral("stm32f0xx_hal_gpio.c") : QStringLiteral("stm32f0xx_hal_tim.c"));
    const QStringList arguments = cubeArguments() << source;
    // The command line is the same argument list behind the program name and -fsyntax-only, so
    // both sides compile with equal settings.
    std::vector<std::string> reference = {"clang-14", "-fsyntax-only"};
    for (const QString& argument : arguments)
        reference.push_back(argument.toStdString());
    // One instance serves all iterations, and its construction stays outside the timed part.
    ClangDLL clang(QStringLiteral(ZQ_LIBCLANG));
    RezovoListView list(nullptr, "outline");
    list.addColumn(QStringLiteral("Objects"));
    list.setSorting(-1);
    double ours = 0;
    double anchor = 0;
    size_t rows = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (timeProgram([&reference] {
                // The lambda returns a pointer into this vector, which must outlive the call,
                // hence static. The character pointers belong to the strings in reference, which
                // is not changed during the loop.
                static std::vector<const char*> argv;
                // The vector keeps its content between iterations. Without clearing, the old words
                // and their null pointer would stay in front of the new ones.
                argv.clear();
                for (const std::string& word : reference)
                    argv.push_back(word.c_str());
                // An argument vector ends with a null pointer; that is how its length is known.
                argv.push_back(nullptr);
                return argv.data();
            }()) < 0) {
            state.SkipWithError("clang-14 -fsyntax-only failed: the anchor is missing");
            return;
        }
        anchor += std::chrono::duration<double>(Clock::now() - start).count();
        // The clock restarts here, so the time of the anchor does not enter our own.
        start = Clock::now();
        CXTranslationUnit tu = clang.parseTranslationUnit(nullptr, 0, arguments, true, true, false);
        if (!tu) {
            state.SkipWithError("libclang did not parse the source");
            return;
        }
        CodeOutlineBuilder builder{CodeOutlineSettings{true, true, true}};
        // The visit comes first, then nextSymbol() hands out the records one at a time until it
        // returns null. Each one is turned into a cursor description and given to the builder
        // before the next is fetched.
        clang.visitFile(tu, false, true, source);
        rows = 0;
        while (const CodeIndexRecord* record = clang.nextSymbol()) {
            CodeCursorDescription cursor;
            cursor.parentUsr = record->parentUSR;
            cursor.usr = record->usr;
            cursor.displayName = record->displayName;
            cursor.cursorLine = record->line;
            cursor.isDefinition = record->isDefinition;
            cursor.cursorKind = record->kind;
            cursor.documentation = record->comment;
            cursor.spelling = record->spelling;
            cursor.typeSpelling = record->type;
            builder.add(cursor);
            ++rows;
        }
        // Disposal counts as part of our time. The rows below are made from the builder's tree
        // alone.
        clang.disposeTranslationUnit(tu);
        addCodeOutlineRows(&list, builder.root());
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        list.clear();
        ours += elapsed;
        state.SetIterationTime(elapsed);
    }
    // This counts the records given to the builder in the last iteration, not the rows in the
    // list.
    state.counters["cursors"] = double(rows);
    state.counters["clang_ms"] = anchor / double(state.iterations()) * 1e3;
    // Both sums cover the same iterations, so the count cancels out: 1.0 s against 2.0 s gives 0.5
    // however many rounds ran.
    state.counters["ratio"] = ours / anchor;
    state.SetLabel("anchor: clang-14 -fsyntax-only, same arguments (wall clock; ours libclang in process)");
}
BENCHMARK(BM_CodeOutline)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
