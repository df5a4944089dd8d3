#pragma once
// Links over a connected TCP stream socket: the plain link, the client that
// connects to a host, and the server side of an accepted connection.
#include "HDataLink.h"

class HSocketLink : public HDataLink {
public:
    // Takes the descriptor; a plain link does not close it.
    explicit HSocketLink(int socket);

    // Transfer exactly count bytes and return count, or throw HException.
    // Block until done unless a socket-level time-out is set.
    int read(unsigned char* buffer, int count) override;
    int write(const unsigned char* data, int count) override;

    // True when bytes are waiting to be read.
    virtual bool bytesAvailable();
    // True when the socket can be written within that many seconds.
    virtual bool waitWritable(int seconds);

    // Whole seconds of SO_SNDTIMEO / SO_RCVTIMEO; true on success.
    bool setSendTimeout(int seconds);
    bool setReceiveTimeout(int seconds);
    void setNoDelay(bool on);
    // Reads one line into buffer (NUL-terminated, without LF or CR LF), at
    // most capacity - 1 characters; their number, or -1 when a byte fails to arrive.
    int readLine(char* buffer, int capacity);
    // Shuts down sending and reads until the peer closes; the last read's result.
    int shutdownAndDrain();

    int socketDescriptor() const { return m_socket; }

protected:
    int m_socket;
};

// A connection to host:port; closes its socket when destroyed.
class HClientSocketLink : public HSocketLink {
public:
    // Retries while the whole seconds elapsed do not exceed timeoutSeconds;
    // -1 makes a single attempt. Throws HException with the last error.
    HClientSocketLink(int port, const char* host, int timeoutSeconds);
    ~HClientSocketLink() override;

protected:
    // Takes over a socket already connected (a socketpair end, say) and
    // closes it when destroyed.
    explicit HClientSocketLink(int connectedSocket);
};

// A connection accepted by HSynchronousServer; closes its socket when destroyed.
class HServerSocketLink : public HSocketLink {
public:
    explicit HServerSocketLink(int socket);
    ~HServerSocketLink() override;

    // Has the server drop the connection after the current request.
    void close() { m_closing = true; }
    bool isClosing() const { return m_closing; }

private:
    bool m_closing = false;
};
