#pragma once
// The reader of XML text into an XMLDocument: a lenient one-pass scanner that
// builds elements through the document's factory.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class XMLArena;
class XMLDocument;
class XMLElement;
class XMLNode;

class XMLLexer {
public:
    enum Error : int32_t {
        NoError = 0,
        BadName = 1,
        TagMismatch = 2,
        MultipleRoots = 3,
        NestingTooDeep = 4,
    };
    // Deeper nesting is refused: users of a tree read may walk it recursively.
    static constexpr size_t maxDepth = 1024;

    // Reads [begin, end) of the document's text block in place, writing the
    // ends of the names and texts kept into it; *end must be a NUL.
    XMLLexer(XMLDocument& document, char* begin, char* end);
    XMLLexer(const XMLLexer&) = delete;
    XMLLexer& operator=(const XMLLexer&) = delete;
    ~XMLLexer();

    void run();
    // The root element read (null when there is none); the caller owns it.
    XMLElement* takeResult();
    int32_t error() const { return m_error; }
    int32_t line() const { return m_line; }
    static const char* errorText(int32_t error);

private:
    struct OpenElement {
        XMLElement* element;
        XMLNode* lastChild;
    };
    struct PendingAttribute {
        const char* name;
        size_t nameLength;
        const char* value;
        const char* valueEnd;
        bool references;
    };

    void advance();
    void moveTo(const char* position);
    void skipWhitespace();
    void readName();
    bool tokenIsPrefixOf(const char* word) const;
    char* decode(char* out, const char* begin, const char* end, bool removeCarriageReturns);
    const char* decodeReference(char*& out, const char* amp, const char* end);
    static char* writable(const char* position);
    XMLNode* textNode(XMLNode* node);

    bool readBang(int32_t markupLine);
    bool readComment(int32_t markupLine);
    bool readCDATASection(int32_t markupLine);
    bool readClosingTag();
    bool readDeclaration();
    bool readStartTag(int32_t markupLine);
    void setAttributes(XMLElement* element);
    void readTextRun();
    void append(XMLNode* node, int32_t line);
    void closeElement();

    XMLDocument& m_document;
    XMLArena& m_arena;
    const char* m_end;
    const char* m_tokenStart;
    const char* m_tokenEnd;
    const char* m_cursor;
    int32_t m_line = 0;
    int32_t m_error = NoError;
    bool m_keep;
    bool m_plainElements;

    bool m_discardResult = false;
    std::vector<OpenElement> m_open;
    XMLElement* m_result = nullptr;
    std::vector<PendingAttribute> m_attributes;
    // The places of the names in m_attributes once a tag has many of them.
    std::unordered_map<std::string_view, size_t> m_attributeIndex;
};
