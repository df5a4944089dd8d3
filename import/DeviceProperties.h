#pragma once
// The probe library's knowledge of a target device, written into a project's
// core, byte order, architecture, FPU, memory segment and simulator options.

#include <QString>

#include <cstdint>

class ProjectElement;

// What the probe library tells of one device; region[0] is the start,
// region[1] the size (0 when the library gives none).
struct ProbeDeviceFacts {
    QString core;
    QString canonicalName;
    QString architecture;
    QString fpu;
    int32_t endian = 0;
    uint32_t flash[2] = {0, 0};
    uint32_t ram[2] = {0, 0};
};

// Asks the installation's probe library; false when it does not know the name.
bool findProbeDevice(const QString& name, ProbeDeviceFacts& facts);

// False, with nothing written, when the library does not know the device.
bool applyDeviceProperties(ProjectElement* element, const QString& configuration, const QString& deviceName);
