#pragma once

// The widget-free code outline: the code index's cursor descriptions of one
// file turned into a tree of rows with scopes and optional grouping of
// macro definitions, inclusions and file-scope variables and typedefs, and
// the preview page of the documented top-level declarations.

#include <QString>

#include <memory>
#include <vector>

// One cursor as the code index describes it; lines and columns from 1.
struct CodeCursorDescription {
    QString parentUsr;
    QString usr;
    QString displayName;
    QString file;
    int cursorLine = 0;
    int cursorColumn = 0;
    int isDefinition = 0;
    int isVariadic = 0;
    // 0 none, 1 public, 2 protected, 3 private.
    int accessSpecifier = 0;
    int cursorKind = 0;
    // The documentation comment as HTML.
    QString documentation;
    QString spelling;
    // A function's result type.
    QString typeSpelling;
};

// Outline type codes.
enum CodeOutlineType {
    NamespaceRow = 0,
    ClassRow = 1,
    FunctionRow = 2,
    VariableRow = 3,
    TypedefRow = 4,
    StructRow = 5,
    DirectiveRow = 8,
    MacroRow = 9,
    InclusionRow = 10
};

struct CodeOutlineRow : CodeCursorDescription {
    int type = 0;
    // Zero-based.
    int line = 0;
    int access = 0;
    QString text;
    bool open = false;
    std::vector<CodeCursorDescription> parameters;

    CodeOutlineRow* parent = nullptr;
    std::vector<std::unique_ptr<CodeOutlineRow>> children;
};

struct CodeOutlineSettings {
    bool groupDefines = false;
    bool groupIncludes = false;
    bool groupTopLevelItems = false;
};

class CodeOutlineBuilder {
public:
    explicit CodeOutlineBuilder(const CodeOutlineSettings& settings);

    // Takes the next cursor of the depth-first walk of the file.
    void add(const CodeCursorDescription& cursor);

    // The rows; the root stands for the tree's top level.
    const CodeOutlineRow& root() const { return m_root; }

    CodeOutlineRow* addItem(int type, const QString& text, int line, int access);
    void closeGroup();
    void addGroupedItem(const QString& text, int type, const QString& groupText, int line, int access);
    void addFileScopeItem(int type, const QString& text, int line, int access);

private:
    // Null stands for the top level.
    CodeOutlineRow* parentRow() const { return m_parent; }
    CodeOutlineRow* container() { return m_parent ? m_parent : &m_root; }
    CodeOutlineRow* lastChildOf(CodeOutlineRow* row) const;
    void closeScopes(const QString& parentUsr);
    void openScope(const CodeCursorDescription& cursor, int type);

    CodeOutlineSettings m_settings;
    CodeOutlineRow m_root;
    CodeOutlineRow* m_current = nullptr;
    CodeOutlineRow* m_parent = nullptr;
    // USRs of the open namespaces, classes, structs and unions, newest first.
    std::vector<QString> m_scopes;
};

// The function's declaration as a preformatted block, parameters aligned
// under the first one; types and names are HTML-escaped.
QString codeOutlineSignatureBlock(const CodeOutlineRow& function);
// The documentation of the documented top-level rows, separated by rules.
QString codeOutlinePreviewHtml(const CodeOutlineRow& root);
