// The "TargetInterface" script object on the real engine: its method table,
// the memory, file, property and log methods over a RAM target, the JTAG
// methods over the software chain.
#include "LoadTestSupport.h"
#include "RamMemory.h"
#include "SoftJtagChain.h"
#include "TestTarget.h"

#include "TargetScriptSupport.h"
#include "base/HException.h"
#include "project/options/PropertyClass.h"
#include "target/TargetPropertyTypes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The marker for an unreadable file differs from empty content, so a file that was never written
// cannot pass for one of zero length.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class TargetScriptObject : public ::testing::Test {
protected:
    // The body runs once all members exist. They are destroyed from the last to the first, so the
    // script context goes away before the RAM, the target and the helper that its host methods
    // work on. Keep context below target and ram in the member list.
    TargetScriptObject()
    {
        // The target holds a bare pointer to the fixture's RAM. Tests may point it at another
        // memory, or at none, after the script object has been installed.
        target.program = &ram;
        target.install(context.get());
    }

    // The leading :: is needed, as this member hides the free function of the same name and would
    // otherwise be looked up instead.
    QString run(const QString& text) { return ::run(*context, text); }
    // Runs text, expecting an HException out of a host method.
    QString hostFailure(const QString& text)
    {
        try {
            // An error thrown within the script comes back as a completion and is dropped here, so
            // it yields "<no exception>". Only an HException that leaves evaluate() as a C++
            // exception counts.
            context->evaluate(QString(), text);
        } catch (const HException& e) {
            return QString::fromStdString(e.message);
        }
        return QStringLiteral("<no exception>");
    }

    OptionHelper helper;
    TestTarget target{&helper};
    // The RAM covers 0x20000000 to 0x2000003F; addresses outside that range serve as failing
    // reads.
    RamMemory ram{0x20000000, 64};
    std::unique_ptr<ESContext> context = newContext();
    QTemporaryDir dir;
};

// Every method with its id, declared argument count and help text.
TEST_F(TargetScriptObject, MethodTable)
{
    struct Row {
        const char* name;
        int id;
        int count;
    };
    // Row order is the order of definition on the script object, not the order of ids: stop (14)
    // comes before go (13), and peekUint32 (22) before pokeUint32 (21). Keep both when adding a
    // method.
    const Row rows[] = {
        {"reset", 11, 0},
        {"isStopped", 12, 0},
        {"stop", 14, 0},
        {"go", 13, 0},
        {"peekByte", 15, 1},
        {"pokeByte", 16, 2},
        {"peekWord", 17, 1},
        {"pokeWord", 18, 2},
        {"peekUint16", 19, 1},
        {"pokeUint16", 20, 2},
        {"peekUint32", 22, 1},
        {"pokeUint32", 21, 2},
        {"peekBytes", 23, 2},
        {"pokeBytes", 24, 2},
        {"peekMultUint16", 25, 2},
        {"pokeMultUint16", 26, 2},
        {"peekMultUint32", 27, 2},
        {"pokeMultUint32", 28, 2},
        {"eraseBytes", 29, 2},
        {"delay", 30, 1},
        {"message", 31, 1},
        {"error", 32, 1},
        {"readBinary", 33, 1},
        {"writeBinary", 34, 2},
        {"setDeviceTypeProperty", 35, 1},
        {"getProjectProperty", 36, 1},
        {"peekBinary", 37, 3},
        {"pokeBinary", 38, 2},
        {"getTargetProperty", 39, 1},
        {"setTargetProperty", 40, 2},
        {"crc32", 41, 2},
        {"expandMacro", 42, 1},
        {"findByte", 43, 3},
        {"findNotByte", 44, 3},
    };
    const ESValue object = property(*context, ESValue(context->globalObject), "TargetInterface");
    ASSERT_TRUE(object.isObject());
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ESValue function = property(*context, object, row.name);
        // The next line follows function.object, so a missing method has to end the test here.
        ASSERT_TRUE(function.isObject());
        EXPECT_EQ(function.object->methodId, row.id);
        EXPECT_EQ(propertyText(*context, function, "length"), QString::number(row.count));
        EXPECT_TRUE(propertyText(*context, function, "help")
                        .startsWith(QStringLiteral("<b>TargetInterface.") + QLatin1String(row.name) + '('));
        // Defined in table order.
        EXPECT_EQ(object.object->properties[size_t(index++)].atom->name, QLatin1String(row.name));
    }
    // index has advanced once for each row, and the ids 11 to 44 make 34 as well. The JTAG test
    // relies on this number, because its methods are placed right after these.
    EXPECT_EQ(index, 34);
    EXPECT_EQ(run("TargetInterface.reset.help"),
              "<b>TargetInterface.reset()</b> resets the target, optionally executes the reset script and lets the "
              "target run. ");
    EXPECT_EQ(run("TargetInterface.findByte.help"), "<b>TargetInterface.findByte(address, length, byte)</b> returns "
                                                    "the index of the byte in the specified target memory range.");
}

TEST_F(TargetScriptObject, PeeksAndPokesConvertTheirValues)
{
    // Pokes keep the low bits that fit: 0x1FF is stored as 0xFF (255) and 0x12345 as 0x2345
    // (9029). Peeks give unsigned numbers, so the word written as -1 reads back as 4294967295, and
    // 0xCAFEF00D does not turn negative.
    EXPECT_EQ(run("TargetInterface.pokeByte(0x20000000, 0x1FF);"
                  "TargetInterface.pokeUint16(0x20000002, 0x12345);"
                  "TargetInterface.pokeUint32(0x20000004, 0xCAFEF00D);"
                  "TargetInterface.pokeWord(0x20000008, -1);"
                  "[TargetInterface.peekByte(0x20000000), TargetInterface.peekUint16(0x20000002),"
                  " TargetInterface.peekUint32(0x20000004), TargetInterface.peekWord(0x20000008)].join()"),
              "255,9029,3405705229,4294967295");
    EXPECT_EQ(ram.bytes[0], 0xFF);
    // The low byte lies at the lower address: 0x2345 is stored as 0x45, 0x23, and 0xCAFEF00D
    // begins with 0x0D.
    EXPECT_EQ(ram.bytes[2], 0x45);
    EXPECT_EQ(ram.bytes[3], 0x23);
    EXPECT_EQ(ram.bytes[4], 0x0D);

    // A missing address is undefined, converted to 0.
    RamMemory low(0, 8);
    // This memory starts at address 0, which the fixture's RAM does not cover. The first four
    // bytes, low byte first, give 0x04030201.
    low.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    target.program = &low;
    EXPECT_EQ(run("TargetInterface.peekUint32()"), QString::number(0x04030201));
}

TEST_F(TargetScriptObject, BlockPeeksAndPokes)
{
    // Array elements are cut to the width of the method, so 0x103 is stored as 3. The three blocks
    // lie apart, at offsets 0x10, 0x14 and 0x18, and a length of 0 gives an empty array.
    EXPECT_EQ(run("TargetInterface.pokeBytes(0x20000010, [1, 2, 0x103]);"
                  "TargetInterface.pokeMultUint16(0x20000014, [0x1234, 0xABCD]);"
                  "TargetInterface.pokeMultUint32(0x20000018, [0x11223344]);"
                  "TargetInterface.peekBytes(0x20000010, 3).join() + '|' +"
                  "TargetInterface.peekMultUint16(0x20000014, 2).join() + '|' +"
                  "TargetInterface.peekMultUint32(0x20000018, 1).join() + '|' +"
                  "TargetInterface.peekBytes(0x20000010, 0).length"),
              "1,2,3|4660,43981|287454020|0");
    // The 1 at the end is not part of the message: run() appends the script line of the error.
    EXPECT_EQ(run("TargetInterface.pokeBytes(0x20000000, 5)"), "THROW: array argument expected 1");
    // A failed read leaves zeros, not stale memory.
    EXPECT_EQ(run("TargetInterface.peekBytes(0x30000000, 4).join()"), "0,0,0,0");
}

// A length no script could hold ends the script, not the process.
TEST_F(TargetScriptObject, HugeLengthsEndTheScript)
{
    // The limit of 1 MiB is set before the scripts run, so each of the lengths below is far beyond
    // what the context may hold.
    context->setMemoryLimit(1 << 20);
    // The second call asks for 0x7FFFFFFF elements of four bytes, 0x1FFFFFFFC bytes in all, which
    // no longer fits in 32 bits. A size computed in 32 bits would wrap there.
    for (const char* text :
         {"TargetInterface.peekBytes(0x20000000, 0xFFFFFFFF)", "TargetInterface.peekMultUint32(0x20000000, 0x7FFFFFFF)",
          "TargetInterface.crc32(0x20000000, 0xFFFFFFF0)", "TargetInterface.findNotByte(0x20000000, 0x7FFFFFFF, 0)"}) {
        SCOPED_TRACE(text);
        try {
            const QString result = run(QString::fromLatin1(text));
            // Two endings are accepted: an error raised in the script, which run() returns as
            // text, or the engine's fatal error with the message about its limit. Another kind of
            // exception, such as a failed allocation, is not caught and fails the test.
            EXPECT_TRUE(result.startsWith("THROW:")) << result.toStdString();
        } catch (const ESFatalError& error) {
            EXPECT_EQ(error.message, "script memory limit reached");
        }
    }
}

TEST_F(TargetScriptObject, FindByteAndCrc32)
{
    ram.bytes[0] = 1;
    ram.bytes[1] = 7;
    ram.bytes[2] = 7;
    ram.bytes[3] = 2;
    struct Case {
        const char* call;
        const char* answer;
    };
    // The bytes are 1, 7, 7, 2. The answer is an index counted from the given address, and the
    // length itself when nothing fits: 9 is not among the four, so 4. The byte argument is not cut
    // to eight bits. 0x107 therefore matches nothing and findByte gives 4, while findNotByte with
    // 0x101 already stops at index 0. A length of 0 gives 0.
    const Case cases[] = {
        {"findByte(0x20000000, 4, 7)", "1"},     {"findNotByte(0x20000000, 4, 1)", "1"},
        {"findByte(0x20000000, 4, 9)", "4"},     {"findNotByte(0x20000001, 2, 7)", "2"},
        {"findByte(0x20000000, 0, 1)", "0"},     {"findNotByte(0x20000000, 0, 5)", "0"},
        {"findByte(0x20000000, 4, 0x107)", "4"}, {"findNotByte(0x20000000, 4, 0x101)", "0"},
        {"crc32(0x20000000, 0)", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(QStringLiteral("TargetInterface.") + QLatin1String(c.call)), QLatin1String(c.answer)) << c.call;

    memcpy(ram.bytes.data() + 16, "123456789", 9);
    // In hex the result is 0xFC891918. The common reflected CRC-32, as in zlib, gives 0xCBF43926
    // for the same nine digits, so the two cannot be exchanged.
    EXPECT_EQ(run("TargetInterface.crc32(0x20000010, 9)"), "4236843288");
    // One read of the whole length.
    ram.calls.clear();
    // The first byte is 1 and already settles the answer, yet all 64 bytes are fetched in a single
    // read.
    run("TargetInterface.findNotByte(0x20000000, 64, 0)");
    EXPECT_EQ(ram.calls, QStringList{"read 20000000 64"});
}

TEST_F(TargetScriptObject, EraseBytesEndsTheEraseAlsoWhenItFails)
{
    run("TargetInterface.eraseBytes(0x20000000, 4)");
    EXPECT_EQ(ram.callsOf("erase"), QStringList{"erase 20000000 4"});
    EXPECT_EQ(ram.bytes[0], 0xFF);
    EXPECT_EQ(ram.endErases, 1);

    ram.failOn = "erase";
    EXPECT_EQ(hostFailure("TargetInterface.eraseBytes(0x20000000, 4)"), "RAM failure");
    // The counts run over both calls. The second erase threw between its begin and its end, and
    // the end was still made, so the pairs stay balanced.
    EXPECT_EQ(ram.beginErases, 2);
    EXPECT_EQ(ram.endErases, 2);
}

TEST_F(TargetScriptObject, MessagesAndErrors)
{
    run("TargetInterface.message('hello')");
    // error() logs its text and then throws out of evaluate(), so the trailing 1 is never reached.
    // message() only logs and lets the script go on.
    EXPECT_EQ(hostFailure("TargetInterface.error('bad board'); 1"), "bad board");
    EXPECT_EQ(helper.events, (QStringList{"log hello", "log error: bad board"}));
}

TEST_F(TargetScriptObject, BinaryFiles)
{
    const QString empty = dir.filePath("empty.bin");
    // Opening for writing creates the file; the temporary QFile closes it again at the end of the
    // statement.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString out = dir.filePath("out.bin");
    // A script can tell an empty file from a missing one: the first gives an array of length 0,
    // the second undefined.
    EXPECT_EQ(run(QStringLiteral("TargetInterface.readBinary('%1').length").arg(empty)), "0");
    EXPECT_EQ(run(QStringLiteral("TargetInterface.readBinary('%1')").arg(dir.filePath("missing"))), "undefined");
    // 0x143 is cut to 0x43, the letter C.
    run(QStringLiteral("TargetInterface.writeBinary('%1', [65, 66, 0x143])").arg(out));
    EXPECT_EQ(fileBytes(out), "ABC");
    EXPECT_EQ(run(QStringLiteral("TargetInterface.readBinary('%1').join()").arg(out)), "65,66,67");
    // A full disk is an error, not a short file.
    if (QFile::exists("/dev/full")) {
        // On Linux this device can be opened but refuses each write for lack of space, so the
        // failure arises after the open has succeeded. Systems without the device skip both
        // checks.
        EXPECT_EQ(hostFailure("TargetInterface.writeBinary('/dev/full', [1, 2])"), "Cannot write file '/dev/full'");
        EXPECT_EQ(hostFailure("TargetInterface.peekBinary(0x20000000, 4, '/dev/full')"),
                  "Cannot write file '/dev/full'");
    }
    // A file that cannot be made is skipped without a word.
    EXPECT_EQ(run(QStringLiteral("TargetInterface.writeBinary('%1', [1])").arg(dir.filePath("no/such/dir/x"))),
              "undefined");
}

TEST_F(TargetScriptObject, PeekAndPokeBinaryWorkInBlocks)
{
    for (size_t i = 0; i < 10; ++i)
        ram.bytes[i] = uint8_t(0x30 + i);
    // The two block sizes differ and neither divides 10, so both directions have to end with a
    // shortened block: 4, 4, 2 when reading and 3, 3, 3, 1 when writing.
    ram.readSize = 4;
    ram.writeSize = 3;
    const QString peeked = dir.filePath("peeked.bin");
    run(QStringLiteral("TargetInterface.peekBinary(0x20000000, 10, '%1')").arg(peeked));
    EXPECT_EQ(fileBytes(peeked), "0123456789");
    EXPECT_EQ(ram.callsOf("read"), (QStringList{"read 20000000 4", "read 20000004 4", "read 20000008 2"}));

    run(QStringLiteral("TargetInterface.pokeBinary(0x20000020, '%1')").arg(peeked));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ram.bytes.data() + 32), 10), "0123456789");
    EXPECT_EQ(ram.callsOf("write"),
              (QStringList{"write 20000020 3", "write 20000023 3", "write 20000026 3", "write 20000029 1"}));
    // The record is emptied first, so that it can show that a missing file leads to no memory
    // access at all.
    ram.calls.clear();
    run(QStringLiteral("TargetInterface.pokeBinary(0x20000000, '%1')").arg(dir.filePath("missing")));
    EXPECT_TRUE(ram.calls.isEmpty());
}

TEST_F(TargetScriptObject, PropertiesAndMacros)
{
    EXPECT_EQ(run("TargetInterface.getProjectProperty('no_such_option')"), "undefined");
    // The device type is a target property while connected.
    target.connected = true;
    run("TargetInterface.setDeviceTypeProperty('Board X')");
    EXPECT_EQ(target.deviceTypeValue->value(), "Board X");
    // The key is taken from the property class itself, so the test does not depend on its
    // spelling.
    const QString key = target.deviceTypeValue->propertyClass()->name();
    EXPECT_EQ(run(QStringLiteral("TargetInterface.getTargetProperty('%1')").arg(key)), "Board X");
    run(QStringLiteral("TargetInterface.setTargetProperty('%1', 'Board Y')").arg(key));
    EXPECT_EQ(target.deviceTypeValue->value(), "Board Y");
    EXPECT_EQ(run("TargetInterface.getTargetProperty('nothing')"), "undefined");
    // Text without a macro comes back unchanged.
    EXPECT_EQ(run("TargetInterface.expandMacro('plain')"), "plain");
}

TEST_F(TargetScriptObject, TargetControl)
{
    EXPECT_EQ(run("TargetInterface.isStopped()"), "true");
    // reset(), stop() and go() have empty bodies in TestTarget, so this shows only that the calls
    // get through and leave no result.
    EXPECT_EQ(run("TargetInterface.reset(); TargetInterface.stop(); TargetInterface.go()"), "undefined");
}

TEST_F(TargetScriptObject, DelaySleepsTheGivenTime)
{
    QElapsedTimer clock;
    clock.start();
    run("TargetInterface.delay(30)");
    // The lower bound is exact: delay() counts milliseconds and must not return early. The upper
    // bound is wide so that a busy machine does not fail the test.
    EXPECT_GE(clock.elapsed(), 30);
    EXPECT_LT(clock.elapsed(), 1000);
}

// A back end's method that its dispatcher does not handle leaves the result
// as the engine prepared it (the first argument).
TEST_F(TargetScriptObject, UnknownMethodIdLeavesTheResult)
{
    ESObject* object = property(*context, ESValue(context->globalObject), "TargetInterface").object;
    // The id 60 lies outside the table's 11 to 44, so the target's dispatcher has no case for it.
    ESMethodDescriptor descriptor("extra", "TargetInterface.prototype.extra", 1, 0, 60, nullptr);
    context->defineHostMethod(object, descriptor, context->functionPrototype, &target);
    EXPECT_EQ(run("TargetInterface.extra(42)"), "42");
}

TEST_F(TargetScriptObject, NoMemoryIsAnError)
{
    // The memory is taken away after the script object was installed, so the methods must look it
    // up at each call and check for null before using it.
    target.program = nullptr;
    EXPECT_EQ(hostFailure("TargetInterface.peekByte(0)"), "The target interface has no memory");
}

// The eleven JTAG methods beside the target's own, on a one-device chain.
TEST(TargetJTAGScript, MethodsDriveTheChain)
{
    OptionHelper helper;
    SoftJtagTarget target(&helper, {SoftTapDevice{0x4BA00477, 4, 1, 0xE}});
    std::unique_ptr<ESContext> context = newContext();
    target.install(context.get());

    // The three arrays run in parallel, one position per method, in the order of definition rather
    // than of ids. A change to one needs the same change in the others.
    const char* const names[] = {"selectDevice", "packScanChain", "unpackScanChain", "fillScanChain",
                                 "scanIR",       "scanDR",        "cycleTCK",        "setTCK",
                                 "setTMS",       "setTDI",        "getTDO"};
    const int ids[] = {0, 1, 2, 3, 4, 5, 9, 10, 6, 7, 8};
    const int counts[] = {4, 3, 2, 3, 2, 2, 1, 1, 1, 1, 0};
    const ESValue object = property(*context, ESValue(context->globalObject), "TargetInterface");
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(names[i]);
        const ESValue function = property(*context, object, names[i]);
        ASSERT_TRUE(function.isObject());
        EXPECT_EQ(function.object->methodId, ids[i]);
        EXPECT_EQ(propertyText(*context, function, "length"), QString::number(counts[i]));
        EXPECT_TRUE(propertyText(*context, function, "help").startsWith("<b>TargetInterface."));
        // The target's own 34 methods are defined first, so the JTAG methods start at position 34.
        EXPECT_EQ(object.object->properties[size_t(34 + i)].atom->name, QLatin1String(names[i]));
    }

    // Reset by TMS, to Run-Test/Idle, then read the IDCODE through the data register.
    EXPECT_EQ(run(*context, "var T = TargetInterface;"
                            "T.setTMS(1); T.cycleTCK(6); T.setTMS(0); T.cycleTCK(1);"
                            "T.selectDevice(0, 0, 0, 0);"
                            "T.fillScanChain(false, 0, 31); T.scanDR(32, 1);"
                            "T.unpackScanChain(0, 31).toString(16)"),
              "4ba00477");
    // The order of calls above matters. Five or more clocks with TMS high reach Test-Logic-Reset
    // from any state, and one with TMS low moves on to Run-Test/Idle. The reset selects the IDCODE
    // register, so the 32-bit data scan needs no instruction scan before it. No scan may have
    // started from a wrong state.
    EXPECT_EQ(target.misplacedScans, 0);
    // The instruction register captures 0001; TDO shows the bit in the shift state.
    EXPECT_EQ(run(*context, "T.packScanChain(0xF, 0, 3); T.scanIR(4, 1); T.unpackScanChain(0, 3)"), "1");
    EXPECT_EQ(run(*context, "T.getTDO() == 0 || T.getTDO() == 1"), "true");
    const long long clocks = target.clocks;
    // Neither zero cycles nor setting the TCK level may count as a clock, so the number taken
    // beforehand has to stay the same.
    run(*context, "T.cycleTCK(0); T.setTCK(true)");
    EXPECT_EQ(target.clocks, clocks);
    // The target's own methods still answer.
    EXPECT_EQ(run(*context, "T.isStopped()"), "true");
}

} // namespace
