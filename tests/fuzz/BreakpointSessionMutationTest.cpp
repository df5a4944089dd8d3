// The breakpoint window's session element under mutated session files from
// a fixed-seed generator, and the hostile sizes a session file may carry.
#include "BreakpointSessionHarness.h"
#include "ByteMutator.h"
#include "tests/support/ZqPaths.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Reads the seed sessions in name order, so that a mutant number in a failure message stands for
// the same input on each run. One test sends them and 400 mutants through runBreakpointSession;
// the other builds a very large session in memory and limits its time.
std::vector<QByteArray> seeds()
{
    std::vector<QByteArray> list;
    const QDir dir(QString::fromStdString(std::string(ZQ_FUZZ_SEED_DIR) + "/breakpoint_session"));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        list.push_back(readSeedFile(dir.filePath(name)));
    return list;
}

} // namespace

TEST(BreakpointSessionMutation, SavedSessionsRestoreToTheSameRows)
{
    const std::vector<QByteArray> inputs = seeds();
    // An empty list would make the modulo below divide by zero.
    ASSERT_GE(inputs.size(), 2u);
    for (const QByteArray& seed : inputs)
        ASSERT_TRUE(breakpointsession::runBreakpointSession(seed)) << seed.toStdString();
    ByteMutator mutator({"\"", ";", "\\", "<", ">", "/>", "=", "state=\"1\"", "group=\"\"", ""}, {16, 8}, 20261220,
                        &inputs);
    for (int i = 0; i < 400; ++i) {
        const QByteArray input = mutator.mutate(inputs[size_t(i) % inputs.size()]);
        ASSERT_TRUE(breakpointsession::runBreakpointSession(input)) << "mutant " << i << ": " << input.toStdString();
    }
}

// The session has to be well formed, because the harness accepts unparsable input at once and
// nothing would be measured.
TEST(BreakpointSessionMutation, LargeSessionsStayBounded)
{
    QByteArray names;
    for (int i = 0; i < 100000; ++i)
        names += "E" + QByteArray::number(i) + ";";
    QByteArray rows;
    // i % 50 spreads the 3000 rows over 50 groups of 60, while the line numbers keep them
    // distinct.
    for (int i = 0; i < 3000; ++i)
        rows += "<BreakpointListItem group=\"g" + QByteArray::number(i % 50) +
                "\" state=\"2\" filename=\"/f.c\" line=\"" + QByteArray::number(i) + "\"/>";
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(breakpointsession::runBreakpointSession("<Breakpoints groups=\"a;a;a\">" + rows + "<Exceptions set=\"" +
                                                        names + "\"/></Breakpoints>"));
    // A wide limit in milliseconds, one minute, meant for runaway growth and not for small
    // slowdowns.
    EXPECT_LT(timer.elapsed(), 60000);
}
