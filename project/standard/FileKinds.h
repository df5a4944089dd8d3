#pragma once

// File kinds of solution files: the kind that a file's extension and, for
// XML files, its document type name give.

#include <QString>

// The kind by the lower-case extension ("c", "ld" ...) and, for "xml", by the
// document type name of the file at path; object, executable and library
// extensions are compared with "." + extension. Empty when no rule applies.
QString fileKindOfExtension(const QString& extension, const QString& path, const QString& objectExtension,
                            const QString& executableExtension, const QString& libraryExtension);
