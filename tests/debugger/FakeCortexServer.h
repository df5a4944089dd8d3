// A stopped Cortex-M as a GDB server on one end of a socket pair: qemu's
// register set (r0-r12, sp, lr, pc, xpsr), register values the test sets and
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

    FakeCortexServer() : m_server(ScriptedGdbServer::overSocketPair())
    {
        std::string description = "<?xml version=\"1.0\"?><target><feature name=\"org.gnu.gdb.arm.m-profile\">";
        for (const char* name :
             {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "sp", "lr", "pc"})
            description += std::string("<reg name=\"") + name + "\" bitsize=\"32\"/>";
        description += "<reg name=\"xpsr\" bitsize=\"32\" regnum=\"25\"/></feature></target>";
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

    // r0-r15, then xpsr.
    std::array<uint32_t, 17> registers{};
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
            for (uint32_t value : registers)
                reply += hexWord(value);
            return reply;
        }
        unsigned number = 0;
        if (std::sscanf(body.c_str(), "p%x", &number) == 1)
            return number < 16 ? hexWord(registers[number]) : number == 25 ? hexWord(registers[16]) : "E01";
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

    std::unique_ptr<ScriptedGdbServer> m_server;
};
