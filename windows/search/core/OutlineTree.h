#pragma once

// The widget-free outline of a markup document: a tree of rows built from an
// XML tree, from the text of a decompiled device tree or from the lines of a
// documentation-markup file. The outline window turns it into list rows.
// Every builder walks with its own stack, so deep documents cost no stack.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class XMLElement;
class XMLNode;

struct OutlineNode {
    // XML rows.
    enum XmlKind { Comment = 0, Text = 1, Element = 2, Attribute = 3 };
    // Documentation-markup rows.
    enum DocKind { Task = 0, Subsection = 2, Section = 3, Chapter = 4 };

    int kind = 0;
    // Zero-based line of the document.
    int line = 0;
    // Element name, "name=value", cleaned comment or text, or a chapter title.
    QString name;
    // Element rows: the attributes and the start of the text content.
    QString summary;
    // Element rows: read from an XML document, not from a device tree.
    bool markup = true;
    // Register descriptions only.
    QString registerName;
    QString access;
    uint32_t size = 0;
    uint32_t start = 0;
    uint32_t address = 0;

    OutlineNode* parent = nullptr;
    std::vector<std::unique_ptr<OutlineNode>> children;

    OutlineNode() = default;
    // Takes the subtree apart without recursion.
    ~OutlineNode();
    OutlineNode(const OutlineNode&) = delete;
    OutlineNode& operator=(const OutlineNode&) = delete;

    OutlineNode* addChild(int kind, int line);
    // Every row below this one, at any depth.
    size_t descendantCount() const;
};

// The rows are capped so that a huge document costs bounded memory; the
// builders stop adding rows once the cap is reached.
constexpr size_t maximumOutlineRows = 500000;

// Adds the rows of the node and its following siblings under parent: an
// element's attribute rows in name order, then its content in document order.
// Comments and non-blank text give rows; CDATA sections give none. In
// register mode element rows also take "name", "access", "size", "start"
// and "address". Returns the number of rows added.
size_t appendXmlOutline(OutlineNode* parent, const XMLNode* first, bool registerMode, bool flat,
                        size_t rowLimit = maximumOutlineRows);

// The texts of the rows, as the outline shows them.
QString outlineElementSummary(const XMLElement* element);
QString outlineCommentText(const char* text);
QString outlineTextNodeText(const char* text);

// A decompiled device tree read line by line into elements: one element per
// node, its properties as attributes. Braces and equals signs inside double
// quotes are text; every top-level node stays a top-level element. Nesting
// deeper than maximumDepth keeps the lines of the deeper nodes out.
class DeviceTreeOutline {
public:
    static constexpr int maximumDepth = 1024;
    // The longest line readFile keeps.
    static constexpr int maximumLineBytes = 32768;

    DeviceTreeOutline();
    ~DeviceTreeOutline();
    DeviceTreeOutline(const DeviceTreeOutline&) = delete;
    DeviceTreeOutline& operator=(const DeviceTreeOutline&) = delete;

    void readLine(const QByteArray& line);
    // Reads a whole text, split at line feeds.
    void readText(const QByteArray& text);
    // False when the file cannot be opened. Longer lines are cut.
    bool readFile(const QString& path);

    // The first top-level element; the others follow as its siblings.
    const XMLElement* firstElement() const;
    int topLevelCount() const { return int(m_roots.size()); }

private:
    std::vector<XMLElement*> m_roots;
    XMLElement* m_open = nullptr;
    int m_depth = 0;
    int m_skippedDepth = 0;
    int m_line = 0;
};

// The chapters, sections, subsections and tasks of a documentation-markup
// file, fed one line at a time.
class DocMarkupOutline {
public:
    static constexpr int maximumDepth = 1024;
    // The longest line readFile keeps.
    static constexpr int maximumLineBytes = 32768;

    explicit DocMarkupOutline(OutlineNode* root) : m_root(root) {}
    void readLine(const QString& line);

private:
    OutlineNode* m_root;
    OutlineNode* m_chapter = nullptr;
    std::vector<OutlineNode*> m_stack;
    int m_line = 0;
};
