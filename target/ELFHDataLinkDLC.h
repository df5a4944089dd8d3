#pragma once
// A helper program, given as an ELF image, placed in a RAM region of the target
// and used by symbol name through the resident monitor at the end of a link.
#include <cstdint>
#include <memory>

class ARMElfSymbol;
class ElfFile;
class HIOInterface;
class QString;

class ELFHDataLinkDLC {
public:
    // Asks the monitor for its region and writes the image's sections into
    // it; HException when a section lies outside the region or a write fails.
    // The link is not owned and must outlive the object.
    ELFHDataLinkDLC(HIOInterface* link, uint32_t imageLength, const uint8_t* image);
    virtual ~ELFHDataLinkDLC();
    ELFHDataLinkDLC(const ELFHDataLinkDLC&) = delete;
    ELFHDataLinkDLC& operator=(const ELFHDataLinkDLC&) = delete;

    // The monitor's region; true when its size is not 0.
    bool regionInfo(uint32_t& start, uint32_t& size);
    // The monitor's status byte (0 failed), unchecked.
    uint8_t poke(uint32_t address, uint32_t length, const uint8_t* data);
    uint8_t peek(uint32_t address, uint32_t length, uint8_t* destination);
    uint32_t callAddress(uint32_t functionAddress, uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3);

    // By symbol name; a Thumb function's address goes out with bit 0 set.
    uint32_t callTargetFunction(const QString& name, uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3);
    uint32_t symbolSize(const QString& name);
    uint8_t readSymbol(const QString& name, uint32_t length, uint8_t* destination, uint32_t offset);
    uint8_t writeSymbol(const QString& name, uint32_t length, const uint8_t* data, uint32_t offset);

    // One exchange: write to a symbol, call a function, read from a symbol.
    uint32_t writeAndCall(const QString& writeName, uint32_t length, const uint8_t* data, uint32_t offset,
                          const QString& functionName, uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3);
    void writeAndCallNoWait(const QString& writeName, uint32_t length, const uint8_t* data, uint32_t offset,
                            const QString& functionName, uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3);
    uint32_t callAndRead(const QString& functionName, uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                         const QString& readName, uint32_t length, uint8_t* destination, uint32_t offset);
    uint32_t writeCallRead(const QString& writeName, uint32_t writeLength, const uint8_t* data, uint32_t writeOffset,
                           const QString& functionName, uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                           const QString& readName, uint32_t readLength, uint8_t* destination, uint32_t readOffset);

    // A whole request or reply in one link write or read; HException when short.
    void dlcSend(const uint8_t* data, uint32_t count);
    void dlcReceive(uint8_t* buffer, uint32_t count);

private:
    struct Call {
        uint32_t writeAddress = 0;
        uint32_t writeLength = 0;
        const uint8_t* data = nullptr;
        uint32_t functionAddress = 0;
        uint32_t args[4] = {};
        uint32_t readAddress = 0;
        uint32_t readLength = 0;
        uint8_t* destination = nullptr;
    };

    void placeSections(uint32_t regionStart, uint32_t regionSize);
    const ARMElfSymbol* symbol(const QString& name, const char* missingText) const;
    uint32_t functionAddress(const QString& name, const char* missingText) const;
    // The function part of command 15.
    Call callOf(const QString& functionName, uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3) const;
    // The write and function parts of command 15, the write symbol looked up first.
    Call writeCallOf(const QString& writeName, uint32_t length, const uint8_t* data, uint32_t offset,
                     const QString& functionName, uint32_t arg0, uint32_t arg1, uint32_t arg2, uint32_t arg3) const;
    // Command 15; the reply is read only when result is not null.
    void writeCallReadAt(const Call& call, uint32_t* result);

    std::unique_ptr<ElfFile> m_image;
    HIOInterface* m_link;
};
