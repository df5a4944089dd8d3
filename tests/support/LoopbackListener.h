// A listening TCP socket on 127.0.0.1 with a port the system chose, for test
// servers that a client under test connects to.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A TCP socket bound to 127.0.0.1 on a port the system chose, with the port
// in *port; -1 when it cannot be made or bound.
inline int bindLoopback(int* port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// The listening descriptor with its port in *port, or -1 when the socket
// cannot be made, bound or put to listening.
inline int listenOnLoopback(int* port, int backlog = 1)
{
    const int fd = bindLoopback(port);
    if (fd >= 0 && listen(fd, backlog) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A closed loopback port: bound, never listening, so connects to it are
// refused and no other process can take it while the object lives.
class ClosedPort {
public:
    ClosedPort() : m_socket(bindLoopback(&m_port)) {}
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    ~ClosedPort()
    {
        if (m_socket >= 0)
            close(m_socket);
    }
    int port() const { return m_port; }

private:
    int m_port = 0;
    int m_socket = -1;
};
