/*
 * Turns each request held in a memory block into calls on ClangDLL and writes the answer into the
 * same block. serve picks a case by the opcode in the header and reads variable-length input
 * through one cursor that starts at DataOffset. Between requests the server remembers the open
 * indices, the units with the index that owns them, and the cursors with the unit they belong to.
 * Handles and cursors named by a request are looked up there before they reach ClangDLL. Disposal
 * follows the same ownership, so closing an index closes its units and forgets their cursors.
 */
#include "CodeIndexServer.h"

#include "CodeIndexProtocol.h"

#include <QByteArray>

#include <string>
#include <vector>

using namespace CodeIndex;

namespace {

// The unsaved files of a request, copied out of the block.
struct UnsavedFiles {
    // files points into the buffers of names and contents, so those two must stay alive and
    // unchanged for as long as files is in use.
    std::vector<QByteArray> names;
    std::vector<QByteArray> contents;
    std::vector<CXUnsavedFile> files;

    // False when the count or an item does not fit in the block.
    bool read(const ByteReader& reader, ByteCursor& cursor, int32_t count)
    {
        // An unsaved file takes at least its name's NUL and its length.
        if (count < 0 || size_t(count) > (reader.size() - cursor.offset()) / 5)
            return false;
        // The loop ends at the first read that fails. With 20 bytes left, a count of 4 gets this
        // far and 5 is refused above.
        for (int32_t i = 0; i < count && cursor.ok(); ++i) {
            const std::string_view name = reader.readCString(cursor);
            const uint32_t length = reader.readU32(cursor);
            const ByteSpan bytes = reader.readBytes(cursor, length);
            names.emplace_back(name.data(), int(name.size()));
            contents.emplace_back(reinterpret_cast<const char*>(bytes.data), int(bytes.size));
        }
        // After a failed read names and contents may hold a partial item, so files is left empty
        // and the caller must not use the object.
        if (!cursor.ok())
            return false;
        // The pointers are taken in a second pass, when both vectors have stopped growing.
        for (size_t i = 0; i < names.size(); ++i)
            files.push_back(CXUnsavedFile{names[i].constData(), contents[i].constData(),
                                          static_cast<unsigned long>(contents[i].size())});
        return true;
    }
};

// The count is bounded by the bytes left before anything is read: with 10 bytes left, 11 is
// refused and 10 goes on to the loop. On failure the list may already hold some arguments, so the
// result has to be tested before the list is used.
bool readArguments(const ByteReader& reader, ByteCursor& cursor, int32_t count, QStringList* arguments)
{
    if (count < 0 || size_t(count) > reader.size() - cursor.offset())
        return false;
    for (int32_t i = 0; i < count && cursor.ok(); ++i)
        arguments->append(readText(reader, cursor));
    return cursor.ok();
}

} // namespace

// Only a reference is kept, so the ClangDLL must outlive the server: the destructor still calls
// into it.
CodeIndexServer::CodeIndexServer(ClangDLL& clang) : m_clang(clang) {}

CodeIndexServer::~CodeIndexServer()
{
    // disposeIndex erases the entry it is given, so the loop starts again from begin() instead of
    // advancing an iterator.
    while (!m_indices.empty())
        disposeIndex(*m_indices.begin());
}

// Gives a cursor a value that std::map can order. kind fills the low 32 bits of the first element
// and xdata the high 32, so kind 8 with xdata 1 gives 0x100000008; the three data pointers follow.
// Casting to uint32_t first keeps a negative value from spreading its sign over the other half.
// The shift needs a 64-bit uintptr_t.
CodeIndexServer::CursorKey CodeIndexServer::keyOf(const CXCursor& cursor)
{
    return {uintptr_t(uint32_t(cursor.kind)) | uintptr_t(uint32_t(cursor.xdata)) << 32,
            reinterpret_cast<uintptr_t>(cursor.data[0]), reinterpret_cast<uintptr_t>(cursor.data[1]),
            reinterpret_cast<uintptr_t>(cursor.data[2])};
}

CXTranslationUnit CodeIndexServer::unitOfCursor(const CXCursor& cursor) const
{
    // The lookup goes by content, because a cursor comes back as bytes in a request. The null
    // cursor has no entry, so it yields null here although knowsCursor accepts it.
    const auto found = m_cursors.find(keyOf(cursor));
    return found == m_cursors.end() ? nullptr : found->second;
}

bool CodeIndexServer::knowsCursor(const CXCursor& cursor) const
{
    // libclang takes its null cursor anywhere.
    return keyOf(cursor) == keyOf(NullCursor) || unitOfCursor(cursor);
}

// Records which unit a cursor belongs to and returns the cursor unchanged, so the call can wrap an
// expression. Handing out a known cursor again overwrites its unit with the new one.
CXCursor CodeIndexServer::handOut(const CXCursor& cursor, CXTranslationUnit unit)
{
    if (unit && keyOf(cursor) != keyOf(NullCursor))
        m_cursors[keyOf(cursor)] = unit;
    return cursor;
}

void CodeIndexServer::disposeUnit(CXTranslationUnit unit)
{
    // Cursors refer to data inside the unit, so their entries must go with it; a later request
    // that names one of them is then treated as unknown. erase returns the following iterator,
    // which is why only the other branch steps on.
    for (auto it = m_cursors.begin(); it != m_cursors.end();)
        it = it->second == unit ? m_cursors.erase(it) : std::next(it);
    m_units.erase(unit);
    m_clang.disposeTranslationUnit(unit);
}

void CodeIndexServer::disposeIndex(CXIndex index)
{
    // libclang wants every unit of an index gone before the index.
    std::vector<CXTranslationUnit> units;
    // The units are collected first because disposeUnit erases from m_units, which would
    // invalidate the iterator of this loop.
    for (const auto& [unit, owner] : m_units)
        if (owner == index)
            units.push_back(unit);
    for (CXTranslationUnit unit : units)
        disposeUnit(unit);
    m_indices.erase(index);
    m_clang.disposeIndex(index);
}

bool CodeIndexServer::serve(uint8_t* block, size_t size)
{
    // A block without room for the fixed part is left untouched. The result is still true, since
    // false means shutdown.
    if (!block || size < DataOffset)
        return true;
    const ByteReader reader(block, size, false);
    const Header header(reader);
    Writer writer(block, size);
    writer.startReply();
    // The cases share this cursor, so the order of their reads is the order of the items in the
    // request. Each case finishes reading before it writes reply data, because both use the same
    // block.
    ByteCursor data(DataOffset);

    const int32_t opcode = header.opcode();
    const CXTranslationUnit unit = header.unit();
    const CXCursor cursor = header.cursor(CursorAOffset);
    switch (opcode) {
    case CreateIndex: {
        const CXIndex index = m_clang.createIndex(header.field(A) != 0, header.field(B) != 0);
        if (index)
            m_indices.insert(index);
        writer.setIndex(index);
        break;
    }
    case DisposeUnit:
        // A disposed unit is no longer in m_units, so repeating the request does nothing.
        if (knowsUnit(unit))
            disposeUnit(unit);
        break;
    case DisposeIndex:
    case Shutdown: {
        const CXIndex index = header.index();
        if (index && m_indices.count(index))
            disposeIndex(index);
        // Shutdown closes just the index it names; the others are left to the destructor.
        if (opcode == Shutdown)
            return false;
        break;
    }
    case CursorUSR:
    case CursorSpelling: {
        const QString text = !knowsCursor(cursor)  ? QString()
                             : opcode == CursorUSR ? m_clang.cursorUSR(cursor)
                                                   : m_clang.cursorSpelling(cursor);
        writer.putString(text.toUtf8());
        break;
    }
    case CursorDefinition:
    case CursorReferenced: {
        CXCursor result = NullCursor;
        if (knowsCursor(cursor)) {
            result = opcode == CursorDefinition ? m_clang.cursorDefinition(cursor) : m_clang.cursorReferenced(cursor);
            // The result is filed under the unit of the cursor that was asked about. For the null
            // cursor that unit is null, and handOut then stores nothing.
            handOut(result, unitOfCursor(cursor));
        }
        writer.setCursor(CursorAOffset, result);
        break;
    }
    case IsCursorDefinition:
        writer.setInt(A, knowsCursor(cursor) && m_clang.isCursorDefinition(cursor) ? 1 : 0);
        break;
    case IsNullCursor:
        // An unknown cursor is reported as null, whereas the neighbouring tests answer 0 for it.
        writer.setInt(A, !knowsCursor(cursor) || m_clang.isNullCursor(cursor) ? 1 : 0);
        break;
    case EqualCursors: {
        const CXCursor other = header.cursor(CursorBOffset);
        writer.setInt(A, knowsCursor(cursor) && knowsCursor(other) && m_clang.equalCursors(cursor, other) ? 1 : 0);
        break;
    }
    case Parse: {
        CXTranslationUnit parsed = nullptr;
        const CXIndex index = header.index();
        const int32_t options = header.field(B);
        const bool wantDiagnostics = header.field(D) == 1;
        UnsavedFiles unsaved;
        QStringList arguments;
        // The value is dropped, but the read is needed to move the cursor on to the unsaved files.
        reader.readCString(data); // the source file travels among the arguments
        if (index && m_indices.count(index) && unsaved.read(reader, data, header.field(A)) &&
            readArguments(reader, data, header.field(C), &arguments)) {
            // parseTranslationUnit takes no index argument, so the requested index is set on
            // ClangDLL for this one call. The previous one is put back afterwards, so that
            // ClangDLL does not keep an index which a later request may dispose of.
            const CXIndex own = m_clang.index();
            m_clang.setIndex(index);
            parsed = m_clang.parseTranslationUnit(unsaved.files.data(), unsigned(unsaved.files.size()), arguments,
                                                  options & CXTranslationUnit_DetailedPreprocessingRecord,
                                                  options & CXTranslationUnit_SkipFunctionBodies, wantDiagnostics);
            m_clang.setIndex(own);
        }
        // The owning index is stored with the unit so that disposeIndex can find it.
        if (parsed)
            m_units[parsed] = index;
        int32_t written = 0;
        if (parsed && wantDiagnostics) {
            m_clang.diagnosticCount(parsed);
            // A failed write ends the list early, and A then tells the client how many records did
            // get in. The other list replies work the same way.
            while (const ClangDiagnostic* diagnostic = m_clang.nextDiagnostic()) {
                if (!writeDiagnostic(writer, *diagnostic))
                    break;
                ++written;
            }
        }
        writer.setUnit(parsed);
        writer.setInt(A, written);
        break;
    }
    case CodeCompletion: {
        const int32_t line = header.field(B);
        const int32_t column = header.field(C);
        const int32_t flags = header.field(E);
        UnsavedFiles unsaved;
        QStringList arguments;
        // The items follow one another as file, unsaved files, arguments and prefix, with A and D
        // giving the two counts.
        const QString file = readText(reader, data);
        int32_t written = 0;
        if (data.ok() && unsaved.read(reader, data, header.field(A)) &&
            readArguments(reader, data, header.field(D), &arguments)) {
            const QString prefix = readText(reader, data);
            // Positions count from 1. The test comes before the casts, since -1 would turn into
            // 4294967295.
            if (data.ok() && line > 0 && column > 0) {
                m_clang.startCodeCompletion(file, unsigned(line), unsigned(column), unsaved.files.data(),
                                            unsigned(unsaved.files.size()), arguments, prefix,
                                            flags & ShowAllWhenPrefixEmpty, flags & IncludeMacros);
                QString text;
                QString insertText;
                QStringList chunks;
                int currentParameter = -1;
                int kind = 0;
                if (m_clang.beginCompletions())
                    while (m_clang.nextCompletion(&text, &insertText, &chunks, &currentParameter, &kind)) {
                        // Without chunks there is no parameter to point at, so -1 is sent whatever
                        // currentParameter holds.
                        if (!writeCompletion(writer, text, insertText, chunks, chunks.isEmpty() ? -1 : currentParameter,
                                             kind))
                            break;
                        ++written;
                    }
            }
        }
        writer.setInt(A, written);
        writer.setInt(B, int32_t(writer.dataLength()));
        break;
    }
    case VisitFile: {
        const int32_t mode = header.field(A);
        const QString file = readText(reader, data);
        int32_t written = 0;
        // The range test lets the two comparisons below cover each accepted mode: IndexMode sets
        // neither flag, DefinitionsMode the first and OutlineMode the second.
        if (knowsUnit(unit) && data.ok() && mode >= IndexMode && mode <= OutlineMode) {
            m_clang.visitFile(unit, mode == DefinitionsMode, mode == OutlineMode, file);
            while (const CodeIndexRecord* record = m_clang.nextSymbol()) {
                if (!writeSymbol(writer, *record))
                    break;
                ++written;
            }
        }
        writer.setInt(A, written);
        break;
    }
    case FindReferences:
    case FindInclusionDirectives: {
        const QString usr = opcode == FindReferences ? readText(reader, data) : QString();
        int32_t written = 0;
        if (knowsUnit(unit) && data.ok()) {
            if (opcode == FindReferences)
                m_clang.findReferences(unit, usr);
            else
                m_clang.findInclusionDirectives(unit);
            while (const ClangLocation* location = m_clang.nextLocation()) {
                if (!writeLocation(writer, *location))
                    break;
                ++written;
            }
        }
        writer.setInt(A, written);
        break;
    }
    case FindDefinition: {
        CXCursor found = NullCursor;
        int32_t stopped = 0;
        // Only the cursor's USR is looked at: it may come from another unit.
        if (knowsUnit(unit) && knowsCursor(cursor)) {
            // found goes in as the cursor to look for and comes out as the result.
            found = cursor;
            stopped = m_clang.findDefinition(unit, &found);
            // If found still is the requested cursor, it may belong to another unit. Filing it
            // again would move it to this one, and it would then outlive its real unit in
            // m_cursors.
            if (!knowsCursor(found))
                handOut(found, unit);
        }
        writer.setCursor(CursorAOffset, found);
        writer.setInt(A, stopped);
        break;
    }
    case CursorFileLocation: {
        unsigned line = 0;
        unsigned column = 0;
        const QString file = knowsCursor(cursor) ? m_clang.cursorFileLocation(cursor, &line, &column) : QString();
        // For an unknown cursor line and column are still 0 and the file name is empty.
        writer.setInt(A, int32_t(line));
        writer.setInt(B, int32_t(column));
        writer.putString(file.toUtf8());
        break;
    }
    case CursorAt: {
        const int32_t line = header.field(A);
        const int32_t column = header.field(B);
        const QString file = readText(reader, data);
        CXCursor found = NullCursor;
        if (knowsUnit(unit) && data.ok() && line > 0 && column > 0)
            found = handOut(m_clang.cursorAt(unit, file, unsigned(line), unsigned(column)), unit);
        writer.setCursor(CursorAOffset, found);
        break;
    }
    case SkippedRanges: {
        const QString file = readText(reader, data);
        int32_t written = 0;
        if (knowsUnit(unit) && data.ok()) {
            m_clang.skippedRanges(unit, file);
            unsigned first = 0;
            unsigned last = 0;
            while (m_clang.nextSkippedRange(&first, &last)) {
                if (!writeRange(writer, first, last))
                    break;
                ++written;
            }
        }
        writer.setInt(A, written);
        break;
    }
    case DeclarationText: {
        // Stricter than the other cases: the cursor must belong to the very unit named, because
        // both are passed on together. The null cursor fails too, as it has no unit.
        const bool known = knowsUnit(unit) && unitOfCursor(cursor) == unit;
        writer.putString((known ? m_clang.declarationText(unit, cursor) : QString()).toUtf8());
        break;
    }
    default:
        break;
    }
    return true;
}
