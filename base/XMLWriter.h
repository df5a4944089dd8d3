#pragma once
// The text form of the own XML tree, written straight to a C stream.
#include "XMLNode.h"

#include <cstdio>

// Writes text with the five markup characters as named references and every
// byte outside 32..126 as a hexadecimal character reference.
void escapeXmlText(FILE* stream, const char* text);

// Writes node and its subtree at depth: indent spaces per level, attributes
// one per line when a start tag with two or more of them passes lineWidth
// (0: never), everything on one line when indent is 0.
void writeXmlNode(FILE* stream, const XMLNode* node, int32_t depth, int32_t indent, int32_t lineWidth);
