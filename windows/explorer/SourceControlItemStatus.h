#pragma once

// The status images of the source-control state an explorer row (or a
// pending-changes row) carries, and the path helpers that turn the record's
// relative path into repository paths.

#include "app/services/SourceControlTypes.h"

#include <QPixmap>
#include <QString>

// root[/subPath]/relative.
QString repositoryPathOf(const QString& repositoryRoot, const QString& subPath, const SourceControlItemStatus& status);
// subPath/relative, or relative without a sub-path.
QString branchRelativePathOf(const QString& subPath, const QString& relative);

// The opaque pixels of left (bottom-aligned after leftMargin) and of right
// (after gap) side by side on a transparent image.
QPixmap joinStatusImage(const QPixmap& left, const QPixmap& right, int leftMargin, int gap, int rightMargin);
QPixmap joinStatusImage(const QPixmap* left, const QPixmap& right, int leftMargin, int gap, int rightMargin);
