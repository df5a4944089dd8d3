// The debug terminal and the calculator pad under mutated scripts and lines
// from a fixed-seed generator.
#include "ByteMutator.h"
#include "ToolsHarnesses.h"
#include "tests/support/ZqPaths.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Sorting by name fixes the order of the list, and the tests pick a seed by its index, so the
// order decides which seed each mutant starts from. A missing or empty folder gives an empty list,
// not an error.
std::vector<QByteArray> seeds(const char* folder)
{
    std::vector<QByteArray> list;
    const QDir dir(QString::fromStdString(std::string(ZQ_FUZZ_SEED_DIR) + "/" + folder));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        list.push_back(readSeedFile(dir.filePath(name)));
    return list;
}

} // namespace

TEST(ToolsMutation, DebugTerminalKeepsTypedInputLast)
{
    const std::vector<QByteArray> inputs = seeds("debug_terminal");
    // The floor also guards the modulo below, which would divide by zero on an empty list.
    ASSERT_GE(inputs.size(), 2u);
    for (const QByteArray& seed : inputs)
        ASSERT_TRUE(toolsfuzz::runDebugTerminal(seed));
    // The second token is split in two literals because a hex escape takes every hex digit after
    // it: joined up, \x03 and the a would read as \x03a.
    ByteMutator mutator({"\x00\x05hello",
                         "\x01\x03"
                         "a\nb",
                         "\x02", "\x03", "\x04", "\x05", "\n", "\x1b[", ""},
                        {16, 8}, 20261218, &inputs);
    for (int i = 0; i < 400; ++i) {
        const QByteArray input = mutator.mutate(inputs[size_t(i) % inputs.size()]);
        ASSERT_TRUE(toolsfuzz::runDebugTerminal(input)) << "mutant " << i << ": " << input.toHex().constData();
    }
}

TEST(ToolsMutation, CalculatorFailuresRestoreTheState)
{
    const std::vector<QByteArray> inputs = seeds("calculator_line");
    ASSERT_GE(inputs.size(), 2u);
    ByteMutator mutator({" ", "\n", "+", "/", "mod", ":flt", ":32", "$", "%", "#", "0x", "1.5", "pi", "tax", "=tax",
                         "ffffffffffffffff", "neg", "^3", ""},
                        {16, 8}, 20261218, &inputs);
    for (int i = 0; i < 1000; ++i) {
        const QByteArray input = mutator.mutate(inputs[size_t(i) % inputs.size()]);
        ASSERT_TRUE(toolsfuzz::runCalculatorLines(input)) << "mutant " << i << ": " << input.constData();
    }
}

TEST(ToolsMutation, TenThousandTokenLinesStayFast)
{
    QByteArray line;
    // Every third token is a plus, so 10000 tokens hold 3333 of them and 6667 numbers.
    for (int i = 0; i < 10000; ++i)
        line += (i % 3 == 2) ? "+ " : "ffffffffffffffff ";
    const std::clock_t start = std::clock();
    // The trailing space of the line keeps bogus a token of its own, ending the first line; the
    // second line is the same without it.
    ASSERT_TRUE(toolsfuzz::runCalculatorLines(line + "bogus\n" + line));
    // clock() counts processor time, and the limit covers both lines together.
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 2.0);
}
