/*
 * Builds the outline tree from a stream of cursors and renders signatures and documentation as
 * HTML. add() first closes the scopes that do not enclose the cursor, then places a row according
 * to the cursor kind. The position is held in m_parent, the row being filled (null for the top
 * level), and m_current, which is null or the last child of that row. m_scopes lists the open
 * scopes beside them. A group is an extra parent row of its members' own type, entered by
 * addGroupedItem and left by closeGroup.
 */
#include "CodeOutline.h"

#include <algorithm>

namespace {

// libclang's cursor kinds the outline handles.
enum CursorKind {
    // cursorKind is compared with these as a plain int, so the values must stay equal to
    // libclang's. Kinds missing here add no row.
    StructDecl = 2,
    UnionDecl = 3,
    ClassDecl = 4,
    FieldDecl = 6,
    FunctionDecl = 8,
    VarDecl = 9,
    ParmDecl = 10,
    TypedefDecl = 20,
    CXXMethod = 21,
    Namespace = 22,
    Constructor = 24,
    Destructor = 25,
    ConversionFunction = 26,
    FunctionTemplate = 30,
    ClassTemplate = 31,
    ClassTemplatePartialSpecialization = 32,
    PreprocessingDirective = 500,
    MacroDefinition = 501,
    InclusionDirective = 503
};

// Copies the cursor part alone; the row's own type, line, text, parent and children stay as
// addItem set them.
void fill(CodeOutlineRow* row, const CodeCursorDescription& cursor)
{
    static_cast<CodeCursorDescription&>(*row) = cursor;
}

} // namespace

CodeOutlineBuilder::CodeOutlineBuilder(const CodeOutlineSettings& settings) : m_settings(settings) {}

CodeOutlineRow* CodeOutlineBuilder::lastChildOf(CodeOutlineRow* row) const
{
    return row->children.empty() ? nullptr : row->children.back().get();
}

// Appends at the current position. A top-level row gets a null parent, not the root, which is how
// later steps upwards recognise the top. Rows are held by pointer, so their addresses survive
// growth of the vector.
CodeOutlineRow* CodeOutlineBuilder::addItem(int type, const QString& text, int line, int access)
{
    CodeOutlineRow* under = container();
    under->children.push_back(std::make_unique<CodeOutlineRow>());
    CodeOutlineRow* row = under->children.back().get();
    row->parent = m_parent;
    row->type = type;
    row->text = text;
    row->line = line;
    row->access = access;
    m_current = row;
    return row;
}

// A current row of its parent's type is taken as a member of a group. Namespaces are excepted
// because one may directly hold another. Leaving the group makes the group row itself current, as
// the last child of the level above.
void CodeOutlineBuilder::closeGroup()
{
    if (!m_current || !m_parent || m_current->type == NamespaceRow || m_current->type == DirectiveRow ||
        m_current->type != m_parent->type)
        return;
    m_parent = m_parent->parent;
    m_current = lastChildOf(container());
}

// A group appears only with the second item of a run. The first "#include" is added as a plain
// row; the second finds it as m_current, puts a "#includes" row in its place and moves it inside;
// the third finds m_parent already of its type and is simply appended. An item of another type
// closes the group first.
void CodeOutlineBuilder::addGroupedItem(const QString& text, int type, const QString& groupText, int line, int access)
{
    if (!m_parent || m_parent->type != type) {
        if (m_current && m_current->type == type) {
            // m_current is the last child of the container, so back() is the row to move. It must
            // be popped before addItem appends the group row, or an empty slot would stay in the
            // list.
            CodeOutlineRow* under = container();
            // The row that starts the run moves into the new group row.
            std::unique_ptr<CodeOutlineRow> moved = std::move(under->children.back());
            under->children.pop_back();
            CodeOutlineRow* group = addItem(type, groupText, moved->line, access);
            moved->parent = group;
            group->children.push_back(std::move(moved));
            group->open = false;
            m_parent = group;
            m_current = group->children.front().get();
        } else {
            closeGroup();
        }
    }
    addItem(type, text, line, access);
}

void CodeOutlineBuilder::addFileScopeItem(int type, const QString& text, int line, int access)
{
    // Inside a namespace, class or struct the items are never grouped, whatever the setting says.
    if (m_parent && (m_parent->type == NamespaceRow || m_parent->type == ClassRow || m_parent->type == StructRow)) {
        addItem(type, text, line, access);
    } else if (m_settings.groupTopLevelItems) {
        addGroupedItem(text, type,
                       type == VariableRow ? QStringLiteral("File scope variables")
                                           : QStringLiteral("File scope typedefs"),
                       line, access);
    } else {
        closeGroup();
        addItem(type, text, line, access);
    }
}

void CodeOutlineBuilder::closeScopes(const QString& parentUsr)
{
    // A parent that is not an open scope, such as the function a parameter belongs to, closes
    // nothing. An empty parent skips this test and closes the scopes down to the top level.
    if (!parentUsr.isEmpty() && std::find(m_scopes.begin(), m_scopes.end(), parentUsr) == m_scopes.end())
        return;
    // With B open inside A, a cursor whose parent is A pops B and makes A's row the parent again,
    // with B's row as the current one.
    while (!m_scopes.empty() && m_scopes.front() != parentUsr) {
        m_parent = m_parent ? m_parent->parent : nullptr;
        m_current = lastChildOf(container());
        m_scopes.erase(m_scopes.begin());
    }
}

void CodeOutlineBuilder::openScope(const CodeCursorDescription& cursor, int type)
{
    m_scopes.insert(m_scopes.begin(), cursor.usr);
    // Leaves a run of grouped items first, or the new scope would become a member of that group.
    closeGroup();
    CodeOutlineRow* row = addItem(type, cursor.displayName, cursor.cursorLine - 1, cursor.accessSpecifier);
    row->open = true;
    m_parent = row;
    // The scope has no children yet. A null current row also keeps closeGroup from stepping out of
    // it at once.
    m_current = nullptr;
    fill(row, cursor);
}

void CodeOutlineBuilder::add(const CodeCursorDescription& cursor)
{
    closeScopes(cursor.parentUsr);
    const int line = cursor.cursorLine - 1;
    const int access = cursor.accessSpecifier;
    switch (cursor.cursorKind) {
    case StructDecl:
    case UnionDecl:
    case ClassDecl:
    case ClassTemplate:
    case ClassTemplatePartialSpecialization: {
        const bool isStruct = cursor.cursorKind == StructDecl || cursor.cursorKind == UnionDecl;
        if (cursor.isDefinition)
            openScope(cursor, isStruct ? StructRow : ClassRow);
        else
            addFileScopeItem(TypedefRow, cursor.displayName, line, access);
        break;
    }
    case FieldDecl:
    case VarDecl:
        addFileScopeItem(VariableRow, cursor.displayName, line, access);
        // Grouped or not, the row just added is m_current.
        fill(m_current, cursor);
        break;
    case FunctionDecl:
    case CXXMethod:
    case Constructor:
    case Destructor:
    case ConversionFunction:
    case FunctionTemplate:
        closeGroup();
        fill(addItem(FunctionRow, cursor.displayName, line, access), cursor);
        break;
    case ParmDecl:
        // Parameters follow their function in the depth-first walk, so the current row is the
        // function they belong to.
        if (m_current)
            m_current->parameters.push_back(cursor);
        break;
    case TypedefDecl:
        addFileScopeItem(TypedefRow, cursor.displayName, line, access);
        fill(m_current, cursor);
        break;
    case Namespace:
        openScope(cursor, NamespaceRow);
        break;
    case PreprocessingDirective:
        closeGroup();
        fill(addItem(DirectiveRow, cursor.displayName, line, access), cursor);
        break;
    case MacroDefinition:
    case InclusionDirective: {
        const bool macro = cursor.cursorKind == MacroDefinition;
        const int type = macro ? MacroRow : InclusionRow;
        if (macro ? m_settings.groupDefines : m_settings.groupIncludes) {
            addGroupedItem(cursor.displayName, type, macro ? QStringLiteral("#defines") : QStringLiteral("#includes"),
                           line, access);
        } else {
            closeGroup();
            addItem(type, cursor.displayName, line, access);
        }
        fill(m_current, cursor);
        break;
    }
    default:
        break;
    }
}

QString codeOutlineSignatureBlock(const CodeOutlineRow& function)
{
    const QString head = function.typeSpelling + QLatin1Char(' ') + function.spelling + QLatin1Char('(');
    // The indent is measured before escaping, since "&lt;" shows as one column. For "int max(" it
    // is 8 blanks, which puts the second parameter right under the first.
    const QString indent = QStringLiteral(",\n") + QString(head.size(), QLatin1Char(' '));
    QString block = QStringLiteral("<pre>") + head.toHtmlEscaped();
    for (size_t i = 0; i < function.parameters.size(); ++i) {
        const CodeCursorDescription& parameter = function.parameters[i];
        if (i > 0)
            block += indent;
        block += (parameter.typeSpelling + QLatin1Char(' ') + parameter.spelling).toHtmlEscaped();
    }
    if (function.isVariadic) {
        if (!function.parameters.empty())
            block += indent;
        block += QStringLiteral("...");
    }
    return block + QStringLiteral(");</pre>");
}

QString codeOutlinePreviewHtml(const CodeOutlineRow& root)
{
    QString html;
    for (const auto& row : root.children) {
        // Group rows carry no displayName, so they are skipped, and their members are not visited.
        if (row->displayName.isEmpty() || row->documentation.isEmpty())
            continue;
        if (!html.isEmpty())
            html += QStringLiteral("<hr/>");
        html += row->type == FunctionRow ? codeOutlineSignatureBlock(*row) : row->displayName.toHtmlEscaped();
        html += row->documentation;
    }
    return html;
}
