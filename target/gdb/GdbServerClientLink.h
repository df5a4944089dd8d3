#pragma once
// GdbServerClientLink: the client side of the GDB remote serial protocol over
// TCP. Constructing a link connects and runs the handshake (features,
// no-acknowledgement mode, memory map, target description); afterwards it
// carries the memory, flash, register and run-control requests of its owner.
#include "GdbServerRegisters.h"

#include "base/HSocketLink.h"

#include <QDomDocument>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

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
    // Halts a running target (errors ignored), then closes the connection.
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

    // Bounds on hostile servers.
    static constexpr int maxIncludeDepth = 8;
    static constexpr int maxXferDocumentBytes = 4 * 1024 * 1024;
    static constexpr uint32_t maxPacketSize = 1024 * 1024;

private:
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
    // Received bytes not yet taken by receiveByte.
    std::vector<unsigned char> m_input;
    size_t m_inputPosition = 0;
    // The server answered "OK" to QStartNoAckMode.
    bool m_noAck = false;
    // Bytes a document and its includes may still take, and includes left.
    int m_xferBudget = 0;
    int m_includesLeft = 0;
};
