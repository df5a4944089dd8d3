#pragma once

// What the source-control host, its provider libraries, the project explorer
// and the source-control windows share: the provider's binary interface and
// the host services it sees, the records that cross it, the operation codes,
// and the status record of one explorer item with the rules that derive its
// text, column style and icon.

#include <QPixmap>
#include <QString>

#include <list>
#include <string>

struct SourceControlCredentials {
    std::string userName;
    std::string password;
};

struct SourceControlRepositoryInfo {
    std::string workingCopyRoot;
    std::string url;
    std::string repositoryPath;
};

enum SourceControlStatusFlag {
    SourceControlControlled = 0x01,
    SourceControlLocked = 0x02,
    SourceControlModified = 0x04,
    SourceControlUpdateAvailable = 0x08,
    SourceControlConflict = 0x10,
    SourceControlRemoved = 0x20,
    SourceControlAdded = 0x40,
};

// Filled by a provider for one file; the texts belong to the provider and
// stay valid only until its next call.
struct SourceControlFileStatus {
    int flags = 0;
    const char* providerStatus = nullptr;
    const char* localRevision = nullptr;
    const char* remoteRevision = nullptr;
    const char* lastAuthor = nullptr;
};

// The host services a provider calls back; the slot order is part of the
// library interface.
class SourceCodeControlSystemProviderInterfaceHelpers {
public:
    // Runs the command (program first; redirection words honoured) in the
    // directory and waits for it; its exit status.
    virtual int runCommand(const std::list<const char*>& args, const char* workingDir) = 0;
    // The lines of the last command, valid until the next one.
    virtual const std::list<const char*>& standardOutput() = 0;
    virtual const std::list<const char*>& standardError() = 0;
    virtual void addMessage(const char* text) = 0;
    virtual ~SourceCodeControlSystemProviderInterfaceHelpers() = default;
};

// A provider's object. The slot order is the library interface: never
// reorder, never add a virtual destructor.
class SourceCodeControlSystemInterface {
public:
    virtual void initialize(SourceCodeControlSystemProviderInterfaceHelpers* host) = 0;
    virtual bool probe(const char* directory, SourceControlRepositoryInfo* info) = 0;
    virtual void setOption(const char* name, const char* value) = 0;
    virtual bool knownLogin(SourceControlCredentials* credentials) = 0;
    virtual bool connect(const SourceControlCredentials* credentials, SourceControlRepositoryInfo* info) = 0;
    virtual void disconnect() = 0;
    virtual bool supportsLocking() = 0;
    virtual void purgeStatus() = 0;
    virtual bool fileStatus(const char* path, SourceControlFileStatus* status) = 0;
    virtual bool add(const char* path) = 0;
    virtual bool fileChanged(const char* path) = 0;
    virtual bool update(const char* path) = 0;
    virtual bool getFile(const char* path, const char* revision, const char* destination) = 0;
    virtual bool revert(const char* path) = 0;
    virtual bool lock(const char* path, const char* comment) = 0;
    virtual bool unlock(const char* path) = 0;
    virtual bool resolved(const char* path) = 0;
    virtual bool commit(const char* path, const char* comment) = 0;
    virtual void markMerged(const char* path, const char* remoteRevision) = 0;
    virtual bool remove(const char* path) = 0;
    virtual const char* repositoryRoot() = 0;
    virtual bool refreshDirectory(const char* directory) = 0;
    virtual bool listDirectory(const char* directory, bool directories, unsigned* count) = 0;
    virtual const char* nextEntry() = 0;
    virtual bool makeDirectory(const char* parent, const char* name) = 0;
    virtual const char* lastCommand() = 0;
    virtual const char* lastError() = 0;
    virtual void beginOperation() = 0;
    virtual bool endOperation() = 0;
    virtual void extraCommands(std::list<const char*>* names) = 0;
    virtual bool runExtraCommand(const char* name) = 0;
    virtual const char* branches(std::list<const char*>* names) = 0;
    virtual void createBranch(const char* name) = 0;
    virtual bool deleteBranch(const char* name) = 0;
    virtual void switchBranch(const char* name) = 0;

protected:
    ~SourceCodeControlSystemInterface() = default;
};

// The provider library's entry points.
extern "C" {
using AllocateSourceCodeControlSystemInterfaceFunction = SourceCodeControlSystemInterface* (*)();
using ReleaseSourceCodeControlSystemInterfaceFunction = void (*)(SourceCodeControlSystemInterface*);
}

// Operation codes: the low part selects the operation, 0x10 makes it
// recursive and 0x20 immediate.
enum SourceControlOperation {
    SourceControlCommitOperation = 0,
    SourceControlUpdateOperation = 1,
    SourceControlRevertOperation = 2,
    SourceControlLockOperation = 3,
    SourceControlUnlockOperation = 4,
    SourceControlAddOperation = 5,
    SourceControlRemoveOperation = 6,
    SourceControlResolvedOperation = 7,
    SourceControlGetOperation = 8,
    SourceControlRecursive = 0x10,
    SourceControlImmediate = 0x20,
    SourceControlOperationCount = 57,
};

// The operation's name; empty for a value that is no operation code.
inline QString sourceControlOperationName(int code)
{
    static const char* const names[] = {"Commit", "Update", "Revert",   "Lock", "Unlock",
                                        "Add",    "Remove", "Resolved", "Get"};
    if (code < 0 || code >= SourceControlOperationCount || (code & 0x0f) > 8)
        return QString();
    return QString::fromLatin1(names[code & 0x0f]);
}

// "SourceControl" + name + "Immediate" and "Recursive" by the code's bits.
inline QString sourceControlActionName(int code)
{
    const QString name = sourceControlOperationName(code);
    if (name.isEmpty())
        return QString();
    QString action = QStringLiteral("SourceControl") + name;
    if (code & SourceControlImmediate)
        action += QStringLiteral("Immediate");
    if (code & SourceControlRecursive)
        action += QStringLiteral("Recursive");
    return action;
}

// The source-control status of one explorer item; copied by value into
// pending-changes rows and dialog rows.
struct SourceControlItemStatus {
    enum State { NotControllable = 0, Unknown = 1, Controlled = 2, NotControlled = 3 };

    int state = NotControllable;
    int flags = 0;
    QString statusText;
    QString localRevision;
    QString remoteRevision;
    QString lastAuthor;
    QString relativePath;
    QString providerStatus;
    QPixmap icon;
};

// The icon of the status column.
enum class SourceControlColumnIcon { None, Unknown, Clean, Modified, UpdateAvailable };

inline QString sourceControlStatusText(int state, int flags)
{
    switch (state) {
    case SourceControlItemStatus::Unknown:
        return QStringLiteral("Unknown at Present");
    case SourceControlItemStatus::NotControlled:
        return QStringLiteral("Not Controlled");
    case SourceControlItemStatus::Controlled:
        if (flags & SourceControlModified)
            return QStringLiteral("Modified");
        if (flags & SourceControlUpdateAvailable)
            return QStringLiteral("Update Available");
        if (flags & SourceControlAdded)
            return QStringLiteral("Added");
        if (flags & SourceControlRemoved)
            return QStringLiteral("Removed");
        return QStringLiteral("Clean");
    default:
        return QStringLiteral("Not Controllable");
    }
}

// The colour style of the status column.
inline int sourceControlStatusStyle(int state, int flags)
{
    if (state != SourceControlItemStatus::Controlled)
        return 0;
    if (flags & SourceControlConflict)
        return 1;
    if (flags & SourceControlModified)
        return 2;
    if (flags & SourceControlUpdateAvailable)
        return 13;
    return 0;
}

inline SourceControlColumnIcon sourceControlColumnIcon(int state, int flags)
{
    if (state == SourceControlItemStatus::Unknown)
        return SourceControlColumnIcon::Unknown;
    if (state != SourceControlItemStatus::Controlled)
        return SourceControlColumnIcon::None;
    if (flags & SourceControlUpdateAvailable)
        return SourceControlColumnIcon::UpdateAvailable;
    if (flags & SourceControlModified)
        return SourceControlColumnIcon::Modified;
    return SourceControlColumnIcon::Clean;
}

// A provider's record as an item's state: Not Controlled without bit 0x01,
// else controlled with the record's flags.
inline int sourceControlStateOfFlags(int flags)
{
    return flags & SourceControlControlled ? SourceControlItemStatus::Controlled
                                           : SourceControlItemStatus::NotControlled;
}

// Doubled slashes collapsed, then one leading and one trailing slash dropped.
inline QString normalizeSourceControlPath(QString path)
{
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The path relative to the working-copy root: empty when both are equal;
// false (and an empty result) when the path lies outside the root.
inline bool sourceControlRelativePath(const QString& root, const QString& path, QString* relative)
{
    const QString r = normalizeSourceControlPath(root);
    const QString p = normalizeSourceControlPath(path);
    relative->clear();
    if (p == r)
        return true;
    const QString prefix = r.isEmpty() ? QString() : r + QLatin1Char('/');
    if (!p.startsWith(prefix))
        return false;
    *relative = p.mid(prefix.size());
    return true;
}

// A pending change: controlled, and modified, behind, in conflict, added or
// removed (locked alone is none).
inline bool isPendingSourceControlChange(const SourceControlItemStatus& status)
{
    return status.state == SourceControlItemStatus::Controlled && (status.flags & 0x7c) != 0;
}

// One explorer item as the source-control windows see it: the explorer finds
// its item again by the relative path.
struct SourceControlItemRow {
    SourceControlItemStatus status;
    bool visibleInExplorer = true;
};
