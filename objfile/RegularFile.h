#pragma once
// A stream on a regular file for the readers that take a file a line or a
// header at a time. readRegularFileStatus does the same check for a whole
// file read into memory, which these readers do not want.
#include <cstdio>

// The file opened for reading when it is a regular file, without blocking
// on a pipe or opening a device; null otherwise, with opened telling a file
// that opened but is no regular file from one that did not open.
FILE* openRegularFile(const char* path, bool* opened = nullptr);
