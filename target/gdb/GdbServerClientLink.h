#pragma once
// GdbServerClientLink: the client side of the GDB remote serial protocol over
// TCP. Constructing a link connects and runs the handshake (features,
// no-acknowledgement mode, memory map, target description); afterwards it
// carries the memory, flash, register and run-control requests of its owner.
//
// Deadlines. Every public operation of the link that talks to the server is
// one request with an overall deadline, set when the request starts (an
// operation that another one calls runs under its caller's deadline). A
// request that has not finished by then throws HException "request timed out"
// and breaks the link: afterwards every request throws "link broken by an
// earlier failure" at once, as after a lost connection or a garbled frame,
// since a late reply could be taken for the answer to a later request.
// Whatever the server sends in the meantime (negative acknowledgements,
// console output, stop and file-request packets) counts against the same
// deadline; a single wait for the socket still lasts at most the send or
// receive time-out. The deadlines, with T the receive time-out in seconds:
//   - memory, register, flash, qXfer and single packets: min(T,
//     requestSeconds) plus one second per bytesPerSecond bytes the request
//     moves (dataDeadlineMs);
//   - run control, which waits for the target (interrupt and step with wait,
//     monitor commands, the destructor's interrupt): T seconds
//     (runControlDeadlineMs).
// Nothing the server sends makes the link allocate without bound.
#include "GdbServerRegisters.h"

#include "base/HSocketLink.h"

#include <QDomDocument>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

// Receives the decoded text of the target's console-output packets.
class GdbServerClientLinkHelper {
public:
    virtual ~GdbServerClientLinkHelper() = default;
    virtual void consoleOutput(const char* text) = 0;
};

class GdbServerClientLink : public HClientSocketLink {
public:
    // Connects to host:port (retrying up to connectTimeout seconds) and runs
    // the handshake; sendTimeout and receiveTimeout are whole seconds of the
    // socket's two directions. Throws HException and leaves no link.
    GdbServerClientLink(GdbServerClientLinkHelper* helper, int defaultRegisterBits, int port, const char* host,
                        unsigned connectTimeout, unsigned sendTimeout, unsigned receiveTimeout,
                        bool ignoreChecksumErrors, int registerAccess, const QString& logFileName,
                        const QString& targetXmlFileName);
    // The same over a socket already connected to a server (tests and the
    // fuzz target hand over one end of a socketpair); the link closes it.
    GdbServerClientLink(int connectedSocket, GdbServerClientLinkHelper* helper, int defaultRegisterBits,
                        unsigned sendTimeout, unsigned receiveTimeout, bool ignoreChecksumErrors, int registerAccess,
                        const QString& logFileName, const QString& targetXmlFileName);
    // Halts a running target, waiting at most runControlDeadlineMs() for
    // the stop (errors ignored), then closes the connection.
    ~GdbServerClientLink() override;

    // The acknowledged pair, used in the handshake only.
    void sendPacket(const char* body);
    int receivePacket(char* buffer, int size);
    // The pair used after the handshake; a length of -1 means up to the NUL.
    void sendPacketNoAck(const char* body, int length = -1);
    int receivePacketNoAck(char* buffer, int size);
    // Reads packets until an ordinary reply arrives (wait) or after one
    // packet (no wait, answering 0 for stop, console and ignored packets).
    // The reply is in replyBuffer(), NUL-terminated.
    int waitForReply(bool wait);

    QString readXferObject(const QString& object, const QString& annex);
    QDomDocument readXferDocument(const QString& object, const QString& annex);

    void writeLog(const QString& line);
    static QString escapeForLog(const char* data, int length = -1);

    // Memory map and target description (read by the handshake).
    void readMemoryMap();
    bool readTargetDescription(int defaultRegisterBits);
    // "g", "G", "p" and "P".
    int readGeneralPacket(uint8_t* buffer, int size);
    int writeGeneralPacket(const uint8_t* bytes, int length);
    bool readRegisterPacket(int registerNumber, uint8_t* buffer, int byteCount);
    bool writeRegisterPacket(int registerNumber, const uint8_t* bytes, int byteCount);

    // Target operations.
    bool readMemory(uint32_t address, uint32_t length, uint8_t* destination);
    bool writeMemory(uint32_t address, uint32_t length, const uint8_t* source);
    bool flashErase(uint32_t address, uint32_t length);
    bool flashWrite(uint32_t address, uint32_t length, const uint8_t* source);
    bool flashDone();
    void interrupt(bool wait);
    void resume();
    void step(bool wait);
    bool pollStop(bool* justStopped);
    void monitorCommand(const char* command);

    GdbServerRegisters& registers() { return *m_registers; }
    GdbServerMemoryRegionList& memoryRegions() { return m_memoryRegions; }
    uint32_t packetSize() const { return m_packetSize; }
    int isBigEndian() const { return m_bigEndian; }
    void setBigEndian(int bigEndian) { m_bigEndian = bigEndian; }
    void setAllowMemoryAccessWhileRunning(bool allow) { m_allowMemoryAccessWhileRunning = allow; }
    bool hasMemoryMap() const { return m_hasMemoryMap; }
    bool hasRegisters() const { return m_hasFeatures && !m_registers->empty(); }
    bool isStopped() const { return m_stopped; }
    // The server reported the end of the target ("W" or "X").
    bool hasExited() const { return m_exited; }
    const char* replyBuffer() const { return m_replyBuffer.get(); }

    // A request failed in a way that leaves the byte stream unusable (time-out,
    // lost connection, garbled frame); every request now fails at once.
    bool isBroken() const { return m_broken; }
    // The deadlines of a request, in milliseconds (see the top of this file).
    uint64_t dataDeadlineMs(uint64_t bytes) const;
    uint64_t runControlDeadlineMs() const;
    static constexpr unsigned requestSeconds = 5;
    static constexpr unsigned bytesPerSecond = 1024;

    // Bounds on hostile servers.
    static constexpr int maxIncludeDepth = 8;
    static constexpr int maxXferDocumentBytes = 4 * 1024 * 1024;
    static constexpr uint32_t maxPacketSize = 1024 * 1024;

private:
    // The deadline of one request: the outermost scope of a call sets it and
    // clears it when it ends; a request on a broken link throws at once.
    class RequestScope {
    public:
        RequestScope(GdbServerClientLink& link, uint64_t milliseconds);
        ~RequestScope();
        RequestScope(const RequestScope&) = delete;
        RequestScope& operator=(const RequestScope&) = delete;

    private:
        GdbServerClientLink& m_link;
        bool m_outermost;
    };

    // Breaks the link and throws message.
    [[noreturn]] void fail(const char* message);
    // Waits until the socket is ready for events, at most waitSeconds and
    // never past the deadline of the running request.
    void waitForSocket(short events, unsigned waitSeconds);
    void handshake(int defaultRegisterBits);
    // One byte, through the receive buffer.
    unsigned char receiveByte();
    // Bytes are waiting in the receive buffer or on the socket.
    bool hasInput();
    void writeBytes(const char* data, int length);
    void takeUnsolicitedFrame();
    int readFrameBody(char* buffer, int size);
    QDomDocument readXferDocument(const QString& object, const QString& annex, QStringList& open);
    // One frame out or in, with or without the acknowledgement bytes.
    void sendFrame(const char* body, int length, bool acknowledged);
    int receiveFrame(char* buffer, int size, bool acknowledged);

    GdbServerClientLinkHelper* m_helper;
    GdbServerMemoryRegionList m_memoryRegions;
    std::unique_ptr<GdbServerRegisters> m_registers;
    uint32_t m_packetSize = 0;
    int m_bigEndian = 0;
    bool m_stopSeen = false;
    bool m_stopped = true;
    bool m_exited = false;
    std::unique_ptr<char[]> m_replyBuffer;
    std::unique_ptr<char[]> m_commandBuffer;
    std::unique_ptr<char[]> m_frameBuffer;
    bool m_hasMemoryMap = false;
    bool m_hasFeatures = false;
    bool m_hasThreads = false;
    bool m_hasVCont = false;
    bool m_hasMultiprocess = false;
    bool m_ignoreChecksumErrors;
    bool m_allowMemoryAccessWhileRunning = true;
    QString m_targetXmlFileName;
    QFile m_logFile;
    // The receive buffer; bytes from m_inputPosition to m_inputEnd are not
    // yet taken by receiveByte.
    std::unique_ptr<unsigned char[]> m_input;
    size_t m_inputPosition = 0;
    size_t m_inputEnd = 0;
    // The server answered "OK" to QStartNoAckMode.
    bool m_noAck = false;
    unsigned m_sendTimeout = 0;
    unsigned m_receiveTimeout = 0;
    bool m_broken = false;
    // The end of the running request on the steady clock, if one runs.
    bool m_hasDeadline = false;
    std::chrono::steady_clock::time_point m_deadline;
    // Bytes written to flash since the last "vFlashDone", which many servers
    // program only then.
    uint64_t m_flashBytesPending = 0;
    // Bytes a document and its includes may still take, and includes left.
    int m_xferBudget = 0;
    int m_includesLeft = 0;
};
