#include "LoadSectionOperations.h"

void checkSectionsFit(TargetInterface*, TargetMemoryInterface*, const LoadFileSections::List&) {}

void unlockSections(TargetInterface*, TargetMemoryInterface*, const LoadFileSections::List&, uint32_t) {}

void lockSections(TargetInterface*, TargetMemoryInterface*, const LoadFileSections::List&, uint32_t) {}

void eraseSections(TargetInterface*, TargetMemoryInterface*, MemoryRangeList*, const LoadFileSections::List&, uint32_t,
                   bool, bool, bool)
{
}

void programSections(TargetInterface*, TargetMemoryInterface*, MemoryRangeList*, const LoadFileSections::List&,
                     uint32_t, bool, bool)
{
}

bool verifySections(TargetInterface*, TargetMemoryInterface*, MemoryRangeList*, const LoadFileSections::List&, uint32_t,
                    bool, bool)
{
    return true;
}

void uploadSections(TargetInterface*, TargetMemoryInterface*, const LoadFileSections::List&, uint32_t,
                    LoadFileSections::List&)
{
}
