#pragma once
// LoaderTargetInterface: a target reached through a small loader program on
// the target over a byte-stream data link, one request and one reply per
// command. The loader operations below speak that protocol on any link; a
// subclass opens the link.
#include "TargetInterface.h"
#include "TargetMemoryInterface.h"

#include <cstdint>

class HDataLink;

// What the loader reports about itself (command 8): 76 bytes after the reply
// tag, little-endian, in the order of the fields.
struct LoaderInfo {
    uint16_t head[2];
    uint32_t words[7];
    uint16_t tail[2];
    uint8_t bytes[40];
};

// Each throws HException on a short transfer, a wrong reply tag or a failure
// status; a checksum mismatch is the result false.
void loaderSend(HDataLink* link, const uint8_t* bytes, uint32_t count);
void loaderReceive(HDataLink* link, uint8_t* buffer, uint32_t count);
// Busy replies are retried after busyPauseMs, at most ten requests in all.
void loaderConnect(HDataLink* link, bool waitForReply, unsigned busyPauseMs = 1000);
void loaderDisconnect(HDataLink* link);
void loaderWriteMemory(HDataLink* link, uint32_t address, uint32_t length, const uint8_t* data);
void loaderReadMemory(HDataLink* link, uint32_t address, uint32_t length, uint8_t* buffer);
void loaderEraseMemory(HDataLink* link, uint32_t address, uint32_t length);
void loaderEraseAll(HDataLink* link);
uint32_t loaderMemoryCrc(HDataLink* link, uint32_t address, uint32_t length);
bool loaderVerifyMemory(HDataLink* link, uint32_t address, uint32_t length, const uint8_t* expected);
void loaderGetInfo(HDataLink* link, LoaderInfo& record);
uint32_t loaderControl(HDataLink* link, uint32_t a, uint32_t b, uint32_t c, uint32_t d);

class LoaderTargetInterface : public TargetInterface, public TargetMemoryInterface {
public:
    LoaderTargetInterface(const char* displayName, TargetInterfaceHelperFunctions* helperFunctions);
    // Closes a link still open without a disconnect command.
    ~LoaderTargetInterface() override;

    using TargetInterface::connect;
    // A link already open is closed first; a failed connect leaves none.
    void connect(const QString& connection, bool flag) override;
    // The link is kept when the loader refuses.
    void disconnect() override;
    bool isConnected() override;
    bool isStopped() override;
    void reset(bool flagA, bool flagB) override;
    void go() override;
    void stop() override;
    TargetMemoryInterface* memoryInterface() override;
    TargetMemoryInterface* eraseMemoryInterface() override;
    // Both bases': one erase-all command, without progress.
    void eraseAll() override;
    bool eraseAllBeforeDownload() override;

    void writeBytes(uint32_t address, uint32_t length, const uint8_t* data) override;
    bool readBytes(uint32_t address, uint32_t length, uint8_t* buffer) override;
    // Compares checksums; reads no data back.
    bool verifyBytes(uint32_t address, uint32_t length, const uint8_t* expected) override;
    using TargetInterface::eraseRange;
    void eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength) override;
    uint32_t writeBlockSize() override;
    uint32_t readBlockSize() override;
    uint32_t programBlockSize() override;
    uint32_t eraseBlockSize() override;
    uint32_t verifyBlockSize() override;

    void getLoaderInfo(LoaderInfo& record);

    // A newly opened link, owned by the caller; throws when it cannot be opened.
    virtual HDataLink* createDataLink(const QString& connection, bool flag) = 0;

protected:
    // Read and write time-outs of the link, set on connect.
    int linkTimeout = 5000;
    // The wait after a busy reply to connect.
    unsigned busyPauseMs = 1000;

private:
    // The open link; throws while disconnected.
    HDataLink* link();

    HDataLink* m_link = nullptr;
};
