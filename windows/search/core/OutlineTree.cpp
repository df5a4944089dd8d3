#include "OutlineTree.h"

#include "base/Numbers.h"
#include "base/XMLData.h"
#include "base/XMLElement.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>
#include <unordered_map>

OutlineNode::~OutlineNode()
{
    std::vector<std::unique_ptr<OutlineNode>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<OutlineNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

OutlineNode* OutlineNode::addChild(int childKind, int childLine)
{
    children.push_back(std::make_unique<OutlineNode>());
    OutlineNode* child = children.back().get();
    child->kind = childKind;
    child->line = childLine;
    child->parent = this;
    return child;
}

size_t OutlineNode::descendantCount() const
{
    size_t count = 0;
    std::vector<const OutlineNode*> pending{this};
    while (!pending.empty()) {
        const OutlineNode* node = pending.back();
        pending.pop_back();
        count += node->children.size();
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
    return count;
}

namespace {

QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The pieces between line feeds, empty ones dropped, joined by one blank and
// simplified: the same as simplifying the whole text, as a line feed is
// white space.
QString joinedLines(const QString& text)
{
    return text.simplified();
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Pretty-printed documents have a blank text between most tags.
bool isBlankText(const char* text)
{
    for (const char* c = text ? text : ""; *c; ++c)
        if (!isAsciiSpace(*c))
            return false;
    return true;
}

// QString::fromUtf8(text).simplified(), without the second string when an
// ASCII text has nothing to fold.
QString simplifiedUtf8(const char* text, size_t length)
{
    bool plain = length == 0 || (text[0] != ' ' && text[length - 1] != ' ');
    for (size_t i = 0; plain && i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || (c != ' ' && isAsciiSpace(char(c))) || (c == ' ' && text[i + 1] == ' '))
            plain = false;
    }
    if (plain)
        return QString::fromLatin1(text, int(length));
    return QString::fromUtf8(text, int(length)).simplified();
}

// Element names repeat: one shared string per name.
QString elementName(const char* name)
{
    if (!name)
        return QString();
    thread_local std::unordered_map<std::string, QString> names;
    const std::string key(name);
    auto found = names.find(key);
    if (found != names.end())
        return found->second;
    const QString converted = QString::fromUtf8(name);
    if (names.size() < 4096)
        names.emplace(key, converted);
    return converted;
}

// The node's kind by its exact class first: texts and comments have no
// subclasses, and most nodes are texts; only the rest needs a cast.
enum class NodeKind { Text, Comment, Element, Other };

NodeKind nodeKind(const XMLNode* node)
{
    const std::type_info& type = typeid(*node);
    if (type == typeid(XMLData))
        return NodeKind::Text;
    if (type == typeid(XMLComment))
        return NodeKind::Comment;
    if (type == typeid(XMLElement) || dynamic_cast<const XMLElement*>(node))
        return NodeKind::Element;
    return NodeKind::Other;
}

uint32_t numberAttribute(const XMLElement* element, const char* name)
{
    const char* value = element->attribute(name);
    return value ? uint32_t(parseCNumber(value)) : 0;
}

} // namespace

QString outlineCommentText(const char* text)
{
    return joinedLines(utf8(text)).left(100);
}

QString outlineTextNodeText(const char* text)
{
    return text ? simplifiedUtf8(text, std::strlen(text)) : QString();
}

QString outlineElementSummary(const XMLElement* element)
{
    // Gathered as UTF-8 and converted once; units counts the UTF-16 length
    // that the 100-character test reads.
    // The buffers keep their room from one element to the next.
    thread_local std::string summary;
    thread_local std::string words;
    thread_local std::vector<const XMLNode*> pending;
    summary.clear();
    pending.clear();
    size_t units = 0;
    const auto append = [&units](const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            units += (c & 0xC0) != 0x80 ? 1 : 0;
            units += c >= 0xF0 ? 1 : 0;
        }
        summary.append(text, length);
    };
    for (const XMLAttribute& attribute : element->attributes()) {
        const char* name = attribute.name ? attribute.name : "";
        const char* value = attribute.value ? attribute.value : "";
        append(" ", 1);
        append(name, std::strlen(name));
        append("=\"", 2);
        append(value, std::strlen(value));
        append("\"", 1);
    }
    // Depth first through the content, in document order, until the summary
    // is long enough; the test comes before each node. A text adds a blank
    // and its words separated by single blanks.
    if (element->firstChild())
        pending.push_back(element->firstChild());
    while (!pending.empty() && units < 100) {
        const XMLNode* node = pending.back();
        pending.pop_back();
        if (node->nextSibling())
            pending.push_back(node->nextSibling());
        const NodeKind kind = nodeKind(node);
        if (kind == NodeKind::Text) {
            auto* data = static_cast<const XMLData*>(node);
            words.clear();
            for (const char* c = data->text() ? data->text() : ""; *c; ++c) {
                if (isAsciiSpace(*c)) {
                    if (!words.empty() && words.back() != ' ')
                        words += ' ';
                } else {
                    words += *c;
                }
            }
            if (!words.empty() && words.back() == ' ')
                words.pop_back();
            append(" ", 1);
            append(words.data(), words.size());
        } else if (kind == NodeKind::Element && node->firstChild()) {
            pending.push_back(node->firstChild());
        }
    }
    return simplifiedUtf8(summary.data(), summary.size());
}

size_t appendXmlOutline(OutlineNode* parent, const XMLNode* first, bool registerMode, bool flat, size_t rowLimit)
{
    size_t rows = 0;
    // Each entry: the next node of a sibling chain and the row it goes under.
    std::vector<std::pair<const XMLNode*, OutlineNode*>> pending;
    if (first)
        pending.emplace_back(first, parent);
    while (!pending.empty() && rows < rowLimit) {
        const XMLNode* node = pending.back().first;
        OutlineNode* under = pending.back().second;
        pending.pop_back();
        if (node->nextSibling())
            pending.emplace_back(node->nextSibling(), under);
        const NodeKind kind = nodeKind(node);
        if (kind == NodeKind::Element) {
            auto* element = static_cast<const XMLElement*>(node);
            OutlineNode* row = under->addChild(OutlineNode::Element, node->line());
            ++rows;
            row->name = elementName(element->name());
            row->markup = !flat;
            row->summary = outlineElementSummary(element);
            // In name order; a later attribute of a name replaces an earlier one.
            std::vector<const XMLAttribute*> attributes;
            for (const XMLAttribute& attribute : element->attributes())
                attributes.push_back(&attribute);
            std::stable_sort(attributes.begin(), attributes.end(), [](const XMLAttribute* a, const XMLAttribute* b) {
                return std::strcmp(a->name ? a->name : "", b->name ? b->name : "") < 0;
            });
            for (size_t i = 0; i < attributes.size() && rows < rowLimit; ++i) {
                const char* name = attributes[i]->name ? attributes[i]->name : "";
                if (i + 1 < attributes.size() &&
                    std::strcmp(name, attributes[i + 1]->name ? attributes[i + 1]->name : "") == 0)
                    continue;
                OutlineNode* attributeRow = row->addChild(OutlineNode::Attribute, node->line());
                ++rows;
                attributeRow->name = utf8(name) + QLatin1Char('=') + utf8(attributes[i]->value);
            }
            if (registerMode) {
                row->registerName = utf8(element->attribute("name"));
                row->access = utf8(element->attribute("access"));
                row->size = numberAttribute(element, "size");
                row->start = numberAttribute(element, "start");
                row->address = numberAttribute(element, "address");
            }
            if (node->firstChild())
                pending.emplace_back(node->firstChild(), row);
        } else if (kind == NodeKind::Comment) {
            auto* comment = static_cast<const XMLComment*>(node);
            under->addChild(OutlineNode::Comment, node->line())->name = outlineCommentText(comment->text());
            ++rows;
        } else if (kind == NodeKind::Text) {
            auto* data = static_cast<const XMLData*>(node);
            if (isBlankText(data->text()))
                continue;
            const QString text = outlineTextNodeText(data->text());
            if (!text.isEmpty()) {
                under->addChild(OutlineNode::Text, node->line())->name = text;
                ++rows;
            }
        }
    }
    return rows;
}

namespace {

// The positions of the first '{', '}', '=' and ';' outside double quotes;
// -1 for each that does not occur.
struct DeviceTreeMarks {
    int open = -1;
    int close = -1;
    int equals = -1;
    int semicolon = -1;
};

DeviceTreeMarks scanLine(const QByteArray& line)
{
    DeviceTreeMarks marks;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
            continue;
        }
        int* mark = nullptr;
        switch (c) {
        case '"':
            quoted = true;
            break;
        case '{':
            mark = &marks.open;
            break;
        case '}':
            mark = &marks.close;
            break;
        case '=':
            mark = &marks.equals;
            break;
        case ';':
            mark = &marks.semicolon;
            break;
        default:
            break;
        }
        if (mark && *mark < 0)
            *mark = i;
    }
    return marks;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The first run of non-blank characters, ending before stop when given.
QByteArray firstWord(const QByteArray& line, int stop)
{
    int begin = 0;
    while (begin < line.size() && isBlank(line[begin]))
        ++begin;
    int end = begin;
    while (end < line.size() && !isBlank(line[end]) && (stop < 0 || end < stop))
        ++end;
    return line.mid(begin, end - begin);
}

char* ownedText(const QByteArray& text)
{
    return duplicateString(text.constData(), size_t(text.size()));
}

} // namespace

DeviceTreeOutline::DeviceTreeOutline() = default;

DeviceTreeOutline::~DeviceTreeOutline()
{
    // A node deletes its children recursively: every node is unlinked from
    // its parent first, so that each deletion is one level deep.
    std::vector<XMLNode*> nodes(m_roots.begin(), m_roots.end());
    for (size_t i = 0; i < nodes.size(); ++i) {
        XMLNode* node = nodes[i];
        while (XMLNode* child = node->firstChild()) {
            node->removeChild(child);
            child->setNextSibling(nullptr);
            nodes.push_back(child);
        }
    }
    for (XMLNode* node : nodes)
        delete node;
}

const XMLElement* DeviceTreeOutline::firstElement() const
{
    return m_roots.empty() ? nullptr : m_roots.front();
}

void DeviceTreeOutline::readLine(const QByteArray& line)
{
    const int index = m_line++;
    if (line.contains("/dts-v1/;"))
        return;
    const DeviceTreeMarks marks = scanLine(line);
    if (marks.open >= 0) {
        if (m_skippedDepth > 0 || m_depth >= maximumDepth) {
            ++m_skippedDepth;
            return;
        }
        auto* element = new XMLElement(ownedText(firstWord(line, marks.open)));
        element->setLine(index);
        if (m_open) {
            m_open->appendChild(element);
        } else {
            if (!m_roots.empty())
                m_roots.back()->setNextSibling(element);
            m_roots.push_back(element);
        }
        m_open = element;
        ++m_depth;
        return;
    }
    if (marks.close >= 0) {
        if (m_skippedDepth > 0) {
            --m_skippedDepth;
        } else if (m_open) {
            m_open = dynamic_cast<XMLElement*>(m_open->parent());
            --m_depth;
        }
        return;
    }
    if (marks.equals >= 0 && m_open && m_skippedDepth == 0) {
        int begin = marks.equals + 1;
        while (begin < line.size() && isBlank(line[begin]))
            ++begin;
        const int end = marks.semicolon > marks.equals ? marks.semicolon : int(line.size());
        QByteArray value = line.mid(begin, std::max(0, end - begin));
        while (!value.isEmpty() && (value.endsWith('\r') || value.endsWith('\n')))
            value.chop(1);
        m_open->setAttribute(ownedText(firstWord(line, marks.equals)), ownedText(value));
    }
}

void DeviceTreeOutline::readText(const QByteArray& text)
{
    int begin = 0;
    while (begin < text.size()) {
        int end = text.indexOf('\n', begin);
        if (end < 0)
            end = int(text.size());
        readLine(text.mid(begin, end - begin));
        begin = end + 1;
    }
}

bool DeviceTreeOutline::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A line keeps its first maximumLineBytes; the rest is read past in
    // pieces, so one huge line never comes in whole.
    while (!file.atEnd()) {
        QByteArray line = file.readLine(maximumLineBytes + 1);
        bool ended = line.endsWith('\n');
        if (ended)
            line.chop(1);
        if (!ended)
            line.truncate(maximumLineBytes);
        while (!ended && !file.atEnd()) {
            const QByteArray rest = file.readLine(maximumLineBytes + 1);
            ended = rest.isEmpty() || rest.endsWith('\n');
        }
        readLine(line);
    }
    return true;
}

void DocMarkupOutline::readLine(const QString& line)
{
    const int k = m_line++;
    const auto startsWith = [&line](const char* prefix) { return line.startsWith(QLatin1String(prefix)); };
    if (startsWith("\\split")) {
        OutlineNode* under = m_stack.empty() ? m_root : m_stack.back();
        m_chapter = under->addChild(OutlineNode::Chapter, k + 1);
    } else if (startsWith("\\title")) {
        if (m_chapter)
            m_chapter->name = line.mid(7);
    } else if (startsWith("\\contents down")) {
        if (m_chapter && int(m_stack.size()) < maximumDepth)
            m_stack.push_back(m_chapter);
    } else if (startsWith("\\contents up")) {
        if (!m_stack.empty()) {
            m_chapter = m_stack.back();
            m_stack.pop_back();
        }
    } else if (startsWith("\\section")) {
        if (m_chapter)
            m_chapter->addChild(OutlineNode::Section, k)->name = line.mid(9);
    } else if (startsWith("\\subsection")) {
        if (m_chapter)
            m_chapter->addChild(OutlineNode::Subsection, k)->name = line.mid(12);
    } else if (startsWith("\\task")) {
        if (m_chapter)
            m_chapter->addChild(OutlineNode::Task, k)->name = line.mid(6);
    }
}
