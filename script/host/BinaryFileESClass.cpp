#include "BinaryFileESClass.h"

#include "HostFileReading.h"
#include "HostMethodTable.h"

#include "base/Checksums.h"
#include "qtx/FileHelpers.h"
#include "script/engine/ESContext.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum BinaryFileMethod {
    BinaryFileLoad,
    BinaryFileSave,
    BinaryFileSaveRange,
    BinaryFilePeekUint32,
    BinaryFilePokeUint32,
    BinaryFilePeekBytes,
    BinaryFilePokeBytes,
    BinaryFileCrc32,
    BinaryFileLength,
    BinaryFileResize,
};

const HostMethodEntry binaryFileMethods[] = {
    {"load", "BinaryFile.prototype.load", 1, BinaryFileLoad,
     "<b>BinaryFile.load(path)</b> loads binary file from <i>path</i>."},
    {"save", "BinaryFile.prototype.save", 1, BinaryFileSave,
     "<b>BinaryFile.save(path)</b> saves binary file to <i>path</i>."},
    {"saveRange", "BinaryFile.prototype.saveRange", 3, BinaryFileSaveRange,
     "<b>BinaryFile.saveRange(path, offset, length)</b> saves part of the binary file to <i>path</i>. The "
     "<i>offset</i> argument specifies the byte offset to start from. The <i>length</i> argument specifies the "
     "maximum number of bytes that should be saved."},
    {"peekUint32", "BinaryFile.prototype.peekUint32", 2, BinaryFilePeekUint32,
     "<b>BinaryFile.peekUint32(offset, littleEndian)</b> returns a 32-bit word peeked from <i>offset</i>. The "
     "<i>littleEndian</i> argument specifies the endianness of the access, if true or undefined it will be little "
     "endian, otherwise it will be big endian."},
    {"pokeUint32", "BinaryFile.prototype.pokeUint32", 3, BinaryFilePokeUint32,
     "<b>BinaryFile.pokeUint32(offset, value, littleEndian)</b> poke a <i>value</i> to 32-bit word located at "
     "<i>offset</i>. The <i>littleEndian</i> argument specifies the endianness of the access, if true or undefined "
     "it will be little endian, otherwise it will be big endian."},
    {"peekBytes", "BinaryFile.prototype.peekBytes", 2, BinaryFilePeekBytes,
     "<b>BinaryFile.peekBytes(offset, length)</b> returns byte array containing <i>length</i> bytes peeked from "
     "<i>offset</i>."},
    {"pokeBytes", "BinaryFile.prototype.pokeBytes", 2, BinaryFilePokeBytes,
     "<b>BinaryFile.pokeBytes(offset, byteArray)</b> poke byte array <i>byteArray</i> to <i>offset</i>."},
    {"crc32", "BinaryFile.prototype.crc32", 2, BinaryFileCrc32,
     "<b>BinaryFile.crc32(offset, length)</b> returns the CRC-32 checksum of an address range <i>length</i> bytes "
     "long, starting at <i>offset</i>. This function computes a CRC-32 checksum on a block of data using the "
     "standard CRC-32 polynomial (0x04C11DB7) with an initial value of 0xFFFFFFFF. Note that this implementation "
     "doesn't reflect the input or the output and the result is inverted."},
    {"length", "BinaryFile.prototype.length", 0, BinaryFileLength,
     "<b>BinaryFile.length()</b> returns the length of the binary file in bytes."},
    {"resize", "BinaryFile.prototype.resize", 2, BinaryFileResize,
     "<b>BinaryFile.resize(length, fill)</b> resizes the binary image to <i>length</i> bytes. If the operation "
     "extends the size, the binary image will be padded with bytes of value <i>fill</i>."},
};

// Offsets and lengths are 32-bit, so an image must stay below 4 GiB.
constexpr uint64_t BinaryFileMaximumLength = 0xFFFFFFFFu;

} // namespace

BinaryFileESClass::BinaryFileESClass() : ESClass("BinaryFile") {}

BinaryFileESClass::~BinaryFileESClass()
{
    std::free(image);
}

ESObject* BinaryFileESClass::install(ESContext* context)
{
    ESObject* object = ESClass::install(context);
    defineHostMethods(context, object, this, binaryFileMethods);
    return object;
}

uint8_t* BinaryFileESClass::allocate(uint64_t size)
{
    return static_cast<uint8_t*>(std::malloc(size_t(size > 0 ? size : 1)));
}

void BinaryFileESClass::discardImage()
{
    std::free(image);
    image = nullptr;
    imageLength = 0;
}

bool BinaryFileESClass::load(const QString& path)
{
    discardImage();
    HostReadFile file(path);
    if (!file.isOpen())
        return false;
    struct stat status;
    if (fstat(file.descriptor(), &status) != 0 || status.st_size < 0 ||
        uint64_t(status.st_size) > BinaryFileMaximumLength)
        return false;
    uint64_t size = uint64_t(status.st_size);
    uint8_t* buffer = allocate(size);
    if (!buffer)
        return false;
    image = buffer;
    imageLength = size;
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = file.read(buffer + done, size_t(std::min<uint64_t>(size - done, 1u << 30)));
        if (n <= 0)
            break;
        done += uint64_t(n);
    }
    // A short read keeps what arrived; the rest reads as zeros.
    if (done < size)
        std::memset(buffer + done, 0, size_t(size - done));
    return done == size;
}

bool BinaryFileESClass::save(const QString& path, uint64_t offset, uint64_t length)
{
    int handle = openHostWriteFile(path, false, 0600);
    if (handle < 0)
        return false;
    bool ok = true;
    for (uint64_t done = 0; ok && done < length;) {
        qint64 part = qint64(std::min<uint64_t>(length - done, 1u << 30));
        ok = writeAllToDescriptor(handle, reinterpret_cast<const char*>(image + offset + done), part);
        done += uint64_t(part);
    }
    // A full disk may show only when the file is closed.
    return close(handle) == 0 && ok;
}

bool BinaryFileESClass::resize(uint64_t length, uint8_t fill)
{
    if (length <= imageLength) {
        imageLength = length;
        return true;
    }
    uint8_t* buffer = allocate(length);
    if (!buffer)
        return false;
    if (imageLength > 0)
        std::memcpy(buffer, image, size_t(imageLength));
    std::memset(buffer + imageLength, fill, size_t(length - imageLength));
    std::free(image);
    image = buffer;
    imageLength = length;
    return true;
}

void BinaryFileESClass::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                             ESValue* arguments)
{
    auto argument = [&](int index) { return ESContext::argument(argumentCount, arguments, index); };
    // Little-endian unless the argument is given and false.
    auto littleEndian = [&](int index) {
        ESValue v = argument(index);
        return v.isUndefined() || context->toBoolean(v);
    };
    // The bytes from offset up to length of them, cut to the image.
    auto range = [&](uint64_t offset, uint64_t length) {
        return offset < imageLength ? std::min(length, imageLength - offset) : 0;
    };
    ESValue& result = arguments[0];
    switch (function->methodId) {
    case BinaryFileLoad:
        result = ESContext::booleanValue(load(context->toString(argument(0))));
        return;
    case BinaryFileSave:
    case BinaryFileSaveRange: {
        QString path = context->toString(argument(0));
        uint64_t offset = 0;
        uint64_t length = imageLength;
        if (function->methodId == BinaryFileSaveRange) {
            offset = context->toUint32(argument(1));
            length = range(offset, context->toUint32(argument(2)));
        }
        // Nothing to write is a failure, not the path handed back.
        bool nothing = !image || (function->methodId == BinaryFileSaveRange && offset >= imageLength);
        result = ESContext::booleanValue(!nothing && save(path, offset, length));
        return;
    }
    case BinaryFilePeekUint32: {
        uint64_t offset = context->toUint32(argument(0));
        if (offset + 4 > imageLength) {
            result = esUndefined;
            return;
        }
        const uint8_t* p = image + offset;
        uint32_t value = littleEndian(1)
                             ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                             : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
        result = ESValue(double(value));
        return;
    }
    case BinaryFilePokeUint32: {
        uint64_t offset = context->toUint32(argument(0));
        uint32_t value = context->toUint32(argument(1));
        bool little = littleEndian(2);
        if (offset + 4 > imageLength) {
            result = esFalse;
            return;
        }
        for (int i = 0; i < 4; ++i)
            image[offset + uint64_t(i)] = uint8_t(value >> (little ? 8 * i : 24 - 8 * i));
        result = esTrue;
        return;
    }
    case BinaryFilePeekBytes: {
        uint64_t offset = context->toUint32(argument(0));
        uint64_t length = range(offset, context->toUint32(argument(1)));
        if (length == 0) {
            result = esUndefined;
            return;
        }
        // Each byte becomes an element entry and its value; an array of more
        // than 2^31 - 1 elements cannot be made at all.
        if (length > uint64_t(INT_MAX))
            context->checkMemory(size_t(-1));
        context->checkMemory(size_t(length) * (sizeof(ESSlot) + sizeof(ESValue)));
        result = context->newByteArray(image + offset, int(length));
        return;
    }
    case BinaryFilePokeBytes: {
        uint64_t offset = context->toUint32(argument(0));
        int count = 0;
        std::unique_ptr<uint8_t[]> bytes(context->byteArrayArgument(argument(1), count));
        uint64_t length = range(offset, uint64_t(count > 0 ? count : 0));
        if (length == 0) {
            result = esFalse;
            return;
        }
        std::memcpy(image + offset, bytes.get(), size_t(length));
        result = esTrue;
        return;
    }
    case BinaryFileCrc32: {
        uint64_t offset = context->toUint32(argument(0));
        uint64_t length = range(offset, context->toUint32(argument(1)));
        if (length == 0) {
            result = esUndefined;
            return;
        }
        uint32_t running = crc32Init();
        for (uint64_t done = 0; done < length;) {
            int part = int(std::min<uint64_t>(length - done, 1u << 30));
            running = crc32Update(image + offset + done, part, running);
            done += uint64_t(part);
        }
        result = ESValue(double(crc32Final(running)));
        return;
    }
    case BinaryFileLength:
        result = ESValue(double(uint32_t(imageLength)));
        return;
    case BinaryFileResize: {
        uint64_t length = context->toUint32(argument(0));
        ESValue fillValue = argument(1);
        uint8_t fill = fillValue.isUndefined() ? 0xFF : uint8_t(context->toUint32(fillValue));
        // A grow that cannot get its memory keeps the image and says so.
        result = resize(length, fill) ? esUndefined : esFalse;
        return;
    }
    default:
        ESClass::call(context, function, thisObject, argumentCount, arguments);
    }
}
