#include "HSynchronousServer.h"

#include "HException.h"
#include "HSocketLink.h"

#include <arpa/inet.h>
#include <climits>
#include <cstddef>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

HSynchronousServer::HSynchronousServer(int port, bool noDelay, int timeoutSeconds, const char* bindAddress)
    : m_port(port), m_noDelay(noDelay), m_timeoutSeconds(timeoutSeconds)
{
    m_listenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenSocket < 0)
        throw HException("cannot create accept socket");

    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    if (!bindAddress || inet_pton(AF_INET, bindAddress, &address.sin_addr) != 1 ||
        bind(m_listenSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(m_listenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_listenSocket);
        throw HException("cannot bind socket");
    }
    m_port = ntohs(address.sin_port);
    if (listen(m_listenSocket, 128) != 0) {
        close(m_listenSocket);
        throw HException("cannot listen on socket");
    }
}

// Also drops connections left by a handler exception that escaped run.
HSynchronousServer::~HSynchronousServer()
{
    dropAllLinks();
    close(m_listenSocket);
}

void HSynchronousServer::reportError(const char*) {}

int HSynchronousServer::timeoutSeconds()
{
    return m_timeoutSeconds;
}

void HSynchronousServer::idle() {}

HServerSocketLink* HSynchronousServer::createLink(int socket)
{
    return new HServerSocketLink(socket);
}

void HSynchronousServer::run()
{
    m_running = true;
    std::vector<pollfd> watched;
    while (m_running) {
        // poll rather than select: descriptors beyond FD_SETSIZE stay safe.
        watched.assign(1, pollfd{m_listenSocket, POLLIN, 0});
        for (HServerSocketLink* link : m_links)
            watched.push_back(pollfd{link->socketDescriptor(), POLLIN, 0});

        const int seconds = timeoutSeconds();
        const int waitMs = seconds <= 0 ? -1 : seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
        const int ready = poll(watched.data(), watched.size(), waitMs);
        if (ready == 0) {
            idle();
            continue;
        }
        if (ready < 0)
            continue;

        if (watched[0].revents & POLLIN)
            acceptConnection();

        // Links accepted in this pass follow the watched ones and wait for the next pass.
        std::vector<HServerSocketLink*>::size_type index = 0;
        for (std::size_t k = 1; k < watched.size(); ++k) {
            HServerSocketLink* link = m_links[index];
            // A closed or failed peer is served too: its read throws and drops the link.
            if (!(watched[k].revents & (POLLIN | POLLHUP | POLLERR))) {
                ++index;
                continue;
            }
            try {
                serve(link);
            } catch (const HException& e) {
                reportError(e.message.c_str());
                link->close();
            }
            if (link->isClosing())
                dropLink(index);
            else
                ++index;
        }
    }
    dropAllLinks();
}

void HSynchronousServer::acceptConnection()
{
    const int socket = accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0)
        return;
    HServerSocketLink* link = nullptr;
    try {
        link = createLink(socket);
    } catch (const HException& e) {
        reportError(e.message.c_str());
    }
    if (!link) {
        close(socket);
        return;
    }
    m_links.push_back(link);
    if (m_noDelay)
        link->setNoDelay(true);
}

void HSynchronousServer::dropLink(std::vector<HServerSocketLink*>::size_type index)
{
    delete m_links[index];
    m_links.erase(m_links.begin() + static_cast<std::ptrdiff_t>(index));
}

void HSynchronousServer::dropAllLinks()
{
    for (HServerSocketLink* link : m_links)
        delete link;
    m_links.clear();
}
