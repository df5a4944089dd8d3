// A software JTAG scan chain for tests: one IEEE 1149.1 TAP controller per
// device (instruction capture ...01, an IDCODE register or bypass only),
// driven through TargetJTAGInterface, beside a test target interface, and
// served over the remote_bitbang protocol on loopback so that openocd can
// drive the same chain.
#pragma once

#include "LoopbackListener.h"
#include "TestTarget.h"

#include "script/engine/ESObject.h"
#include "target/TargetJTAGInterface.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

enum class TapState {
    Reset,
    Idle,
    DrSelect,
    DrCapture,
    DrShift,
    DrExit1,
    DrPause,
    DrExit2,
    DrUpdate,
    IrSelect,
    IrCapture,
    IrShift,
    IrExit1,
    IrPause,
    IrExit2,
    IrUpdate
};

// The TAP controller's state after one TCK with the given TMS.
inline TapState nextTapState(TapState state, bool tms)
{
    static const TapState table[16][2] = {
        {TapState::Idle, TapState::Reset},         // Reset
        {TapState::Idle, TapState::DrSelect},      // Idle
        {TapState::DrCapture, TapState::IrSelect}, // DrSelect
        {TapState::DrShift, TapState::DrExit1},    // DrCapture
        {TapState::DrShift, TapState::DrExit1},    // DrShift
        {TapState::DrPause, TapState::DrUpdate},   // DrExit1
        {TapState::DrPause, TapState::DrExit2},    // DrPause
        {TapState::DrShift, TapState::DrUpdate},   // DrExit2
        {TapState::Idle, TapState::DrSelect},      // DrUpdate
        {TapState::IrCapture, TapState::Reset},    // IrSelect
        {TapState::IrShift, TapState::IrExit1},    // IrCapture
        {TapState::IrShift, TapState::IrExit1},    // IrShift
        {TapState::IrPause, TapState::IrUpdate},   // IrExit1
        {TapState::IrPause, TapState::IrExit2},    // IrPause
        {TapState::IrShift, TapState::IrUpdate},   // IrExit2
        {TapState::Idle, TapState::DrSelect},      // IrUpdate
    };
    return table[int(state)][tms ? 1 : 0];
}

// What one device of the chain is.
struct SoftTapDevice {
    // 0: no IDCODE register; the device selects BYPASS after a reset.
    uint32_t idcode = 0;
    unsigned irLength = 4;
    // Bits the instruction register captures, bit 0 first out.
    uint64_t irCapture = 1;
    // The instruction that selects the IDCODE register (ARM's JTAG-DP: 1110).
    uint32_t idcodeInstruction = 0xE;
};

// One TAP controller with its instruction register, IDCODE and bypass registers.
class SoftTap {
public:
    explicit SoftTap(const SoftTapDevice& device) : m_device(device) { resetLogic(); }

    bool shifting() const { return state == TapState::DrShift || state == TapState::IrShift; }
    // The register's bit next to TDO; high (pulled up) outside the shift states.
    bool tdo() const { return shifting() ? m_bits[m_head] != 0 : true; }

    // A rising TCK edge: the current state's capture or shift, then the move.
    void clock(bool tms, bool tdi)
    {
        switch (state) {
        case TapState::DrCapture:
            if (m_idcodeSelected)
                load(m_device.idcode, 32);
            else
                load(0, 1);
            break;
        case TapState::IrCapture:
            load(m_device.irCapture, m_device.irLength);
            break;
        case TapState::DrShift:
        case TapState::IrShift:
            m_bits[m_head] = tdi ? 1 : 0;
            m_head = (m_head + 1) % m_bits.size();
            break;
        default:
            break;
        }
        state = nextTapState(state, tms);
        if (state == TapState::Reset)
            resetLogic();
        else if (state == TapState::IrUpdate)
            updateInstruction();
    }

    // Test-Logic-Reset, as TRST gives it.
    void resetLogic()
    {
        state = TapState::Reset;
        m_idcodeSelected = m_device.idcode != 0;
    }

    bool idcodeSelected() const { return m_idcodeSelected; }

    TapState state = TapState::Reset;

private:
    void load(uint64_t value, unsigned length)
    {
        m_bits.assign(length == 0 ? 1 : length, 0);
        for (unsigned i = 0; i < length && i < 64; ++i)
            m_bits[i] = uint8_t((value >> i) & 1);
        m_head = 0;
    }

    void updateInstruction()
    {
        uint64_t instruction = 0;
        const size_t length = m_bits.size();
        for (size_t i = 0; i < length && i < 64; ++i)
            instruction |= uint64_t(m_bits[(m_head + i) % length]) << i;
        m_idcodeSelected = m_device.idcode != 0 && m_device.irLength <= 32 && length == m_device.irLength &&
                           instruction == m_device.idcodeInstruction;
    }

    SoftTapDevice m_device;
    // The register being captured and shifted, as a ring: bit i is at (m_head + i) % size.
    std::vector<uint8_t> m_bits = std::vector<uint8_t>(1, 0);
    size_t m_head = 0;
    bool m_idcodeSelected = false;
};

// The chain, listed from TDI to TDO, as a JTAG interface with its scan buffer.
class SoftJtagChain : public TargetJTAGInterface {
public:
    static constexpr unsigned BufferBits = 8192;

    explicit SoftJtagChain(const std::vector<SoftTapDevice>& devicesFromTdi)
    {
        for (const SoftTapDevice& device : devicesFromTdi)
            taps.emplace_back(device);
    }

    void selectDevice(unsigned irPreBits, unsigned irPostBits, unsigned drPreDevices, unsigned drPostDevices) override
    {
        irPre = irPreBits;
        irPost = irPostBits;
        drPre = drPreDevices;
        drPost = drPostDevices;
    }
    void packScanChain(uint32_t data, unsigned lsb, unsigned msb) override
    {
        for (unsigned p = lsb; p <= msb && p < BufferBits; ++p)
            buffer[p] = p - lsb < 32 ? uint8_t((data >> (p - lsb)) & 1) : 0;
    }
    uint32_t unpackScanChain(unsigned lsb, unsigned msb) override
    {
        uint32_t value = 0;
        for (unsigned p = lsb; p <= msb && p < BufferBits && p - lsb < 32; ++p)
            value |= uint32_t(buffer[p]) << (p - lsb);
        return value;
    }
    void fillScanChain(bool value, unsigned lsb, unsigned msb) override
    {
        for (unsigned p = lsb; p <= msb && p < BufferBits; ++p)
            buffer[p] = value ? 1 : 0;
    }
    void scanIR(unsigned length, unsigned count) override
    {
        for (unsigned i = 0; i < count; ++i)
            scan(true, length);
    }
    void scanDR(unsigned length, unsigned count) override
    {
        for (unsigned i = 0; i < count; ++i)
            scan(false, length);
    }
    void setTMS(unsigned value) override { tms = value != 0; }
    void setTDI(unsigned value) override { tdi = value != 0; }
    int getTDO() override { return taps.empty() ? 1 : taps.back().tdo(); }
    void clockTCK() override
    {
        // Every device samples what its neighbour nearer TDI drove before the edge.
        bool in = tdi;
        for (SoftTap& tap : taps) {
            const bool out = tap.tdo();
            tap.clock(tms, in);
            in = out;
        }
        ++clocks;
        if (recordTms)
            tmsTrace += tms ? '1' : '0';
    }
    void beginSequence() override { ++sequences; }
    void endSequence() override { --sequences; }
    void flushScans() override {}

    // TRST: every controller to Test-Logic-Reset at once.
    void assertTrst()
    {
        for (SoftTap& tap : taps)
            tap.resetLogic();
    }
    TapState state() const { return taps.empty() ? TapState::Reset : taps.front().state; }

    std::vector<SoftTap> taps;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(BufferBits, 0);
    unsigned irPre = 0;
    unsigned irPost = 0;
    unsigned drPre = 0;
    unsigned drPost = 0;
    bool tms = false;
    bool tdi = false;
    long long clocks = 0;
    bool recordTms = false;
    std::string tmsTrace;
    // Open sequences; scans that started outside Run-Test/Idle and the Update states.
    int sequences = 0;
    int misplacedScans = 0;

private:
    void step(bool tmsLevel)
    {
        setTMS(tmsLevel);
        clockTCK();
    }

    // Shifts the selected device's bits with the pre and post padding of the
    // other devices (ones into instruction registers, zeros into bypass).
    void scan(bool instruction, unsigned length)
    {
        const TapState start = state();
        if (!taps.empty() && start != TapState::Idle && start != TapState::DrUpdate && start != TapState::IrUpdate)
            ++misplacedScans;
        const unsigned pre = instruction ? irPre : drPre;
        const unsigned total = pre + length + (instruction ? irPost : drPost);
        step(true);
        if (instruction)
            step(true);
        step(false);
        if (total == 0) {
            step(true);
            step(true);
            return;
        }
        step(false);
        for (unsigned k = 0; k < total; ++k) {
            const bool inData = k >= pre && k - pre < length;
            const unsigned position = k - pre;
            setTDI(inData ? (position < BufferBits && buffer[position]) : instruction);
            const int out = getTDO();
            if (inData && position < BufferBits)
                buffer[position] = uint8_t(out);
            step(k + 1 == total);
        }
        step(true);
    }
};

// A test target interface that also drives the software chain.
class SoftJtagTarget : public TestTarget, public SoftJtagChain {
public:
    SoftJtagTarget(TargetInterfaceHelperFunctions* helperFunctions, const std::vector<SoftTapDevice>& devicesFromTdi)
        : TestTarget(helperFunctions, "Software JTAG Target"), SoftJtagChain(devicesFromTdi)
    {
    }

    // Scripts see the JTAG methods beside the target's own.
    void addScriptMethods(ESContext* context, TargetInterface* hostClass, ESObject* object) override
    {
        TestTarget::addScriptMethods(context, hostClass, object);
        SoftJtagChain::addScriptMethods(context, hostClass, object);
    }
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override
    {
        if (!callScriptMethod(context, function->methodId, argumentCount, arguments))
            TestTarget::call(context, function, thisObject, argumentCount, arguments);
    }
};

// Serves one remote_bitbang client (openocd's "adapter driver remote_bitbang")
// on 127.0.0.1 with a port the system chose, from a thread of its own. The
// chain belongs to that thread until finish returns.
class RemoteBitbangServer {
public:
    explicit RemoteBitbangServer(SoftJtagChain& jtagChain) : chain(jtagChain)
    {
        m_listener = listenOnLoopback(&m_port);
        if (m_listener < 0)
            return;
        m_thread = std::thread([this] { serve(); });
    }
    ~RemoteBitbangServer()
    {
        finish();
        if (m_listener >= 0)
            close(m_listener);
    }
    RemoteBitbangServer(const RemoteBitbangServer&) = delete;
    RemoteBitbangServer& operator=(const RemoteBitbangServer&) = delete;

    // 0 when the server could not listen.
    int port() const { return m_port; }
    // Ends the session (at once when no client is connected) and waits for the thread.
    void finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    SoftJtagChain& chain;
    // Bytes received and the client's quit command, read after finish.
    long long received = 0;
    bool quit = false;

private:
    // Waits for the descriptor to be readable while no stop is requested.
    bool waitReadable(int fd)
    {
        while (!m_stop) {
            pollfd request = {fd, POLLIN, 0};
            const int ready = poll(&request, 1, 50);
            if (ready > 0)
                return true;
            if (ready < 0)
                return false;
        }
        return false;
    }

    void serve()
    {
        if (!waitReadable(m_listener))
            return;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        bool tck = false;
        char input[4096];
        std::string replies;
        while (!quit && waitReadable(client)) {
            const ssize_t n = recv(client, input, sizeof input, 0);
            if (n <= 0)
                break;
            received += n;
            replies.clear();
            for (ssize_t i = 0; i < n && !quit; ++i)
                command(input[i], tck, replies);
            if (!replies.empty() && send(client, replies.data(), replies.size(), MSG_NOSIGNAL) < 0)
                break;
        }
        close(client);
    }

    void command(char c, bool& tck, std::string& replies)
    {
        if (c >= '0' && c <= '7') {
            const int levels = c - '0';
            chain.setTMS(levels & 2);
            chain.setTDI(levels & 1);
            const bool high = levels & 4;
            if (high && !tck)
                chain.clockTCK();
            tck = high;
        } else if (c == 'R') {
            replies += chain.getTDO() ? '1' : '0';
        } else if (c == 't' || c == 'u') {
            chain.assertTrst();
        } else if (c == 'Q') {
            quit = true;
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
