#pragma once
// Register descriptions the register views show: named groups of CPU
// registers or memory-mapped peripheral registers, with bit fields and
// their enumerated values.
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class XMLElement;

struct RegisterEnumerator {
    QString name;
    quint32 value = 0;
};

struct RegisterBitField {
    QString name;
    QString description;
    quint32 start = 0;
    quint32 size = 0;
    // A field split in two parts: the second part's first bit and width.
    quint32 secondStart = 0;
    quint32 secondSize = 0;
    std::vector<RegisterEnumerator> enumerators;
};

struct RegisterDescription {
    enum Access : quint32 { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2, NoAccess = 3 };

    QString name;
    // A CPU register number when isRegisterNumber, else a memory address.
    quint32 location = 0;
    quint32 size = 0;
    quint32 access = ReadWrite;
    QString description;
    bool isRegisterNumber = false;
    bool floatingPoint = false;
    std::vector<RegisterBitField> bitFields;
};

struct RegisterGroup {
    QString name;
    // The group's element, or for the memory map every element of its name.
    std::vector<const XMLElement*> elements;
    // Built on the first request for the group.
    std::unique_ptr<std::vector<RegisterDescription>> registers;
    bool defaultVisible = false;
    bool defaultOpen = false;
};
