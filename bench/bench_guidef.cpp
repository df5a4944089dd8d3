// The GUI definition loader (definition and message scheme) on a
// generated definition of 5,000 message items, a key scheme and a menu of
// 5,000 items, beside `xmllint --noout` on the same file (its start-up on a
// tiny file deducted).
#include "BenchSupport.h"

#include "gui/core/GUIBuilder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// The generated definition and a tiny one, removed at exit.
struct GuiDefinitionFiles {
    GuiDefinitionFiles()
    {
        items = fullOrSmoke(5000, 200);
        definition = directory.path + "/gui.xml";
        tiny = directory.path + "/tiny.xml";
        std::ofstream out(definition);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gui>\n  <messagescheme name=\"Default\">\n";
        for (int i = 0; i < items; ++i) {
            out << "    <item name=\"Action" << i << "\">\n"
                << "      <text>Action number " << i << "</text>\n"
                << "      <menu>&amp;Action " << i << "...</menu>\n"
                << "      <tip>Runs action " << i << " in $(REZOVO_NAME)</tip>\n"
                << "      <status>The status text of action " << i << "</status>\n"
                << "    </item>\n";
        }
        out << "  </messagescheme>\n  <keyscheme name=\"Default\">\n";
        for (int i = 0; i < items; i += 5)
            out << "    <item name=\"Action" << i << "\"><key>Ctrl+" << char('A' + i % 26) << "</key><alt/></item>\n";
        out << "  </keyscheme>\n  <definemenu name=\"MainMenuBar\">\n";
        for (int i = 0; i < items; ++i)
            out << "    <item name=\"Action" << i << "\"/>\n";
        out << "  </definemenu>\n  <definemenu name=\"Last\"/>\n</gui>\n";
        std::ofstream(tiny) << "<gui/>\n";
    }

    BenchTempDir directory{"zq-bench-guidef"};
    std::string definition;
    std::string tiny;
    int items = 0;
};

const GuiDefinitionFiles& guiDefinitionFiles()
{
    static const GuiDefinitionFiles files;
    return files;
}

void BM_LoadGuiDefinition(benchmark::State& state)
{
    const GuiDefinitionFiles& files = guiDefinitionFiles();
    const QString path = QString::fromStdString(files.definition);
    double ours = 0;
    int entries = 0;
    for (auto _ : state) {
        // The builder lives as long as the process: its construction and
        // destruction are not timed.
        GUIBuilder builder;
        const double start = processCpuSeconds();
        const bool loaded = builder.loadMessageScheme(path);
        const double elapsed = processCpuSeconds() - start;
        if (!loaded || builder.findDefinition(QStringLiteral("Last")).isNull()) {
            state.SkipWithError("the generated definition did not load");
            return;
        }
        entries = builder.messages().size();
        ours += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["entries"] = entries;
    const double anchor = anchorWorkCpuSeconds({"xmllint", "--noout", files.definition},
                                               {"xmllint", "--noout", files.tiny}, fullOrSmoke(5));
    if (anchor < 0) {
        state.SkipWithError("xmllint is missing or failed (Debian package libxml2-utils)");
        return;
    }
    if (anchor == 0) {
        // The tool's start-up cost more than its work on a busy machine: no ratio to give.
        state.SetLabel("anchor below the noise of its start-up");
        return;
    }
    state.counters["xmllint_ms"] = anchor * 1e3;
    state.counters["ratio"] = ours / double(state.iterations()) / anchor;
    state.SetLabel("anchor: xmllint --noout, start-up deducted (CPU; ours in this process)");
}
BENCHMARK(BM_LoadGuiDefinition)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
