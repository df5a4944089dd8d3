#pragma once

// The local files named by dropped "text/uri-list" bytes.

#include <QByteArray>
#include <QStringList>

// The paths of the "file:" URIs of the list that name existing files, in
// list order; comment lines, other schemes, remote hosts and missing files
// are left out. Reads at most kMaxDroppedFiles entries.
QStringList droppedLocalFiles(const QByteArray& uriList);

constexpr int kMaxDroppedFiles = 1000;
