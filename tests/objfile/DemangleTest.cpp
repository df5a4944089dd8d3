#include "ElfFixtures.h"

#include "objfile/ElfArchive.h"
#include "objfile/ElfFile.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace elffixtures;

namespace {

// The names of `nm` output lines ("value type name" or "         U name").
std::vector<std::string> symbolNames(const std::string& output)
{
    std::vector<std::string> names;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 11 && line[8] == ' ' && line[10] == ' ')
            names.push_back(line.substr(11));
        else
            names.emplace_back();
    }
    return names;
}

} // namespace

// Every symbol of libstdc++.a reads as `nm -C` shows it.
TEST(Demangle, EqualsNmOnLibstdcxx)
{
    REQUIRE_ELF_FIXTURES();
    const std::string path = newlibArchive("libstdc++.a");
    if (!fileExists(path))
        GTEST_SKIP() << path << " is not installed";
    const std::vector<std::string> raw = symbolNames(commandOutput("arm-none-eabi-nm " + shellQuote(path)));
    const std::vector<std::string> shown = symbolNames(commandOutput("arm-none-eabi-nm -C " + shellQuote(path)));
    ASSERT_EQ(raw.size(), shown.size());
    size_t symbols = 0, demangled = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].empty())
            continue;
        ++symbols;
        demangled += raw[i] != shown[i];
        EXPECT_EQ(demangleName(raw[i].c_str(), false).toStdString(), shown[i]);
    }
    EXPECT_GT(symbols, 11000u);
    EXPECT_GT(demangled, 9000u);

    // The archive reader with demangling on finds its symbols by those names.
    const std::vector<uint8_t> bytes = fileBytes(path);
    ElfArchive archive(true);
    archive.parse(copyOf(bytes), int32_t(bytes.size()));
    size_t found = 0;
    for (const auto& member : archive.members()) {
        for (const ElfSymbol* symbol : member.second->symbolsByName())
            found += symbol->name.startsWith("std::");
    }
    EXPECT_GT(found, 1000u);
}
