// Real GDB servers for the link's tests and benchmark: qemu's MPS2 AN385 board
// running the tests' Cortex-M3 firmware and gdbserver, each started on a free
// loopback port and ended with the object; symbol addresses from
// arm-none-eabi-nm and gdb-multiarch as the reference client.
#pragma once

#include "TestSupport.h"
#include "Tools.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/LoopbackListener.h"
#include "tests/support/ZqPaths.h"
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qemutarget {

// The firmware built with the tests; empty when there was no cross compiler.
inline std::string firmwarePath()
{
#ifdef ZQ_GDB_FIRMWARE
    return ZQ_GDB_FIRMWARE;
#else
    return std::string();
#endif
}

// Why the qemu tests cannot run ("qemu-system-arm is not installed", ...),
// else empty.
inline std::string missingQemu()
{
    const std::string missing = missingProgram({"qemu-system-arm", "arm-none-eabi-nm"});
    if (!missing.empty())
        return missing;
    if (firmwarePath().empty() || !fileExists(firmwarePath()))
        return "the firmware fixture was not built (arm-none-eabi-gcc is not installed)";
    return std::string();
}

// A TCP port of 127.0.0.1 that was free a moment ago; 0 when none was found.
inline int freePort()
{
    int port = 0;
    const int fd = bindLoopback(&port);
    if (fd < 0)
        return 0;
    close(fd);
    return port;
}

// Whether a socket listens on the port (any IPv4 address), from /proc/net/tcp.
inline bool isListening(int port)
{
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (const std::string& line : lines(readFile("/proc/net/tcp"))) {
        // "  0: 0100007F:A3F1 00000000:0000 0A ...": local address, remote, state.
        char local[64], remote[64], state[8];
        if (std::sscanf(line.c_str(), " %*[^:]: %63s %63s %7s", local, remote, state) != 3)
            continue;
        const std::string address = local;
        if (std::string(state) == "0A" && address.size() > 5 && address.substr(address.size() - 5) == wanted)
            return true;
    }
    return false;
}

// The address of a symbol of the ELF file as arm-none-eabi-nm prints it (a
// Thumb function's without its mode bit); false when nm does not list it.
inline bool symbolAddress(const std::string& elf, const std::string& name, uint32_t& address)
{
    for (const std::string& line : lines(commandOutput("arm-none-eabi-nm " + shellQuote(elf) + " 2>/dev/null"))) {
        char symbol[256];
        unsigned long value = 0;
        char type = 0;
        if (std::sscanf(line.c_str(), "%lx %c %255s", &value, &type, symbol) == 3 && name == symbol) {
            address = uint32_t(value);
            return true;
        }
    }
    return false;
}

// A server process listening on a free loopback port: "{port}" in its
// arguments becomes the port. It dies with the test program and ends with
// the object.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { stop(); }

    // Starts the program on a free port and waits until it listens, with a
    // new port when another process took it meanwhile.
    bool start(const std::vector<std::string>& arguments)
    {
        stop();
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int port = freePort();
            if (port && launch(arguments, port) && waitListening(port)) {
                m_port = port;
                return true;
            }
            stop();
        }
        return false;
    }

    // Ends the process (SIGTERM, after two seconds SIGKILL) and reaps it.
    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            const Clock::time_point start = Clock::now();
            while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
                if (msSince(start) > 2000) {
                    kill(m_pid, SIGKILL);
                    waitpid(m_pid, nullptr, 0);
                    break;
                }
                usleep(2000);
            }
        }
        m_pid = -1;
        m_port = 0;
        if (!m_errorFile.empty()) {
            m_lastError = readFile(m_errorFile);
            std::remove(m_errorFile.c_str());
            m_errorFile.clear();
        }
    }

    // Whether the process still runs (reaping it when it ended).
    bool isRunning()
    {
        if (m_pid <= 0)
            return false;
        if (waitpid(m_pid, nullptr, WNOHANG) == 0)
            return true;
        m_pid = -1;
        return false;
    }

    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    // The standard error of the last process that was stopped.
    const std::string& lastError() const { return m_lastError; }

private:
    bool launch(const std::vector<std::string>& arguments, int port)
    {
        std::vector<std::string> words;
        for (std::string word : arguments) {
            const size_t at = word.find("{port}");
            if (at != std::string::npos)
                word.replace(at, 6, std::to_string(port));
            words.push_back(word);
        }
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        char errorFile[] = "/tmp/zq-server-XXXXXX";
        const int errorFd = mkstemp(errorFile);
        if (errorFd < 0)
            return false;
        m_errorFile = errorFile;
        const pid_t parent = getpid();
        fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(errorFd, 2);
            close_range(3, ~0U, 0);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(errorFd);
        return m_pid > 0;
    }

    bool waitListening(int port)
    {
        const Clock::time_point start = Clock::now();
        while (msSince(start) < 5000) {
            if (isListening(port))
                return true;
            if (!isRunning())
                return false;
            usleep(2000);
        }
        return false;
    }

    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_errorFile;
    std::string m_lastError;
};

// qemu-system-arm's arguments for the machine, halted before its first
// instruction, with its GDB stub on the loopback port ("{port}": the one
// ServerProcess picks) and its monitor as given ("none", or
// "unix:<path>,server,nowait"); the rest follows ("-kernel", file).
inline std::vector<std::string> qemuMachineArguments(const std::string& machine, const std::string& monitor,
                                                     const std::vector<std::string>& rest,
                                                     const std::string& port = "{port}")
{
    std::vector<std::string> arguments = {
        "qemu-system-arm",      "-M", machine, "-nographic", "-monitor", monitor, "-serial", "none", "-S", "-gdb",
        "tcp:127.0.0.1:" + port};
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return arguments;
}

// qemu's arguments for the firmware on the MPS2 AN385, halted before its
// first instruction.
inline std::vector<std::string> qemuArguments(const std::string& firmware, const std::string& port = "{port}")
{
    return qemuMachineArguments("mps2-an385", "none", {"-kernel", firmware}, port);
}

// The same as one command line, the firmware's path quoted.
inline std::string qemuCommandLine(int port, const std::string& firmware = firmwarePath())
{
    std::string line;
    for (const std::string& word : qemuArguments(firmware, std::to_string(port)))
        line += (line.empty() ? "" : " ") + (word == firmware ? "\"" + word + "\"" : word);
    return line;
}

// qemu running the firmware, halted at its reset handler.
class QemuTarget : public ServerProcess {
public:
    bool start(const std::string& firmware = firmwarePath()) { return ServerProcess::start(qemuArguments(firmware)); }
};

// gdbserver serving a program (by default /bin/true).
class GdbServerProcess : public ServerProcess {
public:
    bool start(const std::string& program = "/bin/true")
    {
        return ServerProcess::start({"gdbserver", "127.0.0.1:{port}", program});
    }
};

// What gdb-multiarch prints for the commands, run in batch mode against the
// server on the port (the firmware loaded for its symbols); statusOut gets
// pclose's status.
// Without connect the commands must say "target remote" themselves
// (remoteCommand), for example after a timer starts.
inline std::string remoteCommand(int port)
{
    return "target remote 127.0.0.1:" + std::to_string(port);
}

inline std::string gdbBatch(int port, const std::vector<std::string>& commands, int* statusOut = nullptr,
                            const std::string& firmware = firmwarePath(), bool connect = true)
{
    std::string command = "timeout -k 5 60 gdb-multiarch -batch -nx -ex 'set pagination off' -ex 'set confirm off'";
    // A loaded machine's qemu may answer later than gdb's two seconds.
    command += " -ex 'set remotetimeout 30'";
    if (connect)
        command += " -ex " + shellQuote(remoteCommand(port));
    for (const std::string& line : commands)
        command += " -ex " + shellQuote(line);
    command += " " + shellQuote(firmware) + " 2>&1";
    return commandOutput(command, statusOut);
}

} // namespace qemutarget
