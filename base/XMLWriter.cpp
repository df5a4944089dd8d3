#include "XMLWriter.h"

#include "XMLData.h"
#include "XMLElement.h"

#include <cstring>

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
    escapeXmlText(stream, attribute.value);
    fputc('"', stream);
}

void writeElement(FILE* stream, const XMLElement* element, int32_t depth, int32_t indent, int32_t lineWidth)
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
    } else {
        fputc('>', stream);
        if (dynamic_cast<const XMLData*>(child)) {
            // Text content: any indentation would add to the text, so the
            // children go on one line as they stand.
            for (; child; child = child->nextSibling())
                writeXmlNode(stream, child, 0, 0, lineWidth);
        } else {
            if (indent)
                fputc('\n', stream);
            for (; child; child = child->nextSibling())
                writeXmlNode(stream, child, depth + 1, indent, lineWidth);
            writeSpaces(stream, indentation);
        }
        writeBytes(stream, "</", 2);
        writeText(stream, element->name());
        fputc('>', stream);
    }
    if (indent)
        fputc('\n', stream);
}

} // namespace

void escapeXmlText(FILE* stream, const char* text)
{
    if (!text)
        return;
    const char* run = text;
    for (const char* p = text;; ++p) {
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
    if (!node)
        return;
    writeSpaces(stream, static_cast<int64_t>(depth) * indent);
    if (const XMLElement* element = dynamic_cast<const XMLElement*>(node)) {
        writeElement(stream, element, depth, indent, lineWidth);
    } else if (const XMLData* data = dynamic_cast<const XMLData*>(node)) {
        escapeXmlText(stream, data->text());
    } else if (const XMLComment* comment = dynamic_cast<const XMLComment*>(node)) {
        writeBytes(stream, "<!--", 4);
        writeText(stream, comment->text());
        writeBytes(stream, "-->", 3);
    } else if (const XMLCDATASection* section = dynamic_cast<const XMLCDATASection*>(node)) {
        writeBytes(stream, "<![CDATA[", 9);
        writeText(stream, section->text());
        writeBytes(stream, "]]>", 3);
    }
}
