// The line rows of the fixtures against readelf's decoded lines (both byte
// orders), functionInfoAt against addr2line over the whole of .text, and
// addressesOfLine against every row.
#include "DwarfOracles.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

using namespace dwarffixtures;
using namespace dwarforacles;

namespace {

std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// readelf's rows of the line programs of the DWARF 2 to 4 units (the reader
// skips DWARF 5 units, whose line programs newlib's objects write in version
// 3), by address; the ends of sequences apart. And the address spans of the
// subprograms of those units.
struct Rows {
    std::map<uint32_t, std::vector<LineRow>> byAddress;
    std::vector<uint32_t> sequenceEnds;
    std::map<uint32_t, uint32_t> functions; // low -> high
};

Rows version4Rows(const std::string& elf)
{
    Rows rows;
    std::set<uint32_t> programsRead;
    for (const OracleUnit& unit : entryOracle(elf)) {
        if (unit.version > 4 || unit.entries.empty())
            continue;
        const std::string statements = attributeValue(unit.entries.front(), "DW_AT_stmt_list");
        if (!statements.empty())
            programsRead.insert(uint32_t(number(statements)));
        for (const OracleEntry& entry : unit.entries) {
            const std::string low = attributeValue(entry, "DW_AT_low_pc");
            const std::string high = attributeValue(entry, "DW_AT_high_pc");
            if (entry.tag != "DW_TAG_subprogram" || low.empty() || high.empty())
                continue;
            const bool offsetForm =
                std::any_of(entry.attributes.begin(), entry.attributes.end(), [](const OracleAttribute& attribute) {
                    return attribute.name == "DW_AT_high_pc" && attribute.form != "DW_FORM_addr";
                });
            rows.functions[uint32_t(number(low))] = uint32_t(number(high) + (offsetForm ? number(low) : 0));
        }
    }
    const std::vector<LineProgram> programs = decodedLines(elf);
    const std::vector<uint32_t> offsets = lineProgramOffsets(elf);
    EXPECT_EQ(programs.size(), offsets.size());
    for (size_t i = 0; i < programs.size() && i < offsets.size(); ++i) {
        if (!programsRead.count(offsets[i]))
            continue;
        for (const LineRow& row : programs[i].rows) {
            if (row.line < 0)
                rows.sequenceEnds.push_back(row.address);
            else
                rows.byAddress[row.address].push_back(row);
        }
    }
    std::sort(rows.sequenceEnds.begin(), rows.sequenceEnds.end());
    return rows;
}

// True when a subprogram of the DWARF spans the address.
bool insideFunction(const Rows& rows, uint32_t address)
{
    auto function = rows.functions.upper_bound(address);
    if (function == rows.functions.begin())
        return false;
    --function;
    return address < function->second;
}

class LineOracle : public ::testing::TestWithParam<const Program*> {};

TEST_P(LineOracle, eachAddressWithOneRowHasThatRowsFileAndLine)
{
    REQUIRE_DWARF_FIXTURE(*GetParam());
    const std::string elf = GetParam()->elf();
    const LoadedProgram loaded = loadProgram(elf);
    ASSERT_EQ(loaded.error, "");
    const Rows rows = version4Rows(elf);
    size_t compared = 0;
    for (const auto& [address, atAddress] : rows.byAddress) {
        if (atAddress.size() != 1)
            continue;
        const LineRow& row = atAddress.front();
        Path file;
        int32_t line = 0;
        uint32_t first = 0, last = 0;
        ASSERT_TRUE(loaded.dwarf->addressMap().lineAt(address, file, line, first, last)) << std::hex << address;
        EXPECT_EQ(line, row.line) << std::hex << address;
        EXPECT_EQ(file, Path(row.path)) << std::hex << address << ": " << file.toString().toStdString() << " / "
                                        << row.path;
        EXPECT_EQ(first, address);
        ++compared;
    }
    EXPECT_GT(compared, 50u);
}

// Every row's address is among the addresses of its file and line.
TEST_P(LineOracle, addressesOfLineFindEachRowsAddress)
{
    REQUIRE_DWARF_FIXTURE(*GetParam());
    const std::string elf = GetParam()->elf();
    const LoadedProgram loaded = loadProgram(elf);
    ASSERT_EQ(loaded.error, "");
    const Rows rows = version4Rows(elf);
    size_t compared = 0;
    for (const auto& [address, atAddress] : rows.byAddress) {
        if (atAddress.size() != 1)
            continue;
        const LineRow& row = atAddress.front();
        std::vector<uint32_t> addresses;
        ASSERT_TRUE(loaded.dwarf->addressMap().addressesOfLine(Path(row.path), row.line, addresses))
            << row.path << ":" << row.line;
        EXPECT_NE(std::find(addresses.begin(), addresses.end(), address), addresses.end())
            << row.path << ":" << row.line << " at " << std::hex << address;
        ++compared;
    }
    EXPECT_GT(compared, 50u);
    std::vector<uint32_t> none;
    EXPECT_FALSE(loaded.dwarf->addressMap().addressesOfLine(Path("/nowhere/absent.c"), 1, none));
    EXPECT_TRUE(none.empty());
}

// At each 2-byte step of .text inside a row that is alone at its address,
// functionInfoAt names the function addr2line names (the outermost one of an
// inlined chain) and the file and line of its innermost frame.
TEST_P(LineOracle, functionInfoAtAgreesWithAddr2lineOverText)
{
    REQUIRE_DWARF_FIXTURE(*GetParam());
    const std::string elf = GetParam()->elf();
    const LoadedProgram loaded = loadProgram(elf);
    ASSERT_EQ(loaded.error, "");
    const ElfSection* text = loaded.elf->sectionByName(".text");
    ASSERT_NE(text, nullptr);
    const Rows rows = version4Rows(elf);

    std::vector<uint32_t> addresses;
    for (uint32_t address = text->header->sh_addr; address < text->header->sh_addr + text->header->sh_size;
         address += 2) {
        auto row = rows.byAddress.upper_bound(address);
        if (row == rows.byAddress.begin())
            continue;
        --row;
        // Not past the end of the row's sequence, nor at a row shared with
        // others; and inside a function the DWARF describes (GCC's identical
        // code folding at -Os leaves aliases that only the symbols name).
        const auto end = std::upper_bound(rows.sequenceEnds.begin(), rows.sequenceEnds.end(), row->first);
        if (end == rows.sequenceEnds.end() || address >= *end || row->second.size() != 1 ||
            !insideFunction(rows, address))
            continue;
        addresses.push_back(address);
    }
    ASSERT_GT(addresses.size(), 100u);
    const std::vector<SourcePosition> expected = addr2line(elf, addresses);
    ASSERT_EQ(expected.size(), addresses.size());

    size_t compared = 0, differences = 0;
    for (size_t i = 0; i < addresses.size(); ++i) {
        if (expected[i].line == 0 || expected[i].function == "??")
            continue;
        QString name, returnType;
        Path file;
        int32_t line = 0;
        uint32_t first = 0, last = 0;
        const bool found = loaded.dwarf->functionInfoAt(addresses[i], name, returnType, file, line, first, last);
        ++compared;
        if (found && name.toStdString() == expected[i].function && line == expected[i].line &&
            file.fileName().toStdString() == baseName(expected[i].file) && first <= addresses[i] &&
            addresses[i] <= last)
            continue;
        if (++differences <= 20)
            ADD_FAILURE() << std::hex << addresses[i] << std::dec << ": " << (found ? "" : "(not found) ")
                          << name.toStdString() << " " << file.toString().toStdString() << ":" << line << " ["
                          << std::hex << first << ", " << last << std::dec << "], addr2line: " << expected[i].function
                          << " " << expected[i].file << ":" << expected[i].line;
    }
    EXPECT_EQ(differences, 0u) << "of " << compared;
    EXPECT_GT(compared, 100u);
}

const Program* const linePrograms[] = {&m3, &bigEndian, &optimised, &freertosOs, &freertosO0};

std::string lineProgramName(const ::testing::TestParamInfo<const Program*>& info)
{
    std::string name = info.param->name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LineOracle, ::testing::ValuesIn(linePrograms), lineProgramName);

} // namespace
