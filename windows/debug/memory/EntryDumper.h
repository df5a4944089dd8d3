#pragma once

// EntryDumper: a MemoryDump that keeps the one value it is handed (the last
// when several arrive), for reading back a value just written.

#include "dwarf/MemoryDump.h"

class EntryDumper : public MemoryDump {
public:
    void setRange(quint32, int, int, quint32&) override {}
    void setEntry(quint32, quint32 entry) override
    {
        value = entry;
        valid = true;
    }

    quint32 value = 0;
    bool valid = false;
};
