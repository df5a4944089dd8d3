#pragma once

// A downloaded release list read and judged as the release icon does: any
// offered release is strictly newer than the current one and its page is a
// web address; the reader never reads past what it was given.

#include "help/updates/UpdateIcons.h"

#include <QUrl>

inline bool runReleaseListInput(const QByteArray& bytes)
{
    QList<ReleaseEntry> entries;
    if (!readReleaseEntries(bytes, &entries))
        return entries.isEmpty();
    if (entries.size() > bytes.size())
        return false;
    const VersionRecord current(QStringLiteral("4.40"));
    QString url;
    VersionRecord version;
    if (!chooseRelease(entries, current, &url, &version))
        return url.isEmpty() && version.isNull();
    const QString scheme = QUrl(url).scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           VersionRecord::compare(version, current) > 0;
}
