// The image accessors. The first calls of every pixmap and icon accessor next
// to QPixmap::loadFromData of the same stored bytes in a plain loop (the
// anchor; target: at most 1.1 times the anchor); a repeated call of an
// accessor (target: at most 5 ns); the first 16 x 16 rendering of each SVG icon next to rendering the same
// document with QSvgRenderer into a QImage in the same run (the anchor;
// target: at most 1.2 times the anchor).
#include "BenchSupport.h"
#include "images/Icons.h"
#include "images/ImageCache.h"
#include "images/Pixmaps.h"
#include "images/SvgIconDocuments.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProcess>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct SvgIconEntry {
    QIcon* (*accessor)();
    const char* document;
};

const SvgIconEntry svgIconEntries[] = {
    {autoRefreshIcon, autoRefreshIconSvg},
    {backIcon, backIconSvg},
    {downIcon, downIconSvg},
    {forwardIcon, forwardIconSvg},
    {browserHomeIcon, browserHomeIconSvg},
    {upIcon, upIconSvg},
    {debugQuickWatchIcon, debugQuickWatchIconSvg},
    {optionsIcon, optionsIconSvg},
    {copyIcon, copyIconSvg},
    {editCutIcon, editCutIconSvg},
    {browserDecreaseTextSizeIcon, browserDecreaseTextSizeIconSvg},
    {browserIncreaseTextSizeIcon, browserIncreaseTextSizeIconSvg},
    {pasteIcon, pasteIconSvg},
    {redoIcon, redoIconSvg},
    {undoIcon, undoIconSvg},
    {closeIcon, closeIconSvg},
    {filterIcon, filterIconSvg},
    {toolOptionsIcon, toolOptionsIconSvg},
    {reloadIcon, reloadIconSvg},
    {clearSearchIcon, clearSearchIconSvg},
    {cogIcon, cogIconSvg},
    {editShowSuggestionsIcon, editShowSuggestionsIconSvg},
    {fuelPumpIcon, fuelPumpIconSvg},
    {editSolutionAsTextIcon, editSolutionAsTextIconSvg},
};

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every icon's first rendering: the pixmap cache is emptied first.
double renderIcons()
{
    QPixmapCache::clear();
    const auto start = Clock::now();
    for (const SvgIconEntry& entry : svgIconEntries) {
        const QPixmap pixmap = entry.accessor()->pixmap(16, 16);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
    return seconds(start);
}

double renderDocuments()
{
    const auto start = Clock::now();
    for (const SvgIconEntry& entry : svgIconEntries) {
        QSvgRenderer renderer(QByteArray(entry.document));
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    return seconds(start);
}

#define ZQ_PIXMAP(accessor, picture) [] { benchmark::DoNotOptimize(accessor()); },
#define ZQ_TWO_VARIANT_PIXMAP(accessor, normal, pale) [] { benchmark::DoNotOptimize(accessor()); },
#define ZQ_PIXMAP_ALIAS(alias, accessor)
#define ZQ_PNG_ICON(accessor, picture) [] { benchmark::DoNotOptimize(accessor()); },
#define ZQ_TWO_VARIANT_ICON(accessor, normal, pale) [] { benchmark::DoNotOptimize(accessor()); },
#define ZQ_SVG_ICON(accessor, stem) [] { benchmark::DoNotOptimize(accessor()); },
#define ZQ_ICON_ALIAS(alias, accessor)
void (*const accessorCalls[])() = {
#include "images/generated/IconAccessors.inc"
#include "images/generated/PixmapAccessors.inc"
};
#undef ZQ_PIXMAP
#undef ZQ_TWO_VARIANT_PIXMAP
#undef ZQ_PIXMAP_ALIAS
#undef ZQ_PNG_ICON
#undef ZQ_TWO_VARIANT_ICON
#undef ZQ_SVG_ICON
#undef ZQ_ICON_ALIAS

// Every stored picture decoded into a new pixmap that is kept, as the
// accessors keep theirs.
double loadAllPictures(std::vector<std::unique_ptr<QPixmap>>& kept)
{
    const auto start = Clock::now();
    for (int picture = 0; picture < images::pictureTotal; ++picture) {
        const images::StoredPicture stored = images::storedPicture(picture);
        kept.push_back(std::make_unique<QPixmap>());
        kept.back()->loadFromData(stored.data, uint(stored.length), "PNG", Qt::AutoColor);
    }
    return seconds(start);
}

double callAllAccessors()
{
    const auto start = Clock::now();
    for (void (*call)() : accessorCalls)
        call();
    return seconds(start);
}

const char firstCallsOption[] = "--first-calls-round=";

// One round in this process, which has called no accessor: the decoder warmed
// on every picture (those pixmaps freed), then the accessors and the plain loop in the order the
// round gives; prints "<accessor seconds> <loop seconds>".
int firstCallsRound(int round)
{
    std::vector<std::unique_ptr<QPixmap>> kept;
    kept.reserve(2 * images::pictureTotal);
    for (int picture = 0; picture < images::pictureTotal; ++picture) {
        const images::StoredPicture stored = images::storedPicture(picture);
        QPixmap().loadFromData(stored.data, uint(stored.length), "PNG", Qt::AutoColor);
    }
    double own = 0;
    double anchor = 0;
    if (round % 2) {
        anchor = loadAllPictures(kept);
        own = callAllAccessors();
    } else {
        own = callAllAccessors();
        anchor = loadAllPictures(kept);
    }
    std::printf("%.9f %.9f\n", own, anchor);
    return 0;
}

// First calls happen once in a process, so each round runs in a fresh one.
void BM_FirstAccessorCalls(benchmark::State& state)
{
    const QString program = QCoreApplication::applicationFilePath();
    std::vector<double> own;
    std::vector<double> anchor;
    std::vector<double> ratios;
    int round = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(program, {QString::fromLatin1(firstCallsOption) + QString::number(round++)});
        const QList<QByteArray> fields =
            child.waitForFinished(60000) ? child.readAllStandardOutput().simplified().split(' ') : QList<QByteArray>();
        if (fields.size() != 2 || child.exitCode() != 0) {
            state.SkipWithError("a round of first calls failed");
            return;
        }
        own.push_back(fields[0].toDouble());
        anchor.push_back(fields[1].toDouble());
        ratios.push_back(anchor.back() > 0 ? own.back() / anchor.back() : 0);
        state.SetIterationTime(own.back());
    }
    state.counters["accessors"] = double(std::size(accessorCalls));
    state.counters["pictures"] = double(images::pictureTotal);
    state.counters["ownMs"] = median(own) * 1000;
    state.counters["anchorMs"] = median(anchor) * 1000;
    state.counters["ratio"] = median(ratios);
    state.SetLabel("anchor: QPixmap::loadFromData of every stored picture in a plain loop, in the same fresh "
                   "process (ratio = median of accessors / loadFromData, target <= 1.1)");
}
BENCHMARK(BM_FirstAccessorCalls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(9, 1));

void BM_FirstSvgRendering(benchmark::State& state)
{
    // Warm both paths once: the first painting loads the SVG and raster code.
    renderIcons();
    renderDocuments();
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        const double ownSeconds = renderIcons();
        own += ownSeconds;
        anchor += renderDocuments();
        state.SetIterationTime(ownSeconds);
    }
    state.counters["icons"] = double(std::size(svgIconEntries));
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: QSvgRenderer rendering the same documents into a 16x16 QImage "
                   "(ratio = icons / QSvgRenderer, target <= 1.2)");
}
BENCHMARK(BM_FirstSvgRendering)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(fullOrSmoke(200, 1));

// One accessor of each kind: SVG icon, PNG icon, two-variant PNG icon, pixmap.
void BM_RepeatedAccessorCall(benchmark::State& state)
{
    copyIcon();
    refreshIcon();
    deleteIcon();
    threadsRefreshIcon();
    for (auto _ : state) {
        benchmark::DoNotOptimize(copyIcon());
        benchmark::DoNotOptimize(refreshIcon());
        benchmark::DoNotOptimize(deleteIcon());
        benchmark::DoNotOptimize(threadsRefreshIcon());
    }
    state.SetItemsProcessed(state.iterations() * 4);
    state.counters["nsPerCall"] =
        benchmark::Counter(4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("anchor: none (a built accessor is a pointer test or two; target <= 5 ns a call)");
}
BENCHMARK(BM_RepeatedAccessorCall);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && std::strncmp(argv[1], firstCallsOption, std::strlen(firstCallsOption)) == 0)
        return firstCallsRound(std::atoi(argv[1] + std::strlen(firstCallsOption)));
    return runBenchmarks(argc, argv);
}
