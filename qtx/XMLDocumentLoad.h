#pragma once
// Loading of an own-model XML document from a file named by a toolkit path
// text; the document class itself stays toolkit-free.
#include <QString>

class XMLDocument;

// Opens the file "rb" and reads it into the document: the new root element
// (or none) and the reader's error text and line replace the document's.
// When the file cannot be opened the error becomes "couldn't read <path>" at
// line 0, the root element stays as it was and the result is false.
bool loadFile(XMLDocument& document, const QString& path);
