#pragma once
// Two-way table between disassembly lines and the code addresses they show.
// Lookups are valid after a sort that follows the last add.
#include <cstdint>
#include <vector>

class DisassemblyLineMap {
public:
    void add(uint32_t line, uint32_t address, uint32_t length);
    void sort();
    // Adds the other map's entries after that line, their lines moved by
    // the shift.
    void addFrom(const DisassemblyLineMap& other, uint32_t afterLine, int64_t shift);

    // The line of the entry that starts exactly at address and is not empty.
    bool lineForAddress(uint32_t address, uint32_t& line) const;
    // The line of the entry whose bytes hold the address.
    bool lineCovering(uint32_t address, uint32_t& line) const;
    // The address and length of the entry of this line.
    bool addressForLine(uint32_t line, uint32_t& address, uint32_t& length) const;

private:
    struct ByAddress {
        uint32_t address;
        uint32_t length;
        uint32_t line;
    };
    struct ByLine {
        uint32_t line;
        uint32_t address;
        uint32_t length;
    };

    std::vector<ByAddress> m_byAddress;
    std::vector<ByLine> m_byLine;
};
