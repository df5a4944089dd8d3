/*
 * Checks writers that turn bytes placed at 32-bit addresses into image files: S-records, Intel
 * HEX, extended Tektronix, TI-TXT, a plain listing and raw binary. They share one interface and
 * one order of calls: set an address, put bytes that follow on from it, then finish with a start
 * address, after which the test reads the file. Small images are compared with exact text. Larger
 * ones are judged by srec_cmp, and by objcopy where it is installed, against a reference built
 * from the same bytes. Open and write errors are expected from finish.
 */
#include "base/CodeBuffer.h"
#include "base/HException.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Listing is HexBuffer's dump of addresses and bytes; IntelHex is the record format.
enum class Format { SRecord, Binary, Listing, IntelHex, TekHex, TIHex };

std::unique_ptr<CodeBuffer> makeWriter(Format format, const std::string& path)
{
    switch (format) {
    case Format::SRecord:
        return std::make_unique<SRecordBuffer>(path);
    case Format::Binary:
        return std::make_unique<BinaryBuffer>(path);
    case Format::Listing:
        return std::make_unique<HexBuffer>(path);
    case Format::IntelHex:
        return std::make_unique<IntelHexBuffer>(path);
    case Format::TekHex:
        return std::make_unique<TekHexBuffer>(path);
    case Format::TIHex:
        return std::make_unique<TIHexBuffer>(path);
    }
    // Each enumerator returns above, so only a value outside the enum gets here.
    return nullptr;
}

// Only the first address is set; the writer steps on by one after each byte. With no bytes, just
// the address is set, which the end record tests use.
void putBytes(CodeBuffer& writer, uint32_t address, const std::vector<unsigned char>& bytes)
{
    writer.setAddress(address);
    for (const unsigned char b : bytes)
        writer.putByte(b);
}

// What a writer of the format leaves in its file after body and finish(start).
std::string codeWritten(Format format, const std::function<void(CodeBuffer&)>& body, unsigned start = 0)
{
    TempDir dir;
    const std::string path = dir.path("a.s19");
    {
        // The writer is destroyed before the file is read, so the read sees its final contents.
        std::unique_ptr<CodeBuffer> writer = makeWriter(format, path);
        body(*writer);
        writer->finish(start);
    }
    return readFile(path);
}

std::string bytesAt(Format format, uint32_t address, const std::vector<unsigned char>& bytes, unsigned start = 0)
{
    return codeWritten(
        format, [&](CodeBuffer& w) { putBytes(w, address, bytes); }, start);
}

// Byte i has the value i (modulo 256), so a misplaced byte shows in the expected text.
std::vector<unsigned char> counting(size_t count)
{
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// The records after the S0 header.
std::string afterHeader(const std::string& text)
{
    // Without a newline, find returns npos and npos + 1 is 0, so the whole text comes back.
    return text.substr(text.find('\n') + 1);
}

TEST(CodeBuffer, SRecordLines)
{
    // The count 05 covers two address bytes, two data bytes and the checksum. The checksum is the
    // complement of the sum's low byte: 05+12+34+01+02 is 4E, giving B1.
    EXPECT_EQ(afterHeader(bytesAt(Format::SRecord, 0x1234, {1, 2})), "S10512340102B1\nS9030000FC\n");
    EXPECT_EQ(afterHeader(bytesAt(Format::SRecord, 0x00FFFFF0, {0xAA})), "S205FFFFF0AA62\nS9030000FC\n");
    // The byte at 0xFFFFFF already goes into an S3 record, although S2's three address bytes could
    // hold that address.
    EXPECT_EQ(afterHeader(bytesAt(Format::SRecord, 0x00FFFFFF, {0xAA})), "S30600FFFFFFAA52\nS9030000FC\n");
}

TEST(CodeBuffer, SRecordEndRecordFitsTheStartAddress)
{
    // With no data only the end record follows the header: S9 for a start up to 0xFFFF, S8 up to
    // 0xFFFFFF and S7 above.
    EXPECT_EQ(afterHeader(bytesAt(Format::SRecord, 0, {}, 0xFFFF)), "S903FFFFFE\n");
    EXPECT_EQ(afterHeader(bytesAt(Format::SRecord, 0, {}, 0x10000)), "S804010000FA\n");
    EXPECT_EQ(afterHeader(bytesAt(Format::SRecord, 0, {}, 0xFFFFFF)), "S804FFFFFFFE\n");
    EXPECT_EQ(afterHeader(bytesAt(Format::SRecord, 0, {}, 0x08000123)), "S70508000123CE\n");
}

// The S0 record of the path as given, written from inside a directory.
std::string headerFor(const TempDir& dir, const std::string& path)
{
    char previous[4096];
    // The header holds the path as given, so a relative path gives a text known in advance. The
    // working directory belongs to the whole process and must be restored before returning.
    if (!getcwd(previous, sizeof previous) || chdir(dir.path().c_str()) != 0)
        return "(no directory)";
    {
        SRecordBuffer writer(path);
        writer.finish(0);
    }
    // Read before changing back, since the path is relative to the temporary directory.
    const std::string text = readFile(path);
    EXPECT_EQ(chdir(previous), 0);
    return text.substr(0, text.find('\n'));
}

TEST(CodeBuffer, SRecordHeader)
{
    TempDir dir;
    // Count 08 is two zero address bytes, the five characters of the name and the checksum.
    EXPECT_EQ(headerFor(dir, "a.s19"), "S0080000612E7331398B");

    // A path of 300 bytes: the header keeps 252 of them, so its count is FF.
    const std::string folder(200, 'd');
    // The 300 bytes are split over a folder and a file, because one name may usually hold no more
    // than 255.
    ASSERT_EQ(mkdir(dir.path(folder).c_str(), 0700), 0);
    const std::string path = folder + "/" + std::string(99, 'x');
    const std::string header = headerFor(dir, path);
    EXPECT_EQ(header.substr(0, 8), "S0FF0000");
    // "S0FF", four address digits, two digits for each of the 252 kept bytes, and two for the
    // checksum. The count is 2 + 252 + 1 = 255.
    EXPECT_EQ(header.size(), 4 + 4 + 2 * 252 + 2u);
    // The checksum complements the sum of the bytes before it, so adding it in must give FF in the
    // low byte. The loop starts at 2 to pass over "S0".
    unsigned sum = 0;
    for (size_t i = 2; i + 2 <= header.size(); i += 2)
        sum += std::stoul(header.substr(i, 2), nullptr, 16);
    EXPECT_EQ(sum & 0xFF, 0xFFu) << header;
}

TEST(CodeBuffer, IntelHexLines)
{
    // Data records hold 16 address bits, so a type 04 record first sets the upper 16, here 0001.
    // Its checksum is the negated sum: 02+04+01 is 07, giving F9. Below 0x10000 none is written,
    // as the next case shows.
    EXPECT_EQ(bytesAt(Format::IntelHex, 0x10000, {0xAA}), ":020000040001F9\n:01000000AA55\n:00000001FF\n");
    // 20 bytes from 0xFFF8: 8 bytes up to the 64 KiB boundary, then 12 above it.
    EXPECT_EQ(bytesAt(Format::IntelHex, 0xFFF8, counting(20)), ":08FFF8000001020304050607E5\n"
                                                               ":020000040001F9\n"
                                                               ":0C00000008090A0B0C0D0E0F1011121352\n"
                                                               ":00000001FF\n");
}

TEST(CodeBuffer, ListingTiAndTektronixLines)
{
    EXPECT_EQ(bytesAt(Format::Listing, 0x1000, {1, 2}), "00001000 01 02\n");
    EXPECT_EQ(bytesAt(Format::TIHex, 0x1000, {1, 2}), "@00001000\n01 02\nq\n");
    // After "%" come the length 0E (14 characters), type 6, the checksum, the digit count 4, the
    // address and the data. The checksum adds the values of the hex digits other than its own:
    // 14+6+4+1+1+2 is 28, or 1C.
    EXPECT_EQ(bytesAt(Format::TekHex, 0x1000, {1, 2}), "%0E61C410000102\n%0781010\n");
    // The end record, type 8, drops the address's leading zero: 7 digits, 8000123.
    EXPECT_EQ(bytesAt(Format::TekHex, 0, {}, 0x08000123), "%0D82A78000123\n");

    // A jump to the address after the last TI-TXT line starts no new "@" line.
    EXPECT_EQ(codeWritten(Format::TIHex,
                          [](CodeBuffer& w) {
                              // These two bytes leave the writer at 0x1002. The visit to 0x2000
                              // puts no bytes and so leaves no trace, and 03 goes on a line of its
                              // own under the same "@". Only 0x3000 needs a new one.
                              putBytes(w, 0x1000, {1, 2});
                              w.setAddress(0x2000);
                              w.setAddress(0x1002);
                              putBytes(w, 0x1002, {3});
                              putBytes(w, 0x3000, {4});
                          }),
              "@00001000\n01 02\n03\n@00003000\n04\nq\n");
    // The address after this byte would wrap to 0; the byte must still be written, and the file
    // closed.
    EXPECT_EQ(bytesAt(Format::TIHex, 0xFFFFFFFF, {9}), "@FFFFFFFF\n09\nq\n");
}

TEST(CodeBuffer, RecordsHoldSixteenBytes)
{
    // Sixteen bytes fill one record and the last opens another at 0x10. In TI-TXT that second line
    // follows on, so it has no "@".
    const std::vector<unsigned char> bytes = counting(17);
    EXPECT_EQ(bytesAt(Format::Listing, 0, bytes),
              "00000000 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n00000010 10\n");
    EXPECT_EQ(bytesAt(Format::TIHex, 0, bytes), "@00000000\n00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10\nq\n");
    EXPECT_EQ(afterHeader(bytesAt(Format::SRecord, 0, bytes)),
              "S1130000000102030405060708090A0B0C0D0E0F74\nS104001010DB\nS9030000FC\n");
    // A record still open when the writer goes without finish is lost.
    TempDir dir;
    {
        HexBuffer writer(dir.path("open.lst"));
        putBytes(writer, 0, bytes);
    }
    // The first line was written once it was full; only the seventeenth byte, 10, is missing.
    EXPECT_EQ(readFile(dir.path("open.lst")), "00000000 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n");
}

TEST(CodeBuffer, BinarySpansTheBytesPut)
{
    // The file starts at the lowest address put, not at address 0.
    EXPECT_EQ(bytesAt(Format::Binary, 0x2000, {1, 2}), std::string("\x01\x02", 2));
    EXPECT_EQ(bytesAt(Format::Binary, 0, {}), "");

    // The higher address is put first, so the order of the calls must not decide where the file
    // begins.
    const std::string sparse = codeWritten(Format::Binary, [](CodeBuffer& w) {
        putBytes(w, 0x4000, {0xBB});
        putBytes(w, 0x2000, {0xAA});
    });
    ASSERT_EQ(sparse.size(), 0x2001u);
    EXPECT_EQ(sparse[0], '\xAA');
    // Fill goes by 4096-byte pages. The rest of the page at 0x2000, which holds a byte, is FF; the
    // page at 0x3000 holds none and is zeros.
    EXPECT_EQ(sparse.substr(0x0001, 0xFFF), std::string(0xFFF, '\xFF'));
    EXPECT_EQ(sparse.substr(0x1000, 0x1000), std::string(0x1000, '\0'));
    EXPECT_EQ(sparse[0x2000], '\xBB');

    // The last address of the space, and a later byte over an earlier one.
    const std::string top = codeWritten(Format::Binary, [](CodeBuffer& w) {
        putBytes(w, 0xFFFFFFFE, {1, 2});
        putBytes(w, 0xFFFFFFFF, {3});
    });
    EXPECT_EQ(top, std::string("\x01\x03", 2));
}

TEST(CodeBuffer, CreateByFormatName)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"hex", ":0101000001FD\n:00000001FF\n"}, {"lst", "00000100 01\n"},
        {"srec", "S104010001F9\nS9030000FC\n"},  {"bin", "\x01"},
        {"txt", "@00000100\n01\nq\n"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.path(std::string("f.") + c.name);
        std::unique_ptr<CodeBuffer> writer = createCodeBuffer(c.name, path);
        ASSERT_TRUE(writer) << c.name;
        putBytes(*writer, 0x100, {1});
        writer->finish(0);
        std::string text = readFile(path);
        // The S0 header contains the path of the temporary directory, so it cannot be part of a
        // fixed text.
        if (std::string(c.name) == "srec")
            text = afterHeader(text);
        EXPECT_EQ(text, c.text) << c.name;
    }
    // "tek" is not among the names known here, and an unknown or empty name gives null.
    EXPECT_FALSE(createCodeBuffer("tek", dir.path("f.tek")));
    EXPECT_FALSE(createCodeBuffer("", dir.path("f")));
}

TEST(CodeBuffer, FinishReportsFilesThatCannotBeWritten)
{
    for (const Format format :
         {Format::SRecord, Format::Binary, Format::Listing, Format::IntelHex, Format::TekHex, Format::TIHex}) {
        const std::string missing = "/nonexistent-dir/image";
        // Neither creating the writer nor putting bytes may throw on a bad path; the error waits
        // for finish.
        std::unique_ptr<CodeBuffer> closed = makeWriter(format, missing);
        putBytes(*closed, 0x100, {1, 2, 3});
        EXPECT_EQ(messageOf([&] { closed->finish(0); }), "cannot open " + missing);

        // /dev/full opens but fails every write.
        std::unique_ptr<CodeBuffer> full = makeWriter(format, "/dev/full");
        putBytes(*full, 0x100, {1, 2, 3});
        EXPECT_EQ(messageOf([&] { full->finish(0); }), "cannot write /dev/full");
    }
}

// An image of two pieces: the first crosses a 64 KiB boundary, then a jump
// over another boundary leaves a gap.
struct Piece {
    uint32_t address;
    std::vector<unsigned char> bytes;
};

// The seed is constant, so each run builds the same image, and it runs on from the first piece
// into the second, so their contents differ.
std::vector<Piece> imagePieces(uint32_t first, uint32_t size, uint32_t second, uint32_t secondSize)
{
    std::vector<Piece> pieces = {{first, {}}, {second, {}}};
    uint32_t seed = 12345;
    for (Piece& piece : pieces) {
        // The address comparison tells the first piece from the second and picks its size.
        const uint32_t count = &piece == &pieces[0] ? size : secondSize;
        for (uint32_t i = 0; i < count; ++i) {
            seed = seed * 1103515245 + 12345;
            piece.bytes.push_back(static_cast<unsigned char>(seed >> 16));
        }
    }
    return pieces;
}

// The shell's own lookup: "command -v" exits with 0 when the program is found.
bool haveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The output is discarded. std::system returns a raw status, so callers compare it only with 0,
// success.
int run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

struct CodeCase {
    Format format;
    const char* name;
    const char* srecordName; // srec_cat's format option
    const char* objcopyName; // objcopy's input target, or null
};

// Binary is left out because it carries no addresses; the test compares it separately at its end.
const CodeCase kFormats[] = {
    {Format::SRecord, "srec", "-motorola", "srec"},
    {Format::IntelHex, "hex", "-intel", "ihex"},
    // objcopy reads extended Tektronix only with section records, which the format does not need.
    {Format::TekHex, "tek", "-tektronix-extended", nullptr},
    {Format::TIHex, "txt", "-ti-txt", nullptr},
};

// The parameter is one image, with its pieces in rising address order: the test takes the low end
// from the first piece and the high end from the last.
class CodeBufferTools : public ::testing::TestWithParam<std::vector<Piece>> {};

TEST_P(CodeBufferTools, EachFormatEqualsTheImage)
{
    // Missing tools skip the test instead of failing it; without objcopy only its part is left
    // out.
    if (!haveTool("srec_cmp") || !haveTool("srec_cat"))
        GTEST_SKIP() << "srecord (srec_cat, srec_cmp) is not installed";
    const bool haveObjcopy = haveTool("arm-none-eabi-objcopy");
    TempDir dir;
    const std::vector<Piece>& pieces = GetParam();
    const uint32_t start = 0x08000123;

    // The reference: the pieces as raw files, put together by srec_cat.
    std::string inputs;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string piece = dir.write("piece" + std::to_string(i) + ".bin",
                                            std::string(pieces[i].bytes.begin(), pieces[i].bytes.end()));
        // The offset moves each raw file, which starts at 0, to its piece's address.
        inputs += " " + shellQuote(piece) + " -binary -offset " + std::to_string(pieces[i].address);
    }
    const std::string reference = dir.path("reference.srec");
    ASSERT_EQ(run("srec_cat" + inputs + " -o " + shellQuote(reference) + " -motorola"), 0);

    // The same span as one binary, gaps 0xFF, for objcopy's output.
    const uint32_t low = pieces[0].address;
    // One past the last byte. For the Flash image this is 0x08020400, so the flat span from
    // 0x0800FF05 has 0x104FB bytes.
    const uint32_t high = pieces.back().address + static_cast<uint32_t>(pieces.back().bytes.size());
    std::string flat(high - low, '\xFF');
    for (const Piece& piece : pieces)
        flat.replace(piece.address - low, piece.bytes.size(), std::string(piece.bytes.begin(), piece.bytes.end()));

    for (const CodeCase& c : kFormats) {
        const std::string path = dir.path(std::string("image.") + c.name);
        {
            std::unique_ptr<CodeBuffer> writer = makeWriter(c.format, path);
            for (const Piece& piece : pieces)
                putBytes(*writer, piece.address, piece.bytes);
            writer->finish(start);
        }
        // srec_cmp compares the bytes at their addresses, not the text, so the two files may split
        // their records differently.
        EXPECT_EQ(
            run("srec_cmp " + shellQuote(path) + " " + c.srecordName + " " + shellQuote(reference) + " -motorola"), 0)
            << c.name << ": " << path;
        if (c.objcopyName && haveObjcopy) {
            const std::string binary = path + ".bin";
            ASSERT_EQ(run(std::string("arm-none-eabi-objcopy -I ") + c.objcopyName + " -O binary --gap-fill 0xff " +
                          shellQuote(path) + " " + shellQuote(binary)),
                      0)
                << c.name;
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole images.
            EXPECT_TRUE(readFile(binary) == flat) << c.name << " read by objcopy differs";
        }
    }

    // The binary writer: 0xFF in the gaps of pages that hold bytes, 0x00 in
    // whole pages that hold none.
    const std::string binary = dir.path("image.bin");
    {
        BinaryBuffer writer(binary);
        for (const Piece& piece : pieces)
            putBytes(writer, piece.address, piece.bytes);
        writer.finish(start);
    }
    std::string fills;
    std::string expected = flat;
    // Only pages strictly between the first and last are examined, since those two hold bytes. For
    // Flash these are 0x8010 to 0x801F: the first piece ends in 0x8010, and the other 15 are
    // empty.
    for (uint32_t page = low / 4096 + 1; page < (high - 1) / 4096; ++page) {
        bool touched = false;
        // A piece touches every page from that of its first byte to that of its last, hence the
        // size minus one.
        for (const Piece& piece : pieces)
            touched |= piece.address / 4096 <= page && page <= (piece.address + piece.bytes.size() - 1) / 4096;
        if (!touched) {
            // Turns the page number into an offset in the span, which begins at low and not on a
            // page boundary.
            expected.replace(page * 4096 - low, 4096, std::string(4096, '\0'));
            fills += " -fill 0x00 " + std::to_string(page * 4096) + " " + std::to_string(page * 4096 + 4096);
        }
    }
    EXPECT_TRUE(readFile(binary) == expected) << "binary image differs";
    // The binary has no holes but the reference does, so the reference gets the same fill. -fill
    // affects only addresses without data: the empty pages take 0x00 first, then 0xFF goes into
    // what remains.
    EXPECT_EQ(run("srec_cmp " + shellQuote(binary) + " -binary -offset " + std::to_string(low) + " " +
                  shellQuote(reference) + " -motorola" + fills + " -fill 0xFF " + std::to_string(low) + " " +
                  std::to_string(high)),
              0);
}

// Flash across 0x08010000 then past 0x08020000; the same low, where S1
// records reach above 0xFFFF and S2 records follow; and across the step
// from S2 to S3 records at 0xFFFFFF.
std::string imageName(const ::testing::TestParamInfo<std::vector<Piece>>& info)
{
    // The index follows the order of the images in the instantiation below, so a new image needs
    // its name at the same position.
    static const char* const names[] = {"Flash", "Low", "TypeThree"};
    return names[info.index];
}

// Each first piece is placed across its boundary: 0x0800FF05 + 0x2FB ends at 0x08010200, 0xFFF5 +
// 0x40 at 0x10035, and 0xFFFFF3 + 0x31 at 0x1000024.
INSTANTIATE_TEST_SUITE_P(Images, CodeBufferTools,
                         ::testing::Values(imagePieces(0x0800FF05, 0x2FB, 0x08020003, 0x3FD),
                                           imagePieces(0xFFF5, 0x40, 0x20007, 0x100),
                                           imagePieces(0xFFFFF3, 0x31, 0x1000F00, 0x10)),
                         imageName);

} // namespace
