#include "TwyreArmDevices.h"

namespace {

// Core codes of the probe library's device records.
constexpr uint32_t kCortexM0 = 0x060000FF;  // also Cortex-M0+
constexpr uint32_t kCortexM1 = 0x010000FF;
constexpr uint32_t kCortexM3 = 0x030000FF;
constexpr uint32_t kCortexM4 = 0x0E0000FF;  // with FPU
constexpr uint32_t kCortexM7 = 0x0E0100FF;
constexpr uint32_t kCortexM23 = 0x060100FF;
constexpr uint32_t kCortexM33 = 0x0E0200FF;  // with FPU
constexpr uint32_t kCortexR4 = 0x0C0000FF;
constexpr uint32_t kCortexR5 = 0x0C0100FF;
constexpr uint32_t kCortexA7 = 0x080800FF;
constexpr uint32_t kCortexA9 = 0x080900FF;
constexpr uint32_t kCortexA15 = 0x080A00FF;
constexpr uint32_t kCortexA53 = 0x1400FFFF;
constexpr uint32_t kRiscV = 0x13FFFFFF;

constexpr uint32_t K = 1024;
constexpr uint32_t M = 1024 * 1024;

constexpr TwyreArmDevice device(const char* name, const char* vendor, uint32_t core, uint32_t flashStart,
                                uint32_t flashSize, uint32_t ramStart, uint32_t ramSize)
{
    return {name, vendor, core, false, flashStart, flashSize, ramStart, ramSize};
}

constexpr TwyreArmDevice bigEndianDevice(const char* name, const char* vendor, uint32_t core,
                                         uint32_t flashStart, uint32_t flashSize, uint32_t ramStart,
                                         uint32_t ramSize)
{
    return {name, vendor, core, true, flashStart, flashSize, ramStart, ramSize};
}

// STM32: main flash at 0x08000000; RAM is the SRAM block at 0x20000000
// (SRAM1 and the SRAM2 that directly follows it; the DTCM on F7 and H7 parts).
constexpr TwyreArmDevice stm32(const char* name, uint32_t core, uint32_t flashKiB, uint32_t ramKiB)
{
    return device(name, "STMicroelectronics", core, 0x08000000, flashKiB * K, 0x20000000, ramKiB * K);
}

constexpr TwyreArmDevice gd32(const char* name, uint32_t core, uint32_t flashKiB, uint32_t ramKiB)
{
    return device(name, "GigaDevice", core, 0x08000000, flashKiB * K, 0x20000000, ramKiB * K);
}

// Parts with flash at 0 and SRAM at 0x20000000.
constexpr TwyreArmDevice m(const char* name, const char* vendor, uint32_t core, uint32_t flashKiB,
                           uint32_t ramKiB)
{
    return device(name, vendor, core, 0x00000000, flashKiB * K, 0x20000000, ramKiB * K);
}

// Kinetis: flash at 0; SRAM_L and SRAM_U form one block that ends at 0x20000000 + SRAM_U.
constexpr TwyreArmDevice kinetis(const char* name, uint32_t core, uint32_t flashKiB, uint32_t ramStart,
                                 uint32_t ramKiB)
{
    return device(name, "NXP", core, 0x00000000, flashKiB * K, ramStart, ramKiB * K);
}

// LPC17xx/40xx: flash at 0, local SRAM at 0x10000000.
constexpr TwyreArmDevice lpc(const char* name, uint32_t core, uint32_t flashKiB, uint32_t ramKiB)
{
    return device(name, "NXP", core, 0x00000000, flashKiB * K, 0x10000000, ramKiB * K);
}

// i.MX RT: no internal flash; the first flash region is the FlexSPI boot flash of the
// evaluation kit (in-package flash on RT1064), RAM the default DTCM.
constexpr TwyreArmDevice imxrt(const char* name, uint32_t flashStart, uint32_t flashSize, uint32_t dtcmKiB)
{
    return device(name, "NXP", kCortexM7, flashStart, flashSize, 0x20000000, dtcmKiB * K);
}

constexpr TwyreArmDevice kDevices[] = {
    // Generic cores, for projects that name only the core.
    device("Cortex-M0", "ARM", kCortexM0, 0, 0, 0, 0),
    device("Cortex-M0+", "ARM", kCortexM0, 0, 0, 0, 0),
    device("Cortex-M1", "ARM", kCortexM1, 0, 0, 0, 0),
    device("Cortex-M3", "ARM", kCortexM3, 0, 0, 0, 0),
    device("Cortex-M4", "ARM", kCortexM4, 0, 0, 0, 0),
    device("Cortex-M7", "ARM", kCortexM7, 0, 0, 0, 0),
    device("Cortex-M23", "ARM", kCortexM23, 0, 0, 0, 0),
    device("Cortex-M33", "ARM", kCortexM33, 0, 0, 0, 0),
    device("Cortex-R4", "ARM", kCortexR4, 0, 0, 0, 0),
    device("Cortex-R5", "ARM", kCortexR5, 0, 0, 0, 0),
    device("Cortex-A7", "ARM", kCortexA7, 0, 0, 0, 0),
    device("Cortex-A9", "ARM", kCortexA9, 0, 0, 0, 0),
    device("Cortex-A15", "ARM", kCortexA15, 0, 0, 0, 0),
    device("Cortex-A53", "ARM", kCortexA53, 0, 0, 0, 0),
    device("RV32", "RISC-V", kRiscV, 0, 0, 0, 0),

    // STM32F0
    stm32("STM32F030F4", kCortexM0, 16, 4),
    stm32("STM32F030K6", kCortexM0, 32, 4),
    stm32("STM32F030C6", kCortexM0, 32, 4),
    stm32("STM32F030C8", kCortexM0, 64, 8),
    stm32("STM32F030R8", kCortexM0, 64, 8),
    stm32("STM32F030CC", kCortexM0, 256, 32),
    stm32("STM32F030RC", kCortexM0, 256, 32),
    stm32("STM32F031F6", kCortexM0, 32, 4),
    stm32("STM32F031K6", kCortexM0, 32, 4),
    stm32("STM32F031C6", kCortexM0, 32, 4),
    stm32("STM32F042F6", kCortexM0, 32, 6),
    stm32("STM32F042K6", kCortexM0, 32, 6),
    stm32("STM32F042C6", kCortexM0, 32, 6),
    stm32("STM32F051K8", kCortexM0, 64, 8),
    stm32("STM32F051C8", kCortexM0, 64, 8),
    stm32("STM32F051R8", kCortexM0, 64, 8),
    stm32("STM32F070F6", kCortexM0, 32, 6),
    stm32("STM32F070CB", kCortexM0, 128, 16),
    stm32("STM32F070RB", kCortexM0, 128, 16),
    stm32("STM32F072C8", kCortexM0, 64, 16),
    stm32("STM32F072CB", kCortexM0, 128, 16),
    stm32("STM32F072R8", kCortexM0, 64, 16),
    stm32("STM32F072RB", kCortexM0, 128, 16),
    stm32("STM32F072VB", kCortexM0, 128, 16),
    stm32("STM32F091CC", kCortexM0, 256, 32),
    stm32("STM32F091RB", kCortexM0, 128, 32),
    stm32("STM32F091RC", kCortexM0, 256, 32),
    stm32("STM32F091VC", kCortexM0, 256, 32),

    // STM32F1
    stm32("STM32F100C8", kCortexM3, 64, 8),
    stm32("STM32F100RB", kCortexM3, 128, 8),
    stm32("STM32F101C8", kCortexM3, 64, 10),
    stm32("STM32F103C4", kCortexM3, 16, 6),
    stm32("STM32F103C6", kCortexM3, 32, 10),
    stm32("STM32F103C8", kCortexM3, 64, 20),
    stm32("STM32F103CB", kCortexM3, 128, 20),
    stm32("STM32F103R6", kCortexM3, 32, 10),
    stm32("STM32F103R8", kCortexM3, 64, 20),
    stm32("STM32F103RB", kCortexM3, 128, 20),
    stm32("STM32F103RC", kCortexM3, 256, 48),
    stm32("STM32F103RE", kCortexM3, 512, 64),
    stm32("STM32F103RG", kCortexM3, 1024, 96),
    stm32("STM32F103T8", kCortexM3, 64, 20),
    stm32("STM32F103VB", kCortexM3, 128, 20),
    stm32("STM32F103VC", kCortexM3, 256, 48),
    stm32("STM32F103VE", kCortexM3, 512, 64),
    stm32("STM32F103ZE", kCortexM3, 512, 64),
    stm32("STM32F103ZG", kCortexM3, 1024, 96),
    stm32("STM32F105RC", kCortexM3, 256, 64),
    stm32("STM32F107RC", kCortexM3, 256, 64),
    stm32("STM32F107VC", kCortexM3, 256, 64),

    // STM32F2
    stm32("STM32F205RB", kCortexM3, 128, 64),
    stm32("STM32F205RC", kCortexM3, 256, 96),
    stm32("STM32F205RE", kCortexM3, 512, 128),
    stm32("STM32F205RG", kCortexM3, 1024, 128),
    stm32("STM32F207VG", kCortexM3, 1024, 128),
    stm32("STM32F207ZG", kCortexM3, 1024, 128),
    stm32("STM32F215RG", kCortexM3, 1024, 128),
    stm32("STM32F217ZG", kCortexM3, 1024, 128),

    // STM32F3
    stm32("STM32F302R8", kCortexM4, 64, 16),
    stm32("STM32F303K8", kCortexM4, 64, 12),
    stm32("STM32F303R8", kCortexM4, 64, 12),
    stm32("STM32F303CB", kCortexM4, 128, 32),
    stm32("STM32F303CC", kCortexM4, 256, 40),
    stm32("STM32F303RC", kCortexM4, 256, 40),
    stm32("STM32F303VC", kCortexM4, 256, 40),
    stm32("STM32F303RE", kCortexM4, 512, 64),
    stm32("STM32F303VE", kCortexM4, 512, 64),
    stm32("STM32F303ZE", kCortexM4, 512, 64),
    stm32("STM32F334K8", kCortexM4, 64, 12),
    stm32("STM32F334R8", kCortexM4, 64, 12),
    stm32("STM32F373CC", kCortexM4, 256, 32),

    // STM32F4
    stm32("STM32F401CB", kCortexM4, 128, 64),
    stm32("STM32F401CC", kCortexM4, 256, 64),
    stm32("STM32F401CE", kCortexM4, 512, 96),
    stm32("STM32F401RB", kCortexM4, 128, 64),
    stm32("STM32F401RC", kCortexM4, 256, 64),
    stm32("STM32F401RE", kCortexM4, 512, 96),
    stm32("STM32F401VC", kCortexM4, 256, 64),
    stm32("STM32F401VE", kCortexM4, 512, 96),
    stm32("STM32F405RG", kCortexM4, 1024, 128),
    stm32("STM32F405VG", kCortexM4, 1024, 128),
    stm32("STM32F405ZG", kCortexM4, 1024, 128),
    stm32("STM32F407VE", kCortexM4, 512, 128),
    stm32("STM32F407VG", kCortexM4, 1024, 128),
    stm32("STM32F407ZE", kCortexM4, 512, 128),
    stm32("STM32F407ZG", kCortexM4, 1024, 128),
    stm32("STM32F407IG", kCortexM4, 1024, 128),
    stm32("STM32F410RB", kCortexM4, 128, 32),
    stm32("STM32F411CC", kCortexM4, 256, 128),
    stm32("STM32F411CE", kCortexM4, 512, 128),
    stm32("STM32F411RC", kCortexM4, 256, 128),
    stm32("STM32F411RE", kCortexM4, 512, 128),
    stm32("STM32F411VE", kCortexM4, 512, 128),
    stm32("STM32F412RG", kCortexM4, 1024, 256),
    stm32("STM32F412ZG", kCortexM4, 1024, 256),
    stm32("STM32F413ZH", kCortexM4, 1536, 320),
    stm32("STM32F415RG", kCortexM4, 1024, 128),
    stm32("STM32F417IG", kCortexM4, 1024, 128),
    stm32("STM32F427VI", kCortexM4, 2048, 192),
    stm32("STM32F427ZI", kCortexM4, 2048, 192),
    stm32("STM32F429VI", kCortexM4, 2048, 192),
    stm32("STM32F429ZG", kCortexM4, 1024, 192),
    stm32("STM32F429ZI", kCortexM4, 2048, 192),
    stm32("STM32F437ZI", kCortexM4, 2048, 192),
    stm32("STM32F439ZI", kCortexM4, 2048, 192),
    stm32("STM32F446RC", kCortexM4, 256, 128),
    stm32("STM32F446RE", kCortexM4, 512, 128),
    stm32("STM32F446ZE", kCortexM4, 512, 128),
    stm32("STM32F469NI", kCortexM4, 2048, 320),

    // STM32F7 (RAM from the DTCM through SRAM2)
    stm32("STM32F722ZE", kCortexM7, 512, 256),
    stm32("STM32F723IE", kCortexM7, 512, 256),
    stm32("STM32F730R8", kCortexM7, 64, 256),
    stm32("STM32F746IG", kCortexM7, 1024, 320),
    stm32("STM32F746NG", kCortexM7, 1024, 320),
    stm32("STM32F746ZG", kCortexM7, 1024, 320),
    stm32("STM32F750N8", kCortexM7, 64, 320),
    stm32("STM32F756ZG", kCortexM7, 1024, 320),
    stm32("STM32F765ZI", kCortexM7, 2048, 512),
    stm32("STM32F767ZG", kCortexM7, 1024, 512),
    stm32("STM32F767ZI", kCortexM7, 2048, 512),
    stm32("STM32F769NI", kCortexM7, 2048, 512),

    // STM32G0
    stm32("STM32G030F6", kCortexM0, 32, 8),
    stm32("STM32G030K8", kCortexM0, 64, 8),
    stm32("STM32G031C8", kCortexM0, 64, 8),
    stm32("STM32G031K8", kCortexM0, 64, 8),
    stm32("STM32G041K8", kCortexM0, 64, 8),
    stm32("STM32G070RB", kCortexM0, 128, 36),
    stm32("STM32G071CB", kCortexM0, 128, 36),
    stm32("STM32G071KB", kCortexM0, 128, 36),
    stm32("STM32G071RB", kCortexM0, 128, 36),
    stm32("STM32G081RB", kCortexM0, 128, 36),
    stm32("STM32G0B1RE", kCortexM0, 512, 144),

    // STM32G4 (SRAM1 and SRAM2)
    stm32("STM32G431CB", kCortexM4, 128, 22),
    stm32("STM32G431KB", kCortexM4, 128, 22),
    stm32("STM32G431RB", kCortexM4, 128, 22),
    stm32("STM32G441RB", kCortexM4, 128, 22),
    stm32("STM32G474CE", kCortexM4, 512, 96),
    stm32("STM32G474RE", kCortexM4, 512, 96),
    stm32("STM32G474VE", kCortexM4, 512, 96),
    stm32("STM32G491RE", kCortexM4, 512, 96),

    // STM32H7 (RAM is the DTCM)
    stm32("STM32H723ZG", kCortexM7, 1024, 128),
    stm32("STM32H743II", kCortexM7, 2048, 128),
    stm32("STM32H743VI", kCortexM7, 2048, 128),
    stm32("STM32H743ZI", kCortexM7, 2048, 128),
    stm32("STM32H750VB", kCortexM7, 128, 128),
    stm32("STM32H753ZI", kCortexM7, 2048, 128),
    stm32("STM32H7A3ZI", kCortexM7, 2048, 128),

    // STM32L0
    stm32("STM32L011K4", kCortexM0, 16, 2),
    stm32("STM32L031K6", kCortexM0, 32, 8),
    stm32("STM32L051C8", kCortexM0, 64, 8),
    stm32("STM32L053C8", kCortexM0, 64, 8),
    stm32("STM32L053R8", kCortexM0, 64, 8),
    stm32("STM32L072CZ", kCortexM0, 192, 20),
    stm32("STM32L073RB", kCortexM0, 128, 20),
    stm32("STM32L073RZ", kCortexM0, 192, 20),
    stm32("STM32L082CZ", kCortexM0, 192, 20),

    // STM32L1
    stm32("STM32L100RC", kCortexM3, 256, 16),
    stm32("STM32L151CB", kCortexM3, 128, 16),
    stm32("STM32L152RB", kCortexM3, 128, 16),
    stm32("STM32L152RC", kCortexM3, 256, 32),
    stm32("STM32L152RE", kCortexM3, 512, 80),

    // STM32L4 (SRAM1; SRAM2 is a separate block at 0x10000000)
    stm32("STM32L412KB", kCortexM4, 128, 32),
    stm32("STM32L432KB", kCortexM4, 128, 48),
    stm32("STM32L432KC", kCortexM4, 256, 48),
    stm32("STM32L433RC", kCortexM4, 256, 48),
    stm32("STM32L452RE", kCortexM4, 512, 128),
    stm32("STM32L475VG", kCortexM4, 1024, 96),
    stm32("STM32L476JG", kCortexM4, 1024, 96),
    stm32("STM32L476RC", kCortexM4, 256, 96),
    stm32("STM32L476RE", kCortexM4, 512, 96),
    stm32("STM32L476RG", kCortexM4, 1024, 96),
    stm32("STM32L476VG", kCortexM4, 1024, 96),
    stm32("STM32L476ZG", kCortexM4, 1024, 96),
    stm32("STM32L486RG", kCortexM4, 1024, 96),
    stm32("STM32L496ZG", kCortexM4, 1024, 256),
    stm32("STM32L4R5ZI", kCortexM4, 2048, 192),
    stm32("STM32L4S5VI", kCortexM4, 2048, 192),

    // STM32WB (SRAM1)
    stm32("STM32WB55CG", kCortexM4, 1024, 192),
    stm32("STM32WB55RC", kCortexM4, 256, 64),
    stm32("STM32WB55RE", kCortexM4, 512, 192),
    stm32("STM32WB55RG", kCortexM4, 1024, 192),
    stm32("STM32WB55VG", kCortexM4, 1024, 192),

    // NXP Kinetis
    kinetis("MKL05Z32xxx4", kCortexM0, 32, 0x1FFFFC00, 4),
    kinetis("MKL25Z32xxx4", kCortexM0, 32, 0x1FFFFC00, 4),
    kinetis("MKL25Z64xxx4", kCortexM0, 64, 0x1FFFF800, 8),
    kinetis("MKL25Z128xxx4", kCortexM0, 128, 0x1FFFF000, 16),
    kinetis("MKL26Z128xxx4", kCortexM0, 128, 0x1FFFF000, 16),
    kinetis("MKL46Z256xxx4", kCortexM0, 256, 0x1FFFE000, 32),
    kinetis("MK22FN512xxx12", kCortexM4, 512, 0x1FFF0000, 128),
    kinetis("MK64FN1M0xxx12", kCortexM4, 1024, 0x1FFF0000, 256),
    kinetis("MK66FN2M0xxx18", kCortexM4, 2048, 0x1FFF0000, 256),

    // NXP LPC
    lpc("LPC1751", kCortexM3, 32, 8),
    lpc("LPC1752", kCortexM3, 64, 16),
    lpc("LPC1754", kCortexM3, 128, 16),
    lpc("LPC1756", kCortexM3, 256, 16),
    lpc("LPC1758", kCortexM3, 512, 32),
    lpc("LPC1759", kCortexM3, 512, 32),
    lpc("LPC1763", kCortexM3, 256, 32),
    lpc("LPC1764", kCortexM3, 128, 16),
    lpc("LPC1765", kCortexM3, 256, 32),
    lpc("LPC1766", kCortexM3, 256, 32),
    lpc("LPC1767", kCortexM3, 512, 32),
    lpc("LPC1768", kCortexM3, 512, 32),
    lpc("LPC1769", kCortexM3, 512, 32),
    lpc("LPC4088", kCortexM4, 512, 64),

    // NXP i.MX RT
    imxrt("MIMXRT1011xxxxx", 0x60000000, 16 * M, 32),
    imxrt("MIMXRT1021xxxxx", 0x60000000, 8 * M, 64),
    imxrt("MIMXRT1051xxxxB", 0x60000000, 64 * M, 128),
    imxrt("MIMXRT1052xxxxB", 0x60000000, 64 * M, 128),
    imxrt("MIMXRT1061xxxxA", 0x60000000, 8 * M, 128),
    imxrt("MIMXRT1062xxxxA", 0x60000000, 8 * M, 128),
    imxrt("MIMXRT1064xxxxA", 0x70000000, 4 * M, 128),

    // Nordic
    m("nRF51422_xxAA", "Nordic Semiconductor", kCortexM0, 256, 16),
    m("nRF51822_xxAA", "Nordic Semiconductor", kCortexM0, 256, 16),
    m("nRF51822_xxAB", "Nordic Semiconductor", kCortexM0, 128, 16),
    m("nRF51822_xxAC", "Nordic Semiconductor", kCortexM0, 256, 32),
    m("nRF52832_xxAA", "Nordic Semiconductor", kCortexM4, 512, 64),
    m("nRF52832_xxAB", "Nordic Semiconductor", kCortexM4, 256, 32),
    m("nRF52833_xxAA", "Nordic Semiconductor", kCortexM4, 512, 128),
    m("nRF52840_xxAA", "Nordic Semiconductor", kCortexM4, 1024, 256),
    m("nRF5340_xxAA_APP", "Nordic Semiconductor", kCortexM33, 1024, 512),
    m("nRF9160_xxAA", "Nordic Semiconductor", kCortexM33, 1024, 256),

    // Microchip SAM
    m("ATSAMC21J18A", "Microchip", kCortexM0, 256, 32),
    m("ATSAMD21E15A", "Microchip", kCortexM0, 32, 4),
    m("ATSAMD21E16A", "Microchip", kCortexM0, 64, 8),
    m("ATSAMD21E17A", "Microchip", kCortexM0, 128, 16),
    m("ATSAMD21E18A", "Microchip", kCortexM0, 256, 32),
    m("ATSAMD21G15A", "Microchip", kCortexM0, 32, 4),
    m("ATSAMD21G16A", "Microchip", kCortexM0, 64, 8),
    m("ATSAMD21G17A", "Microchip", kCortexM0, 128, 16),
    m("ATSAMD21G18A", "Microchip", kCortexM0, 256, 32),
    m("ATSAMD21J16A", "Microchip", kCortexM0, 64, 8),
    m("ATSAMD21J17A", "Microchip", kCortexM0, 128, 16),
    m("ATSAMD21J18A", "Microchip", kCortexM0, 256, 32),
    m("ATSAML21J18B", "Microchip", kCortexM0, 256, 32),
    m("ATSAMD51G18A", "Microchip", kCortexM4, 256, 128),
    m("ATSAMD51G19A", "Microchip", kCortexM4, 512, 192),
    m("ATSAMD51J18A", "Microchip", kCortexM4, 256, 128),
    m("ATSAMD51J19A", "Microchip", kCortexM4, 512, 192),
    m("ATSAMD51J20A", "Microchip", kCortexM4, 1024, 256),
    m("ATSAMD51N19A", "Microchip", kCortexM4, 512, 192),
    m("ATSAMD51N20A", "Microchip", kCortexM4, 1024, 256),
    m("ATSAMD51P19A", "Microchip", kCortexM4, 512, 192),
    m("ATSAMD51P20A", "Microchip", kCortexM4, 1024, 256),
    // SAM3X: flash at 0x80000; SRAM0 and SRAM1 as one block at 0x20070000.
    device("ATSAM3X8E", "Microchip", kCortexM3, 0x00080000, 512 * K, 0x20070000, 96 * K),
    // SAM E70/V71: flash at 0x400000, SRAM at 0x20400000.
    device("ATSAME70J21B", "Microchip", kCortexM7, 0x00400000, 2048 * K, 0x20400000, 384 * K),
    device("ATSAME70N21B", "Microchip", kCortexM7, 0x00400000, 2048 * K, 0x20400000, 384 * K),
    device("ATSAME70Q19B", "Microchip", kCortexM7, 0x00400000, 512 * K, 0x20400000, 256 * K),
    device("ATSAME70Q20B", "Microchip", kCortexM7, 0x00400000, 1024 * K, 0x20400000, 384 * K),
    device("ATSAME70Q21", "Microchip", kCortexM7, 0x00400000, 2048 * K, 0x20400000, 384 * K),
    device("ATSAME70Q21B", "Microchip", kCortexM7, 0x00400000, 2048 * K, 0x20400000, 384 * K),
    device("ATSAMV71Q21B", "Microchip", kCortexM7, 0x00400000, 2048 * K, 0x20400000, 384 * K),

    // GigaDevice
    gd32("GD32F103C8", kCortexM3, 64, 20),
    gd32("GD32F103CB", kCortexM3, 128, 20),
    gd32("GD32F103R8", kCortexM3, 64, 20),
    gd32("GD32F103RB", kCortexM3, 128, 20),
    gd32("GD32F103RC", kCortexM3, 256, 48),
    gd32("GD32F103RE", kCortexM3, 512, 64),
    gd32("GD32F103VE", kCortexM3, 512, 64),
    gd32("GD32F103VG", kCortexM3, 1024, 96),
    gd32("GD32F103ZE", kCortexM3, 512, 64),
    gd32("GD32F303CC", kCortexM4, 256, 48),
    gd32("GD32F303CG", kCortexM4, 1024, 96),
    gd32("GD32F303RC", kCortexM4, 256, 48),
    gd32("GD32F303RE", kCortexM4, 512, 64),
    gd32("GD32F303VE", kCortexM4, 512, 64),
    gd32("GD32F303ZE", kCortexM4, 512, 64),
    gd32("GD32VF103C4", kRiscV, 16, 6),
    gd32("GD32VF103C6", kRiscV, 32, 10),
    gd32("GD32VF103C8", kRiscV, 64, 20),
    gd32("GD32VF103CB", kRiscV, 128, 32),
    gd32("GD32VF103R8", kRiscV, 64, 20),
    gd32("GD32VF103RB", kRiscV, 128, 32),
    gd32("GD32VF103T8", kRiscV, 64, 20),
    gd32("GD32VF103TB", kRiscV, 128, 32),
    gd32("GD32VF103V8", kRiscV, 64, 20),
    gd32("GD32VF103VB", kRiscV, 128, 32),

    // WCH
    m("CH32V003A4", "WCH", kRiscV, 16, 2),
    m("CH32V003F4", "WCH", kRiscV, 16, 2),
    m("CH32V003J4", "WCH", kRiscV, 16, 2),

    // Raspberry Pi: the 2 MiB QSPI flash of the Pico through XIP; SRAM banks as one block.
    device("RP2040", "Raspberry Pi", kCortexM0, 0x10000000, 2 * M, 0x20000000, 264 * K),

    // Silicon Labs
    m("EFM32ZG222F32", "Silicon Labs", kCortexM0, 32, 4),
    m("EFM32HG322F64", "Silicon Labs", kCortexM0, 64, 8),
    m("EFM32TG11B520F128GM80", "Silicon Labs", kCortexM0, 128, 32),
    m("EFM32GG990F1024", "Silicon Labs", kCortexM3, 1024, 128),
    m("EFM32PG1B200F256GM48", "Silicon Labs", kCortexM4, 256, 32),
    m("EFM32PG12B500F1024GL125", "Silicon Labs", kCortexM4, 1024, 256),
    m("EFR32MG12P432F1024GL125", "Silicon Labs", kCortexM4, 1024, 256),
    m("EFR32BG22C224F512IM40", "Silicon Labs", kCortexM33, 512, 32),
    m("EFR32MG21A010F1024IM32", "Silicon Labs", kCortexM33, 1024, 96),

    // Texas Instruments
    m("TM4C123GH6PM", "Texas Instruments", kCortexM4, 256, 32),
    m("TM4C1294NCPDT", "Texas Instruments", kCortexM4, 1024, 256),
    m("TM4C129ENCPDT", "Texas Instruments", kCortexM4, 1024, 256),
    m("MSP432P401R", "Texas Instruments", kCortexM4, 256, 64),
    m("MSP432E401Y", "Texas Instruments", kCortexM4, 1024, 256),
    // Hercules: flash at 0, RAM at 0x08000000; TMS570 parts run big-endian.
    bigEndianDevice("TMS570LS1224", "Texas Instruments", kCortexR4, 0, 1280 * K, 0x08000000, 192 * K),
    bigEndianDevice("TMS570LS3137", "Texas Instruments", kCortexR4, 0, 3 * M, 0x08000000, 256 * K),
    bigEndianDevice("TMS570LC4357", "Texas Instruments", kCortexR5, 0, 4 * M, 0x08000000, 512 * K),
    device("RM48L952", "Texas Instruments", kCortexR4, 0, 3 * M, 0x08000000, 256 * K),
    device("RM57L843", "Texas Instruments", kCortexR5, 0, 4 * M, 0x08000000, 512 * K),
};

}  // namespace

const TwyreArmDevice* twyreArmDevices()
{
    return kDevices;
}

size_t twyreArmDeviceCount()
{
    return sizeof kDevices / sizeof kDevices[0];
}
