// The BinaryFile object over the nine-byte file "123456789", real devices
// and sparse files.
#include "HostTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Checks the BinaryFile script object by running short scripts through a HostRunner and comparing
// the text of each completion with a literal. The fixture first writes the nine digits to a file
// in the runner's directory, which scripts reach through the variable dir. The scripts of one test
// share a context and an image, so a load, poke or resize stays in effect for the rows after it
// and their order matters. Results that a script cannot show are read from the written files or
// from the image pointer.
struct BinaryCase {
    const char* script;
    const char* expected;
};

class BinaryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The local QFile closes when SetUp returns, which flushes the nine bytes to disk before a
        // test body loads them.
        QFile file(runner.path("digits"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("123456789");
    }

    // A wrong row is reported with its script and the loop goes on, so one early failure can bring
    // down later rows that build on its state.
    void expectRuns(std::initializer_list<BinaryCase> cases)
    {
        for (const BinaryCase& k : cases)
            EXPECT_EQ(runner.run(QString::fromUtf8(k.script)), QString::fromUtf8(k.expected)) << k.script;
    }

    HostRunner runner;
};

// An image class whose buffers cannot be had.
class StarvedBinaryFile : public BinaryFileESClass {
protected:
    // The limit of 100 lets the nine-byte load and a resize to 100 through, while a resize to 101
    // gets a null buffer.
    uint8_t* allocate(uint64_t size) override { return size > 100 ? nullptr : BinaryFileESClass::allocate(size); }
};

} // namespace

TEST_F(BinaryFileTest, MethodsCarryTheirLengthAndHelp)
{
    ESContext& c = *runner.context;
    // The length counts optional arguments too: peekUint32 has 2, though its byte order may be
    // left out.
    const struct {
        const char* name;
        int length;
    } methods[] = {
        {"load", 1},      {"save", 1},      {"saveRange", 3}, {"peekUint32", 2}, {"pokeUint32", 3},
        {"peekBytes", 2}, {"pokeBytes", 2}, {"crc32", 2},     {"length", 0},     {"resize", 2},
    };
    ESValue object = property(c, ESValue(c.globalObject), "BinaryFile");
    for (const auto& method : methods) {
        ESValue function = property(c, object, method.name);
        ASSERT_TRUE(function.isObject()) << method.name;
        EXPECT_EQ(c.toString(function.object->value), QStringLiteral("BinaryFile.prototype.") + method.name);
        EXPECT_EQ(propertyText(c, function, "length"), QString::number(method.length)) << method.name;
        EXPECT_TRUE(propertyText(c, function, "help").startsWith(QStringLiteral("<b>BinaryFile.") + method.name + "("))
            << method.name;
    }
    // The loop compares help texts only up to the opening parenthesis; this one is compared in
    // full.
    expectRuns({{"BinaryFile.resize.help",
                 "<b>BinaryFile.resize(length, fill)</b> resizes the binary image to <i>length</i> bytes. If the "
                 "operation extends the size, the binary image will be padded with bytes of value <i>fill</i>."}});
}

TEST_F(BinaryFileTest, PeeksChecksumsAndBoundsOnTheDigits)
{
    // A range that starts inside the image is cut at its end: crc32(0, 100) equals crc32(0, 9),
    // and peekBytes(7, 5) gives two bytes. A start at the end gives undefined. The offsets near
    // 4294967295 would wrap in a 32-bit sum (4294967295 + 4 is 3) and seem to lie inside. A 32-bit
    // peek is little-endian unless told false, and offset 5 is the last where four bytes fit into
    // nine.
    expectRuns({
        {"BinaryFile.length()", "0"},
        {"BinaryFile.load(dir + '/digits')", "true"},
        {"BinaryFile.length()", "9"},
        {"BinaryFile.crc32(0, 9)", "4236843288"},
        {"BinaryFile.crc32(0, 100)", "4236843288"},
        {"BinaryFile.crc32(9, 1)", "undefined"},
        {"BinaryFile.crc32(0, 0)", "undefined"},
        {"BinaryFile.crc32(4294967295, 4294967295)", "undefined"},
        {"BinaryFile.peekUint32(0).toString(16)", "34333231"},
        {"BinaryFile.peekUint32(0, true).toString(16)", "34333231"},
        {"BinaryFile.peekUint32(0, false).toString(16)", "31323334"},
        {"BinaryFile.peekUint32(5).toString(16)", "39383736"},
        {"BinaryFile.peekUint32(6)", "undefined"},
        {"BinaryFile.peekUint32(4294967295)", "undefined"},
        {"BinaryFile.peekUint32(-4)", "undefined"},
        {"BinaryFile.peekBytes(7, 5).join()", "56,57"},
        {"BinaryFile.peekBytes(9, 1)", "undefined"},
        {"BinaryFile.peekBytes(4294967295, 4294967295)", "undefined"},
    });
}

TEST_F(BinaryFileTest, PokesStayInsideTheImage)
{
    // pokeUint32 refuses a value that does not fit whole, whereas pokeBytes writes what fits: of
    // three bytes at offset 7 two land, and the call still answers true.
    expectRuns({
        {"BinaryFile.load(dir + '/digits')", "true"},
        {"BinaryFile.pokeUint32(0, 0x41424344, false)", "true"},
        {"BinaryFile.pokeUint32(8, 1)", "false"},
        {"BinaryFile.pokeUint32(4294967294, 1)", "false"},
        {"BinaryFile.pokeBytes(7, [0x78, 0x79, 0x7A])", "true"},
        {"BinaryFile.pokeBytes(9, [1])", "false"},
        {"BinaryFile.pokeBytes(0, [])", "false"},
        {"BinaryFile.pokeBytes(0, 'ab')", "THROW: array argument expected 1"},
        {"BinaryFile.pokeUint32(4, 0x35)", "true"},
        {"BinaryFile.length()", "9"},
        {"BinaryFile.save(dir + '/patched')", "true"},
        {"BinaryFile.saveRange(dir + '/range', 2, 3)", "true"},
        {"BinaryFile.saveRange(dir + '/tail', 8, 100)", "true"},
        {"BinaryFile.saveRange(dir + '/past', 9, 1)", "false"},
        {"BinaryFile.save(dir + '/none/x')", "false"},
    });
    // The first poke gives ABCD, the byte poke puts x and y at 7 and 8, and the little-endian 0x35
    // at 4 writes 35 00 00 00 over offsets 4 to 7, x included. The explicit size 9 keeps the array
    // from ending at the first zero byte.
    EXPECT_EQ(runner.contents("patched"), QByteArray("ABCD5\0\0\0y", 9));
    EXPECT_EQ(runner.contents("range"), "CD5");
    EXPECT_EQ(runner.contents("tail"), "y");
    EXPECT_EQ(runner.contents("past"), "<missing>");
    // The mask keeps the read, write and execute bits of owner, user, group and others, so
    // equality also demands that group and others have no access.
    EXPECT_EQ(QFile(runner.path("patched")).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(BinaryFileTest, ResizePadsAndRegrowsWithTheFill)
{
    // Without a fill the padding is 255. After the cut to 4, growing to 6 gives zeros and not the
    // old digits 53 and 54. A fill is reduced to its low byte: 0x1AB becomes 0xAB, which is 171.
    expectRuns({
        {"BinaryFile.load(dir + '/digits')", "true"},
        {"BinaryFile.resize(12)", "undefined"},
        {"BinaryFile.peekBytes(8, 4).join()", "57,255,255,255"},
        {"BinaryFile.resize(4); BinaryFile.length()", "4"},
        {"BinaryFile.peekUint32(1)", "undefined"},
        {"BinaryFile.resize(6, 0); BinaryFile.peekBytes(0, 6).join()", "49,50,51,52,0,0"},
        {"BinaryFile.resize(7, 0x1AB); BinaryFile.peekBytes(6, 1).join()", "171"},
    });
}

TEST_F(BinaryFileTest, NoImageMeansNothingWritten)
{
    expectRuns({
        {"BinaryFile.save(dir + '/empty')", "false"},
        {"BinaryFile.saveRange(dir + '/empty', 0, 1)", "false"},
        {"BinaryFile.peekBytes(0, 1)", "undefined"},
        {"BinaryFile.load(dir + '/missing')", "false"},
        {"BinaryFile.length()", "0"},
        {"BinaryFile.resize(3, 7); BinaryFile.peekBytes(0, 3).join()", "7,7,7"},
        {"BinaryFile.load(dir + '/missing')", "false"},
        {"BinaryFile.length()", "0"},
    });
    EXPECT_EQ(runner.contents("empty"), "<missing>");
    // The last failed load has dropped the 7,7,7 image, so the pointer is null again and not
    // merely an image of length 0.
    EXPECT_EQ(runner.binaryFile.image, nullptr);
}

TEST_F(BinaryFileTest, FullDisksHugeFilesAndFailedAllocations)
{
    // The file is sparse, so 4 GiB, one byte more than a 32-bit length can hold, takes hardly any
    // disk space. The refused load also discards the digits loaded before it.
    ASSERT_EQ(QProcess::execute("truncate", {"-s", "4G", runner.path("huge")}), 0);
    expectRuns({
        {"BinaryFile.load(dir + '/digits')", "true"},
        {"BinaryFile.save('/dev/full')", "false"},
        {"BinaryFile.saveRange('/dev/full', 1, 2)", "false"},
        {"BinaryFile.load(dir + '/huge')", "false"},
        {"BinaryFile.length()", "0"},
        {"BinaryFile.save(dir + '/after-huge')", "false"},
        {"BinaryFile.load('/dev/null')", "true"},
        {"BinaryFile.length()", "0"},
    });
    // Loading an empty device succeeds, which leaves an image of length 0 with a non-null pointer,
    // unlike a failed load.
    EXPECT_EQ(runner.binaryFile.image != nullptr, true);

    // Installing a second object in the same context makes later scripts use it. The failed resize
    // must leave the old image whole, hence the unchanged length and checksum.
    StarvedBinaryFile starved;
    starved.install(runner.context.get());
    expectRuns({
        {"BinaryFile.load(dir + '/digits')", "true"},
        {"BinaryFile.resize(101)", "false"},
        {"BinaryFile.length() + ' ' + BinaryFile.crc32(0, 9)", "9 4236843288"},
        {"BinaryFile.resize(100)", "undefined"},
    });
}

TEST_F(BinaryFileTest, AShortReadKeepsWhatArrivedAndZerosTheRest)
{
    // Files of /sys claim a page and deliver a few bytes.
    const QString path = QStringLiteral("/sys/devices/system/cpu/online");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no " << path.toStdString();
    const QByteArray text = file.readAll();
    ASSERT_LT(text.size(), int(QFileInfo(path).size()));
    // The load answers false, yet the image has the claimed size: the bytes that arrived come
    // first and zeros follow them.
    EXPECT_EQ(runner.run("BinaryFile.load('" + path + "')"), "false");
    EXPECT_EQ(runner.run("BinaryFile.length()"), QString::number(QFileInfo(path).size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(runner.binaryFile.image), text.size()), text);
    EXPECT_EQ(runner.run(QStringLiteral("BinaryFile.peekBytes(%1, 4).join()").arg(text.size())), "0,0,0,0");
}

TEST_F(BinaryFileTest, LargeRangesChargeTheContext)
{
    // The budget is 1 MiB above present use. A checksum over a 1 MiB image stays within it, but
    // peekBytes has to build a script array of 1048576 elements.
    runner.context->setMemoryLimit(runner.context->memoryUsed() + (1 << 20));
    EXPECT_EQ(runner.run("BinaryFile.resize(1 << 20); BinaryFile.crc32(0, 1 << 20) > 0"), "true");
    try {
        runner.run("BinaryFile.peekBytes(0, 1 << 20)");
        // Reached only when no exception came; the fatal error is not a script completion and
        // leaves run as a C++ exception.
        ADD_FAILURE();
    } catch (const ESFatalError& error) {
        EXPECT_EQ(error.message, "script memory limit reached");
    }
}
