// Runs a sequence of debug I/O or semihosting requests that a byte string chooses on a small
// target memory whose bytes the input also gives, with typed console input.
// Shared by the fuzz entry and the seeded mutation test: the answer is empty,
// or the first broken rule: an exception other than HException, strings kept
// after a request, a reserved handle filled, or more memory traffic or console
// output than one request may cause. Host paths and commands stay off: the
// path operations are skipped and host commands are not allowed.
//
// Input: a flags byte (1 big-endian, 2 two-byte words, 4 aligned 8-byte
// arguments, 8 a second memory that starts at kSecondOffset of the image, 16
// semihosting requests), a request count, per
// request the operation byte and a 16-bit little-endian parameter address,
// a length byte and that many typed characters, then the memory's bytes.
#pragma once

#include "TargetIODoubles.h"

#include "base/HException.h"
#include "project/environment/DebugTerminalSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "target/TargetMemoryInterface.h"
#include "target/io/TargetIOState.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace targetio {

constexpr uint32_t kMemorySize = 0x10000;
constexpr int kMaxRequests = 64;
constexpr uint32_t kSecondOffset = 0x800;
// Memory bytes one request may move: a transfer each way and its strings.
constexpr uint64_t kTrafficBound = 3 * TargetIOState::MaxTransfer;
constexpr int kOutputBound = int(TargetIOState::MaxTransfer) + 4096;

class FakeMemory : public TargetMemoryInterface {
public:
    FakeMemory(bool bigEndian, int wordSize) : TargetMemoryInterface(bigEndian ? 1 : 0, wordSize, false) {}

    std::vector<uint8_t> bytes = std::vector<uint8_t>(kMemorySize, 0);
    uint64_t traffic = 0;

    void writeBytes(uint32_t address, uint32_t length, const uint8_t* data) override
    {
        traffic += length;
        if (uint64_t(address) + length > bytes.size())
            throw HException("write outside the memory");
        memcpy(bytes.data() + address, data, length);
    }
    bool readBytes(uint32_t address, uint32_t length, uint8_t* buffer) override
    {
        traffic += length;
        if (uint64_t(address) + length > bytes.size())
            return false;
        memcpy(buffer, bytes.data() + address, length);
        return true;
    }
};

inline bool isPathOperation(int operation, bool semihosting)
{
    if (semihosting)
        return operation == 0x01 || operation == 0x0E || operation == 0x0F;
    return operation == 6 || operation == 76 || operation == 78 || operation == 79;
}

inline std::string exerciseTargetIO(const uint8_t* data, size_t size)
{
    if (allowHostCommandsSetting().boolValue())
        return "host commands are allowed";
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const uint8_t flags = next();
    FakeMemory memory((flags & 1) != 0, (flags & 2) ? 2 : 4);
    FakeMemory secondMemory((flags & 1) != 0, (flags & 2) ? 2 : 4);
    struct Request {
        int operation;
        uint32_t parameter;
    };
    std::vector<Request> requests(next() % (kMaxRequests + 1));
    for (Request& request : requests) {
        request.operation = next();
        request.parameter = next();
        request.parameter |= uint32_t(next()) << 8;
    }
    QString typed;
    for (int n = next(); n > 0; --n)
        typed += QLatin1Char(char(next()));
    const size_t image = std::min<size_t>(size - std::min(at, size), kMemorySize);
    if (image > 0)
        memcpy(memory.bytes.data(), data + at, image);
    if (flags & 8) {
        // The second memory sees the image from kSecondOffset on at its address 0.
        std::copy(memory.bytes.begin() + kSecondOffset, memory.bytes.end(), secondMemory.bytes.begin());
    } else {
        secondMemory.bytes = memory.bytes;
    }

    RecordingIOHelper helper;
    ScriptedTerminal terminal;
    TargetIOServer server(&helper, &terminal);
    server.reset({QStringLiteral("program"), QStringLiteral("one two")});
    terminal.type(typed);
    TargetIOState& state = targetIOState();
    std::string fault;
    for (const Request& request : requests) {
        const bool semihosting = (flags & 16) != 0;
        if (isPathOperation(request.operation, semihosting))
            continue;
        memory.traffic = 0;
        secondMemory.traffic = 0;
        terminal.output.clear();
        try {
            if (semihosting)
                server.serveSemihostingCall(&memory, &secondMemory, request.operation, request.parameter,
                                            (flags & 4) != 0);
            else
                server.serveDebugIoCall(&memory, &secondMemory, request.operation, request.parameter, (flags & 4) != 0);
        } catch (const HException&) {
        } catch (...) {
            fault = "operation " + std::to_string(request.operation) + ": an exception other than HException";
            break;
        }
        if (!state.requestStrings.empty())
            fault = "operation " + std::to_string(request.operation) + " kept its strings";
        else if (state.handles[0] || state.handles[1] || state.handles[2] || state.handles[200])
            fault = "operation " + std::to_string(request.operation) + " filled a reserved handle";
        else if (memory.traffic + secondMemory.traffic > kTrafficBound)
            fault = "operation " + std::to_string(request.operation) + " moved " +
                    std::to_string(memory.traffic + secondMemory.traffic) + " bytes";
        else if (terminal.output.size() > kOutputBound)
            fault = "operation " + std::to_string(request.operation) + " wrote " +
                    std::to_string(terminal.output.size()) + " characters";
        if (!fault.empty())
            break;
        helper.events.clear();
    }
    server.reset(QStringList());
    for (FILE* file : state.handles) {
        if (file && fault.empty())
            fault = "a host file stayed open after the reset";
    }
    return fault;
}

} // namespace targetio
