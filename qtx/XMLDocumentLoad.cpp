/*
 * Opens a file by path, lets the document read from the stream, and closes the stream whether or
 * not reading succeeded.
 */
#include "XMLDocumentLoad.h"

#include "FileHelpers.h"
#include "base/XMLDocument.h"

#include <cstdio>

bool loadFile(XMLDocument& document, const QString& path)
{
    FILE* stream = openFile(path, "rb");
    if (!stream) {
        const QByteArray text = "couldn't read " + path.toLocal8Bit();
        document.setError(text.constData(), 0);
        return false;
    }
    const bool ok = document.read(stream);
    std::fclose(stream);
    return ok;
}
