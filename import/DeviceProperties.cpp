/*
 * Queries the installation's probe library for a device and turns the answer into project
 * properties. findProbeDevice makes the query and copies the results; applyDeviceProperties builds
 * on it, adds default memory where the library gives none, and formats the regions once for the
 * linker and once for the simulator.
 */
#include "DeviceProperties.h"

#include "ProbeDevices.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <cstdint>

namespace {

QString hex8(uint32_t value)
{
    return QString::asprintf("%08x", value);
}

// The installation's probe library, its path expanded for the loader.
QByteArray probeLibrary()
{
    return expandMacros(systemMacroTable, QString::fromLatin1(probeLibraryPath())).toLocal8Bit();
}

} // namespace

bool findProbeDevice(const QString& name, ProbeDeviceFacts& facts)
{
    // Named locals keep both byte arrays alive while the library reads their raw pointers.
    const QByteArray library = probeLibrary();
    const QByteArray deviceName = name.toLatin1();
    const char* canonicalName = nullptr;
    const char* architecture = nullptr;
    const char* fpu = nullptr;
    const char* core = queryProbeDevice(library.constData(), deviceName.constData(), &facts.endian, facts.flash,
                                        facts.ram, &canonicalName, &architecture, &fpu);
    if (!core)
        return false;
    // Copied at once: the next query overwrites the library's result buffers.
    facts.core = QString::fromLatin1(core);
    // Only a null core means failure; the other names may be null and then become empty strings.
    facts.canonicalName = QString::fromLatin1(canonicalName ? canonicalName : "");
    facts.architecture = QString::fromLatin1(architecture ? architecture : "");
    facts.fpu = QString::fromLatin1(fpu ? fpu : "");
    return true;
}

bool applyDeviceProperties(ProjectElement* element, const QString& configuration, const QString& deviceName)
{
    ProbeDeviceFacts facts;
    if (!findProbeDevice(deviceName, facts))
        return false;
    const bool cortexM = isCortexMProbeDevice(probeLibrary().constData(), facts.core.toLatin1().constData());
    uint32_t* flash = facts.flash;
    uint32_t* ram = facts.ram;

    ProjectSystem* system = g_projectSystem;
    // An endian value of 1 means big; anything else counts as little.
    const bool big = facts.endian == 1;
    system->setProperty(element, "arm_core_type", configuration, facts.core);
    system->setProperty(element, "arm_target_device_name", configuration, facts.canonicalName);
    system->setProperty(element, "arm_endian", configuration, big ? "Big" : "Little");
    system->setProperty(element, "arm_architecture", configuration, facts.architecture);
    system->setProperty(element, "arm_fpu_type", configuration, facts.fpu);

    if (element->findChildByName("External GNU")) {
        system->setProperty(element, "armgnu_cl_cpu", "External GNU", facts.core.toLower());
        system->setProperty(element, "armgnu_cl_endian", "External GNU", big ? "big" : "little");
    }

    // Defaults apply only when both sizes are zero. Cortex-M gets 1 MB of flash at 0 and 64 KB of
    // RAM at 0x20000000; other cores get 1 MB of RAM at 0 and no flash.
    if (flash[1] == 0 && ram[1] == 0) {
        if (cortexM) {
            flash[0] = 0x00000000;
            flash[1] = 0x00100000;
            ram[0] = 0x20000000;
            ram[1] = 0x00010000;
        } else {
            ram[0] = 0x00000000;
            ram[1] = 0x00100000;
        }
    }

    QString segments;
    QString simulator;
    // A region of size zero is left out. The Cortex-M defaults give "FLASH1 RX 0x00000000
    // 0x00100000;RAM1 RWX 0x20000000 0x00010000", and for the simulator "RX
    // 00000000,00100000,FFFFFFFF;RWX 20000000,00010000,CDCDCDCD".
    if (flash[1] != 0) {
        segments += "FLASH1 RX 0x" + hex8(flash[0]) + " 0x" + hex8(flash[1]) + ";";
        simulator += "RX " + hex8(flash[0]) + "," + hex8(flash[1]) + ",FFFFFFFF;";
    }
    if (ram[1] != 0) {
        segments += "RAM1 RWX 0x" + hex8(ram[0]) + " 0x" + hex8(ram[1]);
        simulator += "RWX " + hex8(ram[0]) + "," + hex8(ram[1]) + ",CDCDCDCD";
    }
    system->setProperty(element, "linker_section_placements_segments", configuration, segments);
    system->setProperty(element, "arm_simulator_memory_simulation_parameter", configuration, simulator);
    return true;
}
