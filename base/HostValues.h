#pragma once
// Host literals of the platform the system runs on (Linux on x86-64), kept in one place.

constexpr const char kHostOs[] = "linux";
constexpr const char kHostArchitecture[] = "x86";
constexpr const char kLibraryExtension[] = ".so";
constexpr const char kProbeLibraryName[] = "libtwyrearm.so";
