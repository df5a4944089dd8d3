#pragma once
// SVDFile: a register description read from a CMSIS-SVD device file into a
// "Processor" tree of register groups, registers, bit fields and enumerated
// values, with the device's interrupt names and CPU description.

#include "project/standard/MemoryMap.h"

#include <QDateTime>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

class SVDFile : public MemoryMap {
public:
    // Bits of the options word of the read operations.
    enum ReadOption {
        SizeInBits = 1,     // register sizes stay in bits
        NoDescriptions = 2, // no "description" attribute anywhere
        SkipCpu = 4,        // the "cpu" element is not read
        SkipInterrupts = 8, // "interrupt" elements are not read
    };

    SVDFile();
    ~SVDFile() override;

    // Makes a "Processor" root and reads the file into it. False when the
    // file cannot be read or parsed or holds no "device"; the document's
    // errorText() then names the file and, for a parse error, the line.
    bool readFile(const QString& path, int options, const char* skippedFieldPrefix);
    // The same for a document the caller has parsed (with character data kept).
    bool readDocument(const XMLDocument* svd, int options, const char* skippedFieldPrefix);
    // Reads the file without making a root: the device's name and description
    // go to deviceElement (when given), the register groups to groupParent.
    bool readFileInto(const QString& path, XMLElement* deviceElement, XMLElement* groupParent, int options,
                      const char* skippedFieldPrefix);
    bool readDevice(const XMLDocument* svd, XMLElement* deviceElement, XMLElement* groupParent, int options,
                    const char* skippedFieldPrefix);
    // The device-level defaults of every register.
    struct DeviceDefaults {
        std::string width;
        std::string size;
        std::string access;
        std::string resetValue;
        std::string resetMask;
    };
    // Reads the "register" children of container (a "registers" or "cluster"
    // element) into group. addressPrefix is null for a peripheral's own
    // registers; peripheralSize is the peripheral's "size" text.
    void readRegisters(const XMLDocument* svd, const XMLElement* container, XMLElement* group, int options,
                       const char* skippedFieldPrefix, const DeviceDefaults& device, const std::string& namePrefix,
                       const std::string& nameSuffix, const std::string& peripheralSize, const char* addressPrefix);

    // A new table of capacity empty slots; highestInterrupt becomes -1.
    void allocateInterruptNames(int capacity);
    void freeInterruptNames();
    // Fills an empty slot in range with a non-empty name (as ASCII).
    void setInterruptName(int index, const QString& name);
    // setInterruptName for each non-empty string at its position.
    void setInterruptNames(const QStringList& names);
    // Empties the slot; highestInterrupt is not lowered.
    void clearInterruptName(int index);
    void setCoreInfo(int coreType, bool isCortexM0Plus, int priorityBits, bool hasMPU, bool hasFPU);
    // Removes the root's child elements whose "name" is one of names.
    void removeRegisterGroups(const QStringList& names);

    // True when the file readFile read still has the modification time it
    // had then: the register-description cache's freshness test.
    bool isFileUnchanged() const;

    // Interrupt name by interrupt number; a null entry has no name.
    char** interruptNames = nullptr;
    int interruptCapacity = 0;
    // Highest interrupt number stored; -1 once the table exists and is empty.
    int highestInterrupt = -1;
    // Core from the cpu name: 0, 3, 4, 7, 23 or 33.
    int coreNumber = 0;
    bool cortexM0Plus = false;
    bool mpuPresent = false;
    bool fpuPresent = false;
    int nvicPrioBits = 2;

private:
    class Reader;
    class ChildChain;

    // Parses path into svd; on failure sets this document's error text.
    bool parseFile(const QString& path, XMLDocument& svd);
    void prefixErrorWithPath(const QString& path);
    void readPeripheral(const XMLElement* peripherals, const XMLElement* peripheral, ChildChain& groups, int options,
                        const char* skippedFieldPrefix, const DeviceDefaults& defaults);
    void expandCluster(const XMLElement* cluster, ChildChain& registers, int options, const char* skippedFieldPrefix,
                       const DeviceDefaults& defaults, const std::string& prepend, const std::string& append,
                       const std::string& peripheralSize);
    void readRegisterList(const XMLElement* container, ChildChain& registers, int options,
                          const char* skippedFieldPrefix, const DeviceDefaults& device, const std::string& namePrefix,
                          const std::string& nameSuffix, const std::string& peripheralSize, const char* addressPrefix);
    void readFields(const XMLElement* fields, XMLElement* reg, int options, const char* skippedFieldPrefix);
    void readEnumeratedValues(const XMLElement* values, XMLElement* bitField, int options);
    void readInterrupt(const XMLElement* interrupt);
    void readCpu(const XMLElement* cpu);
    // False, spending the budget, when count elements would pass it.
    bool reserveElements(uint64_t count);
    // A new element of the tag, or null once the read's element budget is spent.
    XMLElement* newElement(const char* tag);
    void storeInterrupt(int index, const char* name);

    Reader* m_reader = nullptr;
    QString m_filePath;
    QDateTime m_fileTime;
};

// Helpers of the reading, over the own XML model.

// The character data of element's first child element named tag; empty when
// either is absent. With hexPrefix a leading "0X" becomes "0x".
std::string childText(const XMLElement* element, const char* tag, bool hexPrefix = false);
// childText of element, else of base when that is empty and base is given.
std::string inheritedChildText(const XMLElement* element, const XMLElement* base, const char* tag);
// The base an element's "derivedFrom" attribute names: the last element of
// the chain of derivations (of at most 32 steps), found among scopeStart and its following
// siblings (with wholeDocument, depth first through their subtrees too).
const XMLElement* findDerivedBase(const XMLNode* scopeStart, const char* tag, bool wholeDocument,
                                  const XMLElement* element);
// The first element named tag whose "name" child has the text name (an empty
// name accepts any element with a "name" child).
const XMLElement* findNamedElement(const XMLNode* scopeStart, const char* tag, bool wholeDocument, const char* name);
// The index list of a "dimIndex" element, a decimal range "3-6" or a
// comma-separated list, with at most limit entries.
std::vector<std::string> parseDimIndex(const XMLElement* dimIndex, size_t limit = SIZE_MAX);
// Each backslash-n pair of text becomes "<br/>".
std::string convertDescription(const std::string& text);
