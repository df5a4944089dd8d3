// The binary editor on a 200 MB file made of the system's archives of ELF
// objects, concatenated: loading it and saving it after one change (numbered
// backup and atomic save included) next to cp of the same file; a text
// search for bytes placed near the end next to GNU grep -obUaP for the same
// bytes; painting one full screen of rows at the end of the file (no other
// program does that work, so its target is a time: under 5 ms). Smoke runs
// use 2 MB.
#include "BenchSupport.h"

#include "windows/binary/BinaryEdit.h"
#include "windows/binary/FileBinaryEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

const char kNeedle[] = "zq-needle:\x01\x7f\xfe binary editor";

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The archives of /usr/lib/x86_64-linux-gnu one after another, round and
// round, up to the size; the needle 1000 bytes before the end.
const std::string& testFile()
{
    static BenchTempDir dir("bench-binaryedit");
    static const std::string path = [] {
        const std::string name = dir.path + "/objects.bin";
        const qint64 size = qint64(fullOrSmoke(200, 2)) * 1024 * 1024;
        const QStringList archives =
            QDir(QStringLiteral("/usr/lib/x86_64-linux-gnu")).entryList({QStringLiteral("*.a")}, QDir::Files);
        QFile out(QString::fromStdString(name));
        if (archives.isEmpty() || !out.open(QIODevice::WriteOnly))
            return std::string();
        qint64 written = 0;
        for (int i = 0; written < size; i = (i + 1) % archives.size()) {
            QFile in(QStringLiteral("/usr/lib/x86_64-linux-gnu/") + archives[i]);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = in.read(size - written);
            written += out.write(bytes);
        }
        out.seek(size - 1000);
        out.write(kNeedle, sizeof kNeedle - 1);
        return name;
    }();
    return path;
}

void BM_LoadAndSave(benchmark::State& state)
{
    const std::string& file = testFile();
    if (file.empty()) {
        state.SkipWithError("no archives to build the file from");
        return;
    }
    const std::string copy = file + ".copy";
    double own = 0;
    double anchor = 0;
    double anchorSynced = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            FileBinaryEdit store{Path(QString::fromStdString(file))};
            uint8_t first = 0;
            bool ok = false;
            store.byteAt(0, first, ok);
            store.setByte(0, uint8_t(first ^ 1));
            if (!store.save())
                state.SkipWithError("the save failed");
        }
        const double seconds = secondsSince(start);
        own += seconds;
        state.SetIterationTime(seconds);
        const char* const cp[] = {"cp", file.c_str(), copy.c_str(), nullptr};
        anchor += timeProgram(cp);
        const char* const cpSync[] = {"sh",         "-c",         "cp \"$0\" \"$1\" && sync \"$1\"",
                                      file.c_str(), copy.c_str(), nullptr};
        anchorSynced += timeProgram(cpSync);
    }
    state.counters["MB"] = double(QFileInfo(QString::fromStdString(file)).size()) / 1e6;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.counters["ratio_synced"] = anchorSynced > 0 ? own / anchorSynced : 0;
    state.SetLabel("anchor: cp of the same file (ratio = load and save / cp, target <= 1.5; ratio_synced against "
                   "cp and sync, as the save syncs its file)");
}
BENCHMARK(BM_LoadAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3));

void BM_SearchNearTheEnd(benchmark::State& state)
{
    const std::string& file = testFile();
    FileBinaryEdit* store = new FileBinaryEdit(Path(QString::fromStdString(file)));
    BinaryEditModel model(store);
    const QString needle = QString::fromLatin1(kNeedle, sizeof kNeedle - 1);
    double own = 0;
    for (auto _ : state) {
        model.moveCursor(0);
        const double start = threadCpuSeconds();
        model.findNextValue(needle);
        const double seconds = threadCpuSeconds() - start;
        if (int64_t(model.cursor()) != store->size() - 1000)
            state.SkipWithError("the needle was not found");
        own += seconds;
        state.SetIterationTime(seconds);
    }
    // grep reads the same bytes from the page cache; its start-up is taken
    // off with a run on a tiny file.
    const std::string tiny = file + ".tiny";
    if (FILE* out = std::fopen(tiny.c_str(), "w")) {
        std::fwrite(kNeedle, 1, sizeof kNeedle - 1, out);
        std::fclose(out);
    }
    const std::string pattern = "zq-needle:\\x01\\x7f\\xfe binary editor";
    const double runs = fullOrSmoke(3);
    const double anchor = anchorWorkCpuSeconds({"env", "LC_ALL=C", "grep", "-obUaP", pattern, file},
                                               {"env", "LC_ALL=C", "grep", "-obUaP", pattern, tiny}, int(runs));
    const double perSearch = own / double(state.iterations());
    state.counters["ratio"] = anchor > 0 ? perSearch / anchor : 0;
    state.SetLabel("anchor: LC_ALL=C grep -obUaP for the same bytes, start-up taken off (ratio = editor / grep, "
                   "target <= 1.0)");
}
BENCHMARK(BM_SearchNearTheEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5));

void BM_PaintScreenAtTheEnd(benchmark::State& state)
{
    const std::string& file = testFile();
    BinaryEdit editor(nullptr, "edit", Qt::WindowFlags(), Path());
    editor.resize(1280, 1024);
    if (!editor.load(Path(QString::fromStdString(file)))) {
        state.SkipWithError("the file did not load");
        return;
    }
    editor.model().documentEnd(false);
    editor.model().bookmarkToggle();
    editor.model().extendTo(editor.store()->size() - 300);
    QImage screen(editor.size(), QImage::Format_RGB32);
    double worst = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QPainter painter(&screen);
        editor.render(&painter);
        painter.end();
        const double seconds = secondsSince(start);
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = editor.visibleRows();
    state.counters["worst_ms"] = worst * 1000;
    state.SetLabel("no anchor: no other program paints these rows (target: under 5 ms a screen)");
}
BENCHMARK(BM_PaintScreenAtTheEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(50));

} // namespace
