#include "HFileInputByteStream.h"

#include "HException.h"

#include <cstdio>
#include <sys/stat.h>

namespace {
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
} // namespace

HFileInputByteStream::HFileInputByteStream(const std::string& fileName)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        throw HException("can't open file " + fileName);
    // Only a regular file has a size to read whole.
    struct stat info;
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
        throw HException("can't read file " + fileName);
    const size_t size = static_cast<size_t>(info.st_size);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size > 0 ? size : 1]);
    if (std::fread(buffer.get(), 1, size, file.get()) != size)
        throw HException("can't read file " + fileName);
    replaceBuffer(std::move(buffer), size);
}
