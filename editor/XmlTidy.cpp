/*
 * Reformats an XML document in two stages: tidyXml reads the text into a tree of TidyNode values,
 * then a TidyWriter walks the tree and builds the indented output. The XML declaration and the
 * document type are kept as strings beside the tree and put in front. Nothing is written until
 * reading has ended without an error, so a failure at any point leaves the caller's result alone.
 * White space between elements is dropped and replaced by the writer's own indentation.
 */
#include "XmlTidy.h"

#include <QXmlStreamReader>

#include <vector>

namespace {

// Deeper documents are refused: the writer and the nodes' destructors recurse
// once a level, and every level indents each line below it.
const int kMaximumDepth = 256;

// One node of the tree. Elements use name, attributes and children; text, CDATA and comments use
// text; an instruction uses name and text; an entity uses just name.
struct TidyNode {
    enum Kind { Element, Text, CData, Comment, Instruction, Entity };
    Kind kind = Element;
    QString name;
    QString text;
    QVector<QPair<QString, QString>> attributes;
    std::vector<TidyNode> children;
};

QString escaped(QString text, bool attribute)
{
    // The ampersand has to go first: the later replacements insert ampersands of their own, which
    // would otherwise be escaped a second time.
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // A reader makes white space of tabs and line ends written as they are
    // in attributes, and a line feed of a carriage return anywhere.
    text.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    if (attribute) {
        text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        text.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
        text.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    }
    return text;
}

// Tells which children may share a line with their parent's tags. Comments, instructions and
// elements may not, so one of them puts all its siblings on separate lines.
bool isInline(const TidyNode& node)
{
    return node.kind == TidyNode::Text || node.kind == TidyNode::CData || node.kind == TidyNode::Entity;
}

// Applies to plain text alone: a CDATA section holding just spaces is kept.
bool isBlankText(const TidyNode& node)
{
    return node.kind == TidyNode::Text && node.text.trimmed().isEmpty();
}

// CDATA goes out unescaped, since its content is literal, and an entity goes out as a reference
// again. Meant for the kinds isInline accepts.
QString inlineText(const TidyNode& node)
{
    switch (node.kind) {
    case TidyNode::CData:
        return QStringLiteral("<![CDATA[") + node.text + QStringLiteral("]]>");
    case TidyNode::Entity:
        return QLatin1Char('&') + node.name + QLatin1Char(';');
    default:
        return escaped(node.text, false);
    }
}

class TidyWriter {
public:
    TidyWriter(int indentWidth, int width) : indent(indentWidth), lineWidth(width) {}

    // Appends one node to out, each output ending in a line feed, and calls itself for children
    // one level deeper. The depth limit in tidyXml bounds this recursion.
    void write(const TidyNode& node, int depth)
    {
        const QString pad(depth * indent, QLatin1Char(' '));
        switch (node.kind) {
        case TidyNode::Comment:
            out += pad + QStringLiteral("<!--") + node.text + QStringLiteral("-->\n");
            return;
        case TidyNode::Instruction:
            out += pad + QStringLiteral("<?") + node.name +
                   (node.text.isEmpty() ? QString() : QLatin1Char(' ') + node.text) + QStringLiteral("?>\n");
            return;
        case TidyNode::Element:
            break;
        default:
            // Text reaches this point when it stands among elements or comments; it then gets a
            // line of its own, trimmed, because the line's indentation takes the place of its
            // outer white space.
            if (!isBlankText(node))
                out += pad + inlineText(node).trimmed() + QLatin1Char('\n');
            return;
        }
        // Blank text is left out before the layout is chosen, so an element holding nothing but
        // line breaks is written as an empty one.
        std::vector<const TidyNode*> children;
        for (const TidyNode& child : node.children) {
            if (!isBlankText(child))
                children.push_back(&child);
        }
        QString start = pad + QLatin1Char('<') + node.name;
        QString oneLine = start;
        for (const auto& attribute : node.attributes)
            oneLine += QLatin1Char(' ') + attribute.first + QStringLiteral("=\"") + escaped(attribute.second, true) +
                       QLatin1Char('"');
        const QString ending = children.empty() ? QStringLiteral("/>") : QStringLiteral(">");
        // The ending is counted too. A start tag of 18 characters in all, padding included, stays
        // on one line at a lineWidth of 18 and is split at 17. With a single attribute it is never
        // split.
        if (node.attributes.size() >= 2 && oneLine.size() + ending.size() > lineWidth) {
            const QString attributePad((depth + 1) * indent, QLatin1Char(' '));
            for (const auto& attribute : node.attributes)
                start += QLatin1Char('\n') + attributePad + attribute.first + QStringLiteral("=\"") +
                         escaped(attribute.second, true) + QLatin1Char('"');
        } else {
            start = oneLine;
        }
        start += ending;
        if (children.empty()) {
            out += start + QLatin1Char('\n');
            return;
        }
        bool allInline = true;
        for (const TidyNode* child : children)
            allInline = allInline && isInline(*child);
        // Only text, CDATA and entities inside: tags and content go on one line, trimmed at both
        // ends after joining, so spaces between the pieces survive.
        if (allInline) {
            QString content;
            for (const TidyNode* child : children)
                content += inlineText(*child);
            out += start + content.trimmed() + QStringLiteral("</") + node.name + QStringLiteral(">\n");
            return;
        }
        out += start + QLatin1Char('\n');
        for (const TidyNode* child : children)
            write(*child, depth + 1);
        out += pad + QStringLiteral("</") + node.name + QStringLiteral(">\n");
    }

    QString out;

private:
    int indent;
    int lineWidth;
};

} // namespace

bool tidyXml(const QString& text, int indent, int lineWidth, QString* result)
{
    QXmlStreamReader reader(text);
    // Without namespace processing, prefixes stay part of the names as written, and a prefix that
    // was never declared is no error.
    reader.setNamespaceProcessing(false);
    QString declaration;
    QString doctype;
    std::vector<TidyNode> top;
    // The path of open elements, as pointers into their parents' child vectors. They stay valid
    // because new nodes go only to the innermost element: the vector that holds an open element
    // does not grow until that element is closed.
    std::vector<TidyNode*> open;
    auto add = [&top, &open](TidyNode node) -> TidyNode* {
        std::vector<TidyNode>& siblings = open.empty() ? top : open.back()->children;
        siblings.push_back(std::move(node));
        return &siblings.back();
    };
    while (!reader.atEnd()) {
        TidyNode node;
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The version is empty when the document has no declaration, and then none is written.
            if (!reader.documentVersion().isEmpty()) {
                declaration =
                    QStringLiteral("<?xml version=\"") + reader.documentVersion().toString() + QLatin1Char('"');
                if (!reader.documentEncoding().isEmpty())
                    declaration +=
                        QStringLiteral(" encoding=\"") + reader.documentEncoding().toString() + QLatin1Char('"');
                if (reader.isStandaloneDocument())
                    declaration += QStringLiteral(" standalone=\"yes\"");
                declaration += QStringLiteral("?>\n");
            }
            break;
        case QXmlStreamReader::DTD:
            doctype = reader.text().toString() + QLatin1Char('\n');
            break;
        case QXmlStreamReader::StartElement:
            // With 256 elements open, the next start tag is refused, before a node is added for
            // it.
            if (open.size() >= size_t(kMaximumDepth))
                return false;
            node.name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node.attributes.append(qMakePair(attribute.qualifiedName().toString(), attribute.value().toString()));
            open.push_back(add(std::move(node)));
            break;
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Characters outside the root element can only be white space in a well-formed
            // document, so they are dropped.
            if (!open.empty()) {
                node.kind = reader.isCDATA() ? TidyNode::CData : TidyNode::Text;
                node.text = reader.text().toString();
                add(std::move(node));
            }
            break;
        case QXmlStreamReader::Comment:
            node.kind = TidyNode::Comment;
            node.text = reader.text().toString();
            add(std::move(node));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            node.kind = TidyNode::Instruction;
            node.name = reader.processingInstructionTarget().toString();
            node.text = reader.processingInstructionData().toString();
            add(std::move(node));
            break;
        // An entity the reader did not expand is kept as a reference by its name.
        case QXmlStreamReader::EntityReference:
            node.kind = TidyNode::Entity;
            node.name = reader.name().toString();
            add(std::move(node));
            break;
        default:
            break;
        }
    }
    // An error also ends the loop, because atEnd is then true; this test tells it from a normal
    // end. The result is assigned only after it.
    if (reader.hasError())
        return false;
    TidyWriter writer(indent, lineWidth);
    writer.out = declaration + doctype;
    for (const TidyNode& node : top)
        writer.write(node, 0);
    *result = writer.out;
    return true;
}
