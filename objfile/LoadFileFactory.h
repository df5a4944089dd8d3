#pragma once
// The load-file formats by name: their file-dialog filters and titles, the
// reader for each name and the format a file name suggests.
#include <memory>
#include <vector>

class LoadFileInterface;

struct LoadFileFormat {
    const char* name;
    // File-dialog pattern, such as "*.bin *.rom".
    const char* filter;
    const char* title;
};

class LoadFileFactory {
public:
    LoadFileFactory();
    LoadFileFactory(const LoadFileFactory&) = delete;
    LoadFileFactory& operator=(const LoadFileFactory&) = delete;
    virtual ~LoadFileFactory() = default;

    // The load file of the named format read from path; null for a name not
    // known. A reader's HException reaches the caller.
    virtual std::unique_ptr<LoadFileInterface> createLoadFile(const char* path, const char* format);
    virtual void destroyLoadFile(LoadFileInterface* file);
    // The format name the file name's extension stands for, or null.
    virtual const char* formatForFileName(const char* fileName) const;

    const std::vector<LoadFileFormat>& formats() const { return m_formats; }

protected:
    std::vector<LoadFileFormat> m_formats;
};
