/*
 * Walks a tree from the given node down and writes each node by type: elements with their
 * attributes in order, D for data, C for comments and X for CDATA. Nothing is escaped and line
 * numbers are left out, so two trees with equal dumps may still differ in their lines.
 */
#pragma once
// Canonical text of an own-model XML tree, for comparing trees in tests.
#include "base/XMLDocument.h"

#include <cstring>
#include <string>

namespace {

// Keeps a null text distinct from an empty one.
inline std::string text(const char* s)
{
    return s ? std::string(s) : std::string("(null)");
}

// With mergeText, adjacent data nodes count as one: the text form cannot
// tell them apart.
inline void dumpXmlNode(const XMLNode* node, std::string& out, bool mergeText = false)
{
    // Calls itself once per level, so it does not suit trees a million levels deep.
    if (const XMLElement* element = dynamic_cast<const XMLElement*>(node)) {
        out += "<" + text(element->name());
        for (const XMLAttribute& attribute : element->attributes())
            out += " " + text(attribute.name) + "=[" + text(attribute.value) + "]";
        out += ">";
        for (const XMLNode* child = node->firstChild(); child; child = child->nextSibling()) {
            if (mergeText && dynamic_cast<const XMLData*>(child)) {
                std::string merged;
                // Moves child itself to the last node of the run, so the outer loop goes on behind
                // it: data a and b become D[ab].
                for (; child->nextSibling() && dynamic_cast<const XMLData*>(child->nextSibling());
                     child = child->nextSibling())
                    merged += text(static_cast<const XMLData*>(child)->text());
                out += "D[" + merged + text(static_cast<const XMLData*>(child)->text()) + "]";
                continue;
            }
            dumpXmlNode(child, out, mergeText);
        }
        out += "</>";
    } else if (const XMLData* data = dynamic_cast<const XMLData*>(node)) {
        out += "D[" + text(data->text()) + "]";
    } else if (const XMLComment* comment = dynamic_cast<const XMLComment*>(node)) {
        out += "C[" + text(comment->text()) + "]";
    } else if (const XMLCDATASection* section = dynamic_cast<const XMLCDATASection*>(node)) {
        out += "X[" + text(section->text()) + "]";
    } else {
        out += "?";
    }
}

inline std::string dumpXml(const XMLNode* node, bool mergeText = false)
{
    std::string out;
    if (node)
        dumpXmlNode(node, out, mergeText);
    return out;
}

// Makes the new[] copy that nodes and documents take over. s must not be null, because strlen
// reads it.
inline char* dup(const char* s)
{
    return duplicateString(s, strlen(s));
}

} // namespace
