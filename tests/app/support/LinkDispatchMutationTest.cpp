// Mutated link addresses followed from an outside page, and mutated manifests
// through the report's scan: bounded, and no forbidden road taken.

#include "ByteMutator.h"
#include "LinkDispatchHarness.h"
#include "app/support/SupportReport.h"
#include "tests/app/mainwindow/LinkTestSupport.h"

#include <QElapsedTimer>

namespace doctest {
namespace {

// Takes its window and file helpers from the solution fixture. The test then registers a recorder
// as both the package and the project service, so a forbidden road shows up as a count instead of
// being carried out.
class LinkDispatchMutationTest : public SolutionTest {};

TEST_F(LinkDispatchMutationTest, OutsidePagesTakeNoForbiddenRoad)
{
    LinkRoadRecorder recorder;
    prepareLinkWindow(window.get(), &recorder);
    const QString outside = writeFile("outside.htm", "x");
    writeFile("a.txt", "text\n");
    const QByteArray seeds[] = {"sw://install-package/p",  "action://BuildBuildSolution/",
                                "project://x.qvProject",   "external-file:///bin/sh?package_dependencies=a;b",
                                "dynamic://packages",      "file:///tmp/a.htm#x",
                                "external-redirect://faq/"};
    ByteMutator mutator({"", "sw://", "action://", "project://", "external-file://", "$(", "#", "?", "/", "..",
                         "manage-packages", "update-packages", ".qvProject", ".htm"},
                        {16, 20}, 75);
    QElapsedTimer clock;
    clock.start();
    // The plain seeds go first, so a failure here is known not to come from a mutation.
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runLinkAddress(window.get(), &recorder, seed, outside)) << seed.toStdString();
    // The 7 must equal the number of seeds. Since 300 = 42 * 7 + 6, the first six seeds are
    // mutated 43 times and the last one 42 times.
    for (int i = 0; i < 300; ++i) {
        const QByteArray input = mutator.mutate(seeds[i % 7]);
        ASSERT_TRUE(runLinkAddress(window.get(), &recorder, input, outside)) << input.toStdString();
    }
    EXPECT_EQ(recorder.forbidden, 0);
    EXPECT_LT(clock.elapsed(), 120000);
    services().setPackages(nullptr);
}

TEST(ManifestMutation, MutatedManifestsScanWithoutHarm)
{
    const QByteArray seed = "<?xml version=\"1.0\"?><manifest><file file_name=\"bin/a\" crc32=\"FC891918\"/>"
                            "<dir><file file_name=\"b\" crc32=\"0\"/></dir></manifest>";
    ByteMutator mutator({"", "<file file_name=\"", "crc32=\"", "&amp;", "<!DOCTYPE", "]]>", "\"/>", "../"}, {32, 50},
                        76);
    for (int i = 0; i < 500; ++i) {
        // A new list per round keeps the size bound below about one input alone.
        QList<ManifestEntry> entries;
        const QByteArray input = mutator.mutate(seed);
        const QString status = parseManifest(input, &entries);
        ASSERT_TRUE(status.isEmpty() || status == QLatin1String("ERROR IN MANIFEST"));
        ASSERT_LE(entries.size(), input.size());
        // Runs whatever the status was. The result is dropped: the step asks that mutated names
        // and CRC texts get through the check without a crash.
        for (const ManifestEntry& entry : entries)
            checkSystemFile(QStringLiteral("/nonexistent-root"), entry);
    }
}

} // namespace
} // namespace doctest
