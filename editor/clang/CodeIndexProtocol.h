#pragma once
// The code-index server's wire format: one shared block that holds a request
// and then its reply, with fixed header fields followed by packed data items
// (NUL-ended strings, unaligned little-endian 32-bit numbers). Writers and
// readers never pass the block's end.
#include "ClangInterface.h"

#include "base/ByteReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

#include <clang-c/Index.h>

static_assert(sizeof(CXCursor) == 32, "a cursor crosses the block as 32 bytes");

namespace CodeIndex {

constexpr size_t BlockSize = 0x10000000;

enum Offset : size_t {
    OpcodeOffset = 0,
    IndexOffset = 8,
    UnitOffset = 16,
    CursorAOffset = 96,
    CursorBOffset = 128,
    IntOffset = 272, // ints A to E, 4 bytes each
    DataOffset = 296,
};

enum Opcode : int32_t {
    CreateIndex = 0,
    DisposeUnit = 1,
    DisposeIndex = 2,
    CursorUSR = 4,
    CursorSpelling = 5,
    CursorDefinition = 6,
    CursorReferenced = 7,
    IsCursorDefinition = 8,
    IsNullCursor = 9,
    EqualCursors = 10,
    Parse = 11,
    CodeCompletion = 12,
    VisitFile = 13,
    FindReferences = 14,
    FindInclusionDirectives = 15,
    FindDefinition = 16,
    CursorFileLocation = 17,
    CursorAt = 18,
    SkippedRanges = 19,
    DeclarationText = 20,
    Shutdown = 22,
};

enum IntField { A, B, C, D, E };

// libclang's null cursor: the empty result of every cursor operation.
inline const CXCursor NullCursor = {CXCursor_InvalidFile, 0, {nullptr, nullptr, nullptr}};

// The modes of a visitFile request.
enum VisitMode : int32_t { IndexMode = 0, DefinitionsMode = 1, OutlineMode = 2 };

// The parse options a request may carry.
constexpr int32_t ParseOptionMask = CXTranslationUnit_DetailedPreprocessingRecord |
                                    CXTranslationUnit_CacheCompletionResults | CXTranslationUnit_SkipFunctionBodies;

// Bits of a completion request's int E.
enum CompletionFlag : int32_t { ShowAllWhenPrefixEmpty = 1, IncludeMacros = 2 };

// The smallest encoding of each record: its numbers and one NUL per string.
enum MinimumSize : size_t {
    DiagnosticRecordSize = 3 * 4 + 2,
    SymbolRecordSize = 4 * 4 + 7,
    LocationRecordSize = 2 * 4 + 1,
    RangeRecordSize = 2 * 4,
    CompletionEntrySize = 3 * 4 + 2,
};

// The names for the IDE's process id.
std::string sharedMemoryName(int processId);
std::string callSemaphoreName(int processId);
std::string returnSemaphoreName(int processId);

// The parse options of a request, as the in-process client computes them.
int32_t parseOptions(bool detailedPreprocessingRecord, bool skipFunctionBodies);

// Writes header fields and data items. An item that would pass the block's
// end is not written and fails the writer; later items then write nothing.
class Writer {
public:
    Writer(uint8_t* block, size_t size);

    // Starts a request: the opcode, and the data area empty.
    void start(int32_t opcode);
    // Starts a reply: the data area empty, the request's header kept.
    void startReply();
    void setIndex(CXIndex index) { setPointer(IndexOffset, index); }
    void setUnit(CXTranslationUnit unit) { setPointer(UnitOffset, unit); }
    void setCursor(size_t offset, const CXCursor& cursor);
    void setInt(IntField field, int32_t value);

    // The text up to its first NUL, then a NUL.
    void putString(const QByteArray& text);
    void putString(const char* text);
    void putInt32(int32_t value);
    void putUnsavedFile(const CXUnsavedFile& file);

    bool ok() const { return m_ok; }
    // Bytes of data written so far.
    size_t dataLength() const { return m_position - DataOffset; }
    // The mark of the data written so far, to go back to when a record does
    // not fit whole.
    size_t mark() const { return m_position; }
    void rewind(size_t mark);

private:
    void setPointer(size_t offset, const void* pointer);
    bool reserve(size_t length);

    uint8_t* m_block;
    size_t m_size;
    size_t m_position = DataOffset;
    bool m_ok = true;
};

// Reads the header fields of a block; every read lies inside it.
class Header {
public:
    explicit Header(const ByteReader& reader) : m_reader(reader) {}
    Header(const uint8_t* block, size_t size) : m_reader(block, size, false) {}

    int32_t opcode() const { return readInt(OpcodeOffset); }
    CXIndex index() const { return pointer(IndexOffset); }
    CXTranslationUnit unit() const { return static_cast<CXTranslationUnit>(pointer(UnitOffset)); }
    CXCursor cursor(size_t offset) const;
    int32_t field(IntField field) const { return readInt(IntOffset + 4 * size_t(field)); }

private:
    int32_t readInt(size_t offset) const;
    void* pointer(size_t offset) const;

    ByteReader m_reader;
};

// Data items read through a cursor; a failed read leaves the cursor failed.
QString readText(const ByteReader& reader, ByteCursor& cursor);
bool readDiagnostic(const ByteReader& reader, ByteCursor& cursor, ClangDiagnostic* diagnostic);
bool readSymbol(const ByteReader& reader, ByteCursor& cursor, CodeIndexRecord* record);
bool readLocation(const ByteReader& reader, ByteCursor& cursor, ClangLocation* location);
bool readRange(const ByteReader& reader, ByteCursor& cursor, unsigned* first, unsigned* last);
bool readCompletion(const ByteReader& reader, ByteCursor& cursor, QString* text, QString* insertText,
                    QStringList* chunks, int* currentParameter, int* cursorKind);

// Record writers of the server; false (and nothing written) when the record
// does not fit whole.
bool writeDiagnostic(Writer& writer, const ClangDiagnostic& diagnostic);
bool writeSymbol(Writer& writer, const CodeIndexRecord& record);
bool writeLocation(Writer& writer, const ClangLocation& location);
bool writeRange(Writer& writer, unsigned first, unsigned last);
bool writeCompletion(Writer& writer, const QString& text, const QString& insertText, const QStringList& chunks,
                     int currentParameter, int cursorKind);

// The client's view of the records of a reply: each reply is checked whole
// before its first record is handed out, so that a broken or hostile server
// can neither make the client read past the block nor hand out half a list.
class ReplyRecords {
public:
    ReplyRecords(const uint8_t* block, size_t size);

    // Checks the records of the reply to a parse (its diagnostics), visitFile,
    // findReferences, findInclusionDirectives or skippedRanges request and
    // starts their iteration. False, with no records and error() set, for a
    // malformed reply.
    bool start(int32_t opcode);
    // Forgets the records, as when the block holds another reply.
    void clear();
    void restart();
    int count() const { return m_count; }

    const ClangDiagnostic* nextDiagnostic();
    const CodeIndexRecord* nextSymbol();
    const ClangLocation* nextLocation();
    bool nextSkippedRange(unsigned* first, unsigned* last);

    // The string of a reply to opcodes 4, 5 and 20; false when no NUL ends
    // it within the block.
    bool replyString(QString* text);
    // Line and column in ints A and B and the file string (opcode 17).
    bool replyFileLocation(QString* file, unsigned* line, unsigned* column);

    // Copies a completion reply out of the block and checks its entries;
    // false (and no entries) when it is malformed.
    bool takeCompletions();
    void dropCompletions();
    bool beginCompletions();
    bool nextCompletion(QString* text, QString* insertText, QStringList* chunks, int* currentParameter,
                        int* cursorKind);

    const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& message);

    ByteReader m_reader;
    int32_t m_opcode = -1;
    int m_count = 0;
    int m_next = 0;
    ByteCursor m_cursor;
    ClangDiagnostic m_diagnostic;
    CodeIndexRecord m_symbol;
    ClangLocation m_location;

    QByteArray m_completions;
    int m_completionCount = 0;
    int m_nextCompletion = 0;
    ByteCursor m_completionCursor;

    std::string m_error;
};

} // namespace CodeIndex
