// The GDB remote-protocol link against scripted servers on loopback.
#include "target/gdb/GdbServerClientLink.h"

#include "GdbRemoteHarness.h"
#include "ScriptedGdbServer.h"

#include "base/HException.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Frames = std::vector<std::string>;

// Keeps the text of each call as its own entry, so a test can check what the first output packet
// alone decoded to.
class ConsoleRecorder : public GdbServerClientLinkHelper {
public:
    void consoleOutput(const char* text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// The defaults give a link without a helper that checks checksums and has no log file and no
// target file, so a test sets just the option it is about.
struct LinkOptions {
    GdbServerClientLinkHelper* helper = nullptr;
    bool ignoreChecksumErrors = false;
    int registerAccess = 0;
    QString logFile;
    QString targetXmlFile;
};

// The constructor carries out the whole handshake before it returns, so a caller gets a link ready
// for requests, or the HException that ended the attempt. The script and responder of the server
// must therefore be set up before this call.
std::unique_ptr<GdbServerClientLink> connectTo(ScriptedGdbServer& server, const LinkOptions& options = LinkOptions())
{
    return std::unique_ptr<GdbServerClientLink>(
        new GdbServerClientLink(options.helper, 32, server.port(), "127.0.0.1", 2, 2, 2, options.ignoreChecksumErrors,
                                options.registerAccess, options.logFile, options.targetXmlFile));
}

// The message of the HException that connecting throws, or "" when it connects.
std::string connectError(ScriptedGdbServer& server, const LinkOptions& options = LinkOptions())
{
    try {
        // The returned link is a temporary and is destroyed at the end of this statement, so a
        // successful attempt leaves no open connection behind.
        connectTo(server, options);
    } catch (const HException& e) {
        return e.message;
    }
    return std::string();
}

// Sends one request after the handshake and answers its ordinary reply.
std::string request(GdbServerClientLink& link, const char* body)
{
    // A link whose target has exited throws here already, before it waits for a reply.
    link.sendPacketNoAck(body);
    const int length = link.waitForReply(true);
    // The string is built from the returned length and not from a terminating zero, so reply bytes
    // of value zero would be kept.
    return std::string(link.replyBuffer(), static_cast<size_t>(length));
}

// An element as "tag(sorted attributes)[children]", text as "#text".
std::string outline(const QDomNode& node)
{
    // Text nodes end the recursion; any other node is treated as an element, which is enough for
    // the documents used here.
    if (node.isText())
        return "#" + node.nodeValue().toStdString();
    const QDomElement element = node.toElement();
    std::string text = element.tagName().toStdString();
    QStringList attributes;
    for (int i = 0; i < element.attributes().count(); ++i) {
        const QDomAttr attribute = element.attributes().item(i).toAttr();
        attributes << attribute.name() + "=" + attribute.value();
    }
    // QDom keeps attributes in no dependable order. Sorting them makes the outline the same on
    // each run, as in "reg(bitsize=32 name=r0)" for an element that was written with name first.
    attributes.sort();
    if (!attributes.isEmpty())
        text += "(" + attributes.join(' ').toStdString() + ")";
    std::vector<std::string> children;
    // Children keep document order, because the tests must see an included element at the very
    // place where its include stood.
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        children.push_back(outline(child));
    if (!children.empty()) {
        text += "[";
        for (size_t i = 0; i < children.size(); ++i)
            text += (i ? "," : "") + children[i];
        text += "]";
    }
    return text;
}

// The bodies sent to a server that offers no further features, in order. Tests compare with the
// complete list, so one additional request during connecting makes them fail. "!" is sent even
// when no-ack mode was refused.
const Frames handshakeFrames = {"qSupported:vContSupported+", "vMustReplyEmpty", "QStartNoAckMode", "!"};

} // namespace

// With the default script the link takes its packet size from the PacketSize=1000 reply, read as
// hexadecimal, and regards the target as stopped from the start.
TEST(GdbLinkHandshake, NegotiatesAndSwitchesToNoAckMode)
{
    ScriptedGdbServer server;
    server.script().replies["m0,4"] = "01020304";
    auto link = connectTo(server);
    EXPECT_EQ(link->packetSize(), 0x1000u);
    EXPECT_FALSE(link->hasMemoryMap());
    EXPECT_FALSE(link->hasRegisters());
    EXPECT_TRUE(link->isStopped());
    // Without a memory-map or features entry in the reply there is nothing more to fetch, so the
    // list stops at the four handshake bodies.
    EXPECT_EQ(server.received(), handshakeFrames);
    EXPECT_TRUE(server.inNoAckMode());
    // The client acknowledged the three replies of acknowledged mode, then no more.
    EXPECT_EQ(request(*link, "m0,4"), "01020304");
    // Four handshake frames and the memory request make five.
    EXPECT_TRUE(server.waitForFrames(5));
    EXPECT_EQ(server.acksReceived(), 3);
    // Compares the raw frame and not just its body, so the "$", the "#" and the checksum digits
    // are covered even though nothing is acknowledged any more.
    EXPECT_EQ(server.receivedFrames().back(), ScriptedGdbServer::frame("m0,4"));
}

// An empty reply to QStartNoAckMode means that the server does not know the packet. The link then
// has to go on acknowledging for its whole life, or the server would wait for the missing "+".
TEST(GdbLinkHandshake, StaysAcknowledgedWhenNoAckModeIsRefused)
{
    // qemu answers QStartNoAckMode empty and keeps acknowledging.
    ScriptedGdbServer server;
    server.script().noAckReply = "";
    server.script().replies["m0,4"] = "aabbccdd";
    auto link = connectTo(server);
    EXPECT_FALSE(server.inNoAckMode());
    EXPECT_EQ(request(*link, "m0,4"), "aabbccdd");
    // No reply is scripted for this body, so the script's default of "OK" comes back.
    EXPECT_EQ(request(*link, "m4,4"), "OK");
    // Every reply, "!" and the two requests included, was acknowledged.
    EXPECT_TRUE(server.waitForAcks(6));
    // The last acknowledgement leaves the client after the reply was taken, so the count is
    // compared only after the wait above. Four handshake replies and two requests make six.
    EXPECT_EQ(server.acksReceived(), 6);
}

// The size is checked once the complete list has been read, so what counts is the last PacketSize
// entry and not the first.
TEST(GdbLinkHandshake, FeatureListDecidesPacketSizeAndFlags)
{
    struct Case {
        const char* features;
        const char* error;
        uint32_t packetSize;
    };
    // The smallest accepted size is 0x80, so 7f is refused, as is a list without a size or with
    // one that is not hexadecimal. In "PacketSize=10;;PacketSize=200" the empty entry is skipped
    // and the 0x10, too small by itself, is replaced by 0x200; the reverse order ends at 0x10 and
    // fails. A huge value is cut down to maxPacketSize and not refused.
    const Case cases[] = {
        {"qXfer:features:read+", "invalid packet size", 0},
        {"PacketSize=7f", "invalid packet size", 0},
        {"PacketSize=zz", "invalid packet size", 0},
        {"PacketSize=80", "", 0x80},
        {"PacketSize=10;;PacketSize=200", "", 0x200},
        {"PacketSize=200;PacketSize=10", "invalid packet size", 0},
        {"PacketSize=ffffffff", "", GdbServerClientLink::maxPacketSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features);
        ScriptedGdbServer server;
        server.script().features = c.features;
        // An empty error text marks a row that has to connect; the other rows have no link whose
        // size could be read.
        if (*c.error) {
            EXPECT_EQ(connectError(server), c.error);
            continue;
        }
        auto link = connectTo(server);
        EXPECT_EQ(link->packetSize(), c.packetSize);
    }
}

// A feature counts only when spelled in the same letter case and closed by "+". Accepting "read-"
// would make the link ask for a document that the server has just said it does not offer.
TEST(GdbLinkHandshake, FeatureNamesMatchExactly)
{
    const char* const lookalikes[] = {"qXfer:Features:read+", "qXfer:features:read-", "qXfer:features:read"};
    for (const char* lookalike : lookalikes) {
        SCOPED_TRACE(lookalike);
        ScriptedGdbServer server;
        server.script().features = std::string("PacketSize=400;") + lookalike;
        auto link = connectTo(server);
        EXPECT_FALSE(link->hasRegisters());
        // The plain four frames show that target.xml was not even requested.
        EXPECT_EQ(server.received(), handshakeFrames);
    }
}

// The thread selection follows the usual handshake frames. Its form depends on the multiprocess
// entry: "Hgp0.0" names process and thread, "Hgp0" only the thread.
TEST(GdbLinkHandshake, ThreadsFeatureSelectsTheGeneralThread)
{
    ScriptedGdbServer server;
    server.script().features = "PacketSize=400;qXfer:threads:read+;multiprocess+;vContSupported+";
    // The link is gone again after this line. Its target counts as stopped, so destroying it sends
    // nothing and the last body received is still the one from connecting.
    connectTo(server);
    EXPECT_EQ(server.received().back(), "Hgp0.0");

    ScriptedGdbServer single;
    single.script().features = "PacketSize=400;qXfer:threads:read+";
    connectTo(single);
    EXPECT_EQ(single.received().back(), "Hgp0");
}

// The protocol requires an empty reply to an unknown "v" packet. A server that says "OK" to this
// one could not be believed about other packets, so connecting fails.
TEST(GdbLinkHandshake, NonEmptyMustReplyEmptyFails)
{
    ScriptedGdbServer server;
    server.script().replies["vMustReplyEmpty"] = "OK";
    EXPECT_EQ(connectError(server), "unexpected reply");
}

TEST(GdbLinkFraming, NegativeAcknowledgementResendsTheSameFrame)
{
    ScriptedGdbServer server;
    // Counts only the qSupported frames, since the comparison before the && keeps other bodies
    // from increasing it. The first one is refused with "-", the repeated one gets its normal
    // reply.
    int supported = 0;
    server.setResponder([&](const std::string& body) {
        if (body.compare(0, 10, "qSupported") == 0 && supported++ == 0)
            return std::string("-");
        return ScriptedGdbServer::frame(server.script().answer(body));
    });
    auto link = connectTo(server);
    const Frames frames = server.receivedFrames();
    // An ASSERT, because the lines below index the first two frames.
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0], ScriptedGdbServer::frame("qSupported:vContSupported+"));
    // The refused frame comes again byte for byte, checksum included, before the handshake moves
    // on.
    EXPECT_EQ(frames[1], frames[0]);
}

// qemu, reached while its machine runs, stops it and reports the stop before
// it acknowledges the first frame: the report is taken, the frame not repeated.
TEST(GdbLinkFraming, FrameBeforeTheAcknowledgementIsTakenNotAnsweredByAResend)
{
    ScriptedGdbServer server;
    // The server must not put its own "+" in front, since the order of stop report and
    // acknowledgement is the point here; the responder adds each "+" itself.
    server.setAutoAck(false);
    int supported = 0;
    // Stays true up to and including the reply to QStartNoAckMode. The acknowledgement is chosen
    // before the flag is cleared, so that reply still carries its "+" and the later ones carry
    // none.
    bool acknowledged = true;
    server.setResponder([&](const std::string& body) {
        const std::string reply = ScriptedGdbServer::frame(server.script().answer(body));
        if (body.compare(0, 10, "qSupported") == 0 && supported++ == 0)
            return "$T02thread:p01.01;#03+" + reply;
        const std::string ack = acknowledged ? "+" : "";
        if (body == "QStartNoAckMode")
            acknowledged = false;
        return ack + reply;
    });
    auto link = connectTo(server);
    const Frames frames = server.receivedFrames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0], ScriptedGdbServer::frame("qSupported:vContSupported+"));
    // A different second frame means that the link moved on to vMustReplyEmpty and did not take
    // the early "$" for a refusal.
    EXPECT_NE(frames[1], frames[0]);
    // Starts as true so that the false expected below has to come from pollStop. The early report
    // only confirms that the target is stopped and is not announced as a new stop.
    bool justStopped = true;
    EXPECT_TRUE(link->pollStop(&justStopped));
    EXPECT_FALSE(justStopped);
}

TEST(GdbLinkFraming, AcknowledgementAndStartBytesAreChecked)
{
    struct Case {
        const char* raw; // the answer to qSupported, acknowledgement included
        const char* error;
    };
    // The rows fail at successive points: a byte that is neither "+" nor "-", a byte after the
    // acknowledgement that does not open a frame, more than one acknowledgement, and a checksum
    // that does not match. The bytes of "PacketSize=400" add up to c4 modulo 256, so "#00" is
    // wrong.
    const Case cases[] = {
        {"*", "unexpected result"},
        {"+x", "$ expected"},
        {"+++$PacketSize=400#00", "$ expected"},
        {"+$PacketSize=400#00", "checksum error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        ScriptedGdbServer server;
        // Each row brings its own acknowledgement, and an automatic "+" would shift the bytes
        // under test.
        server.setAutoAck(false);
        server.setResponder([&](const std::string&) { return std::string(c.raw); });
        EXPECT_EQ(connectError(server), c.error);
    }
}

TEST(GdbLinkFraming, ChecksumDigitsMustBeLowercaseUnlessIgnored)
{
    for (const bool ignore : {false, true}) {
        ScriptedGdbServer server;
        // "m0,1" gets the right checksum in the wrong letter case, "m1,1" gets characters that are
        // not digits at all. Other bodies are framed correctly, so the handshake succeeds in both
        // modes.
        server.setResponder([&](const std::string& body) {
            if (body == "m0,1")
                return std::string("$OK#9A");
            if (body == "m1,1")
                return std::string("$OK#zz");
            return ScriptedGdbServer::frame(server.script().answer(body));
        });
        LinkOptions options;
        options.ignoreChecksumErrors = ignore;
        auto link = connectTo(server, options);
        // 0x4f and 0x4b add up to 0x9a, so "9A" differs from the correct digits in letter case
        // alone.
        EXPECT_EQ(ScriptedGdbServer::frame("OK"), "$OK#9a");
        // Even when ignored, the two characters after "#" have to be consumed, or the second
        // request would start reading in the middle of the first reply.
        if (ignore) {
            EXPECT_EQ(request(*link, "m0,1"), "OK");
            EXPECT_EQ(request(*link, "m1,1"), "OK");
        } else {
            try {
                request(*link, "m0,1");
                ADD_FAILURE() << "no checksum error";
            } catch (const HException& e) {
                EXPECT_EQ(e.message, "checksum error");
            }
        }
    }
}

// At packet size 0x80 the link keeps 127 bytes of a reply and reads the rest without storing it.
// The 300 letters add up to ac modulo 256 while the first 127 alone give 1f, so the request
// succeeds only if the dropped bytes are summed as well.
TEST(GdbLinkFraming, LongReplyKeepsItsHeadAndChecksumCoversAll)
{
    ScriptedGdbServer server;
    server.script().features = "PacketSize=80";
    const std::string text(300, 'a');
    server.script().replies["m0,1"] = text;
    auto link = connectTo(server);
    EXPECT_EQ(request(*link, "m0,1"), text.substr(0, 127));
}

TEST(GdbLinkFraming, ClosedConnectionEndsAWaitAtOnce)
{
    ScriptedGdbServer server;
    // Four frames are exactly the handshake, so connecting still succeeds and the close meets the
    // first request.
    server.closeAfterFrames(4);
    auto link = connectTo(server);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(request(*link, "m0,4"), HException);
    // The time limit separates a noticed close from a wait that merely runs into its time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(GdbLinkConnect, UnreachableServerAndBadPortFail)
{
    int port = 0;
    {
        // The server lives just long enough to be given a port. After this block nothing listens
        // there, which gives a port number that is valid but refuses connections.
        ScriptedGdbServer gone;
        port = gone.port();
    }
    try {
        GdbServerClientLink link(nullptr, 32, port, "127.0.0.1", 0, 1, 1, false, 0, QString(), QString());
        ADD_FAILURE() << "connected to a closed port";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "unable to connect to 127.0.0.1:" + std::to_string(port));
    }
    // The valid range ends at 65535. If 70000 were cut to 16 bits it would quietly become port
    // 4464, so the number has to be checked before it is narrowed.
    for (const int bad : {0, -1, 65536, 70000}) {
        try {
            GdbServerClientLink link(nullptr, 32, bad, "127.0.0.1", 0, 1, 1, false, 0, QString(), QString());
            ADD_FAILURE() << "port " << bad << " accepted";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "invalid port number");
        }
    }
}

TEST(GdbLinkReplies, AsynchronousPacketsAreTakenWhileWaiting)
{
    struct Case {
        const char* packet;
        bool asynchronous;
    };
    // What looks like a stop, console or file packet may also be memory data, so the form decides.
    // "T" needs two lowercase hexadecimal digits behind it, "O" a digit or nothing, which keeps
    // "OK" a reply, and "N" must stand alone. "FF01" begins like a file request but is data in
    // uppercase digits.
    const Case cases[] = {
        {"T05thread:01;", true},
        {"S11", true},
        {"T5", false},
        {"TAB", false},
        {"O48690a", true},
        {"O", true},
        {"OK", false},
        {"O4", true},
        {"F", true},
        {"Fopen,1,2", true},
        {"Fisatty,1", true},
        {"FF01", false}, // data in upper-case digits
        {"FFxx", false},
        {"w00", true},
        {"wzz", false},
        {"N", true},
        {"N1", false},
        {"", false},
        {"E01", false},
    };
    ConsoleRecorder console;
    ScriptedGdbServer server;
    std::string pending;
    // Each probe is answered by two frames, the packet under test and then "OK". Which of them the
    // link returns tells how it classified the first.
    server.setResponder([&](const std::string& body) {
        if (body == "probe")
            return ScriptedGdbServer::frame(pending) + ScriptedGdbServer::frame("OK");
        return ScriptedGdbServer::frame(server.script().answer(body));
    });
    LinkOptions options;
    options.helper = &console;
    auto link = connectTo(server, options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet);
        // The responder captured this string by reference, so it has to be set before the probe is
        // sent.
        pending = c.packet;
        EXPECT_EQ(request(*link, "probe"), c.asynchronous ? "OK" : c.packet);
        if (!c.asynchronous) {
            EXPECT_EQ(link->waitForReply(true), 2); // the OK behind it
        }
        // Without wait one packet is taken; asynchronous ones answer 0.
        link->sendPacketNoAck("probe");
        // An empty packet also gives 0 here; the waiting call above is what tells it from an
        // asynchronous one.
        EXPECT_EQ(link->waitForReply(false), c.asynchronous ? 0 : static_cast<int>(strlen(c.packet)));
        // Takes the "OK" that is still queued. If it stayed there, the next row would read it as
        // the answer to its own probe.
        EXPECT_EQ(link->waitForReply(false), 2);
    }
    EXPECT_FALSE(link->hasExited());
    // "O" and a hexadecimal digit is console output, decoded into the helper.
    ASSERT_GE(console.texts.size(), 2u);
    // 48, 69 and 0a are "H", "i" and a newline. The row "O48690a" is the first one with console
    // output, so its text is the first entry.
    EXPECT_EQ(console.texts[0], "Hi\n");
}

// "W" and "X" both end the target, with or without further fields behind the code. A waiting
// request cannot get its reply any more and throws; the link remembers the exit for later calls.
TEST(GdbLinkReplies, ExitReplyEndsTheTarget)
{
    for (const char* exit : {"W00", "X09", "W00;process:1"}) {
        SCOPED_TRACE(exit);
        ScriptedGdbServer server;
        server.script().replies["vCont;c:0"] = exit;
        auto link = connectTo(server);
        try {
            request(*link, "vCont;c:0");
            ADD_FAILURE() << "no exit reported";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, "the target has exited");
        }
        EXPECT_TRUE(link->hasExited());
        // The count taken before the refused request shows that the exception comes before
        // anything is written to the socket.
        const size_t sent = server.received().size();
        EXPECT_THROW(link->sendPacketNoAck("m0,4"), HException);
        EXPECT_EQ(server.received().size(), sent);
    }
    // Without wait the exit is taken as a stop.
    ScriptedGdbServer server;
    auto link = connectTo(server);
    // Sent without a request, as when the target ends while nobody is waiting for a reply.
    server.push(ScriptedGdbServer::frame("X09"));
    EXPECT_EQ(link->waitForReply(false), 0);
    EXPECT_TRUE(link->hasExited());
}

// A slice is two bytes smaller than the packet size: 0x80 gives 0x7e, or 126. One byte of the
// difference holds the leading "m" or "l" that says whether more follows.
TEST(GdbLinkXfer, ObjectIsReadInSlicesOfThePacketSize)
{
    ScriptedGdbServer server;
    server.script().features = "PacketSize=80";
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    server.script().documents["features:big.xml"] = text;
    auto link = connectTo(server);
    EXPECT_EQ(link->readXferObject("features", "big.xml").toStdString(), text);
    Frames requests;
    for (const std::string& body : server.received()) {
        if (body.compare(0, 6, "qXfer:") == 0)
            requests.push_back(body);
    }
    // Rounds up. Ten lines of 7 bytes and thirty of 8 make 310 bytes, and (310 + 125) / 126 gives
    // 3 requests.
    ASSERT_EQ(requests.size(), (text.size() + 125) / 126);
    EXPECT_EQ(requests[0], "qXfer:features:read:big.xml:0,7e");
    // The offset grows by the bytes received so far, and both numbers are hexadecimal.
    EXPECT_EQ(requests[1], "qXfer:features:read:big.xml:7e,7e");
}

TEST(GdbLinkXfer, ErrorOrEmptyPartEndsTheObject)
{
    ScriptedGdbServer server;
    // "m" promises more data but brings none. The offset would not move, so a reader that believed
    // it would repeat this same request for ever. The length ffe is the default packet size 0x1000
    // less two.
    server.script().replies["qXfer:features:read:empty.xml:0,ffe"] = "m";
    auto link = connectTo(server);
    EXPECT_TRUE(link->readXferObject("features", "missing.xml").isEmpty());
    // An object that cannot be read gives a document without a root element and no exception, so
    // callers have to test for that.
    EXPECT_TRUE(link->readXferDocument("features", "missing.xml").documentElement().isNull());
    EXPECT_TRUE(link->readXferObject("features", "empty.xml").isEmpty());
}

// Each include is replaced by the root element of the document it names, at the same place among
// its siblings. The included document's own includes are resolved too, and an empty href just
// disappears.
TEST(GdbLinkXfer, IncludeBecomesItsRootElement)
{
    ScriptedGdbServer server;
    server.script().documents["features:target.xml"] =
        "<?xml version=\"1.0\"?><!DOCTYPE target SYSTEM \"gdb-target.xml\">"
        "<target xmlns:xi=\"http://www.w3.org/2001/XInclude\"><architecture>arm</architecture>"
        "<xi:include href=\"core.xml\"/><xi:include href=\"\"/><other/></target>";
    // This part uses the xi prefix without declaring it, and its include is still expected to be
    // resolved.
    server.script().documents["features:core.xml"] =
        "<feature name=\"org.gnu.gdb.arm.m-profile\"><reg name=\"r0\" bitsize=\"32\"/>"
        "<xi:include href=\"extra.xml\"/></feature>";
    server.script().documents["features:extra.xml"] = "<group><reg name=\"xpsr\" bitsize=\"32\"/></group>";
    auto link = connectTo(server);
    const QDomDocument document = link->readXferDocument("features", "target.xml");
    EXPECT_EQ(outline(document.documentElement()),
              "target(xmlns:xi=http://www.w3.org/2001/XInclude)[architecture[#arm],"
              "feature(name=org.gnu.gdb.arm.m-profile)[reg(bitsize=32 name=r0),group[reg(bitsize=32 name=xpsr)]],"
              "other]");
}

// Two limits apply: a document that is already being included is not entered again, and a chain of
// different documents ends at a fixed depth. In both cases the include is dropped and the rest is
// kept.
TEST(GdbLinkXfer, IncludesAreBounded)
{
    ScriptedGdbServer server;
    // a.xml includes itself; b.xml and c.xml include each other; d0 starts a long chain.
    server.script().documents["features:a.xml"] = "<a><xi:include href=\"a.xml\"/></a>";
    server.script().documents["features:b.xml"] = "<b><xi:include href=\"c.xml\"/></b>";
    server.script().documents["features:c.xml"] = "<c><xi:include href=\"b.xml\"/></c>";
    for (int i = 0; i < 20; ++i)
        server.script().documents["features:d" + std::to_string(i) + ".xml"] =
            "<d" + std::to_string(i) + "><xi:include href=\"d" + std::to_string(i + 1) + ".xml\"/></d" +
            std::to_string(i) + ">";
    auto link = connectTo(server);
    // The indent of -1 makes QDom add no whitespace, so the whole text can be compared.
    EXPECT_EQ(link->readXferDocument("features", "a.xml").toString(-1).toStdString(), "<a/>");
    EXPECT_EQ(link->readXferDocument("features", "b.xml").toString(-1).toStdString(), "<b><c/></b>");
    // The two documents read before have sent requests of their own, so only the difference
    // belongs to the chain.
    const size_t before = server.received().size();
    const QString chain = link->readXferDocument("features", "d0.xml").toString(-1);
    EXPECT_TRUE(chain.startsWith("<d0><d1>"));
    // Each of these documents fits one reply, so requests equal documents: d0 itself and one more
    // for each permitted level. The element at the last level is left empty.
    EXPECT_EQ(server.received().size() - before, static_cast<size_t>(GdbServerClientLink::maxIncludeDepth + 1));
    EXPECT_TRUE(chain.contains(QString("<d%1/>").arg(GdbServerClientLink::maxIncludeDepth)));
}

TEST(GdbLinkXfer, HostileDocumentsYieldNothing)
{
    ScriptedGdbServer server;
    // Deep nesting, with "/>" inside a quoted attribute value. A depth check that just searched
    // for "/>" would take each element as closed again and let all 100000 levels through.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a x=\"/>\">";
    server.script().documents["features:deep.xml"] = deep;
    server.script().documents["features:broken.xml"] = "<target><reg name=\"r0\"></target>";
    // A document of the bound's size, and one a byte longer.
    const size_t bound = static_cast<size_t>(GdbServerClientLink::maxXferDocumentBytes);
    std::string large = "<target><a/>";
    // "</target>" has nine characters, so the first document ends exactly at the bound and the one
    // with an extra blank is one byte over it.
    large.resize(bound - 9, ' ');
    server.script().documents["features:fits.xml"] = large + "</target>";
    server.script().documents["features:large.xml"] = large + " </target>";
    // A large packet size keeps down the number of slices needed for documents of this length.
    server.script().features = "PacketSize=100000";
    auto link = connectTo(server);
    EXPECT_FALSE(link->readXferDocument("features", "fits.xml").documentElement().isNull());
    EXPECT_TRUE(link->readXferDocument("features", "large.xml").documentElement().isNull());
    EXPECT_TRUE(link->readXferDocument("features", "deep.xml").documentElement().isNull());
    EXPECT_TRUE(link->readXferDocument("features", "broken.xml").documentElement().isNull());
}

// Each frame becomes one line with its direction in front, while the single-byte acknowledgements
// leave no trace. Bytes that cannot be printed appear as two hexadecimal digits in brackets, so
// 0x01 and 0xff are written as [01][ff].
TEST(GdbLinkLog, WritesEachFrameAndEscapesBytes)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath("gdb.log");
    ScriptedGdbServer server;
    server.script().replies["m0,4"] = std::string("a\x01\xff", 3);
    LinkOptions options;
    options.logFile = logPath;
    {
        // The link is destroyed at the end of this block, before the file is read.
        auto link = connectTo(server, options);
        request(*link, "m0,4");
    }
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The empty string at the end is what split leaves behind the final newline.
    const QStringList expected = {
        "write: $qSupported:vContSupported+#" +
            QString::fromStdString(ScriptedGdbServer::checksum("qSupported:vContSupported+")),
        "read: $PacketSize=1000#" + QString::fromStdString(ScriptedGdbServer::checksum("PacketSize=1000")),
        "write: $vMustReplyEmpty#" + QString::fromStdString(ScriptedGdbServer::checksum("vMustReplyEmpty")),
        "read: $#00",
        "write: $QStartNoAckMode#b0",
        "read: $OK#9a",
        "write: $!#21",
        "read: $OK#9a",
        "write: $m0,4#" + QString::fromStdString(ScriptedGdbServer::checksum("m0,4")),
        "read: $a[01][ff]#" + QString::fromStdString(ScriptedGdbServer::checksum(std::string("a\x01\xff", 3))),
        "",
    };
    EXPECT_EQ(lines, expected);
}

// Bytes below 0x20 and from 0x80 on are written in brackets; 0x7f passes unchanged. The length is
// given where the data contains a zero byte, which would otherwise end the text.
TEST(GdbLinkLog, EscapeForLog)
{
    EXPECT_EQ(GdbServerClientLink::escapeForLog("a b~").toStdString(), "a b~");
    EXPECT_EQ(GdbServerClientLink::escapeForLog("\x1f\x20\x7f\x80", 4).toStdString(), "[1f] \x7f[80]");
    EXPECT_EQ(GdbServerClientLink::escapeForLog("x\0y", 3).toStdString(), "x[00]y");
    EXPECT_EQ(GdbServerClientLink::escapeForLog("\n").toStdString(), "[0a]");
}

// A log that cannot be opened must not cost the user the connection.
TEST(GdbLinkLog, UnwritableLogFileLeavesLoggingOff)
{
    ScriptedGdbServer server;
    LinkOptions options;
    options.logFile = "/nonexistent-dir/gdb.log";
    EXPECT_NO_THROW(connectTo(server, options));
}

TEST(GdbLinkHarness, EndsOnEverySeedAndItsCuts)
{
    // The fuzz target's seeds and every cut of them end with a result or an
    // HException at once: the cut closes the server's side, so no run waits
    // for the link's one-second time-outs.
    const QDir seeds(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/gdb_remote"));
    const QStringList names = seeds.entryList(QDir::Files);
    // Without a lower limit a wrong directory would give an empty list, and the test would pass
    // having run nothing.
    ASSERT_GE(names.size(), 4);
    auto slowest = std::chrono::steady_clock::duration::zero();
    // Keeps the longest single run. A sum over all of them would hide one run that waited.
    auto run = [&](const uint8_t* bytes, int size) {
        const auto start = std::chrono::steady_clock::now();
        runGdbRemoteHarness(bytes, static_cast<size_t>(size));
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray seed = file.readAll();
        const auto* bytes = reinterpret_cast<const uint8_t*>(seed.constData());
        // Cuts at 1, 14, 27 and so on land in the middle of frames as well as between them. The
        // full length is run separately, since the steps can miss it.
        for (int cut = 1; cut < seed.size(); cut += 13)
            run(bytes, cut);
        run(bytes, seed.size());
    }
    // The limit lies below one second, so a single run that waits out one time-out fails the test.
    EXPECT_LT(slowest, std::chrono::milliseconds(900));
}

// Uses the constructor that is given a connected socket and no address or port. The handshake that
// follows is the same one, as the negotiated size shows.
TEST(GdbLinkHandshake, RunsOverAConnectedSocket)
{
    auto server = ScriptedGdbServer::overSocketPair();
    server->script().features = "PacketSize=200;vContSupported+";
    GdbServerClientLink link(server->takeClientSocket(), nullptr, 32, 1, 1, false, 0, QString(), QString());
    EXPECT_EQ(link.packetSize(), 0x200u);
    // The digits are "reset" in hexadecimal.
    EXPECT_EQ(request(link, "qRcmd,7265736574"), "OK");
    EXPECT_EQ(server->received().back(), "qRcmd,7265736574");
}

TEST(GdbLinkRunState, StopReplyWaitingInTheReceiveBufferIsPolled)
{
    ScriptedGdbServer server;
    // "c" gets no bytes at all, as from a target that keeps running; only the memory request
    // brings the stop along.
    server.setResponder([&](const std::string& body) {
        if (body == "c")
            return std::string();
        if (body == "m0,4") // the stop arrives in the same segment as the reply
            return ScriptedGdbServer::frame("01020304") + ScriptedGdbServer::frame("T05");
        return ScriptedGdbServer::frame(server.script().answer(body));
    });
    auto link = connectTo(server);
    link->resume();
    EXPECT_FALSE(link->isStopped());
    // Taking the reply must leave the "T05" behind it in the receive buffer. The socket then has
    // nothing left to read, so a poll that looked only at the socket would never find the stop.
    EXPECT_EQ(request(*link, "m0,4"), "01020304");
    bool justStopped = false;
    EXPECT_TRUE(link->pollStop(&justStopped));
    EXPECT_TRUE(justStopped);
    // The target stays stopped on later polls, but the change is announced once.
    EXPECT_TRUE(link->pollStop(&justStopped));
    EXPECT_FALSE(justStopped);
}

TEST(GdbLinkRunState, PollingARunningTargetNeverWaitsForBytes)
{
    // The debug timer polls every millisecond: with no stop reply on the
    // way, a poll returns at once instead of waiting out a read time-out.
    ScriptedGdbServer server;
    // The empty script entry is still sent as a frame, "$#00".
    server.script().replies["c"] = "";
    server.setInterruptHandler([] { return ScriptedGdbServer::frame("T02"); });
    auto link = connectTo(server);
    link->resume();
    // Takes that empty frame, so the polls below start with nothing buffered and nothing on the
    // way.
    EXPECT_EQ(link->waitForReply(true), 0);
    bool justStopped = true;
    auto slowest = std::chrono::steady_clock::duration::zero();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        const auto before = std::chrono::steady_clock::now();
        EXPECT_FALSE(link->pollStop(&justStopped));
        slowest = std::max(slowest, std::chrono::steady_clock::now() - before);
    }
    EXPECT_FALSE(justStopped);
    // Each poll is limited as well as the total, so one slow call cannot hide among fast ones.
    EXPECT_LT(slowest, std::chrono::milliseconds(5));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

// A server left with a running target would keep it running after the link is gone, so the
// destructor sends the interrupt and takes the stop reply before it closes.
TEST(GdbLinkRunState, DestroyingInterruptsARunningTarget)
{
    QTemporaryDir dir;
    LinkOptions options;
    options.logFile = dir.filePath("gdb.log");
    ScriptedGdbServer server;
    server.script().replies["c"] = "";
    server.setInterruptHandler([] { return ScriptedGdbServer::frame("T02"); });
    {
        auto link = connectTo(server, options);
        link->resume();
        EXPECT_EQ(link->waitForReply(true), 0); // the empty reply scripted for "c"
    }
    EXPECT_EQ(server.interruptsReceived(), 1);
    QFile log(options.logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The interrupt is a single byte outside any frame and is logged in a form of its own. The
    // reply behind it shows that the destructor waited for the stop.
    EXPECT_TRUE(log.readAll().endsWith("write: [0x03]\nread: $T02#b6\n"));

    // A stopped target, or one that has exited, is left alone.
    ScriptedGdbServer stopped;
    stopped.script().replies["vCont;c:0"] = "W00";
    stopped.script().features = "PacketSize=400;vContSupported+";
    {
        auto link = connectTo(stopped);
        link->resume();
        bool justStopped = false;
        // Gives the exit reply up to about a second to arrive, 500 polls with 2 ms between them.
        for (int i = 0; i < 500 && !link->pollStop(&justStopped); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(link->hasExited());
    }
    EXPECT_EQ(stopped.interruptsReceived(), 0);
}

TEST(GdbLinkRunState, DestroyingIgnoresAGoneServer)
{
    ScriptedGdbServer server;
    // Four handshake frames and the "c" make five, so the server closes while the link believes
    // that the target is running.
    server.closeAfterFrames(5);
    server.setResponder([&](const std::string& body) {
        return body == "c" ? std::string() : ScriptedGdbServer::frame(server.script().answer(body));
    });
    const auto start = std::chrono::steady_clock::now();
    {
        auto link = connectTo(server);
        link->resume();
        // Makes sure that the close has happened before the link is destroyed. The destructor
        // still tries to interrupt, and must neither throw nor wait for a stop reply that cannot
        // come.
        EXPECT_TRUE(server.waitForClose());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}
