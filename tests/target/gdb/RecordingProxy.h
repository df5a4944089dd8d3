// A loopback proxy between one client and a GDB server that keeps the bytes
// the server sent: the transcripts the mutation test and the fuzz target
// replay are recorded through it.
#pragma once

#include "LoopbackListener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class RecordingProxy {
public:
    // Listens on a free port of 127.0.0.1 and forwards the first client to
    // 127.0.0.1:serverPort.
    explicit RecordingProxy(int serverPort) : m_serverPort(serverPort)
    {
        m_listener = listenOnLoopback(&m_port);
        if (m_listener < 0)
            return;
        m_thread = std::thread([this] { run(); });
    }
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;
    ~RecordingProxy()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }

    // 0 when the proxy could not listen.
    int port() const { return m_port; }

    // The server's bytes so far.
    std::string serverBytes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_serverBytes;
    }

    // Waits until both sides have closed or the time-out has passed.
    bool waitForEnd(int timeoutMs = 5000)
    {
        for (int waited = 0; waited < timeoutMs && !m_ended; waited += 5)
            usleep(5000);
        return m_ended;
    }

private:
    void run()
    {
        int client = -1;
        while (client < 0 && !m_stop) {
            pollfd request = {m_listener, POLLIN, 0};
            if (poll(&request, 1, 20) > 0)
                client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        }
        const int server = client < 0 ? -1 : connectServer();
        if (server >= 0)
            forward(client, server);
        if (server >= 0)
            close(server);
        if (client >= 0)
            close(client);
        m_ended = true;
    }

    int connectServer() const
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(m_serverPort));
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        if (fd >= 0)
            close(fd);
        return -1;
    }

    // Copies both ways until either side closes.
    void forward(int client, int server)
    {
        char buffer[65536];
        while (!m_stop) {
            pollfd requests[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (poll(requests, 2, 20) <= 0)
                continue;
            for (int side = 0; side < 2; ++side) {
                if (!(requests[side].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = recv(requests[side].fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return;
                if (side == 1) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_serverBytes.append(buffer, size_t(n));
                }
                if (!sendAll(side == 0 ? server : client, buffer, size_t(n)))
                    return;
            }
        }
    }

    static bool sendAll(int fd, const char* data, size_t length)
    {
        while (length > 0) {
            const ssize_t n = send(fd, data, length, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            length -= size_t(n);
        }
        return true;
    }

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    mutable std::mutex m_mutex;
    std::string m_serverBytes;
};
