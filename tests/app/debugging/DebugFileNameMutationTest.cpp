// Mutated debug file names, file maps and search paths through the source
// lookup: no crash, no second dialog, bounded processor time.

#include "DebugFileNameHarness.h"
#include "MainWindowTestSupport.h"

#include "ByteMutator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Runs runDebugFileNames on a handwritten seed, then on 400 mutations of it and one oversized
// input, with the same window throughout. The harness replaces the window's file map and search
// path before each run, and a false answer ends the test.
class DebugFileNameMutationTest : public windowtest::MainWindowTest {};

TEST_F(DebugFileNameMutationTest, MutatedNamesAndStoredTextsStayBounded)
{
    makeWindow();
    TempDir dir("zq-debug-names");
    const QString existing = QString::fromStdString(dir.write("answered.c", "int answered;\n"));
    dir.write("found.c", "a\nb\n");
    // The map lines pair up in order: /build/src/main.c goes with answered.c and /ignored.c with
    // an empty text, so the mutations start from one mapped and one ignored name.
    const QByteArray seed = QByteArray::fromStdString(
        "map:/build/src/main.c\nmap:" + dir.path("answered.c") + "\nmap:/ignored.c\nmap:\npath:" + dir.path() +
        "\npath:$(ProjectDir)/src\nglobal:" + dir.path() +
        "/..\n/build/src/found.c\n/build/src/lib/util.c\n../../x/../found.c\n/home/ci/src/missing.h\nrelative.c\n");
    ASSERT_TRUE(debugfilenames::runDebugFileNames(window.get(), seed, existing));

    ByteMutator mutator(
        {"", "..", "/", "map:", "path:", "global:", "$(", "\n", "\\", "answered.c", "/build/src/", "%", "\xff\xfe"},
        {64, 200}, 74);
    // std::clock counts processor time, so waiting on a busy machine does not use up the 120
    // seconds. The seed run above is not measured.
    const std::clock_t start = std::clock();
    for (int i = 0; i < 400; ++i) {
        const QByteArray input = mutator.mutate(seed);
        ASSERT_TRUE(debugfilenames::runDebugFileNames(window.get(), input, existing)) << input.toStdString();
    }
    // Long names and many components.
    QByteArray hostile = "path:" + QByteArray(5000, '/') + "\n" + QByteArray(100000, 'a') + "\n";
    for (int i = 0; i < 2000; ++i)
        hostile += "../";
    hostile += "found.c\n";
    ASSERT_TRUE(debugfilenames::runDebugFileNames(window.get(), hostile, existing));
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 120.0);
}

} // namespace
