#pragma once

// The session file kept beside a solution (".qvSession"): the elements of the
// window's session objects, the open editors ("Files") and the main window's
// stored properties. Written with the atomic save; read back bounded, opening
// only files that exist.

#include <QString>

class QDomDocument;
class QDomElement;
class QObject;
class RezovoWindow;

namespace SessionFile {

// The session file of a solution file: its folder, its complete base name
// and ".qvSession" (Blinky.qvProject gives Blinky.qvSession).
QString fileNameFor(const QString& solutionFile);

// The whole document as written; the editors' paths relative to folder.
QByteArray document(RezovoWindow* window, const QString& folder);
// False when the file could not be written; the old file then stays.
bool write(RezovoWindow* window, const QString& path);
// Resets every session object, then restores from the file; false when the
// file cannot be read or parsed.
bool read(RezovoWindow* window, const QString& path);
// Restores from the text as if read from a file in folder.
bool restore(RezovoWindow* window, const QByteArray& text, const QString& folder);

// The object's stored properties declared from className down as the
// attributes of a new element named after the object's class.
QDomElement saveObjectProperties(QDomDocument& document, QDomElement& parent, const QObject* object,
                                 const char* className);
// Sets every stored property that has an attribute; nothing when the tag is
// not the object's class name.
void restoreObjectProperties(const QDomElement& element, QObject* object);

} // namespace SessionFile
