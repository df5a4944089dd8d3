/*
 * Runs raw bytes through three outline builders and checks the resulting OutlineNode trees against
 * facts taken from the input itself. The three checks are independent and share no state. Each
 * walks its tree with an explicit stack of borrowed pointers instead of recursion, so deep nesting
 * does not use up the call stack during the check. The pointers stay valid because the tree's root
 * lives until the function returns.
 */
#pragma once

// The outline builders under arbitrary input: XML text through the reader
// and the outline tree (its rows must match a recount of the parsed
// document), text through the device-tree reader and lines through the
// documentation-markup reader. Each returns false on a wrong result.

#include "base/XMLDocument.h"
#include "windows/search/core/OutlineTree.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace outlineharness {

inline bool runXmlOutline(const QByteArray& bytes)
{
    XMLDocument document(1);
    // Rejected XML, or a document without a root, counts as a pass. parse gets no length, so it
    // cannot tell a NUL inside the input from its end.
    if (!document.parse(bytes.constData()) || !document.root())
        return true;
    const bool registers = document.root()->name() && std::strcmp(document.root()->name(), "Processor") == 0;
    OutlineNode root;
    const size_t rows = appendXmlOutline(&root, document.root(), registers, false);
    // The count the builder returns must agree with the nodes really in the tree.
    if (rows != root.descendantCount())
        return false;
    // The rows the document should give, counted on the parsed tree.
    size_t expected = 0;
    std::vector<const XMLNode*> pending{document.root()};
    while (!pending.empty()) {
        const XMLNode* node = pending.back();
        pending.pop_back();
        if (auto* element = dynamic_cast<const XMLElement*>(node)) {
            // A set, because attributes of the same name share one row. An element with attributes
            // a, b and a adds 1 + 2 = 3 rows. A missing name counts as an empty one.
            std::set<std::string> names;
            for (const XMLAttribute& attribute : element->attributes())
                names.insert(attribute.name ? attribute.name : "");
            expected += 1 + names.size();
        } else if (dynamic_cast<const XMLComment*>(node)) {
            ++expected;
        } else if (auto* data = dynamic_cast<const XMLData*>(node)) {
            // Text that the outline would show as empty gets no row.
            expected += outlineTextNodeText(data->text()).isEmpty() ? 0 : 1;
        }
        for (const XMLNode* child = node->firstChild(); child; child = child->nextSibling())
            pending.push_back(child);
    }
    // The outline stops at maximumOutlineRows while the recount does not, so the recount is capped
    // before comparing.
    return rows == std::min(expected, maximumOutlineRows);
}

inline bool runDeviceTreeOutline(const QByteArray& bytes)
{
    DeviceTreeOutline reader;
    reader.readText(bytes);
    OutlineNode root;
    appendXmlOutline(&root, reader.firstElement(), false, true);
    if (int(root.children.size()) != reader.topLevelCount())
        return false;
    // Every node comes from a line with a brace, every row from a line.
    const size_t lines = size_t(bytes.count('\n')) + 1;
    std::vector<const OutlineNode*> pending{&root};
    size_t elements = 0;
    while (!pending.empty()) {
        const OutlineNode* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children) {
            // The comma operator counts the element first and then tests markup, which must be
            // unset on elements built from device-tree text.
            if (child->kind == OutlineNode::Element && (++elements, child->markup))
                return false;
            if (child->line < 0 || size_t(child->line) >= lines)
                return false;
            pending.push_back(child.get());
        }
    }
    // An upper bound, not an equality: a brace inside a quoted value need not open a node.
    return elements <= size_t(bytes.count('{'));
}

inline bool runDocMarkupOutline(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    OutlineNode root;
    DocMarkupOutline reader(&root);
    for (const QByteArray& line : lines)
        reader.readLine(QString::fromUtf8(line));
    std::vector<const OutlineNode*> pending{&root};
    while (!pending.empty()) {
        const OutlineNode* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children) {
            const int kind = child->kind;
            if (kind != OutlineNode::Task && kind != OutlineNode::Subsection && kind != OutlineNode::Section &&
                kind != OutlineNode::Chapter)
                return false;
            // Tasks, sections and subsections are accepted only directly under a chapter, while a
            // chapter may have any parent.
            if (kind != OutlineNode::Chapter && node->kind != OutlineNode::Chapter)
                return false;
            // The line count itself is allowed here, unlike in the device-tree check: three lines
            // permit 0 to 3.
            if (child->line < 0 || child->line > lines.size())
                return false;
            pending.push_back(child.get());
        }
    }
    // No line may add more than one row on average, so the outline cannot outgrow its text.
    return root.descendantCount() <= size_t(lines.size());
}

} // namespace outlineharness
