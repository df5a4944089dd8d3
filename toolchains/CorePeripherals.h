#pragma once
// Built-in register descriptions of the Cortex-M core peripherals (NVIC,
// SysTick, SCB, FPU, MPU, SAU), added to a device's SVD register tree.

#include <QString>

#include <cstdint>

class SVDFile;

// Adds the core groups the file does not describe itself, with the "_NS"
// aliases of cores 23 and 33, then resolves the addresses of the whole tree.
void addCorePeripherals(SVDFile* document);

void addNVICRegisters(SVDFile* document, int coreNumber, int priorityBits, int firstInterruptSlot,
                      bool withDescriptions, bool nonSecure);
void addSysTickRegisters(SVDFile* document, bool nonSecure);
void addSCBRegisters(SVDFile* document, int coreNumber, int priorityBits, bool nonSecure);
void addFPURegisters(SVDFile* document, int coreNumber, bool nonSecure);
void addMPURegisters(SVDFile* document, int coreNumber, bool nonSecure);
void addSAURegisters(SVDFile* document);

// "0x" and the lower-case hexadecimal address; the non-secure alias has
// 0x20000 ORed in.
QString addressText(uint32_t address, bool nonSecure);
