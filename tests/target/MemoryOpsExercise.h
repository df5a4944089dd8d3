// Runs a sequence of the target interface's memory operations that a byte
// string chooses (ranges, locks, erases, downloads, verifies, uploads, frames,
// block sizes, cancel points and memory failures) on two memories that check
// every call. Shared by the fuzz entry and the seeded mutation test: the
// answer is empty, or the first broken rule: a block over its limit, an erase
// outside beginErase/endErase, an unbalanced erase bracket, a load frame left
// open, an exception other than HException, or more work than the input asks.
#pragma once

#include "LoadTestSupport.h"
#include "TestTarget.h"

#include "base/HException.h"
#include "target/LoadSectionOperations.h"
#include "target/RezovoCancelException.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace memops {

constexpr uint32_t NoLimit = TargetMemoryInterface::NoLimit;
// Lengths stay below this unless every block may be of any size.
constexpr uint64_t kSmallLength = 0x2000;
// Each memory counts for itself and across the whole run, so this bounds the sum of its steps, not
// one operation.
constexpr long kCallBudget = 4000000;

// LimitCount sizes the limits array and is the modulus apply() picks a kind with. A kind added
// before it also needs an initialiser in limits, or it starts at 0.
enum Limit { Write, Read, Program, Erase, Lock, Unlock, Verify, LimitCount };

// Tells two outcomes apart: a broken rule is noted in fault and the call goes on, while an access
// outside the memory is refused by an exception or a false result, which the caller may
// legitimately meet.
class CheckedMemory : public TargetMemoryInterface {
public:
    // The bytes start as 0 and an erase sets 0xFF, so erased and untouched memory differ.
    CheckedMemory(uint32_t start, uint32_t size) : TargetMemoryInterface(0, 4, true), base(start), bytes(size, 0) {}

    uint32_t base;
    std::vector<uint8_t> bytes;
    // The block size getters hand out the same values that limit() checks against, so a change
    // applies to both at once. With 0 stored, even a block of 1 byte counts as over the limit.
    uint32_t limits[LimitCount] = {NoLimit, NoLimit, NoLimit, NoLimit, NoLimit, NoLimit, NoLimit};
    // 0 erases exactly the range asked for; any other value widens it to whole sectors.
    uint32_t sectorSize = 0;
    bool erasable = true;
    bool skipUnchanged = false;
    bool eraseBeforeProgram = true;
    // The call that throws HException; -1 none.
    long failAt = -1;
    // Runs on for the life of the object, so failAt is an absolute position in it and strikes
    // once: the calls after it work again.
    long calls = 0;
    int eraseDepth = 0;
    // The first broken rule, or empty.
    std::string fault;

    void writeBytes(uint32_t address, uint32_t length, const uint8_t* data) override
    {
        // Counted before the range check, so a refused access uses up a call too and can be the
        // one that fails by injection.
        count();
        if (!inside(address, length))
            throw HException("write outside the memory");
        memcpy(&bytes[address - base], data, length);
    }
    bool readBytes(uint32_t address, uint32_t length, uint8_t* buffer) override
    {
        count();
        if (!inside(address, length))
            return false;
        memcpy(buffer, &bytes[address - base], length);
        return true;
    }
    void writeBlockChecked(uint32_t address, uint32_t length, const uint8_t* data, bool) override
    {
        // A block that gets through costs two calls, one here and one in writeBytes(), so an
        // injected failure can fall between the limit check and the copy.
        limit(Write, length, "write");
        writeBytes(address, length, data);
    }
    bool readBlock(uint32_t address, uint32_t length, uint8_t* buffer) override
    {
        limit(Read, length, "read");
        return readBytes(address, length, buffer);
    }
    void fillBytes(uint32_t address, uint32_t length, uint8_t value) override
    {
        // Fills are held to the program limit and do not pass through writeBytes(), so they cost
        // one call.
        limit(Program, length, "program");
        if (!inside(address, length))
            throw HException("fill outside the memory");
        memset(&bytes[address - base], value, length);
    }
    bool verifyBytes(uint32_t address, uint32_t length, const uint8_t* expected) override
    {
        limit(Verify, length, "verify");
        // The range test comes first and keeps memcmp inside the vector; a range outside the
        // memory reads as a mismatch.
        return inside(address, length) && memcmp(&bytes[address - base], expected, length) == 0;
    }
    void beginErase() override { ++eraseDepth; }
    void endErase() override
    {
        // An extra end leaves the depth at -1, which Exercise::check() would also see as
        // unbalanced.
        if (--eraseDepth < 0)
            note("endErase without beginErase");
    }
    void eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength) override
    {
        limit(Erase, length, "erase");
        if (eraseDepth <= 0)
            note("eraseRange outside beginErase/endErase");
        // 64 bits, because a range that touches the top of the address space ends at 2^32, which a
        // 32-bit end would turn into 0.
        uint64_t start = address;
        uint64_t end = uint64_t(address) + length;
        if (sectorSize) {
            start -= start % sectorSize;
            // The outer remainder leaves an aligned end where it is. With sectors of 0x400,
            // address 0x08000410 and length 0x10, start becomes 0x08000400 and end goes from
            // 0x08000420 to 0x08000800.
            end = std::min<uint64_t>(end + (sectorSize - end % sectorSize) % sectorSize, uint64_t(1) << 32);
        }
        // Only the overlap with this memory is cleared. An erase that misses it changes nothing
        // and raises no error, unlike a write.
        const uint64_t low = std::max<uint64_t>(start, base);
        const uint64_t high = std::min<uint64_t>(end, uint64_t(base) + bytes.size());
        if (low < high)
            memset(&bytes[low - base], 0xFF, high - low);
        // The caller gets the widened sector range, not the part clipped to the memory; either
        // pointer may be null.
        if (erasedStart)
            *erasedStart = uint32_t(start);
        if (erasedLength)
            *erasedLength = uint32_t(end - start);
    }
    void eraseAll() override
    {
        // Needs no erase bracket and is checked against no block limit.
        count();
        std::fill(bytes.begin(), bytes.end(), 0xFF);
    }
    // Locking keeps no state: the length is checked and the call counted, and a later write to the
    // range is not refused.
    void lockRange(uint32_t, uint32_t length) override { limit(Lock, length, "lock"); }
    void unlockRange(uint32_t, uint32_t length) override { limit(Unlock, length, "unlock"); }
    void lockAll() override { count(); }
    void unlockAll() override { count(); }
    bool isErasable() override { return erasable; }
    bool canSkipUnchanged() override { return skipUnchanged; }
    bool needsEraseBeforeProgram() override { return eraseBeforeProgram; }
    uint32_t writeBlockSize() override { return limits[Write]; }
    uint32_t readBlockSize() override { return limits[Read]; }
    uint32_t programBlockSize() override { return limits[Program]; }
    uint32_t eraseBlockSize() override { return limits[Erase]; }
    uint32_t lockBlockSize() override { return limits[Lock]; }
    uint32_t unlockBlockSize() override { return limits[Unlock]; }
    uint32_t verifyBlockSize() override { return limits[Verify]; }

    // Does not throw, so the operation runs on and can still close its brackets; later faults,
    // often consequences of the first, are dropped.
    void note(const std::string& text)
    {
        if (fault.empty())
            fault = text;
    }

private:
    bool inside(uint32_t address, uint32_t length) const
    {
        // The first test keeps the subtraction from wrapping and the 64-bit sum keeps a huge
        // length from doing so. For flash, 0x0800FFF0 with length 0x10 gives 0x10000 and fits;
        // length 0x11 does not.
        return address >= base && uint64_t(address - base) + length <= bytes.size();
    }
    void count()
    {
        // Calls start at 1 here, so a failAt of -1 never matches.
        if (++calls == failAt)
            throw HException("injected failure");
        // Deliberately not an HException, which Exercise::run() accepts as a normal outcome; this
        // type reaches its std::exception handler and becomes a fault.
        if (calls > kCallBudget)
            throw std::runtime_error("more memory calls than the input can ask for");
    }
    void limit(Limit kind, uint32_t length, const char* what)
    {
        // The breach is noted before the call is counted, so it is kept even if count() then
        // throws.
        if (length > limits[kind])
            note(std::string(what) + " block of " + std::to_string(length) + " over the limit " +
                 std::to_string(limits[kind]));
        count();
    }
};

// The input, read a byte or a word at a time; zeros once it is used up.
class Input {
public:
    // Keeps the pointer without copying, so the bytes must outlive the object.
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t word()
    {
        // The first byte is the highest: 08 00 01 00 gives 0x08000100, and a lone last byte 12
        // gives 0x12000000.
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Memories, options, open frames and limits carry over from step to step, so an early operation
// shapes the later ones. An object serves one run.
class Exercise {
public:
    static constexpr uint32_t kFlash = 0x08000000;
    static constexpr uint32_t kFlashSize = 0x10000;
    static constexpr uint32_t kEeprom = 0x10000000;

    Exercise()
    {
        target.program = &flash;
        target.data = &eeprom;
        // "skip" is also one of the section names loadFile() hands out, so inputs can build
        // sections that this option names.
        helper.options["target_loader_no_load_sections"] = "skip";
        helper.options["target_load_begin_script"] = "begin()";
        helper.options["target_load_end_script"] = "end()";
    }

    std::string run(const uint8_t* data, size_t size)
    {
        Input in(data, size);
        // The end is tested between steps only: an operation whose parameters run out still runs,
        // with zeros for the rest.
        for (int step = 0; step < 40 && !in.atEnd(); ++step) {
            const uint8_t op = in.byte();
            try {
                apply(op, in);
            } catch (const HException&) {
            } catch (const RezovoCancelException&) {
                // The workers of operation 15 are called without the target interface around them,
                // so a cancel may leave them; from any other operation it is a fault.
                if (!directWorker(op))
                    note("a cancel escaped the target interface");
            } catch (const std::exception& e) {
                note(e.what());
            } catch (...) {
                note("an exception of another type");
            }
            // Checked after failed operations too, since an exception must not leave a bracket or
            // a frame behind.
            check();
            if (!fault().empty())
                return fault();
        }
        while (callerFrames > 0) {
            // Lowered before the call, so a frame whose end throws still counts as closed and the
            // last check() expects a depth of 0.
            --callerFrames;
            try {
                target.endLoadOperation();
            } catch (const HException&) {
            }
        }
        check();
        return fault();
    }

private:
    // Must agree with the default branch of apply().
    static bool directWorker(uint8_t op) { return op % 16 == 15; }

    void note(const std::string& text)
    {
        if (m_fault.empty())
            m_fault = text;
    }
    std::string fault() const
    {
        // A fault of the run itself goes before those of the memories, and flash before eeprom.
        if (!m_fault.empty())
            return m_fault;
        return !flash.fault.empty() ? "flash: " + flash.fault : !eeprom.fault.empty() ? "eeprom: " + eeprom.fault : "";
    }
    // After an operation: no erase bracket open, only the frames the input opened.
    void check()
    {
        if (flash.eraseDepth != 0 || eeprom.eraseDepth != 0)
            note("beginErase and endErase do not balance");
        if (target.loadDepth != callerFrames)
            note("load depth " + std::to_string(target.loadDepth) + " where " + std::to_string(callerFrames) +
                 " frames are open");
    }

    CheckedMemory& memoryOf(Input& in) { return in.byte() & 1 ? eeprom : flash; }

    // A length that the memory's blocks of this kind finish in bounded work.
    uint64_t length(Input& in, uint32_t address, uint32_t blockLimit)
    {
        const uint8_t kind = in.byte();
        uint64_t value;
        switch (kind % 8) {
        case 0:
            value = 0;
            break;
        case 1:
            value = 1 + in.byte() % 16;
            break;
        case 2:
            value = 0xFFFFFFFF;
            break;
        case 3:
            // Ends exactly at the top: 0xFFFFF000 gives 0x1000. Address 0 gives 2^32, which the
            // cap below brings to 0xFFFFFFFF.
            value = (uint64_t(1) << 32) - address;
            break;
        case 4:
            // At least one byte past the top, except where the cap below cuts it back: 0xFFFFF000
            // with a zero byte gives 0x1001.
            value = (uint64_t(1) << 32) - address + 1 + in.byte();
            break;
        default:
            value = in.word() % (kSmallLength + 1);
            break;
        }
        // Callers cast the result to 32 bits, where 2^32 would become 0. After the cap, address
        // 0x08000000 with a limit of 16 keeps 0xFFFFFFFF, which passes the top, while 0xF8000000
        // ends right at the top and is cut to 0x2000.
        value = std::min<uint64_t>(value, 0xFFFFFFFF);
        // A range past the top is refused at once; any other works past the
        // small lengths only where one block takes it all.
        if (value > kSmallLength && blockLimit != NoLimit && address + value <= uint64_t(1) << 32)
            value = kSmallLength;
        return value;
    }
    uint32_t address(Input& in)
    {
        static const uint32_t special[] = {0, kFlash, kFlash + kFlashSize - 16, kEeprom, 0xFFFFF000, 0xFFFFFFFF};
        const uint8_t kind = in.byte();
        if (kind % 4 == 0)
            return special[in.byte() % (sizeof special / sizeof special[0])];
        // From 0x100 below flash to 0x100 past its end, 0x07FFFF00 to 0x080100FF, so ranges also
        // start outside and straddle both edges.
        return kFlash - 0x100 + in.word() % (kFlashSize + 0x200);
    }
    uint32_t blockSize(Input& in)
    {
        static const uint32_t sizes[] = {0, 1, 3, 16, 256, 1024, 4096, NoLimit, NoLimit};
        const uint8_t kind = in.byte();
        // Kinds below 200 use the table, 12 giving entry 3, which is 16; the others take any word.
        // A used-up input gives kind 0 and so size 0.
        return kind < 200 ? sizes[kind % (sizeof sizes / sizeof sizes[0])] : in.word();
    }

    // A load file of up to three program sections and one data section.
    MemoryLoadFile& loadFile(Input& in)
    {
        static const char* const names[] = {"", "text", "skip", ".data"};
        std::vector<MemoryLoadFile::Part> parts;
        std::vector<MemoryLoadFile::Part> dataParts;
        const int count = in.byte() % 4;
        // One pass more than count: the last one makes the data section, which starts within the
        // first 256 bytes from the eeprom base.
        for (int i = 0; i <= count; ++i) {
            const uint32_t at = i == count ? kEeprom + in.byte() : address(in);
            // Bounded: the smallest blocks of a section are 1 byte.
            const uint32_t size = uint32_t(std::min<uint64_t>(length(in, at, 1), kSmallLength));
            // The low two bits choose the name and bit 2 decides whether there are contents: 5
            // gives "text" filled with 5, while 1 gives a "text" that has a size but no bytes.
            const uint8_t flags = in.byte();
            MemoryLoadFile::Part part{names[flags % 4], at, size, {}};
            if (flags & 4)
                part.bytes.assign(size, uint8_t(flags));
            (i == count ? dataParts : parts).push_back(std::move(part));
        }
        // This section runs from 0xFFFFFF00 to 0x100 past the top of the address space. The
        // deciding byte is read only when count is at least 2, which matters when writing seeds by
        // hand.
        if (count >= 2 && (in.byte() & 1))
            parts.push_back({"wrap", 0xFFFFFF00, 0x200, std::vector<uint8_t>(0x200, 1)});
        // The file stays owned here until the run object goes, and the unique_ptr keeps the
        // returned reference valid when the vector grows.
        files.push_back(std::make_unique<MemoryLoadFile>(std::move(parts), std::move(dataParts)));
        files.back()->setEnabled(in.byte() != 0xFF);
        return *files.back();
    }

    // The operation numbers and the order in which parameters are read are the format of the
    // seeds; changing either gives existing seeds another meaning.
    void apply(uint8_t op, Input& in)
    {
        switch (op % 16) {
        case 0: {
            CheckedMemory& memory = memoryOf(in);
            // From C++17 on the right side is evaluated first, so the input holds the block size
            // before the kind.
            memory.limits[in.byte() % LimitCount] = blockSize(in);
            break;
        }
        case 1: {
            CheckedMemory& memory = memoryOf(in);
            // Read into a local first, because length() needs the address to place the end of the
            // range.
            const uint32_t at = address(in);
            target.lockRange(&memory, at, uint32_t(length(in, at, memory.limits[Lock])));
            break;
        }
        case 2: {
            CheckedMemory& memory = memoryOf(in);
            const uint32_t at = address(in);
            target.unlockRange(&memory, at, uint32_t(length(in, at, memory.limits[Unlock])));
            break;
        }
        case 3: {
            CheckedMemory& memory = memoryOf(in);
            const uint32_t at = address(in);
            const uint8_t list = in.byte() % 3;
            // Covers the target's own list, one that belongs to the caller, and none.
            MemoryRangeList* erased = list == 0 ? &target.erasedRanges : list == 1 ? &ownErased : nullptr;
            target.eraseRange(&memory, erased, at, uint32_t(length(in, at, memory.limits[Erase])));
            break;
        }
        case 4: {
            MemoryLoadFile& file = loadFile(in);
            target.download(&file, "/fuzz/app.hex", in.byte() & 1, in.byte() & 1);
            break;
        }
        case 5: {
            MemoryLoadFile& file = loadFile(in);
            target.verify(&file, "app.hex", in.byte() & 1, in.byte() & 1);
            break;
        }
        case 6: {
            MemoryLoadFile& file = loadFile(in);
            target.eraseLoadFile(&file, "app.hex", in.byte() & 1, in.byte() & 1);
            break;
        }
        case 7: {
            MemoryLoadFile& file = loadFile(in);
            LoadFileSections result;
            // The result is dropped; what counts is that the calls keep the rules.
            target.upload(&file, "app.hex", &result);
            break;
        }
        case 8:
            switch (in.byte() % 3) {
            case 0:
                target.eraseAll();
                break;
            case 1:
                target.lockAll();
                break;
            default:
                target.unlockAll();
                break;
            }
            break;
        case 9:
            if (callerFrames < 4) {
                // Counted first and taken back on failure. The frame is closed even when the begin
                // throws, because check() compares the target's depth with the lowered count.
                ++callerFrames;
                try {
                    target.beginLoadOperation();
                } catch (...) {
                    --callerFrames;
                    target.endLoadOperation();
                    throw;
                }
            }
            break;
        case 10:
            if (callerFrames > 0) {
                // Lowered first, so that an end that throws leaves the count right for check().
                --callerFrames;
                target.endLoadOperation();
            }
            break;
        case 11:
            helper.cancelAfterProgress = helper.progressCalls + in.byte() % 32;
            break;
        case 12: {
            CheckedMemory& memory = memoryOf(in);
            // Between the next call and the 64th from now: after 10 calls a zero byte makes call
            // 11 fail.
            memory.failAt = memory.calls + 1 + in.byte() % 64;
            break;
        }
        case 13: {
            CheckedMemory& memory = memoryOf(in);
            const uint8_t flags = in.byte();
            memory.erasable = !(flags & 1);
            memory.skipUnchanged = flags & 2;
            helper.skipUnchanged = flags & 4;
            memory.eraseBeforeProgram = !(flags & 8);
            // A power of two from 256 to 32768, so 2^32 is a sector boundary too. Flags 0x50 give
            // 1 << (8 + 2), which is 1024.
            memory.sectorSize = flags & 16 ? 1u << (8 + (flags >> 5)) : 0;
            break;
        }
        case 14:
            helper.options["target_check_load_sections_fit"] = in.byte() & 1 ? "Yes" : "No";
            flash.memoryDescription().add(kFlash, kFlash + kFlashSize - 1, true);
            target.checkLoadFileFits(&loadFile(in));
            break;
        default: {
            // The workers the target interface does not call itself.
            CheckedMemory& memory = memoryOf(in);
            MemoryLoadFile& file = loadFile(in);
            const LoadFileSections::List& sections = file.sections().programList();
            const uint32_t total = uint32_t(file.sections().totalSize());
            if (in.byte() & 1)
                lockSections(&target, &memory, sections, total);
            else
                unlockSections(&target, &memory, sections, total);
            break;
        }
        }
    }

    // Declared ahead of target, whose constructor takes its address.
    OptionHelper helper;
    CheckedMemory flash{kFlash, kFlashSize};
    CheckedMemory eeprom{kEeprom, 0x100};
    TestTarget target{&helper};
    MemoryRangeList ownErased;
    std::vector<std::unique_ptr<MemoryLoadFile>> files;
    // Frames the input has opened and not yet closed, at most 4; check() expects the target's
    // loadDepth to equal it.
    int callerFrames = 0;
    std::string m_fault;
};

} // namespace memops

inline std::string exerciseMemoryOps(const uint8_t* data, size_t size)
{
    // A new object for each input, so no state passes from one to the next and a failing input can
    // be replayed alone.
    memops::Exercise exercise;
    return exercise.run(data, size);
}
