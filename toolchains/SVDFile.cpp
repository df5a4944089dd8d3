/*
 * Turns a CMSIS-SVD device description into a tree of RegisterGroup, Register, BitField and Enum
 * elements, and fills the interrupt name table and the core facts. The file entry points parse the
 * XML and hand it to readDevice, which sets up a Reader for the read and walks down from
 * peripherals through registers and fields to enumerated values. Each level resolves "derivedFrom"
 * through the Reader, creates elements with newElement and queues them in a ChildChain that
 * attaches them when its scope ends. The Reader also holds the budgets: a negative elementsLeft
 * means that the read is being abandoned, and the loops test it to stop. Interrupt slots have to
 * be allocated before a read, or the interrupts are dropped.
 */
#include "SVDFile.h"

#include "base/XMLData.h"
#include "base/XMLDocument.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

// Most elements one read may create: "dim" arrays inside "dim" clusters can
// otherwise ask for billions.
constexpr long kMaxElements = 1000000;
// Longest "derivedFrom" chain followed; real files derive once or twice.
constexpr int kMaxDerivationSteps = 32;
// Most attribute text one read may copy: each array element copies its
// register's description.
constexpr long kMaxTextBytes = 256L * 1024 * 1024;

const XMLElement* asElement(const XMLNode* node)
{
    // Gives null for text nodes and for a null node, so callers test only the result.
    return dynamic_cast<const XMLElement*>(node);
}

bool isNamed(const XMLElement* element, const char* tag)
{
    const char* name = element->name();
    return name && strcmp(name, tag) == 0;
}

const XMLElement* firstChildElement(const XMLElement* element, const char* tag)
{
    // A null element is accepted because callers pass an absent base straight through.
    if (!element)
        return nullptr;
    for (const XMLNode* node = element->firstChild(); node; node = node->nextSibling()) {
        const XMLElement* child = asElement(node);
        if (child && isNamed(child, tag))
            return child;
    }
    return nullptr;
}

const XMLElement* findElementOrInherited(const XMLElement* element, const XMLElement* base, const char* tag)
{
    // The element's own child wins even when it is empty. inheritedChildText differs: it falls
    // back to the base when the text is empty.
    if (const XMLElement* child = firstChildElement(element, tag))
        return child;
    return firstChildElement(base, tag);
}

std::vector<const XMLElement*> childElements(const XMLElement* element, const char* tag)
{
    std::vector<const XMLElement*> result;
    for (const XMLNode* node = element->firstChild(); node; node = node->nextSibling()) {
        const XMLElement* child = asElement(node);
        if (child && isNamed(child, tag))
            result.push_back(child);
    }
    return result;
}

std::string elementText(const XMLElement* element)
{
    std::string text;
    if (!element)
        return text;
    // Joins the text nodes directly under the element; text inside nested elements is left out and
    // white space is kept.
    for (const XMLNode* node = element->firstChild(); node; node = node->nextSibling()) {
        if (const XMLData* data = dynamic_cast<const XMLData*>(node)) {
            if (const char* part = data->text())
                text += part;
        }
    }
    return text;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The text without surrounding white space, as [begin, end).
void trimmed(const std::string& text, const char*& begin, const char*& end)
{
    begin = text.data();
    end = begin + text.size();
    while (begin < end && isSpace(*begin))
        ++begin;
    while (end > begin && isSpace(end[-1]))
        --end;
}

// Digits of [begin, end) in radix; false when one is no digit of it or the
// value passes limit.
bool accumulate(const char* begin, const char* end, unsigned radix, uint64_t limit, uint64_t& value)
{
    // Empty input is refused here, so blank text never passes as the number 0.
    if (begin == end)
        return false;
    value = 0;
    for (const char* p = begin; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else
            return false;
        if (digit >= radix)
            return false;
        // The limit is tested after each digit. Callers pass at most 32-bit limits, so value is
        // below 2^32 before the next multiplication and cannot overflow 64 bits.
        value = value * radix + digit;
        if (value > limit)
            return false;
    }
    return true;
}

// An unsigned 32-bit decimal number; false when the text is none.
bool decimalValue(const std::string& text, uint32_t& value)
{
    const char* begin;
    const char* end;
    trimmed(text, begin, end);
    uint64_t result;
    // A leading zero has no special meaning here: "010" is 10, while cNumberOrZero reads it as
    // octal 8.
    if (!accumulate(begin, end, 10, UINT32_MAX, result))
        return false;
    value = static_cast<uint32_t>(result);
    return true;
}

uint32_t decimalOrZero(const std::string& text)
{
    uint32_t value;
    return decimalValue(text, value) ? value : 0;
}

// C notation: "0x" hexadecimal, a leading 0 octal, else decimal; an
// optional sign when isSigned. Not a number, or out of range, gives 0.
int64_t cNumberOrZero(const std::string& text, bool isSigned)
{
    const char* begin;
    const char* end;
    trimmed(text, begin, end);
    bool negative = false;
    if (isSigned && begin < end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    unsigned radix = 10;
    // At least one character must follow the prefix. "0x20" gives 32 and "010" gives 8; a bare
    // "0x" falls into the octal branch, where "x" is no digit, and gives 0. A single "0" stays
    // decimal.
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        radix = 16;
        begin += 2;
    } else if (end - begin > 1 && begin[0] == '0') {
        radix = 8;
        ++begin;
    }
    // The negative range reaches one further than the positive: "-2147483648" is accepted, while
    // "2147483648" gives 0 when isSigned is set and its own value when it is not.
    const uint64_t limit = isSigned ? (negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX)) : UINT32_MAX;
    uint64_t value;
    if (!accumulate(begin, end, radix, limit, value))
        return 0;
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

std::string upperCased(const char* text)
{
    std::string result(text ? text : "");
    // toupper is undefined for negative char values, hence the cast to unsigned char.
    for (char& c : result)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return result;
}

// The text with its first "%s" replaced.
std::string replaceFirstPlaceholder(const std::string& text, const std::string& replacement)
{
    const size_t at = text.find("%s");
    if (at == std::string::npos)
        return text;
    std::string result = text;
    // Only the two characters of the placeholder go, so brackets around it stay: "CH[%s]" with "3"
    // becomes "CH[3]".
    result.replace(at, 2, replacement);
    return result;
}

std::string indexText(const std::vector<std::string>& indices, uint64_t i)
{
    // Positions past the end of the index list are named by their number: with the indices A and
    // B, instance 2 is called "2".
    return i < indices.size() ? indices[i] : std::to_string(i);
}

char* copyText(const std::string& text)
{
    return duplicateString(text.data(), text.size());
}

bool nameEquals(const XMLElement* element, const char* name)
{
    const XMLElement* nameChild = firstChildElement(element, "name");
    if (!nameChild)
        return false;
    // An empty name matches any element that has a "name" child. Reader::find keeps the same rule
    // through anyNamed.
    return !*name || elementText(nameChild) == name;
}

// Post-order search: each node's descendants before the node itself.
const XMLElement* findNamedInSubtree(const XMLNode* node, const char* tag, const char* name)
{
    for (; node; node = node->nextSibling()) {
        // Searching the children first means that a match nested inside another matching element
        // wins over the outer one. indexSubtree walks in the same order and must keep doing so.
        if (const XMLElement* found = findNamedInSubtree(node->firstChild(), tag, name))
            return found;
        const XMLElement* element = asElement(node);
        if (element && isNamed(element, tag) && nameEquals(element, name))
            return element;
    }
    return nullptr;
}

// Follows the "derivedFrom" chain from element with lookup, stopping where
// a name finds nothing, an element seen before or after kMaxDerivationSteps.
template <class Lookup> const XMLElement* followDerivation(const XMLElement* element, Lookup lookup)
{
    const char* derivedFrom = element->attribute("derivedFrom");
    if (!derivedFrom)
        return nullptr;
    // The starting element counts as visited, so an element that names itself, or a ring of
    // elements, ends the walk.
    std::unordered_set<const XMLElement*> visited{element};
    const XMLElement* result = nullptr;
    for (int step = 0; derivedFrom && step < kMaxDerivationSteps; ++step) {
        const XMLElement* found = lookup(derivedFrom);
        if (!found || !visited.insert(found).second)
            break;
        // The last element reached is the result: when A derives from B and B from C, the base of
        // A is C.
        result = found;
        derivedFrom = found->attribute("derivedFrom");
    }
    return result;
}

int countLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Counting starts at 1 because a file without a line feed still has one line; 0 is left for a
    // file that cannot be opened.
    int lines = 1;
    char buffer[65536];
    qint64 got;
    while ((got = file.read(buffer, sizeof buffer)) > 0)
        lines += static_cast<int>(std::count(buffer, buffer + got, '\n'));
    return lines;
}

// True when the file holds the start of an element.
bool hasElementStart(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    for (int i = 0; i + 1 < text.size(); ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i + 1]);
        // Declarations, comments and closing tags do not count, as "?", "!" or "/" follows their
        // "<".
        if (text[i] == '<' && (isalpha(next) || next == '_' || next == ':'))
            return true;
    }
    return false;
}

} // namespace

// Appends elements to a parent in linear time: the chain is linked first and
// handed to the parent in one step.
class SVDFile::ChildChain {
public:
    explicit ChildChain(XMLElement* parent) : m_parent(parent) {}
    ChildChain(const ChildChain&) = delete;
    ChildChain& operator=(const ChildChain&) = delete;
    // Attaching in the destructor means that a function that returns early still hands over the
    // nodes it has queued. The parent must therefore outlive the chain.
    ~ChildChain() { attach(); }

    void add(XMLNode* node)
    {
        // Nodes are linked only to each other here. Until attach runs, the parent does not list
        // them.
        if (m_last)
            m_last->setNextSibling(node);
        else
            m_first = node;
        m_last = node;
    }
    void attach()
    {
        // With nothing queued this does nothing, so the destructor may run after an explicit
        // attach.
        if (!m_first)
            return;
        // The parent's existing children are walked once per chain, not once per node, and stay in
        // front of the new ones. A null last means that the parent has no children yet.
        XMLNode* last = m_parent->firstChild();
        while (last && last->nextSibling())
            last = last->nextSibling();
        m_parent->insertAfter(last, m_first);
        m_first = m_last = nullptr;
    }

private:
    XMLElement* m_parent;
    XMLNode* m_first = nullptr;
    XMLNode* m_last = nullptr;
};

// The state of one read: its element, cluster-instance and text budgets and
// the indices of the derivation lookups.
class SVDFile::Reader {
public:
    // One lookup table for a tag within a scope: byName maps a name to the first element bearing
    // it, and anyNamed answers the empty name.
    struct NameIndex {
        bool built = false;
        const XMLElement* anyNamed = nullptr;
        std::unordered_map<std::string, const XMLElement*> byName;
    };

    const XMLDocument* document = nullptr;
    // Zero means that the budget is used up exactly, which is still a success; a negative value
    // marks the read as failed and is what the loops test.
    long elementsLeft = kMaxElements;
    long clusterInstancesLeft = kMaxElements;
    long textLeft = kMaxTextBytes;
    NameIndex fields;
    NameIndex enumeratedValues;

    // The element a whole-document "derivedFrom" of tag names, as
    // findNamedElement would find it.
    const XMLElement* lookup(NameIndex& index, const char* tag, const char* name)
    {
        // The index is built at the first lookup, so a document whose fields derive from nothing
        // is never walked for it.
        if (!index.built) {
            index.built = true;
            indexSubtree(document ? document->root() : nullptr, tag, index);
        }
        return find(index, name);
    }

    // Sets the attribute, or spends the element budget once the text budget is spent.
    void setText(XMLElement* element, const char* name, const std::string& value)
    {
        // The budget is charged before the copy is made. Setting elementsLeft to -1 makes the next
        // newElement fail, which brings the text limit to the same stop as the element limit.
        textLeft -= static_cast<long>(value.size());
        if (textLeft < 0) {
            elementsLeft = -1;
            return;
        }
        element->setAttribute(duplicateString(name, strlen(name)), copyText(value));
    }
    void setTextIfAny(XMLElement* element, const char* name, const std::string& value)
    {
        if (!value.empty())
            setText(element, name, value);
    }

    // findDerivedBase among the siblings from scopeStart, indexed per scope
    // and remembered per element: registers are read again for each cluster
    // instance and derived peripheral.
    const XMLElement* siblingBase(const XMLNode* scopeStart, const char* tag, const XMLElement* element)
    {
        return base(element, [&](const char* name) {
            // The first sibling stands for the whole scope, so registers of the same name in two
            // peripherals get separate entries.
            NameIndex& index = siblings[{scopeStart, tag}];
            if (!index.built) {
                index.built = true;
                indexSiblings(scopeStart, tag, index);
            }
            return find(index, name);
        });
    }
    // followDerivation through the whole-document index of tag.
    const XMLElement* documentBase(NameIndex& index, const char* tag, const XMLElement* element)
    {
        return base(element, [&](const char* name) { return lookup(index, tag, name); });
    }

private:
    // Keys and values point into the source document, which has to stay alive and unchanged while
    // the reader is in use.
    std::map<std::pair<const XMLNode*, std::string>, NameIndex> siblings;
    // The element alone is a sufficient key because an element is always looked up with the same
    // tag and scope.
    std::unordered_map<const XMLElement*, const XMLElement*> bases;

    template <class Lookup> const XMLElement* base(const XMLElement* element, Lookup lookup)
    {
        // A remembered null counts as an answer too: elements without a base are not resolved
        // again.
        const auto known = bases.find(element);
        if (known != bases.end())
            return known->second;
        const XMLElement* result = followDerivation(element, lookup);
        bases.emplace(element, result);
        return result;
    }
    static const XMLElement* find(const NameIndex& index, const char* name)
    {
        if (!*name)
            return index.anyNamed;
        const auto found = index.byName.find(name);
        return found == index.byName.end() ? nullptr : found->second;
    }
    static void addNamed(const XMLNode* node, const char* tag, NameIndex& index)
    {
        const XMLElement* element = asElement(node);
        if (!element || !isNamed(element, tag))
            return;
        // An element without a "name" child can never be the target of a lookup, so it is not
        // indexed.
        const XMLElement* nameChild = firstChildElement(element, "name");
        if (!nameChild)
            return;
        if (!index.anyNamed)
            index.anyNamed = element;
        // emplace leaves an existing entry alone, so among duplicate names the first in walking
        // order wins, as it does in findNamedElement.
        index.byName.emplace(elementText(nameChild), element);
    }
    static void indexSiblings(const XMLNode* node, const char* tag, NameIndex& index)
    {
        for (; node; node = node->nextSibling())
            addNamed(node, tag, index);
    }
    static void indexSubtree(const XMLNode* node, const char* tag, NameIndex& index)
    {
        for (; node; node = node->nextSibling()) {
            // Children are entered before the node itself to match the order of
            // findNamedInSubtree; the order decides which of two equal names is kept.
            indexSubtree(node->firstChild(), tag, index);
            addNamed(node, tag, index);
        }
    }
};

std::string childText(const XMLElement* element, const char* tag, bool hexPrefix)
{
    std::string text = elementText(firstChildElement(element, tag));
    // Brings the prefix to lower case, so "0X40000000" becomes "0x40000000". The digits are left
    // as written.
    if (hexPrefix && text.size() >= 2 && text[0] == '0' && text[1] == 'X')
        text[1] = 'x';
    return text;
}

std::string inheritedChildText(const XMLElement* element, const XMLElement* base, const char* tag)
{
    std::string text = childText(element, tag);
    // An empty child of the element counts as missing, so the base is asked in that case too.
    if (text.empty() && base)
        text = childText(base, tag);
    return text;
}

const XMLElement* findNamedElement(const XMLNode* scopeStart, const char* tag, bool wholeDocument, const char* name)
{
    // The whole-document search descends from scopeStart and its following siblings, while the
    // other form looks at those siblings alone.
    if (wholeDocument)
        return findNamedInSubtree(scopeStart, tag, name);
    for (const XMLNode* node = scopeStart; node; node = node->nextSibling()) {
        const XMLElement* element = asElement(node);
        if (element && isNamed(element, tag) && nameEquals(element, name))
            return element;
    }
    return nullptr;
}

const XMLElement* findDerivedBase(const XMLNode* scopeStart, const char* tag, bool wholeDocument,
                                  const XMLElement* element)
{
    return followDerivation(element,
                            [&](const char* name) { return findNamedElement(scopeStart, tag, wholeDocument, name); });
}

std::vector<std::string> parseDimIndex(const XMLElement* dimIndex, size_t limit)
{
    std::vector<std::string> result;
    const std::string text = elementText(dimIndex);
    std::vector<std::string> parts;
    size_t from = 0;
    // Splits at "-" first to recognise a range. Empty pieces are skipped, and from passes the end
    // of the text after the last piece, which ends the loop.
    while (from <= text.size()) {
        size_t to = text.find('-', from);
        if (to == std::string::npos)
            to = text.size();
        if (to > from)
            parts.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    // Exactly two pieces make a range with both ends included: "3-6" gives 3, 4, 5 and 6. When the
    // last number is below the first the list is empty, and indexText then numbers the instances
    // from 0.
    if (parts.size() == 2) {
        const uint64_t first = decimalOrZero(parts[0]);
        const uint64_t last = decimalOrZero(parts[1]);
        // The 64-bit counter cannot wrap when last is the largest 32-bit number, and limit, the
        // array's element count, keeps a huge range from filling memory.
        for (uint64_t i = first; i <= last && result.size() < limit; ++i)
            result.push_back(std::to_string(i));
        return result;
    }
    // Any other text is a comma-separated list, such as "A,B,C". Empty entries are skipped, so
    // "A,,B" gives two names.
    from = 0;
    while (from <= text.size() && result.size() < limit) {
        size_t to = text.find(',', from);
        if (to == std::string::npos)
            to = text.size();
        if (to > from)
            result.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return result;
}

std::string convertDescription(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // This matches the two characters backslash and "n" as typed in the description, not a
        // real line feed. Any other backslash, including one at the very end, is copied unchanged.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += "<br/>";
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

SVDFile::SVDFile() = default;

SVDFile::~SVDFile()
{
    freeInterruptNames();
}

bool SVDFile::parseFile(const QString& path, XMLDocument& svd)
{
    const std::string file = path.toLocal8Bit().toStdString();
    // A successful load can still leave no root, for instance when no element is ever completed,
    // so that case gets a message of its own with the last line of the file.
    if (svd.load(QFile::encodeName(path).constData())) {
        if (svd.root())
            return true;
        const int lines = countLines(path);
        const char* what = hasElementStart(path) ? "unexpected end of file" : "no XML element";
        setError((file + ": " + what + " : line " + std::to_string(lines)).c_str(), lines);
        return false;
    }
    if (svd.errorLine() == 0 && strncmp(svd.errorText(), "couldn't read", 13) == 0) {
        setError(svd.errorText(), 0);
        return false;
    }
    // The parser counts lines from 0, while reported lines start at 1.
    const int line = svd.errorLine() + 1;
    setError((file + ": " + svd.errorText() + " : line " + std::to_string(line)).c_str(), line);
    return false;
}

bool SVDFile::readFile(const QString& path, int options, const char* skippedFieldPrefix)
{
    setError("", 0);
    // The cast holds only as long as createElement makes a MemoryMapElement for this tag. The 9 is
    // the length of "Processor".
    MemoryMapElement* processor = static_cast<MemoryMapElement*>(createElement(duplicateString("Processor", 9)));
    setRoot(processor);
    m_filePath = path;
    // The time stamp is taken before parsing: if the file is written during the read,
    // isFileUnchanged later sees a difference and the file is loaded again.
    m_fileTime = QFileInfo(path).lastModified();
    processor->setLoadTime(m_fileTime);
    XMLDocument svd(1);
    if (!parseFile(path, svd))
        return false;
    // The same element serves as device and as parent of the groups, so the device name and the
    // register groups end up on the root.
    if (!readDevice(&svd, processor, processor, options, skippedFieldPrefix)) {
        prefixErrorWithPath(path);
        return false;
    }
    return true;
}

bool SVDFile::readDocument(const XMLDocument* svd, int options, const char* skippedFieldPrefix)
{
    // No path or time stamp is recorded here, so isFileUnchanged keeps answering for the last
    // readFile.
    setError("", 0);
    XMLElement* processor = createElement(duplicateString("Processor", 9));
    setRoot(processor);
    return readDevice(svd, processor, processor, options, skippedFieldPrefix);
}

bool SVDFile::readFileInto(const QString& path, XMLElement* deviceElement, XMLElement* groupParent, int options,
                           const char* skippedFieldPrefix)
{
    // The current root, path and time stamp are left alone; the results go into the caller's
    // elements. A null deviceElement just leaves out the device name and description.
    setError("", 0);
    XMLDocument svd(1);
    if (!parseFile(path, svd))
        return false;
    if (!readDevice(&svd, deviceElement, groupParent, options, skippedFieldPrefix)) {
        prefixErrorWithPath(path);
        return false;
    }
    return true;
}

void SVDFile::prefixErrorWithPath(const QString& path)
{
    // The complete message is built in a temporary string before setError replaces the old text it
    // was made from. The line number is carried over unchanged.
    setError((path.toLocal8Bit().toStdString() + ": " + errorText()).c_str(), errorLine());
}

bool SVDFile::readDevice(const XMLDocument* svd, XMLElement* deviceElement, XMLElement* groupParent, int options,
                         const char* skippedFieldPrefix)
{
    const XMLElement* device = nullptr;
    for (const XMLNode* node = svd ? svd->root() : nullptr; node && !device; node = node->nextSibling()) {
        const XMLElement* element = asElement(node);
        if (element && isNamed(element, "device"))
            device = element;
    }
    if (!device) {
        const XMLElement* root = svd ? svd->root() : nullptr;
        const int line = root ? root->line() + 1 : 0;
        char text[256];
        snprintf(text, sizeof text, "no \"device\" element : line %d", line);
        setError(text, line);
        return false;
    }

    // Each read starts with fresh budgets and empty indices, so the limits apply per call even
    // when several files are read into one tree.
    Reader reader;
    reader.document = svd;
    m_reader = &reader;
    // Nothing points at the reader once it is gone, an exception or not.
    struct ReaderScope {
        // Declared after reader, the guard is destroyed before it and clears m_reader while the
        // object still exists.
        Reader*& reader;
        ~ReaderScope() { reader = nullptr; }
    } scope{m_reader};

    if (deviceElement) {
        m_reader->setText(deviceElement, "name", childText(device, "name"));
        if (!(options & NoDescriptions))
            m_reader->setTextIfAny(deviceElement, "description", convertDescription(childText(device, "description")));
    }
    // The defaults stay text until a register needs them, which lets an empty string mean "not
    // given" at each level of the fallback.
    DeviceDefaults defaults;
    defaults.width = childText(device, "width");
    defaults.size = childText(device, "size");
    defaults.access = childText(device, "access");
    defaults.resetValue = childText(device, "resetValue");
    defaults.resetMask = childText(device, "resetMask");

    if (const XMLElement* peripherals = firstChildElement(device, "peripherals")) {
        // The chain attaches its groups at the end of this block, before the budget is checked, so
        // a read that fails for size leaves the groups made so far in the tree.
        ChildChain groups(groupParent);
        for (const XMLElement* peripheral : childElements(peripherals, "peripheral")) {
            readPeripheral(peripherals, peripheral, groups, options, skippedFieldPrefix, defaults);
            if (reader.elementsLeft < 0)
                break;
        }
    }
    if (!(options & SkipCpu)) {
        if (const XMLElement* cpu = firstChildElement(device, "cpu"))
            readCpu(cpu);
    }
    // Exhausted cluster instances also arrive here and are reported as too many elements. Only a
    // negative textLeft selects the message about text.
    if (reader.elementsLeft < 0) {
        char text[256];
        if (reader.textLeft < 0)
            snprintf(text, sizeof text, "register description too large (more than %ld bytes of text) : line %d",
                     kMaxTextBytes, device->line() + 1);
        else
            snprintf(text, sizeof text, "register description too large (more than %ld elements) : line %d",
                     kMaxElements, device->line() + 1);
        setError(text, device->line() + 1);
        return false;
    }
    return true;
}

void SVDFile::readPeripheral(const XMLElement* peripherals, const XMLElement* peripheral, ChildChain& groups,
                             int options, const char* skippedFieldPrefix, const DeviceDefaults& defaults)
{
    // A peripheral derives from a sibling. It inherits the description, the name affixes, the size
    // and the registers, but its name and base address are read from itself alone, since they set
    // the copy apart.
    const XMLElement* base = m_reader->siblingBase(peripherals->firstChild(), "peripheral", peripheral);
    const std::string name = childText(peripheral, "name");
    const std::string baseAddress = childText(peripheral, "baseAddress", true);
    std::string description;
    if (!(options & NoDescriptions))
        description = convertDescription(inheritedChildText(peripheral, base, "description"));
    const std::string prepend = inheritedChildText(peripheral, base, "prependToName");
    const std::string append = inheritedChildText(peripheral, base, "appendToName");
    const std::string size = inheritedChildText(peripheral, base, "size");

    // The "registers" container is taken as a whole: a peripheral with a container of its own gets
    // none of the base's registers.
    if (const XMLElement* container = findElementOrInherited(peripheral, base, "registers")) {
        const std::vector<const XMLElement*> clusters = childElements(container, "cluster");
        const bool hasRegisters = firstChildElement(container, "register") != nullptr;
        // Clusters are alternative views of the same addresses when there are no plain registers,
        // all share one offset and each later one names the first as its alternateCluster. Each
        // view becomes a group of its own: clusters A and B of peripheral P give "P (A)" and "P
        // (B)".
        bool alternate = !clusters.empty() && !hasRegisters;
        if (alternate) {
            const std::string offset = childText(clusters[0], "addressOffset");
            const std::string firstName = childText(clusters[0], "name");
            for (size_t i = 1; i < clusters.size() && alternate; ++i)
                alternate = childText(clusters[i], "addressOffset") == offset &&
                            childText(clusters[i], "alternateCluster") == firstName;
        }
        if (alternate) {
            for (const XMLElement* cluster : clusters) {
                XMLElement* group = newElement("RegisterGroup");
                if (!group)
                    return;
                // The group joins the chain before it is filled, so an early stop further down
                // does not lose it.
                groups.add(group);
                m_reader->setText(group, "name", name + " (" + childText(cluster, "name") + ")");
                m_reader->setText(group, "start", baseAddress);
                m_reader->setTextIfAny(group, "description", description);
                ChildChain registers(group);
                readRegisterList(cluster, registers, options, skippedFieldPrefix, defaults, prepend, append, size,
                                 nullptr);
            }
        } else if (XMLElement* group = newElement("RegisterGroup")) {
            groups.add(group);
            m_reader->setText(group, "name", name);
            m_reader->setText(group, "start", baseAddress);
            m_reader->setTextIfAny(group, "description", description);
            ChildChain registers(group);
            readRegisterList(container, registers, options, skippedFieldPrefix, defaults, prepend, append, size,
                             nullptr);
            // Cluster registers go into the same chain after the plain ones, so a peripheral
            // remains one group with its plain registers first.
            for (const XMLElement* cluster : clusters)
                expandCluster(cluster, registers, options, skippedFieldPrefix, defaults, prepend, append, size);
        }
    }
    if (!(options & SkipInterrupts)) {
        // Interrupts are taken from the peripheral itself and not from its base, whose numbers
        // belong to the base.
        for (const XMLElement* interrupt : childElements(peripheral, "interrupt"))
            readInterrupt(interrupt);
    }
}

void SVDFile::expandCluster(const XMLElement* cluster, ChildChain& registers, int options,
                            const char* skippedFieldPrefix, const DeviceDefaults& defaults, const std::string& prepend,
                            const std::string& append, const std::string& peripheralSize)
{
    const std::string dimText = childText(cluster, "dim");
    // Without "dim" the cluster occurs once. A "dim" that is 0 or not a number gives 0, and the
    // cluster then adds nothing.
    const uint64_t count = dimText.empty() ? 1 : static_cast<uint64_t>(cNumberOrZero(dimText, false));
    // Testing the count first also bounds the index list that parseDimIndex builds from it.
    if (!reserveElements(count))
        return;
    const std::string increment = childText(cluster, "dimIncrement");
    std::vector<std::string> indices;
    if (const XMLElement* dimIndex = firstChildElement(cluster, "dimIndex"))
        indices = parseDimIndex(dimIndex, count);
    const std::string name = childText(cluster, "name");
    const std::string offset = childText(cluster, "addressOffset");
    for (uint64_t i = 0; i < count && m_reader->elementsLeft >= 0; ++i) {
        // Instances without registers create nothing, so they have a budget of their own.
        if (--m_reader->clusterInstancesLeft < 0) {
            m_reader->elementsLeft = -1;
            return;
        }
        const std::string clusterName = replaceFirstPlaceholder(name, indexText(indices, i));
        std::string prefix = offset;
        // The address stays an expression. With offset "0x100", increment "0x20" and i = 2 the
        // prefix is "0x100+2*0x20", and a register at "0x4" then starts at "+0x100+2*0x20+0x4".
        if (!increment.empty())
            prefix += "+" + std::to_string(i) + "*" + increment;
        // The cluster's name becomes part of each register name: "CH[%s]" at i = 2 turns register
        // "CTRL" into "CH[2].CTRL", after any prefix of the peripheral.
        readRegisterList(cluster, registers, options, skippedFieldPrefix, defaults, prepend + clusterName + ".", append,
                         peripheralSize, prefix.c_str());
    }
}

void SVDFile::readRegisters(const XMLDocument* svd, const XMLElement* container, XMLElement* group, int options,
                            const char* skippedFieldPrefix, const DeviceDefaults& device, const std::string& namePrefix,
                            const std::string& nameSuffix, const std::string& peripheralSize, const char* addressPrefix)
{
    Reader ownReader;
    // A call made while a read is in progress shares that read's budgets and indices. On its own
    // it works with a temporary reader, which must be unset again before the function returns.
    const bool standalone = !m_reader;
    if (standalone) {
        ownReader.document = svd;
        m_reader = &ownReader;
    }
    {
        ChildChain registers(group);
        readRegisterList(container, registers, options, skippedFieldPrefix, device, namePrefix, nameSuffix,
                         peripheralSize, addressPrefix);
    }
    if (standalone)
        m_reader = nullptr;
}

void SVDFile::readRegisterList(const XMLElement* container, ChildChain& registers, int options,
                               const char* skippedFieldPrefix, const DeviceDefaults& device,
                               const std::string& namePrefix, const std::string& nameSuffix,
                               const std::string& peripheralSize, const char* addressPrefix)
{
    for (const XMLElement* reg : childElements(container, "register")) {
        if (m_reader->elementsLeft < 0)
            break;
        const XMLElement* base = m_reader->siblingBase(container->firstChild(), "register", reg);
        uint64_t count = 1;
        uint64_t increment = 0;
        std::vector<std::string> indices;
        // Without "dim" the count stays 1 and the increment 0, so a plain register takes the same
        // path as an array of one.
        if (findElementOrInherited(reg, base, "dim")) {
            count = static_cast<uint64_t>(cNumberOrZero(inheritedChildText(reg, base, "dim"), false));
            increment = static_cast<uint64_t>(cNumberOrZero(inheritedChildText(reg, base, "dimIncrement"), false));
            if (!reserveElements(count))
                break;
            if (const XMLElement* dimIndex = findElementOrInherited(reg, base, "dimIndex"))
                indices = parseDimIndex(dimIndex, count);
        }

        const std::string offset = inheritedChildText(reg, base, "addressOffset");
        // The size comes from the first level that gives one: the register, its base, the
        // peripheral, the device's "size" and finally the device's "width".
        std::string sizeText = inheritedChildText(reg, base, "size");
        if (sizeText.empty())
            sizeText = peripheralSize;
        if (sizeText.empty())
            sizeText = device.size;
        if (sizeText.empty())
            sizeText = device.width;
        // C notation, as vendors write it ("0x20").
        uint32_t size = static_cast<uint32_t>(cNumberOrZero(sizeText, false));
        // SVD sizes are in bits. "0x20" is 32 and gives 4 bytes, or remains 32 when SizeInBits is
        // set.
        if (!(options & SizeInBits))
            size /= 8;
        const std::string sizeAttribute = std::to_string(size);
        const std::string name = childText(reg, "name");
        std::string accessText = inheritedChildText(reg, base, "access");
        if (accessText.empty())
            accessText = device.access;
        // Access values other than those tested below, and a missing one, count as readable and
        // writable.
        const char* access = "Read/Write";
        if (accessText == "read-only")
            access = "ReadOnly";
        else if (accessText == "write-only" || accessText == "writeOnce")
            access = "WriteOnly";
        // A readAction says that reading the register has a side effect, so this overrides
        // whatever access was worked out above.
        if (!childText(reg, "readAction").empty())
            access = "None";
        std::string description;
        if (!(options & NoDescriptions))
            description = convertDescription(inheritedChildText(reg, base, "description"));
        std::string resetValue = inheritedChildText(reg, base, "resetValue");
        if (resetValue.empty())
            resetValue = device.resetValue;
        std::string resetMask = inheritedChildText(reg, base, "resetMask");
        if (resetMask.empty())
            resetMask = device.resetMask;
        const XMLElement* fields = findElementOrInherited(reg, base, "fields");

        for (uint64_t i = 0; i < count; ++i) {
            XMLElement* element = newElement("Register");
            // newElement has already marked the budget as exceeded, so the outer loop stops at its
            // next test as well.
            if (!element)
                break;
            registers.add(element);
            // The leading "+" makes the address relative to the group's start. With offset "0x10"
            // and increment 4, element 0 starts at "+0x10" and element 3 at "+0x10+12".
            std::string start = "+";
            if (addressPrefix) {
                start += addressPrefix;
                start += "+";
            }
            start += offset;
            if (i * increment != 0)
                start += "+" + std::to_string(i * increment);
            m_reader->setText(element, "start", start);
            m_reader->setText(element, "size", sizeAttribute);
            // The placeholder is filled in only for arrays with a step. With the indices A and B,
            // "DATA%s" gives "DATAA" and "DATAB".
            const std::string ownName = increment != 0 ? replaceFirstPlaceholder(name, indexText(indices, i)) : name;
            m_reader->setText(element, "name", namePrefix + ownName + nameSuffix);
            m_reader->setText(element, "access", access);
            m_reader->setTextIfAny(element, "description", description);
            m_reader->setTextIfAny(element, "reset_value", resetValue);
            m_reader->setTextIfAny(element, "reset_mask", resetMask);
            // Every array element gets its own copy of the fields, so a large array multiplies
            // their cost against the budgets.
            if (fields)
                readFields(fields, element, options, skippedFieldPrefix);
        }
    }
}

void SVDFile::readFields(const XMLElement* fields, XMLElement* reg, int options, const char* skippedFieldPrefix)
{
    const std::string skipped = skippedFieldPrefix ? upperCased(skippedFieldPrefix) : std::string();
    ChildChain bitFields(reg);
    for (const XMLElement* field : childElements(fields, "field")) {
        // Fields may derive from a field of another register, so the lookup covers the whole
        // document and not just the siblings.
        const XMLElement* base = m_reader->documentBase(m_reader->fields, "field", field);
        const std::string name = childText(field, "name");
        // The comparison ignores letter case. A null prefix turns the filter off, whereas an empty
        // one matches every name and drops all fields.
        if (skippedFieldPrefix && upperCased(name.c_str()).compare(0, skipped.size(), skipped) == 0)
            continue;
        XMLElement* bitField = newElement("BitField");
        if (!bitField)
            return;
        bitFields.add(bitField);

        int64_t position = 0;
        int64_t width = 0;
        std::string text;
        // SVD has three ways to place a field, tried in this order: bitOffset with bitWidth,
        // bitRange, and lsb with msb. The result is always the lowest bit and a width.
        if (!(text = inheritedChildText(field, base, "bitOffset")).empty()) {
            position = cNumberOrZero(text, true);
            width = cNumberOrZero(inheritedChildText(field, base, "bitWidth"), true);
        } else if (!(text = inheritedChildText(field, base, "bitRange")).empty()) {
            std::vector<std::string> parts;
            // Drops the surrounding brackets: "[7:4]" becomes "7:4", which gives position 4 and
            // width 7 - 4 + 1 = 4.
            const std::string inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
            size_t from = 0;
            while (from <= inner.size()) {
                size_t to = inner.find(':', from);
                if (to == std::string::npos)
                    to = inner.size();
                if (to > from)
                    parts.push_back(inner.substr(from, to - from));
                from = to + 1;
            }
            if (!parts.empty()) {
                const int64_t msb = decimalOrZero(parts[0]);
                // A single number stands for one bit: "[5]" gives position 5 and width 1.
                position = parts.size() > 1 ? decimalOrZero(parts[1]) : msb;
                width = msb - position + 1;
            }
        } else if (!(text = inheritedChildText(field, base, "lsb")).empty()) {
            position = decimalOrZero(text);
            // Both ends are included, so lsb 8 and msb 15 give a width of 8. The 64-bit signed
            // arithmetic keeps a reversed pair from wrapping round.
            width = static_cast<int64_t>(decimalOrZero(inheritedChildText(field, base, "msb"))) - position + 1;
        }
        m_reader->setText(bitField, "start", std::to_string(position));
        m_reader->setText(bitField, "size", std::to_string(width));
        m_reader->setText(bitField, "name", name);

        if (const XMLElement* values = findElementOrInherited(field, base, "enumeratedValues"))
            readEnumeratedValues(values, bitField, options);
        if (!(options & NoDescriptions))
            m_reader->setTextIfAny(bitField, "description",
                                   convertDescription(inheritedChildText(field, base, "description")));
    }
}

void SVDFile::readEnumeratedValues(const XMLElement* values, XMLElement* bitField, int options)
{
    const XMLElement* base = m_reader->documentBase(m_reader->enumeratedValues, "enumeratedValues", values);
    ChildChain enums(bitField);
    // A derived list takes all its values from the base; nothing is merged with entries of its
    // own.
    for (const XMLElement* value : childElements(base ? base : values, "enumeratedValue")) {
        const std::string name = childText(value, "name");
        std::string number = childText(value, "value");
        // SVD writes binary numbers with "#", so "#101" is stored as "0b101".
        if (!number.empty() && number[0] == '#')
            number.replace(0, 1, "0b");
        // An entry needs both a name and a number. This also leaves out a default entry that
        // covers the remaining values and has no "value".
        if (name.empty() || number.empty())
            continue;
        XMLElement* element = newElement("Enum");
        if (!element)
            return;
        enums.add(element);
        m_reader->setText(element, "name", name);
        m_reader->setText(element, "start", number);
        if (!(options & NoDescriptions))
            m_reader->setTextIfAny(element, "description", convertDescription(childText(value, "description")));
    }
}

void SVDFile::readInterrupt(const XMLElement* interrupt)
{
    const XMLElement* pendingName = nullptr;
    for (const XMLNode* node = interrupt->firstChild(); node; node = node->nextSibling()) {
        const XMLElement* child = asElement(node);
        if (!child)
            continue;
        // A value counts only after a name. Once a pair is complete the search starts again, so
        // one element may hold several pairs, and a value ahead of its name is ignored.
        if (!pendingName) {
            if (isNamed(child, "name"))
                pendingName = child;
            continue;
        }
        if (!isNamed(child, "value"))
            continue;
        const std::string name = elementText(pendingName);
        const std::string value = elementText(child);
        pendingName = nullptr;
        uint32_t number;
        // Numbers must be plain decimal and below the capacity; with no slots allocated every
        // interrupt is dropped.
        if (name.empty() || value.empty() || !decimalValue(value, number) ||
            number >= static_cast<uint32_t>(interruptCapacity))
            continue;
        std::string stored = name;
        // At most one affix is removed: "INT_UART0" and "UART0_IRQ" both become "UART0", but
        // "INT_UART0_IRQ" keeps its suffix.
        if (stored.compare(0, 4, "INT_") == 0)
            stored.erase(0, 4);
        else if (stored.size() >= 4 && stored.compare(stored.size() - 4, 4, "_IRQ") == 0)
            stored.erase(stored.size() - 4);
        // This replaces a name already in the slot, so the last interrupt read for a number wins,
        // in contrast to setInterruptName.
        storeInterrupt(static_cast<int>(number), stored.c_str());
    }
}

void SVDFile::readCpu(const XMLElement* cpu)
{
    struct CoreName {
        const char* name;
        int core;
        int plus; // 0 false, 1 true, -1 unchanged
    };
    static const CoreName cores[] = {
        {"CM0", 0, 0},  {"CM0PLUS", 0, 1}, {"CM0+", 0, 1},   {"CM3", 3, -1},
        {"CM4", 4, -1}, {"CM7", 7, -1},    {"CM23", 23, -1}, {"CM33", 33, -1},
    };
    const std::string name = childText(cpu, "name");
    // The match is exact. An unknown core name leaves coreNumber and cortexM0Plus as they were,
    // while the facts below are set in any case, to false or 0 when their elements are missing.
    for (const CoreName& entry : cores) {
        if (name == entry.name) {
            coreNumber = entry.core;
            if (entry.plus >= 0)
                cortexM0Plus = entry.plus == 1;
            break;
        }
    }
    const std::string mpu = childText(cpu, "mpuPresent");
    mpuPresent = mpu == "1" || mpu == "true";
    const std::string fpu = childText(cpu, "fpuPresent");
    fpuPresent = fpu == "1" || fpu == "true";
    nvicPrioBits = static_cast<int>(decimalOrZero(childText(cpu, "nvicPrioBits")));
}

bool SVDFile::reserveElements(uint64_t count)
{
    // This only tests whether count elements still fit and takes nothing off; newElement charges
    // them one by one. A budget that is already negative is treated as 0.
    if (count > static_cast<uint64_t>(std::max(m_reader->elementsLeft, 0L))) {
        m_reader->elementsLeft = -1;
        return false;
    }
    return true;
}

XMLElement* SVDFile::newElement(const char* tag)
{
    // Asking for one more element than the budget allows is what turns 0 into the failure mark -1.
    if (m_reader->elementsLeft <= 0) {
        m_reader->elementsLeft = -1;
        return nullptr;
    }
    --m_reader->elementsLeft;
    // The new element belongs to no parent yet, so the caller has to queue it in a chain.
    return createElement(duplicateString(tag, strlen(tag)));
}

void SVDFile::storeInterrupt(int index, const char* name)
{
    // The slot owns its string, and deleting an empty slot's null is harmless. Callers must have
    // checked the index against the capacity.
    delete[] interruptNames[index];
    interruptNames[index] = duplicateString(name, strlen(name));
    if (highestInterrupt < index)
        highestInterrupt = index;
}

void SVDFile::allocateInterruptNames(int capacity)
{
    freeInterruptNames();
    if (capacity <= 0)
        return;
    // The trailing parentheses set all slots to null, which is how an unnamed interrupt is
    // recognised.
    interruptNames = new char*[static_cast<size_t>(capacity)]();
    interruptCapacity = capacity;
    // -1 means that no interrupt has been stored; storeInterrupt raises it.
    highestInterrupt = -1;
}

void SVDFile::freeInterruptNames()
{
    for (int i = 0; i < interruptCapacity; ++i)
        delete[] interruptNames[i];
    delete[] interruptNames;
    interruptNames = nullptr;
    // With the capacity at 0 the index checks refuse every slot, and a second call frees nothing.
    interruptCapacity = 0;
}

void SVDFile::setInterruptName(int index, const QString& name)
{
    // An occupied slot is kept, so names set here fill the gaps left by the SVD file and do not
    // replace its names.
    if (index < 0 || index >= interruptCapacity || name.isEmpty() || interruptNames[index])
        return;
    storeInterrupt(index, name.toLatin1().constData());
}

void SVDFile::setInterruptNames(const QStringList& names)
{
    for (int i = 0; i < names.size(); ++i) {
        // The position in the list is the interrupt number, and an empty entry skips one: "A", "",
        // "C" names interrupts 0 and 2.
        if (!names[i].isEmpty())
            setInterruptName(i, names[i]);
    }
}

void SVDFile::clearInterruptName(int index)
{
    if (index < 0 || index >= interruptCapacity)
        return;
    delete[] interruptNames[index];
    // The slot may now be filled again by setInterruptName. highestInterrupt is not lowered, so it
    // is an upper bound and its slot may be empty.
    interruptNames[index] = nullptr;
}

void SVDFile::setCoreInfo(int coreType, bool isCortexM0Plus, int priorityBits, bool hasMPU, bool hasFPU)
{
    // These are the same fields that readCpu sets, so whichever of the two runs last decides.
    coreNumber = coreType;
    cortexM0Plus = isCortexM0Plus;
    nvicPrioBits = priorityBits;
    mpuPresent = hasMPU;
    fpuPresent = hasFPU;
}

void SVDFile::removeRegisterGroups(const QStringList& names)
{
    XMLElement* processor = root();
    if (!processor)
        return;
    XMLNode* node = processor->firstChild();
    while (node) {
        // The successor has to be fetched first, because node may be deleted before the loop moves
        // on.
        XMLNode* next = node->nextSibling();
        const XMLElement* element = asElement(node);
        const char* name = element ? element->attribute("name") : nullptr;
        if (name && names.contains(QString::fromLatin1(name))) {
            // The node is unlinked before it is deleted, so the tree never refers to freed memory.
            // Only direct children of the root are examined.
            processor->removeChild(node);
            delete node;
        }
        node = next;
    }
}

bool SVDFile::isFileUnchanged() const
{
    // Without a recorded path there is nothing to compare, so the document counts as changed.
    if (m_filePath.isEmpty())
        return false;
    const QFileInfo info(m_filePath);
    // A deleted file counts as changed, and so does one with an older time stamp, since the times
    // must be equal.
    return info.exists() && info.lastModified() == m_fileTime;
}
