#pragma once

// The tidied form of an XML document: one element, comment or processing
// instruction a line, indent spaces per level, an element's text on the
// line of its tags, and each attribute on a line of its own (one level
// deeper) when a start tag with two or more of them would pass lineWidth.
// Comments, text and every character are kept.

#include <QString>

// False when the text is not well-formed XML or its elements nest deeper
// than 256 levels; result is then untouched.
bool tidyXml(const QString& text, int indent, int lineWidth, QString* result);
