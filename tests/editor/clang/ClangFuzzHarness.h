#pragma once
// The two sides of the code-index protocol under arbitrary bytes, shared by
// the libFuzzer targets and the deterministic mutation test.
// - Replies: an opcode byte, then the bytes of a block from int A on. The
//   block is exactly as long as the input, so that a read past its end is a
//   read past the block; the client's checks and iterations read it.
// - Requests: a byte of flags (1: the index, 2: the unit, 4: cursor A, 8:
//   cursor B are replaced by ones the server handed out), then a whole block
//   from offset 0, served by the server's decoder with a real libclang and a
//   small unit.
#include "editor/clang/ClangDLL.h"
#include "editor/clang/CodeIndexProtocol.h"
#include "editor/clang/CodeIndexServer.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace clangfuzz {

using namespace CodeIndex;

const int32_t kReplyOpcodes[] = {Parse,          VisitFile, FindReferences,     FindInclusionDirectives, SkippedRanges,
                                 CodeCompletion, CursorUSR, CursorFileLocation, DeclarationText};

inline void runReply(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const int32_t opcode = kReplyOpcodes[data[0] % (sizeof kReplyOpcodes / sizeof kReplyOpcodes[0])];
    std::vector<uint8_t> block(std::max(IntOffset + size - 1, size_t(IntOffset) + 1));
    std::memcpy(block.data() + IntOffset, data + 1, size - 1);
    ReplyRecords records(block.data(), block.size());
    QString text;
    QStringList chunks;
    int parameter = 0;
    int kind = 0;
    unsigned line = 0;
    unsigned column = 0;
    switch (opcode) {
    case Parse:
        if (records.start(opcode))
            while (records.nextDiagnostic()) {
            }
        break;
    case VisitFile:
        if (records.start(opcode))
            while (records.nextSymbol()) {
            }
        break;
    case SkippedRanges:
        if (records.start(opcode))
            while (records.nextSkippedRange(&line, &column)) {
            }
        break;
    case CodeCompletion:
        if (records.takeCompletions() && records.beginCompletions())
            while (records.nextCompletion(&text, &text, &chunks, &parameter, &kind)) {
            }
        break;
    case CursorFileLocation:
        records.replyFileLocation(&text, &line, &column);
        break;
    case CursorUSR:
    case DeclarationText:
        records.replyString(&text);
        break;
    default:
        if (records.start(opcode))
            while (records.nextLocation()) {
            }
        break;
    }
}

// The server side: one libclang for the process, a server with an index, a
// parsed unit and a cursor in it.
class RequestHarness {
public:
    static RequestHarness& instance()
    {
        static RequestHarness* harness = new RequestHarness;
        return *harness;
    }

    void run(const uint8_t* data, size_t size)
    {
        if (size < 1 + sizeof(int32_t))
            return;
        int32_t opcode;
        std::memcpy(&opcode, data + 1, sizeof opcode);
        // Compile arguments may name files that the parse writes (dependency
        // files, diagnostics, traces): a fuzzed parse gets none of them.
        if ((opcode == Parse || opcode == CodeCompletion) && namesAnOutputOption(data, size))
            return;
        std::vector<uint8_t> block(std::max(size - 1, size_t(DataOffset)));
        std::memcpy(block.data(), data + 1, size - 1);
        Writer writer(block.data(), block.size());
        if (data[0] & 1)
            writer.setIndex(m_index);
        if (data[0] & 2)
            writer.setUnit(m_unit);
        if (data[0] & 4)
            writer.setCursor(CursorAOffset, m_cursor);
        if (data[0] & 8)
            writer.setCursor(CursorBOffset, m_cursor);
        const bool goesOn = m_server->serve(block.data(), block.size());
        // Whatever the request made or disposed of, the next one starts
        // from the same state.
        if (!goesOn || opcode == CreateIndex || opcode == DisposeUnit || opcode == DisposeIndex || opcode == Parse)
            start();
    }

    // A request of each kind for the unit, as the client writes them.
    std::vector<QByteArray> seeds()
    {
        std::vector<QByteArray> requests;
        std::vector<uint8_t> block(DataOffset + 4096);
        auto take = [&](int flags, Writer& writer) {
            QByteArray request(1, char(flags));
            request.append(reinterpret_cast<const char*>(block.data()), int(DataOffset + writer.dataLength()));
            requests.push_back(request);
        };
        const QByteArray name = kName;
        for (int32_t opcode : {CursorUSR, CursorSpelling, CursorDefinition, CursorReferenced, IsCursorDefinition,
                               IsNullCursor, EqualCursors, FindDefinition, CursorFileLocation, DeclarationText,
                               FindInclusionDirectives, DisposeUnit}) {
            Writer writer(block.data(), block.size());
            writer.start(opcode);
            take(2 | 4 | 8, writer);
        }
        for (int32_t mode : {IndexMode, DefinitionsMode, OutlineMode}) {
            Writer writer(block.data(), block.size());
            writer.start(VisitFile);
            writer.setInt(A, mode);
            writer.putString(name);
            take(2, writer);
        }
        for (int32_t opcode : {FindReferences, SkippedRanges}) {
            Writer writer(block.data(), block.size());
            writer.start(opcode);
            writer.putString(opcode == FindReferences ? QByteArray("c:@F@f") : name);
            take(2, writer);
        }
        Writer at(block.data(), block.size());
        at.start(CursorAt);
        at.setInt(A, 2);
        at.setInt(B, 5);
        at.putString(name);
        take(2, at);
        const CXUnsavedFile unsaved = {kName, kText, sizeof kText - 1};
        Writer parse(block.data(), block.size());
        parse.start(Parse);
        parse.setInt(A, 1);
        parse.setInt(B, parseOptions(true, false));
        parse.setInt(C, 1);
        parse.setInt(D, 1);
        parse.putString("");
        parse.putUnsavedFile(unsaved);
        parse.putString(name);
        take(1, parse);
        Writer complete(block.data(), block.size());
        complete.start(CodeCompletion);
        complete.setInt(A, 1);
        complete.setInt(B, 3);
        complete.setInt(C, 30);
        complete.setInt(D, 1);
        complete.setInt(E, ShowAllWhenPrefixEmpty);
        complete.putString(name);
        complete.putUnsavedFile(unsaved);
        complete.putString(name);
        complete.putString("");
        take(0, complete);
        Writer create(block.data(), block.size());
        create.start(CreateIndex);
        create.setInt(B, 1);
        take(0, create);
        return requests;
    }

    // The reply the server gives to a request seed, as a reply-harness input.
    QByteArray replyTo(const QByteArray& request, int32_t replyOpcode)
    {
        std::vector<uint8_t> block(std::max(size_t(request.size()) - 1, size_t(DataOffset)) + 65536);
        std::memcpy(block.data(), request.constData() + 1, size_t(request.size()) - 1);
        Writer writer(block.data(), block.size());
        if (request[0] & 1)
            writer.setIndex(m_index);
        if (request[0] & 2)
            writer.setUnit(m_unit);
        if (request[0] & 4)
            writer.setCursor(CursorAOffset, m_cursor);
        if (request[0] & 8)
            writer.setCursor(CursorBOffset, m_cursor);
        m_server->serve(block.data(), block.size());
        start();
        size_t selector = 0;
        while (kReplyOpcodes[selector] != replyOpcode)
            ++selector;
        QByteArray reply(1, char(selector));
        reply.append(reinterpret_cast<const char*>(block.data() + IntOffset), int(block.size() - IntOffset));
        // The zeros after the records add nothing.
        while (reply.size() > 64 && reply.endsWith('\0'))
            reply.chop(1);
        return reply;
    }

private:
    static constexpr const char* kName = "/virtual/fuzz.c";
    static constexpr char kText[] = "#define M 1\nstruct S { int a; };\nint f(int x) { return x; }\n"
                                    "int g(void) { struct S s = {M}; return f(s.a); }\n#if 0\nint h;\n#endif\n";

    RequestHarness() : m_clang(QStringLiteral(ZQ_LIBCLANG)) { start(); }

    static bool namesAnOutputOption(const uint8_t* data, size_t size)
    {
        for (size_t i = 0; i + 1 < size; ++i)
            if (data[i] == '-' && data[i + 1] && std::strchr("MoXfisWeB-", data[i + 1]))
                return true;
        return false;
    }

    // A fresh server with an index, the unit parsed and a cursor at f's use.
    void start()
    {
        m_server = std::make_unique<CodeIndexServer>(m_clang);
        std::vector<uint8_t> block(DataOffset + 4096);
        Writer writer(block.data(), block.size());
        const Header header(block.data(), block.size());
        writer.start(CreateIndex);
        writer.setInt(B, 1);
        m_server->serve(block.data(), block.size());
        m_index = header.index();

        const CXUnsavedFile unsaved = {kName, kText, sizeof kText - 1};
        writer.start(Parse);
        writer.setIndex(m_index);
        writer.setInt(A, 1);
        writer.setInt(B, parseOptions(true, false));
        writer.setInt(C, 1);
        writer.setInt(D, 0);
        writer.putString("");
        writer.putUnsavedFile(unsaved);
        writer.putString(kName);
        m_server->serve(block.data(), block.size());
        m_unit = header.unit();

        writer.start(CursorAt);
        writer.setUnit(m_unit);
        writer.setInt(A, 4);
        writer.setInt(B, 40);
        writer.putString(kName);
        m_server->serve(block.data(), block.size());
        m_cursor = header.cursor(CursorAOffset);
    }

    ClangDLL m_clang;
    std::unique_ptr<CodeIndexServer> m_server;
    CXIndex m_index = nullptr;
    CXTranslationUnit m_unit = nullptr;
    CXCursor m_cursor = NullCursor;
};

inline void runRequest(const uint8_t* data, size_t size)
{
    RequestHarness::instance().run(data, size);
}

} // namespace clangfuzz
