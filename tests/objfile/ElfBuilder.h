// Small hand-made ELF32 files for the cases no tool writes: extended section
// numbering, odd byte-order bytes, repeated names, strange symbol tables.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct ElfBuilder {
    struct Section {
        explicit Section(std::string sectionName, uint32_t sectionType = 1, uint32_t sectionFlags = 0,
                         uint32_t address = 0)
            : name(std::move(sectionName)), type(sectionType), flags(sectionFlags), addr(address)
        {
        }
        std::string name;
        uint32_t type;
        uint32_t flags;
        uint32_t addr;
        std::string data;
        uint32_t entsize = 0;
        uint32_t link = 0;
        uint32_t info = 0;
        uint32_t align = 1;
        uint32_t nobitsSize = 0; // sh_size of an SHT_NOBITS section
    };
    struct Symbol {
        std::string name;
        uint32_t value = 0;
        uint32_t size = 0;
        uint8_t info = 0;
        uint16_t shndx = 0;
    };
    struct Program {
        uint32_t type = 1;
        uint32_t offset = 0, vaddr = 0, paddr = 0, filesz = 0, memsz = 0, flags = 5, align = 4;
    };

    uint8_t eiData = 1;
    uint8_t eiClass = 1;
    uint16_t machine = 40;
    uint16_t type = 2;
    bool extendedNumbering = false; // e_shnum 0, e_shstrndx 0xFFFF, both in section 0
    std::vector<Section> sections;  // after the null section; .symtab, .strtab, .shstrtab are added
    std::vector<Symbol> symbols;    // after the null symbol
    std::vector<Program> programs;
    uint32_t symtabEntsize = 16;

    bool big() const { return eiData != 1; }

    void put16(std::string& out, size_t at, uint16_t v) const
    {
        out[at] = char(big() ? v >> 8 : v);
        out[at + 1] = char(big() ? v : v >> 8);
    }
    void put32(std::string& out, size_t at, uint32_t v) const
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char(v >> (big() ? 24 - 8 * i : 8 * i));
    }

    void put32Into(std::vector<uint8_t>& bytes, size_t at, uint32_t v) const
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(v >> (big() ? 24 - 8 * i : 8 * i));
    }

    std::vector<uint8_t> build() const
    {
        std::vector<Section> all = sections;
        if (!symbols.empty()) {
            Section strtab(".strtab", 3);
            Section symtab(".symtab", 2);
            strtab.data = std::string(1, '\0');
            symtab.data = std::string(16, '\0');
            for (const Symbol& symbol : symbols) {
                std::string record(16, '\0');
                put32(record, 0, symbol.name.empty() ? 0 : uint32_t(strtab.data.size()));
                if (!symbol.name.empty())
                    strtab.data += symbol.name + '\0';
                put32(record, 4, symbol.value);
                put32(record, 8, symbol.size);
                record[12] = char(symbol.info);
                put16(record, 14, symbol.shndx);
                symtab.data += record;
            }
            symtab.entsize = symtabEntsize;
            symtab.link = uint32_t(all.size() + 2);
            symtab.align = 4;
            all.push_back(symtab);
            all.push_back(strtab);
        }
        Section names(".shstrtab", 3);
        all.push_back(names);
        std::string shstrtab(1, '\0');
        std::vector<uint32_t> nameOffsets;
        for (const Section& section : all) {
            nameOffsets.push_back(uint32_t(shstrtab.size()));
            shstrtab += section.name + '\0';
        }
        all.back().data = shstrtab;

        std::string out(52, '\0');
        const uint32_t phoff = programs.empty() ? 0 : 52;
        out.resize(52 + 32 * programs.size());
        std::vector<uint32_t> offsets;
        for (const Section& section : all) {
            while (out.size() % 4)
                out += '\0';
            offsets.push_back(uint32_t(out.size()));
            if (section.type != 8)
                out += section.data;
        }
        while (out.size() % 4)
            out += '\0';
        const uint32_t shoff = uint32_t(out.size());
        const uint32_t count = uint32_t(all.size() + 1);
        out.resize(out.size() + 40 * count);

        const char ident[] = {0x7F, 'E', 'L', 'F'};
        std::memcpy(&out[0], ident, 4);
        out[4] = char(eiClass);
        out[5] = char(eiData);
        out[6] = 1;
        put16(out, 16, type);
        put16(out, 18, machine);
        put32(out, 20, 1);
        put32(out, 24, 0x8000);
        put32(out, 28, phoff);
        put32(out, 32, shoff);
        put32(out, 36, 0x5000200);
        put16(out, 40, 52);
        put16(out, 42, 32);
        put16(out, 44, uint16_t(programs.size()));
        put16(out, 46, 40);
        put16(out, 48, extendedNumbering ? 0 : uint16_t(count));
        put16(out, 50, extendedNumbering ? 0xFFFF : uint16_t(count - 1));
        for (size_t i = 0; i < programs.size(); ++i) {
            const Program& p = programs[i];
            const uint32_t fields[] = {p.type, p.offset, p.vaddr, p.paddr, p.filesz, p.memsz, p.flags, p.align};
            for (int f = 0; f < 8; ++f)
                put32(out, 52 + 32 * i + 4 * f, fields[f]);
        }
        if (extendedNumbering) {
            put32(out, shoff + 20, count);
            put32(out, shoff + 24, count - 1);
        }
        for (size_t i = 0; i < all.size(); ++i) {
            const Section& s = all[i];
            const size_t at = shoff + 40 * (i + 1);
            const uint32_t size = s.type == 8 ? s.nobitsSize : uint32_t(s.data.size());
            const uint32_t fields[] = {nameOffsets[i], s.type, s.flags, s.addr,  offsets[i],
                                       size,           s.link, s.info,  s.align, s.entsize};
            for (int f = 0; f < 10; ++f)
                put32(out, at + 4 * f, fields[f]);
        }
        return std::vector<uint8_t>(out.begin(), out.end());
    }
};
