#pragma once
// The byte streams behind an archive's raw file header: a plain stream over a
// C file, and zlib and bzip2 streams that decompress or compress through it.
// Each stream owns its file and closes it when it is destroyed.

#include <bzlib.h>
#include <zlib.h>

#include <QtGlobal>

#include <cstdio>

class PackageArchiveIOFileInterface {
public:
    virtual ~PackageArchiveIOFileInterface();

    // The counts of bytes moved; the archive code compares them with what it asked for.
    virtual int read(void* buffer, int length) = 0;
    virtual int write(const void* buffer, int length) = 0;
    virtual void seek(quint64 position) = 0;
};

class PackageArchiveIOFile : public PackageArchiveIOFileInterface {
public:
    // Takes the file (which may be null); positions count from base.
    explicit PackageArchiveIOFile(FILE* file, qint64 base = 0);
    ~PackageArchiveIOFile() override;
    PackageArchiveIOFile(const PackageArchiveIOFile&) = delete;
    PackageArchiveIOFile& operator=(const PackageArchiveIOFile&) = delete;

    int read(void* buffer, int length) override;
    int write(const void* buffer, int length) override;
    void seek(quint64 position) override;

    FILE* file() const { return m_file; }
    // Closes the file; false when buffered bytes could not be written.
    bool close();

private:
    FILE* m_file;
    const qint64 m_base;
};

// Reads the decompressed bytes and finds any position in them: forward by
// decompressing and dropping, backward by starting again at the first
// compressed byte.
class PackageArchiveCompressedInputFile : public PackageArchiveIOFile {
public:
    // The file stands at the first compressed byte.
    explicit PackageArchiveCompressedInputFile(FILE* file);

    int read(void* buffer, int length) override;
    void seek(quint64 target) override;

    quint64 position() const { return m_position; }

protected:
    virtual void initDecompression() = 0;
    virtual void endDecompression() = 0;
    // Fills the buffer whole or throws.
    virtual int decompress(void* buffer, int length) = 0;

    const qint64 m_start;

private:
    quint64 m_position = 0;
};

class PackageArchiveCompressedOutputFile : public PackageArchiveIOFile {
public:
    PackageArchiveCompressedOutputFile(FILE* file, int level);

    int write(const void* buffer, int length) override;
    // Flushes the compressor to the end of its stream, makes the file
    // durable and closes it; throws when any of that fails. A stream
    // destroyed unfinished is abandoned.
    void finish();

protected:
    virtual int compress(const void* buffer, int length) = 0;
    virtual void initCompression() = 0;
    virtual void endCompression() = 0;
    // Releases the compressor without writing anything more.
    virtual void abandonCompression() = 0;

    const int m_level;
};

// zlib framing (RFC 1950), input read in blocks of kBlockSize.
class PackageArchiveCompressedGzInputFile : public PackageArchiveCompressedInputFile {
public:
    explicit PackageArchiveCompressedGzInputFile(FILE* file);
    ~PackageArchiveCompressedGzInputFile() override;

    static constexpr int kBlockSize = 16384;

protected:
    void initDecompression() override;
    void endDecompression() override;
    int decompress(void* buffer, int length) override;

private:
    z_stream m_stream;
    bool m_open = false;
    unsigned char m_input[kBlockSize];
};

class PackageArchiveCompressedGzOutputFile : public PackageArchiveCompressedOutputFile {
public:
    PackageArchiveCompressedGzOutputFile(FILE* file, int level);
    ~PackageArchiveCompressedGzOutputFile() override;

protected:
    int compress(const void* buffer, int length) override;
    void initCompression() override;
    void endCompression() override;
    void abandonCompression() override;

private:
    // Runs deflate with the flush mode until it has taken all input (and,
    // finishing, until the stream ends), writing what it produces.
    void deflateAll(int flush);

    z_stream m_stream;
    bool m_open = false;
};

// libbzip2's stdio interface.
class PackageArchiveCompressedBzInputFile : public PackageArchiveCompressedInputFile {
public:
    explicit PackageArchiveCompressedBzInputFile(FILE* file);
    ~PackageArchiveCompressedBzInputFile() override;

protected:
    void initDecompression() override;
    void endDecompression() override;
    int decompress(void* buffer, int length) override;

private:
    BZFILE* m_reader = nullptr;
};

// The level is the block size in units of 100,000 bytes (1 to 9); work factor 30.
class PackageArchiveCompressedBzOutputFile : public PackageArchiveCompressedOutputFile {
public:
    PackageArchiveCompressedBzOutputFile(FILE* file, int level);
    ~PackageArchiveCompressedBzOutputFile() override;

protected:
    int compress(const void* buffer, int length) override;
    void initCompression() override;
    void endCompression() override;
    void abandonCompression() override;

private:
    BZFILE* m_writer = nullptr;
};
