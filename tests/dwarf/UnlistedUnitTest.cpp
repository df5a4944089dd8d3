// A unit that .debug_aranges leaves out, as hand-written assembly and some
// run-time libraries are, in a program linked with libgcc: its line rows and
// functions against readelf's decoded lines and addr2line, and every row's
// extent up to the next row or the end of its sequence.
#include "DwarfFixtures.h"
#include "Tools.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// Checks that line rows and functions are found for a unit whose address ranges are not listed.
// Two small C files are compiled, the second object is stripped of .debug_aranges, and both are
// linked with libgcc. The rows that readelf decodes from the program then serve as the expected
// values. They are compared with the address map twice, once with the section in use and once
// ignoring it, and afterwards the second unit's functions and lines are compared with addr2line.
const char* const kMainSource = R"(extern unsigned long long scale(unsigned long long value, unsigned divisor);
int main(void)
{
    volatile unsigned long long v = 1000000007ULL;
    return (int)scale(v, 7);
}
)";

// Divides through libgcc; its object loses .debug_aranges before the link.
const char* const kScaleSource = R"(unsigned long long scale(unsigned long long value, unsigned divisor)
{
    unsigned long long result = value / divisor;
    if (result > 100)
        result -= 100;
    return result;
}
int helper(int x)
{
    return x * 3;
}
)";

struct DecodedRow {
    uint32_t address;
    int line; // 0 at the end of a sequence
    bool statement;
};

// readelf's decoded rows of the named units, by unit.
std::map<std::string, std::vector<DecodedRow>> decodedRows(const std::string& elf)
{
    std::map<std::string, std::vector<DecodedRow>> units;
    std::vector<DecodedRow>* current = nullptr;
    for (const std::string& line :
         lines(commandOutput("arm-none-eabi-readelf --debug-dump=decodedline " + shellQuote(elf)))) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.size() == 2 && words[0] == "CU:") {
            current = &units[words[1].substr(0, words[1].size() - 1)];
        } else if (words.size() == 1 && words[0].back() == ':') {
            current = &units[words[0].substr(0, words[0].size() - 1)];
        } else if (current && words.size() >= 3 && words[2].rfind("0x", 0) == 0) {
            const bool end = words[1] == "-";
            // The words "a.c 4 0x8010 x" become {0x8010, 4, true}, and "a.c - 0x8020" becomes
            // {0x8020, 0, false}, the end of a sequence.
            current->push_back({uint32_t(std::stoul(words[2], nullptr, 16)), end ? 0 : std::stoi(words[1]),
                                !end && words.back() == "x"});
        }
    }
    return units;
}

} // namespace

TEST(DwarfUnlistedUnits, KeepTheirRowsAndEveryRowReachesTheEndOfItsSequence)
{
    if (!missingProgram(
             {"arm-none-eabi-gcc", "arm-none-eabi-objcopy", "arm-none-eabi-readelf", "arm-none-eabi-addr2line"})
             .empty())
        GTEST_SKIP() << "the arm-none-eabi tool chain is not installed";
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    // Each QFile closes at the end of its pass, which flushes the text before the compiler reads
    // it.
    for (const auto& [name, text] : {std::make_pair("a.c", kMainSource), std::make_pair("b.c", kScaleSource)}) {
        QFile file(QString::fromStdString(base + "/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Compiling from inside the directory keeps the unit names as plain "a.c" and "b.c", the keys
    // looked up below.
    const std::string compile =
        "cd " + shellQuote(base) + " && arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -gdwarf-4 -O0 -c ";
    const std::string elf = base + "/program.elf";
    // The order matters: objects, then the stripped copy, then the link. As -nostdlib leaves out
    // the start files and libgcc, main is named as the entry and -lgcc is given after the objects
    // that need its 64-bit division.
    ASSERT_EQ(firstCommandFailure({compile + "a.c -o a.o", compile + "b.c -o b.o",
                                   "cd " + shellQuote(base) +
                                       " && arm-none-eabi-objcopy --remove-section=.debug_aranges b.o b-stripped.o",
                                   "cd " + shellQuote(base) +
                                       " && arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -nostdlib -Wl,-e,main a.o "
                                       "b-stripped.o -lgcc -o program.elf"}),
              "");

    const std::map<std::string, std::vector<DecodedRow>> units = decodedRows(elf);
    ASSERT_EQ(units.count("a.c"), 1u);
    ASSERT_EQ(units.count("b.c"), 1u);
    for (bool ignoreAranges : {false, true}) {
        SCOPED_TRACE(ignoreAranges ? "without .debug_aranges" : "with .debug_aranges");
        const dwarffixtures::LoadedProgram program = dwarffixtures::loadProgram(elf, ignoreAranges);
        ASSERT_TRUE(program.error.empty()) << program.error;
        const SourceAddressMap& map = program.dwarf->addressMap();
        int rows = 0;
        for (const char* unit : {"a.c", "b.c"}) {
            const std::vector<DecodedRow>& decoded = units.at(unit);
            for (size_t i = 0; i < decoded.size(); ++i) {
                // This also passes over the end rows, whose statement flag is false.
                if (!decoded[i].statement)
                    continue;
                SCOPED_TRACE(
                    QString::asprintf("%s:%d at 0x%x", unit, decoded[i].line, decoded[i].address).toStdString());
                // The row's extent ends where the next row at another address
                // starts, or at the end of the sequence.
                size_t next = i + 1;
                // With rows at 0x8000, 0x8000 and 0x8004, the first two both stop at the third, so
                // their extent is 0x8000 to 0x8003, the last address included.
                while (next < decoded.size() && decoded[next].address == decoded[i].address)
                    ++next;
                // A statement row must be followed by a higher row or an end row; without one, the
                // read of decoded[next] below would leave the vector.
                ASSERT_LT(next, decoded.size());
                Path file;
                int32_t line = 0;
                uint32_t first = 0;
                uint32_t last = 0;
                ASSERT_TRUE(map.lineAt(decoded[i].address, file, line, first, last));
                EXPECT_TRUE(file.toString().endsWith(QString::fromLatin1(unit)));
                EXPECT_EQ(first, decoded[i].address);
                EXPECT_EQ(last, decoded[next].address - 1);
                ++rows;
            }
        }
        // A lower bound on the rows compared, so that a listing parsed into few or no rows cannot
        // pass unnoticed.
        EXPECT_GE(rows, 14);
    }

    // The functions of the unit without an entry are found, as addr2line
    // finds them.
    const dwarffixtures::LoadedProgram program = dwarffixtures::loadProgram(elf);
    std::string addresses;
    const std::vector<DecodedRow>& scaleRows = units.at("b.c");
    for (const DecodedRow& row : scaleRows) {
        if (row.line)
            addresses += QString::asprintf(" 0x%x", row.address).toStdString();
    }
    // With -f, addr2line prints two lines per address, the function name and then file:line, in
    // the order the addresses were given.
    const std::vector<std::string> located =
        lines(commandOutput("arm-none-eabi-addr2line -f -e " + shellQuote(elf) + addresses));
    size_t at = 0;
    for (const DecodedRow& row : scaleRows) {
        // Must skip the same rows as the loop that built the addresses, or each later row would be
        // compared with another row's answer.
        if (!row.line)
            continue;
        ASSERT_LT(at + 1, located.size());
        SCOPED_TRACE(located[at + 1]);
        QString name;
        QString returnType;
        Path file;
        int32_t line = 0;
        uint32_t first = 0;
        uint32_t last = 0;
        ASSERT_TRUE(program.dwarf->functionInfoAt(row.address, name, returnType, file, line, first, last));
        EXPECT_EQ(name.toStdString(), located[at]);
        // The line number follows the last colon, so "/tmp/x/b.c:4" gives 4; stoi ignores a remark
        // after the digits.
        EXPECT_EQ(line, std::stoi(located[at + 1].substr(located[at + 1].rfind(':') + 1)));
        at += 2;
    }
}
