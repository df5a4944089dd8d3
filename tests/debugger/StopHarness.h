// A debugging session of the session program as the server's bytes drive
// it: the debugger sets a breakpoint, starts the program, polls for the
// stop, walks the stack, lists the innermost frame's locals and arguments
// and evaluates expressions. drive() runs it over a connected target (a
// live qemu, through a recording proxy); replay() plays recorded or
// mutated server bytes over a socket pair, whose end stops every wait. The
// fuzz target, the mutation test and the recording share them. Each step
// ends with a result or an HException, ParserException or
// DebuggerBreakpointFailure; anything else escapes.
#pragma once

#include "tests/dwarf/RecordingBuilder.h"
#include "tests/target/RecordingHelper.h"

#include "base/HException.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/GdbServerDebugger.h"
#include "debugger/GdbServerTargetInterface.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "target/gdb/GdbServerClientLink.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace stopharness {

// What a session came to.
struct Outcome {
    bool stopped = false;
    int frames = 0;
    size_t rows = 0;
    int values = 0;
    bool operator==(const Outcome& other) const
    {
        return stopped == other.stopped && frames == other.frames && rows == other.rows && values == other.values;
    }
};

// Polls for a stop at most this often.
constexpr int maxPolls = 2000;
// Server bytes a replay plays at most.
constexpr size_t maxBytes = 256 * 1024;

template <typename Step> bool guarded(Step step)
{
    try {
        step();
        return true;
    } catch (const HException&) {
    } catch (const ParserException&) {
    } catch (const DebuggerBreakpointFailure&) {
    }
    return false;
}

// The session over a debugger whose target is connected; breakpointLine is
// the source line to stop at. A live target may take longer than maxPolls
// to get there on a busy machine: it is polled for waitSeconds at least.
inline Outcome drive(GdbServerDebugger& debugger, const std::string& elf, const std::string& source, int breakpointLine,
                     int waitSeconds = 0)
{
    Outcome outcome;
    if (!guarded([&] { debugger.loadSymbols(Path(elf), 0); }))
        return outcome;
    guarded([&] {
        debugger.setSourceBreakpoint(QString(), Path(source), breakpointLine, 0, false, false, QString(), QString());
    });
    if (!guarded([&] { debugger.startAtEntryPoint(QStringLiteral("0xffffffff"), false); }))
        return outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    for (int i = 0; !outcome.stopped && (i < maxPolls || std::chrono::steady_clock::now() < deadline); ++i) {
        if (!guarded([&] { outcome.stopped = debugger.poll(); }))
            break;
        if (i % 50 == 49)
            usleep(1000);
    }
    if (!outcome.stopped)
        return outcome;
    guarded([&] { outcome.frames = debugger.frameCount(); });
    RecordingBuilder builder;
    guarded([&] { debugger.locals(debugger.callFrame(0), &builder); });
    guarded([&] { debugger.arguments(debugger.callFrame(0), &builder); });
    outcome.rows = builder.rows.size();
    for (const char* text : {"pp->y", "arr[2] + 1", "$r0", "n"}) {
        EvaluationContext context;
        context.frame = debugger.callFrame(0);
        ExpressionValue value;
        if (guarded([&] { debugger.evaluateValue(context, QLatin1String(text), value); }))
            ++outcome.values;
    }
    return outcome;
}

// Plays the server's bytes on its end of the socket: one frame (with the
// acknowledgements before it) for each frame or interrupt byte the client
// sends, as a server answers; after a pause with nothing from the client the
// next frame goes anyway. Then the sending side closes and what comes is
// drained.
inline void playInStep(int server, const uint8_t* data, size_t size)
{
    size_t sent = 0;
    auto sendFrames = [&](int frames) {
        for (; frames > 0 && sent < size; --frames) {
            size_t end = sent;
            while (end < size && data[end] != '#')
                ++end;
            end = std::min(size, end + 3);
            while (sent < end) {
                const ssize_t n = send(server, data + sent, end - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                sent += size_t(n);
            }
        }
        return true;
    };
    while (sent < size) {
        pollfd waiting{server, POLLIN, 0};
        const int ready = poll(&waiting, 1, 100);
        int frames = 1;
        if (ready > 0) {
            char block[4096];
            const ssize_t n = recv(server, block, sizeof block, 0);
            if (n <= 0)
                break;
            frames = int(std::count(block, block + n, '#') + std::count(block, block + n, '\x03'));
        }
        if (!sendFrames(frames))
            break;
    }
    shutdown(server, SHUT_WR);
    char block[4096];
    while (recv(server, block, sizeof block, 0) > 0) {
    }
}

// The session over server bytes; the symbol files come from the cache,
// which may keep them between runs. Bytes known to hold the stop are polled
// for waitSeconds at least: on a busy machine the player's pause before the
// stop reply can outlast the polls.
inline Outcome replay(const uint8_t* data, size_t size, ElfDwarfFiles& cache, const std::string& elf,
                      const std::string& source, int breakpointLine, int waitSeconds = 0)
{
    size = std::min(size, maxBytes);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return Outcome();
    const int server = ends[0];
    std::thread peer([server, data, size] { playInStep(server, data, size); });

    Outcome outcome;
    {
        RecordingHelper helper;
        GdbServerTargetInterface target(&helper);
        std::unique_ptr<GdbServerClientLink> link;
        try {
            link = std::make_unique<GdbServerClientLink>(
                ends[1], nullptr, 32, 1, 1, false, GdbServerRegisters::GeneralAndIndividual, QString(), QString());
        } catch (const HException&) {
            // The link closed its socket on the way out.
        }
        if (link) {
            target.connectLink(std::move(link));
            GdbServerDebugger debugger(&target, nullptr, &cache);
            outcome = drive(debugger, elf, source, breakpointLine, waitSeconds);
        }
    }
    // Only now may the peer see the end of the link's side.
    peer.join();
    close(server);
    return outcome;
}

} // namespace stopharness
