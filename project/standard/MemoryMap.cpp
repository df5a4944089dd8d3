/*
 * Holds a tree of memory map elements read from an XML file or text, with imported files put in
 * place of their Import elements. Loading reads the root, resolves the imports and then computes
 * addresses, in that order, because imported elements need addresses too. The same document object
 * parses the imported files, so readFile sets the present root aside and puts it back. Saving
 * swaps the Import elements in for the time of writing. The queries walk the tree without
 * recursion and return pointers to elements that stay in it.
 */
#include "MemoryMap.h"

#include "base/Trace.h"
#include "project/macros/MacroExpansion.h"
#include "qtx/AtomicSave.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

char* copyText(const char* text)
{
    return text ? duplicateString(text, strlen(text)) : nullptr;
}

bool isNamed(const XMLElement* element, const char* name)
{
    return element->name() && strcmp(element->name(), name) == 0;
}

QString elementLabel(const MemoryMapElement* element)
{
    QString label = QString::fromLatin1(element->name());
    if (const char* name = element->nameText())
        label += QStringLiteral(" \"") + QString::fromLatin1(name) + QLatin1Char('"');
    return label;
}

// The leading MemoryMapElement children of element: a child list is walked
// no further than its first node of another class.
std::vector<MemoryMapElement*> mapChildren(const XMLNode* element)
{
    std::vector<MemoryMapElement*> children;
    for (XMLNode* node = element->firstChild(); node; node = node->nextSibling()) {
        MemoryMapElement* child = dynamic_cast<MemoryMapElement*>(node);
        if (!child)
            break;
        children.push_back(child);
    }
    return children;
}

// What a visitor asks for next: Descend goes on to the children, Skip leaves out the subtree but
// continues with what follows, and Stop ends the walk.
enum class Step { Descend, Skip, Stop };

// Visits start and its subtree in document order without recursion, so that
// deeply nested input cannot exhaust the stack.
template <typename Visit> void walk(MemoryMapElement* start, Visit visit)
{
    if (!start)
        return;
    std::vector<MemoryMapElement*> pending{start};
    while (!pending.empty()) {
        MemoryMapElement* element = pending.back();
        pending.pop_back();
        const Step step = visit(element);
        if (step == Step::Stop)
            return;
        if (step == Step::Skip)
            continue;
        const std::vector<MemoryMapElement*> children = mapChildren(element);
        // Pushed in reverse so that the first child is popped next: children A and B go in as B,
        // A, and all of A's subtree is visited before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// The present modification time; null when the file does not exist.
QDateTime modificationTime(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() ? info.lastModified() : QDateTime();
}

// The document's declaration and document type, kept across reads of
// imported files.
struct Declaration {
    char* version;
    char* encoding;
    char* doctype;

    explicit Declaration(const XMLDocument& document)
        : version(copyText(document.version())), encoding(copyText(document.encoding())),
          doctype(copyText(document.doctypeName()))
    {
    }
    void restore(XMLDocument& document)
    {
        document.setVersion(version);
        document.setEncoding(encoding);
        document.setDoctypeName(doctype);
    }
};

} // namespace

MemoryMap::MemoryMap() : XMLPP2(0) {}

MemoryMap::~MemoryMap() = default;

XMLElement* MemoryMap::createElement(char* name)
{
    // The element takes the read-only state from m_readingReadOnly, so readFile has to set that
    // member before it parses.
    return new MemoryMapElement(name, m_readingReadOnly);
}

void MemoryMap::warning(const QString& text)
{
    if (messageMask & 2)
        trace("warning", 1, "%s", text.toLocal8Bit().constData());
}

// Expands macros and makes a relative path relative to the directory of the base file:
// "parts/uart.xml" with the base "/maps/board.xml" gives "/maps/parts/uart.xml". Without a base, a
// relative path stays as it is.
QString MemoryMap::resolvedPath(const QString& path, const QString& basePath) const
{
    QString file = expandMacros(systemMacroTable, path);
    // Tested after the expansion, since a macro may turn the path into an absolute one.
    if (QFileInfo(file).isRelative() && !basePath.isEmpty()) {
        const QString directory = QFileInfo(expandMacros(systemMacroTable, basePath)).path();
        file = directory + QLatin1Char('/') + file;
    }
    return file;
}

MemoryMapElement* MemoryMap::readElementFile(const QString& path)
{
    return readFile(resolvedPath(path, m_path));
}

// Reads one file with this document's parser and returns its root detached, so the caller must
// attach or delete it. Null means that the file could not be read or has no suitable root; the
// error text then stays in the document for the caller.
MemoryMapElement* MemoryMap::readFile(const QString& file)
{
    // The present root is taken out first, so that the load below cannot disturb the tree built so
    // far.
    XMLElement* previousRoot = takeRoot();
    const bool previousReadOnly = m_readingReadOnly;
    m_readingReadOnly = !QFileInfo(file).isWritable();

    const bool ok = m_preprocess ? XMLPP2::loadFile(file, m_macroDefinitions, true)
                                 : XMLDocument::load(file.toLocal8Bit().constData());
    // A failed load may still have left a root behind. It is taken out in any case, and deleted
    // below if it is not returned.
    XMLElement* read = takeRoot();
    MemoryMapElement* element = ok ? dynamic_cast<MemoryMapElement*>(read) : nullptr;
    if (element)
        element->setLoadTime(modificationTime(file));
    else
        delete read;

    // Put back after a failure as well, so that resolveImports can go on with the next file.
    setRoot(previousRoot);
    m_readingReadOnly = previousReadOnly;
    return element;
}

bool MemoryMap::load(const QString& path, const QString& macroDefinitions, bool preprocess)
{
    m_preprocess = preprocess;
    m_macroDefinitions = macroDefinitions;
    // Cleared so that a file without a declaration or document type does not take over those of
    // the file loaded before.
    setVersion(nullptr);
    setEncoding(nullptr);
    setDoctypeName(nullptr);
    const QString file = resolvedPath(path, m_path);
    MemoryMapElement* root = readFile(file);
    // After a failed read the map is left without a root, and rootElement returns null.
    setRoot(root);
    if (!root)
        return false;
    m_documentType = doctypeName() ? QString::fromLatin1(doctypeName()) : QString();
    m_path = path;
    // The absolute form lets resolveImports recognise a file that imports itself and lets
    // isUpToDate find the file again.
    m_mainFile = QFileInfo(file).absoluteFilePath();
    // A failed import does not make the load fail: it gives a warning, and the first error is left
    // in the document.
    resolveImports();
    computeAddresses(root, 0);
    return true;
}

bool MemoryMap::loadText(const QString& text)
{
    setVersion(nullptr);
    setEncoding(nullptr);
    setDoctypeName(nullptr);
    // Text has no file behind it. With both paths empty, the test for a self-import and the time
    // check of the main file are skipped, and relative imports get no base directory.
    m_path = QString();
    m_mainFile = QString();
    m_readingReadOnly = false;
    if (!parse(text.toLatin1().constData())) {
        setRoot(nullptr);
        return false;
    }
    MemoryMapElement* root = rootElement();
    if (!root) {
        setRoot(nullptr);
        return false;
    }
    m_documentType = doctypeName() ? QString::fromLatin1(doctypeName()) : QString();
    resolveImports();
    computeAddresses(root, 0);
    return true;
}

// Replaces each Import directly below the root with the root element of the file it names. The
// children are listed before anything is replaced, so an Import inside an imported file is not
// followed. An Import that fails stays in the tree, and the loop goes on with the next one.
void MemoryMap::resolveImports()
{
    MemoryMapElement* root = rootElement();
    if (!root)
        return;
    // Kept apart from m_path because save may change that one, while isUpToDate must still find
    // the imported files where they were read.
    m_importBase = m_path;
    // Reading an imported file can set these fields of the same document, so they are copied
    // before the first read and restored after the last.
    Declaration declaration(*this);
    QByteArray firstError;
    int firstErrorLine = 0;
    const QString mainFile = m_mainFile;

    for (MemoryMapElement* child : mapChildren(root)) {
        if (!isNamed(child, "Import") || child->importElement())
            continue;
        const char* filename = child->attribute("filename");
        QByteArray error;
        int line = 0;
        MemoryMapElement* imported = nullptr;
        if (!filename || !*filename) {
            error = "Import without filename";
        } else {
            const QString file = resolvedPath(QString::fromLocal8Bit(filename), m_importBase);
            // Compared as absolute paths, so that a relative and an absolute spelling of the same
            // place match.
            if (!mainFile.isEmpty() && QFileInfo(file).absoluteFilePath() == mainFile) {
                error = "Import of the importing file " + QByteArray(filename);
            } else {
                imported = readFile(file);
                if (!imported) {
                    error = *errorText() ? QByteArray(errorText()) : "no element in " + file.toLocal8Bit();
                    line = errorLine();
                    if (line > 0)
                        error += " in " + file.toLocal8Bit() + " : line " + QByteArray::number(line);
                }
            }
        }
        if (imported) {
            root->replaceChild(child, imported);
            // The imported element keeps the Import it replaced: swapImports needs it for writing,
            // and isUpToDate reads the file name from it.
            imported->setImportElement(child);
            continue;
        }
        warning(QStringLiteral("memory map: cannot import: ") + QString::fromLocal8Bit(error));
        if (firstError.isEmpty()) {
            firstError = error;
            firstErrorLine = line;
        }
    }
    declaration.restore(*this);
    // Set after all the reads, so that the first failure is what the document reports, whatever
    // the later imports did.
    if (!firstError.isEmpty())
        setError(firstError.constData(), firstErrorLine);
}

// Evaluates start and size texts from element downwards and passes each element's base on to its
// children. It uses a list of pending elements instead of recursion, so the depth of the tree does
// not matter.
void MemoryMap::computeAddresses(MemoryMapElement* element, quint32 base)
{
    if (!element)
        return;
    struct Pending {
        MemoryMapElement* element;
        quint32 base;
    };
    std::vector<Pending> pending{{element, base}};
    while (!pending.empty()) {
        MemoryMapElement* current = pending.back().element;
        quint32 childBase = pending.back().base;
        pending.pop_back();
        const bool hasStart = current->hasAttribute("start");
        const bool hasSize = current->hasAttribute("size");
        // An empty size text leaves the size as it is, without a warning.
        bool startOk = true;
        bool sizeOk = true;
        switch (current->kind()) {
        case MemoryMapElement::MemorySegment:
        case MemoryMapElement::ProgramSection:
        case MemoryMapElement::RegisterGroup:
            if (hasStart) {
                startOk = current->evaluateStart(childBase);
                // The evaluated start becomes the base for the children: under a group that starts
                // at 0x40000000, registers are evaluated with the base 0x40000000. Without a start
                // attribute the children get the base of the parent.
                childBase = current->start();
            }
            if (current->hasSizeText())
                sizeOk = current->evaluateSizeExpression();
            break;
        case MemoryMapElement::Register:
        case MemoryMapElement::BitField:
        case MemoryMapElement::Enum:
            // Bit fields and enums are evaluated with base 0, so the address of the enclosing
            // register does not enter their start.
            if (hasStart)
                startOk = current->evaluateStart(current->kind() == MemoryMapElement::Register ? childBase : 0);
            if (hasSize)
                current->evaluateSizeNumber();
            break;
        default:
            break;
        }
        if (!startOk)
            warning(QStringLiteral("memory map: %1 start \"%2\" does not evaluate, 0 is used")
                        .arg(elementLabel(current), QString::fromLatin1(current->startText())));
        if (!sizeOk)
            warning(QStringLiteral("memory map: %1 size \"%2\" does not evaluate")
                        .arg(elementLabel(current), QString::fromLatin1(current->sizeText())));
        const std::vector<MemoryMapElement*> children = mapChildren(current);
        // Pushed in reverse, so elements are handled, and warnings given, in document order.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back({*child, childBase});
    }
}

// Exchanges each imported element with the Import it came from. A second call undoes the first, so
// save calls it in pairs. The map must have a root.
void MemoryMap::swapImports()
{
    MemoryMapElement* root = rootElement();
    for (MemoryMapElement* child : mapChildren(root)) {
        MemoryMapElement* other = child->importElement();
        if (!other)
            continue;
        root->replaceChild(child, other);
        // The link moves to the element that is now in the tree, where the next call looks for it.
        other->setImportElement(child);
        child->setImportElement(nullptr);
    }
}

bool MemoryMap::save(const QString& path)
{
    MemoryMapElement* root = rootElement();
    if (!root)
        return false;
    m_path = path;
    const QString file = expandMacros(systemMacroTable, path);

    // The main file is to contain its Import elements, not the contents of the imported files.
    swapImports();
    char* bytes = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&bytes, &length);
    bool ok = stream && write(stream, 2, 0);
    // The buffer and its length are final only after fclose, which stands before "&& ok" so that
    // it also runs after a failed write.
    if (stream)
        ok = fclose(stream) == 0 && ok;
    // Done before the result is looked at, so the tree is whole again after a failure too.
    swapImports();

    // The file is replaced only by a complete new one.
    if (ok)
        ok = saveFileAtomically(file, QByteArray(bytes, int(length)));
    free(bytes);
    if (!ok) {
        setError(("couldn't write " + file.toLocal8Bit()).constData(), 0);
        return false;
    }
    // Without the new time, isUpToDate would take the map's own save for a change from outside.
    root->setLoadTime(modificationTime(file));
    m_mainFile = QFileInfo(file).absoluteFilePath();
    return true;
}

// Creates an element and appends it to parent; with a null parent it belongs to the caller. The
// cast relies on createElement, which makes every element a MemoryMapElement.
MemoryMapElement* MemoryMap::createChildElement(XMLElement* parent, const char* kindName, const QString& start,
                                                const QString& size, const QString& access, const QString& name,
                                                const QString& description)
{
    MemoryMapElement* element = static_cast<MemoryMapElement*>(createElement(copyText(kindName)));
    const std::pair<const char*, const QString*> attributes[] = {
        {"name", &name}, {"start", &start}, {"size", &size}, {"access", &access}, {"description", &description}};
    for (const auto& attribute : attributes) {
        // A null string leaves the attribute out, while an empty one writes an empty attribute.
        // The register group and bit field variants pass a null access for this reason.
        if (attribute.second->isNull())
            continue;
        const QByteArray value = attribute.second->toLatin1();
        element->setAttribute(copyText(attribute.first), duplicateString(value.constData(), size_t(value.size())));
    }
    if (parent)
        parent->appendChild(element);
    return element;
}

MemoryMapElement* MemoryMap::createRegisterGroup(XMLElement* parent, const QString& start, const QString& size,
                                                 const QString& name, const QString& description)
{
    return createChildElement(parent, "RegisterGroup", start, size, QString(), name, description);
}

MemoryMapElement* MemoryMap::createRegister(XMLElement* parent, const QString& start, const QString& size,
                                            const QString& access, const QString& name, const QString& description)
{
    return createChildElement(parent, "Register", start, size, access, name, description);
}

MemoryMapElement* MemoryMap::createBitField(XMLElement* parent, const QString& start, const QString& size,
                                            const QString& name, const QString& description)
{
    return createChildElement(parent, "BitField", start, size, QString(), name, description);
}

MemoryMapElement* MemoryMap::rootElement() const
{
    return dynamic_cast<MemoryMapElement*>(root());
}

QList<MemoryMapElement*> MemoryMap::elements() const
{
    QList<MemoryMapElement*> result;
    walk(rootElement(), [&](MemoryMapElement* element) {
        result.append(element);
        return Step::Descend;
    });
    return result;
}

// Lists the memory segments without looking inside them, so a segment nested in another is not
// found. With prepend the order is reversed: S1, S2 become S2, S1.
QList<MemoryMapElement*> MemoryMap::segments(bool prepend) const
{
    QList<MemoryMapElement*> result;
    walk(rootElement(), [&](MemoryMapElement* element) {
        if (element->kind() != MemoryMapElement::MemorySegment)
            return Step::Descend;
        if (prepend)
            result.prepend(element);
        else
            result.append(element);
        return Step::Skip;
    });
    return result;
}

// Lists the outermost program sections below element; if element is itself a section, it is the
// only result. Without documentOrder the list is reversed.
QList<MemoryMapElement*> MemoryMap::sections(MemoryMapElement* element, bool documentOrder) const
{
    QList<MemoryMapElement*> result;
    walk(element, [&](MemoryMapElement* current) {
        if (current->kind() != MemoryMapElement::ProgramSection)
            return Step::Descend;
        if (documentOrder)
            result.append(current);
        else
            result.prepend(current);
        return Step::Skip;
    });
    return result;
}

// Returns the first element of the kind in document order, starting with element itself, or null.
// With a null attribute name or value the kind alone decides; otherwise an element without the
// attribute does not match.
MemoryMapElement* MemoryMap::findElement(MemoryMapElement* element, int kind, const char* attributeName,
                                         const char* value, bool caseSensitive) const
{
    MemoryMapElement* found = nullptr;
    const bool compare = attributeName && value;
    walk(element, [&](MemoryMapElement* current) {
        if (current->kind() != kind)
            return Step::Descend;
        if (compare) {
            const char* text = current->attribute(attributeName);
            if (!text || (caseSensitive ? strcmp(text, value) : strcasecmp(text, value)) != 0)
                return Step::Descend;
        }
        found = current;
        return Step::Stop;
    });
    return found;
}

MemoryMapElement* MemoryMap::findNamedElement(MemoryMapElement* element, const char* name, int kind) const
{
    return findElement(element, kind, "name", name, true);
}

MemoryMapElement* MemoryMap::segment(const char* name) const
{
    // A null name gives the first segment of the map, because findElement then compares no
    // attribute.
    return findNamedElement(rootElement(), name, MemoryMapElement::MemorySegment);
}

bool MemoryMap::isReadOnly() const
{
    return isReadOnly(rootElement());
}

bool MemoryMap::isReadOnly(const MemoryMapElement* element)
{
    return element && element->isReadOnly();
}

// Copies an element with its subtree; the copy has no parent and belongs to the caller. Child
// nodes of other classes are left out, but unlike in mapChildren they do not end the walk.
MemoryMapElement* MemoryMap::cloneElement(const MemoryMapElement* element)
{
    if (!element)
        return nullptr;
    MemoryMapElement* top = new MemoryMapElement(*element);
    std::vector<std::pair<const MemoryMapElement*, MemoryMapElement*>> pending{{element, top}};
    while (!pending.empty()) {
        const auto [source, copy] = pending.back();
        pending.pop_back();
        for (const XMLNode* node = source->firstChild(); node; node = node->nextSibling()) {
            const MemoryMapElement* child = dynamic_cast<const MemoryMapElement*>(node);
            if (!child)
                continue;
            MemoryMapElement* childCopy = new MemoryMapElement(*child);
            // Each copy is appended as soon as it is made, so siblings keep their order although
            // the pending pairs are taken from the end.
            copy->appendChild(childCopy);
            pending.emplace_back(child, childCopy);
        }
    }
    return top;
}

// Compares the times of the main file and of each imported file with those noted when they were
// read or saved. Imports that failed have no replacement element and are not checked.
bool MemoryMap::isUpToDate() const
{
    const MemoryMapElement* root = rootElement();
    if (!root)
        return false;
    if (!m_mainFile.isEmpty()) {
        const QDateTime time = modificationTime(m_mainFile);
        // A file that has vanished gives a null time and counts as changed, even if the noted time
        // is null as well.
        if (time.isNull() || time != root->loadTime())
            return false;
    }
    for (const MemoryMapElement* child : mapChildren(root)) {
        const MemoryMapElement* import = child->importElement();
        if (!import)
            continue;
        const QString file = resolvedPath(QString::fromLocal8Bit(import->attribute("filename")), m_importBase);
        const QDateTime time = modificationTime(file);
        if (time.isNull() || time != child->loadTime())
            return false;
    }
    return true;
}
