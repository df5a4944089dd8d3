/*
 * Turns an XML tree into text on a C stream, walking it depth first with an explicit stack.
 * writeXmlNode drives the walk: startElement opens an element and reports whether it has children,
 * the loop then hands those out one at a time, and endElement closes the element once they run
 * out. Depth and indent pass from an open element to its children and drop to zero inside text
 * content. No function returns a write status, so a failed write shows only in the stream's error
 * flag.
 */
#include "XMLWriter.h"

#include "XMLData.h"
#include "XMLElement.h"

#include <cstring>
#include <vector>

namespace {

void writeBytes(FILE* stream, const char* text, size_t length)
{
    if (length)
        fwrite(text, 1, length, stream);
}

void writeText(FILE* stream, const char* text)
{
    if (text)
        writeBytes(stream, text, strlen(text));
}

void writeSpaces(FILE* stream, int64_t count)
{
    // Spaces go out in blocks of up to this literal's length, less its NUL; a zero or negative
    // count writes nothing.
    static const char spaces[] = "                                                                ";
    const int64_t chunk = sizeof(spaces) - 1;
    while (count > 0) {
        const int64_t n = count < chunk ? count : chunk;
        writeBytes(stream, spaces, static_cast<size_t>(n));
        count -= n;
    }
}

size_t textLength(const char* text)
{
    return text ? strlen(text) : 0;
}

// True when a start tag with these attributes, written on one line at its
// indentation, would pass the line width.
bool foldsAttributes(const XMLElement* element, int64_t indentation, int32_t lineWidth)
{
    const XMLAttributeList& attributes = element->attributes();
    if (lineWidth == 0 || attributes.size() < 2)
        return false;
    // The 1 is the opening bracket, the 4 below a space, an equals sign and two quotes; values
    // count as stored, before escaping. At indentation 4, an element a with b="1" and c="2" gives
    // 6, then 12, then 18, so a width of 17 folds and 18 does not.
    int64_t length = indentation + static_cast<int64_t>(textLength(element->name())) + 1;
    for (const XMLAttribute& attribute : attributes) {
        length += static_cast<int64_t>(textLength(attribute.name) + textLength(attribute.value)) + 4;
        if (length > lineWidth)
            return true;
    }
    return false;
}

void writeAttribute(FILE* stream, const XMLAttribute& attribute)
{
    writeText(stream, attribute.name);
    writeBytes(stream, "=\"", 2);
    // Only the value is escaped, the name goes out as stored; a null value leaves an empty pair of
    // quotes.
    escapeXmlText(stream, attribute.value);
    fputc('"', stream);
}

// Writes the start tag; an element without children is written whole and
// gives false. text is set when the children are text content: any
// indentation would add to the text, so they go on one line as they stand.
bool startElement(FILE* stream, const XMLElement* element, int32_t depth, int32_t indent, int32_t lineWidth, bool& text)
{
    const int64_t indentation = static_cast<int64_t>(depth) * indent;
    fputc('<', stream);
    writeText(stream, element->name());
    const XMLAttributeList& attributes = element->attributes();
    if (foldsAttributes(element, indentation, lineWidth)) {
        for (const XMLAttribute& attribute : attributes) {
            fputc('\n', stream);
            writeSpaces(stream, indentation + indent);
            writeAttribute(stream, attribute);
        }
    } else {
        for (const XMLAttribute& attribute : attributes) {
            fputc(' ', stream);
            writeAttribute(stream, attribute);
        }
    }

    const XMLNode* child = element->firstChild();
    if (!child) {
        if (!attributes.empty())
            fputc(' ', stream);
        writeBytes(stream, "/>", 2);
        if (indent)
            fputc('\n', stream);
        return false;
    }
    fputc('>', stream);
    // The first child alone decides this for the whole element.
    text = dynamic_cast<const XMLData*>(child) != nullptr;
    if (!text && indent)
        fputc('\n', stream);
    return true;
}

void endElement(FILE* stream, const XMLElement* element, int32_t depth, int32_t indent, bool text)
{
    if (!text)
        writeSpaces(stream, static_cast<int64_t>(depth) * indent);
    writeBytes(stream, "</", 2);
    writeText(stream, element->name());
    fputc('>', stream);
    if (indent)
        fputc('\n', stream);
}

void writeCDATA(FILE* stream, const char* text)
{
    // A "]]>" in the text ends one section and starts the next between its
    // "]]" and ">".
    writeBytes(stream, "<![CDATA[", 9);
    if (text) {
        // For "a]]>b" this writes "a]]", closes and reopens the section, and resumes at ">b", so
        // no section contains the terminator.
        for (const char* end; (end = strstr(text, "]]>")); text = end + 2) {
            writeBytes(stream, text, static_cast<size_t>(end + 2 - text));
            writeBytes(stream, "]]><![CDATA[", 12);
        }
        writeText(stream, text);
    }
    writeBytes(stream, "]]>", 3);
}

} // namespace

void escapeXmlText(FILE* stream, const char* text)
{
    if (!text)
        return;
    // Start of the bytes not yet written; plain ones collect here and go out in one call. The NUL
    // fails the range test below too, which flushes the last run before the return.
    const char* run = text;
    for (const char* p = text;; ++p) {
        // Where char is signed, bytes from 128 up would be negative and break the digit arithmetic
        // below.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 32 && c <= 126 && c != '"' && c != '&' && c != '<' && c != '>')
            continue;
        writeBytes(stream, run, static_cast<size_t>(p - run));
        if (c == 0)
            return;
        run = p + 1;
        switch (c) {
        case '"':
            writeBytes(stream, "&quot;", 6);
            break;
        case '&':
            writeBytes(stream, "&amp;", 5);
            break;
        case '<':
            writeBytes(stream, "&lt;", 4);
            break;
        case '>':
            writeBytes(stream, "&gt;", 4);
            break;
        default: {
            static const char digits[] = "0123456789abcdef";
            char reference[7] = {'&', '#', 'x'};
            size_t n = 3;
            // A single digit gets no leading zero: byte 10 becomes &#xa; and byte 233 becomes
            // &#xe9;, six bytes being the longest form.
            if (c >= 16)
                reference[n++] = digits[c >> 4];
            reference[n++] = digits[c & 15];
            reference[n++] = ';';
            writeBytes(stream, reference, n);
            break;
        }
        }
    }
}

void writeXmlNode(FILE* stream, const XMLNode* node, int32_t depth, int32_t indent, int32_t lineWidth)
{
    // The open elements are kept here rather than on the call stack: a tree
    // made by code may be of any depth.
    struct OpenElement {
        const XMLElement* element;
        const XMLNode* next;
        // Kept for the end tag, since the loop's own depth and indent change with the children.
        int32_t depth;
        int32_t indent;
        bool text;
    };
    std::vector<OpenElement> open;
    while (node) {
        writeSpaces(stream, static_cast<int64_t>(depth) * indent);
        if (const XMLElement* element = dynamic_cast<const XMLElement*>(node)) {
            bool text = false;
            if (startElement(stream, element, depth, indent, lineWidth, text))
                open.push_back(OpenElement{element, element->firstChild(), depth, indent, text});
        } else if (const XMLData* data = dynamic_cast<const XMLData*>(node)) {
            escapeXmlText(stream, data->text());
        } else if (const XMLComment* comment = dynamic_cast<const XMLComment*>(node)) {
            writeBytes(stream, "<!--", 4);
            writeText(stream, comment->text());
            writeBytes(stream, "-->", 3);
        } else if (const XMLCDATASection* section = dynamic_cast<const XMLCDATASection*>(node)) {
            writeCDATA(stream, section->text());
        }
        // With no element open the walk ends here, so siblings of the starting node are not
        // written.
        node = nullptr;
        // One leaf may close several elements: each parent with no child left gets its end tag,
        // until one has a next child or the stack is empty.
        while (!open.empty() && !node) {
            OpenElement& parent = open.back();
            if ((node = parent.next)) {
                parent.next = node->nextSibling();
                // Zero indent is inherited by everything below text content, so nested elements
                // there add no indentation or line break around their tags.
                depth = parent.text ? 0 : parent.depth + 1;
                indent = parent.text ? 0 : parent.indent;
            } else {
                // Must precede pop_back, as parent refers into the vector.
                endElement(stream, parent.element, parent.depth, parent.indent, parent.text);
                open.pop_back();
            }
        }
    }
}
