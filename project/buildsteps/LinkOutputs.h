#pragma once

// Removal of a project's link outputs before it is linked again or cleaned,
// and the linker patch command run after a link; the operations are
// StandardProjectSystem members. Texts sent to the builder:

#include <QString>

// "Remove <path>" after a removal, "Cannot remove <path>" when it failed.
QString removedFileText(const QString& path);
QString notRemovedFileText(const QString& path);
