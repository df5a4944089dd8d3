#pragma once
// Bytes as a GDB server's side of a connection: the link runs its handshake
// over one end of a socketpair and then a few requests (registers, memory, a
// qXfer document) while a thread plays the bytes on the other end and drains
// what the link sends. The first byte chooses the link's options: bit 0
// ignores checksum errors, bits 1-2 the register access mode, bit 3 a
// big-endian target. Every outcome is a result or an HException; the end of
// the input closes the server's side, which ends every wait at once.
#include "target/gdb/GdbServerClientLink.h"

#include "base/HException.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace gdb_remote_harness {

class ConsoleSink : public GdbServerClientLinkHelper {
public:
    void consoleOutput(const char* text) override { bytes += std::char_traits<char>::length(text); }
    size_t bytes = 0;
};

template <typename Step> void guarded(Step step)
{
    try {
        step();
    } catch (const HException&) {
    }
}

} // namespace gdb_remote_harness

inline void runGdbRemoteHarness(const uint8_t* data, size_t size)
{
    using namespace gdb_remote_harness;
    if (size < 1)
        return;
    const uint8_t flags = data[0];
    ++data;
    --size;
    size = std::min<size_t>(size, 256 * 1024);

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    const int server = ends[0];
    std::thread peer([server, data, size] {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = send(server, data + done, size - done, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        shutdown(server, SHUT_WR);
        char block[4096];
        while (recv(server, block, sizeof block, 0) > 0) {
        }
    });

    ConsoleSink console;
    const int access = (flags >> 1 & 3) % 3;
    std::unique_ptr<GdbServerClientLink> link;
    try {
        link.reset(new GdbServerClientLink(ends[1], &console, 32, 1, 1, flags & 1, access, QString(), QString()));
    } catch (const HException&) {
        // The link closed its socket on the way out.
    }
    if (link) {
        link->setBigEndian(flags >> 3 & 1);
        GdbServerClientLink& l = *link;
        guarded([&] { l.registers().readGeneralRegisters(l); });
        const size_t count = std::min<size_t>(l.registers().size(), 64);
        for (size_t i = 0; i < count; ++i) {
            guarded([&] {
                uint64_t value = 0;
                l.registers()[i].readRegister(l, &value);
            });
        }
        if (count > 0) {
            guarded([&] { l.registers()[0].writeRegister(l, 0x12345678, true); });
            guarded([&] { l.registers().writeGeneralRegisters(l, true); });
        }
        guarded([&] {
            uint8_t memory[64];
            l.readMemory(0x20000000, sizeof memory, memory);
        });
        guarded([&] { l.readXferDocument(QStringLiteral("features"), QStringLiteral("target.xml")); });
        guarded([&] { l.waitForReply(false); });
        link.reset();
    }
    // Only now may the peer see the end of the link's side.
    peer.join();
    close(server);
}
