#include "TargetInterface.h"

#include "TargetMemoryInterface.h"

void TargetInterface::openLoadOperation() {}

void TargetInterface::closeLoadOperation() {}

void TargetInterface::eraseAll() {}

void TargetInterface::erase(TargetMemoryInterface*, const QString&) {}

void TargetInterface::eraseRange(TargetMemoryInterface*, MemoryRangeList*, uint32_t, uint32_t) {}

void TargetInterface::lockAll() {}

void TargetInterface::lock(TargetMemoryInterface*, const QString&) {}

void TargetInterface::lockRange(TargetMemoryInterface*, uint32_t, uint32_t) {}

void TargetInterface::unlockAll() {}

void TargetInterface::unlock(TargetMemoryInterface*, const QString&) {}

void TargetInterface::unlockRange(TargetMemoryInterface*, uint32_t, uint32_t) {}

void TargetInterface::eraseLoadFile(LoadFileInterface*, const char*, bool, bool) {}

void TargetInterface::download(LoadFileInterface*, const char*, bool, bool) {}

void TargetInterface::upload(LoadFileInterface*, const char*, LoadFileSections*) {}

void TargetInterface::checkLoadFileFits(LoadFileInterface*) {}

bool TargetInterface::verify(LoadFileInterface*, const char*, bool, bool)
{
    return true;
}
