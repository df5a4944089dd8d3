// The server's decoder given handles and cursors it never handed out: each
// request answers the empty result of its kind and libclang never sees the
// forged value; the units it did hand out keep working.
#include "ClangTestSupport.h"

#include "editor/clang/CodeIndexProtocol.h"
#include "editor/clang/CodeIndexServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace CodeIndex;

namespace {

// Requests and replies share one block: request() writes into it, the server answers in place, and
// header reads the answer from the same bytes. A reply therefore has to be read before the next
// request. The server works on an in-process ClangDLL, so no child process is involved.
class ServerRequests : public testing::Test {
protected:
    // The order matters: parse() sends the index that CreateIndex returned, and the forged values
    // are derived from a real unit and a real cursor. The assertion stops the set-up before a
    // forged cursor could be made from a null one.
    void SetUp() override
    {
        request(CreateIndex, [](Writer& w) { w.setInt(B, 1); });
        index = header.index();
        unit = parse("int twice(int x) { return x + x; }\nint four(void) { return twice(2); }\n");
        other = parse("int other;\n");
        cursor = atTwice(unit);
        ASSERT_FALSE(clang_isNull(cursor));
        forgedUnit = reinterpret_cast<CXTranslationUnit>(reinterpret_cast<uintptr_t>(unit) + 64);
        // The forged cursor keeps the real one's kind and differs only in its first data pointer,
        // moved by 8 bytes, so a check of the kind alone cannot tell the two apart.
        forgedCursor = cursor;
        forgedCursor.data[0] = reinterpret_cast<const char*>(cursor.data[0]) + 8;
    }

    static bool clang_isNull(const CXCursor& c) { return c.kind == CXCursor_InvalidFile && !c.data[0]; }

    // Builds a request, marks the reply fields and the data area, serves it.
    void request(int32_t opcode, const std::function<void(Writer&)>& build)
    {
        // The fill comes after start(), which it must not erase, and before build(), whose fields
        // it must not overwrite. An int field that nobody writes reads as 0x5A5A5A5A, so an
        // expected 0 or 1 cannot be a leftover. Fields that build leaves out reach the server as
        // those same bytes.
        Writer writer(block.data(), block.size());
        writer.start(opcode);
        std::fill(block.begin() + IntOffset, block.end(), uint8_t('Z'));
        build(writer);
        EXPECT_TRUE(server.serve(block.data(), block.size()));
    }

    // A counts the unsaved files and C the arguments. The strings must follow in the order the
    // server reads them: the leading string, the unsaved files, then the arguments. The buffer's
    // name equals the argument, so the text is parsed without a file on disk.
    CXTranslationUnit parse(const char* text)
    {
        const CXUnsavedFile file = {"/virtual/small.c", text, static_cast<unsigned long>(std::strlen(text))};
        request(Parse, [&](Writer& w) {
            w.setIndex(index);
            w.setInt(A, 1);
            w.setInt(B, parseOptions(false, false));
            w.setInt(C, 1);
            w.setInt(D, 0);
            w.putString("");
            w.putUnsavedFile(file);
            w.putString("/virtual/small.c");
        });
        return header.unit();
    }

    CXCursor atTwice(CXTranslationUnit tu)
    {
        request(CursorAt, [&](Writer& w) {
            w.setUnit(tu);
            w.setInt(A, 2);
            w.setInt(B, 25);
            w.putString("/virtual/small.c");
        });
        return header.cursor(CursorAOffset);
    }

    // A string answer starts at DataOffset, where the request's own strings stood before.
    QString replyString() const
    {
        const ByteReader reader(block.data(), block.size(), false);
        ByteCursor at(DataOffset);
        return readText(reader, at);
    }

    // Declaration order counts here: header keeps pointers into block, and server is built on
    // clang. Resizing block would leave header pointing at freed memory.
    std::vector<uint8_t> block = std::vector<uint8_t>(DataOffset + 65536);
    const Header header{block.data(), block.size()};
    ClangDLL clang{QStringLiteral(ZQ_LIBCLANG)};
    CodeIndexServer server{clang};
    CXIndex index = nullptr;
    CXTranslationUnit unit = nullptr;
    CXTranslationUnit other = nullptr;
    CXCursor cursor = NullCursor;
    CXTranslationUnit forgedUnit = nullptr;
    CXCursor forgedCursor = NullCursor;
};

TEST_F(ServerRequests, ForgedHandlesAndCursorsAnswerTheEmptyResult)
{
    ASSERT_TRUE(unit && other && index);
    // Two open units are the baseline. The same count at the end shows that the refused Parse
    // added none and the refused DisposeUnit removed none.
    EXPECT_EQ(server.openUnits(), 2u);

    for (int32_t opcode : {CursorUSR, CursorSpelling}) {
        request(opcode, [&](Writer& w) { w.setCursor(CursorAOffset, forgedCursor); });
        EXPECT_EQ(replyString(), QString()) << opcode;
    }
    for (int32_t opcode : {CursorDefinition, CursorReferenced}) {
        request(opcode, [&](Writer& w) { w.setCursor(CursorAOffset, forgedCursor); });
        EXPECT_TRUE(clang_isNull(header.cursor(CursorAOffset))) << opcode;
    }
    // An unknown cursor is answered as if it were null: IsNullCursor says 1, and
    // IsCursorDefinition says 0.
    const std::vector<std::pair<int32_t, int32_t>> answers = {{IsCursorDefinition, 0}, {IsNullCursor, 1}};
    for (auto [opcode, answer] : answers) {
        request(opcode, [&](Writer& w) { w.setCursor(CursorAOffset, forgedCursor); });
        EXPECT_EQ(header.field(A), answer) << opcode;
    }
    // Both sides carry identical bytes, yet the answer is 0, so unknown cursors do not even equal
    // themselves.
    request(EqualCursors, [&](Writer& w) {
        w.setCursor(CursorAOffset, forgedCursor);
        w.setCursor(CursorBOffset, forgedCursor);
    });
    EXPECT_EQ(header.field(A), 0);

    // FindReferences takes a USR where the other requests here take a file name. A carries the
    // mode in and the answer out.
    for (int32_t opcode : {VisitFile, FindReferences, FindInclusionDirectives, SkippedRanges}) {
        request(opcode, [&](Writer& w) {
            w.setUnit(forgedUnit);
            w.setInt(A, IndexMode);
            w.putString(opcode == FindReferences ? "c:@F@twice" : "/virtual/small.c");
        });
        EXPECT_EQ(header.field(A), 0) << opcode;
    }
    request(CursorAt, [&](Writer& w) {
        w.setUnit(forgedUnit);
        w.setInt(A, 1);
        w.setInt(B, 5);
        w.putString("/virtual/small.c");
    });
    EXPECT_TRUE(clang_isNull(header.cursor(CursorAOffset)));
    // Here the unit is real and only the cursor is forged, so a check of the unit alone would let
    // the request through.
    request(FindDefinition, [&](Writer& w) {
        w.setUnit(unit);
        w.setCursor(CursorAOffset, forgedCursor);
    });
    EXPECT_TRUE(clang_isNull(header.cursor(CursorAOffset)));
    EXPECT_EQ(header.field(A), 0);
    // A real cursor whose kind bytes lie outside the enum is as unknown as a forged one.
    for (int32_t kind : {-1, 1024, INT32_MAX}) {
        // The kind is patched as raw bytes after setCursor(), lowest byte first: 1024 becomes 00
        // 04 00 00 and -1 becomes four FF bytes. The cast to uint32_t keeps the shifts of a
        // negative kind well defined.
        request(CursorSpelling, [&](Writer& w) {
            w.setCursor(CursorAOffset, cursor);
            for (int i = 0; i < 4; ++i)
                block[CursorAOffset + i] = uint8_t(uint32_t(kind) >> (8 * i));
        });
        EXPECT_EQ(replyString(), QString()) << kind;
    }
    request(CursorFileLocation, [&](Writer& w) { w.setCursor(CursorAOffset, forgedCursor); });
    EXPECT_EQ(std::make_pair(header.field(A), header.field(B)), std::make_pair(0, 0));
    EXPECT_EQ(replyString(), QString());
    // A declaration is only read in the unit its cursor belongs to.
    for (CXTranslationUnit tu : {forgedUnit, other}) {
        request(DeclarationText, [&](Writer& w) {
            w.setUnit(tu);
            w.setCursor(CursorAOffset, cursor);
        });
        EXPECT_EQ(replyString(), QString());
    }
    request(Parse, [&](Writer& w) {
        w.setIndex(reinterpret_cast<CXIndex>(reinterpret_cast<uintptr_t>(index) + 8));
        w.setInt(A, 0);
        w.setInt(C, 1);
        w.putString("");
        w.putString("/virtual/small.c");
    });
    EXPECT_EQ(header.unit(), nullptr);
    // These two requests have no reply to check; the unit count below is the evidence that nothing
    // was disposed of.
    request(DisposeUnit, [&](Writer& w) { w.setUnit(forgedUnit); });
    request(DisposeIndex, [&](Writer& w) { w.setIndex(reinterpret_cast<CXIndex>(0x10)); });
    EXPECT_EQ(server.openUnits(), 2u);

    // What was handed out still works.
    request(DeclarationText, [&](Writer& w) {
        w.setUnit(unit);
        w.setCursor(CursorAOffset, cursor);
    });
    // Although the cursor is the call, the text is that of the function it refers to, cut before
    // the body, with a space after each token.
    EXPECT_EQ(replyString(), QStringLiteral("int twice ( int x ) "));
    request(IsNullCursor, [&](Writer& w) { w.setCursor(CursorAOffset, cursor); });
    EXPECT_EQ(header.field(A), 0);
}

TEST_F(ServerRequests, CountsAndStringsPastTheBlockAnswerEmpty)
{
    // request() serves this once in good order. The block is then served again with its whole data
    // area overwritten.
    request(VisitFile, [&](Writer& w) {
        w.setUnit(unit);
        w.setInt(A, OutlineMode);
    });
    // The file name runs to the end of the block without its NUL.
    std::fill(block.begin() + DataOffset, block.end(), uint8_t('A'));
    EXPECT_TRUE(server.serve(block.data(), block.size()));
    EXPECT_EQ(header.field(A), 0);

    // Each pair is the count of unsaved files and the count of arguments. 1 << 30 is 1073741824,
    // far more entries than the 65536 data bytes could hold.
    const std::vector<std::pair<int32_t, int32_t>> counts = {{-1, 1}, {1 << 30, 1}, {0, -5}, {0, 1 << 30}};
    for (const auto& [unsaved, arguments] : counts) {
        // Plain copies, because a lambda cannot portably capture structured bindings before C++20.
        const int32_t unsavedCount = unsaved;
        const int32_t argumentCount = arguments;
        request(Parse, [&](Writer& w) {
            w.setIndex(index);
            w.setInt(A, unsavedCount);
            w.setInt(C, argumentCount);
            w.putString("");
        });
        EXPECT_EQ(header.unit(), nullptr) << unsavedCount << " " << argumentCount;
    }
    // An unsaved file longer than what follows it.
    Writer writer(block.data(), block.size());
    writer.start(Parse);
    writer.setIndex(index);
    writer.setInt(A, 1);
    writer.setInt(C, 1);
    writer.putString("");
    writer.putString("/virtual/small.c");
    // The stated length is the size of the whole block, which is more than remains after the
    // header and the two strings.
    writer.putInt32(int32_t(block.size()));
    EXPECT_TRUE(server.serve(block.data(), block.size()));
    EXPECT_EQ(header.unit(), nullptr);
    EXPECT_EQ(server.openUnits(), 2u);

    // A reply that does not fit keeps whole records only.
    std::vector<uint8_t> small(DataOffset + 40);
    Writer tight(small.data(), small.size());
    tight.start(VisitFile);
    tight.setUnit(unit);
    tight.setInt(A, OutlineMode);
    tight.putString("");
    EXPECT_TRUE(server.serve(small.data(), small.size()));
    const Header smallHeader(small.data(), small.size());
    EXPECT_EQ(smallHeader.field(A), 0);
}

} // namespace
