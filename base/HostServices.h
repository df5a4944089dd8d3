#pragma once
// Thin wrappers over the POSIX services the system needs: sleeping, a millisecond
// clock, the terminal, the environment, the OS version and run-time libraries.
#include <cstdint>
#include <string>
#include <sys/types.h>

void sleepMs(unsigned milliseconds);
// Wall-clock milliseconds in 32 bits; wraps, so only differences are meaningful.
uint32_t nowMs();

// One character from standard input, read without echo or line buffering; EOF at the end.
int getKey();
// Window size of the terminal on standard output; false when there is none.
bool terminalSize(int* columns, int* rows);

bool isRoot();
void setHomeFromPasswd();
int setEnv(const char* name, const char* value);

const char* hostArchitecture();
// major * 65536 + minor * 256 + patch of the running kernel, each part at most 255.
uint32_t osVersion();
long processorCount();
bool isParentProcess(pid_t pid);

// The installation directory as the base library sees it; empty until set.
void setBaseRezovoDir(const std::string& dir);
const std::string& baseRezovoDir();

// Loads a shared library with the installation's "bin" directory as the working
// directory for the duration of the call; null on failure (see libraryError).
void* openLibrary(const char* path);
void* resolveSymbol(void* handle, const char* name);
int closeLibrary(void* handle);
const char* libraryError();

// The process's file-creation mask, read without changing it where the kernel
// reports it, so that other threads never see a cleared mask.
mode_t fileCreationMask();
