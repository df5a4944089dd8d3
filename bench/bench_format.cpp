// The formatted I/O engines next to the C library: one million mixed
// directives through formatWithCallback beside snprintf, and 200,000
// conversions through scanFormatted beside sscanf, on the same formats and
// values in the same process (CPU time). The target is at most twice the
// C library's time.
#include "target/io/FormattedIO.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One argument as a caller on the host passes it.
union Slot {
    uint64_t bits;
    double real;
    const char* text;
    // scanOurs writes this member and nextPointer reads it back as bits, so both views must
    // describe the same 64-bit value.
    void* address;
};

// The engines' access over a row of slots, one slot per argument.
class SlotArguments : public FormatArgumentAccess {
public:
    // Has to be called before each format or scan, since the reader only moves forward. The row is
    // borrowed and its end is not checked: it must outlive the call and hold a slot for every
    // argument the format takes.
    void start(const Slot* slots) { m_next = slots; }

    uint32_t nextInt() override { return uint32_t(m_next++->bits); }
    // A long argument is 32 bits wide here, whatever the host's own long is, so the upper half of
    // the slot is dropped.
    uint32_t nextLong() override { return uint32_t(m_next++->bits); }
    uint64_t nextLongLong() override { return m_next++->bits; }
    double nextDouble() override { return m_next++->real; }
    uint64_t nextPointer() override { return m_next++->bits; }
    const char* nextString() override { return m_next++->text; }
    // The two count stores fetch their destination from the row and so use up a slot; the stores
    // below are handed the address.
    void storeCountLong(uint64_t count) override { put(nextPointer(), int64_t(count)); }
    void storeCount(uint64_t count) override { put(nextPointer(), int32_t(count)); }
    void storeChar(uint64_t address, int8_t value) override { put(address, value); }
    void storeShort(uint64_t address, int16_t value) override { put(address, value); }
    void storeInt(uint64_t address, int32_t value) override { put(address, value); }
    void storeLong(uint64_t address, int32_t value) override { put(address, value); }
    void storeLongLong(uint64_t address, int64_t value) override { put(address, value); }
    void storeUnsignedChar(uint64_t address, uint8_t value) override { put(address, value); }
    void storeUnsignedShort(uint64_t address, uint16_t value) override { put(address, value); }
    void storeUnsignedInt(uint64_t address, uint32_t value) override { put(address, value); }
    void storeUnsignedLong(uint64_t address, uint32_t value) override { put(address, value); }
    void storeUnsignedLongLong(uint64_t address, uint64_t value) override { put(address, value); }
    void storeFloat(uint64_t address, float value) override { put(address, value); }
    void storeDouble(uint64_t address, double value) override { put(address, value); }
    // Widened first because put writes as many bytes as its argument's type has, and the
    // destination is a host long double.
    void storeLongDouble(uint64_t address, double value) override { put(address, static_cast<long double>(value)); }

private:
    // The type of value alone decides how many bytes are written, so each caller above fixes the
    // width by its parameter or cast. Copying bytes asks nothing of the destination's alignment.
    template <typename T> static void put(uint64_t address, T value)
    {
        memcpy(reinterpret_cast<void*>(uintptr_t(address)), &value, sizeof value);
    }

    const Slot* m_next = nullptr;
};

// A linear congruential step modulo 2^32 that returns the upper 24 bits, as the low bits of such a
// generator repeat quickly. Results lie in 0 to 16777215; from state 1 the first is 4310654. Fixed
// seeds give the same data on each run.
uint32_t nextRandom(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

// Eight directives per record: integers in several bases and widths,
// floating values in each style, a string and a character.
const char kFormat[] = "id=%d addr=%#010x v=%+.3e t=%10.4f g=%g name=%-8s c=%c n=%lld\n";
// Must equal the number of conversions in kFormat and of slots in a record: it turns the directive
// total into records (1,000,000 / 8 = 125,000) and scales the time per directive.
constexpr int kDirectivesPerRecord = 8;

// Each value is held twice, typed for snprintf and as a slot for the engine, so neither side
// spends timed work on converting arguments. The strings are literals, which keeps the pointers
// valid when records are copied or moved.
struct FormatRecord {
    int id;
    unsigned address;
    double value, time, general;
    const char* name;
    int letter;
    long long count;
    Slot slots[8];
};

std::vector<FormatRecord> formatRecords(int count)
{
    static const char* const names[] = {"main", "idle", "tcp/ip", "", "timer-service", "uart"};
    std::vector<FormatRecord> records(static_cast<size_t>(count));
    uint32_t state = 1;
    for (FormatRecord& r : records) {
        // Centred on zero for both signs: the first draw, 4310654, becomes -4077954.
        r.id = int(nextRandom(state)) - (1 << 23);
        r.address = nextRandom(state) << 8;
        // Never an exact tie at the last digit shown, where the engine rounds
        // up and the C library to even.
        r.value = (double(int(nextRandom(state))) + 0.37) / 997.0;
        r.time = (double(nextRandom(state)) + 0.3) / 65536.0;
        r.general = double(nextRandom(state) % 100000) / 3.0;
        r.name = names[nextRandom(state) % 6];
        r.letter = 'a' + int(nextRandom(state) % 26);
        // Reaches about 1.7e13, well past 32 bits, so %lld has to handle a true 64-bit value.
        r.count = (long long)(nextRandom(state)) * 1000003 - 77;
        // Going through uint32_t keeps the sign from spreading into the upper half: -1 is stored
        // as 0xFFFFFFFF.
        r.slots[0].bits = uint64_t(uint32_t(r.id));
        r.slots[1].bits = r.address;
        r.slots[2].real = r.value;
        r.slots[3].real = r.time;
        r.slots[4].real = r.general;
        r.slots[5].text = r.name;
        r.slots[6].bits = uint64_t(r.letter);
        r.slots[7].bits = uint64_t(r.count);
    }
    return records;
}

int formatOurs(const FormatRecord& r, char* buffer, size_t size, SlotArguments& arguments)
{
    FormatSink sink;
    sink.limit = size;
    sink.buffer = buffer;
    // Rewinds the shared reader, which the previous record left further along its own row.
    arguments.start(r.slots);
    return formatWithCallback(sink, kFormat, arguments);
}

int formatGlibc(const FormatRecord& r, char* buffer, size_t size)
{
    return snprintf(buffer, size, kFormat, r.id, r.address, r.value, r.time, r.general, r.name, r.letter, r.count);
}

void BM_FormatMixedDirectives(benchmark::State& state)
{
    const std::vector<FormatRecord> records = formatRecords(fullOrSmoke(1000000, 10000) / kDirectivesPerRecord);
    SlotArguments arguments;
    char ours[256], theirs[256];
    // An untimed pass first proves that both sides return the same length and text for every
    // record, since a ratio between different outputs would mean nothing. The first mismatch ends
    // the benchmark.
    for (const FormatRecord& r : records) {
        if (formatOurs(r, ours, sizeof ours, arguments) != formatGlibc(r, theirs, sizeof theirs) ||
            strcmp(ours, theirs) != 0) {
            const std::string message = std::string("output differs from snprintf: ") + ours + " / " + theirs;
            state.SkipWithError(message.c_str());
            return;
        }
    }
    const double start = processCpuSeconds();
    for (auto _ : state) {
        for (const FormatRecord& r : records)
            benchmark::DoNotOptimize(formatOurs(r, ours, sizeof ours, arguments));
    }
    const double mine = processCpuSeconds() - start;
    const double anchorStart = processCpuSeconds();
    // Repeats the anchor as often as the library chose to run the loop above, so both totals cover
    // equal work. Standing after that loop, it stays out of the time the library reports.
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i) {
        for (const FormatRecord& r : records)
            benchmark::DoNotOptimize(formatGlibc(r, theirs, sizeof theirs));
    }
    const double anchor = processCpuSeconds() - anchorStart;
    const double directives = double(records.size()) * kDirectivesPerRecord * double(state.iterations());
    state.counters["directives"] = double(records.size()) * kDirectivesPerRecord;
    // With 125,000 records and 2 iterations, 0.2 s over 2,000,000 directives gives 100 ns each.
    state.counters["ns_per_directive"] = mine / directives * 1e9;
    state.counters["anchor_ns_per_directive"] = anchor / directives * 1e9;
    // A ratio of -1 marks an anchor time too small to measure.
    state.counters["x_anchor"] = anchor > 0 ? mine / anchor : -1;
    state.SetLabel("anchor: glibc snprintf on the same formats and values (CPU, same process)");
}
BENCHMARK(BM_FormatMixedDirectives)->Unit(benchmark::kMillisecond);

// Five conversions per line: decimal, prefixed, floating, string, octal.
const char kScanFormat[] = "%d %i %lf %15s %o";
constexpr int kConversionsPerLine = 5;

struct ScanTargets {
    int number;
    int prefixed;
    double real;
    // Room for the 15 characters %15s admits and the terminating null; a wider field in
    // kScanFormat needs a larger array.
    char word[16];
    unsigned octal;
};

std::vector<std::string> scanLines(int count)
{
    static const char* const words[] = {"alpha", "beta", "gamma-7", "x", "delta_long"};
    std::vector<std::string> lines;
    uint32_t state = 7;
    char line[128];
    for (int i = 0; i < count; ++i) {
        // The 0x prefix makes %i read hexadecimal, with a minus sign on some lines. One to nine
        // significant digits vary the length of the floating text and bring in exponents: 12345 at
        // one digit prints as 1e+04. The last number is octal without a prefix, as %o expects.
        snprintf(line, sizeof line, "%d %s%x %.*g %s %o", int(nextRandom(state)) - (1 << 23),
                 nextRandom(state) % 2 ? "-0x" : "0x", nextRandom(state), int(nextRandom(state) % 9) + 1,
                 double(int(nextRandom(state))) / 113.0, words[nextRandom(state) % 5], nextRandom(state));
        lines.push_back(line);
    }
    return lines;
}

int scanOurs(const std::string& line, ScanTargets& t, SlotArguments& arguments)
{
    // The slots follow the order of conversions in kScanFormat, and each must point to the type
    // its conversion stores. The row is local, so arguments must be started again before its next
    // use.
    Slot slots[5];
    slots[0].address = &t.number;
    slots[1].address = &t.prefixed;
    slots[2].address = &t.real;
    slots[3].address = t.word;
    slots[4].address = &t.octal;
    arguments.start(slots);
    ScanSource source;
    source.text = line.c_str();
    return scanFormatted(source, kScanFormat, arguments);
}

int scanGlibc(const std::string& line, ScanTargets& t)
{
    return sscanf(line.c_str(), kScanFormat, &t.number, &t.prefixed, &t.real, t.word, &t.octal);
}

void BM_ScanConversions(benchmark::State& state)
{
    const std::vector<std::string> lines = scanLines(fullOrSmoke(200000, 5000) / kConversionsPerLine);
    SlotArguments arguments;
    // Zeroed so that the comparisons below read defined values even where a conversion stores
    // nothing.
    ScanTargets ours{}, theirs{};
    // The check before timing compares the conversion counts and then each target. The floating
    // values must be equal exactly, so both sides have to round the decimal text to the same
    // double.
    for (const std::string& line : lines) {
        if (scanOurs(line, ours, arguments) != scanGlibc(line, theirs) || ours.number != theirs.number ||
            ours.prefixed != theirs.prefixed || ours.real != theirs.real || strcmp(ours.word, theirs.word) != 0 ||
            ours.octal != theirs.octal) {
            state.SkipWithError(("scan differs from sscanf on " + line).c_str());
            return;
        }
    }
    const double start = processCpuSeconds();
    for (auto _ : state) {
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(scanOurs(line, ours, arguments));
    }
    const double mine = processCpuSeconds() - start;
    const double anchorStart = processCpuSeconds();
    // As in the formatting benchmark, sscanf gets the same number of passes over the lines,
    // outside the reported time.
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i) {
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(scanGlibc(line, theirs));
    }
    const double anchor = processCpuSeconds() - anchorStart;
    // A full run has 200,000 / 5 = 40,000 lines, hence 200,000 conversions per iteration.
    const double conversions = double(lines.size()) * kConversionsPerLine * double(state.iterations());
    state.counters["conversions"] = double(lines.size()) * kConversionsPerLine;
    state.counters["ns_per_conversion"] = mine / conversions * 1e9;
    state.counters["anchor_ns_per_conversion"] = anchor / conversions * 1e9;
    state.counters["x_anchor"] = anchor > 0 ? mine / anchor : -1;
    state.SetLabel("anchor: glibc sscanf on the same formats and lines (CPU, same process)");
}
BENCHMARK(BM_ScanConversions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
