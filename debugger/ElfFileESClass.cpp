/*
 * Gives scripts an object for loading, reading, patching, checksumming and saving one ELF file. A
 * table ties the script-visible method names to numbers, install hangs those methods on the script
 * object, and call switches on the number of the function being run. The cases share the elf
 * member, so a script loads a file first, and its pokes change the bytes held in memory, not the
 * file on disk. Single words and pokes go straight to the bytes of one loadable segment, while
 * block reads and checksums let the ELF reader fill the gaps.
 */
#include "ElfFileESClass.h"

#include "ElfDwarfFile.h"

#include "base/Checksums.h"
#include "base/HException.h"
#include "script/engine/ESAtom.h"
#include "script/engine/ESContext.h"
#include "script/host/HostMethodTable.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// These numbers reach call as the function's methodId. A new method needs an enumerator here, a
// row in the table and a case in the switch; a number without a case ends up in the base class's
// call.
enum ElfFileMethod {
    ElfFileLoad,
    ElfFileSave,
    ElfFilePeekUint32,
    ElfFilePokeUint32,
    ElfFilePeekBytes,
    ElfFilePokeBytes,
    ElfFileCrc32,
    ElfFileSymbolValue,
    ElfFileIsLittleEndian,
    ElfFileGetEntryPoint,
    ElfFileFindProgram,
    ElfFileGetSection,
};

// A row holds the script name, the qualified name, the number of arguments, the method number and
// the help text. The argument indexes used in call have to follow the order that the help text
// gives.
const HostMethodEntry elfFileMethods[] = {
    {"load", "ElfFile.prototype.load", 1, ElfFileLoad, "<b>ElfFile.load(path)</b> loads Elf file from <i>path</i>."},
    {"save", "ElfFile.prototype.save", 1, ElfFileSave, "<b>ElfFile.save(path)</b> saves Elf file to <i>path</i>."},
    {"peekUint32", "ElfFile.prototype.peekUint32", 2, ElfFilePeekUint32,
     "<b>ElfFile.peekUint32(address, virtualNotPhysical)</b> returns a 32-bit word peeked from <i>address</i>. If "
     "<i>virtualNotPhysical</i> is true or undefined, <i>address</i> is a virtual address otherwise it is a physical "
     "address."},
    {"pokeUint32", "ElfFile.prototype.pokeUint32", 3, ElfFilePokeUint32,
     "<b>ElfFile.pokeUint32(address, value, virtualNotPhysical)</b> poke a <i>value</i> to 32-bit word located at "
     "<i>address</i>. If <i>virtualNotPhysical</i> is true or undefined, <i>address</i> is a virtual address "
     "otherwise it is a physical address."},
    {"peekBytes", "ElfFile.prototype.peekBytes", 5, ElfFilePeekBytes,
     "<b>ElfFile.peekBytes(address, length, virtualNotPhysical, padding, programNotSection)</b> returns byte array "
     "containing <i>length</i> bytes peeked from <i>address</i>. If <i>virtualNotPhysical</i> is true or undefined, "
     "<i>address</i> is a virtual address otherwise it is a physical address. If <i>padding</i> is defined, it "
     "specifies the byte value used to fill gaps in the program. If <i>programNotSection</i> is true or undefined, "
     "data is read using program headers rather than section headers."},
    {"pokeBytes", "ElfFile.prototype.pokeBytes", 3, ElfFilePokeBytes,
     "<b>ElfFile.pokeBytes(address, byteArray, virtualNotPhysical)</b> poke byte array <i>byteArray</i> to "
     "<i>address</i>. If <i>virtualNotPhysical</i> is true or undefined, <i>address</i> is a virtual address "
     "otherwise it is a physical address."},
    {"crc32", "ElfFile.prototype.crc32", 5, ElfFileCrc32,
     "<b>ElfFile.crc32(address, length, virtualNotPhysical, padding, programNotSection)</b> returns the CRC-32 "
     "checksum of an address range <i>length</i> bytes long, located at <i>address</i>. If <i>virtualNotPhysical</i> "
     "is true or undefined, <i>address</i> is a virtual address otherwise it is a physical address. If "
     "<i>padding</i> is defined, it specifies the byte value used to fill gaps in the program. If "
     "<i>programNotSection</i> is true or undefined, data is read using program headers rather than section "
     "headers. This function computes a CRC-32 checksum on a block of data using the standard CRC-32 polynomial "
     "(0x04C11DB7) with an initial value of 0xFFFFFFFF. Note that this implementation doesn't reflect the input or "
     "the output and the result is inverted."},
    {"symbolValue", "ElfFile.prototype.symbolValue", 1, ElfFileSymbolValue,
     "<b>ElfFile.symbolValue(symbol)</b> returns the value of <i>symbol</i> in Elf file."},
    {"isLittleEndian", "ElfFile.prototype.isLittleEndian", 0, ElfFileIsLittleEndian,
     "<b>ElfFile.isLittleEndian()</b> returns true if the Elf file has numbers encoded as little endian."},
    {"getEntryPoint", "ElfFile.prototype.getEntryPoint", 0, ElfFileGetEntryPoint,
     "<b>ElfFile.getEntryPoint()</b> returns the entry point in the ELF file."},
    {"findProgram", "ElfFile.prototype.findProgram", 1, ElfFileFindProgram,
     "<b>ElfFile.findProgram(address)</b> returns an object with <i>start</i>, the <i>data</i> and the <i>size</i> "
     "to allocate of the Elf program that contains <i>address</i>."},
    {"getSection", "ElfFile.prototype.getSection", 1, ElfFileGetSection,
     "<b>ElfFile.getSection(name)</b> returns an object with <i>start</i> and the <i>data</i> of the Elf section "
     "corresponding to the <i>name</i>."},
};

// Bytes checksummed at a time: a checksum over any range needs no more memory.
constexpr uint32_t kChecksumChunk = 65536;

// The file bytes of the first loadable segment that holds the whole range,
// or null.
uint8_t* segmentBytes(const ElfFile& elf, uint32_t address, uint32_t length, bool virtualNotPhysical)
{
    // The sum is taken in 64 bits. For address 0xFFFFFFF0 and length 0x20 it is 0x100000010; in 32
    // bits it would wrap to 0x10 and pass the end test below.
    const uint64_t end = uint64_t(address) + length;
    for (const ElfProgram& program : elf.programs()) {
        const ElfProgramHeader& header = *program.header;
        if (!isLoadSegment(header))
            continue;
        // A segment can have two addresses, as initialised data does that is stored in flash and
        // used in RAM. The caller's flag picks which of them the address is compared with.
        const uint32_t start = virtualNotPhysical ? header.p_vaddr : header.p_paddr;
        // The bound is p_filesz, not p_memsz, because the zero-filled tail of a segment has no
        // bytes in the file. With start 0x8000 and p_filesz 0x100, four bytes at 0x80FC fit, and
        // four at 0x80FE do not.
        if (start <= address && end <= uint64_t(start) + header.p_filesz)
            return program.data + (address - start);
    }
    // A range that straddles two adjoining segments also ends here, since no single segment holds
    // the whole of it.
    return nullptr;
}

// A byte array for the script: each byte becomes an element entry and its
// value, which the context's budget must allow before anything is made.
void checkByteArray(ESContext* context, uint64_t count)
{
    // Such a count does not fit the int that newByteArray takes. The budget is asked for the
    // largest size_t instead of a product, which could overflow on a 32-bit host and look small.
    if (count > uint64_t(INT_MAX))
        context->checkMemory(size_t(-1));
    // The charge is per element, not per byte: one byte of the file costs a whole slot and a whole
    // value in the script's memory.
    context->checkMemory(size_t(count) * (sizeof(ESSlot) + sizeof(ESValue)));
}

// The budget check has to come first, as it also guards the narrowing of count to int.
ESValue byteArray(ESContext* context, const uint8_t* bytes, uint64_t count)
{
    checkByteArray(context, count);
    return context->newByteArray(bytes, int(count));
}

} // namespace

ElfFileESClass::ElfFileESClass() : ESClass("ElfFile"), elf(true) {}

ElfFileESClass::~ElfFileESClass() = default;

// The base class makes the object, and the table's methods are then defined on it with this
// instance handed over, so the object has to exist before defineHostMethods runs.
ESObject* ElfFileESClass::install(ESContext* context)
{
    ESObject* object = ESClass::install(context);
    defineHostMethods(context, object, this, elfFileMethods);
    return object;
}

// malloc may return null for a size of zero, which the caller would take for exhausted memory, so
// at least one byte is requested. The caller releases the buffer with std::free, so an override
// has to return memory that free accepts.
uint8_t* ElfFileESClass::allocate(uint64_t size)
{
    return static_cast<uint8_t*>(std::malloc(size_t(size > 0 ? size : 1)));
}

// Runs the method whose number the function carries. The result goes into arguments[0], so that
// slot must exist even for a call without arguments.
void ElfFileESClass::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                          ESValue* arguments)
{
    auto argument = [&](int index) { return ESContext::argument(argumentCount, arguments, index); };
    // A flag counts as true when it is not given.
    auto flag = [&](int index) {
        const ESValue value = argument(index);
        return value.isUndefined() || context->toBoolean(value);
    };
    // A missing padding means zero. Of a given value the low eight bits count, so 0x1FF fills with
    // 0xFF.
    auto padding = [&](int index) {
        const ESValue value = argument(index);
        return value.isUndefined() ? uint8_t(0) : uint8_t(context->toUint32(value));
    };
    // This aliases the first argument. A case must therefore read its arguments before it assigns
    // the result.
    ESValue& result = arguments[0];
    switch (function->methodId) {
    case ElfFileLoad:
        elf.load(Path(context->toString(argument(0))));
        result = esUndefined;
        return;
    case ElfFileSave:
        elf.save(Path(context->toString(argument(0))));
        result = esUndefined;
        return;
    case ElfFilePeekUint32: {
        const uint32_t address = context->toUint32(argument(0));
        // The last address accepted is 0xFFFFFFFB, whose word ends below 2^32 - 1, the limit that
        // block reads keep as well.
        const uint8_t* bytes = address > 0xFFFFFFFBu ? nullptr : segmentBytes(elf, address, 4, flag(1));
        if (!bytes) {
            result = esUndefined;
            return;
        }
        uint32_t value = 0;
        // The word is copied rather than read through a pointer, since an address from a script
        // need not be aligned.
        std::memcpy(&value, bytes, 4);
        // A double holds every 32-bit value exactly, so 0xFFFFFFFF reaches the script as
        // 4294967295 and not as -1.
        result = ESValue(double(elf.toHost32(value)));
        return;
    }
    case ElfFilePokeUint32: {
        const uint32_t address = context->toUint32(argument(0));
        uint32_t value = context->toUint32(argument(1));
        // When no segment holds the word, nothing is written and the script still gets undefined;
        // pokeBytes is the method that reports success.
        if (uint8_t* bytes = address > 0xFFFFFFFBu ? nullptr : segmentBytes(elf, address, 4, flag(2))) {
            elf.toFileOrder32(&value);
            std::memcpy(bytes, &value, 4);
        }
        result = esUndefined;
        return;
    }
    case ElfFilePeekBytes:
    case ElfFileCrc32: {
        const uint32_t address = context->toUint32(argument(0));
        const uint32_t length = context->toUint32(argument(1));
        const bool virtualNotPhysical = flag(2);
        const uint8_t fill = padding(3);
        const bool programNotSection = flag(4);
        // A range that runs to the end of the address space or past it has
        // no bytes to give (the ELF reader's ranges end below 2^32 - 1).
        if (length == 0 || uint64_t(address) + length > 0xFFFFFFFFu) {
            result = esUndefined;
            return;
        }
        if (function->methodId == ElfFileCrc32) {
            // A range shorter than a chunk gets a buffer of its own length, so a small checksum
            // allocates little.
            std::unique_ptr<uint8_t[]> chunk(new uint8_t[std::min(length, kChecksumChunk)]);
            uint32_t running = crc32Init();
            // The running value passes from chunk to chunk and is finished once, after the last. A
            // length of 150000 is taken as 65536, 65536 and 18928 bytes.
            for (uint64_t done = 0; done < length;) {
                const uint32_t part = uint32_t(std::min<uint64_t>(length - done, kChecksumChunk));
                elf.contentsAt(uint32_t(address + done), part, virtualNotPhysical, chunk.get(), fill,
                               programNotSection);
                running = crc32Update(chunk.get(), int(part), running);
                done += part;
            }
            result = ESValue(double(crc32Final(running)));
            return;
        }
        // The budget is checked before the native buffer is allocated, so an oversized length is
        // refused before it costs memory, and the later cast to int stays in range.
        checkByteArray(context, length);
        // The deleter matches malloc in allocate and also frees the buffer when reading or
        // building the array throws.
        std::unique_ptr<uint8_t, decltype(&std::free)> buffer(allocate(length), &std::free);
        if (!buffer)
            throw HException("out of memory reading " + std::to_string(length) + " bytes of an ELF file");
        elf.contentsAt(address, length, virtualNotPhysical, buffer.get(), fill, programNotSection);
        result = context->newByteArray(buffer.get(), int(length));
        return;
    }
    case ElfFilePokeBytes: {
        const uint32_t address = context->toUint32(argument(0));
        int count = 0;
        std::unique_ptr<uint8_t[]> bytes(context->byteArrayArgument(argument(1), count));
        const bool virtualNotPhysical = flag(2);
        // The array has to fit one segment completely, otherwise nothing is written. An end of
        // exactly 2^32 is accepted, such as 16 bytes at 0xFFFFFFF0. An empty array has no target,
        // so the script gets false.
        uint8_t* target = count > 0 && uint64_t(address) + uint64_t(count) <= (uint64_t(1) << 32)
                              ? segmentBytes(elf, address, uint32_t(count), virtualNotPhysical)
                              : nullptr;
        if (target)
            std::memcpy(target, bytes.get(), size_t(count));
        result = ESContext::booleanValue(target != nullptr);
        return;
    }
    case ElfFileSymbolValue: {
        const ElfSymbol* symbol = elf.findSymbol(context->toString(argument(0)));
        result = symbol ? ESValue(double(symbol->value())) : esUndefined;
        return;
    }
    case ElfFileIsLittleEndian:
        result = ESContext::booleanValue(!elf.isBigEndian());
        return;
    case ElfFileGetEntryPoint:
        // Without a header there is no entry point to give, and the script gets undefined.
        result = elf.header() ? ESValue(double(elf.header()->e_entry)) : esUndefined;
        return;
    case ElfFileFindProgram: {
        const uint32_t address = context->toUint32(argument(0));
        for (const ElfProgram& program : elf.programs()) {
            const ElfProgramHeader& header = *program.header;
            // Subtracting after the lower bound check cannot wrap, whereas p_vaddr + p_memsz
            // could. With p_vaddr 0x20000000 and p_memsz 0x100, 0x200000FF is inside and
            // 0x20000100 is not.
            if (!isLoadSegment(header) || address < header.p_vaddr || address - header.p_vaddr >= header.p_memsz)
                continue;
            // The data covers p_filesz bytes while size below is p_memsz. Where size is larger,
            // the script has to provide the remaining bytes itself.
            const ESValue data = byteArray(context, program.data, header.p_filesz);
            ESObject* found = context->newPlainObject();
            // The search goes by virtual address, but start is the physical one, where the
            // segment's contents are stored.
            context->putProperty(found, internAtom(QStringLiteral("start")), ESValue(double(header.p_paddr)));
            context->putProperty(found, internAtom(QStringLiteral("size")), ESValue(double(header.p_memsz)));
            context->putProperty(found, internAtom(QStringLiteral("data")), data);
            result = ESValue(found);
            return;
        }
        result = esUndefined;
        return;
    }
    case ElfFileGetSection: {
        const ElfSection* section = elf.sectionByName(context->toString(argument(0)));
        if (!section) {
            result = esUndefined;
            return;
        }
        // A section without file contents (.bss) has no bytes to give.
        const ESValue data = byteArray(context, section->data, section->data ? section->header->sh_size : 0);
        ESObject* found = context->newPlainObject();
        // Unlike the start that findProgram gives, this is the section's sh_addr and not a
        // physical address.
        context->putProperty(found, internAtom(QStringLiteral("start")), ESValue(double(section->header->sh_addr)));
        context->putProperty(found, internAtom(QStringLiteral("data")), data);
        result = ESValue(found);
        return;
    }
    default:
        ESClass::call(context, function, thisObject, argumentCount, arguments);
    }
}
