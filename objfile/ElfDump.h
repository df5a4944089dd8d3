#pragma once
// Text descriptions of an ElfFile: column tables appended to a QStringList,
// and a plain report of the whole file written to a C stream.
#include "ElfFile.h"

#include <QStringList>

#include <cstdio>

void headerLines(const ElfFile& file, QStringList& lines);
void programTable(const ElfFile& file, QStringList& lines);
void sectionTable(const ElfFile& file, QStringList& lines);

void writeReport(const ElfFile& file, FILE* stream);
void writeHeaderReport(const ElfFile& file, FILE* stream);
void writeProgramReport(const ElfProgram& program, FILE* stream);
// Each byte as "%02X " on standard output, then a line end.
void printHexBytes(const uint8_t* bytes, int count);
