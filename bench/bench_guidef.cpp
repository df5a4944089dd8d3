// The GUI definition loader on a generated definition of 5,000 message items,
// a key scheme and a menu of 5,000 items, beside `xmllint --noout` on the same
// file (its start-up on a tiny file deducted).
#include "BenchSupport.h"

#include "gui/GUIBuilder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

struct GuiDefinitionFiles {
    BenchTempDir directory{"zq-bench-guidef"};
    std::string definition;
    std::string tiny;
    int items = 0;
};

const GuiDefinitionFiles& guiDefinitionFiles()
{
    static const GuiDefinitionFiles* files = [] {
        auto* result = new GuiDefinitionFiles;
        result->items = fullOrSmoke(5000, 200);
        result->definition = result->directory.path + "/gui.xml";
        result->tiny = result->directory.path + "/tiny.xml";
        std::ofstream out(result->definition);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gui>\n  <messagescheme name=\"Default\">\n";
        for (int i = 0; i < result->items; ++i) {
            out << "    <item name=\"Action" << i << "\">\n"
                << "      <text>Action number " << i << "</text>\n"
                << "      <menu>&amp;Action " << i << "...</menu>\n"
                << "      <tip>Runs action " << i << " in $(REZOVO_NAME)</tip>\n"
                << "      <status>The status text of action " << i << "</status>\n"
                << "    </item>\n";
        }
        out << "  </messagescheme>\n  <keyscheme name=\"Default\">\n";
        for (int i = 0; i < result->items; i += 5)
            out << "    <item name=\"Action" << i << "\"><key>Ctrl+" << char('A' + i % 26) << "</key><alt/></item>\n";
        out << "  </keyscheme>\n  <definemenu name=\"MainMenuBar\">\n";
        for (int i = 0; i < result->items; ++i)
            out << "    <item name=\"Action" << i << "\"/>\n";
        out << "  </definemenu>\n  <definemenu name=\"Last\"/>\n</gui>\n";
        std::ofstream(result->tiny) << "<gui/>\n";
        return result;
    }();
    return *files;
}

void BM_LoadGuiDefinition(benchmark::State& state)
{
    const GuiDefinitionFiles& files = guiDefinitionFiles();
    const QString path = QString::fromStdString(files.definition);
    double ours = 0;
    int entries = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        GUIBuilder builder;
        if (!builder.loadMessageScheme(path) || !builder.loadKeyScheme(path) ||
            builder.findDefinition(QStringLiteral("Last")).isNull()) {
            state.SkipWithError("the generated definition did not load");
            return;
        }
        entries = builder.messages().size();
        const double elapsed = processCpuSeconds() - start;
        ours += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["entries"] = entries;
    const double anchor = anchorWorkCpuSeconds({"xmllint", "--noout", files.definition},
                                               {"xmllint", "--noout", files.tiny}, fullOrSmoke(5));
    if (anchor <= 0) {
        state.SkipWithError("xmllint is missing or failed (Debian package libxml2-utils)");
        return;
    }
    state.counters["xmllint_ms"] = anchor * 1e3;
    state.counters["ratio"] = ours / double(state.iterations()) / anchor;
    state.SetLabel("anchor: xmllint --noout, start-up deducted (CPU; ours in this process)");
}
BENCHMARK(BM_LoadGuiDefinition)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
