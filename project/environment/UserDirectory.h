#pragma once

// The per-user directories: the root user directory, chosen once per process
// (installation setting "root-user-dir", else HALVENSTOK_ROOT_USER_DIR, else
// the maker's folder in the user's data directory), and the product's user
// data directory below it.

#include <QString>

// The rule itself, evaluated on every call.
QString computeRootUserDir();
// The kept root user directory; empty until computed or set.
QString& cachedRootUserDir();
// Computed on the first call and kept while non-empty.
QString rootUserDir();
// rootUserDir() + "/Zarqin Orvelle/v3".
QString defaultRootUserDir();
