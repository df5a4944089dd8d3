// A loader for the loader tests: it sits on the master side of a
// pseudo-terminal whose slave the host opens as its serial port, reads each
// request, records it and answers from a small memory model, from replies the
// test scripts, or through a filter that may change each reply.
#pragma once

#include "RecordingHelper.h"

#include "base/ByteOrder.h"
#include "base/Checksums.h"
#include "target/SerialLoaderTargetInterface.h"
#include "target/TargetPropertyTypes.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The serial loader with the pause after a busy reply open to tests.
class TestSerialLoader : public SerialLoaderTargetInterface {
public:
    explicit TestSerialLoader(TargetInterfaceHelperFunctions* helperFunctions)
        : SerialLoaderTargetInterface(helperFunctions)
    {
        busyPauseMs = 1;
    }
    using LoaderTargetInterface::busyPauseMs;
};

// One thread in run() reads requests, answers and writes replies, while tests call the public
// methods from their own thread. m_mutex guards what both sides touch: the scripted replies, the
// filter, the recorded requests and the memory.
class FakeLoader {
public:
    // address and length stay 0 for requests shorter than 13 bytes, which carry neither.
    struct Request {
        int command;
        uint32_t address;
        uint32_t length;
        std::string bytes; // the whole request, data included
    };
    // Called with the request's index and the reply about to go out; answers what goes out.
    using Filter = std::function<std::string(size_t, const std::string&)>;

    FakeLoader()
    {
        char name[256];
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        slaveName = name;
        termios t;
        tcgetattr(m_slave, &t);
        // Without raw mode the terminal would echo replies, translate line ends and hold bytes
        // back until a newline, which breaks a binary protocol.
        cfmakeraw(&t);
        tcsetattr(m_slave, TCSANOW, &t);
        // A blocking write to a full terminal would keep send() from seeing m_stop.
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_thread = std::thread([this] { run(); });
    }
    FakeLoader(const FakeLoader&) = delete;
    FakeLoader& operator=(const FakeLoader&) = delete;
    ~FakeLoader()
    {
        // run() and send() wait at most 10 ms per poll, so the join soon returns. Closing comes
        // after it, or the thread could use a descriptor that is already closed or reused.
        m_stop = true;
        m_thread.join();
        close(m_master);
        close(m_slave);
    }

    // Replies sent in place of the model's, one per request, in order.
    void script(std::vector<std::string> replies)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Appended, so a second call adds to what is still queued; once the queue is empty the
        // model's replies go out again.
        m_scripted.insert(m_scripted.end(), replies.begin(), replies.end());
    }
    void setFilter(Filter filter)
    {
        // The filter later runs on the loader's thread with m_mutex held, so it must not call
        // script(), requests() or memory(): the mutex is not recursive and they would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_filter = std::move(filter);
    }
    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // The model's memory at address, zero where never written.
    std::string memory(uint32_t address, uint32_t length)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return read(address, length);
    }
    // Waits until count requests arrived; false after a second without.
    bool waitForRequests(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Counts requests since construction. A request is recorded before its reply is sent, so
        // true does not mean that the host has its answer.
        return m_arrived.wait_for(lock, std::chrono::seconds(1), [&] { return m_requests.size() >= count; });
    }
    // The line settings the host gave the port.
    termios lineSettings() const
    {
        termios t;
        // Line settings belong to the terminal, not to a descriptor, so what the host set through
        // its own descriptor shows here.
        tcgetattr(m_slave, &t);
        return t;
    }
    void setLineSettings(const termios& t) { tcsetattr(m_slave, TCSANOW, &t); }

    std::string slaveName;

private:
    // Needs at least 5 bytes in buffer. 0 means that the length field has not arrived yet. With
    // command 3 and a data length of 4, the result is 13 + 4 = 17.
    static size_t requestSize(const std::string& buffer)
    {
        switch (uint8_t(buffer[0])) {
        case 3:
            return buffer.size() < 13 ? 0 : 13 + readUInt32(bytes(buffer), 9, 0);
        case 4:
        case 5:
        case 7:
            return 13;
        case 9:
            return 21;
        default:
            return 5;
        }
    }
    static const unsigned char* bytes(const std::string& text)
    {
        return reinterpret_cast<const unsigned char*>(text.data());
    }
    static std::string word(uint32_t value)
    {
        unsigned char out[4];
        writeUInt32(out, 0, value, 0);
        return std::string(reinterpret_cast<char*>(out), 4);
    }

    // The caller holds m_mutex. Using find() instead of operator[] keeps reads from adding entries
    // to the map.
    std::string read(uint32_t address, uint32_t length)
    {
        std::string out(length, '\0');
        for (uint32_t i = 0; i < length; ++i) {
            auto it = m_memory.find(address + i);
            if (it != m_memory.end())
                out[i] = char(it->second);
        }
        return out;
    }

    std::string answer(const Request& request)
    {
        // The reply opens with the complement of the command: 3 gives 0xFC, 4 gives 0xFB.
        const char tag = char(~unsigned(request.command));
        const std::string ok{tag, '\x01'};
        switch (request.command) {
        case 3:
            for (uint32_t i = 0; i < request.length; ++i)
                m_memory[request.address + i] = uint8_t(request.bytes[13 + i]);
            return ok;
        case 4:
            return ok + read(request.address, request.length);
        case 5:
            for (uint32_t i = 0; i < request.length; ++i)
                m_memory[request.address + i] = 0xFF;
            return ok;
        case 6:
            // Clearing makes the model read as zero afterwards, unlike command 5, which stores
            // 0xFF.
            m_memory.clear();
            return ok + std::string(2, '\0');
        case 7: {
            const std::string data = read(request.address, request.length);
            return ok + word(crc32(data.data(), int(data.size())));
        }
        case 8: {
            // No 0x01 follows the tag here. After the tag, the byte at offset k of the 77-byte
            // reply holds k, so a value tells a test where it was read from.
            std::string info(1, tag);
            for (int i = 0; i < 76; ++i)
                info += char(i + 1);
            return info;
        }
        case 9: {
            const unsigned char* b = bytes(request.bytes);
            return tag + word(readUInt32(b, 5, 0) + readUInt32(b, 9, 0) + readUInt32(b, 13, 0) + readUInt32(b, 17, 0));
        }
        default:
            return ok;
        }
    }

    void handle(const std::string& raw)
    {
        Request request{uint8_t(raw[0]), 0, 0, raw};
        if (raw.size() >= 13) {
            request.address = readUInt32(bytes(raw), 5, 0);
            request.length = readUInt32(bytes(raw), 9, 0);
        }
        std::string reply;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The model runs even when a scripted reply replaces its answer, so a write answered
            // with a scripted error still changes the memory.
            reply = answer(request);
            if (!m_scripted.empty()) {
                reply = m_scripted.front();
                m_scripted.pop_front();
            }
            // This request is not recorded yet, so the count is its zero-based index. The filter
            // sees scripted replies too.
            if (m_filter)
                reply = m_filter(m_requests.size(), reply);
            m_requests.push_back(request);
        }
        m_arrived.notify_all();
        // Sent without the lock, so tests can query while a long reply drains. An empty reply
        // sends nothing, which the host sees as silence.
        send(reply);
    }

    void send(const std::string& reply)
    {
        size_t done = 0;
        while (done < reply.size() && !m_stop) {
            const ssize_t n = ::write(m_master, reply.data() + done, reply.size() - done);
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            pollfd p = {m_master, POLLOUT, 0};
            poll(&p, 1, 10);
        }
    }

    void run()
    {
        std::string buffer;
        while (!m_stop) {
            pollfd p = {m_master, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n <= 0)
                continue;
            buffer.append(chunk, size_t(n));
            // Bytes that do not start a request header are dropped one by one.
            while (buffer.size() >= 5) {
                if (buffer.compare(1, 4, "\x4D\x39\xEA\xF6") != 0) {
                    buffer.erase(0, 1);
                    continue;
                }
                const size_t size = requestSize(buffer);
                if (size == 0 || buffer.size() < size)
                    break;
                handle(buffer.substr(0, size));
                buffer.erase(0, size);
            }
        }
    }

    int m_master = -1;
    // Kept open so that the master still works while the host has its port closed.
    int m_slave = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::string> m_scripted;
    Filter m_filter;
    std::vector<Request> m_requests;
    std::map<uint32_t, uint8_t> m_memory;
    std::thread m_thread;
};

// A serial loader whose port is the fake loader's, with short time-outs.
struct LoaderSetup {
    explicit LoaderSetup(int timeoutMs = 500)
    {
        target.portValue->setValue(QString::fromStdString(loader.slaveName));
        target.timeoutValue->setValue(QString::number(timeoutMs));
    }

    // Members are destroyed in reverse order: target goes first, while the loader can still answer
    // and the helper it was given still exists.
    RecordingHelper helper;
    FakeLoader loader;
    TestSerialLoader target{&helper};
};
