// The call-frame rules of the fixtures against readelf's interpreted frames
// at every row, and each function's stack usage against GCC's .su files.
#include "DwarfOracles.h"

#include <algorithm>

using namespace dwarffixtures;
using namespace dwarforacles;

namespace {

// readelf's rule text of one register ("c-4", "u", "s", "r3") against ours;
// an empty text when they agree.
std::string ruleDifference(const DwarfRegisterRules& rules, int reg, const std::string& expected)
{
    const auto found = rules.find(reg);
    const bool present = found != rules.end();
    const DwarfRegisterRule rule = present ? found->second : DwarfRegisterRule();
    char text[64];
    snprintf(text, sizeof text, "r%d: kind %u reg %d offset %d, readelf %s", reg, unsigned(rule.kind), rule.reg,
             rule.offset, expected.c_str());
    if (startsWith(expected, "c")) {
        const int offset = std::atoi(expected.c_str() + 1);
        return present && rule.kind == DwarfRegisterRule::Offset && rule.offset == offset ? std::string() : text;
    }
    if (expected == "u")
        return !present || rule.kind == DwarfRegisterRule::Undefined || rule.kind == DwarfRegisterRule::SameValue
                   ? std::string()
                   : text;
    if (expected == "s")
        return !present || rule.kind == DwarfRegisterRule::SameValue ? std::string() : text;
    if (startsWith(expected, "r"))
        return present && rule.kind == DwarfRegisterRule::Register && rule.reg == std::atoi(expected.c_str() + 1)
                   ? std::string()
                   : text;
    return std::string(); // expression rules: not read
}

class FrameOracle : public ::testing::TestWithParam<const Program*> {};

TEST_P(FrameOracle, everyRowHasReadelfsCfaAndSavedRegisters)
{
    REQUIRE_DWARF_FIXTURE(*GetParam());
    const std::string elf = GetParam()->elf();
    const LoadedProgram loaded = loadProgram(elf);
    ASSERT_EQ(loaded.error, "");
    DwarfCallFrameInformation& frames = loaded.dwarf->callFrames();
    ASSERT_TRUE(frames.hasFrameSection());
    const std::vector<FrameDescription> descriptions = frameRows(elf);
    ASSERT_FALSE(descriptions.empty());

    size_t rows = 0, differences = 0;
    for (const FrameDescription& description : descriptions) {
        if (description.low == 0)
            continue; // discarded code: never matched
        for (const FrameRow& row : description.rows) {
            // The row's first address and, where the row spans more, its last.
            const auto next = std::find_if(description.rows.begin(), description.rows.end(),
                                           [&](const FrameRow& other) { return other.location > row.location; });
            const uint32_t end = next == description.rows.end() ? description.high : next->location;
            for (const uint32_t address : {row.location, end - 1}) {
                ++rows;
                std::vector<std::string> found;
                if (!frames.computeRegisters(address, false)) {
                    found.push_back("no frame description");
                } else {
                    const DwarfRegisterRules& rules = frames.registers();
                    // "r13+8": the CFA rule, register 13 plus 8.
                    const size_t sign = row.cfa.find_first_of("+-");
                    const auto cfa = rules.find(frames.cfaKey);
                    if (sign != std::string::npos &&
                        (cfa == rules.end() || cfa->second.kind != DwarfRegisterRule::RegisterOffset ||
                         cfa->second.reg != std::atoi(row.cfa.c_str() + 1) ||
                         cfa->second.offset != std::atoi(row.cfa.c_str() + sign)))
                        found.push_back("CFA differs from " + row.cfa);
                    for (const auto& [reg, expected] : row.registers) {
                        const std::string difference = ruleDifference(rules, reg, expected);
                        if (!difference.empty())
                            found.push_back(difference);
                    }
                }
                if (!found.empty() && ++differences <= 20)
                    ADD_FAILURE() << std::hex << address << std::dec << ": " << ::testing::PrintToString(found);
            }
        }
    }
    EXPECT_EQ(differences, 0u) << "of " << rows;
    EXPECT_GT(rows, 10u);
    EXPECT_FALSE(frames.computeRegisters(0, false));
}

// The .su figure of each function is the greatest CFA offset of its frame
// description (names defined more than once, or with no symbol, left out).
// Not in ARM state at -O0: the CFA follows the frame pointer there, set
// before the locals are allocated, which the .su figure counts.
class StackUsageOracle : public ::testing::TestWithParam<const Program*> {};

TEST_P(StackUsageOracle, stackUsageOfEachFunctionIsItsSuFigure)
{
    REQUIRE_DWARF_FIXTURE(*GetParam());
    const Program& program = *GetParam();
    const LoadedProgram loaded = loadProgram(program.elf());
    ASSERT_EQ(loaded.error, "");
    std::vector<std::string> objects;
    const std::string listing = commandOutput("ls " + shellQuote(program.dir()));
    for (const std::string& name : lines(listing)) {
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".su") == 0)
            objects.push_back(name.substr(0, name.size() - 3));
    }
    ASSERT_FALSE(objects.empty());
    const std::map<std::string, int> usages = stackUsages(program, objects);
    size_t compared = 0;
    for (const auto& [function, usage] : usages) {
        const ElfSymbol* symbol = loaded.elf->findSymbol(QString::fromStdString(function));
        if (!symbol || symbol->type() != 2 /* STT_FUNC */)
            continue;
        // Thumb functions have bit 0 set.
        EXPECT_EQ(loaded.dwarf->callFrames().stackUsage(symbol->value() & ~1u), usage) << function;
        ++compared;
    }
    EXPECT_GT(compared, 5u);
    EXPECT_EQ(loaded.dwarf->callFrames().stackUsage(0xfffffff0), -1);
}

const Program* const framePrograms[] = {&m3, &bigEndian, &optimised, &freertosOs, &freertosO0};
const Program* const stackUsagePrograms[] = {&m3, &optimised, &freertosOs, &freertosO0};

std::string frameProgramName(const ::testing::TestParamInfo<const Program*>& info)
{
    std::string name = info.param->name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FrameOracle, ::testing::ValuesIn(framePrograms), frameProgramName);
INSTANTIATE_TEST_SUITE_P(Fixtures, StackUsageOracle, ::testing::ValuesIn(stackUsagePrograms), frameProgramName);

} // namespace
