#include "ElfBuilder.h"
#include "ElfFixtures.h"

#include "base/HException.h"
#include "objfile/ElfArchive.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace elffixtures;

namespace {

std::string memberElf(const std::string& symbol)
{
    ElfBuilder b;
    ElfBuilder::Section text(".text", 1, 6);
    text.data = std::string(6, '\x01');
    b.sections = {text};
    b.type = 1;
    b.symbols = {{symbol, 0, 6, 0x12, 1}};
    const std::vector<uint8_t> bytes = b.build();
    return std::string(bytes.begin(), bytes.end());
}

std::string header(const std::string& name, size_t size)
{
    char text[61];
    std::snprintf(text, sizeof text, "%-16s%-12s%-6s%-6s%-8s%-10zu`\n", name.c_str(), "0", "0", "0", "644", size);
    return std::string(text, 60);
}

// A hand-made archive: an optional index, an optional long-name table and
// the members, each padded to an even offset.
struct ArBuilder {
    struct Member {
        std::string name; // with its ending "/", or "/offset"
        std::string data;
    };
    std::vector<std::pair<std::string, int>> index; // symbol, member position
    std::string longNames;
    bool withLongNames = false;
    std::vector<Member> members;

    std::string build() const
    {
        // The index size is known before the member offsets are.
        size_t indexSize = 4;
        for (const auto& entry : index)
            indexSize += 4 + entry.first.size() + 1;
        std::string out = "!<arch>\n";
        size_t first = out.size();
        if (!index.empty())
            first += 60 + indexSize + indexSize % 2;
        if (withLongNames)
            first += 60 + longNames.size() + longNames.size() % 2;
        std::vector<size_t> offsets;
        size_t position = first;
        for (const Member& member : members) {
            offsets.push_back(position);
            position += 60 + member.data.size() + member.data.size() % 2;
        }
        if (!index.empty()) {
            std::string data(4, '\0');
            auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
            data = be32(uint32_t(index.size()));
            for (const auto& entry : index)
                data += be32(entry.second < 0 ? 12345 : uint32_t(offsets[size_t(entry.second)]));
            for (const auto& entry : index)
                data += entry.first + '\0';
            out += header("/", data.size()) + data;
            if (data.size() % 2)
                out += '\n';
        }
        if (withLongNames) {
            out += header("//", longNames.size()) + longNames;
            if (longNames.size() % 2)
                out += '\n';
        }
        for (const Member& member : members) {
            out += header(member.name, member.data.size()) + member.data;
            if (member.data.size() % 2)
                out += '\n';
        }
        return out;
    }
};

void parseArchive(ElfArchive& archive, const std::string& bytes)
{
    archive.parse(copyOf(std::vector<uint8_t>(bytes.begin(), bytes.end())), int32_t(bytes.size()));
}

QStringList names(const ElfArchive& archive)
{
    QStringList result;
    for (const auto& name : archive.memberNames())
        result << name.second;
    return result;
}

} // namespace

TEST(ElfArchive, NewlibArchivesMatchArAndNm)
{
    REQUIRE_ELF_FIXTURES();
    for (const char* library : {"libc.a", "libstdc++.a"}) {
        const std::string path = newlibArchive(library);
        if (!fileExists(path))
            GTEST_SKIP() << path << " is not installed";
        const std::vector<uint8_t> bytes = fileBytes(path);
        ASSERT_TRUE(ElfArchive::isArchive(bytes.data(), bytes.size()));
        ElfArchive archive(false);
        archive.parse(copyOf(bytes), int32_t(bytes.size()));

        const std::vector<std::string> expectedNames = lines(commandOutput("arm-none-eabi-ar t " + shellQuote(path)));
        std::vector<std::string> actual;
        for (const auto& name : archive.memberNames())
            actual.push_back(name.second.toStdString());
        EXPECT_EQ(actual, expectedNames) << library;

        // "symbol in member" lines of the index; the first listing of a symbol wins.
        std::map<std::string, std::string> expectedIndex;
        bool inIndex = false;
        for (const std::string& line : lines(commandOutput("arm-none-eabi-nm -s " + shellQuote(path)))) {
            if (line == "Archive index:") {
                inIndex = true;
                continue;
            }
            if (inIndex && line.empty())
                break;
            const size_t in = line.rfind(" in ");
            if (inIndex && in != std::string::npos)
                expectedIndex.emplace(line.substr(0, in), line.substr(in + 4));
        }
        ASSERT_GT(expectedIndex.size(), 100u);
        EXPECT_EQ(archive.symbolIndex().size(), expectedIndex.size());
        for (const auto& entry : expectedIndex) {
            QString member;
            const ElfFile* file = archive.findSymbol(QString::fromStdString(entry.first), member);
            ASSERT_NE(file, nullptr) << entry.first;
            EXPECT_EQ(member.toStdString(), entry.second) << entry.first;
        }
    }
}

TEST(ElfArchive, HandMadeArchives)
{
    const std::string one = memberElf("one"), two = memberElf("two") + "x"; // odd size: a pad byte follows
    ArBuilder plain;
    plain.members = {{"a.o/", one}, {"b.o/", two}, {"c.o/", one}};
    {
        ElfArchive archive(false);
        parseArchive(archive, plain.build());
        EXPECT_EQ(names(archive).join(','), "a.o,b.o,c.o");
        QString member;
        EXPECT_EQ(archive.findSymbol("one", member), nullptr); // no index
    }
    ArBuilder indexed = plain;
    indexed.index = {{"one", 0}, {"two", 1}, {"one", 2}, {"lost", -1}};
    indexed.withLongNames = true;
    indexed.longNames = "a_rather_long_member_name.o/\nsecond_long_name.o/\n";
    indexed.members[0].name = "/0";
    indexed.members[2].name = "/29";
    {
        ElfArchive archive(false);
        parseArchive(archive, indexed.build());
        EXPECT_EQ(names(archive).join(','), "a_rather_long_member_name.o,b.o,second_long_name.o");
        QString member;
        const ElfFile* file = archive.findSymbol("one", member);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(member, "a_rather_long_member_name.o"); // the first listing wins
        EXPECT_NE(file->findSymbol("one"), nullptr);
        EXPECT_NE(archive.findSymbol("two", member), nullptr);
        EXPECT_EQ(member, "b.o");
        EXPECT_EQ(archive.findSymbol("lost", member), nullptr); // no member at that offset
    }
    ArBuilder onlyLongNames = plain;
    onlyLongNames.withLongNames = true;
    onlyLongNames.longNames = "x/\n";
    onlyLongNames.members[1].name = "/0";
    {
        ElfArchive archive(false);
        parseArchive(archive, onlyLongNames.build());
        EXPECT_EQ(names(archive).join(','), "a.o,x,c.o");
        // A last header that reaches exactly to the end is not read.
        ElfArchive cut(false);
        parseArchive(cut, onlyLongNames.build() + header("d.o/", 0));
        EXPECT_EQ(cut.members().size(), 3u);
    }
}

TEST(ElfArchive, MalformedArchivesThrow)
{
    const std::string one = memberElf("one");
    struct Case {
        const char* what;
        std::function<void(ArBuilder&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"long name without a table", [](ArBuilder& b) { b.members[0].name = "/4"; },
         "invalid long names table offset 4"},
        {"long name past the table",
         [](ArBuilder& b) {
             b.withLongNames = true;
             b.longNames = "x/\n";
             b.members[0].name = "/3";
         },
         "invalid long names table offset 3"},
        {"long name without a slash",
         [](ArBuilder& b) {
             b.withLongNames = true;
             b.longNames = "xyz\n";
             b.members[0].name = "/0";
         },
         "invalid archive file name"},
        {"short name without a slash", [](ArBuilder& b) { b.members[0].name = "abcdefghijklmnop"; },
         "invalid archive file name"},
        {"member not ELF", [](ArBuilder& b) { b.members[0].data = "not an ELF file"; }, "truncated ELF file: "},
    };
    for (const Case& c : cases) {
        ArBuilder b;
        b.members = {{"a.o/", one}};
        c.change(b);
        ElfArchive archive(false);
        EXPECT_EQ(messageOf([&] { parseArchive(archive, b.build()); }), c.message) << c.what;
        EXPECT_TRUE(archive.members().empty()) << c.what;
    }
    // Sizes and counts that reach past the image.
    ArBuilder b;
    b.index = {{"one", 0}};
    b.members = {{"a.o/", one}};
    const std::string good = b.build();
    std::string bigMember = good;
    bigMember.replace(8 + 60 + 12 + 48, 10, "4294967295");
    std::string bigIndex = good;
    bigIndex.replace(8 + 48, 10, "99999999  ");
    std::string bigCount = good;
    bigCount.replace(8 + 60, 4, std::string("\x7F\xFF\xFF\xFF", 4));
    for (const std::string& bytes : {bigMember, bigIndex, bigCount}) {
        ElfArchive archive(false);
        EXPECT_EQ(messageOf([&] { parseArchive(archive, bytes); }), "invalid archive file");
    }
}
