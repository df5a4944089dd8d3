#pragma once

// The source-control state an explorer row (or a pending-changes row)
// carries, its status images, and the path helpers that turn the record's
// relative path into repository paths.

#include <QPixmap>
#include <QString>

class SourceControlItemStatus {
public:
    enum State { NotControllable = 0, UnknownAtPresent = 1, Controlled = 2, NotControlled = 3 };
    enum Flag { Locked = 2, Modified = 4, UpdateAvailable = 8, InConflict = 16, Removed = 32, Added = 64 };

    SourceControlItemStatus();

    // The 9x16 image of the state: conflict before modified, added, removed.
    const QPixmap* statusIcon() const;
    // The 16x16 list image; null for states without one.
    const QPixmap* listIcon() const;
    const QPixmap* icon() const { return image; }
    bool isKnown() const { return state == Controlled; }

    int state = NotControllable;
    int flags = 0;
    QString statusText;
    QString localRevision;
    QString remoteRevision;
    QString lastAuthor;
    QString relativePath;
    QString providerStatus;
    const QPixmap* image = nullptr;
};

// Folds "//" to "/", then drops one leading and one trailing "/".
void normaliseSlashes(QString& text);
// Normalises both; relative gets the rest of path below root ("" when they
// are equal). False when path is not root or below it.
bool relativeToRoot(QString& root, QString& path, QString& relative);
// root[/subPath]/relative.
QString repositoryPathOf(const QString& repositoryRoot, const QString& subPath, const SourceControlItemStatus& status);
// subPath/relative, or relative without a sub-path.
QString branchRelativePathOf(const QString& subPath, const QString& relative);

// The opaque pixels of left (bottom-aligned after leftMargin) and of right
// (after gap) side by side on a transparent image.
QPixmap joinStatusImage(const QPixmap& left, const QPixmap& right, int leftMargin, int gap, int rightMargin);
QPixmap joinStatusImage(const QPixmap* left, const QPixmap& right, int leftMargin, int gap, int rightMargin);
