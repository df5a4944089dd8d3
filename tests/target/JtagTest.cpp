// The JTAG interface on a software scan chain: its defaults, the chain-length
// measurement, device identification against the installation's device table
// (openocd probing the same chain over remote_bitbang as the oracle), and the
// table's own rules.
#include "RecordingHelper.h"
#include "SoftJtagChain.h"
#include "TestSupport.h"
#include "Tools.h"

#include "qtx/Directories.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <regex>
#include <set>
#include <tuple>

namespace {

// The instruction that selects the IDCODE is all ones except bit 0, so 4 bits give 0xE and 7 bits
// give 0x7E. The shift limits irLength to values below 32.
SoftTapDevice idcodeDevice(uint32_t idcode, unsigned irLength)
{
    SoftTapDevice device;
    device.idcode = idcode;
    device.irLength = irLength;
    device.idcodeInstruction = ((1u << irLength) - 1) & ~1u;
    return device;
}

// The idcode keeps its default, which identification reports as 0. No instruction is computed from
// the length, so register lengths such as 4096 can be built here but not with idcodeDevice.
SoftTapDevice bypassDevice(unsigned irLength)
{
    SoftTapDevice device;
    device.irLength = irLength;
    return device;
}

// The chain of the openocd comparison, TDI to TDO.
std::vector<SoftTapDevice> threeDeviceChain()
{
    // Identification and openocd both number devices from TDO, so the results come out reversed:
    // 0x4BA00477 is record 0 and 0x3BA00477 is record 2.
    return {idcodeDevice(0x3BA00477, 4), bypassDevice(5), idcodeDevice(0x4BA00477, 4)};
}

// Points $(RezovoDir) at a directory for one test.
class InstallationDirectory {
public:
    explicit InstallationDirectory(const QString& directory)
    {
        // The path is shaped like an executable one level below the directory, matching the level
        // count of 1 that is passed along.
        setRezovoDirFromExecutable(directory + QStringLiteral("/bin/tool"), 1);
    }
    // This goes back to the test program's own location, not to whatever was set before, so an
    // inner instance that ends early also undoes an outer one.
    ~InstallationDirectory() { setRezovoDirFromExecutable(applicationFilePath(), 1); }
    // A copy would reset the directory in its own destructor while the original is still in use.
    InstallationDirectory(const InstallationDirectory&) = delete;
    InstallationDirectory& operator=(const InstallationDirectory&) = delete;
};

// An installation whose device table is the given text.
class TableInstallation {
public:
    explicit TableInstallation(const QByteArray& table)
    {
        // Both members are already constructed here, so the directory is redirected before the
        // table exists. The file has to be written before the first lookup, which holds because
        // the constructor finishes first.
        QDir().mkpath(dir.path() + QStringLiteral("/targets"));
        QFile file(dir.path() + QStringLiteral("/targets/devices.xml"));
        if (file.open(QIODevice::WriteOnly))
            file.write(table);
    }

    // The declaration order matters: installation is initialised from dir.path(), and on
    // destruction the redirection ends before the temporary directory is removed.
    QTemporaryDir dir;
    InstallationDirectory installation{dir.path()};
};

const std::string kStagedTree = ZQ_REZOVO_DIR;

} // namespace

TEST(JtagInterface, DefaultOperations)
{
    SoftJtagChain chain({idcodeDevice(0x4BA00477, 4)});
    chain.recordTms = true;
    EXPECT_TRUE(chain.isJTAGAvailable());
    EXPECT_EQ(chain.maxChainLength(), 8192u);

    // Zero and negative counts produce no clocks, and raising TCK alone does not count as one
    // either. The exact total at the end of the test depends on this.
    chain.cycleTCK(0);
    chain.cycleTCK(-3);
    EXPECT_EQ(chain.clocks, 0);
    chain.setTCK(true);
    EXPECT_EQ(chain.clocks, 0);

    // From Shift-DR, reset and idle: six TMS-high clocks, then one low.
    chain.resetToIdle();
    // Any nonzero value drives TMS high. From Idle, the clocks 1, 0, 0 pass Select-DR and
    // Capture-DR and end in Shift-DR.
    chain.setTMS(7);
    chain.clockTCK();
    chain.setTMS(0);
    chain.cycleTCK(2);
    EXPECT_EQ(chain.state(), TapState::DrShift);
    chain.tmsTrace.clear();
    // Five TMS-high clocks reach Test-Logic-Reset from any state of the TAP controller, so the six
    // expected here include one to spare.
    chain.resetTAP();
    EXPECT_EQ(chain.tmsTrace, "111111");
    EXPECT_EQ(chain.state(), TapState::Reset);
    chain.goToIdle();
    EXPECT_EQ(chain.tmsTrace, "1111110");
    EXPECT_EQ(chain.state(), TapState::Idle);
    // The default sequence brackets must not clock the chain, or the count below would be off.
    chain.beginSequence();
    chain.endSequence();
    // The sum is 7 clocks for the first reset to idle, 3 to reach Shift-DR, and 7 for the second
    // reset (6) and idle (1).
    EXPECT_EQ(chain.clocks, 7 + 3 + 7);
}

// The chain double itself: scans from Idle or Update to Update, addressing
// one device through the pre and post bits as the player will use it.
TEST(JtagInterface, SoftChainScansAddressOneDevice)
{
    RecordingHelper helper;
    SoftJtagTarget target(&helper, threeDeviceChain());
    TargetInterface* connected = &target;
    SoftJtagChain& chain = target;
    // The JTAG side is found by a cross-cast from the general target interface, so a target offers
    // JTAG by also inheriting TargetJTAGInterface. The plain target shows that the same cast gives
    // null otherwise.
    ASSERT_EQ(dynamic_cast<TargetJTAGInterface*>(connected), static_cast<TargetJTAGInterface*>(&target));
    TestTarget plain(&helper);
    EXPECT_EQ(dynamic_cast<TargetJTAGInterface*>(static_cast<TargetInterface*>(&plain)), nullptr);

    chain.resetToIdle();
    chain.recordTms = true;
    // The first device from TDI: 9 instruction bits and two devices before it.
    chain.selectDevice(9, 0, 2, 0);
    chain.packScanChain(0xE, 0, 3);
    chain.scanIR(4, 1);
    // From Idle, 1100 leads to Shift-IR. The scan then shifts 9 pre bits and 4 instruction bits:
    // 12 clocks with TMS low and the 13th with TMS high, which leaves the shift state. The last 1
    // enters Update-IR.
    EXPECT_EQ(chain.tmsTrace, "1100"
                              "000000000000"
                              "1"
                              "1");
    EXPECT_EQ(chain.state(), TapState::IrUpdate);
    EXPECT_EQ(chain.unpackScanChain(0, 3), 1u) << "its captured ...01";
    // The buffer serves both directions: scanDR shifts these zeros out and leaves the captured
    // bits in their place.
    chain.fillScanChain(false, 0, 31);
    chain.scanDR(32, 1);
    EXPECT_EQ(chain.unpackScanChain(0, 31), 0x3BA00477u);
    EXPECT_EQ(chain.state(), TapState::DrUpdate);

    // The middle device alone, its captured 00001; count repeats a scan.
    chain.selectDevice(4, 4, 1, 1);
    // Five ones are the bypass instruction for the 5-bit register, so the data scans that follow
    // pass through a single bit in this device.
    chain.fillScanChain(true, 0, 4);
    chain.scanIR(5, 1);
    EXPECT_EQ(chain.unpackScanChain(0, 4), 1u);
    const long long before = chain.clocks;
    chain.scanDR(3, 2);
    // Each scan takes 3 clocks from Update to Shift-DR, 1 pre bit, 3 data bits, 1 post bit and 1
    // clock to Update, which is 9, or 18 for two scans.
    EXPECT_EQ(chain.clocks - before, 2 * (3 + 1 + 3 + 1 + 1));
    // A scan of no bits and no repeats must leave the clock count unchanged.
    chain.scanDR(0, 0);
    EXPECT_EQ(chain.clocks - before, 2 * (3 + 1 + 3 + 1 + 1));
    EXPECT_EQ(chain.misplacedScans, 0);

    // Buffer bounds: 32 bits per number, nothing past the buffer.
    chain.fillScanChain(true, SoftJtagChain::BufferBits - 2, 0xFFFFFFFF);
    // The range is cut at the end of the buffer, so only its last two bits are set and read back
    // as 3.
    EXPECT_EQ(chain.unpackScanChain(SoftJtagChain::BufferBits - 2, 0xFFFFFFFF), 3u);
    chain.packScanChain(0xFFFFFFFF, 100, 199);
    // A range longer than 32 bits carries just one 32-bit number: bits 100 to 131 hold the ones,
    // and reading from bit 132 gives 0.
    EXPECT_EQ(chain.unpackScanChain(100, 199), 0xFFFFFFFFu);
    EXPECT_EQ(chain.unpackScanChain(132, 163), 0u);
    // A range whose end lies before its start reads as 0.
    EXPECT_EQ(chain.unpackScanChain(5, 4), 0u);

    // A test reset selects the IDCODE register in devices that have one. The middle device has
    // none and stays in bypass.
    chain.assertTrst();
    EXPECT_EQ(chain.state(), TapState::Reset);
    EXPECT_TRUE(chain.taps.back().idcodeSelected());
    EXPECT_FALSE(chain.taps[1].idcodeSelected());
}

TEST(JtagInterface, ChainLengthMeasurement)
{
    // instruction register?, device IR lengths, expected length
    const std::vector<std::tuple<bool, std::vector<unsigned>, unsigned>> cases = {
        {true, {4, 5, 4}, 13}, {true, {1}, 1},          {true, {4095}, 4095},
        {true, {4096}, 0},     {true, {2000, 2500}, 0}, {true, {}, 0},
        {false, {4, 5, 4}, 3}, {false, {}, 0},          {false, std::vector<unsigned>(300, 2), 300},
    };
    // With the default window of 8192 bits the longest measurable chain is 8192 / 2 - 1 = 4095, so
    // 4096 and 2000 + 2500 report 0, as an empty chain does. In bypass each device adds one data
    // bit, hence 3 and 300 for the data register.
    for (const auto& [instruction, lengths, expected] : cases) {
        std::vector<SoftTapDevice> devices;
        for (unsigned length : lengths)
            devices.push_back(bypassDevice(length));
        SoftJtagChain chain(devices);
        chain.resetToIdle();
        EXPECT_EQ(chain.detectChainLength(instruction), expected)
            << (instruction ? "IR" : "DR") << " chain of " << lengths.size() << " devices";
        EXPECT_EQ(chain.misplacedScans, 0);
    }

    // A smaller window: 101 bits measure up to 49 (half of the even 100, less one).
    class ShortWindow : public SoftJtagChain {
    public:
        using SoftJtagChain::SoftJtagChain;
        // An odd window is rounded down to 100, half of which is 50, and a chain must stay below
        // that half to be measured.
        unsigned maxChainLength() override { return 101; }
    };
    for (const auto& [length, expected] : std::vector<std::pair<unsigned, unsigned>>{{49, 49}, {50, 0}}) {
        ShortWindow chain({bypassDevice(length)});
        chain.resetToIdle();
        EXPECT_EQ(chain.detectChainLength(true), expected) << length;
        // The cost does not depend on the outcome: 7 clocks for reset and idle, 4 to reach
        // Shift-IR, 100 shifted bits and 1 to finish, so 112 for both lengths.
        EXPECT_EQ(chain.clocks, 7 + 4 + 100 + 1);
    }
}

TEST(JtagInterface, IdentifiesTheChainAgainstTheInstalledTable)
{
    InstallationDirectory installation(QString::fromStdString(kStagedTree));
    ASSERT_TRUE(QFile::exists(jtagDeviceTablePath())) << jtagDeviceTablePath().toStdString();
    SoftJtagChain chain(threeDeviceChain());
    // The list starts with two stale records and the total with -1, to show that identification
    // replaces what the caller passes in.
    std::vector<JtagDevice> devices(2);
    int irTotal = -1;
    ASSERT_EQ(chain.identifyDevices(devices, irTotal), 3);
    EXPECT_EQ(irTotal, 13);
    ASSERT_EQ(devices.size(), 3u);

    // The pre values sum up the devices nearer to TDO and the post values those nearer to TDI. For
    // each record irPre + irLength + irPost is 13, for example 4 + 5 + 4 for the middle device.
    struct Expected {
        uint32_t idcode;
        const char* name;
        const char* manufacturer;
        int type;
        int irLength;
        bool derived;
        int irPre, irPost, drPre, drPost;
    };
    const Expected expected[] = {
        {0x4BA00477, "ARM CoreSight JTAG-DP", "ARM Ltd", TargetJTAGInterface::ADIv5, 4, false, 0, 9, 0, 2},
        {0, "", "0x000", TargetJTAGInterface::UnknownType, 5, true, 4, 4, 1, 1},
        {0x3BA00477, "ARM CoreSight JTAG-DP", "ARM Ltd", TargetJTAGInterface::ADIv5, 4, false, 9, 0, 2, 0},
    };
    for (size_t i = 0; i < 3; ++i) {
        const JtagDevice& device = devices[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(device.idcode, want.idcode);
        EXPECT_EQ(device.name.toStdString(), want.name);
        EXPECT_EQ(device.manufacturer.toStdString(), want.manufacturer);
        EXPECT_EQ(device.type, want.type);
        EXPECT_EQ(device.irLength, want.irLength);
        EXPECT_EQ(device.irLengthDerived, want.derived);
        EXPECT_EQ(device.irCapture, 1u);
        EXPECT_EQ(std::make_tuple(device.irPre, device.irPost, device.drPre, device.drPost),
                  std::make_tuple(want.irPre, want.irPost, want.drPre, want.drPost));
    }
    // The last instruction scan's state, no device selected, sequences closed.
    EXPECT_EQ(chain.state(), TapState::IrUpdate);
    // Identification has to clear its device selection, since leftover pre and post bits would
    // lengthen the caller's next scan.
    EXPECT_EQ(std::make_tuple(chain.irPre, chain.irPost, chain.drPre, chain.drPost), std::make_tuple(0u, 0u, 0u, 0u));
    EXPECT_EQ(chain.sequences, 0);
    EXPECT_EQ(chain.misplacedScans, 0);

    // The records address their devices: each one's IDCODE through its own pre and post bits.
    for (const JtagDevice& device : devices) {
        // A bypass device has no IDCODE register to read back.
        if (device.idcode == 0)
            continue;
        chain.selectDevice(device.irPre, device.irPost, device.drPre, device.drPost);
        // Both remaining devices have 4-bit instruction registers, so 0xE selects the IDCODE in
        // either one.
        chain.packScanChain(0xE, 0, 3);
        chain.scanIR(4, 1);
        chain.fillScanChain(false, 0, 31);
        chain.scanDR(32, 1);
        EXPECT_EQ(chain.unpackScanChain(0, 31), device.idcode);
    }

    QString message;
    // There are three outcomes: an IDCODE without a table entry gives a message with no family, an
    // entry of another family adds that family's name, and a match returns true without writing
    // the message.
    EXPECT_FALSE(chain.verifyDeviceType(0x12345679, QStringLiteral("ARM7"), message));
    EXPECT_EQ(message, QStringLiteral("Expected ARM7 found IDCODE 0x12345679"));
    EXPECT_FALSE(chain.verifyDeviceType(0x4BA00477, QStringLiteral("ARM7"), message));
    EXPECT_EQ(message, QStringLiteral("Expected ARM7 found ADIv5 IDCODE 0x4ba00477"));
    message = QStringLiteral("untouched");
    EXPECT_TRUE(chain.verifyDeviceType(0x3F0F0F0F, QStringLiteral("ARM7"), message));
    EXPECT_EQ(message, QStringLiteral("untouched"));
}

// Unknown devices take their instruction lengths from the captured bits;
// bypass devices shift the IDCODEs after them by one bit.
TEST(JtagInterface, IdentificationDerivesUnknownDevices)
{
    // With no entries in the table, each instruction length must be derived from the captured
    // bits.
    TableInstallation table("<devices/>");
    // TDI to TDO: unknown IR 7 (last), bypass IR 3, unknown IR 6 capturing 000101, bypass IR 2 (first).
    SoftTapDevice oddCapture = idcodeDevice(0x12345679, 6);
    oddCapture.irCapture = 0x5;
    SoftJtagChain chain({idcodeDevice(0x0000ABCD, 7), bypassDevice(3), oddCapture, bypassDevice(2)});
    std::vector<JtagDevice> devices;
    int irTotal = 0;
    ASSERT_EQ(chain.identifyDevices(devices, irTotal), 4);
    // The total is measured on the whole chain, 2 + 6 + 3 + 7, so it stays right even where the
    // split between devices does not.
    EXPECT_EQ(irTotal, 18);
    const uint32_t idcodes[] = {0, 0x12345679, 0, 0x0000ABCD};
    // A capture of 101 ends the derived length at its second 1: 2, not 6.
    // The misplaced ends shift the devices after it; the last takes the rest.
    const int lengths[] = {2, 2, 4, 10};
    // Read from TDO, the captured chain has ones at bits 0, 2, 4, 8 and 11. The four records start
    // at the first four ones, and the last covers bits 8 to 17. It therefore includes the one at
    // bit 11, which makes its capture 0x9.
    const int irPres[] = {0, 2, 4, 8};
    const uint32_t captures[] = {1, 1, 1, 0x9};
    for (size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(devices[i].idcode, idcodes[i]);
        EXPECT_TRUE(devices[i].irLengthDerived);
        EXPECT_EQ(devices[i].irLength, lengths[i]);
        EXPECT_EQ(devices[i].irPre, irPres[i]);
        EXPECT_EQ(devices[i].irPost, irTotal - irPres[i] - lengths[i]);
        EXPECT_EQ(devices[i].irCapture, captures[i]);
        EXPECT_EQ(devices[i].type, 10);
        EXPECT_TRUE(devices[i].name.isEmpty());
    }
    // Without a manufacturer entry the name is the code itself, bits 1 to 11 of the IDCODE:
    // 0x12345679 shifted right by one and masked with 0x7FF is 0x33c.
    EXPECT_EQ(devices[1].manufacturer, QStringLiteral("0x33c"));
    EXPECT_EQ(devices[3].manufacturer, QStringLiteral("0x5e6"));
}

TEST(JtagInterface, IdentificationLimitsAndBrokenChains)
{
    InstallationDirectory installation(QString::fromStdString(kStagedTree));
    std::vector<JtagDevice> devices;
    int irTotal = -1;

    // No devices: TDO stays high.
    SoftJtagChain empty({});
    // A stale record is put in first, so an empty result shows that the list was cleared.
    devices.resize(1);
    EXPECT_EQ(empty.identifyDevices(devices, irTotal), 0);
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(irTotal, 0);

    // TDO stuck low: no end within the window, no devices.
    class StuckLow : public SoftJtagChain {
    public:
        using SoftJtagChain::SoftJtagChain;
        // Only the value read back is overridden. The simulated devices still receive their
        // clocks.
        int getTDO() override { return 0; }
    };
    StuckLow stuck(threeDeviceChain());
    EXPECT_EQ(stuck.identifyDevices(devices, irTotal), 0);
    EXPECT_EQ(irTotal, 0);

    // 300 devices: the first 256 are identified.
    std::vector<SoftTapDevice> many(300, bypassDevice(2));
    // The list runs from TDI to TDO, so the last element is the device next to TDO and becomes
    // record 0.
    many.back() = idcodeDevice(0x4BA00477, 4);
    SoftJtagChain chain(many);
    ASSERT_EQ(chain.identifyDevices(devices, irTotal), 256);
    // The total of 602 bits covers all 300 devices, although only 256 records are returned.
    EXPECT_EQ(irTotal, 299 * 2 + 4);
    EXPECT_EQ(devices.front().idcode, 0x4BA00477u);
    EXPECT_EQ(devices.front().irLength, 4);
    EXPECT_EQ(devices[1].idcode, 0u);
    // The last record takes the rest of the instruction chain.
    EXPECT_EQ(devices.back().drPost, 0);
    EXPECT_EQ(devices.back().irPre, 4 + 254 * 2);
    // The last record starts after 4 + 254 * 2 = 512 bits and so has a length of 90: its own 2
    // bits and those of the 44 devices without a record.
    EXPECT_EQ(devices.back().irLength, irTotal - (4 + 254 * 2));
}

// The table's matching rules, on a table written for the test.
TEST(JtagInterface, DeviceTableLookup)
{
    // Entries count at any depth and under any root name, and the first usable match in document
    // order wins. Entries with an unreadable pattern or mask, or with an empty name, are passed
    // over. This is why 0x3F0F0F0F reaches ARM7TDMI, its third entry.
    TableInstallation table(R"(<?xml version="1.0"?>
<any>
  <group>
    <device idcode="4BA00477" type="ADIv5">exact DAP</device>
    <device idcode="0BA00477" mask="0FFFFFFF" type="ARM11">any DAP version</device>
  </group>
  <device idcode="1234567x" type="ARM7">bad pattern</device>
  <device idcode="3F0F0F0F" mask="zz" type="ARM7">bad mask</device>
  <device idcode="3F0F0F0F" type="ARM7"></device>
  <device idcode="3F0F0F0F" type="ARM7">ARM7TDMI</device>
  <device idcode="07926000" mask="0FFFF000" type="ARM9" irlen="7">ARM926 with irlen</device>
  <device idcode="0B7B601D" mask="" type="ARM11">empty mask</device>
  <device idcode="00000001" mask="00000001" type="XSCALE">odd XSCALE</device>
  <manufacturer code="zz">bad</manufacturer>
  <manufacturer code="23B">ARM Ltd</manufacturer>
  <manufacturer code="23b">second ARM</manufacturer>
  <manufacturer code="01f">Atmel</manufacturer>
</any>)");
    struct Case {
        uint32_t idcode;
        bool found;
        const char* name;
        int type;
        int irLength;
        const char* manufacturer;
    };
    // 0x3BA00477 masked with 0FFFFFFF is 0BA00477, so it takes the ARM11 entry and that family's
    // length of 5. An irlen attribute supplies the 7 for 0x1792603F, an empty mask compares all
    // bits, and XSCALE without irlen gives -1. 0x12345678 is even, so it misses even the entry
    // that matches odd IDCODEs.
    const Case cases[] = {
        {0x4BA00477, true, "exact DAP", 6, 4, "ARM Ltd"}, {0x3BA00477, true, "any DAP version", 5, 5, "ARM Ltd"},
        {0x3F0F0F0F, true, "ARM7TDMI", 2, 4, "0x787"},    {0x1792603F, true, "ARM926 with irlen", 3, 7, "Atmel"},
        {0x0B7B601D, true, "empty mask", 5, 5, "0x00e"},  {0x1B7B601D, true, "odd XSCALE", 7, -1, "0x00e"},
        {0x12345678, false, "", 10, -1, "0x33c"},
    };
    SoftJtagChain chain({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idcode);
        // Both numbers start at -5, which no case expects, so the checks show that lookupDevice
        // writes them even when nothing is found.
        int32_t type = -5;
        int32_t irLength = -5;
        QString name;
        QString manufacturer;
        EXPECT_EQ(chain.lookupDevice(c.idcode, type, name, manufacturer, irLength), c.found);
        EXPECT_EQ(name.toStdString(), c.name);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(irLength, c.irLength);
        EXPECT_EQ(manufacturer.toStdString(), c.manufacturer);
    }
    QString message;
    EXPECT_FALSE(chain.verifyDeviceType(0x3BA00477, QStringLiteral("ADIv5"), message));
    EXPECT_EQ(message, QStringLiteral("Expected ADIv5 found ARM11 IDCODE 0x3ba00477"));
    // This IDCODE has to be even, because the odd XSCALE entry would match it otherwise.
    EXPECT_FALSE(chain.verifyDeviceType(0x0000ABCC, QStringLiteral("ARM7"), message));
    EXPECT_EQ(message, QStringLiteral("Expected ARM7 found IDCODE 0x0000abcc"));
    EXPECT_TRUE(chain.verifyDeviceType(0x3F0F0F0F, QStringLiteral("ARM7"), message));
}

TEST(JtagInterface, MissingOrBrokenTableGivesNoEntries)
{
    // The empty text stands for a table that is not there, the other for XML that breaks off
    // inside an element. Its DAP entry must not be used although its start tag is complete.
    for (const QByteArray& text : {QByteArray(), QByteArray("<devices><device idcode=\"4BA00477\">DAP</devi")}) {
        TableInstallation table(text);
        if (text.isEmpty())
            QFile::remove(jtagDeviceTablePath());
        SoftJtagChain chain(threeDeviceChain());
        int32_t type = 0;
        int32_t irLength = 0;
        QString name;
        QString manufacturer;
        EXPECT_FALSE(chain.lookupDevice(0x4BA00477, type, name, manufacturer, irLength));
        // A failed lookup still fills its outputs: type 10, length -1, and the manufacturer code
        // in hex in place of a name.
        EXPECT_EQ(std::make_tuple(type, irLength, manufacturer), std::make_tuple(10, -1, QStringLiteral("0x23b")));
        std::vector<JtagDevice> devices;
        int irTotal = 0;
        ASSERT_EQ(chain.identifyDevices(devices, irTotal), 3);
        for (const JtagDevice& device : devices) {
            EXPECT_TRUE(device.name.isEmpty());
            EXPECT_TRUE(device.irLengthDerived);
        }
        // The derived lengths equal the real ones because each device captures a single 1 followed
        // by zeros, so the next 1 marks the next device. The last device takes the remaining bits.
        EXPECT_EQ(devices[0].irLength, 4);
        EXPECT_EQ(devices[1].irLength, 5);
        EXPECT_EQ(devices[2].irLength, 4);
        QString message;
        EXPECT_FALSE(chain.verifyDeviceType(0x4BA00477, QStringLiteral("ADIv5"), message));
        EXPECT_EQ(message, QStringLiteral("Expected ADIv5 found IDCODE 0x4ba00477"));
    }
}

// Every entry of the installed table can match and names a known family and
// an instruction length; every manufacturer code is 11 bits and unique.
TEST(JtagInterface, InstalledTableIsWellFormed)
{
    QFile file(QString::fromStdString(kStagedTree) + QStringLiteral("/targets/devices.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    const QStringList families = {"AVR",   "AVRX",  "ARM7",   "ARM9",    "ARM10",
                                  "ARM11", "ADIv5", "XSCALE", "XSCALE2", "Feroceon"};
    const QDomNodeList devices = document.elementsByTagName(QStringLiteral("device"));
    EXPECT_GE(devices.count(), 20);
    std::set<std::pair<uint32_t, uint32_t>> seen;
    for (int i = 0; i < devices.count(); ++i) {
        const QDomElement device = devices.item(i).toElement();
        SCOPED_TRACE(device.text().toStdString());
        bool idOk = false;
        bool maskOk = true;
        const uint32_t pattern = device.attribute(QStringLiteral("idcode")).toUInt(&idOk, 16);
        const QString maskText = device.attribute(QStringLiteral("mask"));
        // A missing mask means that all 32 bits are compared, as in the lookup.
        const uint32_t mask = maskText.isEmpty() ? 0xFFFFFFFF : maskText.toUInt(&maskOk, 16);
        EXPECT_TRUE(idOk && maskOk && !device.text().isEmpty());
        // The lookup compares the masked IDCODE with the pattern, so a pattern bit outside the
        // mask could never be equal.
        EXPECT_EQ(pattern & ~mask, 0u) << "pattern bits outside the mask never match";
        EXPECT_TRUE((mask & 1) == 0 || (pattern & 1) == 1) << "an IDCODE ends in 1";
        // The pair is the key, so one pattern may appear again with a different mask.
        EXPECT_TRUE(seen.insert({pattern, mask}).second) << "duplicate entry";
        const QString type = device.attribute(QStringLiteral("type"));
        EXPECT_TRUE(type.isEmpty() || families.contains(type)) << type.toStdString();
        // These families bring their own instruction length, so irlen is optional for them. Any
        // other entry must state it, or the lookup would return -1.
        const bool implied = type == "ARM7" || type == "ARM9" || type == "ADIv5" || type == "ARM11";
        bool lengthOk = false;
        const int irLength = device.attribute(QStringLiteral("irlen")).toInt(&lengthOk);
        EXPECT_TRUE(implied || (lengthOk && irLength >= 2 && irLength <= 32));
    }
    std::set<uint32_t> codes;
    const QDomNodeList manufacturers = document.elementsByTagName(QStringLiteral("manufacturer"));
    for (int i = 0; i < manufacturers.count(); ++i) {
        bool ok = false;
        const uint32_t code = manufacturers.item(i).toElement().attribute(QStringLiteral("code")).toUInt(&ok, 16);
        // The upper 4 bits of the code count the JEP106 bank and the lower 7 are the identity
        // within it, where 0 and 0x7F name no manufacturer.
        EXPECT_TRUE(ok && code <= 0x7FF && (code & 0x7F) != 0 && (code & 0x7F) != 0x7F);
        // Codes are compared as numbers, so 23B and 23b count as the same one. A second entry
        // would never be reached, since the first wins.
        EXPECT_TRUE(codes.insert(code).second);
    }
}

namespace {

struct OpenocdTap {
    uint32_t idcode;
    int irLength;
    // "0x23b (ARM Ltd)" from the line that reported the device.
    std::string manufacturer;
};

// Runs openocd's autoprobe against the chain over remote_bitbang; the taps
// of its scan_chain table, from TDO. failure receives why nothing came back.
std::vector<OpenocdTap> openocdScan(SoftJtagChain& chain, std::string& failure)
{
    std::vector<OpenocdTap> taps;
    RemoteBitbangServer server(chain);
    // Port 0 means the server could not listen, so openocd is not started at all.
    if (server.port() == 0) {
        failure = "no loopback port";
        return taps;
    }
    QTemporaryDir work;
    // The timeout ends a hanging openocd after 60 seconds and kills it 5 seconds later if needed.
    // Standard error is merged in because openocd logs there, including the lines that report
    // found devices.
    const std::string command = "cd " + shellQuote(work.path().toStdString()) +
                                " && timeout -k 5 60 openocd -c 'adapter driver remote_bitbang'"
                                " -c 'remote_bitbang host 127.0.0.1' -c 'remote_bitbang port " +
                                std::to_string(server.port()) +
                                "' -c 'transport select jtag' -c init -c scan_chain -c shutdown 2>&1";
    int status = 0;
    // This blocks until openocd exits, so the server has to answer it from the chain in the
    // meantime.
    const std::string output = commandOutput(command, &status);
    server.finish();
    // " 0 auto0.tap   Y     0x4ba00477 0x00000000     4 0x01  0x03"
    const std::regex row(R"(^\s*(\d+)\s+\S+\s+[YN]\s+0x([0-9a-f]{8})\s+0x[0-9a-f]{8}\s+(\d+)\s)");
    const std::regex found(R"(tap/device found: 0x([0-9a-f]{8}) \(mfg: (0x[0-9a-f]{3} \(.*\)), part: )");
    std::vector<std::string> manufacturers;
    for (const std::string& line : lines(output)) {
        std::smatch match;
        if (std::regex_search(line, match, found))
            manufacturers.push_back(match[2]);
        else if (std::regex_search(line, match, row))
            taps.push_back({uint32_t(std::stoul(match[2], nullptr, 16)), std::stoi(match[3]), std::string()});
    }
    size_t next = 0;
    // Only devices with an IDCODE get a report line, so bypass taps are skipped and the reports
    // are dealt out in order to the others. This relies on openocd reporting and listing the taps
    // in the same order.
    for (OpenocdTap& tap : taps) {
        if (tap.idcode != 0 && next < manufacturers.size())
            tap.manufacturer = manufacturers[next++];
    }
    if (taps.empty())
        failure = "openocd (status " + std::to_string(status) + ") listed no taps:\n" + output;
    return taps;
}

} // namespace

TEST(JtagInterface, IdentificationMatchesOpenocd)
{
    const std::string missing = missingProgram({"openocd", "timeout"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    InstallationDirectory installation(QString::fromStdString(kStagedTree));
    // openocd gets a chain of its own, so its scans leave no state behind in the one that
    // identifyDevices examines.
    SoftJtagChain probed(threeDeviceChain());
    std::string failure;
    const std::vector<OpenocdTap> taps = openocdScan(probed, failure);
    ASSERT_EQ(taps.size(), 3u) << failure;

    SoftJtagChain chain(threeDeviceChain());
    std::vector<JtagDevice> devices;
    int irTotal = 0;
    ASSERT_EQ(chain.identifyDevices(devices, irTotal), 3);
    EXPECT_EQ(irTotal, 13);
    for (size_t i = 0; i < taps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(devices[i].idcode, taps[i].idcode);
        EXPECT_EQ(devices[i].irLength, taps[i].irLength);
    }
    EXPECT_EQ(taps[0].idcode, 0x4BA00477u);
    EXPECT_EQ(taps[1].idcode, 0u);
    EXPECT_EQ(taps[2].idcode, 0x3BA00477u);
    // This also shows that the report lines were parsed, which the comparison of IDCODEs and
    // lengths would not reveal.
    EXPECT_EQ(taps[0].manufacturer, "0x23b (ARM Ltd)");
}

// The installed table's manufacturer names are the ones openocd prints: one
// device per manufacturer code in a chain that openocd probes.
TEST(JtagInterface, ManufacturerNamesMatchOpenocd)
{
    const std::string missing = missingProgram({"openocd", "timeout"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    InstallationDirectory installation(QString::fromStdString(kStagedTree));
    QFile file(jtagDeviceTablePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    std::vector<SoftTapDevice> chainFromTdi;
    const QDomNodeList manufacturers = document.elementsByTagName(QStringLiteral("manufacturer"));
    for (int i = 0; i < manufacturers.count(); ++i) {
        const uint32_t code = manufacturers.item(i).toElement().attribute(QStringLiteral("code")).toUInt(nullptr, 16);
        // Bit 0 is the fixed 1, the manufacturer code fills bits 1 to 11, and the part number from
        // bit 12 counts up to keep the IDCODEs distinct. Code 0x23b as the first entry gives
        // 0x10001477.
        chainFromTdi.push_back(idcodeDevice(0x10000001 | (uint32_t(i + 1) << 12) | (code << 1), 4));
    }
    // Without entries the loop below would compare nothing and the test would pass.
    ASSERT_FALSE(chainFromTdi.empty());
    SoftJtagChain chain(chainFromTdi);
    std::string failure;
    const std::vector<OpenocdTap> taps = openocdScan(chain, failure);
    ASSERT_EQ(taps.size(), chainFromTdi.size()) << failure;
    for (const OpenocdTap& tap : taps) {
        int32_t type = 0;
        int32_t irLength = 0;
        QString name;
        QString manufacturer;
        // The result is ignored because these made-up parts need no device entry: the manufacturer
        // is filled in either way.
        chain.lookupDevice(tap.idcode, type, name, manufacturer, irLength);
        const uint32_t code = (tap.idcode >> 1) & 0x7FF;
        // The name is put into openocd's own form, such as 0x23b (ARM Ltd), so code and name are
        // compared together. The order of the taps does not matter, as each is looked up by its
        // own IDCODE.
        EXPECT_EQ(QString::asprintf("0x%03x (%s)", code, manufacturer.toUtf8().constData()).toStdString(),
                  tap.manufacturer);
    }
}
