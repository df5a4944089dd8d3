#pragma once
// The input sources of the outer interpreter: files and single lines.

#include <QString>

#include <cstdio>

class ForthInterpreter;

class Source {
public:
    static constexpr int bufferSize = 256;

    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    // Reads the next line; false at the end of the source.
    virtual bool refill(ForthInterpreter& interp) = 0;
    virtual ~Source();

    int32_t column = 0;
    int32_t line = 0;
    QString name;
    char buffer[bufferSize] = {};
};

class FileSource : public Source {
public:
    FileSource(const QString& fileName, FILE* openFile);
    ~FileSource() override;
    // Bytes of an overlong line one refill reads past its end at most.
    static constexpr int maxSkippedBytes = 1 << 16;

    // A line break is a line feed, a carriage return or both together. A line
    // longer than 255 characters is skipped and refused with -24.
    bool refill(ForthInterpreter& interp) override;
    void close();

    FILE* file;

private:
    // Reads to the end of an overlong line; false when the limit came first.
    bool skipRestOfLine();
    [[noreturn]] void throwOverlongLine() const;

    bool skipping = false;
};

// One line of text; longer texts than 255 characters are refused with -24.
class StringSource : public Source {
public:
    explicit StringSource(const QByteArray& text);
    bool refill(ForthInterpreter& interp) override;
};
