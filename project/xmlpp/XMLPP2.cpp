/*
 * Rewrites a parsed XML tree in place by running the elements that act as preprocessing
 * directives: conditions, definitions, loops, includes and reusable fragments. Loading parses the
 * text first, then processConditionals walks a sibling list and hands elements to processElement,
 * which picks a handler from a table or keeps the element and descends into it. A handler returns
 * the node at which the walk goes on, so it may delete or replace its own element. Macro variables
 * travel as a map copied at each level, while fragment definitions, nesting depth and the budgets
 * for generated elements and text are members shared by the whole run.
 */
#include "XMLPP2.h"

#include "dwarf/expression/SimpleExpressionParser.h"
#include "project/macros/MacroExpansion.h"
#include "project/options/EscapedList.h"
#include "qtx/XMLDocumentLoad.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const QString kPrefix = QStringLiteral("XmlPP::processConditionals(): ");

// Decodes with the local 8-bit codec, the counterpart of the toLocal8Bit calls that turn text back
// into node bytes. A null pointer gives a null string.
QString utf8Text(const char* bytes)
{
    return QString::fromLocal8Bit(bytes);
}

char* newNodeText(const QByteArray& bytes)
{
    return duplicateString(bytes.constData(), static_cast<size_t>(bytes.size()));
}

char* newNodeText(const char* bytes)
{
    return duplicateString(bytes, bytes ? strlen(bytes) : 0);
}

// The cast yields null for a null node or one that is not an element, so callers may pass either.
// The comparison is case sensitive.
bool isNodeNamed(const XMLNode* node, const char* name)
{
    const XMLElement* element = dynamic_cast<const XMLElement*>(node);
    return element && element->name() && strcmp(element->name(), name) == 0;
}

QString attributeValue(const XMLElement* element, const char* name)
{
    return utf8Text(element->attribute(name));
}

// Empty parts are dropped and spaces are kept: "a,,b" gives a and b, while "a, b" gives "a" and "
// b". An empty value is therefore never found in a split list.
QStringList splitAtSeparator(const QString& list, QChar separator)
{
    return list.split(separator, Qt::SkipEmptyParts);
}

// The value of a variable read by a condition; a missing name is entered
// with an empty value.
QString readMacroVariable(MacroMap& variables, const QString& name)
{
    // Reading has a side effect: once a condition has read a missing name, a later <ifdef> that
    // sees the same map finds it defined.
    auto entry = variables.find(name);
    if (entry == variables.end())
        entry = variables.insert(name, QString());
    return *entry;
}

QString expand(const MacroMap& variables, const QString& value, bool* bounded = nullptr)
{
    return expandMacroReferences(systemMacroTable, variables, value, false, false, bounded);
}

// The variables with the name=value items of a "macros" attribute put in.
MacroMap withMacros(const MacroMap& variables, QString macros)
{
    // Line breaks are removed first, so a long attribute may be wrapped over several lines without
    // the breaks ending up in names or values.
    macros.remove(QLatin1Char('\n'));
    return mergeStringMap(variables, parseMacroAssignments(splitEscapedList(macros, false)));
}

MacroMap initialVariables(const QString& macros)
{
    return parseMacroAssignments(splitEscapedList(macros, false));
}

// A "macros" attribute takes effect only when everything is being expanded or the element also
// carries "expand_macros"; otherwise it is ignored.
bool macrosRule(const XMLElement* element, bool expandAll)
{
    return element->hasAttribute("macros") && (expandAll || element->hasAttribute("expand_macros"));
}

// Only the digits are put in upper case, the prefix stays lower: 255 gives 0xFF.
QString hexText(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

// Elements in the subtree of node, node included.
qint64 countElements(const XMLNode* node)
{
    qint64 count = 0;
    // An explicit stack replaces recursion, so a deeply nested tree does not use up the call
    // stack. The node must not be null.
    std::vector<const XMLNode*> pending{node};
    while (!pending.empty()) {
        const XMLNode* current = pending.back();
        pending.pop_back();
        if (dynamic_cast<const XMLElement*>(current))
            ++count;
        for (const XMLNode* child = current->firstChild(); child; child = child->nextSibling())
            pending.push_back(child);
    }
    return count;
}

// Bytes of the attribute values and texts of the node and its descendants.
qint64 countText(const XMLNode* node)
{
    qint64 bytes = 0;
    std::vector<const XMLNode*> pending{node};
    while (!pending.empty()) {
        const XMLNode* current = pending.back();
        pending.pop_back();
        if (const auto* element = dynamic_cast<const XMLElement*>(current)) {
            for (const XMLAttribute& attribute : element->attributes())
                bytes += attribute.value ? qint64(strlen(attribute.value)) : 0;
        } else if (const auto* data = dynamic_cast<const XMLData*>(current)) {
            bytes += data->text() ? qint64(strlen(data->text())) : 0;
        }
        for (const XMLNode* child = current->firstChild(); child; child = child->nextSibling())
            pending.push_back(child);
    }
    return bytes;
}

// The sum of count over what a loop copies per iteration: the leading
// element children of the loop element.
qint64 sumOverLoopBody(const XMLElement* loop, qint64 (*count)(const XMLNode*))
{
    // The walk ends at the first child that is not an element, just as copyLoopBody does; the two
    // must stay in step or the budget is charged for something other than what is copied. With
    // children a, b, a text and c, only a and b count.
    qint64 sum = 0;
    for (const XMLNode* child = loop->firstChild(); child && dynamic_cast<const XMLElement*>(child);
         child = child->nextSibling())
        sum += count(child);
    return sum;
}

// Elements a loop copies per iteration, their element descendants included.
qint64 loopBodySize(const XMLElement* loop)
{
    return sumOverLoopBody(loop, countElements);
}

// Bytes of attribute values and texts a loop copies per iteration, before
// expansion.
qint64 loopBodyText(const XMLElement* loop)
{
    return sumOverLoopBody(loop, countText);
}

// Unlinks the children of node and returns the first; they stay chained.
XMLNode* takeChildren(XMLNode* node)
{
    // The first child is remembered before unlinking, because afterwards the node no longer leads
    // to it. This relies on removeChild leaving the sibling link of the removed child alone.
    XMLNode* first = node->firstChild();
    while (XMLNode* child = node->firstChild())
        node->removeChild(child);
    return first;
}

// One attribute of a <foreach>: the name is the variable, the values are its comma-separated items
// in written order.
struct LoopVariable {
    QString name;
    QStringList values;
};

} // namespace

// Names that share a handler, such as "if" and "ifnot", are told apart inside it by reading the
// element name again. processElement also compares the handler pointer to recognise an include, so
// a new directive that may replace the root needs a change there too.
const XMLPP2::Directive XMLPP2::kDirectives[] = {
    {"if", &XMLPP2::processIf},           {"ifnot", &XMLPP2::processIf},      {"ifex", &XMLPP2::processIfex},
    {"ifdef", &XMLPP2::processIfdef},     {"ifndef", &XMLPP2::processIfdef},  {"switch", &XMLPP2::processSwitch},
    {"include", &XMLPP2::processInclude}, {"define", &XMLPP2::processDefine}, {"for", &XMLPP2::processFor},
    {"foreach", &XMLPP2::processForeach}, {"xmldef", &XMLPP2::processXmldef}, {"xmlput", &XMLPP2::processXmlput},
};

XMLPP2::XMLPP2(uint32_t options) : QXMLDocument(options) {}

XMLPP2::~XMLPP2()
{
    // Definitions were unlinked from the tree by processXmldef, so the map is their owner and they
    // have to be deleted here.
    qDeleteAll(m_definitions);
}

XMLElement* XMLPP2::createElement(char* name)
{
    return new XMLElement(name);
}

// Returns false only when parsing fails; problems met while running directives are reported as
// warnings and still give true. The path is empty, so relative includes are looked up from "./".
bool XMLPP2::setContent(const QString& content, const QString& macros, bool expandAll)
{
    if (!parse(content.toLocal8Bit().constData()))
        return false;
    processConditionals(root(), QString(), initialVariables(macros), expandAll);
    return true;
}

bool XMLPP2::loadFile(const QString& path, const QString& macros, bool expandAll)
{
    // The global reader is called, not this method. processInclude uses the same reader, so an
    // included file is only read there and its directives run later with the variables of the
    // include.
    if (!::loadFile(*this, path))
        return false;
    processConditionals(root(), path, initialVariables(macros), expandAll);
    return true;
}

// Walks node and its following siblings. The map is taken by value, so a <define> reaches later
// siblings and their descendants but never the level above; a <define> inside an <if> ends with
// that <if>.
void XMLPP2::processConditionals(XMLNode* node, const QString& path, MacroMap variables, bool expandAll)
{
    // Only the outermost call starts the budgets anew. Nested calls, including those for included
    // files and fragments, spend from the same counters.
    if (m_depth == 0) {
        m_generatedElements = 0;
        m_generatedText = 0;
        m_includes = 0;
        m_warnedBounds = 0;
    }
    if (m_depth >= kMaxDepth) {
        // Leaf elements reach this point with a null child list, and nothing is left unprocessed
        // then, so they give no warning.
        if (node)
            boundWarning(DepthBound,
                         QStringLiteral("elements nested deeper than %1 levels are left unprocessed").arg(kMaxDepth));
        return;
    }
    // Restores the depth on every way out of the function. A count left too high would keep the
    // next run from resetting its budgets.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& value) : depth(value) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_depth);

    while (node) {
        XMLElement* element = dynamic_cast<XMLElement*>(node);
        if (!element) {
            node = node->nextSibling();
            continue;
        }
        // Attributes are expanded before the directive is looked up, so handlers read values that
        // already contain the variables defined so far.
        if (expandAll)
            expandAttributesInPlace(element, variables);
        // The handler chooses the next node. After a loop this is the first generated copy, after
        // an unwrapped element it is the sibling that followed it.
        node = processElement(element, path, variables, expandAll);
    }
}

XMLNode* XMLPP2::processElement(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll)
{
    const char* name = element->name();
    if (!name)
        return keep(element, path, variables, expandAll);
    for (const Directive& directive : kDirectives) {
        if (strcmp(name, directive.name) != 0)
            continue;
        // Only an include can put something in the root element's place.
        const bool replacesRoot = directive.handler == &XMLPP2::processInclude && element == root();
        // Handlers remove their element or splice nodes beside it, and both need a parent. An
        // element without one is kept as ordinary content, with its children still processed.
        if (!element->parent() && !replacesRoot) {
            warning(kPrefix + QStringLiteral("<%1> without a parent element is kept").arg(utf8Text(name)));
            return keep(element, path, variables, expandAll);
        }
        return (this->*directive.handler)(element, path, variables, expandAll);
    }
    return keep(element, path, variables, expandAll);
}

XMLNode* XMLPP2::keep(XMLElement* element, const QString& path, const MacroMap& variables, bool expandAll)
{
    processConditionals(element->firstChild(), path, variables, expandAll);
    return element->nextSibling();
}

// Needs an element with a parent. The next sibling is read before the element is unlinked and
// deleted.
XMLNode* XMLPP2::remove(XMLElement* element)
{
    XMLNode* next = element->nextSibling();
    element->parent()->removeChild(element);
    delete element;
    return next;
}

// Replaces element with the children of content, which is the element itself, a branch inside it
// or a detached copy. A detached content is not deleted here and stays with the caller. With
// processContent false the children must already have been processed, since the walk does not
// return to them.
XMLNode* XMLPP2::unwrap(XMLElement* element, XMLNode* content, bool processContent, const QString& path,
                        const MacroMap& variables, bool expandAll)
{
    if (processContent)
        processConditionals(content->firstChild(), path, variables, expandAll);
    XMLNode* parent = element->parent();
    // Taken before the children are spliced in, so that they are not visited twice. For siblings
    // a, if(b, c), d the result is a, b, c, d and the walk resumes at d.
    XMLNode* next = element->nextSibling();
    if (XMLNode* first = takeChildren(content))
        parent->insertAfter(element, first);
    parent->removeChild(element);
    delete element;
    return next;
}

// The single attribute names the variable and lists the accepted values: <if mode="a,b"> holds
// when mode is a or b. An unset variable is empty and matches no list, so <if> is removed and
// <ifnot> is unwrapped.
XMLNode* XMLPP2::processIf(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll)
{
    const XMLAttributeList& attributes = element->attributes();
    if (attributes.size() != 1) {
        warning(kPrefix + QStringLiteral("one condition required for <if[not]>"));
        return keep(element, path, variables, expandAll);
    }
    const QString value = readMacroVariable(variables, utf8Text(attributes[0].name));
    const bool matches = splitAtSeparator(utf8Text(attributes[0].value), QLatin1Char(',')).contains(value);
    const bool negated = strcmp(element->name(), "ifnot") == 0;
    // True when an <if> matches or an <ifnot> does not; in both cases the element gives way to its
    // children.
    if (matches != negated)
        return unwrap(element, element, true, path, variables, expandAll);
    return remove(element);
}

XMLNode* XMLPP2::processIfdef(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll)
{
    // Looks the name up without entering it, unlike processIf and processSwitch. A variable with
    // an empty value counts as defined.
    const bool defined = variables.contains(attributeValue(element, "name"));
    const bool negated = strcmp(element->name(), "ifndef") == 0;
    if (defined != negated)
        return unwrap(element, element, true, path, variables, expandAll);
    return remove(element);
}

// An expression that cannot be evaluated is treated like a false one and the element is removed.
// Only an empty expression keeps it.
XMLNode* XMLPP2::processIfex(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll)
{
    const QString expression = attributeValue(element, "expression");
    if (expression.isEmpty())
        return keep(element, path, variables, expandAll);
    bool ok = false;
    SimpleExpressionParser parser;
    const bool truth = parser.evaluateBool(expand(variables, expression), ok);
    if (ok && truth)
        return unwrap(element, element, true, path, variables, expandAll);
    return remove(element);
}

// The first matching <case> wins, wherever a <default> stands. With several defaults and no match
// the last one is used. Only the children of the chosen branch are processed and survive.
XMLNode* XMLPP2::processSwitch(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll)
{
    const QString value = readMacroVariable(variables, attributeValue(element, "name"));
    XMLElement* chosen = nullptr;
    XMLElement* fallback = nullptr;
    for (XMLNode* child = element->firstChild(); child; child = child->nextSibling()) {
        XMLElement* branch = dynamic_cast<XMLElement*>(child);
        // branch is null for texts and other non-elements; isNodeNamed answers false for them.
        if (isNodeNamed(branch, "case")) {
            if (splitAtSeparator(attributeValue(branch, "value"), QLatin1Char(',')).contains(value)) {
                chosen = branch;
                break;
            }
        } else if (isNodeNamed(branch, "default")) {
            fallback = branch;
        }
    }
    if (!chosen)
        chosen = fallback;
    if (chosen)
        return unwrap(element, chosen, true, path, variables, expandAll);
    return remove(element);
}

XMLNode* XMLPP2::processInclude(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll)
{
    if (!element->hasAttribute("filename")) {
        warning(kPrefix + QStringLiteral("missing filename in <include>"));
        return keep(element, path, variables, expandAll);
    }
    // Only the system macro table is applied here. The variables of the run reach the file name
    // only when expandAll has already expanded the attribute.
    QString fileName = expandMacrosInText(systemMacroTable, attributeValue(element, "filename"));
    // Relative names start at the directory of the including file: "parts/a.xml" in
    // "/cfg/main.xml" becomes "/cfg/parts/a.xml". Without a slash in the path the name is taken
    // from ".".
    if (!fileName.startsWith(QLatin1Char('/'))) {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        fileName = (slash < 0 ? QStringLiteral(".") : path.left(slash)) + QLatin1Char('/') + fileName;
    }
    // A failed include stays, or gives its own children with no_root.
    auto failed = [&]() {
        if (!element->hasAttribute("no_root"))
            return keep(element, path, variables, expandAll);
        if (element->parent())
            return unwrap(element, element, true, path, variables, expandAll);
        warning(kPrefix + QStringLiteral("<include> without a parent element is kept"));
        return keep(element, path, variables, expandAll);
    };
    // The nesting count is shared with processXmlput, so a file that includes itself, directly or
    // through fragments, ends here.
    if (m_nesting >= kMaxNesting) {
        boundWarning(NestingBound, QStringLiteral("include file '") + fileName +
                                       QStringLiteral("' nested deeper than ") + QString::number(kMaxNesting) +
                                       QStringLiteral(" levels"));
        return failed();
    }
    if (m_includes == kMaxIncludes) {
        boundWarning(IncludeBound, QStringLiteral("include file '") + fileName +
                                       QStringLiteral("' not read: more than ") + QString::number(kMaxIncludes) +
                                       QStringLiteral(" includes"));
        return failed();
    }
    // Counted before reading, so files that cannot be read use up the allowance as well.
    ++m_includes;

    // The file is read into this document with the own root element set
    // aside; a marker in its place shows whether the reader replaced it.
    XMLElement* own = takeRoot();
    XMLElement* marker = new XMLElement(nullptr);
    setRoot(marker);
    const bool ok = ::loadFile(*this, fileName);
    XMLElement* included = takeRoot();
    // A root other than the marker means that the reader got as far as replacing it; that root may
    // still be null when the file held no element.
    const bool opened = included != marker;
    if (!opened) {
        delete marker;
        included = nullptr;
    }
    // The own tree must be back before any return, because the element being processed belongs to
    // it and processElement compares against root().
    setRoot(own);

    // A failed read that replaced the root with nothing is left to the next check, which reports
    // it as an empty file.
    if (!ok && (!opened || included)) {
        warning(kPrefix + QStringLiteral("error \"") + utf8Text(errorText()) + QStringLiteral("\" in include file ") +
                fileName + QStringLiteral(" line:") + QString::number(errorLine()));
        delete included;
        return failed();
    }
    if (!included) {
        warning(kPrefix + QStringLiteral("error: include file '") + fileName + QStringLiteral("' is empty"));
        return failed();
    }
    // The whole file is charged before any of it joins the tree, so a refused file can simply be
    // deleted.
    if (!spendElements(countElements(included))) {
        delete included;
        return failed();
    }

    // Everything needed from the include element is copied out now, since the element is replaced
    // and deleted below.
    const bool noRoot = element->hasAttribute("no_root");
    const bool scoped = macrosRule(element, expandAll);
    const MacroMap macroVariables = scoped ? withMacros(variables, attributeValue(element, "macros")) : MacroMap();
    std::vector<std::pair<QByteArray, QByteArray>> inherited;
    for (const QString& name : splitAtSeparator(attributeValue(element, "inherit_attributes"), QLatin1Char(';'))) {
        const QByteArray key = name.toLocal8Bit();
        if (const char* value = element->attribute(key.constData()))
            inherited.emplace_back(key, QByteArray(value));
    }

    XMLNode* parent = element->parent();
    if (parent) {
        parent->replaceChild(element, included);
        delete element;
    } else {
        setRoot(included);
    }

    // The included root is not run as a directive itself; only its attributes are expanded and its
    // children processed. They get the new file name as path, so their own relative includes start
    // from that file. Variables defined in the file do not come back to the includer.
    ++m_nesting;
    if (scoped) {
        expandAttributesInPlace(included, macroVariables);
        processConditionals(included->firstChild(), fileName, macroVariables, true);
    } else {
        if (expandAll)
            expandAttributesInPlace(included, variables);
        processConditionals(included->firstChild(), fileName, variables, expandAll);
    }
    --m_nesting;

    // Set after the processing, so inherited values replace those of the file and are not expanded
    // with the variables of the file.
    for (const auto& attribute : inherited)
        included->setAttribute(newNodeText(attribute.first), newNodeText(attribute.second));

    if (noRoot || isNodeNamed(included, "envelope")) {
        // The children have been processed above, hence false: a second pass would run them with
        // the includer's path and variables.
        if (parent)
            return unwrap(included, included, false, path, variables, expandAll);
        warning(kPrefix + QStringLiteral("<%1> without a parent element is kept").arg(utf8Text(included->name())));
    }
    return included->nextSibling();
}

// "value" takes precedence over "expression", and that over "hex_expression". A value is stored as
// written, while an expression is expanded, evaluated and reduced to 32 bits: a result of 255 is
// stored as 255 or as 0xFF. If evaluation fails, the variable stays as it was.
XMLNode* XMLPP2::processDefine(XMLElement* element, const QString&, MacroMap& variables, bool)
{
    if (!element->hasAttribute("name")) {
        warning(kPrefix + QStringLiteral("missing name in <define>"));
        return remove(element);
    }
    const QString name = attributeValue(element, "name");
    const bool decimal = element->hasAttribute("expression");
    if (element->hasAttribute("value")) {
        variables.insert(name, attributeValue(element, "value"));
    } else if (decimal || element->hasAttribute("hex_expression")) {
        const QString expression = attributeValue(element, decimal ? "expression" : "hex_expression");
        bool ok = false;
        SimpleExpressionParser parser;
        const quint32 value = static_cast<quint32>(parser.evaluateNumber(expand(variables, expression), ok));
        if (ok)
            variables.insert(name, decimal ? QString::number(value) : hexText(value));
    } else {
        warning(kPrefix + QStringLiteral("missing value or expression in <define>"));
    }
    return remove(element);
}

// Generates one copy of the body for each index from start up to, but not including, end: 0, 32
// and 8 give 0, 8, 16 and 24. The copies take the place of the loop and are processed afterwards
// by the calling walk, with the variables of that level.
XMLNode* XMLPP2::processFor(XMLElement* element, const QString&, MacroMap& variables, bool)
{
    const bool complete = element->hasAttribute("index") && element->hasAttribute("start") &&
                          element->hasAttribute("end") && element->hasAttribute("incr") && element->firstChild();
    if (!complete) {
        warning(kPrefix + QStringLiteral("<for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">"));
        return remove(element);
    }
    SimpleExpressionParser parser;
    auto longValue = [&](const char* name) -> qint64 {
        bool ok = false;
        const qint64 value = parser.evaluateLong(expand(variables, attributeValue(element, name)), ok);
        return ok ? value : 0;
    };
    // Unlike longValue, this evaluates the attribute without expanding variables first. A failed
    // evaluation gives 0 in both.
    auto bound = [&](const char* name) -> quint32 {
        bool ok = false;
        const quint64 value = parser.evaluateNumber(attributeValue(element, name), ok);
        return ok ? static_cast<quint32>(value) : 0;
    };
    qint64 add = 0;
    // "add" wins when "sub" is present too.
    if (element->hasAttribute("add"))
        add = longValue("add");
    else if (element->hasAttribute("sub"))
        add = -longValue("sub");
    const qint64 mul = element->hasAttribute("mul") ? longValue("mul") : 1;
    const quint32 start = bound("start");
    const quint32 end = bound("end");
    const quint32 incr = bound("incr");
    const QString index = attributeValue(element, "index");

    const qint64 bodySize = loopBodySize(element);
    XMLNode* first = nullptr;
    XMLNode* last = nullptr;
    quint32 iterations = 0;
    // The iteration limit also ends loops that would not end by themselves, such as an incr of 0
    // or an index that wraps around at 32 bits before reaching end.
    for (quint32 i = start; bodySize > 0 && i < end; i += incr) {
        if (iterations == kMaxLoopIterations) {
            boundWarning(LoopBound, QStringLiteral("<for index=\"") + index + QStringLiteral("\"> stopped after ") +
                                        QString::number(iterations) + QStringLiteral(" iterations"));
            break;
        }
        ++iterations;
        // Computed modulo 2 to the 32nd, which makes a negative add work as a subtraction: index 2
        // with mul 4 and add 16 gives 24, index 3 with sub 1 gives 2. Index 0 with sub 1 wraps to
        // 4294967295.
        const quint32 ap = i * static_cast<quint32>(mul) + static_cast<quint32>(add);
        // Index 0 gives A and 25 gives Z; higher values go on through the characters that follow.
        const char32_t alpha = 65 + i;
        MacroMap loopVariables;
        loopVariables.insert(index, QString::number(i));
        loopVariables.insert(index + QStringLiteral("_alpha"), QString::fromUcs4(&alpha, 1));
        loopVariables.insert(index + QStringLiteral("_hex"), hexText(i));
        loopVariables.insert(index + QStringLiteral("_ap"), QString::number(ap));
        loopVariables.insert(index + QStringLiteral("_ap_hex"), hexText(ap));
        if (!copyLoopBody(element, bodySize, loopVariables, first, last))
            break;
    }
    // Copies made before a limit was hit are still inserted. They must go in before the loop is
    // removed, so that remove returns the first of them as the next node.
    if (first)
        element->parent()->insertAfter(element, first);
    return remove(element);
}

// Copies the body for every combination of the listed values. a="1,2" b="x,y" gives 1x, 1y, 2x,
// 2y. One variable without values means no copies at all, while a <foreach> without attributes
// copies its body once.
XMLNode* XMLPP2::processForeach(XMLElement* element, const QString&, MacroMap&, bool)
{
    std::vector<LoopVariable> loopVariables;
    bool empty = false;
    for (const XMLAttribute& attribute : element->attributes()) {
        QString values = utf8Text(attribute.value);
        values.remove(QLatin1Char('\n'));
        loopVariables.push_back({utf8Text(attribute.name), splitAtSeparator(values, QLatin1Char(','))});
        empty = empty || loopVariables.back().values.isEmpty();
    }

    const qint64 bodySize = loopBodySize(element);
    XMLNode* first = nullptr;
    XMLNode* last = nullptr;
    // One position per variable, the last one turning fastest.
    std::vector<int> positions(loopVariables.size(), 0);
    quint32 combinations = 0;
    while (!empty && bodySize > 0) {
        if (combinations == kMaxLoopIterations) {
            boundWarning(LoopBound, QStringLiteral("<foreach> stopped after %1 combinations").arg(combinations));
            break;
        }
        ++combinations;
        MacroMap combination;
        for (size_t v = 0; v < loopVariables.size(); ++v)
            combination.insert(loopVariables[v].name, loopVariables[v].values[positions[v]]);
        if (!copyLoopBody(element, bodySize, combination, first, last))
            break;
        size_t v = loopVariables.size();
        // Works like an odometer: a position that reaches its end returns to 0 and carries to the
        // variable on its left. In the example, positions 0,1 become 1,0. When the carry runs past
        // the first variable, v is 0 and all combinations are done.
        while (v > 0 && ++positions[v - 1] == loopVariables[v - 1].values.size())
            positions[--v] = 0;
        if (v == 0)
            break;
    }
    if (first)
        element->parent()->insertAfter(element, first);
    return remove(element);
}

// Appends one copy of the leading element children to the chain held by first and last, which the
// caller keeps between iterations. Both budgets are charged before anything is copied, so a false
// return leaves the chain unchanged.
bool XMLPP2::copyLoopBody(XMLElement* loop, qint64 bodySize, const MacroMap& loopVariables, XMLNode*& first,
                          XMLNode*& last)
{
    if (!spendElements(bodySize) || !spendText(loopBodyText(loop)))
        return false;
    for (XMLNode* child = loop->firstChild(); child; child = child->nextSibling()) {
        const XMLElement* source = dynamic_cast<const XMLElement*>(child);
        if (!source)
            break;
        XMLElement* copy = copyElementExpanding(source, loopVariables);
        if (last)
            last->setNextSibling(copy);
        else
            first = copy;
        last = copy;
    }
    return true;
}

// Moves the element out of the tree and into the map with its content unprocessed; directives
// inside run at each <xmlput>, with the variables valid there. Definitions are not scoped like
// variables, so one made in an included file can be used after the include.
XMLNode* XMLPP2::processXmldef(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll)
{
    if (!element->hasAttribute("name"))
        return keep(element, path, variables, expandAll);
    const QString name = attributeValue(element, "name");
    XMLNode* next = element->nextSibling();
    element->parent()->removeChild(element);
    // A removed node still points to its old sibling, which must not stay attached to the stored
    // definition.
    element->setNextSibling(nullptr);
    // A repeated name replaces the earlier definition. An unknown name yields a null pointer, for
    // which delete does nothing.
    delete m_definitions.value(name);
    m_definitions.insert(name, element);
    return next;
}

XMLNode* XMLPP2::processXmlput(XMLElement* element, const QString& path, MacroMap& variables, bool expandAll)
{
    if (!element->hasAttribute("name"))
        return keep(element, path, variables, expandAll);
    const QString name = attributeValue(element, "name");
    const XMLElement* definition = m_definitions.value(name);
    if (!definition) {
        warning(kPrefix + QStringLiteral("xmlput cannot fine xmldef named ") + name);
        return keep(element, path, variables, expandAll);
    }
    if (m_nesting >= kMaxNesting) {
        boundWarning(NestingBound, QStringLiteral("xmlput of xmldef named ") + name +
                                       QStringLiteral(" nested deeper than ") + QString::number(kMaxNesting) +
                                       QStringLiteral(" levels"));
        return keep(element, path, variables, expandAll);
    }
    // The definition element itself is not put in the tree, hence the minus one: a definition
    // around three elements is charged three.
    if (!spendElements(countElements(definition) - 1) || !spendText(countText(definition)))
        return keep(element, path, variables, expandAll);

    // Processing changes the nodes, so it works on a copy and the definition can be used again. An
    // <xmldef> inside may even replace the definition meanwhile, as it is not read after this.
    XMLNode* copy = copySubtree(definition, nullptr);
    ++m_nesting;
    if (macrosRule(element, expandAll))
        processConditionals(copy->firstChild(), path, withMacros(variables, attributeValue(element, "macros")), true);
    else
        processConditionals(copy->firstChild(), path, variables, expandAll);
    --m_nesting;
    // Moves the processed children out of the copy, leaving an empty shell that is still owned
    // here and deleted next.
    XMLNode* next = unwrap(element, copy, false, path, variables, expandAll);
    delete copy;
    return next;
}

// A refused request is not charged, so a smaller one may still fit later. Reaching the limit
// exactly is allowed.
bool XMLPP2::spendElements(qint64 count)
{
    if (m_generatedElements + count <= kMaxGeneratedElements) {
        m_generatedElements += count;
        return true;
    }
    boundWarning(ElementBound,
                 QStringLiteral("expansion stopped after %1 generated elements").arg(m_generatedElements));
    return false;
}

bool XMLPP2::spendText(qint64 bytes)
{
    if (m_generatedText + bytes <= kMaxGeneratedText) {
        m_generatedText += bytes;
        return true;
    }
    boundWarning(TextBound, QStringLiteral("expansion stopped after %1 bytes of generated text").arg(m_generatedText));
    return false;
}

// Each bound is one bit in the mask, so a limit hit thousands of times is reported once per run.
void XMLPP2::boundWarning(Bound bound, const QString& text)
{
    if (m_warnedBounds & bound)
        return;
    m_warnedBounds |= bound;
    warning(kPrefix + text);
}

// Charges only the growth of the value, as copyLoopBody has charged the unexpanded bytes: 10 bytes
// grown to 30 cost 20, and a shrunken value costs nothing. The value must not be null.
QByteArray XMLPP2::expandedValue(const MacroMap& variables, const char* value)
{
    // Growth is known only after expanding, so one value may exceed the limit and the following
    // ones are returned unexpanded. The call to spendText cannot succeed here and serves to give
    // the warning.
    if (m_generatedText >= kMaxGeneratedText) {
        spendText(1);
        return QByteArray(value);
    }
    bool bounded = false;
    const QByteArray expanded = expand(variables, utf8Text(value), &bounded).toLocal8Bit();
    m_generatedText += std::max<qint64>(0, expanded.size() - qint64(strlen(value)));
    if (bounded)
        boundWarning(LengthBound,
                     QStringLiteral("attribute value expansion stopped after %1 characters of macro values")
                         .arg(kMaxMacroPassLength));
    return expanded;
}

void XMLPP2::expandAttributesInPlace(XMLElement* element, const MacroMap& variables)
{
    // Changes are collected first, because setting attributes while walking the attribute list
    // could disturb the walk.
    std::vector<std::pair<QByteArray, QByteArray>> changes;
    for (const XMLAttribute& attribute : element->attributes()) {
        if (!attribute.value || !strchr(attribute.value, '$'))
            continue;
        const QByteArray expanded = expandedValue(variables, attribute.value);
        if (expanded != attribute.value)
            changes.emplace_back(QByteArray(attribute.name), expanded);
    }
    for (const auto& change : changes)
        element->setAttribute(newNodeText(change.first), newNodeText(change.second));
}

// Copies the element with its attributes and, recursively, its element children. Other children
// are skipped without ending the copy, unlike at the top level of a loop body, where the first one
// stops it.
XMLElement* XMLPP2::copyElementExpanding(const XMLElement* element, const MacroMap& variables)
{
    XMLElement* copy = createElement(newNodeText(element->name()));
    for (const XMLAttribute& attribute : element->attributes()) {
        char* value = attribute.value && strchr(attribute.value, '$')
                          ? newNodeText(expandedValue(variables, attribute.value))
                          : newNodeText(attribute.value);
        copy->setAttribute(newNodeText(attribute.name), value);
    }
    XMLNode* first = nullptr;
    XMLNode* last = nullptr;
    for (const XMLNode* child = element->firstChild(); child; child = child->nextSibling()) {
        const XMLElement* source = dynamic_cast<const XMLElement*>(child);
        if (!source)
            continue;
        XMLElement* childCopy = copyElementExpanding(source, variables);
        if (last)
            last->setNextSibling(childCopy);
        else
            first = childCopy;
        last = childCopy;
    }
    // The finished chain is inserted in one step, with no sibling before it.
    if (first)
        copy->insertAfter(nullptr, first);
    return copy;
}

// Joins the texts that are direct children; texts inside nested elements are not included.
QString xmlElementText(const XMLElement* element)
{
    QString result;
    for (const XMLNode* child = element->firstChild(); child; child = child->nextSibling()) {
        if (const XMLData* data = dynamic_cast<const XMLData*>(child))
            result += utf8Text(data->text());
    }
    return result;
}

// Results come in document order, a match before the matches below it. With recursive set,
// matching elements are searched for further matches too.
QList<XMLElement*> xmlElementsByName(XMLNode* first, const char* name, bool recursive)
{
    QList<XMLElement*> result;
    for (XMLNode* node = first; node; node = node->nextSibling()) {
        if (isNodeNamed(node, name))
            result.append(static_cast<XMLElement*>(node));
        if (recursive && node->firstChild())
            result += xmlElementsByName(node->firstChild(), name, true);
    }
    return result;
}

// Searches first and its following siblings, not their children; pass the firstChild of an element
// to search within it.
XMLElement* xmlChildElement(XMLNode* first, const char* name)
{
    for (XMLNode* node = first; node; node = node->nextSibling()) {
        if (isNodeNamed(node, name))
            return static_cast<XMLElement*>(node);
    }
    return nullptr;
}

// The second list is searched only if the first has no element of that name.
XMLElement* xmlChildElementWithFallback(XMLNode* first, XMLNode* second, const char* name)
{
    if (XMLElement* element = xmlChildElement(first, name))
        return element;
    return xmlChildElement(second, name);
}
