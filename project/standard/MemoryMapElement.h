#pragma once
// MemoryMapElement: an element of a memory-map or register-description tree;
// its kind comes from the tag, its start and size from evaluated attributes.

#include "base/XMLElement.h"

#include <QDateTime>

class MemoryMapElement : public XMLElement {
public:
    // The codes are compared by number: keep them.
    enum Kind {
        MemorySegment = 0,
        Register = 1,
        ProgramSection = 2,
        Root = 3,
        RegisterGroup = 4,
        BitField = 5,
        Enum = 6,
        Processor = 7,
        Vector = 8,
        Other = 9
    };

    // Takes the name over; the kind follows from it.
    MemoryMapElement(char* name, bool readOnly);
    // Name, kind, start, size and attributes; no children, no import element,
    // null load time, not read-only.
    MemoryMapElement(const MemoryMapElement& other);
    MemoryMapElement& operator=(const MemoryMapElement&) = delete;
    // Also destroys the element linked as the import element.
    ~MemoryMapElement() override;

    Kind kind() const { return m_kind; }
    quint32 start() const { return m_start; }
    quint32 size() const { return m_size; }
    void setSize(quint32 size) { m_size = size; }

    // While an imported file's top element is in the tree, the "Import"
    // element it replaced is linked here (and the other way round while a
    // map is being written); the element in the tree owns the other one.
    MemoryMapElement* importElement() const { return m_importElement; }
    void setImportElement(MemoryMapElement* element) { m_importElement = element; }

    // Modification time of the file the element's subtree was read from.
    const QDateTime& loadTime() const { return m_loadTime; }
    void setLoadTime(const QDateTime& time) { m_loadTime = time; }

    bool isReadOnly() const { return m_readOnly; }

    // Start := the "start" expression, plus base when the text begins with
    // "+"; 0 when absent or empty. False when a text did not evaluate.
    bool evaluateStart(quint32 base);
    // Size := the "size" expression when it evaluates; false when it did not.
    bool evaluateSizeExpression();
    // Size := the "size" text read as a C integer.
    void evaluateSizeNumber();

    // 1 when a starts below b, 0 when equal, -1 when above.
    static int compareByStart(const MemoryMapElement* a, const MemoryMapElement* b);

    // Text accessors give the stored text, or null when the attribute is absent.
    const char* nameText() const { return attribute("name"); }
    const char* description() const { return attribute("description"); }
    bool hasStartText() const { return isNonEmpty("start"); }
    const char* startText() const { return attribute("start"); }
    bool hasSizeText() const { return isNonEmpty("size"); }
    const char* sizeText() const { return attribute("size"); }
    bool hasAddressSymbol() const { return hasAttribute("address_symbol"); }
    const char* addressSymbol() const { return attribute("address_symbol"); }
    bool hasEndSymbol() const { return hasAttribute("end_symbol"); }
    const char* endSymbol() const { return attribute("end_symbol"); }
    bool hasSizeSymbol() const { return hasAttribute("size_symbol"); }
    const char* sizeSymbol() const { return attribute("size_symbol"); }
    bool hasAlignment() const { return isNonEmpty("alignment"); }
    const char* alignment() const { return attribute("alignment"); }
    // The alignment as a C number; 0 when absent.
    quint32 alignmentValue() const;
    bool hasRunin() const { return hasAttribute("runin"); }
    const char* runin() const { return attribute("runin"); }
    bool hasRunoffset() const { return hasAttribute("runoffset"); }
    const char* runoffset() const { return attribute("runoffset"); }
    bool hasAccess() const { return hasAttribute("access"); }
    const char* access() const { return attribute("access"); }
    // Case-sensitive comparisons with "ReadOnly", "WriteOnly" and "None".
    bool isReadOnlyAccess() const { return attributeEquals("access", "ReadOnly"); }
    bool isWriteOnlyAccess() const { return attributeEquals("access", "WriteOnly"); }
    bool isNoAccess() const { return attributeEquals("access", "None"); }
    bool hasEndian() const { return hasAttribute("endian"); }
    const char* endian() const { return attribute("endian"); }
    bool hasInputsections() const { return isNonEmpty("inputsections"); }
    const char* inputsections() const { return attribute("inputsections"); }
    bool hasLoad() const { return isNonEmpty("load"); }
    const char* load() const { return attribute("load"); }
    // "Yes" in any letter case.
    bool isLoad() const { return isYes("load"); }
    bool hasAddressSpace() const { return hasAttribute("addressSpace"); }
    const char* addressSpace() const { return attribute("addressSpace"); }
    bool hasFill() const { return hasAttribute("fill"); }
    const char* fill() const { return attribute("fill"); }
    bool hasKeep() const { return hasAttribute("keep"); }
    bool isKeep() const { return isYes("keep"); }

private:
    bool isNonEmpty(const char* name) const;
    bool attributeEquals(const char* name, const char* value) const;
    bool isYes(const char* name) const;

    Kind m_kind;
    quint32 m_start = 0;
    quint32 m_size = 0;
    MemoryMapElement* m_importElement = nullptr;
    QDateTime m_loadTime;
    bool m_readOnly;
};
