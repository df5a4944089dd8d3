#pragma once
// Device queries through the T-Wyre probe library, loaded at run time: device
// lists, look-up by name and the core-code table. Main thread only.

#include <cstdint>
#include <string>

// "$(RezovoDir)/bin/libtwyrearm.so"; callers expand the macro before passing it on.
const char* probeLibraryPath();

// The first library that opens serves the process; a failed open is retried later.
bool loadProbeLibrary(const char* path);

// Devices as "name;" entries in names and "vendor;" entries in vendors, in the
// library's order; the n-th entries of both belong to the same device.
void listProbeDevices(const char* path, std::string& names, std::string& vendors);
void listCortexMProbeDevices(const char* path, std::string& names, std::string& vendors);
void listRiscVProbeDevices(const char* path, std::string& names, std::string& vendors);

// The core name of the device, or null when the library does not know it or its
// core code has no core name. The outputs are left alone when the device is not
// found; canonicalName, architecture and fpu point at buffers that the next call
// overwrites. flashRegion and ramRegion receive start and size.
const char* queryProbeDevice(const char* path, const char* name, int32_t* endian, uint32_t flashRegion[2],
                             uint32_t ramRegion[2], const char** canonicalName, const char** architecture,
                             const char** fpu);

bool isCortexMProbeDevice(const char* path, const char* name);
