// The "ElfFile" script object through the script engine, on the fixture
// program, against objcopy's image, crcmod's CRC-32/BZIP2 and readelf.
#include "DebuggerFixtures.h"

#include "tests/script/engine/EngineTestSupport.h"

#include "base/HException.h"
#include "debugger/ElfFileESClass.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace debuggerfixtures;

namespace {

// An ELF file object whose buffers above 100 bytes cannot be had.
class StarvedElfFile : public ElfFileESClass {
protected:
    // Sizes up to and including 100 go to the base class, larger ones get null. A peek of 4 bytes
    // therefore still works on this object, while one of 1000 bytes takes the path for a failed
    // allocation.
    uint8_t* allocate(uint64_t size) override { return size > 100 ? nullptr : ElfFileESClass::allocate(size); }
};

// Gives each test a fresh script context with an ElfFile object installed, plus two script
// globals: "fixture", the path of the fixture program, and "dir", a temporary directory. Nothing
// is loaded yet, so a test that needs file contents first runs ElfFile.load(fixture).
class ElfFileScriptTest : public ::testing::Test {
protected:
    ElfFileScriptTest() : context(newContext())
    {
        elfFile->install(context.get());
        context->putProperty(context->globalObject, internAtom(QStringLiteral("fixture")),
                             ESValue(internAtom(QString::fromStdString(program()))));
        context->putProperty(context->globalObject, internAtom(QStringLiteral("dir")),
                             ESValue(internAtom(directory.path())));
    }

    // The :: is needed because this member hides the free function of the same name. An error
    // thrown in the script comes back as text starting with "THROW: ", whereas HException and
    // ESFatalError pass through as C++ exceptions.
    QString run(const QString& text) { return ::run(*context, text); }

    struct Case {
        // Not owned. Scripts built with toUtf8().constData() point into temporaries, which last
        // until the end of the full expression, so the list must be written directly in the call
        // to expectRuns.
        const char* script;
        std::string expected;
    };
    // The scripts run in order in one context, so a load, a poke or a variable of one case is seen
    // by those after it. A mismatch is reported with its script and the remaining cases still run.
    void expectRuns(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(run(QString::fromUtf8(c.script)).toStdString(), c.expected) << c.script;
    }

    // Declaration order matters: members are destroyed in reverse, so the context goes before the
    // object installed in it.
    std::unique_ptr<ElfFileESClass> elfFile = std::make_unique<ElfFileESClass>();
    QTemporaryDir directory;
    std::unique_ptr<ESContext> context;
};

// The little-endian word of the image at the address, as a decimal text.
std::string wordAt(const BinaryImage& image, uint32_t address)
{
    // The address must not lie below the image's base, and four bytes must remain from there. With
    // base 0x8000, address 0x83bc reads from offset 0x3bc.
    const std::string bytes = image.bytes.substr(address - image.base, 4);
    uint32_t value = 0;
    // Starts at the highest byte, so 44 33 22 11 becomes 0x11223344. The cast to uint8_t keeps
    // bytes from 0x80 up from being sign-extended over the bits already gathered.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[size_t(i)]);
    return std::to_string(value);
}

uint32_t nmValue(const std::string& name)
{
    for (const NmSymbol& symbol : nmSymbols(program())) {
        if (symbol.name == name)
            return symbol.value;
    }
    return 0xFFFFFFFF;
}

// crcmod's CRC-32/BZIP2 of a file's bytes, zeros appended up to a length,
// as a decimal text.
std::string crcmodOf(const std::string& path, uint32_t length = 0)
{
    // A length of 0, or one below the file's size, adds no padding. Python's errors are merged
    // into the returned text, so a caller can tell a failure by its non-digits; on success the
    // text ends with the newline of print.
    return commandOutput("/usr/bin/python3 -c \"import crcmod.predefined, sys; b = open(sys.argv[1], 'rb').read(); "
                         "b += bytes(max(0, int(sys.argv[2]) - len(b))); "
                         "print(crcmod.predefined.mkCrcFun('crc-32-bzip2')(b))\" " +
                         shellQuote(path) + " " + std::to_string(length) + " 2>&1");
}

} // namespace

TEST_F(ElfFileScriptTest, MethodsCarryTheirArgumentCountsAndHelp)
{
    const struct {
        const char* name;
        int length;
    } methods[] = {
        {"load", 1},           {"save", 1},          {"peekUint32", 2},  {"pokeUint32", 3},
        {"peekBytes", 5},      {"pokeBytes", 3},     {"crc32", 5},       {"symbolValue", 1},
        {"isLittleEndian", 0}, {"getEntryPoint", 0}, {"findProgram", 1}, {"getSection", 1},
    };
    ESContext& c = *context;
    const ESValue object = property(c, ESValue(c.globalObject), "ElfFile");
    ASSERT_TRUE(object.isObject());
    for (const auto& method : methods) {
        const ESValue function = property(c, object, method.name);
        // Must be fatal, since the next line dereferences function.object.
        ASSERT_TRUE(function.isObject()) << method.name;
        EXPECT_EQ(c.toString(function.object->value), QStringLiteral("ElfFile.prototype.") + method.name);
        EXPECT_EQ(propertyText(c, function, "length"), QString::number(method.length)) << method.name;
        EXPECT_TRUE(propertyText(c, function, "help").startsWith(QStringLiteral("<b>ElfFile.") + method.name + "("))
            << method.name;
    }
    expectRuns({
        {"ElfFile.load.help", "<b>ElfFile.load(path)</b> loads Elf file from <i>path</i>."},
        {"ElfFile.peekUint32.help",
         "<b>ElfFile.peekUint32(address, virtualNotPhysical)</b> returns a 32-bit word peeked from <i>address</i>. If "
         "<i>virtualNotPhysical</i> is true or undefined, <i>address</i> is a virtual address otherwise it is a "
         "physical address."},
        {"ElfFile.findProgram.help",
         "<b>ElfFile.findProgram(address)</b> returns an object with <i>start</i>, the <i>data</i> and the "
         "<i>size</i> to allocate of the Elf program that contains <i>address</i>."},
        {"ElfFile.crc32.help.indexOf('(0x04C11DB7) with an initial value of 0xFFFFFFFF. Note that this "
         "implementation doesn\\'t reflect the input or the output and the result is inverted.') > 0",
         "true"},
    });
}

TEST_F(ElfFileScriptTest, PeeksByVirtualAndPhysicalAddressAgreeWithObjcopy)
{
    REQUIRE_DEBUGGER_FIXTURE();
    const BinaryImage image = objcopyImage(program(), directory.path().toStdString());
    // The offsets 0x3be and 0x400 in the cases below count from this base. The code segment ends
    // at 0x83c0, so 0x83bc is its last whole word and 0x83bd reaches one byte too far. For .data,
    // 33792 is the load address 0x8400, and 172 is 0xac, of which 48 bytes are in the file;
    // 0x20000000 + 0xac is thus the first address outside. A fill value of 0x1FF is cut to its low
    // byte, 255.
    ASSERT_EQ(image.base, 0x8000u);
    // The code segment: 0x8040 + 0x380 file bytes; .data runs at 0x20000000
    // and loads at 0x8400; between 0x83c0 and 0x8400 lies a gap.
    expectRuns({
        {"ElfFile.load(fixture)", "undefined"},
        {"ElfFile.isLittleEndian()", "true"},
        {"ElfFile.peekUint32(0x83bc)", wordAt(image, 0x83bc)},
        {"ElfFile.peekUint32(0x83bd)", "undefined"},
        {"ElfFile.peekUint32(0xFFFFFFFC)", "undefined"},
        {"ElfFile.peekUint32(0x20000000) == ElfFile.peekUint32(0x8400, false)", "true"},
        {"ElfFile.peekUint32(0x20000000)", wordAt(image, 0x8400)},
        {"ElfFile.peekUint32(0x8400)", "undefined"},
        {"ElfFile.peekBytes(0x83be, 4, false, 0xAA).join()",
         std::to_string(uint8_t(image.bytes[0x3be])) + "," + std::to_string(uint8_t(image.bytes[0x3bf])) + ",170,170"},
        {"ElfFile.peekBytes(0x83fe, 4, false).join()",
         "0,0," + std::to_string(uint8_t(image.bytes[0x400])) + "," + std::to_string(uint8_t(image.bytes[0x401]))},
        {"ElfFile.peekBytes(0x83fe, 4, false, 0x1FF, false).join()",
         "255,255," + std::to_string(uint8_t(image.bytes[0x400])) + "," + std::to_string(uint8_t(image.bytes[0x401]))},
        {"ElfFile.peekBytes(0x8000, 0)", "undefined"},
        {"ElfFile.crc32(0x8000, 0)", "undefined"},
        {"ElfFile.crc32(0xFFFFFFF0, 0x20)", "undefined"},
        {"ElfFile.peekBytes(0xFFFFFFF0, 0x20)", "undefined"},
        {"ElfFile.symbolValue('main')", std::to_string(nmValue("main"))},
        {"ElfFile.symbolValue('no_such_symbol')", "undefined"},
        {"var p = ElfFile.findProgram(0x20000010); [p.start, p.size, p.data.length].join()", "33792,172,48"},
        {"ElfFile.findProgram(0x20000000 + 0xac)", "undefined"},
        {"var s = ElfFile.getSection('.data'); [s.start, s.data.length].join()", "536870912,48"},
        {"ElfFile.getSection('.bss').data.length", "0"},
        {"ElfFile.getSection('.none')", "undefined"},
    });
}

TEST_F(ElfFileScriptTest, Crc32EqualsCrcmodOverObjcopysImage)
{
    REQUIRE_DEBUGGER_FIXTURE();
    // Needed before the checksums, as it leaves the image.bin they read in the directory.
    const BinaryImage image = objcopyImage(program(), directory.path().toStdString());
    const std::string crc = crcmodOf(directory.path().toStdString() + "/image.bin");
    const std::string padded = crcmodOf(directory.path().toStdString() + "/image.bin", 0x1000000);
    // Stops here if Python or crcmod failed, before an error message is taken for a checksum.
    ASSERT_EQ(crc.find_first_not_of("0123456789\n"), std::string::npos) << crc;
    QFile digits(directory.filePath("digits"));
    ASSERT_TRUE(digits.open(QIODevice::WriteOnly));
    digits.write("123456789");
    // Closing flushes the nine digits to disk before the Python process reads them.
    digits.close();
    ASSERT_EQ(crcmodOf(directory.filePath("digits").toStdString()), std::to_string(0xFC891918u) + "\n");
    // The poke comes near the end because it overwrites the first nine loaded bytes, which the
    // earlier checksums cover.
    expectRuns({
        {"ElfFile.load(fixture)", "undefined"},
        {QString::asprintf("ElfFile.crc32(0x8000, %u, false, 0)", unsigned(image.bytes.size())).toUtf8().constData(),
         crc.substr(0, crc.size() - 1)},
        // By section headers the same bytes give the same checksum.
        {QString::asprintf("ElfFile.crc32(0x8000, %u, false, 0, false)", unsigned(image.bytes.size()))
             .toUtf8()
             .constData(),
         crc.substr(0, crc.size() - 1)},
        // 16 MiB, nearly all of it padding, in bounded memory.
        {"ElfFile.crc32(0x8000, 0x1000000, false, 0)", padded.substr(0, padded.size() - 1)},
        {"ElfFile.pokeBytes(0x8000, [0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39])", "true"},
        {"ElfFile.crc32(0x8000, 9)", std::to_string(0xFC891918u)},
    });
}

TEST_F(ElfFileScriptTest, PokesAreSavedAndOutOfRangeWritesChangeNothing)
{
    REQUIRE_DEBUGGER_FIXTURE();
    // pokeUint32 gives undefined whether or not it wrote, so a peek has to confirm it; pokeBytes
    // answers true or false. Two bytes at 0x83bf are refused because the second would fall on
    // 0x83c0, past the segment. Saving comes last so that the file holds the pokes.
    expectRuns({
        {"ElfFile.load(fixture)", "undefined"},
        {"ElfFile.pokeUint32(0x83b8, 0x11223344)", "undefined"},
        {"ElfFile.peekUint32(0x83b8).toString(16)", "11223344"},
        {"ElfFile.pokeUint32(0x83bd, 1)", "undefined"},
        {"ElfFile.pokeUint32(0xFFFFFFFE, 1)", "undefined"},
        {"ElfFile.pokeBytes(0x8400, [1, 2], false)", "true"},
        {"ElfFile.peekBytes(0x20000000, 2).join()", "1,2"},
        {"ElfFile.pokeBytes(0x83bf, [1, 2])", "false"},
        {"ElfFile.pokeBytes(0x8000, [])", "false"},
        {"ElfFile.pokeBytes(0xFFFFFFFF, [1, 2])", "false"},
        {"ElfFile.pokeBytes(0x8000, 'ab')", "THROW: array argument expected 1"},
        {"ElfFile.save(dir + '/patched.elf')", "undefined"},
    });
    const std::string dump = commandOutput("arm-none-eabi-readelf -x .rodata " +
                                           shellQuote(directory.filePath("patched.elf").toStdString()));
    // The word 0x11223344 lies in the file low byte first, hence 44332211.
    EXPECT_NE(dump.find("0x000083b8 44332211"), std::string::npos) << dump;
}

TEST_F(ElfFileScriptTest, ReaderErrorsAndStarvedBuffersThrowAndHugeArraysMeetTheMemoryLimit)
{
    REQUIRE_DEBUGGER_FIXTURE();
    EXPECT_THROW(run(QStringLiteral("ElfFile.load(dir + '/missing.elf')")), HException);
    EXPECT_EQ(run(QStringLiteral("ElfFile.load(fixture)")), QStringLiteral("undefined"));
    try {
        // The range ends just below 4 GiB without wrapping, so it isn't turned down with undefined
        // as 0xFFFFFFF0 plus 0x20 is, and the request gets as far as the script memory limit.
        run(QStringLiteral("ElfFile.peekBytes(0, 0xFFFFFFFE)"));
        ADD_FAILURE() << "a 4 GiB array was made";
    } catch (const ESFatalError& error) {
        EXPECT_EQ(error.message, QStringLiteral("script memory limit reached"));
    }

    // The old context is replaced before the object installed in it. The new one starts without
    // the fixture's globals, so "fixture" is set again; "dir" isn't used below.
    context = newContext();
    elfFile = std::make_unique<StarvedElfFile>();
    elfFile->install(context.get());
    context->putProperty(context->globalObject, internAtom(QStringLiteral("fixture")),
                         ESValue(internAtom(QString::fromStdString(program()))));
    // The new object has no file yet, so the load has to be repeated.
    EXPECT_EQ(run(QStringLiteral("ElfFile.load(fixture)")), QStringLiteral("undefined"));
    EXPECT_EQ(run(QStringLiteral("ElfFile.peekBytes(0x8000, 4).length")), QStringLiteral("4"));
    EXPECT_THROW(run(QStringLiteral("ElfFile.peekBytes(0x8000, 1000)")), HException);
    // The checksum needs no buffer of the range's size.
    EXPECT_EQ(run(QStringLiteral("typeof ElfFile.crc32(0x8000, 1000)")), QStringLiteral("number"));
}
