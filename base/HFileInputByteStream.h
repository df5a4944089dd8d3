#pragma once
// A byte stream holding the whole contents of one file.
#include "HByteStream.h"

#include <string>

class HFileInputByteStream : public HByteStream {
public:
    // Throws HException when the file cannot be opened or read whole.
    explicit HFileInputByteStream(const std::string& fileName);
};
