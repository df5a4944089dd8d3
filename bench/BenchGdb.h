#pragma once

// gdb-multiarch on qemu as the benchmarks' anchor: the best time, over
// gdbAnchorRuns() fresh runs, of the commands timed inside gdb after the
// setup commands brought the program to where they start.

#include "BenchSupport.h"
#include "tests/debugger/QemuSession.h"

#include <cstdio>
#include <string>
#include <vector>

// How many fresh runs the anchor takes the best of.
inline int gdbAnchorRuns()
{
    return fullOrSmoke(3);
}

// Seconds, or -1 with error set when qemu or gdb failed. With timeConnect
// the timed commands start with gdb's "target remote" (the setup then runs
// before the connection).
inline double bestGdbSeconds(const std::string& elf, const std::vector<std::string>& setup,
                             const std::vector<std::string>& timed, std::string& error,
                             const std::string& machine = "mps2-an385", bool timeConnect = false)
{
    double best = -1;
    for (int run = 0; run < gdbAnchorRuns(); ++run) {
        qemusession::Qemu qemu;
        if (!qemu.start(elf, machine)) {
            error = "qemu did not start: " + qemu.lastError();
            return -1;
        }
        std::vector<std::string> commands = setup;
        commands.push_back("python import time; t = time.time()");
        if (timeConnect)
            commands.push_back(qemutarget::remoteCommand(qemu.port()));
        commands.insert(commands.end(), timed.begin(), timed.end());
        commands.push_back("python print('@seconds', time.time() - t)");
        const std::string output = qemutarget::gdbBatch(qemu.port(), commands, nullptr, elf, !timeConnect);
        double seconds = -1;
        for (const std::string& line : lines(output))
            std::sscanf(line.c_str(), "@seconds %lf", &seconds);
        if (seconds < 0) {
            error = "gdb-multiarch failed: " + output;
            return -1;
        }
        best = best < 0 || seconds < best ? seconds : best;
    }
    return best;
}
