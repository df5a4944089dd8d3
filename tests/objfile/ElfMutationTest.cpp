// Damaged copies of real files: every header field changed, truncation at
// every table, section and segment boundary. Each must load cleanly or fail
// with an HException, quickly.
#include "ElfExercise.h"
#include "ElfFixtures.h"
#include "SanitizerOptions.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace elffixtures;

namespace {

struct Field {
    size_t offset;
    int width; // bytes
};

const uint32_t specialValues[] = {0, 0x7FFFFFFF, 0xFFFFFFFF};

void put(std::vector<uint8_t>& bytes, const Field& field, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < field.width; ++i) {
        const int shift = 8 * (bigEndian ? field.width - 1 - i : i);
        bytes[field.offset + size_t(i)] = uint8_t(value >> shift);
    }
}

struct Outcome {
    int loaded = 0;
    int failed = 0;
    double slowestMs = 0;
    std::string slowest;
};

void run(const std::vector<uint8_t>& bytes, Outcome& outcome, const std::string& what)
{
    const double start = threadCpuMs();
    const bool loaded = elfexercise::exercise(bytes.data(), bytes.size());
    const double ms = threadCpuMs() - start;
    (loaded ? outcome.loaded : outcome.failed)++;
    if (ms > outcome.slowestMs) {
        outcome.slowestMs = ms;
        outcome.slowest = what;
    }
    EXPECT_LT(ms, 50) << what;
}

// The fields of the ELF header, every program and section header and the
// first symbols, with the boundaries of every table, section and segment.
void elfLayout(const std::vector<uint8_t>& bytes, std::vector<Field>& fields, std::set<size_t>& cuts)
{
    ElfFile file(false);
    file.parse(copyOf(bytes), uint32_t(bytes.size()));
    fields.push_back({4, 1});
    fields.push_back({5, 1});
    for (const Field& f :
         {Field{16, 2}, Field{18, 2}, Field{20, 4}, Field{24, 4}, Field{28, 4}, Field{32, 4}, Field{36, 4},
          Field{40, 2}, Field{42, 2}, Field{44, 2}, Field{46, 2}, Field{48, 2}, Field{50, 2}})
        fields.push_back(f);
    const ElfHeader& h = *file.header();
    for (uint32_t i = 0; i < h.e_phnum; ++i) {
        for (int f = 0; f < 8; ++f)
            fields.push_back({h.e_phoff + 32 * i + 4 * f, 4});
        const ElfProgramHeader& p = *file.programs()[i].header;
        cuts.insert({p.p_offset, size_t(p.p_offset) + p.p_filesz});
    }
    for (uint32_t i = 0; i < file.sectionCount(); ++i) {
        for (int f = 0; f < 10; ++f)
            fields.push_back({h.e_shoff + 40 * i + 4 * f, 4});
        const ElfSectionHeader& s = *file.section(i)->header;
        cuts.insert({s.sh_offset, size_t(s.sh_offset) + s.sh_size, h.e_shoff + 40 * i});
    }
    if (const ElfSection* symbols = file.sectionByName(".symtab")) {
        for (uint32_t i = 0; i < 8 && 16 * (i + 1) <= symbols->header->sh_size; ++i) {
            const size_t at = symbols->header->sh_offset + 16 * i;
            for (const Field& f : {Field{at, 4}, Field{at + 4, 4}, Field{at + 8, 4}, Field{at + 14, 2}})
                fields.push_back(f);
        }
    }
    cuts.insert({0, 4, 52, size_t(h.e_phoff), size_t(h.e_shoff)});
}

Outcome mutateElf(const std::string& path, uint32_t seed)
{
    const std::vector<uint8_t> original = fileBytes(path);
    const bool bigEndian = original[5] != 1;
    std::vector<Field> fields;
    std::set<size_t> cuts;
    elfLayout(original, fields, cuts);
    std::mt19937 random(seed);
    Outcome outcome;
    for (const Field& field : fields) {
        std::vector<uint32_t> values(std::begin(specialValues), std::end(specialValues));
        values.push_back(random() | 1); // a seeded flip of some bits
        for (size_t v = 0; v < values.size(); ++v) {
            std::vector<uint8_t> bytes = original;
            uint32_t value = values[v];
            if (v == 3) {
                uint32_t current = 0;
                for (int i = 0; i < field.width; ++i)
                    current |= uint32_t(bytes[field.offset + size_t(i)]) << (8 * i);
                value = current ^ value;
                put(bytes, field, value, false);
            } else {
                put(bytes, field, value, bigEndian);
            }
            run(bytes, outcome, path + " field at " + std::to_string(field.offset) + " value " + std::to_string(v));
        }
    }
    for (size_t cut : cuts) {
        for (size_t at : {cut, cut + 1, cut ? cut - 1 : 0}) {
            if (at >= original.size())
                continue;
            run(std::vector<uint8_t>(original.begin(), original.begin() + long(at)), outcome,
                path + " cut at " + std::to_string(at));
        }
    }
    return outcome;
}

} // namespace

TEST(ElfMutation, DamagedElfFilesLoadOrThrow)
{
    REQUIRE_ELF_FIXTURES();
    for (const std::string& path : {fixtures().image, fixtures().bigEndian, fixtures().cxxObject}) {
        const Outcome outcome = mutateElf(path, 0x5EED);
        EXPECT_GT(outcome.loaded, 50) << path;
        EXPECT_GT(outcome.failed, 50) << path;
        std::printf("%s: %d loaded, %d failed, slowest %.1f ms (%s)\n", path.c_str(), outcome.loaded, outcome.failed,
                    outcome.slowestMs, outcome.slowest.c_str());
    }
}

TEST(ElfMutation, DamagedArchivesLoadOrThrow)
{
    REQUIRE_ELF_FIXTURES();
    const std::vector<uint8_t> original = fileBytes(fixtures().archive);
    ASSERT_TRUE(elfexercise::exercise(original.data(), original.size()));
    // Every member header, the symbol index and the long-name table.
    std::vector<size_t> headers;
    for (size_t at = 8; at + 60 <= original.size();) {
        headers.push_back(at);
        const size_t size = std::stoul(std::string(original.begin() + long(at) + 48, original.begin() + long(at) + 58));
        at += 60 + size + size % 2;
    }
    ASSERT_EQ(headers.size(), 5u); // index, long names, three members
    std::mt19937 random(0xA11CE);
    Outcome outcome;
    auto setText = [&](size_t at, size_t width, const std::string& text) {
        std::vector<uint8_t> bytes = original;
        for (size_t i = 0; i < width; ++i)
            bytes[at + i] = i < text.size() ? uint8_t(text[i]) : ' ';
        run(bytes, outcome, "text at " + std::to_string(at) + ": " + text);
    };
    for (size_t header : headers) {
        for (const char* size : {"0", "1", "2147483647", "4294967295", "9999999999"})
            setText(header + 48, 10, size);
        for (const char* name : {"/", "//", "/0", "/99999", "/4294967295", "noslash", "x/"})
            setText(header, 16, name);
        std::vector<uint8_t> flipped = original;
        for (size_t i = 0; i < 60; ++i)
            flipped[header + i] ^= uint8_t(random() & 0x7F);
        run(flipped, outcome, "flipped header at " + std::to_string(header));
        for (size_t cut : {header, header + 1, header + 59, header + 60, header + 61}) {
            if (cut < original.size())
                run(std::vector<uint8_t>(original.begin(), original.begin() + long(cut)), outcome,
                    "cut at " + std::to_string(cut));
        }
    }
    // The index count and its first offsets.
    const size_t index = headers[0] + 60;
    for (size_t word = 0; word < 4; ++word) {
        for (uint32_t value : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu, uint32_t(random())}) {
            std::vector<uint8_t> bytes = original;
            put(bytes, Field{index + 4 * word, 4}, value, true);
            run(bytes, outcome, "index word " + std::to_string(word));
        }
    }
    std::printf("archive: %d loaded, %d failed, slowest %.1f ms (%s)\n", outcome.loaded, outcome.failed,
                outcome.slowestMs, outcome.slowest.c_str());
    EXPECT_GT(outcome.loaded, 5);
    EXPECT_GT(outcome.failed, 20);
}
