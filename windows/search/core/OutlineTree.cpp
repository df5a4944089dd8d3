#include "OutlineTree.h"

#include "base/Numbers.h"
#include "base/XMLData.h"
#include "base/XMLElement.h"
#include "qtx/FileHelpers.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <typeinfo>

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

// Element names repeat: one shared string per name, from a small table
// indexed by a hash of the name; a name that meets another in its slot
// takes the slot.
QString elementName(const char* name)
{
    if (!name)
        return QString();
    struct Slot {
        std::string name;
        QString converted;
    };
    thread_local std::array<Slot, 256> names;
    uint32_t hash = 2166136261u;
    size_t length = 0;
    for (; name[length]; ++length)
        hash = (hash ^ static_cast<unsigned char>(name[length])) * 16777619u;
    Slot& slot = names[(hash ^ (hash >> 8)) & 0xFF];
    if (slot.name.size() != length || std::memcmp(slot.name.data(), name, length) != 0 || slot.converted.isNull()) {
        slot.name.assign(name, length);
        slot.converted = QString::fromUtf8(name, int(length));
    }
    return slot.converted;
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

// "name=value" in one conversion.
QString attributeText(const char* name, const char* value)
{
    thread_local std::string text;
    text.assign(name);
    text += '=';
    if (value)
        text += value;
    return QString::fromUtf8(text.data(), int(text.size()));
}

uint32_t numberAttribute(const XMLElement* element, const char* name)
{
    const char* value = element->attribute(name);
    return value ? uint32_t(parseCNumber(value)) : 0;
}

// The UTF-16 length of UTF-8 text.
size_t utf16Units(const char* text, size_t length)
{
    size_t units = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        units += (c & 0xC0) != 0x80 ? 1 : 0;
        units += c >= 0xF0 ? 1 : 0;
    }
    return units;
}

// A text's words: runs of ASCII white space become one blank, none at either
// end. units is the UTF-16 length of a blank and the words, high the bits of
// every byte or'ed.
struct TextWords {
    std::string words;
    size_t units = 0;
    unsigned char high = 0;

    void read(const char* text)
    {
        words.clear();
        high = 0;
        bool gap = false;
        for (const char* c = text ? text : ""; *c;) {
            if (isAsciiSpace(*c)) {
                gap = !words.empty();
                ++c;
                continue;
            }
            const char* run = c;
            unsigned char bits = 0;
            while (*c && !isAsciiSpace(*c))
                bits |= static_cast<unsigned char>(*c++);
            if (gap)
                words += ' ';
            gap = false;
            words.append(run, size_t(c - run));
            high |= bits;
        }
        units = 1 + utf16Units(words.data(), words.size());
    }

    // QString::fromUtf8(text).simplified().
    QString simplified() const
    {
        if (high < 0x80)
            return QString::fromLatin1(words.data(), int(words.size()));
        return QString::fromUtf8(words.data(), int(words.size())).simplified();
    }
};

// An element's summary as it is gathered: its attributes, then the words of
// the texts of its content in document order while it is shorter than 100
// UTF-16 units. Runs of ASCII white space are folded on the way; units counts
// the length before folding, as each attribute and each text is appended
// after a blank.
struct SummaryBuilder {
    OutlineNode* row = nullptr;
    const XMLElement* element = nullptr;
    size_t depth = 0;
    std::string text;
    size_t units = 0;
    bool blank = false;
    unsigned char high = 0;
    // The text's row when the summary is that text alone: the two share
    // one string.
    QString sole;

    void start(const XMLElement* from)
    {
        element = from;
        text.clear();
        units = 0;
        blank = false;
        high = 0;
        sole = QString();
        for (const XMLAttribute& attribute : from->attributes()) {
            const char* name = attribute.name ? attribute.name : "";
            const char* value = attribute.value ? attribute.value : "";
            const size_t nameLength = std::strlen(name);
            const size_t valueLength = std::strlen(value);
            units += 4 + utf16Units(name, nameLength) + utf16Units(value, valueLength);
            blank = !text.empty();
            fold(name, nameLength);
            fold("=\"", 2);
            fold(value, valueLength);
            fold("\"", 1);
        }
    }

    bool full() const { return units >= 100; }

    // rowText is the text's own row text, if any.
    void addText(const TextWords& words, const QString& rowText = QString())
    {
        units += words.units;
        if (words.words.empty()) {
            blank = !text.empty();
            return;
        }
        sole = text.empty() ? rowText : QString();
        if (!text.empty())
            text += ' ';
        blank = false;
        text += words.words;
        high |= words.high;
    }

    QString finish() const
    {
        if (!sole.isNull())
            return sole;
        if (high < 0x80)
            return QString::fromLatin1(text.data(), int(text.size()));
        return QString::fromUtf8(text.data(), int(text.size())).simplified();
    }

private:
    // Each run of other characters is appended whole.
    void fold(const char* from, size_t length)
    {
        const char* end = from + length;
        while (from < end) {
            if (isAsciiSpace(*from)) {
                blank = !text.empty();
                ++from;
                continue;
            }
            const char* run = from;
            unsigned char bits = 0;
            while (from < end && !isAsciiSpace(*from))
                bits |= static_cast<unsigned char>(*from++);
            if (blank) {
                text += ' ';
                blank = false;
            }
            text.append(run, size_t(from - run));
            high |= bits;
        }
    }
};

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
    // The buffers keep their room from one element to the next.
    thread_local SummaryBuilder summary;
    thread_local TextWords words;
    thread_local std::vector<const XMLNode*> pending;
    summary.start(element);
    pending.clear();
    // Depth first through the content, in document order, until the summary
    // is long enough.
    if (element->firstChild())
        pending.push_back(element->firstChild());
    while (!pending.empty() && !summary.full()) {
        const XMLNode* node = pending.back();
        pending.pop_back();
        if (node->nextSibling())
            pending.push_back(node->nextSibling());
        const NodeKind kind = nodeKind(node);
        if (kind == NodeKind::Text) {
            words.read(static_cast<const XMLData*>(node)->text());
            summary.addText(words);
        } else if (kind == NodeKind::Element && node->firstChild()) {
            pending.push_back(node->firstChild());
        }
    }
    return summary.finish();
}

size_t appendXmlOutline(OutlineNode* parent, const XMLNode* first, bool registerMode, bool flat, size_t rowLimit)
{
    size_t rows = 0;
    // Each entry: the next node of a sibling chain, the row it goes under
    // and its depth.
    struct Pending {
        const XMLNode* node;
        OutlineNode* under;
        size_t depth;
    };
    std::vector<Pending> pending;
    std::vector<const XMLAttribute*> attributes;
    // The summaries of the elements around the walk that are still short, in
    // depth order: each text of the walk goes to all of them, which reads the
    // document once. The entries past `open` keep their buffers.
    thread_local std::vector<SummaryBuilder> summaries;
    size_t open = 0;
    thread_local TextWords words;
    if (first)
        pending.push_back({first, parent, 0});
    while (!pending.empty() && rows < rowLimit) {
        const Pending next = pending.back();
        const XMLNode* node = next.node;
        OutlineNode* under = next.under;
        pending.pop_back();
        if (node->nextSibling())
            pending.push_back({node->nextSibling(), under, next.depth});
        // The content of the elements at this depth or deeper has ended.
        while (open > 0 && summaries[open - 1].depth >= next.depth) {
            --open;
            summaries[open].row->summary = summaries[open].finish();
        }
        const NodeKind kind = nodeKind(node);
        if (kind == NodeKind::Element) {
            auto* element = static_cast<const XMLElement*>(node);
            OutlineNode* row = under->addChild(OutlineNode::Element, node->line());
            ++rows;
            row->name = elementName(element->name());
            row->markup = !flat;
            if (open == summaries.size())
                summaries.emplace_back();
            SummaryBuilder& summary = summaries[open];
            summary.row = row;
            summary.depth = next.depth;
            summary.start(element);
            if (summary.full() || !node->firstChild())
                row->summary = summary.finish();
            else
                ++open;
            // In name order; a later attribute of a name replaces an earlier one.
            attributes.clear();
            for (const XMLAttribute& attribute : element->attributes())
                attributes.push_back(&attribute);
            std::stable_sort(attributes.begin(), attributes.end(), [](const XMLAttribute* a, const XMLAttribute* b) {
                return std::strcmp(a->name ? a->name : "", b->name ? b->name : "") < 0;
            });
            // Room for the attribute rows and one row per child node.
            size_t room = attributes.size();
            for (const XMLNode* child = node->firstChild(); child; child = child->nextSibling())
                ++room;
            row->children.reserve(room);
            for (size_t i = 0; i < attributes.size() && rows < rowLimit; ++i) {
                const char* name = attributes[i]->name ? attributes[i]->name : "";
                if (i + 1 < attributes.size() &&
                    std::strcmp(name, attributes[i + 1]->name ? attributes[i + 1]->name : "") == 0)
                    continue;
                OutlineNode* attributeRow = row->addChild(OutlineNode::Attribute, node->line());
                ++rows;
                attributeRow->name = attributeText(name, attributes[i]->value);
            }
            if (registerMode) {
                row->registerName = utf8(element->attribute("name"));
                row->access = utf8(element->attribute("access"));
                row->size = numberAttribute(element, "size");
                row->start = numberAttribute(element, "start");
                row->address = numberAttribute(element, "address");
            }
            if (node->firstChild())
                pending.push_back({node->firstChild(), row, next.depth + 1});
        } else if (kind == NodeKind::Comment) {
            auto* comment = static_cast<const XMLComment*>(node);
            under->addChild(OutlineNode::Comment, node->line())->name = outlineCommentText(comment->text());
            ++rows;
        } else if (kind == NodeKind::Text) {
            words.read(static_cast<const XMLData*>(node)->text());
            const QString text = words.words.empty() ? QString() : words.simplified();
            // Every open summary takes the text; those now long enough are
            // done and leave, the others keep their order.
            size_t kept = 0;
            for (size_t i = 0; i < open; ++i) {
                SummaryBuilder& summary = summaries[i];
                summary.addText(words, text);
                if (summary.full()) {
                    summary.row->summary = summary.finish();
                    continue;
                }
                if (kept != i)
                    std::swap(summaries[kept], summary);
                ++kept;
            }
            open = kept;
            if (!text.isEmpty()) {
                under->addChild(OutlineNode::Text, node->line())->name = text;
                ++rows;
            }
        }
    }
    // Stopped at the row cap: the content of the open elements was not all
    // read.
    const bool complete = pending.empty();
    while (open > 0) {
        --open;
        SummaryBuilder& summary = summaries[open];
        summary.row->summary = complete ? summary.finish() : outlineElementSummary(summary.element);
    }
    // A huge or deep document leaves no large buffers behind.
    constexpr size_t keptBuffer = 4096;
    if (summaries.size() > 64)
        summaries.resize(64);
    for (SummaryBuilder& summary : summaries)
        if (summary.text.capacity() > keptBuffer)
            std::string().swap(summary.text);
    if (words.words.capacity() > keptBuffer)
        std::string().swap(words.words);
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
    QFile file;
    if (!openRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Text))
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
