#pragma once
// The records a GDB server's documents give: the regions of its memory map,
// the registers of its target description, and the register set read and
// written with "g", "G", "p" and "P" under one of three access modes.
#include <QDomDocument>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class GdbServerClientLink;

class GdbServerMemoryRegion {
public:
    enum Type { Other = 0, Ram = 1, Flash = 2 };

    int type() const { return m_type; }
    uint32_t start() const { return m_start; }
    uint32_t length() const { return m_length; }
    uint32_t blockSize() const { return m_blockSize; }
    void setType(int type) { m_type = type; }
    void setStart(uint32_t start) { m_start = start; }
    void setLength(uint32_t length) { m_length = length; }
    void setBlockSize(uint32_t blockSize) { m_blockSize = blockSize; }
    // start <= address < start + length, without 32-bit wrap.
    bool contains(uint32_t address) const;

private:
    int m_type = 0;
    uint32_t m_start = 0;
    uint32_t m_length = 0;
    uint32_t m_blockSize = 0;
};

class GdbServerMemoryRegionList : public std::vector<GdbServerMemoryRegion> {
public:
    // The first region holding address, or end().
    const_iterator findRegion(uint32_t address) const;
    // That region's type, 0 when there is none.
    int regionType(uint32_t address) const;
};

class GdbServerRegister {
public:
    const QString& name() const { return m_name; }
    int registerNumber() const { return m_registerNumber; }
    int bitSize() const { return m_bitSize; }
    uint64_t value() const { return m_value; }
    int generalOffset() const { return m_generalOffset; }
    void setName(const QString& name) { m_name = name; }
    void setRegisterNumber(int number) { m_registerNumber = number; }
    void setBitSize(int bits) { m_bitSize = bits; }
    void setValue(uint64_t value) { m_value = value; }
    void setGeneralOffset(int offset) { m_generalOffset = offset; }

    int byteSize() const { return (m_bitSize - 1) / 8 + 1; }
    bool isInGeneralData() const { return m_generalOffset >= 0; }
    // False when the bit size lies outside 1 to 64 or the target refused.
    bool readRegister(GdbServerClientLink& link, uint64_t* value);
    bool writeRegister(GdbServerClientLink& link, uint64_t value, bool force);

private:
    QString m_name;
    int m_registerNumber = -1;
    int m_bitSize = -1;
    uint64_t m_value = 0;
    int m_generalOffset = -1;
};

class GdbServerRegisters : public std::vector<GdbServerRegister> {
public:
    // 0 general and individual, 1 general only, 2 individual only.
    enum Access { GeneralAndIndividual = 0, GeneralOnly = 1, IndividualOnly = 2 };

    explicit GdbServerRegisters(int registerAccess);
    virtual ~GdbServerRegisters();

    void parseRegisters(const QDomDocument& document, int defaultBitSize);
    void readGeneralRegisters(GdbServerClientLink& link);
    void refreshGeneralRegisters(GdbServerClientLink& link);
    void writeGeneralRegisters(GdbServerClientLink& link, bool force);
    iterator findRegister(const QString& name);

    int registerAccess() const { return m_registerAccess; }
    uint8_t* generalData() { return m_generalData.get(); }
    int generalSize() const { return m_generalSize; }
    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }

    // A target description larger than this is refused register by register.
    static constexpr int maxGeneralSize = 64 * 1024;

private:
    std::unique_ptr<uint8_t[]> m_generalData;
    int m_generalSize = 0;
    bool m_dirty = false;
    int m_registerAccess;
};
