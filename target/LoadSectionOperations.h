#pragma once
// One kind of memory operation applied to the section list of a load file
// through a target interface and one of its memories, with a log line per
// section, progress per block, cancel checks between blocks and blocks no
// larger than the memory allows. A null memory makes each of them do nothing.
#include "objfile/LoadFile.h"

#include <cstdint>

class MemoryRangeList;
class TargetInterface;
class TargetMemoryInterface;

// Throws HException when a section lies outside the memory's description
// (only when the description has ranges and the target's
// "target_check_load_sections_fit" is "Yes").
void checkSectionsFit(TargetInterface* target, TargetMemoryInterface* memory, const LoadFileSections::List& sections);
void unlockSections(TargetInterface* target, TargetMemoryInterface* memory, const LoadFileSections::List& sections,
                    uint32_t total);
void lockSections(TargetInterface* target, TargetMemoryInterface* memory, const LoadFileSections::List& sections,
                  uint32_t total);
// Erases what the sections will occupy and records it in erased (merged).
void eraseSections(TargetInterface* target, TargetMemoryInterface* memory, MemoryRangeList* erased,
                   const LoadFileSections::List& sections, uint32_t total, bool useModified, bool compareFirst,
                   bool programmingFollows);
void programSections(TargetInterface* target, TargetMemoryInterface* memory, MemoryRangeList* erased,
                     const LoadFileSections::List& sections, uint32_t total, bool useModified, bool onlyErased);
// True when every compared byte matched.
bool verifySections(TargetInterface* target, TargetMemoryInterface* memory, MemoryRangeList* erased,
                    const LoadFileSections::List& sections, uint32_t total, bool useModified, bool onlyErased);
// Appends one UploadLoadFileSection read from the target per section.
void uploadSections(TargetInterface* target, TargetMemoryInterface* memory, const LoadFileSections::List& sections,
                    uint32_t total, LoadFileSections::List& result);
