#pragma once

// Saving a file that must survive a crash or a full disk. The new text goes
// to the name plus ".new" and is synced, then renamed over the file, all
// under the lock file named with ".lck" appended; on request the previous
// file is kept as the name plus ".bak". On any failure the previous file
// stays as it was and no ".new" file is left.

#include <QByteArray>
#include <QString>

enum class SaveBackup { None, Keep };

// A symbolic link is kept and the file it names is replaced. A file that
// exists but may not be written is not replaced; one that already holds the
// bytes is left as it is (with its ".bak" made when one is requested).
// reason, when given, gets the cause of a failure.
bool saveFileAtomically(const QString& path, const QByteArray& bytes, SaveBackup backup = SaveBackup::None,
                        QString* reason = nullptr);

// The same for a caller that already holds the lock file.
bool saveFileAtomicallyLocked(const QString& path, const QByteArray& bytes, SaveBackup backup,
                              QString* reason = nullptr);

// True when the file (or the one a symbolic link names) is a writable regular
// file that already holds the bytes, which a save would leave as it is.
bool fileHoldsBytes(const QString& path, const QByteArray& bytes);
