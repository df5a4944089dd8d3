// A stopped Cortex-M as a GDB server on one end of a socket pair: qemu's
// register set (r0-r12, sp, lr, pc, xpsr; with PRIMASK, as other servers
// describe it, on request), register values the test sets (and "P" writes), and
// memory that a function of the test makes up word by word ("E01" where it
// answers nothing). The debugger's target interface connects over the other
// end.
#pragma once

#include "tests/target/gdb/ScriptedGdbServer.h"

#include "debugger/GdbServerTargetInterface.h"
#include "target/gdb/GdbServerClientLink.h"

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

class FakeCortexServer {
public:
    // The word at an aligned address; false for memory that cannot be read.
    using Memory = std::function<bool(uint32_t address, uint32_t& word)>;

    explicit FakeCortexServer(bool withPrimask = false)
        : m_server(ScriptedGdbServer::overSocketPair()), m_withPrimask(withPrimask)
    {
        std::string description = "<?xml version=\"1.0\"?><target><feature name=\"org.gnu.gdb.arm.m-profile\">";
        for (const char* name :
             {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "sp", "lr", "pc"})
            description += std::string("<reg name=\"") + name + "\" bitsize=\"32\"/>";
        description += "<reg name=\"xpsr\" bitsize=\"32\" regnum=\"25\"/>";
        if (withPrimask)
            description += "<reg name=\"primask\" bitsize=\"32\" regnum=\"26\"/>";
        description += "</feature></target>";
        m_server->script().features = "PacketSize=1000;qXfer:features:read+";
        m_server->script().documents["features:target.xml"] = description;
        m_server->setResponder([this](const std::string& body) { return ScriptedGdbServer::frame(answer(body)); });
    }

    // Connects the target over the socket pair.
    void connect(GdbServerTargetInterface& target)
    {
        target.connectLink(std::make_unique<GdbServerClientLink>(m_server->takeClientSocket(), nullptr, 32, 5, 5, false,
                                                                 0, QString(), QString()));
    }

    // r0-r15, xpsr, then primask.
    std::array<uint32_t, 18> registers{};
    Memory memory = [](uint32_t, uint32_t&) { return false; };

private:
    static std::string hexWord(uint32_t value)
    {
        char text[9];
        std::snprintf(text, sizeof text, "%02x%02x%02x%02x", value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF,
                      value >> 24);
        return text;
    }

    std::string answer(const std::string& body)
    {
        if (body == "g") {
            std::string reply;
            for (size_t i = 0; i < (m_withPrimask ? 18u : 17u); ++i)
                reply += hexWord(registers[i]);
            return reply;
        }
        unsigned number = 0;
        unsigned value = 0;
        if (std::sscanf(body.c_str(), "P%x=%x", &number, &value) == 2) {
            const int index = slot(number);
            if (index < 0)
                return "E01";
            // Little-endian digits.
            registers[size_t(index)] = __builtin_bswap32(value);
            return "OK";
        }
        if (std::sscanf(body.c_str(), "p%x", &number) == 1)
            return slot(number) < 0 ? "E01" : hexWord(registers[size_t(slot(number))]);
        unsigned address = 0, length = 0;
        if (std::sscanf(body.c_str(), "m%x,%x", &address, &length) == 2) {
            std::string reply;
            for (uint64_t at = address; at < uint64_t(address) + length; ++at) {
                uint32_t word = 0;
                if (!memory(uint32_t(at & ~3u), word))
                    return "E01";
                char text[3];
                std::snprintf(text, sizeof text, "%02x", word >> (8 * (at & 3)) & 0xFF);
                reply += text;
            }
            return reply;
        }
        if (body == "?")
            return "S05";
        return m_server->script().answer(body);
    }

    // The index in registers of a register number; -1 for none.
    int slot(unsigned number) const
    {
        if (number < 16)
            return int(number);
        if (number == 25)
            return 16;
        return number == 26 && m_withPrimask ? 17 : -1;
    }

    std::unique_ptr<ScriptedGdbServer> m_server;
    bool m_withPrimask;
};
