#pragma once

// The XML files the reader benchmarks read: a register description of the
// corpus as it is (STM32L476.svd, else the largest), one grown to about 23 MB
// by repeating its peripherals, and an attribute-heavy CDT project file grown
// to about 21 MB by repeating what its root holds. Without the corpus, files
// of the same shape are generated. In short mode the grown files stay near
// 1 MB.

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

inline std::string corpusDir()
{
    if (const char* dir = getenv("ZQ_CORPUS_DIR"))
        return dir;
    return ZQ_CORPUS_DIR;
}

inline std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The file of that name under the directory, else the largest one there
// whose name ends with the suffix; empty when there is none.
inline std::string findFile(const std::string& dir, const std::string& name, const std::string& suffix)
{
    std::error_code error;
    std::string best;
    uintmax_t bestSize = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string fileName = it->path().filename().string();
        if (!it->is_regular_file(error))
            continue;
        if (fileName == name)
            return it->path().string();
        const bool suffixed = fileName.size() >= suffix.size() &&
                              fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (suffixed && it->file_size(error) > bestSize) {
            bestSize = it->file_size(error);
            best = it->path().string();
        }
    }
    return best;
}

// Writes the text with its part between the end of the opening tag and the
// closing tag of the element repeated until the whole reaches size bytes;
// written piece by piece, so that this process stays small. Its size.
inline size_t writeGrown(const std::string& path, const std::string& text, const std::string& opening,
                         const std::string& closing, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    const size_t open = text.find(opening);
    const size_t start = open == std::string::npos ? open : text.find('>', open);
    const size_t end = text.rfind(closing);
    if (start == std::string::npos || end == std::string::npos || end <= start + 1) {
        out << text;
        return text.size();
    }
    const size_t bodySize = end - start - 1;
    const size_t tailSize = text.size() - end;
    size_t written = start + 1;
    out.write(text.data(), static_cast<std::streamsize>(written));
    do {
        out.write(text.data() + start + 1, static_cast<std::streamsize>(bodySize));
        written += bodySize;
    } while (written + tailSize < size);
    out.write(text.data() + end, static_cast<std::streamsize>(tailSize));
    return written + tailSize;
}

inline std::string generatedSvd()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<device schemaVersion=\"1.1\">\n  <name>GEN</name>\n"
        "  <peripherals>\n";
    for (int p = 0; p < 100; ++p) {
        text += "    <peripheral>\n      <name>P" + std::to_string(p) + "</name>\n      <baseAddress>0x4" +
                std::to_string(1000000 + p) + "</baseAddress>\n      <registers>\n";
        for (int r = 0; r < 20; ++r) {
            text += "        <register>\n          <name>R" + std::to_string(r) +
                    "</name>\n          <description>Register &amp; control " + std::to_string(r) +
                    "</description>\n          <addressOffset>0x" + std::to_string(r * 4) +
                    "</addressOffset>\n          <size>32</size>\n          <fields>\n";
            for (int f = 0; f < 8; ++f)
                text += "            <field>\n              <name>F" + std::to_string(f) +
                        "</name>\n              <bitOffset>" + std::to_string(f) +
                        "</bitOffset>\n              <bitWidth>1</bitWidth>\n            </field>\n";
            text += "          </fields>\n        </register>\n";
        }
        text += "      </registers>\n    </peripheral>\n";
    }
    return text + "  </peripherals>\n</device>\n";
}

inline std::string generatedCproject()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<?fileVersion 4.0.0?>"
                       "<cproject storage_type_id=\"org.eclipse.cdt.core.XmlProjectDescriptionStorage\">\n";
    for (int c = 0; c < 40; ++c) {
        const std::string id = "com.example.config.exe.debug." + std::to_string(100000 + c);
        text += "\t<storageModule moduleId=\"org.eclipse.cdt.core.settings\">\n\t\t<cconfiguration id=\"" + id +
                "\">\n\t\t\t<toolChain id=\"" + id +
                ".toolchain\" name=\"GCC\" superClass=\"com.example.toolchain\">\n";
        for (int o = 0; o < 30; ++o)
            text += "\t\t\t\t<option id=\"" + id + ".option." + std::to_string(o) + "\" name=\"Option " +
                    std::to_string(o) + "\" superClass=\"com.example.option." + std::to_string(o) +
                    "\" useByScannerDiscovery=\"false\" value=\"-O" + std::to_string(o % 4) +
                    " &quot;x&quot;\" valueType=\"string\"/>\n";
        text += "\t\t\t</toolChain>\n\t\t</cconfiguration>\n\t</storageModule>\n";
    }
    return text + "</cproject>\n";
}

struct XmlSample {
    std::string name;
    std::string path;
    std::string origin;
    size_t size = 0;
};

// Writes the samples into a temporary directory that lives as long as the
// object.
class XmlSamples {
public:
    XmlSamples()
    {
        char pattern[] = "/tmp/bench_xml-XXXXXX";
        if (mkdtemp(pattern))
            m_dir = pattern;
        const bool small = shortMode();
        std::string svdPath = findFile(corpusDir() + "/svd", "STM32L476.svd", ".svd");
        std::string svd = svdPath.empty() ? generatedSvd() : readWhole(svdPath);
        const std::string svdOrigin =
            svdPath.empty() ? "generated" : std::filesystem::path(svdPath).filename().string();
        add("svd", svd, "", "", 0, svdOrigin);
        add("svd_23MB", svd, "<peripherals", "</peripherals>", small ? 1u << 20 : 23000000,
            svdOrigin + " peripherals repeated");
        std::string cprojectPath = findFile(corpusDir() + "/cdt-projects", "", ".cproject");
        std::string cproject = cprojectPath.empty() ? generatedCproject() : readWhole(cprojectPath);
        add("cproject_21MB", cproject, "<cproject", "</cproject>", small ? 1u << 20 : 21000000,
            (cprojectPath.empty() ? std::string("generated") : cprojectPath.substr(corpusDir().size() + 1)) +
                " configurations repeated");
    }
    ~XmlSamples()
    {
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }
    XmlSamples(const XmlSamples&) = delete;
    XmlSamples& operator=(const XmlSamples&) = delete;

    const std::vector<XmlSample>& samples() const { return m_samples; }

private:
    // The text, or with an opening tag given, the text grown to size bytes.
    void add(const std::string& name, const std::string& text, const std::string& opening, const std::string& closing,
             size_t size, const std::string& origin)
    {
        XmlSample sample;
        sample.name = name;
        sample.path = m_dir + "/" + name + (name.rfind("svd", 0) == 0 ? ".svd" : ".cproject");
        sample.origin = origin;
        if (opening.empty()) {
            std::ofstream(sample.path, std::ios::binary) << text;
            sample.size = text.size();
        } else {
            sample.size = writeGrown(sample.path, text, opening, closing, size);
        }
        m_samples.push_back(sample);
    }

    std::string m_dir;
    std::vector<XmlSample> m_samples;
};

inline double megabytes(size_t bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

// One cold-process benchmark of reading the sample: the own program (its
// command line) against xml_reader_pugixml (anchor) and "xmllint --noout"
// (second anchor), interleaved, with the medians as counters.
inline void coldReadAgainstAnchors(benchmark::State& state, const std::vector<std::string>& own,
                                   const XmlSample& sample)
{
    enum { Own, Pugixml, Xmllint };
    Interleaved runs({own, {ZQ_XML_READER_PUGIXML, sample.path}, {"xmllint", "--noout", "--huge", sample.path}});
    for (auto _ : state) {
        if (!runs.round()) {
            state.SkipWithError("a reader program failed or is missing");
            return;
        }
        state.SetIterationTime(runs.seconds(Own));
    }
    state.SetLabel(
        "cold process vs cold process, anchor pugixml (xml_reader_pugixml), second anchor xmllint --noout; " +
        sample.origin);
    state.counters["file_MB"] = megabytes(sample.size);
    state.counters["own_s"] = runs.seconds(Own);
    state.counters["pugixml_s"] = runs.seconds(Pugixml);
    state.counters["xmllint_s"] = runs.seconds(Xmllint);
    state.counters["own_cpu_s"] = runs.cpuSeconds(Own);
    state.counters["pugixml_cpu_s"] = runs.cpuSeconds(Pugixml);
    state.counters["own_peak_MB"] = runs.peakMB(Own);
    state.counters["pugixml_peak_MB"] = runs.peakMB(Pugixml);
    state.counters["xmllint_peak_MB"] = runs.peakMB(Xmllint);
    state.counters["x_pugixml"] = runs.seconds(Own) / runs.seconds(Pugixml);
    state.counters["x_pugixml_cpu"] = runs.cpuSeconds(Own) / runs.cpuSeconds(Pugixml);
    state.counters["x_xmllint"] = runs.seconds(Own) / runs.seconds(Xmllint);
    state.counters["peak_x_pugixml"] = runs.peakMB(Own) / runs.peakMB(Pugixml);
}

} // namespace bench
