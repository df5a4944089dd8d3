// libFuzzer entry for the BinaryFile and HSSys byte operations (fuzz_binary_file
// with ZQ_FUZZ). The input is an image and a list of calls:
//   u16 image length, the image bytes, then records of
//   u8 operation, u32 offset, u32 count or value, u8 flags.
// Each call goes through the methods' function objects as a script's would;
// offsets and counts reach them as numbers of every sign and size, so the
// bounds checks see wrapped, negative and past-the-end ranges. The image may
// grow to 64 KiB; only results, script exceptions and the engine's fatal
// error may come out.
#include "script/engine/ESContext.h"
#include "script/host/BinaryFileESClass.h"
#include "script/host/HSSysESClass.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct FuzzCursor {
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    bool has(size_t count) const { return count <= size - position; }
    uint32_t take(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint32_t(data[position++]) << (8 * i);
        return value;
    }
};

// An offset or count as a script might pass it: as is, negative, a
// fraction, beyond 32 bits or not a number.
ESValue fuzzNumber(uint32_t raw, uint8_t flags)
{
    switch (flags & 7) {
    case 1:
        return ESValue(double(int32_t(raw)));
    case 2:
        return ESValue(double(raw) + 0.5);
    case 3:
        return ESValue(double(raw) * 4294967296.0 + double(raw));
    case 4:
        return ESValue(esNaN);
    default:
        return ESValue(double(raw));
    }
}

ESObject* fuzzMethod(ESContext& context, ESObject* object, const char* name)
{
    ESValue value = object->esClass->get(&context, object, internAtom(QString::fromLatin1(name)));
    return value.isObject() ? value.object : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCursor cursor{data, size};
    if (!cursor.has(2))
        return 0;
    uint32_t imageLength = cursor.take(2);
    if (!cursor.has(imageLength))
        return 0;
    BinaryFileESClass binaryFile;
    HSSysESClass hssys;
    ESContext context;
    ESContext::initialize(&context);
    context.setMemoryLimit(size_t(64) << 20);
    ESObject* file = binaryFile.install(&context);
    ESObject* sys = hssys.install(&context);
    binaryFile.image = static_cast<uint8_t*>(std::malloc(imageLength ? imageLength : 1));
    std::memcpy(binaryFile.image, data + cursor.position, imageLength);
    binaryFile.imageLength = imageLength;
    cursor.position += imageLength;

    const char* fileMethods[] = {"peekUint32", "pokeUint32", "peekBytes", "pokeBytes", "crc32", "resize", "length"};
    const char* sysMethods[] = {"packU32", "unpackU32", "crc32"};
    ESObject* array = context.newArray(0, nullptr);
    try {
        for (int calls = 0; calls < 256 && cursor.has(10); ++calls) {
            uint8_t operation = uint8_t(cursor.take(1));
            uint32_t first = cursor.take(4);
            uint32_t second = cursor.take(4);
            uint8_t flags = uint8_t(cursor.take(1));
            ESValue arguments[4] = {fuzzNumber(first, flags), fuzzNumber(second, flags >> 3),
                                    ESValue::fromBool(flags & 0x40), esUndefined};
            unsigned which = operation % 10;
            ESObject* self = which < 7 ? file : sys;
            const char* name = which < 7 ? fileMethods[which] : sysMethods[which - 7];
            if (which == 3 || which == 9) {
                // A byte array of up to 16 bytes from the offset's bits.
                std::vector<ESValue> bytes;
                for (uint32_t i = 0; i < (second & 15); ++i)
                    bytes.push_back(ESValue(double((first >> (i % 4 * 8)) & 0x1FF)));
                arguments[which == 3 ? 1 : 0] = ESValue(context.newArray(int(bytes.size()), bytes.data()));
            } else if (which == 5) {
                // The image grows to at most 64 KiB.
                arguments[0] = ESValue(double(first & 0xFFFF));
            } else if (which == 7 || which == 8) {
                arguments[3] = arguments[2];
                arguments[2] = arguments[1];
                arguments[1] = arguments[0];
                arguments[0] = ESValue(array);
            }
            ESObject* method = fuzzMethod(context, self, name);
            if (method)
                context.callWithArguments(method, self, 4, arguments);
        }
    } catch (const ESException&) {
    } catch (const ESFatalError&) {
    }
    return 0;
}
