#include "TargetInterface.h"

#include "TargetInterfaceHelperFunctions.h"
#include "TargetMemoryInterface.h"
#include "TargetPropertyTypes.h"

#include "base/Checksums.h"
#include "base/HException.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "script/engine/ESContext.h"
#include "script/host/HostFileReading.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

namespace {

enum TargetScriptMethod {
    TargetScriptReset = 11,
    TargetScriptIsStopped = 12,
    TargetScriptGo = 13,
    TargetScriptStop = 14,
    TargetScriptPeekByte = 15,
    TargetScriptPokeByte = 16,
    TargetScriptPeekWord = 17,
    TargetScriptPokeWord = 18,
    TargetScriptPeekUint16 = 19,
    TargetScriptPokeUint16 = 20,
    TargetScriptPokeUint32 = 21,
    TargetScriptPeekUint32 = 22,
    TargetScriptPeekBytes = 23,
    TargetScriptPokeBytes = 24,
    TargetScriptPeekMultUint16 = 25,
    TargetScriptPokeMultUint16 = 26,
    TargetScriptPeekMultUint32 = 27,
    TargetScriptPokeMultUint32 = 28,
    TargetScriptEraseBytes = 29,
    TargetScriptDelay = 30,
    TargetScriptMessage = 31,
    TargetScriptError = 32,
    TargetScriptReadBinary = 33,
    TargetScriptWriteBinary = 34,
    TargetScriptSetDeviceTypeProperty = 35,
    TargetScriptGetProjectProperty = 36,
    TargetScriptPeekBinary = 37,
    TargetScriptPokeBinary = 38,
    TargetScriptGetTargetProperty = 39,
    TargetScriptSetTargetProperty = 40,
    TargetScriptCrc32 = 41,
    TargetScriptExpandMacro = 42,
    TargetScriptFindByte = 43,
    TargetScriptFindNotByte = 44,
};

struct TargetScriptMethodEntry {
    const char* name;
    const char* qualifiedName;
    int argumentCount;
    int id;
    const char* help;
};

const TargetScriptMethodEntry targetScriptMethods[] = {
    {"reset", "TargetInterface.prototype.reset", 0, TargetScriptReset,
     "<b>TargetInterface.reset()</b> resets the target, optionally executes the reset script and lets the target "
     "run. "},
    {"isStopped", "TargetInterface.prototype.isStopped", 0, TargetScriptIsStopped,
     "<b>TargetInterface.isStopped()</b> returns true if the target is stopped."},
    {"stop", "TargetInterface.prototype.stop", 0, TargetScriptStop, "<b>TargetInterface.stop()</b> stops the target."},
    {"go", "TargetInterface.prototype.go", 0, TargetScriptGo, "<b>TargetInterface.go()</b> allows the target to run."},
    {"peekByte", "TargetInterface.prototype.peekByte", 1, TargetScriptPeekByte,
     "<b>TargetInterface.peekByte(address)</b> reads a byte of target memory from address and returns it."},
    {"pokeByte", "TargetInterface.prototype.pokeByte", 2, TargetScriptPokeByte,
     "<b>TargetInterface.pokeByte(address, data)</b> writes the byte data to address in target memory."},
    {"peekWord", "TargetInterface.prototype.peekWord", 1, TargetScriptPeekWord,
     "<b>TargetInterface.peekWord(address)</b> reads a word as an unsigned integer from target memory from address "
     "and returns it."},
    {"pokeWord", "TargetInterface.prototype.pokeWord", 2, TargetScriptPokeWord,
     "<b>TargetInterface.pokeWord(address, data)</b> writes data as a word value to address in target memory."},
    {"peekUint16", "TargetInterface.prototype.peekUint16", 1, TargetScriptPeekUint16,
     "<b>TargetInterface.peekUint16(address)</b> reads a 16-bit unsigned integer from target memory from address and "
     "returns it."},
    {"pokeUint16", "TargetInterface.prototype.pokeUint16", 2, TargetScriptPokeUint16,
     "<b>TargetInterface.pokeUint16(address, data)</b> writes data as a 16-bit value to address in target memory."},
    {"peekUint32", "TargetInterface.prototype.peekUint32", 1, TargetScriptPeekUint32,
     "<b>TargetInterface.peekUint32(address)</b> reads a 32-bit unsigned integer from target memory from address and "
     "returns it."},
    {"pokeUint32", "TargetInterface.prototype.pokeUint32", 2, TargetScriptPokeUint32,
     "<b>TargetInterface.pokeUint32(address, data)</b> writes data as a 32-bit value to address in target memory."},
    {"peekBytes", "TargetInterface.prototype.peekBytes", 2, TargetScriptPeekBytes,
     "<b>TargetInterface.peekBytes(address, length)</b> reads a block of bytes from target memory starting at address "
     "for length bytes and returns the result as an array containing the bytes read."},
    {"pokeBytes", "TargetInterface.prototype.pokeBytes", 2, TargetScriptPokeBytes,
     "<b>TargetInterface.pokeBytes(address, data)</b> writes the array data containing 8-bit data to target memory at "
     "address."},
    {"peekMultUint16", "TargetInterface.prototype.peekMultUint16", 2, TargetScriptPeekMultUint16,
     "<b>TargetInterface.peekMultUint16(address, length)</b> reads length unsigned 16-bit integers from target memory "
     "starting at address and returns them as an array."},
    {"pokeMultUint16", "TargetInterface.prototype.pokeMultUint16", 2, TargetScriptPokeMultUint16,
     "<b>TargetInterface.pokeMultUint16(address, data)</b> writes the array data containing 16-bit data to target "
     "memory at address."},
    {"peekMultUint32", "TargetInterface.prototype.peekMultUint32", 2, TargetScriptPeekMultUint32,
     "<b>TargetInterface.peekMultUint32(address, length)</b> reads length unsigned 32-bit integers from target memory "
     "starting at address and returns them as an array."},
    {"pokeMultUint32", "TargetInterface.prototype.pokeMultUint32", 2, TargetScriptPokeMultUint32,
     "<b>TargetInterface.pokeMultUint32(address, data)</b> writes the array data containing 32-bit data to target "
     "memory at address."},
    {"eraseBytes", "TargetInterface.prototype.eraseBytes", 2, TargetScriptEraseBytes,
     "<b>TargetInterface.eraseBytes(address,length)</b> erases a length block of target memory starting at address."},
    {"delay", "TargetInterface.prototype.delay", 1, TargetScriptDelay,
     "<b>TargetInterface.delay(ms)</b> waits for ms milliseconds"},
    {"message", "TargetInterface.prototype.message", 1, TargetScriptMessage,
     "<b>TargetInterface.message(message)</b> outputs a target interface message to the target log."},
    {"error", "TargetInterface.prototype.error", 1, TargetScriptError,
     "<b>TargetInterface.error(message)</b> terminates execution of the script and outputs a target interface error "
     "message to the target log."},
    {"readBinary", "TargetInterface.prototype.readBinary", 1, TargetScriptReadBinary,
     "<b>TargetInterface.readBinary(filename)</b> reads a block of bytes from filename and returns them in an array."},
    {"writeBinary", "TargetInterface.prototype.writeBinary", 2, TargetScriptWriteBinary,
     "<b>TargetInterface.writeBinary(filename, array)</b> writes the array containing 8-bit data to filename."},
    {"setDeviceTypeProperty", "TargetInterface.prototype.setDeviceTypeProperty", 1, TargetScriptSetDeviceTypeProperty,
     "<b>TargetInterface.setDeviceTypeProperty(type)</b> sets the target interface's Device Type property string to "
     "type. This would typically be used by a Connect Script to override the default Device Type property and provide "
     "a custom description of the connected target."},
    {"getProjectProperty", "TargetInterface.prototype.getProjectProperty", 1, TargetScriptGetProjectProperty,
     "<b>TargetInterface.getProjectProperty(savename)</b> returns the value of the savename project property."},
    {"peekBinary", "TargetInterface.prototype.peekBinary", 3, TargetScriptPeekBinary,
     "<b>TargetInterface.peekBinary(address, length, filename)</b> reads a block of bytes from target memory starting "
     "at address for length bytes and writes them to filename."},
    {"pokeBinary", "TargetInterface.prototype.pokeBinary", 2, TargetScriptPokeBinary,
     "<b>TargetInterface.pokeBinary(address, filename)</b> reads a block of bytes from filename and writes them to "
     "target memory starting at address."},
    {"getTargetProperty", "TargetInterface.prototype.getTargetProperty", 1, TargetScriptGetTargetProperty,
     "<b>TargetInterface.getTargetProperty(savename)</b> returns the value of the savename target property."},
    {"setTargetProperty", "TargetInterface.prototype.setTargetProperty", 2, TargetScriptSetTargetProperty,
     "<b>TargetInterface.setTargetProperty(savename)</b> set the value of the savename target property."},
    {"crc32", "TargetInterface.prototype.crc32", 2, TargetScriptCrc32,
     "<b>TargetInterface.crc32(address, length)</b> reads a block of bytes from target memory starting at address for "
     "length bytes, generates a crc32 on the block of bytes and returns it."},
    {"expandMacro", "TargetInterface.prototype.expandMacro", 1, TargetScriptExpandMacro,
     "<b>TargetInterface.expandMacro(string)</b> returns the string with macros expanded."},
    {"findByte", "TargetInterface.prototype.findByte", 3, TargetScriptFindByte,
     "<b>TargetInterface.findByte(address, length, byte)</b> returns the index of the byte in the specified target "
     "memory range."},
    {"findNotByte", "TargetInterface.prototype.findNotByte", 3, TargetScriptFindNotByte,
     "<b>TargetInterface.findNotByte(address, length, byte)</b> returns the index of the first byte that is not byte "
     "in the specified target memory range."},
};

// A zeroed buffer of count elements for a script's transfer; a count the
// script's memory budget cannot hold ends the script instead of the process.
template <typename T> std::vector<T> targetScriptBuffer(ESContext* context, uint32_t count, bool forArray)
{
    context->checkMemory(size_t(count) * (sizeof(T) + (forArray ? sizeof(ESValue) : 0)));
    return std::vector<T>(count);
}

// Writes all bytes; a failed write (a full disk) is an error, not a short file.
void writeTargetScriptFile(QFile& file, const uint8_t* data, uint32_t size)
{
    if (file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size) || !file.flush())
        throw HException((QStringLiteral("Cannot write file '") + file.fileName() + QLatin1Char('\'')).toStdString());
}

// A script array holds at most INT_MAX elements.
void checkTargetScriptArrayLength(ESContext* context, uint32_t count)
{
    if (count > uint32_t(INT_MAX))
        context->throwError(context->rangeErrorConstructor(), QStringLiteral("array too long"));
}

} // namespace

ESObject* TargetInterface::install(ESContext* context)
{
    ESObject* object = ESClass::install(context);
    addScriptMethods(context, this, object);
    return object;
}

void TargetInterface::addScriptMethods(ESContext* context, TargetInterface* hostClass, ESObject* object)
{
    for (const TargetScriptMethodEntry& entry : targetScriptMethods) {
        ESMethodDescriptor descriptor(entry.name, entry.qualifiedName, entry.argumentCount, 0, entry.id, entry.help);
        context->defineHostMethod(object, descriptor, context->functionPrototype, hostClass);
    }
}

void TargetInterface::call(ESContext* context, ESObject* function, ESObject*, int argumentCount, ESValue* arguments)
{
    const int id = function->methodId;
    if (id < FirstScriptMethodId || id > LastScriptMethodId)
        return;
    auto argument = [&](int index) { return ESContext::argument(argumentCount, arguments, index); };
    auto number = [&](int index) { return context->toUint32(argument(index)); };
    auto text = [&](int index) { return context->toString(argument(index)); };
    auto memory = [&]() {
        TargetMemoryInterface* m = eraseMemoryInterface();
        if (!m)
            throw HException("The target interface has no memory");
        return m;
    };
    ESValue& result = arguments[0];

    switch (id) {
    case TargetScriptReset:
        reset(false, false);
        result = esUndefined;
        return;
    case TargetScriptIsStopped:
        result = ESContext::booleanValue(isStopped());
        return;
    case TargetScriptStop:
        stop();
        result = esUndefined;
        return;
    case TargetScriptGo:
        go();
        result = esUndefined;
        return;
    case TargetScriptPeekByte:
        result = ESValue(double(memory()->readByte(number(0))));
        return;
    case TargetScriptPokeByte: {
        const uint32_t address = number(0);
        memory()->writeByte(address, uint8_t(number(1)));
        result = esUndefined;
        return;
    }
    case TargetScriptPeekWord:
        result = ESValue(double(memory()->readWord(number(0))));
        return;
    case TargetScriptPokeWord: {
        const uint32_t address = number(0);
        memory()->writeWord(address, number(1));
        result = esUndefined;
        return;
    }
    case TargetScriptPeekUint16:
        result = ESValue(double(memory()->readUint16(number(0))));
        return;
    case TargetScriptPokeUint16: {
        const uint32_t address = number(0);
        memory()->writeUint16(address, uint16_t(number(1)));
        result = esUndefined;
        return;
    }
    case TargetScriptPeekUint32:
        result = ESValue(double(memory()->readUint32(number(0))));
        return;
    case TargetScriptPokeUint32: {
        const uint32_t address = number(0);
        memory()->writeUint32(address, number(1));
        result = esUndefined;
        return;
    }
    case TargetScriptPeekBytes: {
        const uint32_t address = number(0);
        const uint32_t length = number(1);
        checkTargetScriptArrayLength(context, length);
        TargetMemoryInterface* m = memory();
        std::vector<uint8_t> bytes = targetScriptBuffer<uint8_t>(context, length, true);
        if (length > 0)
            m->readBytes(address, length, bytes.data());
        result = context->newByteArray(bytes.data(), int(length));
        return;
    }
    case TargetScriptPokeBytes: {
        const uint32_t address = number(0);
        int count = 0;
        TargetMemoryInterface* m = memory();
        std::unique_ptr<uint8_t[]> bytes(context->byteArrayArgument(argument(1), count));
        if (count > 0)
            m->writeBytes(address, uint32_t(count), bytes.get());
        result = esUndefined;
        return;
    }
    case TargetScriptPeekMultUint16: {
        const uint32_t address = number(0);
        const uint32_t count = number(1);
        checkTargetScriptArrayLength(context, count);
        TargetMemoryInterface* m = memory();
        std::vector<uint16_t> values = targetScriptBuffer<uint16_t>(context, count, true);
        if (count > 0)
            m->readUint16s(address, count, values.data());
        result = context->newHalfwordArray(values.data(), int(count));
        return;
    }
    case TargetScriptPokeMultUint16: {
        const uint32_t address = number(0);
        int count = 0;
        TargetMemoryInterface* m = memory();
        std::unique_ptr<uint16_t[]> values(context->halfwordArrayArgument(argument(1), count));
        if (count > 0)
            m->writeUint16s(address, uint32_t(count), values.get());
        result = esUndefined;
        return;
    }
    case TargetScriptPeekMultUint32: {
        const uint32_t address = number(0);
        const uint32_t count = number(1);
        checkTargetScriptArrayLength(context, count);
        TargetMemoryInterface* m = memory();
        std::vector<uint32_t> values = targetScriptBuffer<uint32_t>(context, count, true);
        if (count > 0)
            m->readUint32s(address, count, values.data());
        result = context->newWordArray(values.data(), int(count));
        return;
    }
    case TargetScriptPokeMultUint32: {
        const uint32_t address = number(0);
        int count = 0;
        TargetMemoryInterface* m = memory();
        std::unique_ptr<uint32_t[]> values(context->wordArrayArgument(argument(1), count));
        if (count > 0)
            m->writeUint32s(address, uint32_t(count), values.get());
        result = esUndefined;
        return;
    }
    case TargetScriptEraseBytes: {
        const uint32_t address = number(0);
        const uint32_t length = number(1);
        TargetMemoryInterface* m = memory();
        m->beginErase();
        try {
            m->eraseRange(address, length, nullptr, nullptr);
        } catch (...) {
            m->endErase();
            throw;
        }
        m->endErase();
        result = esUndefined;
        return;
    }
    case TargetScriptDelay:
        // The whole time, also past 2^32 microseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(number(0)));
        result = esUndefined;
        return;
    case TargetScriptMessage:
        helper->logText(text(0), 0);
        return;
    case TargetScriptError: {
        const QString message = text(0);
        helper->logText(QStringLiteral("error: ") + message, 0);
        throw HException(message.toStdString());
    }
    case TargetScriptReadBinary: {
        QByteArray bytes;
        if (!readWholeFileForScript(context, helper->expandMacros(text(0)), sizeof(ESValue), bytes)) {
            result = esUndefined;
            return;
        }
        result = context->newByteArray(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
        return;
    }
    case TargetScriptWriteBinary: {
        const QString path = helper->expandMacros(text(0));
        int count = 0;
        std::unique_ptr<uint8_t[]> bytes(context->byteArrayArgument(argument(1), count));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && count > 0)
            writeTargetScriptFile(file, bytes.get(), uint32_t(count));
        result = esUndefined;
        return;
    }
    case TargetScriptSetDeviceTypeProperty:
        setDeviceType(text(0));
        return;
    case TargetScriptGetProjectProperty: {
        const QString value = helper->propertyValueByName(text(0), true, QString());
        result = value.isNull() ? esUndefined : ESValue(context->internString(value));
        return;
    }
    case TargetScriptPeekBinary: {
        const uint32_t address = number(0);
        const uint32_t length = number(1);
        const QString path = helper->expandMacros(text(2));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            result = esUndefined;
            return;
        }
        TargetMemoryInterface* m = memory();
        // One buffer of the largest chunk: the file, not the script, holds the bytes.
        std::vector<uint8_t> bytes;
        uint32_t done = 0;
        while (done < length) {
            const uint32_t blockSize = m->readBlockSize();
            if (blockSize == 0)
                throw HException("The target memory's read block size is 0");
            const uint32_t chunk = std::min(length - done, blockSize);
            if (bytes.size() < chunk) {
                context->checkMemory(chunk);
                bytes.resize(chunk);
            }
            std::fill(bytes.begin(), bytes.begin() + chunk, 0);
            m->readBlock(address + done, chunk, bytes.data());
            writeTargetScriptFile(file, bytes.data(), chunk);
            done += chunk;
        }
        result = esUndefined;
        return;
    }
    case TargetScriptPokeBinary: {
        const uint32_t address = number(0);
        QByteArray bytes;
        if (!readWholeFileForScript(context, helper->expandProjectMacros(text(1)), 1, bytes)) {
            result = esUndefined;
            return;
        }
        TargetMemoryInterface* m = memory();
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
        const uint32_t length = uint32_t(bytes.size());
        uint32_t done = 0;
        while (done < length) {
            const uint32_t blockSize = m->writeBlockSize();
            if (blockSize == 0)
                throw HException("The target memory's write block size is 0");
            const uint32_t chunk = std::min(length - done, blockSize);
            m->writeBlock(address + done, chunk, data + done);
            done += chunk;
        }
        result = esUndefined;
        return;
    }
    case TargetScriptGetTargetProperty:
    case TargetScriptSetTargetProperty: {
        const QString key = text(0);
        PropertyValueList values(true);
        propertyValues(values);
        PropertyValue* found = nullptr;
        for (PropertyValue* value : qAsConst(values)) {
            if (value && value->propertyClass() && value->propertyClass()->name() == key) {
                found = value;
                break;
            }
        }
        if (id == TargetScriptSetTargetProperty) {
            if (found)
                found->setValue(text(1));
            result = esUndefined;
        } else {
            result = found ? ESValue(context->internString(found->value())) : esUndefined;
        }
        return;
    }
    case TargetScriptCrc32: {
        const uint32_t address = number(0);
        const uint32_t length = number(1);
        if (length == 0) {
            result = ESValue(0.0);
            return;
        }
        std::vector<uint8_t> bytes = targetScriptBuffer<uint8_t>(context, length, false);
        memory()->readBytes(address, length, bytes.data());
        uint32_t running = crc32Init();
        for (uint32_t done = 0; done < length;) {
            const uint32_t chunk = std::min(length - done, uint32_t(INT_MAX));
            running = crc32Update(bytes.data() + done, int(chunk), running);
            done += chunk;
        }
        result = ESValue(double(crc32Final(running)));
        return;
    }
    case TargetScriptExpandMacro:
        result = ESValue(context->internString(helper->expandProjectMacros(text(0))));
        return;
    case TargetScriptFindByte:
    case TargetScriptFindNotByte: {
        const uint32_t address = number(0);
        const uint32_t length = number(1);
        const int32_t wanted = context->toInt32(argument(2));
        uint32_t index = 0;
        if (length > 0) {
            std::vector<uint8_t> bytes = targetScriptBuffer<uint8_t>(context, length, false);
            memory()->readBytes(address, length, bytes.data());
            const bool equal = id == TargetScriptFindByte;
            while (index < length && (int32_t(bytes[index]) == wanted) != equal)
                ++index;
        }
        result = ESValue(double(index));
        return;
    }
    default:
        return;
    }
}
