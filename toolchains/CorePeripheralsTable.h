#pragma once
// Table form of the built-in Cortex-M core register groups: one flat list of
// register rows, each followed by its field rows, filtered by core kind.

#include <cstddef>
#include <cstdint>

class SVDFile;

// Core kinds as bits, so that a row names the cores it belongs to.
enum CoreKind : unsigned {
    CoreM0 = 1u << 0,
    CoreM0Plus = 1u << 1,
    CoreM3 = 1u << 2,
    CoreM4 = 1u << 3,
    CoreM7 = 1u << 4,
    CoreM23 = 1u << 5,
    CoreM33 = 1u << 6,
    // Set beside CoreM3 for an unknown core number of 4 or more: such a core
    // also gets the lazy-state fault flags.
    CoreLazyStateFaults = 1u << 7,
};

constexpr unsigned kCoreAll = CoreM0 | CoreM0Plus | CoreM3 | CoreM4 | CoreM7 | CoreM23 | CoreM33;
constexpr unsigned kCoreV6 = CoreM0 | CoreM0Plus;
constexpr unsigned kCoreNotV6 = kCoreAll & ~kCoreV6;
constexpr unsigned kCoreV8 = CoreM23 | CoreM33;
constexpr unsigned kCoreNotV8 = kCoreAll & ~kCoreV8;
// How far above a secure group its non-secure alias lies.
constexpr uint32_t kNonSecureOffset = 0x20000;

// The kind of a core number; only number 0 looks at the Cortex-M0+ flag.
unsigned coreKind(int coreNumber, bool cortexM0Plus);
// True for the ARMv8-M cores with the Security Extension.
bool hasSecurityExtension(int coreNumber);

enum CoreRowFlag : unsigned {
    RowReadOnly = 1u << 0,
    // Address written as a fixed "0x%08X" text: never aliased.
    RowFixedAddress = 1u << 1,
    // Register only the secure group holds.
    RowSecureOnly = 1u << 2,
};

struct CoreRow {
    enum Type : uint8_t { Register, Field, PriorityField };
    Type type;
    const char* name;
    // Register: address. Field: lowest bit. Priority field: handler number.
    uint32_t value;
    // Register: width in bytes, 0 for a word (no "size" attribute).
    // Field: width in bits. Priority field: unused.
    int size;
    // Kinds the row belongs to; 0 on a field means its register's.
    unsigned cores;
    unsigned flags;
    const char* description;
};

constexpr CoreRow coreRegister(const char* name, uint32_t address, unsigned cores, unsigned flags,
                               const char* description, int size = 0)
{
    return CoreRow{CoreRow::Register, name, address, size, cores, flags, description};
}

constexpr CoreRow coreField(const char* name, uint32_t start, int width, const char* description, unsigned cores = 0)
{
    return CoreRow{CoreRow::Field, name, start, width, cores, 0, description};
}

constexpr CoreRow corePriorityField(const char* name, uint32_t handler, const char* description, unsigned cores = 0)
{
    return CoreRow{CoreRow::PriorityField, name, handler, 0, cores, 0, description};
}

struct CoreGroup {
    const char* name;
    uint32_t address;
    // The group's start is a fixed "0x%08X" text.
    bool fixedAddress;
    const char* description;
    const CoreRow* rows;
    size_t rowCount;
};

template <size_t N>
constexpr CoreGroup coreGroup(const char* name, uint32_t address, bool fixedAddress, const char* description,
                              const CoreRow (&rows)[N])
{
    return CoreGroup{name, address, fixedAddress, description, rows, N};
}

// The width of a priority field: counts outside 1 to 8 take the whole byte.
int priorityFieldWidth(int priorityBits);

// Appends the group with the rows of the kind to the document's root element;
// with nonSecure, the "_NS" alias 0x20000 higher, secure-only rows left out.
void addCoreGroup(SVDFile* document, const CoreGroup& group, unsigned kind, int priorityBits, bool nonSecure);
