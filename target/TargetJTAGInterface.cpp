#include "TargetJTAGInterface.h"

#include "qtx/Directories.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>

#include <algorithm>

namespace {

constexpr unsigned kChainWindow = 8192;
constexpr unsigned kIdcodeBits = 32;

// Family names in code order; any other text is UnknownType.
const char* const kTypeNames[] = {"AVR",   "AVRX",  "ARM7",   "ARM9",    "ARM10",
                                  "ARM11", "ADIv5", "XSCALE", "XSCALE2", "Feroceon"};

int32_t typeCode(const QString& text)
{
    for (int32_t code = 0; code < int32_t(sizeof kTypeNames / sizeof kTypeNames[0]); ++code) {
        if (text == QLatin1String(kTypeNames[code]))
            return code;
    }
    return TargetJTAGInterface::UnknownType;
}

// The instruction-register length a family implies; -1 when it implies none.
int32_t impliedIrLength(int32_t type)
{
    switch (type) {
    case TargetJTAGInterface::ARM7:
    case TargetJTAGInterface::ARM9:
    case TargetJTAGInterface::ADIv5:
        return 4;
    case TargetJTAGInterface::ARM11:
        return 5;
    default:
        return -1;
    }
}

QString hexText(uint32_t value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).rightJustified(digits, QLatin1Char('0'));
}

uint32_t manufacturerCode(uint32_t idcode)
{
    return (idcode >> 1) & 0x7FF;
}

// The device table as a whole; an empty document when it cannot be read.
QDomDocument readDeviceTable()
{
    QDomDocument document;
    QFile file(jtagDeviceTablePath());
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return QDomDocument();
    return document;
}

// Whether a "device" element's pattern matches the IDCODE.
bool deviceMatches(const QDomElement& device, uint32_t idcode)
{
    const QString maskText = device.attribute(QStringLiteral("mask"));
    bool maskOk = true;
    const uint32_t mask = maskText.isEmpty() ? 0xFFFFFFFFu : maskText.toUInt(&maskOk, 16);
    bool patternOk = false;
    const uint32_t pattern = device.attribute(QStringLiteral("idcode")).toUInt(&patternOk, 16);
    return maskOk && patternOk && !device.text().isEmpty() && (idcode & mask) == pattern;
}

// The first "device" element that matches; a null element when none does.
QDomElement firstMatchingDevice(const QDomDocument& table, uint32_t idcode)
{
    const QDomNodeList devices = table.elementsByTagName(QStringLiteral("device"));
    for (int i = 0; i < devices.count(); ++i) {
        const QDomElement device = devices.item(i).toElement();
        if (deviceMatches(device, idcode))
            return device;
    }
    return QDomElement();
}

bool lookupIn(const QDomDocument& table, uint32_t idcode, int32_t& type, QString& name, QString& manufacturer,
              int32_t& irLength)
{
    type = TargetJTAGInterface::UnknownType;
    irLength = -1;
    const uint32_t code = manufacturerCode(idcode);
    manufacturer = hexText(code, 3);
    const QDomElement device = firstMatchingDevice(table, idcode);
    if (!device.isNull()) {
        name = device.text();
        type = typeCode(device.attribute(QStringLiteral("type")));
        irLength = impliedIrLength(type);
        bool ok = false;
        const int32_t length = device.attribute(QStringLiteral("irlen")).toInt(&ok, 10);
        if (ok)
            irLength = length;
    }
    const QDomNodeList manufacturers = table.elementsByTagName(QStringLiteral("manufacturer"));
    for (int i = 0; i < manufacturers.count(); ++i) {
        const QDomElement element = manufacturers.item(i).toElement();
        bool ok = false;
        const uint32_t value = element.attribute(QStringLiteral("code")).toUInt(&ok, 16);
        if (ok && value == code) {
            manufacturer = element.text();
            break;
        }
    }
    return !device.isNull();
}

} // namespace

TargetJTAGInterface::~TargetJTAGInterface() = default;

bool TargetJTAGInterface::isJTAGAvailable()
{
    return true;
}

void TargetJTAGInterface::resetToIdle()
{
    resetTAP();
    goToIdle();
}

unsigned TargetJTAGInterface::maxChainLength()
{
    return kChainWindow;
}

void TargetJTAGInterface::cycleTCK(int n)
{
    for (int i = 0; i < n; ++i)
        clockTCK();
}

void TargetJTAGInterface::setTCK(bool) {}

void TargetJTAGInterface::resetTAP()
{
    setTMS(1);
    cycleTCK(6);
}

void TargetJTAGInterface::goToIdle()
{
    setTMS(0);
    clockTCK();
}

void TargetJTAGInterface::beginSequence() {}

void TargetJTAGInterface::endSequence() {}

unsigned TargetJTAGInterface::detectChainLength(bool instructionRegister)
{
    // Zeros in the first half, ones after: the chain's length is the number
    // of zeros that come out from the middle of the window.
    const unsigned total = std::min(maxChainLength(), kChainWindow);
    const unsigned half = total / 2;
    const unsigned used = total & ~1u;
    if (half == 0)
        return 0;
    fillScanChain(false, 0, half - 1);
    fillScanChain(true, half, used - 1);
    if (instructionRegister)
        scanIR(used, 1);
    else
        scanDR(used, 1);
    unsigned i = 0;
    while (i < half && unpackScanChain(half + i, half + i) == 0)
        ++i;
    return i == half ? 0 : i;
}

int TargetJTAGInterface::identifyDevices(std::vector<JtagDevice>& devices, int& irTotal)
{
    devices.clear();
    // The instruction scan leaves every instruction register all ones
    // (BYPASS), so the data chain then has one bit per device.
    beginSequence();
    resetToIdle();
    irTotal = int(detectChainLength(true));
    const unsigned chainDevices = detectChainLength(false);
    endSequence();
    if (chainDevices == 0)
        return 0;

    // After a reset each data register holds an IDCODE (starting with 1) or a bypass 0.
    const unsigned count = std::min(chainDevices, MaxDevices);
    beginSequence();
    resetToIdle();
    fillScanChain(false, 0, count * kIdcodeBits - 1);
    scanDR(count * kIdcodeBits, 1);
    endSequence();
    unsigned position = 0;
    for (unsigned m = 0; m < count; ++m) {
        JtagDevice device;
        if (unpackScanChain(position, position) != 0) {
            device.idcode = unpackScanChain(position, position + kIdcodeBits - 1);
            position += kIdcodeBits;
        } else {
            position += 1;
        }
        devices.push_back(device);
    }

    beginSequence();
    resetToIdle();
    irTotal = int(detectChainLength(true));
    endSequence();

    const QDomDocument table = readDeviceTable();
    int32_t irPre = 0;
    for (unsigned m = 0; m < count; ++m) {
        JtagDevice& device = devices[m];
        lookupIn(table, device.idcode, device.type, device.name, device.manufacturer, device.irLength);
        if (device.irLength < 0) {
            device.irLengthDerived = true;
            if (m + 1 == count) {
                device.irLength = irTotal - irPre;
            } else {
                // The next device's captured instruction starts with a 1.
                int32_t p = std::max(irPre + 1, 0);
                while (p < irTotal && unpackScanChain(unsigned(p), unsigned(p)) == 0)
                    ++p;
                device.irLength = std::min(p, irTotal) - irPre;
            }
        }
        device.irCapture = 0;
        const int32_t captured = std::min<int32_t>(device.irLength, 32);
        for (int32_t i = 0; i < captured; ++i) {
            const int32_t p = irPre + i;
            if (p >= 0 && unpackScanChain(unsigned(p), unsigned(p)) != 0)
                device.irCapture |= 1u << i;
        }
        device.drPre = int32_t(m);
        device.drPost = int32_t(count - 1 - m);
        device.irPre = irPre;
        device.irPost = irTotal - irPre - device.irLength;
        irPre += device.irLength;
    }
    return int(count);
}

bool TargetJTAGInterface::lookupDevice(uint32_t idcode, int32_t& type, QString& name, QString& manufacturer,
                                       int32_t& irLength)
{
    return lookupIn(readDeviceTable(), idcode, type, name, manufacturer, irLength);
}

bool TargetJTAGInterface::verifyDeviceType(uint32_t idcode, const QString& expectedType, QString& message)
{
    const QDomElement device = firstMatchingDevice(readDeviceTable(), idcode);
    const QString idcodeText = hexText(idcode, 8);
    if (device.isNull()) {
        message = QStringLiteral("Expected %1 found IDCODE %2").arg(expectedType, idcodeText);
        return false;
    }
    const QString found = device.attribute(QStringLiteral("type"));
    if (found == expectedType)
        return true;
    message = QStringLiteral("Expected %1 found %2 IDCODE %3").arg(expectedType, found, idcodeText);
    return false;
}

QString jtagDeviceTablePath()
{
    return rezovoDir() + QStringLiteral("/targets/devices.xml");
}
