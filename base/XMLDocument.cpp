/*
 * Reads XML text into a node tree, copies parts of such trees and writes them back out. parse and
 * read each put a NUL-terminated text into the arena and hand it to parseRange, which runs the
 * lexer and installs whatever root came out. load and save open a file by path and pass the stream
 * to read and write. The root and the declaration texts are owned here, so their setters release
 * what they replace. readDoctypeName needs no document.
 */
#include "XMLDocument.h"

#include "XMLLexer.h"
#include "XMLWriter.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// The old text goes with delete[], so each text stored must come from new[]. Passing the stored
// pointer again changes nothing.
void replaceText(char*& slot, char* text)
{
    if (slot != text)
        delete[] slot;
    slot = text;
}

char* copyText(const char* text)
{
    return text ? duplicateString(text, strlen(text)) : nullptr;
}

} // namespace

XMLDocument::XMLDocument(uint32_t options) : m_options(options) {}

XMLDocument::~XMLDocument()
{
    delete m_root;
    delete[] m_doctypeName;
    delete[] m_version;
    delete[] m_encoding;
}

// The lexer calls this just for document types other than XMLDocument and QXMLDocument; for those
// two it builds elements itself, with names left in the text block.
XMLElement* XMLDocument::createElement(char* name)
{
    return new XMLElement(name);
}

void XMLDocument::setRoot(XMLElement* root)
{
    if (root != m_root)
        delete m_root;
    m_root = root;
}

XMLElement* XMLDocument::takeRoot()
{
    XMLElement* root = m_root;
    m_root = nullptr;
    return root;
}

void XMLDocument::setDoctypeName(char* name)
{
    replaceText(m_doctypeName, name);
}
void XMLDocument::setVersion(char* version)
{
    replaceText(m_version, version);
}
void XMLDocument::setEncoding(char* encoding)
{
    replaceText(m_encoding, encoding);
}

void XMLDocument::setError(const char* text, int32_t line)
{
    snprintf(m_errorText, sizeof m_errorText, "%s", text ? text : "");
    m_errorLine = line;
}

XMLNode* XMLDocument::copySubtree(const XMLNode* source, XMLNode* newParent)
{
    auto copyNode = [this](const XMLNode* node) -> XMLNode* {
        if (const XMLElement* element = dynamic_cast<const XMLElement*>(node)) {
            XMLElement* copy = createElement(copyText(element->name()));
            for (const XMLAttribute& attribute : element->attributes())
                copy->setAttribute(copyText(attribute.name), copyText(attribute.value));
            return copy;
        }
        if (const XMLData* data = dynamic_cast<const XMLData*>(node))
            return new XMLData(copyText(data->text()));
        if (const XMLComment* comment = dynamic_cast<const XMLComment*>(node))
            return new XMLComment(copyText(comment->text()));
        if (const XMLCDATASection* section = dynamic_cast<const XMLCDATASection*>(node))
            return new XMLCDATASection(copyText(section->text()));
        return new XMLNode;
    };

    if (!source)
        return nullptr;
    XMLNode* top = copyNode(source);
    if (newParent)
        newParent->appendChild(top);
    // Walks the source in document order with an explicit path of
    // (source, copy) ancestors rather than recursion or parent links.
    std::vector<std::pair<const XMLNode*, XMLNode*>> path;
    // For a source holding b and then c, the walk pushes the source, copies b, steps sideways to
    // c, then climbs back and stops. An empty path means node is source again, so the siblings of
    // source are not visited.
    const XMLNode* node = source;
    XMLNode* copy = top;
    for (;;) {
        if (const XMLNode* child = node->firstChild()) {
            path.emplace_back(node, copy);
            node = child;
        } else {
            while (!path.empty() && !node->nextSibling()) {
                node = path.back().first;
                path.pop_back();
            }
            if (path.empty())
                break;
            node = node->nextSibling();
        }
        copy = copyNode(node);
        path.back().second->appendChild(copy);
    }
    return top;
}

bool XMLDocument::parse(const char* text)
{
    if (!text)
        text = "";
    const size_t length = strlen(text);
    // The lexer writes NULs and decoded characters into its text, so it gets a copy and the
    // caller's text stays as it was.
    char* copy = m_arena.startText(length + 1);
    memcpy(copy, text, length + 1);
    return parseRange(copy, copy + length);
}

// Reads the text block's text in place and lets go of the block, which the
// nodes read keep.
bool XMLDocument::parseRange(char* begin, char* end)
{
    setError("", 0);
    XMLLexer lexer(*this, begin, end);
    lexer.run();
    // The old root is replaced before the error is looked at, so a failed parse loses it too.
    // After a second root element the first is kept although the result is false.
    setRoot(lexer.takeResult());
    m_arena.letGoText();
    if (lexer.error() != XMLLexer::NoError) {
        setError(XMLLexer::errorText(lexer.error()), lexer.line());
        return false;
    }
    // True does not promise a root: an empty text, or one that ends with elements still open, sets
    // no error and leaves the root null.
    return true;
}

bool XMLDocument::read(FILE* stream)
{
    std::unique_ptr<char[]> buffer;
    char* text = nullptr;
    size_t length = 0;
    off_t size = -1;
    struct stat info;
    // size stays -1 for a stream that is no regular file or can't be sought, which selects the
    // growing buffer. A regular file is read from its start, wherever the stream stood.
    if (fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode) && fseeko(stream, 0, SEEK_END) == 0)
        size = ftello(stream);
    if (size >= 0 && fseeko(stream, 0, SEEK_SET) == 0) {
        // A file is read straight into the text block.
        text = m_arena.startText(static_cast<size_t>(size) + 1);
        length = fread(text, 1, static_cast<size_t>(size), stream);
    } else {
        // Pipes, devices and the like are read to their end in growing steps.
        size_t capacity = 65536;
        buffer.reset(new char[capacity + 1]);
        size_t got;
        while ((got = fread(buffer.get() + length, 1, capacity - length, stream)) > 0) {
            length += got;
            // Growing as soon as the buffer is full keeps the next request above zero bytes; fread
            // would answer that with 0 and end the loop early.
            if (length == capacity) {
                std::unique_ptr<char[]> grown(new char[capacity * 2 + 1]);
                memcpy(grown.get(), buffer.get(), length);
                buffer = std::move(grown);
                capacity *= 2;
            }
        }
    }
    if (ferror(stream)) {
        m_arena.letGoText();
        setError("couldn't read stream", 0);
        return false;
    }
    if (!text) {
        text = m_arena.startText(length + 1);
        memcpy(text, buffer.get(), length);
    }
    text[length] = 0;
    if (length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        length -= 3;
    }
    // The text ends at its first NUL.
    char* end = static_cast<char*>(memchr(text, 0, length));
    // Either way end points at a NUL, which the lexer relies on: it reads the byte there to stop
    // its scans.
    return parseRange(text, end ? end : text + length);
}

bool XMLDocument::load(const char* path)
{
    FILE* stream = fopen(path, "rb");
    if (!stream) {
        char text[1024];
        snprintf(text, sizeof text, "couldn't read %s", path);
        setError(text, 0);
        return false;
    }
    const bool ok = read(stream);
    fclose(stream);
    return ok;
}

bool XMLDocument::write(FILE* stream, int32_t indentWidth, int32_t lineWidth)
{
    m_indentWidth = indentWidth;
    m_lineWidth = lineWidth;
    if (m_version || m_encoding) {
        fputs("<?xml ", stream);
        if (m_version)
            fprintf(stream, " version=\"%s\"", m_version);
        if (m_encoding)
            fprintf(stream, " encoding=\"%s\"", m_encoding);
        fputs(" ?>\n", stream);
    }
    if (m_doctypeName)
        fprintf(stream, "<!DOCTYPE %s>\n", m_doctypeName);
    if (m_root)
        writeXmlNode(stream, m_root, 0, indentWidth, lineWidth);
    return !ferror(stream);
}

bool XMLDocument::save(const char* path, int32_t indentWidth, int32_t lineWidth)
{
    FILE* stream = fopen(path, "wb");
    bool ok = false;
    if (stream) {
        ok = write(stream, indentWidth, lineWidth);
        // fclose writes out what is still buffered and can fail after write succeeded. It stands
        // first so that the stream is closed even when ok is already false.
        ok = fclose(stream) == 0 && ok;
    }
    if (!ok) {
        char text[1024];
        snprintf(text, sizeof text, "couldn't write %s", path);
        setError(text, 0);
    }
    return ok;
}

const char* readDoctypeName(const char* path)
{
    static char name[1025];
    FILE* stream = fopen(path, "rb");
    if (!stream)
        return nullptr;
    char head[1024];
    const size_t length = fread(head, 1, sizeof head, stream);
    fclose(stream);

    size_t i = 0;
    // Passes over the declaration by skipping each "<" followed by "?". The first other "<" must
    // open the document type, so a comment before it gives null.
    while (i < length && !(head[i] == '<' && (i + 1 >= length || head[i + 1] != '?')))
        ++i;
    static const char opening[] = "<!DOCTYPE ";
    const size_t openingLength = sizeof opening - 1;
    if (i >= length || length - i < openingLength || memcmp(head + i, opening, openingLength) != 0)
        return nullptr;
    i += openingLength;
    while (i < length && (head[i] == ' ' || (head[i] >= '\t' && head[i] <= '\r')))
        ++i;
    const size_t start = i;
    while (i < length && ((head[i] >= 'a' && head[i] <= 'z') || (head[i] >= 'A' && head[i] <= 'Z') ||
                          (head[i] >= '0' && head[i] <= '9') || head[i] == '_'))
        ++i;
    // A name that runs to the last byte read may be cut off, so it counts as none. For a file
    // opening with the type ui, start is 10 and i stops at 12, on the closing bracket, so two
    // characters are copied.
    if (i >= length)
        return nullptr;
    memcpy(name, head + start, i - start);
    name[i - start] = 0;
    return name;
}
