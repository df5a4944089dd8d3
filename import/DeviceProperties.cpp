#include "DeviceProperties.h"

#include "MacroExpansion.h"
#include "MacroTable.h"
#include "ProbeDevices.h"
#include "ProjectElement.h"
#include "ProjectSystem.h"

#include <cstdint>

namespace {

QString hex8(uint32_t value)
{
    return QString::asprintf("%08x", value);
}

}  // namespace

bool applyDeviceProperties(ProjectElement* element, const QString& configuration, const QString& deviceName)
{
    const QByteArray library = expandMacros(systemMacroTable, QString::fromLatin1(probeLibraryPath())).toLocal8Bit();
    const QByteArray name = deviceName.toLatin1();
    int32_t endian = 0;
    uint32_t flash[2] = {0, 0};
    uint32_t ram[2] = {0, 0};
    const char* canonicalName = nullptr;
    const char* architecture = nullptr;
    const char* fpu = nullptr;
    const char* core =
        queryProbeDevice(library.constData(), name.constData(), &endian, flash, ram, &canonicalName, &architecture, &fpu);
    if (!core)
        return false;
    // The next query overwrites the library's result buffers.
    const QString coreName = QString::fromLatin1(core);
    const QString canonical = QString::fromLatin1(canonicalName ? canonicalName : "");
    const QString architectureText = QString::fromLatin1(architecture ? architecture : "");
    const QString fpuText = QString::fromLatin1(fpu ? fpu : "");
    const bool cortexM = isCortexMProbeDevice(library.constData(), core);

    ProjectSystem* system = g_projectSystem;
    const bool big = endian == 1;
    system->setProperty(element, "arm_core_type", configuration, coreName);
    system->setProperty(element, "arm_target_device_name", configuration, canonical);
    system->setProperty(element, "arm_endian", configuration, big ? "Big" : "Little");
    system->setProperty(element, "arm_architecture", configuration, architectureText);
    system->setProperty(element, "arm_fpu_type", configuration, fpuText);

    if (element->findChildByName("External GNU")) {
        system->setProperty(element, "armgnu_cl_cpu", "External GNU", coreName.toLower());
        system->setProperty(element, "armgnu_cl_endian", "External GNU", big ? "big" : "little");
    }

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
