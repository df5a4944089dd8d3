#pragma once
// TargetJTAGInterface: the JTAG access of a debug probe (TAP signals and scans
// through an internal scan buffer), with the chain-length measurement and the
// identification of the chain's devices against the installation's device table.
#include <QString>

#include <cstdint>
#include <vector>

class ESClass;
class ESContext;
class ESObject;
struct ESValue;

// One device of a scan chain as identifyDevices found it.
struct JtagDevice {
    QString name;
    QString manufacturer;
    uint32_t idcode = 0;
    int32_t type = 10;
    int32_t irPost = 0;
    int32_t irPre = 0;
    int32_t irLength = 0;
    bool irLengthDerived = false;
    uint32_t irCapture = 0;
    int32_t drPost = 0;
    int32_t drPre = 0;
};

class TargetJTAGInterface {
public:
    // Device family codes of the device table's "type" attribute.
    enum DeviceType : int32_t {
        AVR = 0,
        AVRX = 1,
        ARM7 = 2,
        ARM9 = 3,
        ARM10 = 4,
        ARM11 = 5,
        ADIv5 = 6,
        XSCALE = 7,
        XSCALE2 = 8,
        Feroceon = 9,
        UnknownType = 10
    };
    // The most devices identifyDevices reports.
    static constexpr unsigned MaxDevices = 256;

    TargetJTAGInterface() = default;
    TargetJTAGInterface(const TargetJTAGInterface&) = delete;
    TargetJTAGInterface& operator=(const TargetJTAGInterface&) = delete;
    virtual ~TargetJTAGInterface();

    virtual bool isJTAGAvailable();
    virtual void resetToIdle();
    // Addresses the following scans to one device: the instruction-register
    // bits and the devices before (nearer TDO) and after it.
    virtual void selectDevice(unsigned irPre, unsigned irPost, unsigned drPre, unsigned drPost) = 0;
    virtual unsigned maxChainLength();
    // Buffer position 0 is the first bit shifted into TDI and the first captured from TDO.
    virtual void packScanChain(uint32_t data, unsigned lsb, unsigned msb) = 0;
    virtual uint32_t unpackScanChain(unsigned lsb, unsigned msb) = 0;
    virtual void fillScanChain(bool value, unsigned lsb, unsigned msb) = 0;
    // From Run-Test/Idle or an Update state through the register to Update-IR
    // (Update-DR); the captured bits replace the shifted ones in the buffer.
    virtual void scanIR(unsigned length, unsigned count) = 0;
    virtual void scanDR(unsigned length, unsigned count) = 0;
    virtual void setTMS(unsigned value) = 0;
    virtual void setTDI(unsigned value) = 0;
    virtual int getTDO() = 0;
    virtual void clockTCK() = 0;
    virtual void cycleTCK(int n);
    virtual void setTCK(bool value);
    virtual void resetTAP();
    virtual void goToIdle();
    // Bracket scans that belong together; the buffer stays readable after the end.
    virtual void beginSequence();
    virtual void endSequence();
    // Completes whatever the implementation holds back for the probe.
    virtual void flushScans() = 0;

    // Script methods, ids 0 to 10: addScriptMethods defines them on a script
    // object with the host class whose call hands them to callScriptMethod.
    // callScriptMethod answers false for an id that is not one of them.
    static constexpr int LastScriptMethodId = 10;
    void addScriptMethods(ESContext* context, ESClass* hostClass, ESObject* object);
    bool callScriptMethod(ESContext* context, int methodId, int argumentCount, ESValue* arguments);

    // Length of the instruction-register (true) or data-register chain in
    // bits; 0 when no end was found.
    unsigned detectChainLength(bool instructionRegister);
    // Fills devices in the order their bits leave the chain; the number found.
    int identifyDevices(std::vector<JtagDevice>& devices, int& irTotal);
    // The device table's entry for an IDCODE; the manufacturer is set either way.
    bool lookupDevice(uint32_t idcode, int32_t& type, QString& name, QString& manufacturer, int32_t& irLength);
    // Whether the first entry that matches has the expected "type"; message
    // says what was found otherwise.
    bool verifyDeviceType(uint32_t idcode, const QString& expectedType, QString& message);
};

// $(RezovoDir) + "/targets/devices.xml".
QString jtagDeviceTablePath();
