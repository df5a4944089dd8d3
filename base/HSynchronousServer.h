#pragma once
// A single-threaded TCP server: listens on a port and serves every readable
// connection in turn from one wait loop.
#include <vector>

class HServerSocketLink;

class HSynchronousServer {
public:
    // Listens on bindAddress (IPv4 dotted form; loopback unless the caller
    // asks for another) at port, 0 for one the system picks. Throws HException.
    HSynchronousServer(int port, bool noDelay, int timeoutSeconds, const char* bindAddress = "127.0.0.1");
    virtual ~HSynchronousServer();
    HSynchronousServer(const HSynchronousServer&) = delete;
    HSynchronousServer& operator=(const HSynchronousServer&) = delete;

    // Messages of exceptions caught by the loop; nothing in the base.
    virtual void reportError(const char* message);
    // Seconds a wait lasts before idle is called; 0 waits without limit.
    virtual int timeoutSeconds();
    // Reads one request from the readable connection and answers it.
    virtual void serve(HServerSocketLink* link) = 0;
    virtual void idle();
    // Wraps an accepted socket; overrides return a derived link.
    virtual HServerSocketLink* createLink(int socket);

    // Serves until stop is called; then drops every connection.
    void run();
    // Ends run after the current pass.
    void stop() { m_running = false; }

    // The port listened on.
    int port() const { return m_port; }

private:
    void dropLink(std::vector<HServerSocketLink*>::size_type index);
    void acceptConnection();
    void dropAllLinks();

    int m_port;
    int m_listenSocket = -1;
    std::vector<HServerSocketLink*> m_links; // owned, in order of acceptance
    bool m_running = false;
    bool m_noDelay;
    int m_timeoutSeconds;
};
