// The code outline's state machine on cursor sequences as the code index
// reports them: scopes, grouping of file-scope items, macros and
// inclusions, and the preview page with its signature blocks.
#include "windows/search/core/CodeOutline.h"

#include <gtest/gtest.h>

namespace codeoutlinetest {

enum Kind { Struct = 2, Field = 6, Function = 8, Variable = 9, Parameter = 10, Method = 21, Namespace = 22 };
enum { Inclusion = 503, Macro = 501 };

// An empty parent puts the cursor at file scope. Cursors are definitions by default, and a test
// that needs a mere declaration resets the flag itself.
CodeCursorDescription cursor(int kind, const char* name, int line, const char* parent = "", const char* usr = "")
{
    CodeCursorDescription c;
    c.cursorKind = kind;
    c.displayName = QString::fromLatin1(name);
    c.spelling = c.displayName;
    c.cursorLine = line;
    c.parentUsr = QString::fromLatin1(parent);
    c.usr = QString::fromLatin1(usr);
    c.isDefinition = 1;
    return c;
}

// "text:type:line" of every row, children in brackets; closed groups marked '-'.
QString shape(const CodeOutlineRow& row)
{
    QStringList parts;
    for (const auto& child : row.children) {
        QString part = QStringLiteral("%1:%2:%3").arg(child->text).arg(child->type).arg(child->line);
        // Recurses for rows with children only, so a leaf has no brackets. The minus marks a row
        // that starts closed, such as "-[a:3:0 b:3:1]".
        if (!child->children.empty())
            part += (child->open ? QStringLiteral("[") : QStringLiteral("-[")) + shape(*child) + QStringLiteral("]");
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

QString build(const std::vector<CodeCursorDescription>& cursors, const CodeOutlineSettings& settings)
{
    // The rows belong to the builder, so they are turned into text before it goes out of scope.
    CodeOutlineBuilder builder(settings);
    for (const CodeCursorDescription& c : cursors)
        builder.add(c);
    return shape(builder.root());
}

TEST(CodeOutline, GroupingOfFileScopeItemsMacrosAndInclusions)
{
    CodeOutlineSettings on;
    on.groupDefines = on.groupIncludes = on.groupTopLevelItems = true;
    const CodeOutlineSettings off;
    // Default settings leave the three groupings off, and the plain cases rely on that.
    const std::vector<CodeCursorDescription> globals = {
        cursor(Variable, "a", 1), cursor(Variable, "b", 2),   cursor(Function, "f()", 4),
        cursor(Variable, "c", 6), cursor(Function, "g()", 8),
    };
    const std::vector<CodeCursorDescription> includes = {
        cursor(Inclusion, "a.h", 1), cursor(Inclusion, "b.h", 2), cursor(Inclusion, "c.h", 3),
        cursor(Macro, "ONE", 5),     cursor(Function, "f()", 7),
    };
    // A struct's members are never grouped; a declared-only struct is a
    // typedef-kind row.
    CodeCursorDescription declared = cursor(Struct, "T", 9, "", "c:@S@T");
    declared.isDefinition = 0;
    const std::vector<CodeCursorDescription> members = {
        cursor(Struct, "S", 1, "", "c:@S@S"),
        cursor(Field, "x", 2, "c:@S@S"),
        cursor(Field, "y", 3, "c:@S@S"),
        cursor(Variable, "v", 5),
        cursor(Variable, "w", 6),
        declared,
    };
    struct Case {
        const char* name;
        // Refers to the vectors above, which outlive the table, so both settings run on the same
        // cursors.
        const std::vector<CodeCursorDescription>& cursors;
        CodeOutlineSettings settings;
        const char* expected;
    } cases[] = {
        {"globals grouped", globals, on, "File scope variables:3:0-[a:3:0 b:3:1] f():2:3 c:3:5 g():2:7"},
        {"globals plain", globals, off, "a:3:0 b:3:1 f():2:3 c:3:5 g():2:7"},
        {"includes grouped", includes, on, "#includes:10:0-[a.h:10:0 b.h:10:1 c.h:10:2] ONE:9:4 f():2:6"},
        {"includes plain", includes, off, "a.h:10:0 b.h:10:1 c.h:10:2 ONE:9:4 f():2:6"},
        {"members", members, on, "S:5:0[x:3:1 y:3:2] File scope variables:3:4-[v:3:4 w:3:5] T:4:8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build(c.cursors, c.settings), QString::fromLatin1(c.expected)) << c.name;

    CodeOutlineBuilder builder(on);
    for (const CodeCursorDescription& c : members)
        builder.add(c);
    // T was added last, so it is the last child of the root.
    const CodeOutlineRow& t = *builder.root().children.back();
    EXPECT_EQ(t.type, TypedefRow);
    EXPECT_TRUE(t.usr.isEmpty()) << "a declaration is not filled";
}

TEST(CodeOutline, ScopesCloseWhenTheParentChanges)
{
    // The access value is carried to the row unchanged and is checked at the end of the test.
    CodeCursorDescription privateMethod = cursor(Method, "hidden()", 3, "c:@N@n@S@C", "c:@N@n@S@C@F@hidden#");
    privateMethod.accessSpecifier = 3;
    CodeCursorDescription classDefinition = cursor(4, "C", 2, "c:@N@n", "c:@N@n@S@C");
    // The method's parent is C, and the parameter's parent is the method. inside() names n again,
    // which closes C, and outside() has no parent, which closes n as well.
    const std::vector<CodeCursorDescription> cursors = {
        cursor(Namespace, "n", 1, "", "c:@N@n"),
        classDefinition,
        privateMethod,
        cursor(Parameter, "p", 3, "c:@N@n@S@C@F@hidden#"),
        cursor(Function, "inside()", 5, "c:@N@n"),
        cursor(Function, "outside()", 7),
    };
    // The parameter p has no row of its own in this text; it is stored with its method.
    EXPECT_EQ(build(cursors, CodeOutlineSettings()),
              QStringLiteral("n:0:0[C:1:1[hidden():2:2] inside():2:4] outside():2:6"));
    CodeOutlineBuilder builder{CodeOutlineSettings()};
    for (const CodeCursorDescription& c : cursors)
        builder.add(c);
    // Walks down from n to C to hidden().
    const CodeOutlineRow& hidden = *builder.root().children[0]->children[0]->children[0];
    EXPECT_EQ(hidden.access, 3);
    ASSERT_EQ(hidden.parameters.size(), 1u);
    EXPECT_EQ(hidden.parameters[0].spelling, QStringLiteral("p"));
}

TEST(CodeOutline, PreviewShowsDocumentedTopLevelRowsWithEscapedSignatures)
{
    // Returns the function's cursor followed by its parameters, the order the builder needs to
    // attach them.
    const auto function = [](const char* result, const char* name, std::vector<CodeCursorDescription> parameters,
                             bool variadic, const char* documentation) {
        std::vector<CodeCursorDescription> cursors;
        // The name doubles as the usr, so the parameters can refer to it as their parent.
        CodeCursorDescription f = cursor(Function, name, 1, "", name);
        f.typeSpelling = QString::fromLatin1(result);
        f.isVariadic = variadic;
        f.documentation = QString::fromLatin1(documentation);
        cursors.push_back(f);
        for (CodeCursorDescription& p : parameters) {
            p.cursorKind = Parameter;
            p.parentUsr = QString::fromLatin1(name);
            cursors.push_back(p);
        }
        return cursors;
    };
    // Leaves kind and parent unset, since function() fills them in once the owner is known.
    const auto parameter = [](const char* type, const char* name) {
        CodeCursorDescription p;
        p.typeSpelling = QString::fromLatin1(type);
        p.spelling = QString::fromLatin1(name);
        return p;
    };
    // Later parameters go on lines of their own, indented by six spaces to stand under the first
    // one after "int f(". A variadic function ends in "...", even without parameters. Types are
    // escaped for HTML, while the documentation is already HTML and goes in as it is. Without
    // documentation there is no entry.
    struct Case {
        std::vector<CodeCursorDescription> cursors;
        const char* expected;
    } cases[] = {
        {function("int", "f", {parameter("int", "a"), parameter("int", "b")}, false, "<p>Adds.</p>"),
         "<pre>int f(int a,\n      int b);</pre><p>Adds.</p>"},
        {function("int", "p", {}, true, "<p>Prints.</p>"), "<pre>int p(...);</pre><p>Prints.</p>"},
        {function("int", "q", {parameter("const char *", "format")}, true, "d"),
         "<pre>int q(const char * format,\n      ...);</pre>d"},
        {function("std::vector<int>", "g", {parameter("std::map<int, int> &", "m")}, false, "<i>doc</i>"),
         "<pre>std::vector&lt;int&gt; g(std::map&lt;int, int&gt; &amp; m);</pre><i>doc</i>"},
        {function("void", "undocumented", {}, false, ""), ""},
    };
    for (const Case& c : cases) {
        CodeOutlineBuilder builder{CodeOutlineSettings()};
        for (const CodeCursorDescription& d : c.cursors)
            builder.add(d);
        EXPECT_EQ(codeOutlinePreviewHtml(builder.root()), QString::fromLatin1(c.expected));
    }

    // Rules separate the entries; members and undocumented rows add nothing.
    CodeOutlineBuilder builder{CodeOutlineSettings()};
    CodeCursorDescription documentedStruct = cursor(Struct, "S", 1, "", "c:@S@S");
    documentedStruct.documentation = QStringLiteral("<p>S</p>");
    // Documented but nested in S, so it must not reach the page, which takes top-level rows.
    CodeCursorDescription documentedField = cursor(Field, "x", 2, "c:@S@S");
    documentedField.documentation = QStringLiteral("<p>x</p>");
    CodeCursorDescription documentedVariable = cursor(Variable, "v", 4);
    documentedVariable.documentation = QStringLiteral("<p>v</p>");
    for (const CodeCursorDescription& d : {documentedStruct, documentedField, documentedVariable})
        builder.add(d);
    // Two entries need one rule between them. Rows that are not functions show their plain name
    // without a signature block.
    EXPECT_EQ(codeOutlinePreviewHtml(builder.root()), QStringLiteral("S<p>S</p><hr/>v<p>v</p>"));
}

} // namespace codeoutlinetest
