#include "HSocketLink.h"

#include "HException.h"
#include "HostServices.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The least time between the starts of two connection attempts.
constexpr uint32_t kRetryPauseMs = 20;

// Waits for `event` on fd for up to timeoutMs, repeating an interrupted wait
// with the time that is left; poll's result.
int waitFor(int fd, short event, int timeoutMs)
{
    const uint32_t start = nowMs();
    for (;;) {
        const uint32_t elapsed = nowMs() - start;
        const int left = elapsed >= static_cast<uint32_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(elapsed);
        pollfd p = {fd, event, 0};
        const int ready = poll(&p, 1, left);
        // Like select, a socket with a pending error counts as ready.
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

int secondsToMs(int seconds)
{
    if (seconds <= 0)
        return 0;
    return seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

bool setTimeoutOption(int socket, int option, int seconds)
{
    timeval tv = {};
    tv.tv_sec = seconds;
    return setsockopt(socket, SOL_SOCKET, option, &tv, sizeof tv) == 0;
}

// One connection attempt; the connected socket, or -1 with `error` set.
int connectOnce(int port, const char* host, std::string& error)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        error = "cannot create socket";
        return -1;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        close(s);
        error = std::string("unknown host ") + host;
        return -1;
    }
    sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(port));

    const int flags = fcntl(s, F_GETFL);
    fcntl(s, F_SETFL, flags | O_NONBLOCK);
    const bool started =
        connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EINPROGRESS;
    fcntl(s, F_SETFL, flags);

    int pending = -1;
    socklen_t length = sizeof pending;
    if (started && waitFor(s, POLLOUT, 1000) > 0 && getsockopt(s, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 &&
        pending == 0)
        return s;
    close(s);
    error = std::string("unable to connect to ") + host + ":" + std::to_string(port);
    return -1;
}

} // namespace

HSocketLink::HSocketLink(int socket) : m_socket(socket) {}

int HSocketLink::read(unsigned char* buffer, int count)
{
    int done = 0;
    while (done < count) {
        const ssize_t n = recv(m_socket, buffer + done, static_cast<size_t>(count - done), 0);
        if (n == 0)
            throw HException("HSocketLink read connection closed");
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw HException("HSocketLink read error");
        }
        done += static_cast<int>(n);
    }
    return count;
}

int HSocketLink::write(const unsigned char* data, int count)
{
    int done = 0;
    while (done < count) {
        // A peer that has gone must give an error here, not SIGPIPE.
        const ssize_t n = send(m_socket, data + done, static_cast<size_t>(count - done), MSG_NOSIGNAL);
        if (n == 0)
            throw HException("HSocketLink write connection closed");
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw HException("HSocketLink write error");
        }
        done += static_cast<int>(n);
    }
    return count;
}

bool HSocketLink::bytesAvailable()
{
    int waiting = 0;
    return ioctl(m_socket, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool HSocketLink::waitWritable(int seconds)
{
    return waitFor(m_socket, POLLOUT, secondsToMs(seconds)) > 0;
}

bool HSocketLink::setSendTimeout(int seconds)
{
    return setTimeoutOption(m_socket, SO_SNDTIMEO, seconds);
}

bool HSocketLink::setReceiveTimeout(int seconds)
{
    return setTimeoutOption(m_socket, SO_RCVTIMEO, seconds);
}

void HSocketLink::setNoDelay(bool on)
{
    const int value = on ? 1 : 0;
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value);
}

int HSocketLink::readLine(char* buffer, int capacity)
{
    if (capacity <= 0)
        return 0;
    int stored = 0;
    while (stored < capacity - 1) {
        char c;
        const ssize_t n = recv(m_socket, &c, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 1) {
            buffer[stored] = '\0';
            return -1;
        }
        if (c == '\n') {
            if (stored > 0 && buffer[stored - 1] == '\r')
                --stored;
            break;
        }
        buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    return stored;
}

int HSocketLink::shutdownAndDrain()
{
    shutdown(m_socket, SHUT_WR);
    char block[1024];
    for (;;) {
        const ssize_t n = recv(m_socket, block, sizeof block, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return static_cast<int>(n);
    }
}

HClientSocketLink::HClientSocketLink(int port, const char* host, int timeoutSeconds) : HSocketLink(-1)
{
    if (!host)
        host = "";
    const uint32_t start = nowMs();
    std::string error;
    for (;;) {
        const uint32_t attempt = nowMs();
        m_socket = connectOnce(port, host, error);
        if (m_socket >= 0)
            return;
        if (static_cast<long long>((nowMs() - start) / 1000) > timeoutSeconds)
            break;
        // A refused connection fails at once: waiting for a server to start
        // would spin a processor, the one the server needs, without a pause.
        const uint32_t spent = nowMs() - attempt;
        if (spent < kRetryPauseMs)
            sleepMs(kRetryPauseMs - spent);
    }
    throw HException(error);
}

HClientSocketLink::HClientSocketLink(int connectedSocket) : HSocketLink(connectedSocket) {}

HClientSocketLink::~HClientSocketLink()
{
    if (m_socket != -1)
        close(m_socket);
}

HServerSocketLink::HServerSocketLink(int socket) : HSocketLink(socket) {}

HServerSocketLink::~HServerSocketLink()
{
    if (m_socket != -1)
        ::close(m_socket);
}
