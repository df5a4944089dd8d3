/*
 * Moves an archive's bytes between memory and a C file, either as they are or through zlib or
 * bzip2. The compressed input and output classes override the plain stream's calls and pass the
 * work to a codec through virtual hooks; the input side also counts the decompressed position,
 * which seek relies on. A writer must call finish, which ends the compressed stream, syncs and
 * closes the file; destroying it earlier drops the codec without completing the data. Short or
 * damaged compressed input throws, while the plain stream returns short counts.
 */
#include "PackageArchiveStreams.h"

#include "base/HException.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kScratchSize = 16384;

[[noreturn]] void streamFailure(const char* text)
{
    throw HException(text);
}

} // namespace

PackageArchiveIOFileInterface::~PackageArchiveIOFileInterface() = default;

PackageArchiveIOFile::PackageArchiveIOFile(FILE* file, qint64 base) : m_file(file), m_base(base) {}

// A derived class's destructor body runs first and releases its codec; the file is closed only
// after that.
PackageArchiveIOFile::~PackageArchiveIOFile()
{
    close();
}

int PackageArchiveIOFile::read(void* buffer, int length)
{
    if (!m_file || length <= 0)
        return 0;
    return int(std::fread(buffer, 1, size_t(length), m_file));
}

int PackageArchiveIOFile::write(const void* buffer, int length)
{
    if (!m_file || length <= 0)
        return 0;
    return int(std::fwrite(buffer, 1, size_t(length), m_file));
}

void PackageArchiveIOFile::seek(quint64 position)
{
    // With base 100, position 20 lands at file offset 120.
    if (m_file)
        fseeko(m_file, off_t(m_base + qint64(position)), SEEK_SET);
}

bool PackageArchiveIOFile::close()
{
    if (!m_file)
        return true;
    // fclose writes out what is still buffered, so a full disk may show only here. Clearing the
    // pointer makes a second close, such as the destructor's, harmless.
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

// The current offset is kept because a rewind has to come back to the first compressed byte, not
// to the start of the file.
PackageArchiveCompressedInputFile::PackageArchiveCompressedInputFile(FILE* file)
    : PackageArchiveIOFile(file), m_start(file ? ftello(file) : 0)
{
}

int PackageArchiveCompressedInputFile::read(void* buffer, int length)
{
    if (length <= 0)
        return 0;
    const int count = decompress(buffer, length);
    // decompress fills the whole buffer or throws, so a failed read leaves the position unchanged.
    m_position += quint64(count);
    return count;
}

void PackageArchiveCompressedInputFile::seek(quint64 target)
{
    // The codecs cannot run backwards, so an earlier target means starting over. From position
    // 50000 to 20000: restart at 0, then drop 16384 and 3616 bytes.
    if (target < m_position) {
        endDecompression();
        // The codec reads ahead in blocks, so the file stands past the bytes delivered so far.
        fseeko(file(), m_start, SEEK_SET);
        m_position = 0;
        initDecompression();
    }
    char scratch[kScratchSize];
    // A target beyond the end of the data throws, since read cannot fill the scratch buffer.
    while (m_position < target)
        read(scratch, int(std::min<quint64>(target - m_position, kScratchSize)));
}

PackageArchiveCompressedOutputFile::PackageArchiveCompressedOutputFile(FILE* file, int level)
    : PackageArchiveIOFile(file), m_level(level)
{
}

int PackageArchiveCompressedOutputFile::write(const void* buffer, int length)
{
    if (length <= 0)
        return 0;
    return compress(buffer, length);
}

void PackageArchiveCompressedOutputFile::finish()
{
    // The compressor's tail must reach the C buffer before the flush, and the flush must precede
    // fsync, which covers only what the kernel has received.
    endCompression();
    // On disk before the archive is renamed into place.
    const bool synced = std::fflush(file()) == 0 && ::fsync(fileno(file())) == 0;
    // close is evaluated first, so the file is closed even when the sync failed.
    if (!close() || !synced)
        streamFailure("error writing to compressed stream");
}

PackageArchiveCompressedGzInputFile::PackageArchiveCompressedGzInputFile(FILE* file)
    : PackageArchiveCompressedInputFile(file)
{
    // Called here because a virtual call in the base constructor would not reach this class's
    // override. If it throws, the base destructor still closes the file.
    initDecompression();
}

PackageArchiveCompressedGzInputFile::~PackageArchiveCompressedGzInputFile()
{
    endDecompression();
}

void PackageArchiveCompressedGzInputFile::initDecompression()
{
    // Zeroed allocator fields select zlib's defaults, and avail_in of 0 drops input left over from
    // before a rewind, so decompress refills first.
    std::memset(&m_stream, 0, sizeof m_stream);
    if (inflateInit(&m_stream) != Z_OK)
        streamFailure("cannot initialise inflate");
    m_open = true;
}

void PackageArchiveCompressedGzInputFile::endDecompression()
{
    if (m_open)
        inflateEnd(&m_stream);
    // Cleared so that the destructor does not end the stream again when a restart in seek fails.
    m_open = false;
}

int PackageArchiveCompressedGzInputFile::decompress(void* buffer, int length)
{
    if (length <= 0)
        return 0;
    m_stream.next_out = static_cast<Bytef*>(buffer);
    m_stream.avail_out = uInt(length);
    while (m_stream.avail_out > 0) {
        if (m_stream.avail_in == 0) {
            const size_t got = std::fread(m_input, 1, sizeof m_input, file());
            if (got == 0)
                streamFailure("error reading stream");
            m_stream.next_in = m_input;
            m_stream.avail_in = uInt(got);
        }
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        // A stream end that exactly fills the buffer is a normal last read; one with room left
        // means more was asked for than the data holds.
        if (result == Z_STREAM_END && m_stream.avail_out > 0)
            streamFailure("error reading stream");
        if (result != Z_OK && result != Z_STREAM_END)
            streamFailure("error reading from compressed stream");
    }
    return length;
}

PackageArchiveCompressedGzOutputFile::PackageArchiveCompressedGzOutputFile(FILE* file, int level)
    : PackageArchiveCompressedOutputFile(file, level)
{
    initCompression();
}

PackageArchiveCompressedGzOutputFile::~PackageArchiveCompressedGzOutputFile()
{
    abandonCompression();
}

void PackageArchiveCompressedGzOutputFile::initCompression()
{
    std::memset(&m_stream, 0, sizeof m_stream);
    if (deflateInit(&m_stream, m_level) != Z_OK)
        streamFailure("cannot initialise deflate");
    m_open = true;
}

void PackageArchiveCompressedGzOutputFile::deflateAll(int flush)
{
    unsigned char output[kScratchSize];
    for (;;) {
        m_stream.next_out = output;
        m_stream.avail_out = sizeof output;
        const int result = deflate(&m_stream, flush);
        // No progress (all input taken, nothing pending) is not an error.
        if (flush == Z_NO_FLUSH && result == Z_BUF_ERROR)
            return;
        if (result != Z_OK && !(flush == Z_FINISH && result == Z_STREAM_END))
            streamFailure("error compressing stream");
        const size_t produced = sizeof output - m_stream.avail_out;
        if (produced > 0 && std::fwrite(output, 1, produced, file()) != produced)
            streamFailure("error writing to compressed stream");
        // When not finishing, a completely filled output block may hide pending bytes, so deflate
        // runs again; input used up with room to spare means done. When finishing, only
        // Z_STREAM_END counts.
        if (flush == Z_FINISH ? result == Z_STREAM_END : m_stream.avail_in == 0 && m_stream.avail_out > 0)
            return;
    }
}

int PackageArchiveCompressedGzOutputFile::compress(const void* buffer, int length)
{
    if (length <= 0)
        return 0;
    m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
    m_stream.avail_in = uInt(length);
    deflateAll(Z_NO_FLUSH);
    return length;
}

void PackageArchiveCompressedGzOutputFile::endCompression()
{
    // compress has already consumed its input, so the finishing run only drains what deflate still
    // holds.
    m_stream.next_in = nullptr;
    m_stream.avail_in = 0;
    deflateAll(Z_FINISH);
    abandonCompression();
}

void PackageArchiveCompressedGzOutputFile::abandonCompression()
{
    // Reached from both endCompression and the destructor; m_open keeps deflateEnd to one call per
    // stream.
    if (m_open)
        deflateEnd(&m_stream);
    m_open = false;
}

PackageArchiveCompressedBzInputFile::PackageArchiveCompressedBzInputFile(FILE* file)
    : PackageArchiveCompressedInputFile(file)
{
    initDecompression();
}

PackageArchiveCompressedBzInputFile::~PackageArchiveCompressedBzInputFile()
{
    // Closes the reader directly because endDecompression can throw, which must not happen in a
    // destructor.
    if (m_reader) {
        int error = BZ_OK;
        BZ2_bzReadClose(&error, m_reader);
    }
}

void PackageArchiveCompressedBzInputFile::initDecompression()
{
    int error = BZ_OK;
    m_reader = BZ2_bzReadOpen(&error, file(), 0, 0, nullptr, 0);
    if (error != BZ_OK || !m_reader) {
        if (m_reader)
            BZ2_bzReadClose(&error, m_reader);
        m_reader = nullptr;
        streamFailure("cannot initialise inflate");
    }
}

void PackageArchiveCompressedBzInputFile::endDecompression()
{
    if (!m_reader)
        return;
    int error = BZ_OK;
    BZ2_bzReadClose(&error, m_reader);
    // Reset before the check, so that neither the destructor nor a later read uses the closed
    // reader after a throw.
    m_reader = nullptr;
    if (error != BZ_OK)
        streamFailure("error decompressing stream");
}

int PackageArchiveCompressedBzInputFile::decompress(void* buffer, int length)
{
    if (length <= 0)
        return 0;
    if (!m_reader)
        streamFailure("error reading from compressed stream");
    int error = BZ_OK;
    const int got = BZ2_bzRead(&error, m_reader, buffer, length);
    // BZ_STREAM_END is positive and acceptable when the buffer is full; negative codes are
    // failures, and a short count means the data ended early.
    if (error < 0 || got < length)
        streamFailure("error reading from compressed stream");
    return length;
}

PackageArchiveCompressedBzOutputFile::PackageArchiveCompressedBzOutputFile(FILE* file, int level)
    : PackageArchiveCompressedOutputFile(file, level)
{
    initCompression();
}

PackageArchiveCompressedBzOutputFile::~PackageArchiveCompressedBzOutputFile()
{
    abandonCompression();
}

void PackageArchiveCompressedBzOutputFile::initCompression()
{
    int error = BZ_OK;
    // The library rejects block sizes outside 1 to 9, which then throws below.
    m_writer = BZ2_bzWriteOpen(&error, file(), m_level, 0, 30);
    if (error != BZ_OK || !m_writer) {
        m_writer = nullptr;
        streamFailure("cannot initialise deflate");
    }
}

int PackageArchiveCompressedBzOutputFile::compress(const void* buffer, int length)
{
    if (length <= 0)
        return 0;
    int error = BZ_OK;
    BZ2_bzWrite(&error, m_writer, const_cast<void*>(buffer), length);
    if (error != BZ_OK)
        streamFailure("error writing to compressed stream");
    return length;
}

void PackageArchiveCompressedBzOutputFile::endCompression()
{
    int error = BZ_OK;
    BZFILE* writer = m_writer;
    // Given up before closing, so that the destructor does not close the writer again when this
    // throws.
    m_writer = nullptr;
    BZ2_bzWriteClose(&error, writer, 0, nullptr, nullptr);
    if (error != BZ_OK)
        streamFailure("error compressing stream");
}

void PackageArchiveCompressedBzOutputFile::abandonCompression()
{
    if (!m_writer)
        return;
    int error = BZ_OK;
    // The third argument of 1 abandons the stream: buffered data is discarded instead of written.
    BZ2_bzWriteClose(&error, m_writer, 1, nullptr, nullptr);
    m_writer = nullptr;
}
