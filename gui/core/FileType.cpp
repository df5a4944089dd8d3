/*
 * Resolves a path to a registered FileType, passes the chosen action on to that type's handler,
 * and builds the filter strings for file dialogs. A lookup goes by lower-cased extension, except
 * that an XML file is first opened to read its document type name. openDefault then picks one
 * action bit and calls the matching method, whose result comes from the FileTypeHandler. A
 * registry owns its types and may hold one under several keys, so replacing and clearing must
 * delete it only once. fileTypeFilterEntries works from registered types, while FileFilterList has
 * a separate hand-written set.
 */
#include "FileType.h"

#include "base/BuildIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cstring>

// Starts out empty, so allFilterExtensions returns nothing until addFilter or addStandardFilters
// has run.
FileFilterList fileFilterList;

namespace {

QPixmap& fileTypeGenericIcon()
{
    // Created on the first call, because a QPixmap needs the application object to exist, and
    // never deleted, so no pixmap destructor runs after that object is gone.
    static QPixmap* icon = new QPixmap;
    return *icon;
}

bool isDocumentTypeNameByte(char c)
{
    // Compares plain ASCII ranges, so the result does not depend on the locale. Any other byte
    // ends a name: "a-b" is read as "a".
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

QString actionName(int bit)
{
    // Takes one bit, not a mask: FileActionView | FileActionEdit is 0x5, matches no case and gives
    // a null string.
    switch (bit) {
    case FileActionView:
        return QStringLiteral("View");
    case FileActionDisassemble:
        return QStringLiteral("Disassemble");
    case FileActionEdit:
        return QStringLiteral("Edit");
    case FileActionLoad:
        return QStringLiteral("Load");
    case FileActionRun:
        return QStringLiteral("Run");
    case FileActionCompile:
        return QStringLiteral("Compile");
    case FileActionBuild:
        return QStringLiteral("Build");
    default:
        return QString();
    }
}

// The base versions of all these methods report the action as not done, so a handler overrides
// only the actions it supports.
bool FileTypeHandler::onFileView(FileType*, const Path&, ProjectElement*)
{
    return false;
}

bool FileTypeHandler::onFileDisassemble(FileType*, const Path&, ProjectElement*)
{
    return false;
}

bool FileTypeHandler::onFileExtra(FileType*, const Path&, ProjectElement*)
{
    return false;
}

bool FileTypeHandler::onFileEdit(FileType*, const Path&, ProjectElement*)
{
    return false;
}

bool FileTypeHandler::onFileLoad(FileType*, const Path&, ProjectElement*)
{
    return false;
}

bool FileTypeHandler::onFileRun(FileType*, const Path&, ProjectElement*)
{
    return false;
}

bool FileTypeHandler::onFileCompile(FileType*, const Path&, ProjectElement*)
{
    return false;
}

bool FileTypeHandler::onFileBuild(FileType*, const Path&, ProjectElement*)
{
    return false;
}

FileTypeHandler::~FileTypeHandler() = default;

// The pixmap is copied, so the caller keeps its own. The handler is only pointed to and must
// outlive the type. Without a pixmap m_pixmap stays null, and pixmap() fetches the generic icon
// anew at each call.
FileType::FileType(const QString& name, bool binary, int actions, int defaultActions, bool textual,
                   FileTypeHandler* handler, const QPixmap* pixmap)
    : m_name(name), m_binary(binary), m_pixmap(pixmap ? *pixmap : QPixmap()), m_actions(actions),
      m_defaultActions(defaultActions), m_textual(textual), m_handler(handler)
{
}

FileType::~FileType() = default;

bool FileType::openDefault(const Path& path, ProjectElement* element)
{
    // A default action counts only if the type also offers it. For "js", actions are 0x14 and
    // defaults 0x4, so 0x4 remains and edit runs. The first matching bit decides: when its handler
    // returns false, no later action is tried.
    const int offered = m_defaultActions & m_actions;
    if (offered & FileActionDisassemble)
        return disassemble(path, element);
    if (offered & FileActionView)
        return view(path, element);
    if (offered & FileActionEdit)
        return edit(path, element);
    if (offered & FileActionLoad)
        return load(path, element);
    if (offered & FileActionRun)
        return run(path, element);
    if (offered & FileActionCompile)
        return compile(path, element);
    if (offered & FileActionBuild)
        return build(path, element);
    return false;
}

bool FileType::disassemble(const Path& path, ProjectElement* element)
{
    // The null test comes first, so a type without a handler can still be registered for its name
    // and icon. Passing this lets one handler serve many types.
    return m_handler && m_handler->onFileDisassemble(this, path, element);
}

bool FileType::extraAction(const Path& path, ProjectElement* element)
{
    // No FileTypeAction bit stands for this action, so openDefault never reaches it; callers must
    // invoke it directly.
    return m_handler && m_handler->onFileExtra(this, path, element);
}

bool FileType::view(const Path& path, ProjectElement* element)
{
    return m_handler && m_handler->onFileView(this, path, element);
}

bool FileType::edit(const Path& path, ProjectElement* element)
{
    return m_handler && m_handler->onFileEdit(this, path, element);
}

bool FileType::load(const Path& path, ProjectElement* element)
{
    return m_handler && m_handler->onFileLoad(this, path, element);
}

bool FileType::run(const Path& path, ProjectElement* element)
{
    return m_handler && m_handler->onFileRun(this, path, element);
}

bool FileType::compile(const Path& path, ProjectElement* element)
{
    return m_handler && m_handler->onFileCompile(this, path, element);
}

bool FileType::build(const Path& path, ProjectElement* element)
{
    return m_handler && m_handler->onFileBuild(this, path, element);
}

FileTypeRegistry::~FileTypeRegistry()
{
    // Goes through clearFileTypes because deleting the map's values one by one would delete a type
    // held under two keys twice.
    clearFileTypes(*this);
}

// The registry takes ownership of fileType. It must not be null, since fileTypeFilterEntries calls
// name() on the stored types. Pointers to a replaced type that callers still hold become invalid
// when it is deleted.
void registerFileType(FileTypeRegistry& registry, const QString& key, FileType* fileType)
{
    const QString lower = key.toLower();
    FileType* old = registry.types.value(lower);
    registry.types.insert(lower, fileType);
    // Registering the same object again under its key must not delete it. The scan runs after the
    // insert, so it sees only the remaining holders: a type under "a" and "b" survives the
    // replacement of "a" and goes with that of "b".
    if (old && old != fileType) {
        for (FileType* held : qAsConst(registry.types)) {
            if (held == old)
                return;
        }
        delete old;
    }
}

FileType* lookupFileType(const FileTypeRegistry& registry, const Path& path)
{
    // Keys are stored in lower case, so "XML" and "xml" must meet here.
    const QString extension = path.extension(false).toLower();
    if (extension == QLatin1String("xml")) {
        // This reads the file on every lookup of an XML path. An unreadable file, a missing name
        // or a name nobody registered falls through to the type registered for "xml".
        const QString name = readXmlDocumentTypeName(path.toString());
        if (!name.isEmpty()) {
            if (FileType* type = registry.types.value(name.toLower()))
                return type;
        }
    }
    return registry.types.value(extension);
}

QPixmap fileTypePixmap(const FileTypeRegistry& registry, const Path& path)
{
    const FileType* type = lookupFileType(registry, path);
    return type ? type->pixmap() : genericFileIcon();
}

void clearFileTypes(FileTypeRegistry& registry)
{
    // The set reduces a type held under several keys to one pointer. The map is emptied before the
    // deletions, so it never holds a dangling pointer.
    QSet<FileType*> distinct;
    for (FileType* type : qAsConst(registry.types))
        distinct.insert(type);
    registry.types.clear();
    qDeleteAll(distinct);
}

// Each key gets a FileType of its own, even within one row, so addActions on the "htm" type leaves
// "html" unchanged. Calling this again replaces and deletes the types of the first call.
void registerStandardFileTypes(FileTypeRegistry& registry)
{
    FileTypeHandler* handler = registry.handler;
    const bool cpp = cppSupportEnabled();
    struct Registration {
        const char* keys;
        const char* name;
        bool binary;
        int actions;
        int defaultActions;
        bool textual;
        // Rows with this flag are skipped without C++ support. "h" has its own row so that C
        // headers stay registered then.
        bool needsCpp;
    };
    const Registration registrations[] = {
        {"qvProject wqp", nullptr, false, FileActionLoad, FileActionLoad, true, false},
        {"htm html", "HTML File", false, FileActionEdit, FileActionEdit, true, false},
        {"js", "JavaScript File", false, FileActionEdit | FileActionRun, FileActionEdit, true, false},
        {"bin", "Binary File", true, FileActionView | FileActionEdit, FileActionView, false, false},
        {"xml", "XML File", false, FileActionEdit, FileActionEdit, true, false},
        {"c", "C source file", false, FileActionEdit, FileActionEdit, true, false},
        {"cpp cxx cc", "C++ source file", false, FileActionEdit, FileActionEdit, true, true},
        {"hxx hpp hh", "C include file", false, FileActionEdit, FileActionEdit, true, true},
        {"h", "C include file", false, FileActionEdit, FileActionEdit, true, false},
        {"s asm", "Assembly source file", false, FileActionEdit, FileActionEdit, true, false},
        {"inc", "Assembly include file", false, FileActionEdit, FileActionEdit, true, false},
        {"qvPackage qvArchive", "Package file", false, FileActionView, FileActionView, true, false},
    };
    for (const Registration& registration : registrations) {
        if (registration.needsCpp && !cpp)
            continue;
        // A row without a name takes the name of the environment itself.
        const QString name = registration.name ? QString::fromUtf8(registration.name) : QString::fromUtf8(ideName());
        for (const QString& key : QString::fromLatin1(registration.keys).split(QLatin1Char(' ')))
            registerFileType(registry, key,
                             new FileType(name, registration.binary, registration.actions, registration.defaultActions,
                                          registration.textual, handler));
    }
}

QStringList fileTypeFilterEntries(const FileTypeRegistry& registry)
{
    QStringList order;
    QHash<QString, QStringList> extensions;
    // The map runs in key order, and types are grouped by name, not by object. With the standard
    // types the first entry is "Assembly source file|asm;s", and with C++ support the two header
    // rows join as "C include file|h;hh;hpp;hxx".
    for (auto it = registry.types.begin(); it != registry.types.end(); ++it) {
        // An underscore marks a key as a document type name; a key without one counts as an
        // extension.
        if (it.key().contains(QLatin1Char('_')))
            continue;
        const QString name = it.value()->name();
        if (!extensions.contains(name))
            order << name;
        extensions[name] << it.key();
    }
    QStringList entries;
    for (const QString& name : order)
        entries << name + QLatin1Char('|') + extensions.value(name).join(QLatin1Char(';'));
    return entries;
}

QStringList& fileTypeFilterList()
{
    // The temporary registry and its types are gone once the strings are made, so it needs no
    // handler. Types registered later in a window's registry do not appear here. The reference
    // lets callers change the shared list.
    static QStringList list = [] {
        FileTypeRegistry registry;
        registerStandardFileTypes(registry);
        return fileTypeFilterEntries(registry);
    }();
    return list;
}

QPixmap genericFileIcon()
{
    return fileTypeGenericIcon();
}

void setGenericFileIcon(const QPixmap& pixmap)
{
    // Types without a pixmap of their own show the new icon at their next pixmap() call; copies
    // already handed out keep the old one.
    fileTypeGenericIcon() = pixmap;
}

QString xmlDocumentTypeName(const QByteArray& head)
{
    const int size = qMin(head.size(), kDocumentTypeSniffBytes);
    const char* bytes = head.constData();
    int at = 0;
    for (;;) {
        while (at < size && bytes[at] != '<')
            ++at;
        if (at >= size)
            return QString();
        // Stepping past this "<" lets the search go on inside the processing instruction to the
        // next one. A comment ahead of the DOCTYPE is not skipped and gives an empty result.
        if (at + 1 < size && bytes[at + 1] == '?') {
            ++at;
            continue;
        }
        break;
    }
    static const char kDoctype[] = "<!DOCTYPE ";
    // sizeof counts the closing zero byte: 11 - 1 leaves the 10 characters to compare.
    const int doctypeSize = int(sizeof(kDoctype)) - 1;
    // The length test must come first, so that memcmp stays within the bytes.
    if (size - at < doctypeSize || memcmp(bytes + at, kDoctype, doctypeSize) != 0)
        return QString();
    at += doctypeSize;
    while (at < size && isXmlBlank(bytes[at]))
        ++at;
    const int start = at;
    while (at < size && isDocumentTypeNameByte(bytes[at]))
        ++at;
    // A name that touches the end may be cut off there, so it is refused: "<!DOCTYPE abc" gives
    // nothing, "<!DOCTYPE abc>" gives "abc".
    if (at == start || at >= size)
        return QString();
    return QString::fromLatin1(bytes + start, at - start);
}

QString readXmlDocumentTypeName(const QString& path)
{
    // Only regular files: a pipe or device could block or never end.
    if (!QFileInfo(path).isFile())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return xmlDocumentTypeName(file.read(kDocumentTypeSniffBytes));
}

void FileFilterList::addFilter(const QString& filter)
{
    filters.append(filter);
    const QString description = filterDescription(filter);
    // The first filter to mention an extension describes it: after "C Source Files|c", the filter
    // "C Files|c;h" describes only "h". The filter itself is appended even when it is a duplicate.
    for (const QString& extension : filterExtensionList(filter)) {
        if (!extensionDescriptions.contains(extension))
            extensionDescriptions.insert(extension, description);
    }
}

// The order of the calls decides the descriptions. "c" and "h" take theirs from the first two
// filters, and with C++ support "cpp" takes "C and C++ Files". A second call would list every
// filter twice.
void FileFilterList::addStandardFilters()
{
    addFilter(QStringLiteral("C Source Files|c"));
    addFilter(QStringLiteral("C Header Files|h"));
    addFilter(QStringLiteral("C Files|c;h"));
    if (cppSupportEnabled()) {
        addFilter(QStringLiteral("C and C++ Files|c;cpp;cxx;cc;h;hpp;hxx"));
        addFilter(QStringLiteral("C++ Source Files|cpp;cxx;cc"));
        addFilter(QStringLiteral("C++ Header Files|hpp;hxx"));
        addFilter(QStringLiteral("C++ Files|cpp;cxx;cc;h;hpp;hxx"));
    }
    addFilter(QStringLiteral("Text Files|txt;log"));
    addFilter(QStringLiteral("Assembly Source Files|asm;s;inc"));
    addFilter(QStringLiteral("Java Source Files|java"));
    addFilter(QStringLiteral("JavaScript Files|js;jse;scr"));
    addFilter(QStringLiteral("Web Files|htm;html;css"));
    addFilter(QStringLiteral("XML Files|xml;xsd;xsl;xslt"));
    addFilter(QStringLiteral("VHDL Files|vhd;vhdl;bsd;bsdl"));
    addFilter(QStringLiteral("STAPL Files|stapl;jam"));
    addFilter(QStringLiteral("Project Files|qvProject"));
    addFilter(QStringLiteral("All Files|*"));
}

QString filterDescription(const QString& filter)
{
    // Without a "|" the whole text is the description and the extension part is empty.
    return filter.section(QLatin1Char('|'), 0, 0);
}

QString filterExtensions(const QString& filter)
{
    return filter.section(QLatin1Char('|'), 1, 1);
}

QStringList filterExtensionList(const QString& filter)
{
    // Empty parts are dropped, so "c;;h;" gives "c" and "h".
    return filterExtensions(filter).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString filterPatterns(const QString& filter, const QString& separator)
{
    QString extensions = filterExtensions(filter);
    // The leading "*." serves the first extension, and each ";" brings the "*." for the one after
    // it.
    return QStringLiteral("*.") + extensions.replace(QLatin1Char(';'), separator + QStringLiteral("*."));
}

QStringList allFilterExtensions()
{
    // The standard filters include "*", so the result can hold it beside real extensions.
    return fileFilterList.extensionDescriptions.keys();
}
