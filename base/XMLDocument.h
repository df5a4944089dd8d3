#pragma once
// A document of the own XML tree: the root element, the declaration and
// document type texts, and the reader's and writer's error report.
#include "XMLArena.h"
#include "XMLData.h"
#include "XMLElement.h"

#include <cstdio>

class XMLDocument {
public:
    // Only the lowest byte of options is read: non-zero keeps comments and
    // character data when reading.
    explicit XMLDocument(uint32_t options = 0);
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    virtual ~XMLDocument();
    // Makes every element the reader and copySubtree create; takes the name
    // over (it may be null).
    virtual XMLElement* createElement(char* name);

    // Copies source and its subtree into new nodes of this document, appended
    // to newParent when one is given.
    XMLNode* copySubtree(const XMLNode* source, XMLNode* newParent);

    // Reads a NUL-terminated text; the element read replaces (and deletes)
    // any root. False with the error text and line on a syntax error.
    bool parse(const char* text);
    // Reads a whole stream, passing over a UTF-8 byte-order mark.
    bool read(FILE* stream);
    bool load(const char* path);
    // False only when the stream reports an error.
    bool write(FILE* stream, int32_t indentWidth, int32_t lineWidth);
    bool save(const char* path, int32_t indentWidth, int32_t lineWidth);

    XMLElement* root() const { return m_root; }
    // Takes the element over and deletes the previous root.
    void setRoot(XMLElement* root);
    // Hands the root to the caller and leaves the document without one.
    XMLElement* takeRoot();

    uint32_t options() const { return m_options; }
    int32_t indentWidth() const { return m_indentWidth; }
    int32_t lineWidth() const { return m_lineWidth; }

    // Document type name, version and encoding: null when absent; the
    // setters take the text over.
    const char* doctypeName() const { return m_doctypeName; }
    void setDoctypeName(char* name);
    const char* version() const { return m_version; }
    void setVersion(char* version);
    const char* encoding() const { return m_encoding; }
    void setEncoding(char* encoding);

    const char* errorText() const { return m_errorText; }
    int32_t errorLine() const { return m_errorLine; }
    // Keeps at most 1023 characters of the text.
    void setError(const char* text, int32_t line);

private:
    friend class XMLLexer;

    bool parseRange(char* begin, char* end);

    int32_t m_indentWidth = 0;
    int32_t m_lineWidth = 0;
    uint32_t m_options;
    char* m_doctypeName = nullptr;
    char* m_version = nullptr;
    char* m_encoding = nullptr;
    XMLElement* m_root = nullptr;
    char m_errorText[1024] = {};
    int32_t m_errorLine = 0;
    // The texts and attribute blocks the reader makes; nodes keep their
    // chunks alive past the document.
    XMLArena m_arena;
};

// The document on the toolkit side; it adds nothing of its own.
class QXMLDocument : public XMLDocument {
public:
    using XMLDocument::XMLDocument;
};

// The document type name of an XML file, read from its first 1024 bytes, or
// null. The text lives in a static buffer overwritten by the next call.
const char* readDoctypeName(const char* path);
