/*
 * Completes a device's register tree with built-in Cortex-M core groups. NVIC, SysTick, SCB, FPU
 * and MPU are each looked up by name first, so a description already in the tree wins. On cores
 * with the security extension the non-secure copy follows right after the secure group, under the
 * same lookup.
 */
#include "CorePeripherals.h"

#include "CorePeripheralsTable.h"
#include "SVDFile.h"

namespace {

// True when the tree already holds a register group of that name, in any
// letter case.
bool describesGroup(SVDFile* document, const char* name)
{
    return document->findElement(document->rootElement(), MemoryMapElement::RegisterGroup, "name", name, false);
}

} // namespace

void addCorePeripherals(SVDFile* document)
{
    MemoryMapElement* root = document->rootElement();
    if (!root)
        return;
    const int core = document->coreNumber;
    const int priorityBits = document->nvicPrioBits;
    const bool secure = hasSecurityExtension(core);

    if (!describesGroup(document, "NVIC")) {
        addNVICRegisters(document, core, priorityBits, 0, true, false);
        if (secure)
            addNVICRegisters(document, core, priorityBits, 0, true, true);
    }
    if (!describesGroup(document, "SysTick")) {
        addSysTickRegisters(document, false);
        if (secure)
            addSysTickRegisters(document, true);
    }
    if (!describesGroup(document, "SCB")) {
        addSCBRegisters(document, core, priorityBits, false);
        if (secure)
            addSCBRegisters(document, core, priorityBits, true);
    }
    if (document->fpuPresent && !describesGroup(document, "FPU")) {
        addFPURegisters(document, core, false);
        if (secure)
            addFPURegisters(document, core, true);
    }
    if (document->mpuPresent && !describesGroup(document, "MPU")) {
        addMPURegisters(document, core, false);
        if (secure) {
            addMPURegisters(document, core, true);
            // The SAU has no lookup of its own: it depends on the MPU's and gets no non-secure
            // copy.
            addSAURegisters(document);
        }
    }
    // Must come last, so that the groups added above are resolved too.
    document->resolveAddresses(root, 0);
}
