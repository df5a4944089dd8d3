/*
 * Checks that casts and sizeof in expression text build the expected debug types, and that
 * malformed type syntax fails with a known message. A stub parser supplies the lexer and a fixed
 * list of type names, so the tests only parse and never evaluate a tree. Most tests take the type
 * out of the root node and compare its declaration text, while others look at fields of the type
 * objects or at the names the parser asked about on the way. The last test builds types by hand
 * and prints them without a parser.
 */
#include "dwarf/expression/DebugTypes.h"
#include "dwarf/expression/ExpressionParser.h"
#include "dwarf/expression/ExpressionTree.h"
#include "dwarf/expression/Lexer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Knows a few type and template names; parsing asks nothing else.
class TypeParser : public ExpressionParser {
public:
    // Only the address of cLexer is taken here. The member is constructed after the base class, so
    // the base constructor may store the pointer but must not use the lexer.
    TypeParser() : ExpressionParser(&cLexer) {}

    MarkerType* lookupScopedSymbol(const QStringList&) override { return nullptr; }
    MarkerType* lookupSymbol(const QString&) override { return nullptr; }
    MarkerType* lookupRegister(const QString&) override { return nullptr; }
    bool isTypeName(const QString& text) override
    {
        // Hits and misses are both kept, in the order asked, so a test can see which partial names
        // the parser tried.
        offered.append(text);
        return typeNames.contains(text);
    }
    bool isTemplateName(const QString& text) override { return text == "vector" || text == "map"; }
    ExpressionValue cast(BaseType*, const ExpressionValue& value) override { return value; }
    ExpressionValue index(MarkerType*, qint32) override { return ExpressionValue(); }
    ExpressionValue member(MarkerType*, const QString&) override { return ExpressionValue(); }
    ExpressionValue scopedMember(MarkerType*, const QStringList&) override { return ExpressionValue(); }
    ExpressionValue assign(MarkerType*, const ExpressionValue& value) override { return value; }
    ExpressionValue markerValue(MarkerType*) override { return ExpressionValue(); }

    // The type of the cast or sizeof at the root of the text.
    std::unique_ptr<Expression> parseRoot(const QString& text) { return std::unique_ptr<Expression>(parse(text)); }

    CStyleLexer cLexer;
    // The lookup is an exact string match, so entries need the parser's own spelling, with a space
    // after a comma and between two closing brackets. The input map<int,vector<char>> is found as
    // map<int, vector<char> >.
    QStringList typeNames{"struct point", "vector<int>", "map<int, vector<char> >", "mytype", "ns::thing"};
    QStringList offered;
};

// Gives null for a null root or one that is neither a cast nor a sizeof. The pointer is read out
// of the node, so callers keep the tree alive while they use the type.
BaseType* typeOf(Expression* root)
{
    if (auto* cast = dynamic_cast<CastExpression*>(root))
        return cast->type;
    if (auto* size = dynamic_cast<SizeofExpression*>(root))
        return size->type;
    return nullptr;
}

} // namespace

TEST(DebugTypesTest, CastDeclarations)
{
    // The expected text is a normalised form: const, volatile and signed are gone, a lone unsigned
    // gains int, array sizes print in hex, and a bit width of 0 prints no width. Inline struct and
    // register types print only their contents, without keyword or braces.
    const struct {
        const char* text;
        const char* declaration;
    } cases[] = {
        {"(unsigned)x", "unsigned int"},
        {"(long)x", "long"},
        {"(unsigned long long)x", "unsigned long long"},
        {"(long unsigned)x", "unsigned long"},
        {"(unsigned char)x", "unsigned char"},
        {"(signed char)x", "char"},
        {"(volatile unsigned)x", "unsigned int"},
        {"(const char*)p", "char*"},
        {"(long int)x", "int"},
        {"(short)x", "short"},
        {"(mytype)x", "mytype"},
        {"(const mytype **)x", "mytype**"},
        {"(struct point*)p", "struct point*"},
        {"(struct { unsigned char a; unsigned char b:4; })x", "unsigned char a;unsigned char b:4;"},
        {"(struct { int; long n : 0; })x", "int ;long n;"},
        {"(struct {})x", ""},
        {"(register 4 EN 0 1 MODE 1 2;)x", "4 EN 0 1 MODE 1 2"},
        {"(register 2;)x", "2"},
        {"(register 4 \"A B\" 0 1;)x", "4 \"A B\" 0 1"},
        {"(int[4])x", "int[0x4]"},
        {"(int*[4])x", "int*[0x4]"},
        {"(char[2][3])x", "char[0x2][0x3]"},
        {"(vector<int>*)p", "vector<int>*"},
        {"(map<int,vector<char>>)m", "map<int, vector<char> >"},
        {"sizeof(unsigned short)", "unsigned short"},
        {"sizeof(mytype)", "mytype"},
    };
    for (const auto& c : cases) {
        // A new parser for each case keeps names and lexer state from carrying over. The try block
        // sits inside the loop so that a parse error in one case still lets the later ones run.
        TypeParser parser;
        try {
            std::unique_ptr<Expression> root = parser.parseRoot(QString::fromLatin1(c.text));
            BaseType* type = typeOf(root.get());
            ASSERT_NE(type, nullptr) << c.text;
            EXPECT_EQ(type->declaration(), QString::fromLatin1(c.declaration)) << c.text;
        } catch (const ParserException& e) {
            ADD_FAILURE() << c.text << ": " << e.message().toStdString();
        }
    }
}

TEST(DebugTypesTest, CastErrors)
{
    // The message shows where the parser stopped. After short it takes no int and asks for the
    // closing bracket. A struct cut off after "int a" lacks its semicolon, while one cut off after
    // that semicolon fails as a struct. The form 0x4 is refused both as a bit width and as a
    // register size.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"(short int)x", "')' expected"},
        {"(long long int)x", "')' expected"},
        {"(long long unsigned)x", "')' expected"},
        {"(struct nothing)x", "struct type not found"},
        {"(struct 5)x", "'{' expected"},
        {"(struct { x a; })x", "struct parse error"},
        {"(struct { int a", "';' expected"},
        {"(struct { int a;", "struct parse error"},
        {"(struct { int a:b; })x", "integer must follow ':'"},
        {"(struct { int a:0x4; })x", "integer must follow ':'"},
        {"(struct { int a })x", "';' expected"},
        {"(register 4 EN 0;)x", "bitsize expected"},
        {"(register EN)x", "size expected"},
        {"(register 0x4;)x", "size expected"},
        {"(register 4 EN x 1;)x", "bitoffset expected"},
        {"(register 4 5 0 1;)x", "fieldname expected"},
        {"(register 4 EN 0 1", "fieldname expected"},
        {"(int[4)x", "']' expected"},
        {"sizeof(unsigned short*)", "')' expected"},
    };
    for (const auto& c : cases) {
        TypeParser parser;
        try {
            // The returned tree is a temporary, so it is freed at once if the text parses after
            // all and the failure below is reported.
            parser.parseRoot(QString::fromLatin1(c.text));
            ADD_FAILURE() << c.text << ": no error";
        } catch (const ParserException& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.error)) << c.text;
        }
    }
}

TEST(DebugTypesTest, ArraySizesAreExpressions)
{
    TypeParser parser;
    // The size is kept as an expression tree and not as a number. This parser resolves no symbols,
    // yet n + 1 still parses.
    std::unique_ptr<Expression> root = parser.parseRoot(QStringLiteral("(int[n + 1])x"));
    auto* array = dynamic_cast<ArrayType*>(typeOf(root.get()));
    ASSERT_NE(array, nullptr);
    ASSERT_NE(array->size, nullptr);
    // The expected text is built from the size's own toString, so the test does not depend on how
    // the sum is spelled.
    EXPECT_EQ(array->declaration(), QStringLiteral("int[") + array->size->toString() + "]");
    EXPECT_EQ(dynamic_cast<SimpleType*>(array->elementType)->base, SimpleType::Int);

    // Brackets without a size are an error. Only the exception type is checked here, not its
    // message.
    EXPECT_THROW(parser.parseRoot(QStringLiteral("(int[])x")), ParserException);
}

TEST(DebugTypesTest, TypeFields)
{
    TypeParser parser;
    std::unique_ptr<Expression> root = parser.parseRoot(QStringLiteral("(unsigned long long *)p"));
    auto* pointer = dynamic_cast<PointerType*>(typeOf(root.get()));
    ASSERT_NE(pointer, nullptr);
    auto* simple = dynamic_cast<SimpleType*>(pointer->targetType);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->base, SimpleType::LongLong);
    EXPECT_TRUE(simple->isUnsigned);

    // Assigning root destroys the previous tree, so pointer and simple must not be used from here
    // on.
    root = parser.parseRoot(QStringLiteral("(register 8 EN 0 1 MODE 4 3;)x"));
    auto* layout = dynamic_cast<RegisterType*>(typeOf(root.get()));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->size, 8);
    // The count has to be asserted before fields[1] is read, because a shorter list would be
    // indexed out of range. The numbers after a field name are its bit offset and then its bit
    // size, so MODE 4 3 gives 4 and 3.
    ASSERT_EQ(layout->fields.size(), 2);
    EXPECT_EQ(layout->fields[1].name, "MODE");
    EXPECT_EQ(layout->fields[1].bitOffset, 4);
    EXPECT_EQ(layout->fields[1].bitSize, 3);

    root = parser.parseRoot(QStringLiteral("(struct { char c; mytype m:3; })x"));
    auto* structure = dynamic_cast<StructType*>(typeOf(root.get()));
    ASSERT_NE(structure, nullptr);
    ASSERT_EQ(structure->members.size(), 2);
    EXPECT_EQ(structure->members[1].name, "m");
    EXPECT_EQ(structure->members[1].bitWidth, 3);
    // A name accepted by isTypeName becomes a UserType, unlike built-in words such as char.
    EXPECT_NE(dynamic_cast<UserType*>(structure->members[1].type), nullptr);
}

TEST(DebugTypesTest, TemplateNamesGrowTokenByToken)
{
    TypeParser parser;
    std::unique_ptr<Expression> root = parser.parseRoot(QStringLiteral("(map<int,vector<char>>)m"));
    ASSERT_NE(typeOf(root.get()), nullptr);
    // The candidate grows as tokens arrive and is offered while still incomplete. After the comma
    // it reads "map<int, ", later "map<int, vector<char", and only the full spelling is a known
    // type.
    EXPECT_TRUE(parser.offered.contains("map<int, vector<char> >"));
    EXPECT_TRUE(parser.offered.contains("map<int, "));
    EXPECT_TRUE(parser.offered.contains("map<int, vector<char"));

    // These are the normalised spellings of the inputs below: the space before the star
    // disappears, and 3U is looked up as 3.
    parser.typeNames << "vector<unsigned int*>"
                     << "vector<ns::thing&>"
                     << "vector<3>";
    for (const char* text : {"(vector<unsigned int *>)x", "(vector<ns::thing&>)x", "(vector<3U>)x"}) {
        try {
            root = parser.parseRoot(QString::fromLatin1(text));
        } catch (const ParserException& e) {
            ADD_FAILURE() << text << ": " << e.message().toStdString();
            // After a throw root still holds the tree of an earlier parse, so the check below
            // would look at the wrong type.
            continue;
        }
        EXPECT_NE(dynamic_cast<UserType*>(typeOf(root.get())), nullptr) << text;
    }
    // An unknown instance is no type, and the tokens read for it stay read.
    try {
        parser.parseRoot(QStringLiteral("(vector<x>)y"));
        FAIL() << "no error";
    } catch (const ParserException& e) {
        // Since the tokens are not given back, the complaint is about a missing expression and not
        // about an unknown type.
        EXPECT_EQ(e.message(), "expression expected");
    }
}

TEST(DebugTypesTest, SuffixLayersAreBounded)
{
    TypeParser parser;
    // Each star wraps the type in one more layer. The test requires 200 layers to work and 100000
    // to be refused, and leaves the exact limit between them open.
    const QString deepest = QStringLiteral("(int") + QString(200, QLatin1Char('*')) + ")x";
    std::unique_ptr<Expression> root = parser.parseRoot(deepest);
    EXPECT_EQ(typeOf(root.get())->declaration(), QStringLiteral("int") + QString(200, QLatin1Char('*')));
    try {
        parser.parseRoot(QStringLiteral("(int") + QString(100000, QLatin1Char('*')) + ")x");
        FAIL() << "no error";
    } catch (const ParserException& e) {
        EXPECT_EQ(e.message(), "type nested too deeply");
    }
}

TEST(DebugTypesTest, DeclarationsOfHandMadeTypes)
{
    StructType structure;
    structure.addMember(QStringLiteral("a"), new SimpleType(SimpleType::Short, true), 0);
    // An empty name still leaves the space after the type, and the width 2 follows it, giving "T*
    // :2;". The width 0 of the first member prints nothing.
    structure.addMember(QString(), new PointerType(new UserType(QStringLiteral("T"))), 2);
    EXPECT_EQ(structure.declaration(), "unsigned short a;T* :2;");
    RegisterType layout(0);
    // Without fields only the size is printed, with no trailing space.
    EXPECT_EQ(layout.declaration(), "0");
    EXPECT_EQ(SimpleType(SimpleType::LongLong, false).declaration(), "long long");
}
