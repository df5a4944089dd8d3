#pragma once

// What the source-control host, the project explorer and the source-control
// windows share beside the provider interface: the operation codes, and the
// status record of one explorer item with the rules that derive its text,
// column style and icon.

#include "SourceControlInterface.h"

#include <QPixmap>
#include <QString>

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

    // The 9x16 image of the state: conflict before modified, added, removed.
    const QPixmap* statusIcon() const;
    // The 16x16 list image; null for states without one.
    const QPixmap* listIcon() const;
    bool isKnown() const { return state == Controlled; }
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
inline void normaliseSlashes(QString& text)
{
    while (text.contains(QLatin1String("//")))
        text.replace(QLatin1String("//"), QLatin1String("/"));
    if (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
}

// Normalises root and path; the path relative to the root (empty when both
// are equal), or false with relative unchanged when the path lies outside.
// A root of "/" holds every path.
inline bool relativeToRoot(QString& root, QString& path, QString& relative)
{
    normaliseSlashes(root);
    normaliseSlashes(path);
    if (path == root) {
        relative.clear();
        return true;
    }
    const QString prefix = root.isEmpty() ? QString() : root + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return false;
    relative = path.mid(prefix.size());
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
