// The Nested Vectored Interrupt Controller and SysTick groups.

#include "CorePeripherals.h"
#include "CorePeripheralsTable.h"
#include "SVDFile.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// One family of registers with a bit per interrupt. The offset counts from kNvicBase, and
// consecutive registers of a family lie four bytes apart, each covering 32 interrupts.
struct NvicKind {
    const char* name;
    const char* description;
    uint32_t offset;
    bool readOnly;
};

// Order matters: addNVICRegisters takes a prefix of this array, so a kind that all cores share
// must go before ITNS, and kNvicCommonKinds must grow with it.
const NvicKind kNvicKinds[] = {
    {"ISER", "Interrupt Set-Enable Register", 0x000, false},
    {"ICER", "Interrupt Clear-Enable Register", 0x080, false},
    {"ISPR", "Interrupt Set-Pending Register", 0x100, false},
    {"ICPR", "Interrupt Clear-Pending Register", 0x180, false},
    {"IABR", "Interrupt Active Bit Register", 0x200, true},
    {"ITNS", "Interrupt Target Non-secure Register", 0x280, false},
};
// ITNS, the last kind, only exists in the secure group of cores 23 and 33.
constexpr size_t kNvicCommonKinds = 5;

constexpr uint32_t kNvicBase = 0xE000E100;
// Priorities take a byte per interrupt rather than a bit, so they have their own base and their
// own loop.
constexpr uint32_t kNvicPriorityBase = 0xE000E400;

void setAttributeText(XMLElement* element, const char* name, const char* value)
{
    // Callers pass stack buffers that they overwrite for the next attribute, so the element is
    // given what duplicateString returns, not their pointer.
    element->setAttribute(duplicateString(name, std::strlen(name)), duplicateString(value, std::strlen(value)));
}

void setNumber(XMLElement* element, const char* name, int value)
{
    // The longest int, -2147483648, needs 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    setAttributeText(element, name, text);
}

XMLElement* createElement(SVDFile* document, const char* tag)
{
    return document->createElement(duplicateString(tag, std::strlen(tag)));
}

// The reader's name of interrupt number i, or null.
const char* interruptName(const SVDFile* document, int firstInterruptSlot, int i)
{
    const long slot = static_cast<long>(firstInterruptSlot) + i;
    // A missing name table, or a slot outside 0 to interruptCapacity - 1, gives null, and the
    // caller then adds no field for that interrupt.
    if (!document->interruptNames || slot < 0 || slot >= document->interruptCapacity)
        return nullptr;
    return document->interruptNames[slot];
}

void addInterruptField(SVDFile* document, XMLElement* parent, const char* name, int start, int size)
{
    XMLElement* field = createElement(document, "BitField");
    parent->appendChild(field);
    setAttributeText(field, "name", name);
    setNumber(field, "start", start);
    setNumber(field, "size", size);
}

const CoreRow kSysTickRows[] = {
    coreRegister("SYST_CSR", 0xE000E010, kCoreAll, 0, "SysTick Control and Status Register"),
    coreField("COUNTFLAG", 16, 1, "Counter Flag"),
    coreField("CLKSOURCE", 2, 1, "Timer Clock Source"),
    coreField("TICKINT", 1, 1, "Tick Interrupt Enable"),
    coreField("ENABLE", 0, 1, "Enable SysTick Timer"),

    coreRegister("SYST_RVR", 0xE000E014, kCoreAll, 0, "SysTick Reload Value Register"),
    coreField("RELOAD", 0, 24, "Value to load into the SYST_CVR when the counter is enabled and when it reaches 0"),

    coreRegister("SYST_CVR", 0xE000E018, kCoreAll, 0, "SysTick Current Value Register Register"),
    coreField("CURRENT", 0, 24, "The current value of the SysTick counter"),

    coreRegister("SYST_CALIB", 0xE000E01C, kCoreAll, RowReadOnly, "SysTick Calibration Value Register"),
    coreField("NOREF", 31, 1, "Indicates whether the device provides a reference clock to the processor"),
    coreField("SKEW", 30, 1, "Indicates whether the TENMS value is exact"),
    coreField("TENMS", 0, 24, "Reload value for 10ms (100Hz) timing, subject to system clock skew errors"),
};

const CoreGroup kSysTick = coreGroup("SysTick", 0xE000E010, false, "24-bit System Timer", kSysTickRows);

} // namespace

// Builds the elements directly instead of from a CoreRow table, because the number of registers
// and the names of their fields depend on the document's interrupts. firstInterruptSlot shifts
// only the lookup of names; register numbers and bit positions still count from interrupt 0.
void addNVICRegisters(SVDFile* document, int coreNumber, int priorityBits, int firstInterruptSlot,
                      bool withDescriptions, bool nonSecure)
{
    MemoryMapElement* root = document->rootElement();
    if (!root)
        return;
    const char* suffix = nonSecure ? "_NS" : "";
    const uint32_t offset = nonSecure ? kNonSecureOffset : 0;
    const int highest = document->highestInterrupt;
    const int width = priorityFieldWidth(priorityBits);
    char text[128];

    XMLElement* group = createElement(document, "RegisterGroup");
    root->appendChild(group);
    setAttributeText(group, "name", nonSecure ? "NVIC_NS" : "NVIC");
    setAttributeText(group, "start", nonSecure ? "0xE002E100" : "0xE000E100");
    if (withDescriptions)
        setAttributeText(group, "description", "Nested Vectored Interrupt Controller");

    // The secure group of a core with the security extension gets the whole array; its non-secure
    // copy and the other cores stop before ITNS.
    const size_t kinds = hasSecurityExtension(coreNumber) && !nonSecure ? std::size(kNvicKinds) : kNvicCommonKinds;
    for (size_t k = 0; k < kinds; ++k) {
        const NvicKind& kind = kNvicKinds[k];
        XMLElement* reg = nullptr;
        // highestInterrupt is itself a valid number, so the bound is inclusive; a negative value
        // leaves the group without registers.
        for (int i = 0; i <= highest; ++i) {
            // Interrupt 0 passes this test, so reg is set before the first field needs it.
            // Interrupt 40 lands in register 1 at bit 8, and for the secure ICER that register is
            // at 0xE000E100 + 0x80 + 4 = 0xE000E184.
            if (i % 32 == 0) {
                reg = createElement(document, "Register");
                std::snprintf(text, sizeof text, "NVIC_%s%d%s", kind.name, i / 32, suffix);
                setAttributeText(reg, "name", text);
                if (withDescriptions) {
                    std::snprintf(text, sizeof text, "%s %d", kind.description, i / 32);
                    setAttributeText(reg, "description", text);
                }
                std::snprintf(text, sizeof text, "0x%08X", kNvicBase + offset + kind.offset + 4 * (i / 32));
                setAttributeText(reg, "start", text);
                if (kind.readOnly)
                    setAttributeText(reg, "access", "ReadOnly");
                group->appendChild(reg);
            }
            if (const char* name = interruptName(document, firstInterruptSlot, i))
                addInterruptField(document, reg, name, i % 32, 1);
        }
    }

    XMLElement* reg = nullptr;
    for (int i = 0; i <= highest; ++i) {
        if (i % 4 == 0) {
            reg = createElement(document, "Register");
            std::snprintf(text, sizeof text, "NVIC_IPR%d%s", i / 4, suffix);
            setAttributeText(reg, "name", text);
            if (withDescriptions) {
                std::snprintf(text, sizeof text, "Interrupt Priority Register %d", i / 4);
                setAttributeText(reg, "description", text);
            }
            std::snprintf(text, sizeof text, "0x%08X", kNvicPriorityBase + offset + 4 * (i / 4));
            setAttributeText(reg, "start", text);
            group->appendChild(reg);
        }
        // A device implements the top bits of each priority byte, so the field is pushed to the
        // upper end. With a width of 4, interrupt 6 has its field at bit 4 + 16 = 20 of NVIC_IPR1.
        if (const char* name = interruptName(document, firstInterruptSlot, i))
            addInterruptField(document, reg, name, (8 - width) + 8 * (i % 4), width);
    }
}

void addSysTickRegisters(SVDFile* document, bool nonSecure)
{
    // No SysTick row is limited to a core, so kCoreAll serves in place of a mask made from the
    // core number.
    addCoreGroup(document, kSysTick, kCoreAll, 0, nonSecure);
}
