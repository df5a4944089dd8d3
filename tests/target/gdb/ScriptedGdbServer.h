#pragma once
// A fake GDB server for the link's tests: listens on 127.0.0.1 (port 0, read
// back with port()) or serves one end of a socketpair; on its own thread it
// serves one connection after the other and answers every frame it receives
// through a responder.
//
// The responder gets a frame's body and returns the raw bytes to send back,
// so a script can answer with "-", a bad checksum, console packets or several
// packets at once; frame() builds "$body#cs". While the client is in
// acknowledged mode the server sends "+" before the responder's bytes unless
// those begin with "+" or "-" themselves (or auto-ack is off). The default
// responder plays a minimal server from script(): features, an empty
// vMustReplyEmpty, QStartNoAckMode, qXfer documents and fixed replies.
// Configure script() and the responder before the client connects.
#include "LoopbackListener.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ScriptedGdbServer {
public:
    using Responder = std::function<std::string(const std::string& body)>;

    // What the default responder answers.
    struct Script {
        std::string features = "PacketSize=1000";
        // The reply to QStartNoAckMode; only "OK" switches the server.
        std::string noAckReply = "OK";
        // qXfer documents by "object:annex", served in slices of the asked length.
        std::map<std::string, std::string> documents;
        // Fixed reply bodies by request body, before everything above; "OK" for anything else.
        std::map<std::string, std::string> replies;
        std::string defaultReply = "OK";

        // The reply body to one request body.
        std::string answer(const std::string& body) const
        {
            const auto fixed = replies.find(body);
            if (fixed != replies.end())
                return fixed->second;
            if (body.compare(0, 11, "qSupported:") == 0)
                return features;
            if (body == "vMustReplyEmpty")
                return std::string();
            if (body == "QStartNoAckMode")
                return noAckReply;
            std::string object, annex;
            unsigned long offset = 0, length = 0;
            if (parseXfer(body, object, annex, offset, length)) {
                const auto document = documents.find(object + ":" + annex);
                if (document == documents.end())
                    return "E00";
                const std::string& text = document->second;
                if (offset >= text.size())
                    return "l";
                const std::string part = text.substr(offset, length);
                return (offset + part.size() >= text.size() ? "l" : "m") + part;
            }
            return defaultReply;
        }
    };

    // Listens on 127.0.0.1 at a free port.
    ScriptedGdbServer() : ScriptedGdbServer(false) {}

    // A server on one end of a socketpair; the client takes the other with
    // takeClientSocket().
    static std::unique_ptr<ScriptedGdbServer> overSocketPair()
    {
        return std::unique_ptr<ScriptedGdbServer>(new ScriptedGdbServer(true));
    }

    ~ScriptedGdbServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_connection >= 0)
            close(m_connection);
        if (m_listener >= 0)
            close(m_listener);
        if (m_clientSocket >= 0)
            close(m_clientSocket);
    }

    ScriptedGdbServer(const ScriptedGdbServer&) = delete;
    ScriptedGdbServer& operator=(const ScriptedGdbServer&) = delete;

    int port() const { return m_port; }
    // The client's end of a socketpair server; the caller owns it.
    int takeClientSocket()
    {
        const int s = m_clientSocket;
        m_clientSocket = -1;
        return s;
    }

    Script& script() { return m_script; }
    void setResponder(Responder responder)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_responder = std::move(responder);
    }
    // Called for each interrupt byte 0x03; its result is sent back.
    void setInterruptHandler(std::function<std::string()> handler)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_interruptHandler = std::move(handler);
    }
    // Off: no "+" is sent on the responder's behalf even in acknowledged mode.
    void setAutoAck(bool on) { m_autoAck = on; }
    // Closes the connection once that many frames were answered.
    void closeAfterFrames(int count) { m_closeAfter = count; }
    // A hostile server: once a frame with the body trigger arrives (or an
    // interrupt byte, for the trigger "\x03"), no frame gets an answer any
    // more; the server sends bytes instead, over and over when repeat is set,
    // until the connection ends: as fast as the client takes them, or one
    // byte every intervalMs. Empty bytes make the server silent.
    void streamAfter(const std::string& trigger, const std::string& bytes, bool repeat, int intervalMs = 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_streamTrigger = trigger;
        m_stream = bytes;
        m_streamRepeats = repeat;
        m_streamInterval = std::chrono::milliseconds(intervalMs);
        m_streamArmed = true;
    }

    // Sends bytes to the client as soon as the connection is up.
    void push(const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending += bytes;
    }

    // Frame bodies received so far, in order.
    std::vector<std::string> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // Raw frames received ("$body#cs"), in order.
    std::vector<std::string> receivedFrames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    int acksReceived() const { return m_acks; }
    int naksReceived() const { return m_naks; }
    int interruptsReceived() const { return m_interrupts; }
    bool inNoAckMode() const { return m_noAck; }
    // Waits until at least count frames arrived; false after the time-out.
    bool waitForFrames(size_t count, int timeoutMs = 5000) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_received.size() >= count; });
    }
    // Waits until at least count "+" bytes arrived; false after the time-out.
    bool waitForAcks(int count, int timeoutMs = 5000) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_acks >= count; });
    }
    // Waits until a client closed its connection.
    bool waitForClose(int timeoutMs = 5000) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_closed; });
    }

    static std::string checksum(const std::string& body)
    {
        unsigned sum = 0;
        for (const char c : body)
            sum += static_cast<unsigned char>(c);
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", sum & 0xffu);
        return digits;
    }
    static std::string frame(const std::string& body) { return "$" + body + "#" + checksum(body); }
    // Lowercase hexadecimal of the bytes of text.
    static std::string hex(const std::string& text)
    {
        std::string out;
        char digits[3];
        for (const char c : text) {
            std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
            out += digits;
        }
        return out;
    }
    // "qXfer:object:read:annex:offset,length" split up.
    static bool parseXfer(const std::string& body, std::string& object, std::string& annex, unsigned long& offset,
                          unsigned long& length)
    {
        if (body.compare(0, 6, "qXfer:") != 0)
            return false;
        const size_t read = body.find(":read:", 6);
        if (read == std::string::npos)
            return false;
        object = body.substr(6, read - 6);
        const size_t colon = body.rfind(':');
        if (colon < read + 6)
            return false;
        annex = body.substr(read + 6, colon - read - 6);
        const size_t comma = body.find(',', colon);
        if (comma == std::string::npos)
            return false;
        offset = std::stoul(body.substr(colon + 1, comma - colon - 1), nullptr, 16);
        length = std::stoul(body.substr(comma + 1), nullptr, 16);
        return true;
    }

private:
    explicit ScriptedGdbServer(bool socketPair)
    {
        if (socketPair) {
            int ends[2];
            if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
                throw std::runtime_error("socketpair failed");
            m_connection = ends[0];
            m_clientSocket = ends[1];
        } else {
            m_listener = listenOnLoopback(&m_port);
            if (m_listener < 0)
                throw std::runtime_error("cannot listen on loopback");
        }
        m_thread = std::thread([this] { run(); });
    }

    // Serves one connection after the other (a socketpair's only one).
    void run()
    {
        for (;;) {
            while (m_connection < 0) {
                if (m_stop || m_listener < 0)
                    return;
                pollfd p = {m_listener, POLLIN, 0};
                if (poll(&p, 1, 20) > 0)
                    m_connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            }
            m_noAck = false;
            serve();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_closed = true;
                m_changed.notify_all();
            }
            if (m_stop || m_listener < 0)
                return;
            close(m_connection);
            m_connection = -1;
        }
    }

    void serve()
    {
        std::string input;
        int answered = 0;
        m_streaming = false;
        size_t streamed = 0;
        auto due = std::chrono::steady_clock::now();
        while (!m_stop) {
            sendPending();
            if (m_streaming && m_streamRepeats && streamed == m_stream.size())
                streamed = 0;
            const bool paced = m_streamInterval.count() > 0;
            const bool streamDue =
                m_streaming && streamed < m_stream.size() && (!paced || std::chrono::steady_clock::now() >= due);
            // The stream goes out without blocking, so that the server still
            // sees the client close.
            pollfd p = {m_connection, static_cast<short>(POLLIN | (streamDue ? POLLOUT : 0)), 0};
            if (poll(&p, 1, paced ? 5 : 10) <= 0)
                continue;
            if (p.revents & POLLOUT) {
                const size_t count = paced ? 1 : m_stream.size() - streamed;
                const ssize_t sent = send(m_connection, m_stream.data() + streamed, count, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent < 0 && errno != EAGAIN && errno != EINTR)
                    return;
                if (sent > 0)
                    streamed += static_cast<size_t>(sent);
                due = std::chrono::steady_clock::now() + m_streamInterval;
            }
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char block[4096];
            const ssize_t n = recv(m_connection, block, sizeof block, 0);
            if (n <= 0)
                return;
            input.append(block, static_cast<size_t>(n));
            while (!input.empty()) {
                const char c = input[0];
                if (c == '+' || c == '-' || c == '\x03') {
                    input.erase(0, 1);
                    if (c == '+') {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        ++m_acks;
                        m_changed.notify_all();
                    } else if (c == '-') {
                        ++m_naks;
                    } else {
                        interruptReceived();
                    }
                    continue;
                }
                if (c != '$') {
                    input.erase(0, 1);
                    continue;
                }
                const size_t hash = input.find('#');
                if (hash == std::string::npos || input.size() < hash + 3)
                    break;
                const std::string body = input.substr(1, hash - 1);
                const std::string raw = input.substr(0, hash + 3);
                input.erase(0, hash + 3);
                frameReceived(body, raw);
                if (m_closeAfter > 0 && ++answered >= m_closeAfter) {
                    shutdown(m_connection, SHUT_RDWR);
                    input.clear();
                    break;
                }
            }
        }
    }

    void frameReceived(const std::string& body, const std::string& raw)
    {
        Responder responder;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(body);
            m_frames.push_back(raw);
            responder = m_responder;
            m_changed.notify_all();
            if (m_streamArmed && body == m_streamTrigger)
                m_streaming = true;
        }
        if (m_streaming)
            return;
        const std::string reply = responder ? responder(body) : frame(m_script.answer(body));
        std::string out;
        if (!m_noAck && m_autoAck && (reply.empty() || (reply[0] != '+' && reply[0] != '-')))
            out = "+";
        out += reply;
        sendAll(out);
        if (body == "QStartNoAckMode" && reply.find(frame("OK")) != std::string::npos)
            m_noAck = true;
    }

    void interruptReceived()
    {
        ++m_interrupts;
        std::function<std::string()> handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            handler = m_interruptHandler;
            if (m_streamArmed && m_streamTrigger == "\x03")
                m_streaming = true;
        }
        if (handler)
            sendAll(handler());
    }

    void sendPending()
    {
        std::string bytes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            bytes.swap(m_pending);
        }
        sendAll(bytes);
    }

    void sendAll(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = send(m_connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }

    int m_listener = -1;
    int m_connection = -1;
    int m_clientSocket = -1;
    int m_port = 0;
    Script m_script;
    Responder m_responder;
    std::function<std::string()> m_interruptHandler;
    std::string m_streamTrigger;
    std::string m_stream;
    bool m_streamRepeats = false;
    std::chrono::milliseconds m_streamInterval{0};
    bool m_streamArmed = false;
    bool m_streaming = false;
    std::string m_pending;
    std::vector<std::string> m_received;
    std::vector<std::string> m_frames;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_noAck{false};
    std::atomic<bool> m_autoAck{true};
    std::atomic<int> m_closeAfter{0};
    std::atomic<int> m_acks{0};
    std::atomic<int> m_naks{0};
    std::atomic<int> m_interrupts{0};
    bool m_closed = false;
    std::thread m_thread;
};
