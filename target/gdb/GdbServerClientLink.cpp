/*
 * Frames, sends and receives GDB remote protocol packets over a socket, and negotiates with the
 * server when a link is constructed. A request goes down through sendFrame and writeBytes; its
 * answer comes up from receiveByte through readFrameBody and receiveFrame to waitForReply, which
 * filters out stops, console output and exit notices. Each layer runs under a RequestScope whose
 * deadline waitForSocket enforces, so nested calls share one time limit. The handshake must run
 * before other requests, since it allocates the packet buffers and settles whether frames are
 * acknowledged. On top of this, readXferObject collects chunked objects, and readXferDocument
 * parses them as XML and splices in their includes.
 */
#include "GdbServerClientLink.h"

#include "GdbHex.h"

#include "base/HException.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace {

// A File-I/O request names its call ("Fwrite,1,…"); a data reply in
// upper-case digits ("FF01", "FFxx") begins with "F" too.
bool isFileRequest(const char* reply, int length)
{
    // The scan starts after the "F". In "Fwrite,1" the "w" is no hex digit, so it is a request; in
    // "FF01" each character is one, so it is data.
    for (int i = 1; i < length; ++i) {
        if (gdbHexValue(reply[i]) < 0 && reply[i] != 'x')
            return true;
    }
    // Getting here means only hex digits or "x" followed, which is data, except that a lone "F"
    // carries no data and counts as a request.
    return length == 1;
}

// A hostile server answering "-" forever must not hold the link.
constexpr int maxResends = 100;
// Include elements fetched for one document and its includes together.
constexpr int maxIncludes = 256;
// Elements nested deeper than this make a document unreadable.
constexpr int maxXmlNesting = 128;
// The size of one recv, so that receiveByte seldom needs a system call although it hands out
// single bytes.
constexpr size_t receiveBlock = 64 * 1024;
// A frame body longer than this is no reply of a server that announced a
// packet size: an endless stream of bytes must not hold the link.
constexpr size_t maxFrameBytes = 4 * size_t(GdbServerClientLink::maxPacketSize);

int checkedPort(int port)
{
    // Called in the base-class initializer, so a port out of range throws before a connection is
    // tried.
    if (port < 1 || port > 65535)
        throw HException("invalid port number");
    return port;
}

// An upper bound of the element nesting of an XML text, stopping once it
// exceeds limit; comments, CDATA, declarations and processing instructions
// are skipped.
bool nestingWithin(const QByteArray& text, int limit)
{
    // Works on the raw bytes without building a tree, so its own cost does not grow with the
    // nesting it measures.
    const char* p = text.constData();
    const char* end = p + text.size();
    int depth = 0;
    // Moves p just past the next terminator, or to the end of the text if there is none, which
    // then ends the main loop.
    auto skipTo = [&](const char* terminator) {
        const size_t length = std::strlen(terminator);
        while (p < end && (static_cast<size_t>(end - p) < length || std::memcmp(p, terminator, length) != 0))
            ++p;
        p = p < end ? p + length : end;
    };
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        const size_t left = static_cast<size_t>(end - p);
        // Comments and CDATA must be tested before the general "<!" case, which would end them at
        // the first ">" even when that belongs to their content.
        if (left >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            skipTo("-->");
        } else if (left >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            skipTo("]]>");
        } else if (left >= 2 && p[1] == '?') {
            skipTo("?>");
        } else if (left >= 2 && p[1] == '!') {
            skipTo(">");
        } else if (left >= 2 && p[1] == '/') {
            --depth;
            skipTo(">");
        } else {
            // A start tag; quoted attribute values may hold '>' and "/>".
            char quote = '\0';
            // Looks for the ">" that ends the tag, keeping track of the open quote character so
            // that a ">" inside an attribute value does not count.
            const char* q = p + 1;
            for (; q < end; ++q) {
                if (quote) {
                    if (*q == quote)
                        quote = '\0';
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    break;
                }
            }
            // An unfinished start tag ends the scan without a verdict on it; the XML parser that
            // runs next has to judge such text.
            if (q >= end)
                break;
            // A self-closing tag adds no level. With limit 1, "<a><b/></a>" stays at depth 1 and
            // passes, while "<a><b></b></a>" reaches 2 and fails at "<b>".
            if (q[-1] != '/' && ++depth > limit)
                return false;
            p = q + 1;
        }
    }
    return true;
}

// The next node in document order after node's subtree, or a null node.
QDomNode nextAfterSubtree(QDomNode node)
{
    // Climbs until some ancestor has a following sibling. In a(b(c), d), starting from c, it finds
    // no sibling, moves up to b and answers d; climbing past the document gives the null node.
    while (!node.isNull()) {
        const QDomNode sibling = node.nextSibling();
        if (!sibling.isNull())
            return sibling;
        node = node.parentNode();
    }
    return node;
}

// An include reference fit to go into a request.
bool usableHref(const QString& href)
{
    if (href.isEmpty() || href.size() > 1024)
        return false;
    for (const QChar c : href) {
        const ushort u = c.unicode();
        // "$", "#", "*" and "}" have a meaning in packet framing, and ":" separates the fields of
        // a qXfer request, so a reference holding one could change the request it is put into.
        // Controls, space and non-ASCII are refused too.
        if (u < 0x20 || u >= 0x7f || u == '$' || u == '#' || u == '*' || u == '}' || u == ':')
            return false;
    }
    return true;
}

} // namespace

GdbServerClientLink::GdbServerClientLink(GdbServerClientLinkHelper* helper, int defaultRegisterBits, int port,
                                         const char* host, unsigned connectTimeout, unsigned sendTimeout,
                                         unsigned receiveTimeout, bool ignoreChecksumErrors, int registerAccess,
                                         const QString& logFileName, const QString& targetXmlFileName)
    : HClientSocketLink(checkedPort(port), host, static_cast<int>(connectTimeout)), m_helper(helper),
      m_registers(new GdbServerRegisters(registerAccess)), m_ignoreChecksumErrors(ignoreChecksumErrors),
      m_targetXmlFileName(targetXmlFileName)
{
    // The members must be set before the handshake: the deadlines and the socket waits read them,
    // not the values handed to the base class.
    m_sendTimeout = sendTimeout;
    m_receiveTimeout = receiveTimeout;
    setSendTimeout(static_cast<int>(sendTimeout));
    setReceiveTimeout(static_cast<int>(receiveTimeout));
    if (!logFileName.isEmpty()) {
        m_logFile.setFileName(logFileName);
        m_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
    // Comes last because it needs the time-outs and the open log. If it throws, the destructor
    // body does not run, so no interrupt is sent to a half-negotiated server.
    handshake(defaultRegisterBits);
}

GdbServerClientLink::GdbServerClientLink(int connectedSocket, GdbServerClientLinkHelper* helper,
                                         int defaultRegisterBits, unsigned sendTimeout, unsigned receiveTimeout,
                                         bool ignoreChecksumErrors, int registerAccess, const QString& logFileName,
                                         const QString& targetXmlFileName)
    : HClientSocketLink(connectedSocket), m_helper(helper), m_registers(new GdbServerRegisters(registerAccess)),
      m_ignoreChecksumErrors(ignoreChecksumErrors), m_targetXmlFileName(targetXmlFileName)
{
    // As in the connecting constructor, time-outs and log are in place before the handshake uses
    // them; there is no port to check here.
    m_sendTimeout = sendTimeout;
    m_receiveTimeout = receiveTimeout;
    setSendTimeout(static_cast<int>(sendTimeout));
    setReceiveTimeout(static_cast<int>(receiveTimeout));
    if (!logFileName.isEmpty()) {
        m_logFile.setFileName(logFileName);
        m_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
    handshake(defaultRegisterBits);
}

GdbServerClientLink::~GdbServerClientLink()
{
    // Only a running target on a working link is interrupted. The exception is swallowed because
    // one leaving a destructor would terminate the program.
    if (!m_stopped && !m_exited && !m_broken) {
        try {
            interrupt(true);
        } catch (const HException&) {
        }
    }
    m_logFile.close();
}

GdbServerClientLink::RequestScope::RequestScope(GdbServerClientLink& link, uint64_t milliseconds)
    : m_link(link), m_outermost(!link.m_hasDeadline)
{
    // Throwing here leaves the link's deadline state untouched, which matters because the
    // destructor of a scope that failed to construct does not run.
    if (link.m_broken)
        throw HException("link broken by an earlier failure");
    // An inner scope ignores its own milliseconds and keeps the outer deadline, so a request built
    // from several packets cannot extend its time with each one.
    if (m_outermost) {
        link.m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        link.m_hasDeadline = true;
    }
}

GdbServerClientLink::RequestScope::~RequestScope()
{
    // Only the scope that set the deadline clears it; an inner scope doing so would leave the rest
    // of the request unlimited.
    if (m_outermost)
        m_link.m_hasDeadline = false;
}

uint64_t GdbServerClientLink::dataDeadlineMs(uint64_t bytes) const
{
    // A receive time-out of 0 or above requestSeconds gives 5 seconds. With a time-out of 30 and
    // 4096 bytes the result is 5000 + 4096 * 1000 / 1024 = 9000 ms.
    const unsigned seconds =
        m_receiveTimeout > 0 && m_receiveTimeout < requestSeconds ? m_receiveTimeout : requestSeconds;
    return uint64_t(seconds) * 1000 + bytes * 1000 / bytesPerSecond;
}

uint64_t GdbServerClientLink::runControlDeadlineMs() const
{
    // Unlike the data deadline, this one is not capped at requestSeconds; a time-out of 0 still
    // falls back to 5000 ms.
    return uint64_t(m_receiveTimeout > 0 ? m_receiveTimeout : requestSeconds) * 1000;
}

void GdbServerClientLink::fail(const char* message)
{
    // Set before the throw, so that the next RequestScope refuses to start even if the caller
    // swallows this exception.
    m_broken = true;
    throw HException(message);
}

void GdbServerClientLink::waitForSocket(short events, unsigned waitSeconds)
{
    using namespace std::chrono;
    for (;;) {
        // A limit of -1 makes poll wait without end, which can happen only when waitSeconds is 0
        // and no request deadline is running.
        int64_t limit = waitSeconds > 0 ? int64_t(waitSeconds) * 1000 : -1;
        if (m_hasDeadline) {
            // Recomputed on each pass, so that signals interrupting poll cannot push the wait past
            // the deadline. Less than a whole millisecond left rounds to 0 and counts as expired.
            const int64_t left = duration_cast<milliseconds>(m_deadline - steady_clock::now()).count();
            if (left <= 0)
                fail("request timed out");
            limit = limit < 0 ? left : std::min(limit, left);
        }
        pollfd ready = {m_socket, events, 0};
        const int n = poll(&ready, 1, static_cast<int>(std::min<int64_t>(limit, INT_MAX)));
        // An error or hang-up counts as ready: the transfer reports it.
        if (n > 0)
            return;
        if (n == 0)
            fail("request timed out");
        // An interrupted poll goes round again; any other error breaks the link.
        if (errno != EINTR)
            fail("HSocketLink poll error");
    }
}

void GdbServerClientLink::handshake(int defaultRegisterBits)
{
    // A local buffer, because the reply buffer can be allocated only once the packet size is
    // known.
    char reply[1024];
    sendPacket("qSupported:vContSupported+");
    const int length = receivePacket(reply, sizeof reply);
    uint64_t packetSize = 0;
    for (const QByteArray& item : QByteArray(reply, length).split(';')) {
        if (item == "qXfer:memory-map:read+")
            m_hasMemoryMap = true;
        else if (item == "qXfer:features:read+")
            m_hasFeatures = true;
        else if (item == "qXfer:threads:read+")
            m_hasThreads = true;
        else if (item == "vContSupported+")
            m_hasVCont = true;
        else if (item == "multiprocess+")
            m_hasMultiprocess = true;
        else if (item.startsWith("PacketSize=")) {
            // The value is hexadecimal: "PacketSize=4000" means 16384 bytes. An unreadable number
            // becomes 0 and is rejected below, just like a missing item.
            bool ok = false;
            packetSize = item.mid(11).toULongLong(&ok, 16);
            if (!ok)
                packetSize = 0;
        }
    }
    if (packetSize < 128)
        throw HException("invalid packet size");
    // The clamp bounds the three buffers allocated next, whatever size the server claims.
    m_packetSize = static_cast<uint32_t>(std::min<uint64_t>(packetSize, maxPacketSize));
    m_replyBuffer.reset(new char[m_packetSize]());
    m_commandBuffer.reset(new char[m_packetSize]());
    // The four extra bytes hold "$", "#" and the two checksum digits around a body of full packet
    // size.
    m_frameBuffer.reset(new char[m_packetSize + 4]());
    setNoDelay(true);

    // Checks that the server answers an unknown "v" packet with an empty reply, which is how a
    // client recognises unsupported requests.
    sendPacket("vMustReplyEmpty");
    if (receivePacket(reply, sizeof reply) != 0)
        throw HException("unexpected reply");
    // A server that does not answer "OK" (qemu answers empty) keeps acknowledging.
    sendPacket("QStartNoAckMode");
    // The exchange itself is still acknowledged in both directions; the flag changes only after
    // the "OK" has been received and confirmed.
    m_noAck = receivePacket(reply, sizeof reply) == 2 && std::strcmp(reply, "OK") == 0;
    // Asks for extended mode. The reply is read to keep requests and replies in step, but its
    // content does not matter.
    sendPacketNoAck("!");
    receivePacketNoAck(reply, sizeof reply);

    readMemoryMap();
    if (m_hasThreads) {
        // With the multiprocess extension a thread is named as process and thread, hence "p0.0";
        // zero stands for any.
        sendPacketNoAck(m_hasMultiprocess ? "Hgp0.0" : "Hgp0");
        waitForReply(true);
    }
    readTargetDescription(defaultRegisterBits);
}

void GdbServerClientLink::sendPacket(const char* body)
{
    const RequestScope scope(*this, dataDeadlineMs(0));
    sendFrame(body, static_cast<int>(std::strlen(body)), true);
}

int GdbServerClientLink::receivePacket(char* buffer, int size)
{
    const RequestScope scope(*this, dataDeadlineMs(0));
    return receiveFrame(buffer, size, true);
}

void GdbServerClientLink::sendPacketNoAck(const char* body, int length)
{
    const RequestScope scope(*this, dataDeadlineMs(0));
    // Despite the name, acknowledgements are still exchanged if the server did not accept
    // no-acknowledgement mode. An explicit length allows binary bodies that contain NUL bytes.
    sendFrame(body, length < 0 ? static_cast<int>(std::strlen(body)) : length, !m_noAck);
}

int GdbServerClientLink::receivePacketNoAck(char* buffer, int size)
{
    const RequestScope scope(*this, dataDeadlineMs(0));
    return receiveFrame(buffer, size, !m_noAck);
}

void GdbServerClientLink::sendFrame(const char* body, int length, bool acknowledged)
{
    // Refuses to send but does not break the link, since the byte stream itself is still in order.
    if (m_exited)
        throw HException("the target has exited");
    // The checksum is the sum of the body bytes modulo 256 as two hex digits: "OK" is 0x4f + 0x4b
    // = 0x9a.
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<unsigned char>(body[i]);
    const char checksum[3] = {gdbHexDigits[(sum >> 4) & 0xf], gdbHexDigits[sum & 0xf], '\0'};
    if (m_logFile.isOpen())
        writeLog(QStringLiteral("write: $") + escapeForLog(body, length) + QLatin1Char('#') + QLatin1String(checksum));

    // Serves early handshake packets, sent before the frame buffer exists, and bodies longer than
    // the packet size. It lives to the end of the method because a resend needs the frame again.
    std::string spare;
    char* frame = m_frameBuffer.get();
    if (!frame || static_cast<uint32_t>(length) > m_packetSize) {
        spare.resize(static_cast<size_t>(length) + 4);
        frame = &spare[0];
    }
    frame[0] = '$';
    std::memcpy(frame + 1, body, static_cast<size_t>(length));
    frame[length + 1] = '#';
    frame[length + 2] = checksum[0];
    frame[length + 3] = checksum[1];
    writeBytes(frame, length + 4);
    if (!acknowledged)
        return;
    // Unsolicited frames count towards the same limit as negative acknowledgements, so neither can
    // keep this loop going; only "-" causes a resend.
    for (int resends = 0;;) {
        const unsigned char c = receiveByte();
        if (c == '+')
            return;
        if (c != '-' && c != '$')
            fail("unexpected result");
        if (++resends > maxResends)
            fail("too many retransmissions");
        if (c == '$')
            takeUnsolicitedFrame();
        else
            writeBytes(frame, length + 4);
    }
}

// A frame that arrives while the link waits for the acknowledgement of its
// own (qemu reports a stop this way to a client that connects to a running
// machine) is taken whole and acknowledged, and the wait goes on: the server
// has the frame sent, so sending it again would get two replies.
void GdbServerClientLink::takeUnsolicitedFrame()
{
    char body[1024];
    // The "$" has already been consumed by the caller. A body over 1023 bytes is stored cut short
    // but still read to its end, so the next byte is again the start of something new.
    const int stored = readFrameBody(body, sizeof body);
    writeBytes("+", 1);
    // A target that counts as stopped keeps no stale stop for a later poll.
    if (!m_stopped && (body[0] == 'S' || body[0] == 'T') && stored >= 3 && isLowerHexDigit(body[1]) &&
        isLowerHexDigit(body[2]))
        m_stopSeen = true;
}

// The rest of a frame after its "$": the body up to "#", of which the first
// size - 1 bytes are stored and NUL-terminated, then the two checksum
// characters, checked unless checksum errors are ignored; the frame is
// logged. A run ("*" and a count character n) stands for n - 29 more of the
// character before it and is stored expanded; the checksum covers the bytes
// as sent. Answers the number of bytes stored.
int GdbServerClientLink::readFrameBody(char* buffer, int size)
{
    unsigned sum = 0;
    int stored = 0;
    QByteArray raw;
    // Drops what does not fit, keeping one byte for the NUL. Reading goes on regardless, because
    // stopping early would leave the rest of the frame to be taken for the next one.
    const auto store = [&](unsigned char c) {
        if (stored < size - 1)
            buffer[stored++] = static_cast<char>(c);
    };
    for (size_t total = 0;; ++total) {
        const unsigned char c = receiveByte();
        if (c == '#')
            break;
        // Counts bytes as sent, not as stored, so the limit also holds for bytes that are dropped.
        if (total >= maxFrameBytes)
            fail("packet too long");
        sum += c;
        if (m_logFile.isOpen() && raw.size() < size - 1)
            raw.append(static_cast<char>(c));
        // A "*" with nothing before it has no character to repeat and is stored as it is.
        if (c != '*' || stored == 0) {
            store(c);
            continue;
        }
        const unsigned char count = receiveByte();
        // A "*" directly before the closing "#" is plain data; the "#" ends the frame and stays
        // out of the checksum.
        if (count == '#') {
            store(c);
            break;
        }
        ++total;
        sum += count;
        if (m_logFile.isOpen() && raw.size() < size - 1)
            raw.append(static_cast<char>(count));
        const unsigned char repeated = static_cast<unsigned char>(buffer[stored - 1]);
        // Counts outside 32 to 126 are no valid run, so both characters are kept literally.
        if (count < 29 + 3 || count > 126) {
            store(c);
            store(count);
            continue;
        }
        // For "0* " the count character is a space, 32, so 32 - 29 = 3 more zeros are stored and
        // the result is "0000".
        for (int i = 0; i < count - 29; ++i)
            store(repeated);
    }
    buffer[stored] = '\0';
    char received[2];
    received[0] = static_cast<char>(receiveByte());
    received[1] = static_cast<char>(receiveByte());
    if (!m_ignoreChecksumErrors &&
        (received[0] != gdbHexDigits[(sum >> 4) & 0xf] || received[1] != gdbHexDigits[sum & 0xf]))
        throw HException("checksum error");
    if (m_logFile.isOpen())
        writeLog(QStringLiteral("read: $") + escapeForLog(raw.constData(), raw.size()) + QLatin1Char('#') +
                 escapeForLog(received, 2));
    return stored;
}

int GdbServerClientLink::receiveFrame(char* buffer, int size, bool acknowledged)
{
    if (size < 1)
        return 0;
    unsigned char c = receiveByte();
    // One leftover "+" before the frame is tolerated here; without acknowledgements, stray "-"
    // bytes are skipped instead.
    if (acknowledged) {
        if (c == '+')
            c = receiveByte();
    } else {
        while (c == '-')
            c = receiveByte();
    }
    if (c != '$')
        fail("$ expected");
    const int stored = readFrameBody(buffer, size);
    // Sent only after the whole frame has been read and its checksum accepted.
    if (acknowledged)
        writeBytes("+", 1);
    return stored;
}

int GdbServerClientLink::waitForReply(bool wait)
{
    if (m_exited && wait)
        throw HException("the target has exited");
    // Spans the whole loop, so a server that sends nothing but console output or stops still runs
    // into the deadline.
    const RequestScope scope(*this, dataDeadlineMs(0));
    char* reply = m_replyBuffer.get();
    for (;;) {
        const int length = receivePacketNoAck(reply, static_cast<int>(m_packetSize));
        const char c = length > 0 ? reply[0] : '\0';
        bool asynchronous = false;
        // A stop such as "S05" or "T05..." is only noted in m_stopSeen here; it does not answer
        // the request being waited for.
        if ((c == 'S' || c == 'T') && length >= 3 && isLowerHexDigit(reply[1]) && isLowerHexDigit(reply[2])) {
            m_stopSeen = true;
            asynchronous = true;
        } else if (c == 'O' && (length == 1 || isLowerHexDigit(reply[1]))) {
            if (m_helper) {
                char text[1024];
                int count = 0;
                // Each pair of hex digits is one character: "O6869" becomes "hi". Decoding stops
                // at a bad pair or after 1023 characters, leaving room for the NUL.
                for (int i = 1; i + 1 < length && count < 1023; i += 2) {
                    const int high = gdbHexValue(reply[i]);
                    const int low = gdbHexValue(reply[i + 1]);
                    if (high < 0 || low < 0)
                        break;
                    text[count++] = static_cast<char>(high << 4 | low);
                }
                text[count] = '\0';
                m_helper->consoleOutput(text);
            }
            asynchronous = true;
        } else if ((c == 'F' && isFileRequest(reply, length)) || (c == 'N' && length == 1)) {
            asynchronous = true;
        } else if ((c == 'W' || c == 'X' || c == 'w') && length >= 3 && gdbHexValue(reply[1]) >= 0 &&
                   gdbHexValue(reply[2]) >= 0) {
            // "w" reports the end of a single thread, so it is skipped without marking the target
            // as gone.
            if (c != 'w') {
                // The process is gone: no reply will come to anything.
                m_exited = true;
                m_stopSeen = true;
                if (wait)
                    throw HException("the target has exited");
            }
            asynchronous = true;
        }
        if (!asynchronous)
            return length;
        // An empty ordinary reply also has length 0, so the result alone does not tell the two
        // apart.
        if (!wait)
            return 0;
    }
}

QString GdbServerClientLink::readXferObject(const QString& object, const QString& annex)
{
    const RequestScope scope(*this, dataDeadlineMs(0));
    QByteArray collected;
    const QByteArray prefix = "qXfer:" + object.toUtf8() + ":read:" + annex.toUtf8() + ":";
    // Asks for two bytes less than a packet, in hex: a packet size of 16384 gives "3ffe".
    const QByteArray length = QByteArray::number(m_packetSize - 2, 16);
    for (;;) {
        // The offset counts bytes after unescaping, because the server's offsets refer to the
        // object itself and not to its escaped form.
        const QByteArray body = prefix + QByteArray::number(collected.size(), 16) + "," + length;
        sendPacketNoAck(body.constData(), body.size());
        const int n = waitForReply(true);
        const char* reply = m_replyBuffer.get();
        // An error or empty reply ends the read with whatever was collected so far, which is an
        // empty string if the first request is refused.
        if (n < 1 || (reply[0] != 'm' && reply[0] != 'l'))
            break;
        const size_t part = strnlen(reply + 1, static_cast<size_t>(n - 1));
        // Checked before appending; an object that is too large gives a null string, not a
        // truncated document.
        if (collected.size() + static_cast<qint64>(part) > maxXferDocumentBytes)
            return QString();
        // Binary data: "}" escapes the next byte, sent XOR 0x20.
        for (size_t i = 1; i <= part; ++i) {
            // For example "}" followed by 0x03 becomes 0x23, a "#". A "}" as the last byte has
            // nothing to escape and is kept.
            if (reply[i] == '}' && i < part)
                collected.append(static_cast<char>(reply[++i] ^ 0x20));
            else
                collected.append(reply[i]);
        }
        // "l" marks the last chunk. An "m" chunk without data must end the loop too, as the next
        // request would ask for the same offset again.
        if (reply[0] == 'l' || part == 0)
            break;
    }
    return QString::fromUtf8(collected);
}

QDomDocument GdbServerClientLink::readXferDocument(const QString& object, const QString& annex)
{
    const RequestScope scope(*this, dataDeadlineMs(0));
    // The budgets are reset only here, not in the recursive overload, so that a document and all
    // its nested includes draw on the same ones.
    m_xferBudget = maxXferDocumentBytes;
    m_includesLeft = maxIncludes;
    // The list starts with the document's own annex, so an include that leads back to it is
    // refused.
    QStringList open(annex);
    return readXferDocument(object, annex, open);
}

QDomDocument GdbServerClientLink::readXferDocument(const QString& object, const QString& annex, QStringList& open)
{
    QDomDocument document;
    const QByteArray text = readXferObject(object, annex).toUtf8();
    m_xferBudget -= text.size();
    // Size and nesting are checked before the parser sees the text. A failure gives a null
    // document, whose null root makes an including caller drop the reference. Namespace processing
    // is off, so the tag name keeps its "xi:" prefix for the comparison below.
    if (m_xferBudget < 0 || !nestingWithin(text, maxXmlNesting) || !document.setContent(text, false))
        return QDomDocument();
    // Includes are replaced in document order; an included root has its own
    // includes resolved already, so the walk goes on after it.
    QDomNode node = document.firstChild();
    while (!node.isNull()) {
        if (!node.isElement() || node.toElement().tagName() != QLatin1String("xi:include")) {
            const QDomNode child = node.firstChild();
            node = child.isNull() ? nextAfterSubtree(node) : child;
            continue;
        }
        // Must be found before the node is replaced or removed, because afterwards it no longer
        // has its siblings and parent in this document.
        const QDomNode next = nextAfterSubtree(node);
        const QString href = node.toElement().attribute(QStringLiteral("href"));
        QDomElement root;
        // An empty or unusable reference, one back to an open document, or
        // one too deep is dropped.
        if (usableHref(href) && !open.contains(href) && open.size() <= maxIncludeDepth && m_includesLeft > 0 &&
            m_xferBudget > 0) {
            --m_includesLeft;
            // The list acts as a stack of the documents being read: a file may be included twice
            // side by side, but not inside itself. Starting with one entry, it allows eight levels
            // of includes below the first document.
            open.append(href);
            root = readXferDocument(object, href, open).documentElement();
            open.removeLast();
        }
        QDomNode parent = node.parentNode();
        // The included root belongs to another document, so it has to be imported before it can
        // take the place of the include element.
        if (root.isNull())
            parent.removeChild(node);
        else
            parent.replaceChild(document.importNode(root, true), node);
        node = next;
    }
    return document;
}

void GdbServerClientLink::writeLog(const QString& line)
{
    if (!m_logFile.isOpen())
        return;
    QByteArray bytes = line.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    m_logFile.write(bytes);
    // Flushed after each line, so that the log shows the traffic up to the last packet even if the
    // program ends abruptly.
    m_logFile.flush();
}

QString GdbServerClientLink::escapeForLog(const char* data, int length)
{
    if (!data)
        return QString();
    if (length < 0)
        length = static_cast<int>(std::strlen(data));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // Control and non-ASCII bytes appear as two hex digits in brackets, a line feed as "[0a]",
        // so a packet stays on one log line.
        if (c < 0x20 || c >= 0x80) {
            text += QLatin1Char('[');
            text += QLatin1Char(gdbHexDigits[c >> 4]);
            text += QLatin1Char(gdbHexDigits[c & 0xf]);
            text += QLatin1Char(']');
        } else {
            text += QLatin1Char(static_cast<char>(c));
        }
    }
    return text;
}

unsigned char GdbServerClientLink::receiveByte()
{
    if (m_inputPosition >= m_inputEnd) {
        // Both positions are cleared before reading, so a read that throws leaves an empty buffer
        // and not stale bytes.
        m_inputPosition = 0;
        m_inputEnd = 0;
        if (!m_input)
            m_input.reset(new unsigned char[receiveBlock]);
        for (;;) {
            waitForSocket(POLLIN, m_receiveTimeout);
            // Even after poll reports data, recv may find none; without MSG_DONTWAIT it could then
            // block beyond the deadline. In that case the loop simply waits again.
            const ssize_t n = recv(m_socket, m_input.get(), receiveBlock, MSG_DONTWAIT);
            if (n > 0) {
                m_inputEnd = static_cast<size_t>(n);
                break;
            }
            // A result of 0 means the peer has closed its side, so no further reply can come.
            if (n == 0)
                fail("HSocketLink read connection closed");
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
                fail("HSocketLink read error");
        }
    }
    return m_input[m_inputPosition++];
}

bool GdbServerClientLink::hasInput()
{
    // The buffer is asked first, since bytes already taken off the socket would not show up there.
    return m_inputPosition < m_inputEnd || bytesAvailable();
}

void GdbServerClientLink::writeBytes(const char* data, int length)
{
    int done = 0;
    // A send may take only part of the data, so the rest is sent in further rounds, each waiting
    // until the socket accepts more.
    while (done < length) {
        waitForSocket(POLLOUT, m_sendTimeout);
        // A peer that has gone must give an error here, not SIGPIPE.
        const ssize_t n = send(m_socket, data + done, static_cast<size_t>(length - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            done += static_cast<int>(n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            fail("HSocketLink write error");
    }
}
