/*
 * Runs the blocking client link and the single-threaded server over real loopback TCP sockets. The
 * fixture tests pair an HClientSocketLink with a raw accepted descriptor, so the test decides what
 * the peer sends and when it closes. The server tests mostly run an EchoServer loop on a second
 * thread and talk to it through client links, joining that thread before they look at what the
 * server recorded. Leaks are found by comparing the set of open descriptors before and after a
 * scope, which is why many objects live in inner braces. Failures are checked by their exact
 * message text, so rewording one in the library breaks tests here.
 */
#include "LoopbackListener.h"
#include "TestSupport.h"
#include "base/HException.h"
#include "base/HSocketLink.h"
#include "base/HSynchronousServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Compares descriptor numbers, so one that was closed and opened again since the snapshot does not
// count as new.
std::set<int> newFds(const std::set<int>& before)
{
    std::set<int> added;
    for (int fd : openFds()) {
        if (!before.count(fd))
            added.insert(fd);
    }
    return added;
}

bool closeOnExec(int fd)
{
    return fcntl(fd, F_GETFD) & FD_CLOEXEC;
}

// Tells which port the kernel picked after a bind to port 0; the field is in network byte order,
// hence ntohs.
int boundPort(int fd)
{
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

std::string toString(const unsigned char* bytes, int count)
{
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
}

// A failed ASSERT leaves just this helper, not the calling test, and the macro needs a void return
// type. MSG_NOSIGNAL turns a send to a closed peer into a failed assertion instead of a SIGPIPE.
void sendText(int fd, const std::string& text)
{
    ASSERT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

// A client connected to a raw loopback listener, with the accepted peer.
class SocketLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int port = 0;
        listener = listenOnLoopback(&port, 8);
        ASSERT_GE(listener, 0);
        // The kernel completes the handshake through the listener's backlog, so the constructor
        // can return before accept4 is called on this same thread.
        link = std::make_unique<HClientSocketLink>(port, "127.0.0.1", -1);
        // Bounds the wait to two seconds, so a connection that does not arrive fails the test
        // instead of hanging in accept4.
        pollfd p = {listener, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 2000), 1);
        peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(peer, 0);
    }

    void TearDown() override
    {
        link.reset();
        closePeer();
        close(listener);
    }

    // Setting peer to -1 lets a test close it early: TearDown then calls this again without
    // closing a number that may have been reused.
    void closePeer()
    {
        if (peer >= 0)
            close(peer);
        peer = -1;
    }

    int listener = -1;
    int peer = -1;
    std::unique_ptr<HClientSocketLink> link;
};

} // namespace

TEST(SocketLinkConnect, FailuresCarryTheirMessagesAndLeakNoSockets)
{
    const ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    const int port = closed.port();
    // Taken once ClosedPort exists, so a descriptor it may hold is in both sets and does not look
    // like a leak.
    const std::set<int> before = openFds();
    const std::string refused = "unable to connect to 127.0.0.1:" + std::to_string(port);

    auto start = Clock::now();
    EXPECT_EQ(messageOf([&] { HClientSocketLink(port, "127.0.0.1", -1); }), refused);
    EXPECT_LT(msSince(start), 1000);

    // Attempts go on while the whole seconds elapsed are at most 2, without
    // spinning the processor between refusals.
    start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    EXPECT_EQ(messageOf([&] { HClientSocketLink(port, "127.0.0.1", 2); }), refused);
    const long waited = msSince(start);
    // The whole seconds elapsed read 2 until 3000 ms have passed, so the link gives up after about
    // three seconds; both bounds leave some slack around that.
    EXPECT_GE(waited, 2900);
    EXPECT_LT(waited, 4500);
    // std::clock counts processor time, not waiting time. A loop that retried without sleeping
    // would use nearly three seconds of it.
    EXPECT_LT(double(std::clock() - cpuStart) / CLOCKS_PER_SEC, 0.5);

    EXPECT_EQ(messageOf([] { HClientSocketLink(80, "no-such-host.invalid", -1); }),
              "unknown host no-such-host.invalid");
    EXPECT_EQ(openFds(), before);
}

TEST(SocketLinkConnect, ClientSocketIsCloseOnExecAndClosedWithTheLink)
{
    int port = 0;
    const int listener = listenOnLoopback(&port, 8);
    ASSERT_GE(listener, 0);
    const std::set<int> before = openFds();
    {
        HClientSocketLink link(port, "localhost", 0);
        const std::set<int> added = newFds(before);
        // The link's own descriptor must be the one addition, so a socket left over from another
        // attempt at the name would show up here.
        ASSERT_EQ(added, std::set<int>{link.socketDescriptor()});
        EXPECT_TRUE(closeOnExec(link.socketDescriptor()));
    }
    EXPECT_EQ(openFds(), before);
    close(listener);
}

TEST_F(SocketLinkTest, TransfersExactCountsOverPartialReadsAndWrites)
{
    // The pause makes it likely that "abc" arrives alone, so read has to go back to the socket to
    // fill all eight bytes.
    std::thread sender([this] {
        sendText(peer, "abc");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sendText(peer, "defgh");
    });
    unsigned char got[8];
    EXPECT_EQ(link->read(got, 8), 8);
    sender.join();
    EXPECT_EQ(toString(got, 8), "abcdefgh");

    // More than the socket buffers hold: send takes it in parts.
    std::vector<unsigned char> data(8 << 20);
    // Values repeat after 256 bytes (i = 37 gives 259, stored as 3), so lost, doubled or swapped
    // parts show in the comparison unless they shift the data by a multiple of 256.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    std::vector<unsigned char> received;
    // Reading has to go on during the write: once the socket buffers are full, write blocks until
    // somebody drains the other end. The vector belongs to this thread until join.
    std::thread reader([&] {
        unsigned char block[65536];
        while (received.size() < data.size()) {
            const ssize_t n = recv(peer, block, sizeof block, 0);
            if (n <= 0)
                break;
            received.insert(received.end(), block, block + n);
        }
    });
    EXPECT_EQ(link->write(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    reader.join();
    EXPECT_TRUE(received == data);

    // Counts of zero or less come back unchanged. The peer has sent nothing more, so a read that
    // went to the socket here would block.
    EXPECT_EQ(link->read(got, 0), 0);
    EXPECT_EQ(link->write(got, -2), -2);
}

TEST_F(SocketLinkTest, PeerThatClosesFailsReadsAndWritesWithoutSignal)
{
    sendText(peer, "xyz");
    closePeer();
    unsigned char got[8];
    // Three of the eight bytes arrive before the end of the stream. The link reports that as a
    // failure, not as a short count.
    EXPECT_EQ(messageOf([&] { link->read(got, 8); }), "HSocketLink read connection closed");

    // Without MSG_NOSIGNAL the second write would kill the process with SIGPIPE.
    const std::vector<unsigned char> block(65536, 'w');
    std::string message;
    // The first writes can succeed, because the kernel accepts the data before the peer's reset
    // comes back. The loop writes up to 50 blocks until one fails.
    for (int i = 0; i < 50 && message.empty(); ++i) {
        try {
            link->write(block.data(), static_cast<int>(block.size()));
        } catch (const HException& e) {
            message = e.message;
        }
    }
    EXPECT_EQ(message, "HSocketLink write error");
}

TEST_F(SocketLinkTest, ReceiveTimeOutEndsAReadWithTheReadError)
{
    // The limits are in seconds. Nothing is sent, so the read ends after about 1000 ms, and 900
    // leaves room for timer rounding.
    ASSERT_TRUE(link->setReceiveTimeout(1));
    ASSERT_TRUE(link->setSendTimeout(1));
    unsigned char got[4];
    const auto start = Clock::now();
    EXPECT_EQ(messageOf([&] { link->read(got, 4); }), "HSocketLink read error");
    EXPECT_GE(msSince(start), 900);
    EXPECT_LT(msSince(start), 2500);
}

namespace {

// An empty handler is needed rather than SIG_IGN, because an ignored signal does not interrupt
// recv.
void ignoreSignal(int) {}

} // namespace

TEST_F(SocketLinkTest, InterruptedReadCarriesOn)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = ignoreSignal; // no SA_RESTART: recv fails with EINTR
    sigaction(SIGUSR1, &action, &previous);
    // The signal has to hit the thread blocked in recv; one sent to the whole process could be
    // handled on the other thread and disturb nothing.
    const pthread_t reader = pthread_self();
    std::thread interrupter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sendText(peer, "data");
    });
    unsigned char got[4];
    std::string message;
    // The exception must not leave the test while interrupter is still joinable, as destroying
    // such a thread calls std::terminate.
    try {
        link->read(got, 4);
    } catch (const HException& e) {
        message = e.message;
    }
    // Join before restoring the old action: the default action of SIGUSR1 ends the process, so the
    // signal must have been sent by then.
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(message, "");
    EXPECT_EQ(toString(got, 4), "data");
}

TEST_F(SocketLinkTest, ReadLineSplitsLinesAndStopsAtCapacity)
{
    sendText(peer, std::string("ab\r\nlonger line\nx\ry\ntail"));
    closePeer();
    char line[16];
    // Both characters of "\r\n" are dropped and not counted.
    EXPECT_EQ(link->readLine(line, 16), 2);
    EXPECT_STREQ(line, "ab");
    // A capacity of 7 holds six characters and the terminator. The rest of the line, " line",
    // stays for the next call.
    EXPECT_EQ(link->readLine(line, 7), 6);
    EXPECT_STREQ(line, "longer");
    EXPECT_EQ(link->readLine(line, 16), 5);
    EXPECT_STREQ(line, " line");
    // A '\r' that is not followed by '\n' is kept as text.
    EXPECT_EQ(link->readLine(line, 16), 3);
    EXPECT_STREQ(line, "x\ry");
    // The stream ends before a line end, which gives -1, yet the characters read so far are in the
    // buffer and terminated.
    EXPECT_EQ(link->readLine(line, 16), -1);
    EXPECT_STREQ(line, "tail");
}

TEST_F(SocketLinkTest, SocketQueriesAndOptions)
{
    EXPECT_FALSE(link->bytesAvailable());
    sendText(peer, "!");
    // Data may become readable a moment after send returns, so the query is repeated for up to two
    // seconds.
    const auto start = Clock::now();
    while (!link->bytesAvailable() && msSince(start) < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(link->bytesAvailable());
    EXPECT_TRUE(link->waitWritable(1));

    link->setNoDelay(true);
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    getsockopt(link->socketDescriptor(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length);
    EXPECT_NE(noDelay, 0);

    // A plain link leaves its descriptor open.
    {
        HSocketLink plain(peer);
    }
    // F_GETFD fails on a closed descriptor, so any other result shows that peer is still open.
    EXPECT_NE(fcntl(peer, F_GETFD), -1);
}

TEST_F(SocketLinkTest, ShutdownAndDrainReadsUntilThePeerCloses)
{
    // The two sides wait for each other: recv returns 0 once the link has shut down its sending
    // direction, and the drain ends when this thread closes the peer. The answer sent in between
    // must be read and discarded.
    std::thread answering([this] {
        char block[64];
        while (recv(peer, block, sizeof block, 0) > 0) {
        }
        sendText(peer, "late answer");
        closePeer();
    });
    EXPECT_EQ(link->shutdownAndDrain(), 0);
    answering.join();
}

namespace {

// Requests are four bytes: "quit" answers and closes, "fail" throws, "stop"
// ends the loop, anything else is echoed.
class EchoServer : public HSynchronousServer {
public:
    using HSynchronousServer::HSynchronousServer;

    // A throw from here, whether from the read or from "fail", reaches reportError through run()
    // and costs this one connection; the loop goes on.
    void serve(HServerSocketLink* link) override
    {
        unsigned char request[4];
        link->read(request, 4);
        const std::string text = toString(request, 4);
        if (text == "fail")
            throw HException("request failed");
        // There is no return here, so the client still gets its "stop" echoed before the loop
        // ends.
        if (text == "stop")
            stop();
        if (text == "quit") {
            link->write(reinterpret_cast<const unsigned char*>("bye!"), 4);
            link->close();
            return;
        }
        link->write(request, 4);
    }

    void reportError(const char* message) override { errors.push_back(message); }

    // Stops at the first quiet period, so run() returns by itself and idles counts exactly one.
    void idle() override
    {
        ++idles;
        stop();
    }

    HServerSocketLink* createLink(int socket) override
    {
        // Once one accepted socket lacks the flag the result stays false, whatever the later ones
        // have.
        acceptedCloseOnExec = acceptedCloseOnExec && closeOnExec(socket);
        HServerSocketLink* link = HSynchronousServer::createLink(socket);
        if (receiveTimeout)
            link->setReceiveTimeout(receiveTimeout);
        return link;
    }

    // These are written by the thread inside run(), so tests read them after join().
    // receiveTimeout goes the other way and is set before the loop starts.
    std::vector<std::string> errors;
    int idles = 0;
    int receiveTimeout = 0;
    bool acceptedCloseOnExec = true;
};

// Sends exactly four bytes, so text needs at least four characters, and then waits for a four-byte
// answer.
std::string request(HSocketLink& link, const char* text)
{
    link.write(reinterpret_cast<const unsigned char*>(text), 4);
    unsigned char answer[4];
    link.read(answer, 4);
    return toString(answer, 4);
}

// The read blocks until the server drops the connection, so this also waits for the server to get
// that far.
std::string readFails(HSocketLink& link)
{
    unsigned char byte;
    return messageOf([&] { link.read(&byte, 1); });
}

} // namespace

TEST(SocketServer, ServesConnectionsAndDropsThoseThatCloseFailOrGo)
{
    const std::set<int> before = openFds();
    {
        // Port 0 lets the kernel choose. The socket listens once the constructor is done, so
        // clients may connect before the loop thread gets going.
        EchoServer server(0, true, 0);
        std::thread loop([&] { server.run(); });
        HClientSocketLink a(server.port(), "127.0.0.1", -1);
        HClientSocketLink b(server.port(), "127.0.0.1", -1);
        EXPECT_EQ(request(a, "ping"), "ping");
        EXPECT_EQ(request(b, "pong"), "pong");

        EXPECT_EQ(request(a, "quit"), "bye!");
        EXPECT_EQ(readFails(a), "HSocketLink read connection closed");
        EXPECT_EQ(request(b, "more"), "more");

        b.write(reinterpret_cast<const unsigned char*>("fail"), 4);
        EXPECT_EQ(readFails(b), "HSocketLink read connection closed");

        {
            // Connects and leaves without sending, so the read in serve meets the end of the
            // stream.
            HClientSocketLink gone(server.port(), "127.0.0.1", -1);
        }
        HClientSocketLink c(server.port(), "127.0.0.1", -1);
        EXPECT_EQ(request(c, "stay"), "stay");
        HClientSocketLink d(server.port(), "127.0.0.1", -1);
        EXPECT_EQ(request(d, "stop"), "stop");
        loop.join();

        // Ending the loop drops every connection still open.
        EXPECT_EQ(readFails(c), "HSocketLink read connection closed");
        // The first entry comes from "fail" on b, the second from the client that left. "quit"
        // adds none, because serve closed that link itself and returned normally.
        EXPECT_EQ(server.errors, (std::vector<std::string>{"request failed", "HSocketLink read connection closed"}));
        EXPECT_TRUE(server.acceptedCloseOnExec);
        EXPECT_EQ(server.idles, 0);
    }
    EXPECT_EQ(openFds(), before);
}

TEST(SocketServer, StalledRequestTimesOutAndOthersAreServedAfter)
{
    EchoServer server(0, false, 0);
    server.receiveTimeout = 1;
    std::thread loop([&] { server.run(); });
    HClientSocketLink stalled(server.port(), "127.0.0.1", -1);
    // Two of the four bytes keep serve blocked in its read, and with it the loop that serves the
    // others.
    stalled.write(reinterpret_cast<const unsigned char*>("ab"), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    HClientSocketLink next(server.port(), "127.0.0.1", -1);
    const auto start = Clock::now();
    EXPECT_EQ(request(next, "next"), "next");
    // The one-second limit on the stalled read started about 100 ms earlier, so next waits roughly
    // 900 ms for its answer.
    EXPECT_GE(msSince(start), 800);
    EXPECT_EQ(readFails(stalled), "HSocketLink read connection closed");
    EXPECT_EQ(request(next, "stop"), "stop");
    loop.join();
    EXPECT_EQ(server.errors, std::vector<std::string>{"HSocketLink read error"});
}

TEST(SocketServer, QuietWaitCallsIdle)
{
    // The last argument is the quiet period in seconds. No client connects, so run() can be called
    // on the test's own thread.
    EchoServer server(0, false, 1);
    const auto start = Clock::now();
    server.run();
    EXPECT_EQ(server.idles, 1);
    EXPECT_GE(msSince(start), 900);
    EXPECT_LT(msSince(start), 2500);
}

TEST(SocketServer, ListensOnLoopbackUnlessAskedForAnotherAddress)
{
    // A null bindAddress leaves the argument out altogether, which tests the constructor's
    // default. The listening socket is found as the one new descriptor.
    const auto listeningAddress = [](const char* bindAddress) {
        const std::set<int> before = openFds();
        std::unique_ptr<EchoServer> server = bindAddress ? std::make_unique<EchoServer>(0, false, 0, bindAddress)
                                                         : std::make_unique<EchoServer>(0, false, 0);
        const std::set<int> added = newFds(before);
        EXPECT_EQ(added.size(), 1u);
        const int fd = *added.begin();
        EXPECT_TRUE(closeOnExec(fd));
        EXPECT_EQ(boundPort(fd), server->port());
        sockaddr_in address = {};
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        char text[INET_ADDRSTRLEN];
        return std::string(inet_ntop(AF_INET, &address.sin_addr, text, sizeof text));
    };
    EXPECT_EQ(listeningAddress(nullptr), "127.0.0.1");
    EXPECT_EQ(listeningAddress("0.0.0.0"), "0.0.0.0");
}

TEST(SocketServer, PortInUseOrBadAddressCannotBind)
{
    int port = 0;
    const int taken = listenOnLoopback(&port, 8);
    ASSERT_GE(taken, 0);
    const std::set<int> before = openFds();
    // An object whose constructor throws gets no destructor call, so the unchanged descriptor set
    // shows that the socket was released on the way out.
    EXPECT_EQ(messageOf([&] { EchoServer(port, false, 0); }), "cannot bind socket");
    EXPECT_EQ(messageOf([] { EchoServer(0, false, 0, "not-an-address"); }), "cannot bind socket");
    EXPECT_EQ(openFds(), before);
    close(taken);
}

namespace {

// Throws a type that run() does not turn into a reportError call, and does so without reading the
// request.
class ThrowingServer : public HSynchronousServer {
public:
    using HSynchronousServer::HSynchronousServer;
    void serve(HServerSocketLink*) override { throw std::runtime_error("not ours"); }
};

} // namespace

TEST(SocketServer, ForeignExceptionLeavesRunAndTheServerStillClosesEverything)
{
    const std::set<int> before = openFds();
    {
        ThrowingServer server(0, false, 0);
        HClientSocketLink client(server.port(), "127.0.0.1", -1);
        client.write(reinterpret_cast<const unsigned char*>("x"), 1);
        // run() is called on this thread so that the exception can be caught; leaving a
        // std::thread function it would terminate the process.
        EXPECT_THROW(server.run(), std::runtime_error);
    }
    // The connection was accepted inside run(), so the server has to release that descriptor as
    // well as its listening socket.
    EXPECT_EQ(openFds(), before);
}
