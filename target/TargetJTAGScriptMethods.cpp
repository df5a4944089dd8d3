#include "TargetJTAGInterface.h"

#include "script/engine/ESClass.h"
#include "script/engine/ESContext.h"

namespace {

enum JtagScriptMethod {
    JtagScriptSelectDevice = 0,
    JtagScriptPackScanChain = 1,
    JtagScriptUnpackScanChain = 2,
    JtagScriptFillScanChain = 3,
    JtagScriptScanIR = 4,
    JtagScriptScanDR = 5,
    JtagScriptSetTMS = 6,
    JtagScriptSetTDI = 7,
    JtagScriptGetTDO = 8,
    JtagScriptCycleTCK = 9,
    JtagScriptSetTCK = 10,
};

struct JtagScriptMethodEntry {
    const char* name;
    const char* qualifiedName;
    int argumentCount;
    int id;
    const char* help;
};

const JtagScriptMethodEntry jtagScriptMethods[] = {
    {"selectDevice", "TargetJTAGInterface.prototype.selectDevice", 4, JtagScriptSelectDevice,
     "<b>TargetInterface.selectDevice(irPre, irPost, drPre, drPost)</b> sets the instruction and data register "
     "(number of devices) pre and post bits."},
    {"packScanChain", "TargetJTAGInterface.prototype.packScanChain", 3, JtagScriptPackScanChain,
     "<b>TargetInterface.packScanChain(data, lsb, msb)</b> packs data from lsb (least significant bit) to msb (most "
     "significant bit) into internal buffer."},
    {"unpackScanChain", "TargetJTAGInterface.prototype.unpackScanChain", 2, JtagScriptUnpackScanChain,
     "<b>TargetInterface.unpackScanChain(lsb, msb)</b> unpacks data from lsb (least significant bit) to msb (most "
     "significant bit) from internal buffer and returns the result."},
    {"fillScanChain", "TargetJTAGInterface.prototype.fillScanChain", 3, JtagScriptFillScanChain,
     "<b>TargetInterface.fillScanChain(bool, lsb, msb)</b> sets bits from lsb (least significant bit) to msb (most "
     "significant bit) in internal buffer to bool value."},
    {"scanIR", "TargetJTAGInterface.prototype.scanIR", 2, JtagScriptScanIR,
     "<b>TargetInterface.scanIR(length, count)</b> scans length bits from the internal buffer into the instruction "
     "register and puts the result into the internal buffer (count specifies the number of times the function is "
     "done)."},
    {"scanDR", "TargetJTAGInterface.prototype.scanDR", 2, JtagScriptScanDR,
     "<b>TargetInterface.scanDR(length, count)</b> scans length bits from the internal buffer into the data register "
     "and puts the result into the internal buffer (count specifies the number of times the function is done)."},
    {"cycleTCK", "TargetJTAGInterface.prototype.cycleTCK", 1, JtagScriptCycleTCK,
     "<b>TargetInterface.cycleTCK(n)</b> provide n TCK clock cycles."},
    {"setTCK", "TargetJTAGInterface.prototype.setTCK", 1, JtagScriptSetTCK,
     "<b>TargetInterface.setTCK(n)</b> clear/set TCK signal."},
    {"setTMS", "TargetJTAGInterface.prototype.setTMS", 1, JtagScriptSetTMS,
     "<b>TargetInterface.setTMS(v)</b> clear/set TMS signal."},
    {"setTDI", "TargetJTAGInterface.prototype.setTDI", 1, JtagScriptSetTDI,
     "<b>TargetInterface.setTDI(v)</b> clear/set TDI signal."},
    {"getTDO", "TargetJTAGInterface.prototype.getTDO", 0, JtagScriptGetTDO,
     "<b>TargetInterface.getTDO()</b> return the TDO signal."},
};

} // namespace

void TargetJTAGInterface::addScriptMethods(ESContext* context, ESClass* hostClass, ESObject* object)
{
    for (const JtagScriptMethodEntry& entry : jtagScriptMethods) {
        ESMethodDescriptor descriptor(entry.name, entry.qualifiedName, entry.argumentCount, 0, entry.id, entry.help);
        context->defineHostMethod(object, descriptor, context->functionPrototype, hostClass);
    }
}

bool TargetJTAGInterface::callScriptMethod(ESContext* context, int methodId, int argumentCount, ESValue* arguments)
{
    if (methodId < 0 || methodId > LastScriptMethodId)
        return false;
    auto number = [&](int index) { return context->toUint32(ESContext::argument(argumentCount, arguments, index)); };
    auto flag = [&](int index) { return number(index) != 0; };
    ESValue& result = arguments[0];
    switch (methodId) {
    case JtagScriptSelectDevice: {
        const uint32_t irPre = number(0);
        const uint32_t irPost = number(1);
        const uint32_t drPre = number(2);
        selectDevice(irPre, irPost, drPre, number(3));
        break;
    }
    case JtagScriptPackScanChain: {
        const uint32_t data = number(0);
        const uint32_t lsb = number(1);
        packScanChain(data, lsb, number(2));
        break;
    }
    case JtagScriptUnpackScanChain: {
        const uint32_t lsb = number(0);
        result = ESValue(double(unpackScanChain(lsb, number(1))));
        return true;
    }
    case JtagScriptFillScanChain: {
        const bool value = flag(0);
        const uint32_t lsb = number(1);
        fillScanChain(value, lsb, number(2));
        break;
    }
    case JtagScriptScanIR: {
        const uint32_t length = number(0);
        scanIR(length, number(1));
        break;
    }
    case JtagScriptScanDR: {
        const uint32_t length = number(0);
        scanDR(length, number(1));
        break;
    }
    case JtagScriptSetTMS:
        setTMS(number(0));
        break;
    case JtagScriptSetTDI:
        setTDI(number(0));
        break;
    case JtagScriptGetTDO:
        result = ESValue(double(getTDO()));
        return true;
    case JtagScriptCycleTCK:
        cycleTCK(int(number(0)));
        break;
    case JtagScriptSetTCK:
        setTCK(flag(0));
        break;
    default:
        break;
    }
    result = esUndefined;
    return true;
}
