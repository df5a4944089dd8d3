#pragma once

// File types: what the environment can do with a kind of file (view,
// disassemble, edit, load, run, compile, build), the registry that maps lower
// case extensions and XML document type names to types, and the process-wide
// list of file-dialog filters.

#include "qtx/Path.h"

#include <QByteArray>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>

class FileType;
class ProjectElement;

// Action bits of a file type.
enum FileTypeAction {
    FileActionView = 0x1,
    FileActionDisassemble = 0x2,
    FileActionEdit = 0x4,
    FileActionLoad = 0x8,
    FileActionRun = 0x10,
    FileActionCompile = 0x20,
    FileActionBuild = 0x40,
};

// "View", "Disassemble", ... for one action bit; empty for any other value.
QString actionName(int bit);

// The generic document icon; a null pixmap until the icon images set it.
QPixmap genericFileIcon();
void setGenericFileIcon(const QPixmap& pixmap);

// Carries out the actions of file types; the main window implements it.
class FileTypeHandler {
public:
    virtual bool onFileView(FileType* type, const Path& path, ProjectElement* element);
    virtual bool onFileDisassemble(FileType* type, const Path& path, ProjectElement* element);
    virtual bool onFileExtra(FileType* type, const Path& path, ProjectElement* element);
    virtual bool onFileEdit(FileType* type, const Path& path, ProjectElement* element);
    virtual bool onFileLoad(FileType* type, const Path& path, ProjectElement* element);
    virtual bool onFileRun(FileType* type, const Path& path, ProjectElement* element);
    virtual bool onFileCompile(FileType* type, const Path& path, ProjectElement* element);
    virtual bool onFileBuild(FileType* type, const Path& path, ProjectElement* element);
    virtual ~FileTypeHandler();
};

class FileType {
public:
    // A null pixmap gives the generic document icon.
    FileType(const QString& name, bool binary, int actions, int defaultActions, bool textual, FileTypeHandler* handler,
             const QPixmap* pixmap = nullptr);
    virtual ~FileType();
    FileType(const FileType&) = delete;
    FileType& operator=(const FileType&) = delete;

    // Runs the first offered default action, in the order Disassemble, View,
    // Edit, Load, Run, Compile, Build; false when there is none.
    virtual bool openDefault(const Path& path, ProjectElement* element);
    // Each forwards to the handler; false without one.
    virtual bool disassemble(const Path& path, ProjectElement* element);
    virtual bool extraAction(const Path& path, ProjectElement* element);
    virtual bool view(const Path& path, ProjectElement* element);
    virtual bool edit(const Path& path, ProjectElement* element);
    virtual bool load(const Path& path, ProjectElement* element);
    virtual bool run(const Path& path, ProjectElement* element);
    virtual bool compile(const Path& path, ProjectElement* element);
    virtual bool build(const Path& path, ProjectElement* element);

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool binary() const { return m_binary; }
    // The type's own icon, else the generic document icon.
    QPixmap pixmap() const { return m_pixmap.isNull() ? genericFileIcon() : m_pixmap; }
    int actions() const { return m_actions; }
    void addActions(int actions) { m_actions |= actions; }
    int defaultActions() const { return m_defaultActions; }
    bool textual() const { return m_textual; }
    FileTypeHandler* handler() const { return m_handler; }

private:
    QString m_name;
    bool m_binary;
    QPixmap m_pixmap;
    int m_actions;
    int m_defaultActions;
    bool m_textual;
    FileTypeHandler* m_handler;
};

// The types of one window by lower-case key (an extension without the dot or
// an XML document type name); owns its types.
class FileTypeRegistry {
public:
    explicit FileTypeRegistry(FileTypeHandler* owner = nullptr) : handler(owner) {}
    ~FileTypeRegistry();
    FileTypeRegistry(const FileTypeRegistry&) = delete;
    FileTypeRegistry& operator=(const FileTypeRegistry&) = delete;

    QMap<QString, FileType*> types;
    FileTypeHandler* handler;
};

// Stores the type under the lower-cased key; a type it replaces is deleted
// unless another key still holds it.
void registerFileType(FileTypeRegistry& registry, const QString& key, FileType* fileType);
// The type of an XML file's document type name, else of its last suffix; null when none.
FileType* lookupFileType(const FileTypeRegistry& registry, const Path& path);
// The pixmap of the path's type, else the generic document icon.
QPixmap fileTypePixmap(const FileTypeRegistry& registry, const Path& path);
// Deletes every registered type and empties the registry.
void clearFileTypes(FileTypeRegistry& registry);
// The types the main window registers, with the registry's handler.
void registerStandardFileTypes(FileTypeRegistry& registry);

// The file types as filter entries, "description|ext;ext", shared by the
// windows that offer them; made from the standard types on first use.
QStringList& fileTypeFilterList();
// The entries of a registry's types, one per type name in the order of
// its first extension; document type names are no extensions and are left
// out.
QStringList fileTypeFilterEntries(const FileTypeRegistry& registry);

// Bytes of a file read for its document type name.
constexpr int kDocumentTypeSniffBytes = 1024;
// The document type name of an XML text's first bytes: the first "<" that
// does not begin "<?" must begin "<!DOCTYPE "; the name is the following run
// of letters, digits and underscores, which must end before the bytes do.
// Empty when there is none. Reads at most kDocumentTypeSniffBytes bytes.
QString xmlDocumentTypeName(const QByteArray& head);
// The same for the first bytes of a file; empty when it cannot be read.
QString readXmlDocumentTypeName(const QString& path);

// The file-dialog filters: each a description, "|" and ";"-separated extensions.
class FileFilterList {
public:
    // Appends the filter; each extension without an entry gets its description.
    void addFilter(const QString& filter);
    // The environment's filters, C++ ones only with C++ support.
    void addStandardFilters();

    QMap<QString, QString> extensionDescriptions;
    QStringList filters;
};

extern FileFilterList fileFilterList;

QString filterDescription(const QString& filter);
QString filterExtensions(const QString& filter);
QStringList filterExtensionList(const QString& filter);
// "C Files|c;h" with ";" gives "*.c;*.h"; "All Files|*" gives "*.*".
QString filterPatterns(const QString& filter, const QString& separator);
// Every extension with a description, in key order.
QStringList allFilterExtensions();
