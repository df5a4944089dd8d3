/*
 * Works out the kind of a project file and remembers it. A file type set by property wins, then a
 * kind cached earlier, and only then the file name is looked at. For that last step the extension
 * goes through a fixed table, the document type of an XML file, and the extensions that the
 * project system uses for its build products.
 */
#include "FileKinds.h"

#include "StandardProjectSystem.h"

#include "base/XMLDocument.h"

#include <QFile>

namespace {

struct DoctypeKind {
    const char* doctype;
    const char* kind;
};

const DoctypeKind doctypeKinds[] = {
    {"Board_Memory_Definition_File", "Memory Map"},
    {"Linker_Placement_File", "Section Placement"},
    {"Register_Definition_File", "Register Definitions"},
};

struct ExtensionKind {
    const char* extension;
    const char* kind;
};

const ExtensionKind extensionKinds[] = {
    {"c", "C"},        {"cpp", "C++"},    {"cxx", "C++"},   {"cc", "C++"},       {"h", "Header"},
    {"hpp", "Header"}, {"hxx", "Header"}, {"hh", "Header"}, {"asm", "Assembly"}, {"s", "Assembly"},
};

QString kindOfDoctype(const QString& path)
{
    const char* doctype = readDoctypeName(QFile::encodeName(path).constData());
    if (!doctype)
        return QString();
    for (const DoctypeKind& entry : doctypeKinds) {
        if (qstrcmp(doctype, entry.doctype) == 0)
            return QString::fromLatin1(entry.kind);
    }
    return QString();
}

} // namespace

QString fileKindOfExtension(const QString& extension, const QString& path, const QString& objectExtension,
                            const QString& executableExtension, const QString& libraryExtension)
{
    for (const ExtensionKind& entry : extensionKinds) {
        // The comparison is case-sensitive and the table is lower-case, so the caller must lower
        // the extension first.
        if (extension == QLatin1String(entry.extension))
            return QString::fromLatin1(entry.kind);
    }
    if (extension == QLatin1String("xml"))
        return kindOfDoctype(path);
    // The project system's extensions include their dot: "o" becomes ".o" before it is compared.
    // The fixed table comes first, so it wins over an equal build product extension.
    const QString dotted = QLatin1Char('.') + extension;
    if (dotted == objectExtension)
        return QStringLiteral("Object file");
    if (dotted == executableExtension)
        return QStringLiteral("Executable");
    if (dotted == libraryExtension)
        return QStringLiteral("Library");
    if (extension == QLatin1String("ld"))
        return QStringLiteral("Linker Script");
    return QString();
}

QString StandardProjectSystem::classifyFileByExtension(ProjectElement* element, const QString& configuration)
{
    if (!element)
        return QString();
    const QString chosen = inheritedPropertyValue(element, builtin.file_type, configuration);
    // "Default" counts as not set and lets the file itself decide.
    if (!chosen.isEmpty() && chosen != QLatin1String("Default"))
        return chosen;
    const QString cached = cachedFileKind(element);
    if (!cached.isEmpty())
        return cached;

    element->resolveFilePath(configuration);
    const Path& path = element->resolvedPath();
    const QString fileName = path.fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the text after the last dot counts: "main.test.CPP" gives "cpp", and a name without a
    // dot gives an empty extension.
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    ProjectSystem* system = g_projectSystem ? g_projectSystem : this;
    const QString kind = fileKindOfExtension(extension, path.filePath(), system->objectFileExtension(),
                                             system->executableFileExtension(), system->libraryFileExtension());
    // An unknown kind is not cached, so the next call tries again, for instance after an XML file
    // has gained its document type.
    if (!kind.isEmpty())
        setCachedFileKind(element, kind);
    return kind;
}
