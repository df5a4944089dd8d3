#pragma once

// A quick reader of the plain XML that project files hold into a QDomDocument,
// giving the tree QDomDocument::setContent(bytes, false) gives. It reads
// ASCII text with elements, attributes, comments, the XML declaration and the
// predefined and character references; anything else (a DOCTYPE, CDATA, other
// processing instructions, other bytes, carriage returns, a fault) makes it
// refuse the text, which is then left to QDomDocument with its own messages.

#include <QByteArray>
#include <QDomDocument>

// True with the document read; false, the document untouched, when the text
// is not one it reads.
bool readPlainXmlDom(const QByteArray& bytes, QDomDocument& document);
