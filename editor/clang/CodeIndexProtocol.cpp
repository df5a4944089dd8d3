/*
 * Packs requests and replies into the shared block and unpacks them again, for the client and the
 * server alike. Writer puts header fields at fixed offsets and appends data items from DataOffset
 * on, remembering the first item that does not fit. The write and read function of a record go
 * through the same fields in the same order, so the two must be changed together. ReplyRecords
 * takes a reply in two passes: one reads the whole list to check it, the next hands records out
 * one by one. Completions are first copied out of the block, while the other records are read from
 * it in place.
 */
#include "CodeIndexProtocol.h"

#include <cstring>
#include <limits>

namespace CodeIndex {

namespace {

// The enum's values reach 700, so every value below 1024 is one it can hold.
constexpr int32_t ForeignCursorKind = 1023;

// Stores the low bytes first, one at a time, so neither the host's byte order nor the alignment of
// the address matters. The value 0x0102 in 4 bytes becomes 02 01 00 00.
void storeLE(uint8_t* at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

int32_t readInt32(const ByteReader& reader, ByteCursor& cursor)
{
    return reader.readS32(cursor);
}

// Room for `count` records of at least `minimum` bytes in the data area.
bool countFits(size_t blockSize, int32_t count, size_t minimum)
{
    // Dividing the room avoids a product of count and minimum that could overflow, and the size
    // test before it keeps the subtraction from wrapping. With a block of 0x10000000 bytes and a
    // minimum of 14, the largest count accepted is 268435160 / 14 = 19173940.
    return count >= 0 && blockSize >= DataOffset && size_t(count) <= (blockSize - DataOffset) / minimum;
}

} // namespace

// Both programs must build the three names from the same process id, or they open different
// objects. Id 42 gives "index_42_shared_memory" here, while the semaphore names start with a
// slash.
std::string sharedMemoryName(int processId)
{
    return "index_" + std::to_string(processId) + "_shared_memory";
}

std::string callSemaphoreName(int processId)
{
    return "/index_" + std::to_string(processId) + "_call_semaphore";
}

std::string returnSemaphoreName(int processId)
{
    return "/index_" + std::to_string(processId) + "_ret_semaphore";
}

int32_t parseOptions(bool detailedPreprocessingRecord, bool skipFunctionBodies)
{
    // Caching of completion results is always requested; the two arguments only add bits. A bit
    // added here must also be in ParseOptionMask.
    int32_t options = CXTranslationUnit_CacheCompletionResults;
    if (detailedPreprocessingRecord)
        options |= CXTranslationUnit_DetailedPreprocessingRecord;
    if (skipFunctionBodies)
        options |= CXTranslationUnit_SkipFunctionBodies;
    return options;
}

// A null block counts as size 0, which makes the writer fail from the start and turns the header
// setters into no-ops.
Writer::Writer(uint8_t* block, size_t size) : m_block(block), m_size(block ? size : 0)
{
    m_ok = m_size >= DataOffset;
}

// Clears an earlier failure along with the data position. Of the header only the opcode is
// written, so the other fields keep their old values until the caller sets those the request uses.
void Writer::start(int32_t opcode)
{
    m_position = DataOffset;
    m_ok = m_size >= DataOffset;
    if (m_ok)
        storeLE(m_block + OpcodeOffset, uint32_t(opcode), 4);
}

void Writer::startReply()
{
    m_position = DataOffset;
    m_ok = m_size >= DataOffset;
}

void Writer::setPointer(size_t offset, const void* pointer)
{
    // Header fields lie below DataOffset, so this one size test covers them. It does not look at
    // m_ok: a header field is still written after a data item has failed.
    if (m_size >= DataOffset)
        storeLE(m_block + offset, reinterpret_cast<uintptr_t>(pointer), 8);
}

// Lays the cursor out in 32 bytes: kind at 0, xdata at 4 and the three data words at 8, 16 and 24.
// Cursor A at 96 therefore ends exactly where cursor B starts, at 128.
void Writer::setCursor(size_t offset, const CXCursor& cursor)
{
    if (m_size < DataOffset)
        return;
    storeLE(m_block + offset, uint32_t(cursor.kind), 4);
    storeLE(m_block + offset + 4, uint32_t(cursor.xdata), 4);
    for (int i = 0; i < 3; ++i)
        storeLE(m_block + offset + 8 + 8 * size_t(i), reinterpret_cast<uintptr_t>(cursor.data[i]), 8);
}

void Writer::setInt(IntField field, int32_t value)
{
    if (m_size >= DataOffset)
        storeLE(m_block + IntOffset + 4 * size_t(field), uint32_t(value), 4);
}

bool Writer::reserve(size_t length)
{
    // Compares with the room left, since m_position + length could wrap for a huge length. A
    // failure sticks until start, startReply or rewind, so a caller may put many items and test
    // ok() once at the end.
    if (!m_ok || length > m_size - m_position) {
        m_ok = false;
        return false;
    }
    return true;
}

// Drops what was written after the mark and clears the failure. A mark below the data area or
// beyond the current position is ignored.
void Writer::rewind(size_t mark)
{
    if (mark >= DataOffset && mark <= m_position) {
        m_position = mark;
        m_ok = true;
    }
}

void Writer::putString(const QByteArray& text)
{
    // The reader ends a string at its first NUL, so bytes written after an inner NUL would be
    // taken for the next item. An empty text still takes one byte.
    const size_t length = strnlen(text.constData(), size_t(text.size()));
    if (!reserve(length + 1))
        return;
    std::memcpy(m_block + m_position, text.constData(), length);
    m_block[m_position + length] = 0;
    m_position += length + 1;
}

void Writer::putString(const char* text)
{
    // Wraps the text without copying it; null is sent as an empty string. The scan stops after
    // m_size bytes, and a text that long then fails in reserve because its NUL no longer fits.
    putString(QByteArray::fromRawData(text ? text : "", text ? int(strnlen(text, m_size)) : 0));
}

void Writer::putInt32(int32_t value)
{
    if (!reserve(4))
        return;
    storeLE(m_block + m_position, uint32_t(value), 4);
    m_position += 4;
}

// Writes the name, a 32-bit length and then the raw bytes without a closing NUL, so the contents
// may hold NULs themselves. After the name, the contents "int" take 4 + 3 = 7 bytes. Null contents
// are accepted only with length 0.
void Writer::putUnsavedFile(const CXUnsavedFile& file)
{
    putString(file.Filename);
    if (file.Length > std::numeric_limits<uint32_t>::max() || (file.Length && !file.Contents)) {
        m_ok = false;
        return;
    }
    if (!reserve(4 + file.Length))
        return;
    storeLE(m_block + m_position, uint32_t(file.Length), 4);
    m_position += 4;
    if (file.Length)
        std::memcpy(m_block + m_position, file.Contents, file.Length);
    m_position += file.Length;
}

// Kinds 0 to 1022 pass unchanged, while -1 or 5000 becomes 1023. The data words are rebuilt as
// plain pointer values and are not dereferenced here.
CXCursor Header::cursor(size_t offset) const
{
    ByteCursor at(offset);
    CXCursor cursor;
    // A kind no libclang cursor has stands for any value out of the enum's range, so
    // the cursor stays unknown to the server without holding an invalid enum.
    const int32_t kind = m_reader.readS32(at);
    cursor.kind = static_cast<CXCursorKind>(kind >= 0 && kind < ForeignCursorKind ? kind : ForeignCursorKind);
    cursor.xdata = m_reader.readS32(at);
    for (const void*& word : cursor.data)
        word = reinterpret_cast<const void*>(static_cast<uintptr_t>(m_reader.readU64(at)));
    return cursor;
}

int32_t Header::readInt(size_t offset) const
{
    ByteCursor at(offset);
    return m_reader.readS32(at);
}

void* Header::pointer(size_t offset) const
{
    ByteCursor at(offset);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(m_reader.readU64(at)));
}

// A failed read shows only in the cursor, so the record readers below test cursor.ok() once at
// their end instead of after each field.
QString readText(const ByteReader& reader, ByteCursor& cursor)
{
    const std::string_view text = reader.readCString(cursor);
    return QString::fromUtf8(text.data(), int(text.size()));
}

// Fields are assigned before the check, so after false the target may be partly overwritten and
// must not be used.
bool readDiagnostic(const ByteReader& reader, ByteCursor& cursor, ClangDiagnostic* diagnostic)
{
    diagnostic->severity = readInt32(reader, cursor);
    diagnostic->line = readInt32(reader, cursor);
    diagnostic->column = readInt32(reader, cursor);
    diagnostic->file = readText(reader, cursor);
    diagnostic->message = readText(reader, cursor);
    return cursor.ok();
}

bool readSymbol(const ByteReader& reader, ByteCursor& cursor, CodeIndexRecord* record)
{
    record->line = readInt32(reader, cursor);
    record->column = readInt32(reader, cursor);
    // Bit 0 is the definition flag, bit 1 the variadic flag and bits 2 and 3 the access. Flags 11
    // = 1 + 2 + (2 << 2) mean a variadic definition with access 2.
    const int32_t flags = readInt32(reader, cursor);
    record->isDefinition = flags & 1;
    record->isVariadic = (flags >> 1) & 1;
    record->access = (flags >> 2) & 3;
    record->kind = readInt32(reader, cursor);
    record->file = readText(reader, cursor);
    record->usr = readText(reader, cursor);
    record->displayName = readText(reader, cursor);
    record->parentUSR = readText(reader, cursor);
    record->comment = readText(reader, cursor);
    record->spelling = readText(reader, cursor);
    record->type = readText(reader, cursor);
    return cursor.ok();
}

bool readLocation(const ByteReader& reader, ByteCursor& cursor, ClangLocation* location)
{
    location->line = readInt32(reader, cursor);
    location->column = readInt32(reader, cursor);
    location->file = readText(reader, cursor);
    return cursor.ok();
}

bool readRange(const ByteReader& reader, ByteCursor& cursor, unsigned* first, unsigned* last)
{
    // Both numbers are read before either output is set, so a failure leaves the caller's values
    // alone. Null outputs are allowed, which lets ReplyRecords::start use this for checking only.
    const unsigned start = unsigned(readInt32(reader, cursor));
    const unsigned end = unsigned(readInt32(reader, cursor));
    if (!cursor.ok())
        return false;
    if (first)
        *first = start;
    if (last)
        *last = end;
    return true;
}

bool readCompletion(const ByteReader& reader, ByteCursor& cursor, QString* text, QString* insertText,
                    QStringList* chunks, int* currentParameter, int* cursorKind)
{
    const int32_t count = readInt32(reader, cursor);
    const int32_t parameter = readInt32(reader, cursor);
    const int32_t kind = readInt32(reader, cursor);
    // Each chunk text takes at least its NUL.
    if (cursor.ok() && (count < 0 || size_t(count) > reader.size() - cursor.offset()))
        cursor.fail("completion entry with more chunks than bytes");
    const QString shown = readText(reader, cursor);
    const QString inserted = readText(reader, cursor);
    QStringList pieces;
    // Stops at the first chunk that fails; the outputs below are set only once the whole entry has
    // been read.
    for (int32_t i = 0; cursor.ok() && i < count; ++i)
        pieces.append(readText(reader, cursor));
    if (!cursor.ok())
        return false;
    if (text)
        *text = shown;
    if (insertText)
        *insertText = inserted;
    if (chunks)
        *chunks = pieces;
    // An entry without chunks has no current parameter, so the caller's variable keeps its value.
    if (currentParameter && count > 0)
        *currentParameter = parameter;
    if (cursorKind)
        *cursorKind = kind;
    return true;
}

namespace {

// Writes a record whole or not at all.
template <typename Body> bool writeWhole(Writer& writer, Body body)
{
    // A record that runs out of room is taken back to this mark, so the data area ends after the
    // last whole record. That also clears the failure, and a shorter record may still fit
    // afterwards.
    const size_t mark = writer.mark();
    body();
    if (writer.ok())
        return true;
    writer.rewind(mark);
    return false;
}

} // namespace

bool writeDiagnostic(Writer& writer, const ClangDiagnostic& diagnostic)
{
    return writeWhole(writer, [&] {
        writer.putInt32(diagnostic.severity);
        writer.putInt32(diagnostic.line);
        writer.putInt32(diagnostic.column);
        writer.putString(diagnostic.file.toUtf8());
        writer.putString(diagnostic.message.toUtf8());
    });
}

bool writeSymbol(Writer& writer, const CodeIndexRecord& record)
{
    return writeWhole(writer, [&] {
        writer.putInt32(record.line);
        writer.putInt32(record.column);
        // Must match the unpacking in readSymbol. The mask keeps access to two bits so that it
        // cannot spill into higher ones.
        writer.putInt32((record.isDefinition ? 1 : 0) | (record.isVariadic ? 2 : 0) | ((record.access & 3) << 2));
        writer.putInt32(record.kind);
        for (const QString* text : {&record.file, &record.usr, &record.displayName, &record.parentUSR, &record.comment,
                                    &record.spelling, &record.type})
            writer.putString(text->toUtf8());
    });
}

bool writeLocation(Writer& writer, const ClangLocation& location)
{
    return writeWhole(writer, [&] {
        writer.putInt32(location.line);
        writer.putInt32(location.column);
        writer.putString(location.file.toUtf8());
    });
}

// The casts keep the bits: 4294967295 travels as -1 and readRange turns it back.
bool writeRange(Writer& writer, unsigned first, unsigned last)
{
    return writeWhole(writer, [&] {
        writer.putInt32(int32_t(first));
        writer.putInt32(int32_t(last));
    });
}

bool writeCompletion(Writer& writer, const QString& text, const QString& insertText, const QStringList& chunks,
                     int currentParameter, int cursorKind)
{
    return writeWhole(writer, [&] {
        // The chunk count goes first because readCompletion needs it to know how many strings
        // follow the two texts.
        writer.putInt32(chunks.size());
        writer.putInt32(currentParameter);
        writer.putInt32(cursorKind);
        writer.putString(text.toUtf8());
        writer.putString(insertText.toUtf8());
        for (const QString& chunk : chunks)
            writer.putString(chunk.toUtf8());
    });
}

ReplyRecords::ReplyRecords(const uint8_t* block, size_t size) : m_reader(block, size, false) {}

// Leaves no records to iterate and returns false, so callers can return its result directly.
bool ReplyRecords::fail(const std::string& message)
{
    clear();
    m_error = message;
    return false;
}

void ReplyRecords::clear()
{
    // No opcode is -1, so the record iterators return nothing until the next successful start.
    // Completions are kept, as they live in their own copy.
    m_opcode = -1;
    m_count = 0;
    m_next = 0;
}

// Allows the checked list to be read again from its first record. The records are read from the
// block, so this works only while the block still holds that reply.
void ReplyRecords::restart()
{
    m_next = 0;
    m_cursor = ByteCursor(DataOffset);
}

// Picks the smallest record size for the opcode, tests the count in int A against it, then reads
// the whole list into the scratch members. Opcode and count are set only after the last record has
// passed, so a failure midway leaves nothing to iterate.
bool ReplyRecords::start(int32_t opcode)
{
    clear();
    m_error.clear();
    size_t minimum = 0;
    switch (opcode) {
    case Parse:
        minimum = DiagnosticRecordSize;
        break;
    case VisitFile:
        minimum = SymbolRecordSize;
        break;
    case FindReferences:
    case FindInclusionDirectives:
        minimum = LocationRecordSize;
        break;
    case SkippedRanges:
        minimum = RangeRecordSize;
        break;
    default:
        return fail("no records in the reply to opcode " + std::to_string(opcode));
    }
    const int32_t count = Header(m_reader).field(A);
    if (!countFits(m_reader.size(), count, minimum))
        return fail("reply to opcode " + std::to_string(opcode) + " counts " + std::to_string(count) +
                    " records, more than the block holds");
    ByteCursor cursor(DataOffset);
    for (int32_t i = 0; i < count; ++i) {
        bool read = false;
        switch (opcode) {
        case Parse:
            read = readDiagnostic(m_reader, cursor, &m_diagnostic);
            break;
        case VisitFile:
            read = readSymbol(m_reader, cursor, &m_symbol);
            break;
        case SkippedRanges:
            read = readRange(m_reader, cursor, nullptr, nullptr);
            break;
        default:
            read = readLocation(m_reader, cursor, &m_location);
            break;
        }
        if (!read)
            return fail("reply to opcode " + std::to_string(opcode) + ": record " + std::to_string(i) + ": " +
                        cursor.errorMessage());
    }
    m_opcode = opcode;
    m_count = count;
    restart();
    return true;
}

// The result points to a member that the next call or the next start overwrites, so callers must
// copy what they want to keep. The same holds for nextSymbol and nextLocation.
const ClangDiagnostic* ReplyRecords::nextDiagnostic()
{
    if (m_opcode != Parse || m_next >= m_count)
        return nullptr;
    ++m_next;
    return readDiagnostic(m_reader, m_cursor, &m_diagnostic) ? &m_diagnostic : nullptr;
}

const CodeIndexRecord* ReplyRecords::nextSymbol()
{
    if (m_opcode != VisitFile || m_next >= m_count)
        return nullptr;
    ++m_next;
    return readSymbol(m_reader, m_cursor, &m_symbol) ? &m_symbol : nullptr;
}

// Replies to both opcodes use the same record layout, so one iterator serves them.
const ClangLocation* ReplyRecords::nextLocation()
{
    if ((m_opcode != FindReferences && m_opcode != FindInclusionDirectives) || m_next >= m_count)
        return nullptr;
    ++m_next;
    return readLocation(m_reader, m_cursor, &m_location) ? &m_location : nullptr;
}

bool ReplyRecords::nextSkippedRange(unsigned* first, unsigned* last)
{
    if (m_opcode != SkippedRanges || m_next >= m_count)
        return false;
    ++m_next;
    return readRange(m_reader, m_cursor, first, last);
}

// On failure the output is untouched, but fail also forgets the records being iterated.
bool ReplyRecords::replyString(QString* text)
{
    ByteCursor cursor(DataOffset);
    const QString read = readText(m_reader, cursor);
    if (!cursor.ok())
        return fail("reply string: " + cursor.errorMessage());
    *text = read;
    return true;
}

bool ReplyRecords::replyFileLocation(QString* file, unsigned* line, unsigned* column)
{
    const Header header(m_reader);
    ByteCursor cursor(DataOffset);
    const QString read = readText(m_reader, cursor);
    if (!cursor.ok())
        return fail("reply file name: " + cursor.errorMessage());
    *file = read;
    if (line)
        *line = unsigned(header.field(A));
    if (column)
        *column = unsigned(header.field(B));
    return true;
}

// Int A holds the number of entries and int B their length in bytes. The old list is dropped
// first, so a malformed reply leaves none. Working on a copy lets the block carry other calls
// while the completions are still being read.
bool ReplyRecords::takeCompletions()
{
    dropCompletions();
    m_error.clear();
    const Header header(m_reader);
    const int32_t count = header.field(A);
    const int32_t length = header.field(B);
    if (length < 0 || m_reader.size() < DataOffset || size_t(length) > m_reader.size() - DataOffset ||
        !countFits(DataOffset + size_t(length), count, CompletionEntrySize)) {
        m_error = "completion reply of " + std::to_string(count) + " entries in " + std::to_string(length) +
                  " bytes does not fit the block";
        return false;
    }
    if (count == 0)
        return true;
    m_completions = QByteArray(reinterpret_cast<const char*>(m_reader.data() + DataOffset), length);
    // Checking against the copy confines the entries to the announced length, not just to the
    // block.
    const ByteReader copy(m_completions.constData(), size_t(m_completions.size()), false);
    ByteCursor cursor;
    QString text;
    QStringList chunks;
    for (int32_t i = 0; i < count; ++i) {
        if (!readCompletion(copy, cursor, &text, &text, &chunks, nullptr, nullptr)) {
            m_error = "completion entry " + std::to_string(i) + ": " + cursor.errorMessage();
            dropCompletions();
            return false;
        }
    }
    m_completionCount = count;
    return true;
}

void ReplyRecords::dropCompletions()
{
    m_completions = QByteArray();
    m_completionCount = 0;
    m_nextCompletion = 0;
    m_completionCursor = ByteCursor();
}

// Goes back to the first entry; false means there is nothing to read.
bool ReplyRecords::beginCompletions()
{
    m_nextCompletion = 0;
    m_completionCursor = ByteCursor();
    return m_completionCount > 0;
}

bool ReplyRecords::nextCompletion(QString* text, QString* insertText, QStringList* chunks, int* currentParameter,
                                  int* cursorKind)
{
    // Running past the last entry frees the copy, so beginCompletions then returns false. To read
    // the list twice, call beginCompletions before reaching this point.
    if (m_nextCompletion >= m_completionCount) {
        dropCompletions();
        return false;
    }
    ++m_nextCompletion;
    const ByteReader copy(m_completions.constData(), size_t(m_completions.size()), false);
    if (readCompletion(copy, m_completionCursor, text, insertText, chunks, currentParameter, cursorKind))
        return true;
    dropCompletions();
    return false;
}

} // namespace CodeIndex
