#pragma once
// The probe library's knowledge of a target device, written into a project's
// core, byte order, architecture, FPU, memory segment and simulator options.

#include <QString>

class ProjectElement;

// False, with nothing written, when the library does not know the device.
bool applyDeviceProperties(ProjectElement* element, const QString& configuration, const QString& deviceName);
