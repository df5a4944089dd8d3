// A watch window on the variable views' program halted on qemu: the watches'
// values at two stops against gdb-multiarch's at the same stops.

#include "tests/windows/debug/variables/QemuVariablesFixture.h"

#include "windows/debug/watch/WatchWindow.h"

#include <regex>

using namespace variablesqemu;

namespace {

// Holds the values a watch window shows against the ones gdb reads, for the same two globals at
// the same two stops. gdb runs first and its answers are kept as text. Then a watch window on the
// fixture's session shows the first stop, runs to the next one and is refreshed, and its rows are
// compared with the kept answers.
class WatchWindowQemuTest : public QemuVariablesFixture {};

// Takes the decimal number out of an answer such as value="31", giving 31. A missing answer or one
// without a plain number gives -1, so a genuine -1 can't be told from a failure.
long gdbValue(const std::map<std::string, std::string>& answers, const std::string& name)
{
    std::smatch match;
    const auto found = answers.find(name);
    if (found == answers.end() || !std::regex_search(found->second, match, std::regex("value=\"(-?[0-9]+)\"")))
        return -1;
    return std::stol(match[1]);
}

TEST_F(WatchWindowQemuTest, GlobalsChangingBetweenStopsShowGdbsValueAtEach)
{
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"counter", mi("-data-evaluate-expression counter")}, {"rounds", mi("-data-evaluate-expression rounds")}};
    const auto first = gdb(commands);
    const auto second = gdb(commands, true);
    ASSERT_NE(gdbValue(first, "counter"), -1) << (first.count("error") ? first.at("error") : std::string());
    ASSERT_NE(gdbValue(second, "rounds"), -1);
    // If rounds were equal at both stops, a row that never refreshed would still pass the last
    // comparisons.
    ASSERT_NE(gdbValue(first, "rounds"), gdbValue(second, "rounds"));

    WatchWindow watch(QStringLiteral("Watch 1"), QStringLiteral("Watch1Window"), window.get(), "W1");
    window->show();
    watch.show();
    watch.addWatch(Path(), 0, "counter", "counter");
    watch.addWatch(Path(), 0, "laps", "rounds");
    auto value = [&](int index) {
        return dynamic_cast<VariableViewItem*>(watch.view()->topLevelItem(index))->value.toLong();
    };
    EXPECT_EQ(value(0), gdbValue(first, "counter"));
    EXPECT_EQ(value(1), gdbValue(first, "rounds"));

    ASSERT_TRUE(runToStop());
    window->setCurrentFrame(0);
    // Refreshes the rows for the new stop and also makes this window the active one.
    watch.invalidate();
    EXPECT_EQ(WatchWindow::activeWatchWindow(), &watch);
    EXPECT_EQ(value(0), gdbValue(second, "counter"));
    EXPECT_EQ(value(1), gdbValue(second, "rounds"));
    EXPECT_EQ(watch.view()->topLevelItem(1)->text(0), "laps");
    // The active window is static state and watch is a local, so the pointer is cleared before
    // watch goes out of scope.
    WatchWindow::setActiveWatchWindow(nullptr);
}

} // namespace
