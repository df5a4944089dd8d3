#pragma once
// The "ElfFile" script object: one ELF file per class instance, loaded,
// read and patched by address, checksummed and saved.
#include "objfile/ElfFile.h"
#include "script/engine/ESClass.h"

#include <cstdint>

class ElfFileESClass : public ESClass {
public:
    ElfFileESClass();
    ~ElfFileESClass() override;

    ESObject* install(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;

    ElfFile elf;

protected:
    // A buffer of size bytes, or null when there is no memory for it.
    virtual uint8_t* allocate(uint64_t size);
};
