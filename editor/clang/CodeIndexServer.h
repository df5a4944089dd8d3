#pragma once
// CodeIndexServer: the inside of the code-index server program. It carries
// out the request in the block with the in-process client's algorithms and
// writes the reply into the same block. Requests are outside bytes: every
// count and string is checked against the block, and handles and cursors are
// used only when this server handed them out (others get the empty result).
#include "ClangDLL.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>

class CodeIndexServer {
public:
    explicit CodeIndexServer(ClangDLL& clang);
    // Disposes of every unit and index still open.
    ~CodeIndexServer();
    CodeIndexServer(const CodeIndexServer&) = delete;
    CodeIndexServer& operator=(const CodeIndexServer&) = delete;

    // Serves the request in the block; false for the shutdown request, after
    // which no reply is expected.
    bool serve(uint8_t* block, size_t size);

    // Handles and cursors handed out and still valid.
    size_t openUnits() const { return m_units.size(); }
    size_t knownCursors() const { return m_cursors.size(); }

private:
    using CursorKey = std::array<uintptr_t, 4>;
    static CursorKey keyOf(const CXCursor& cursor);

    bool knowsUnit(CXTranslationUnit unit) const { return unit && m_units.count(unit); }
    // The unit a handed-out cursor belongs to; null for one not handed out.
    CXTranslationUnit unitOfCursor(const CXCursor& cursor) const;
    bool knowsCursor(const CXCursor& cursor) const;
    CXCursor handOut(const CXCursor& cursor, CXTranslationUnit unit);
    void disposeUnit(CXTranslationUnit unit);
    void disposeIndex(CXIndex index);

    ClangDLL& m_clang;
    std::set<CXIndex> m_indices;
    std::map<CXTranslationUnit, CXIndex> m_units;
    std::map<CursorKey, CXTranslationUnit> m_cursors;
};
