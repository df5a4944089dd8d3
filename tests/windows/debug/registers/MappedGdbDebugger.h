#pragma once

// The GDB-server debugger with the register documents a debug session gives
// it: the installation's CPU register description for one core (a Cortex-M4
// unless told) and a memory map read from a CMSIS-SVD file.

#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "debugger/GdbServerDebugger.h"

#include <QStringList>

class MappedGdbDebugger : public GdbServerDebugger {
public:
    using GdbServerDebugger::GdbServerDebugger;
    XMLDocument* registerDescriptionDocument() override { return cpu; }
    void releaseRegisterDescriptionDocument(XMLDocument*) override {}
    XMLDocument* memoryMapDocument() override { return map; }
    void releaseMemoryMapDocument(XMLDocument*) override {}
    bool acceptsRegisterElement(const XMLElement* element) override
    {
        const char* cores = element->attribute("cores");
        return !cores || QString::fromLatin1(cores).split(QLatin1Char(' ')).contains(core);
    }

    XMLDocument* cpu = nullptr;
    XMLDocument* map = nullptr;
    QString core = QStringLiteral("cortex-m4");
};
