#pragma once
// The "BinaryFile" object: one binary image per class instance, loaded from a
// file, read and patched by byte offset, checksummed and saved whole or in
// part.
#include "script/engine/ESClass.h"

#include <cstdint>

class BinaryFileESClass : public ESClass {
public:
    BinaryFileESClass();
    ~BinaryFileESClass() override;

    ESObject* install(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;

    // The loaded image, null before the first load.
    uint8_t* image = nullptr;
    uint64_t imageLength = 0;

protected:
    // A buffer of size bytes for the image (freed with std::free), or null.
    virtual uint8_t* allocate(uint64_t size);

private:
    void discardImage();
    bool load(const QString& path);
    bool save(const QString& path, uint64_t offset, uint64_t length);
    bool resize(uint64_t length, uint8_t fill);
};
