#pragma once
// Format-neutral records of a linked program: one symbol, one section, one
// memory segment, with the texts the symbol, memory-usage and call-graph
// views show.
#include <QString>

#include <cstdint>

// Kind codes of a symbol record.
enum SymbolKind {
    SymbolKindSourceFile = 0x1000,
    SymbolKindVariable = 0x1001,
    SymbolKindSection = 0x1002,
    SymbolKindLabel = 0x1003,
    SymbolKindEquate = 0x1004,
    SymbolKindFunction = 0x1005,
};

class SymbolInformation {
public:
    SymbolInformation(int kind, const QString& name, uint32_t address, uint32_t size, const QString& typeName,
                      const QString& sectionName, const QString& fileName, int line, bool isLocal, int stackUsage);
    virtual ~SymbolInformation();

    virtual uint32_t address() const;
    // address + size - 1, so address - 1 for a symbol without a size.
    virtual uint32_t endAddress() const;
    virtual uint32_t size() const;
    virtual int line() const;
    virtual int kind() const;
    virtual bool isLocal() const;
    // "%08x" of the address.
    virtual QString addressText() const;
    // Grouped decimal (1,024); empty for size 0.
    virtual QString sizeText() const;
    virtual QString startText() const;
    // The last address; empty for size 0.
    virtual QString endText() const;
    // "start-end", the start alone for a symbol without a size, empty for
    // equates and for sections without a size.
    virtual QString rangeText() const;
    virtual QString fileName() const;
    virtual QString name() const;
    virtual QString typeName() const;
    virtual QString sectionName() const;
    // Stack bytes the code needs, -1 when unknown.
    virtual int stackUsage() const;
    int frameSize() const { return stackUsage(); }
    // Grouped decimal; empty when unknown.
    virtual QString stackUsageText() const;
    // A subclass that knows the symbol's section answers exactly one of these
    // true; here all three are false.
    virtual bool isCode() const;
    virtual bool isReadOnlyData() const;
    virtual bool isWritableData() const;

    // The names the symbol views use.
    QString sourceFile() const { return fileName(); }
    QString dataType() const { return typeName(); }
    QString frameSizeText() const { return stackUsageText(); }
    bool isConst() const { return isReadOnlyData(); }
    bool isData() const { return isWritableData(); }

protected:
    uint32_t m_address;
    uint32_t m_size;
    uint32_t m_endAddress;
    // A subclass may fill these four on first use from debug information.
    mutable int m_stackUsage;
    mutable int m_line;
    int m_kind;
    bool m_isLocal;
    mutable QString m_fileName;
    QString m_name;
    mutable QString m_typeName;
    QString m_sectionName;
};

class SectionInformation {
public:
    SectionInformation(const QString& name, const QString& tag, uint32_t address, uint32_t size, bool isData);
    virtual ~SectionInformation();

    virtual QString name() const;
    virtual QString tag() const;
    virtual uint32_t address() const;
    virtual uint32_t size() const;
    // True unless the section holds code.
    virtual bool isData() const;

private:
    QString m_name;
    QString m_tag;
    uint32_t m_address;
    uint32_t m_size;
    bool m_isData;
};

class SegmentInformation {
public:
    SegmentInformation(const QString& name, const QString& tag, uint32_t start, uint32_t size, uint32_t used);
    virtual ~SegmentInformation();

    virtual QString name() const;
    virtual QString tag() const;
    virtual uint32_t start() const;
    virtual uint32_t size() const;
    // Bytes in use counted from the start.
    virtual uint32_t used() const;

private:
    QString m_name;
    QString m_tag;
    uint32_t m_start;
    uint32_t m_size;
    uint32_t m_used;
};
