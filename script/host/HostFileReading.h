#pragma once
// Reading whole files for script values: the bytes read so far count against
// the context's memory limit, so an endless source (/dev/zero) ends with the
// limit's error instead of exhausting the process.
#include <QByteArray>
#include <QString>
#include <cstddef>

class ESContext;

// False when the file cannot be opened or read; throws ESFatalError once
// bytesPerByte times the bytes read would pass the limit.
bool readWholeFileForScript(ESContext* context, const QString& path, size_t bytesPerByte, QByteArray& out);
