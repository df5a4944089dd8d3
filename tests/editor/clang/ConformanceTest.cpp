// Every check runs twice: over the in-process client and over the server
// client with the real code-index server. Reference tools are the oracles
// where one exists: ctags for function definitions, c-index-test for skipped
// ranges and completions; the STM32CubeF0 HAL and its GPIO example are the
// code.
#include "ClangTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// SetUp makes the client that the test parameter names, parse() remembers each unit it opens, and
// TearDown disposes of them. Tests that call the client's parse directly push the unit into units
// themselves, or it would not be disposed of here.
class Conformance : public testing::TestWithParam<ClientKind> {
protected:
    // When this assertion fails, GoogleTest skips the test body but still runs TearDown, which
    // then finds no units.
    void SetUp() override
    {
        clang = makeClient(GetParam());
        ASSERT_TRUE(clang->index());
    }

    // A failed parse is reported but does not end the test: the null unit is stored and returned,
    // and TearDown passes over it. The last flag asks for diagnostics, which tests using this
    // helper do without.
    CXTranslationUnit parse(const QString& source, bool detailed = false,
                            const std::vector<CXUnsavedFile>& unsaved = {})
    {
        CXTranslationUnit tu = clang->parseTranslationUnit(unsaved.data(), unsigned(unsaved.size()),
                                                           cube::arguments(source), detailed, false, false);
        EXPECT_TRUE(tu) << source.toStdString();
        units.push_back(tu);
        return tu;
    }

    // The messages are checked after the units are gone, so a complaint raised while disposing of
    // them fails the test too.
    void TearDown() override
    {
        for (CXTranslationUnit tu : units)
            if (tu)
                clang->disposeTranslationUnit(tu);
        EXPECT_TRUE(clang->messages.isEmpty()) << clang->messages.join(QLatin1Char('\n')).toStdString();
    }

    std::unique_ptr<ClangInterface> clang;
    std::vector<CXTranslationUnit> units;
};

// The walk is checked twice: against a fixed list, which also pins the line numbers, and against
// what ctags reports for the same file. Prototypes from the included headers must not show up,
// hence the checks of isDefinition and file.
TEST_P(Conformance, DefinitionsModeListsTheFunctionsCtagsFinds)
{
    const QString source = cube::hal("stm32f0xx_hal_gpio.c");
    CXTranslationUnit tu = parse(source);
    clang->visitFile(tu, true, false, source);
    std::vector<std::pair<std::string, int>> found;
    while (const CodeIndexRecord* record = clang->nextSymbol()) {
        EXPECT_EQ(record->kind, CXCursor_FunctionDecl);
        EXPECT_EQ(record->isDefinition, 1);
        EXPECT_EQ(record->file, source);
        found.emplace_back(record->spelling.toStdString(), record->line);
    }
    const std::vector<std::pair<std::string, int>> expected = {{"HAL_GPIO_Init", 169},
                                                               {"HAL_GPIO_DeInit", 299},
                                                               {"HAL_GPIO_ReadPin", 382},
                                                               {"HAL_GPIO_WritePin", 415},
                                                               {"HAL_GPIO_TogglePin", 437},
                                                               {"HAL_GPIO_LockPin", 462},
                                                               {"HAL_GPIO_EXTI_IRQHandler", 497},
                                                               {"HAL_GPIO_EXTI_Callback", 512}};
    EXPECT_EQ(found, expected);

    int status = 0;
    // Each line of ctags -x holds the name, the kind, the line number, then the file and the
    // source text. The loop reads the first three, and getline discards the rest so that the next
    // name starts on a new line.
    std::istringstream tags(commandOutput("ctags -x --c-kinds=f " + shellQuote(source.toStdString()), &status));
    ASSERT_EQ(status, 0) << "ctags (universal-ctags) is needed";
    std::vector<std::pair<std::string, int>> listed;
    std::string name;
    std::string kind;
    int line = 0;
    std::string rest;
    while (tags >> name >> kind >> line && std::getline(tags, rest))
        listed.emplace_back(name, line);
    // ctags sorts by name, the walk follows the source. By name HAL_GPIO_DeInit (299) would
    // precede HAL_GPIO_Init (169), so the list is put in line order before the comparison.
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(found, listed);
}

TEST_P(Conformance, SkippedRangesAreTheInactiveBranchesOnlyWithTheDetailedRecord)
{
    const QString source = cube::hal("stm32f0xx_hal_rcc.c");
    // Each pair is the first and last line of a skipped range; columns are not compared.
    const std::vector<std::pair<unsigned, unsigned>> expected = {
        {605, 660}, {847, 857}, {930, 993}, {1124, 1130}, {1133, 1136}, {1144, 1150}, {1202, 1204}, {1269, 1272}};
    CXTranslationUnit detailed = parse(source, true);
    clang->skippedRanges(detailed, source);
    EXPECT_EQ(allSkippedRanges(*clang), expected);
    EXPECT_FALSE(clang->nextSkippedRange(nullptr, nullptr)); // past the end again

    std::istringstream annotated(
        commandOutput("c-index-test -test-annotate-tokens=" + shellQuote(source.toStdString() + ":1:1:2000:1") +
                      cube::shellArguments(source) + " 2>/dev/null"));
    std::vector<std::pair<unsigned, unsigned>> reference;
    for (std::string text; std::getline(annotated, text);) {
        unsigned first = 0;
        unsigned last = 0;
        // The columns are matched by %*u, which stores nothing and is not counted, so a matching
        // line yields 2. "Skipping: [605:2 - 660:7]" would give the pair 605 and 660; other lines
        // of the listing yield less and are passed over.
        if (std::sscanf(text.c_str(), "Skipping: [%u:%*u - %u:%*u]", &first, &last) == 2)
            reference.emplace_back(first, last);
    }
    EXPECT_EQ(reference, expected) << "c-index-test (clang-tools-14) prints the same ranges";

    // A file the unit does not contain gives an empty list, not the ranges of the query before it.
    clang->skippedRanges(detailed, QStringLiteral("/no/such/file.c"));
    EXPECT_TRUE(allSkippedRanges(*clang).empty());

    // The same source parsed without the detailed record has no ranges to report, so callers that
    // want them must ask for it at parse time.
    CXTranslationUnit plain = parse(source, false);
    clang->skippedRanges(plain, source);
    EXPECT_TRUE(allSkippedRanges(*clang).empty());
}

// Adds a temporary directory to the fixture, so that completion runs on a copy of main.c and the
// corpus stays untouched. The copy still finds the example's headers, because they are reached
// through the -I arguments and not through the source's own directory.
class CompletionTest : public Conformance {
protected:
    // Completes in a copy of the example's main.c whose unsaved buffer has
    // `line` inserted as line 86; the copy on disk stays as it was.
    std::vector<Completion> complete(const QByteArray& line, const QString& prefix, bool showAll)
    {
        EXPECT_TRUE(directory.isValid());
        const QString copy = directory.filePath(QStringLiteral("main.c"));
        // QFile::copy refuses to overwrite, and a test may call complete() more than once in the
        // same directory, so the earlier copy has to go first.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(cube::mainSource(), copy));
        // The CXUnsavedFile made from this only points into the buffer's bytes, so the buffer has
        // to stay alive until the completion has finished.
        const UnsavedBuffer buffer{QFile::encodeName(copy), insertLine(copy, 86, line)};
        const CXUnsavedFile unsaved = buffer.file();
        // The column is 1-based and lies just behind the inserted text: "    GPIOA->" has 11
        // bytes, so completion is asked for at column 12.
        clang->startCodeCompletion(copy, 86, unsigned(line.size() + 1), &unsaved, 1, cube::arguments(copy), prefix,
                                   showAll, false);
        // The wait gives up after 60 seconds without an error of its own; a completion still
        // running then shows up in the isBusy check.
        awaitCompletions(*clang);
        EXPECT_FALSE(clang->isBusy());
        return allCompletions(*clang);
    }

    QTemporaryDir directory;
};

TEST_P(CompletionTest, MemberAccessListsTheFieldsTheReferenceToolLists)
{
    const std::vector<Completion> results = complete("    GPIOA->", QString(), true);
    std::vector<std::string> fields;
    // Plain members come without chunks; those are filled for a call's signature, as the next test
    // shows.
    for (const Completion& completion : results) {
        EXPECT_EQ(completion.kind, CXCursor_FieldDecl) << completion.text;
        EXPECT_TRUE(completion.chunks.empty());
        fields.push_back(completion.text);
    }
    // The order is part of the check: the client and the reference tool must both list the fields
    // alphabetically.
    const std::vector<std::string> expected = {"AFR",   "BRR", "BSRR",    "IDR",    "LCKR",
                                               "MODER", "ODR", "OSPEEDR", "OTYPER", "PUPDR"};
    EXPECT_EQ(fields, expected);
    EXPECT_FALSE(clang->nextCompletion(nullptr, nullptr, nullptr, nullptr, nullptr)); // released, asked again

    // The reference tool at the same place of the same buffer.
    const QString copy = directory.filePath(QStringLiteral("main.c"));
    TempDir scratch;
    // The copy on disk was never edited, so inserting the same line again gives the very text the
    // client completed in. The tool gets it as a file that is remapped onto the copy's path.
    const std::string edited = scratch.write("unsaved.c", insertLine(copy, 86, "    GPIOA->").toStdString());
    std::istringstream listed(commandOutput("c-index-test -code-completion-at=" + shellQuote(copy.toStdString()) +
                                            ":86:12 -remap-file=" + shellQuote(copy.toStdString() + "," + edited) +
                                            cube::shellArguments(copy) + " 2>/dev/null"));
    std::vector<std::string> reference;
    for (std::string text; std::getline(listed, text);) {
        // A field's line starts with "FieldDecl:" and holds its name as "{TypedText ODR}". The
        // marker is 11 characters long, so the name starts at typed + 11 and ends before the next
        // closing brace.
        const size_t typed = text.find("{TypedText ");
        if (text.rfind("FieldDecl:", 0) == 0 && typed != std::string::npos)
            reference.push_back(text.substr(typed + 11, text.find('}', typed) - typed - 11));
    }
    EXPECT_EQ(reference, expected) << "c-index-test (clang-tools-14) lists the same fields";
}

TEST_P(CompletionTest, InsideACallTheSignatureIsTheOnlyEntryWithoutTypedText)
{
    // With showAll off and no prefix, the position inside the argument list yields just the
    // signature.
    const std::vector<Completion> results = complete("    HAL_GPIO_TogglePin(GPIOA, ", QString(), false);
    ASSERT_EQ(results.size(), 1u);
    const std::vector<std::string> chunks = {"HAL_GPIO_TogglePin", "(", "GPIO_TypeDef *GPIOx", ", ",
                                             "uint16_t GPIO_Pin",  ")"};
    EXPECT_EQ(results[0].chunks, chunks);
    // The value is an index into chunks, not a parameter number: 0 is the name, 1 the parenthesis,
    // 2 the first parameter, 3 the comma and 4 the second parameter, where the cursor stands.
    EXPECT_EQ(results[0].currentParameter, 4);
    EXPECT_EQ(results[0].kind, CXCursor_OverloadCandidate);

    // A prefix that matches nothing leaves no entry: the iteration is empty.
    EXPECT_TRUE(complete("    HAL_GPIO_", QStringLiteral("zzzznothing"), false).empty());
    EXPECT_FALSE(clang->beginCompletions());
}

// Gives each test the example's main.c already parsed. The detailed record is needed for cursors
// on macro uses, and the unit is disposed of by the base fixture because parse() has stored it.
class CursorTest : public Conformance {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since it creates the client that parse() uses.
        Conformance::SetUp();
        mainUnit = parse(cube::mainSource(), true);
    }

    CXTranslationUnit mainUnit = nullptr;
};

TEST_P(CursorTest, AUseLeadsToItsDeclarationAndItsText)
{
    const CXCursor use = clang->cursorAt(mainUnit, cube::mainSource(), 77, 3);
    ASSERT_FALSE(clang->isNullCursor(use));
    const CXCursor declaration = clang->cursorReferenced(use);
    unsigned line = 0;
    unsigned column = 0;
    const QString file = clang->cursorFileLocation(declaration, &line, &column);
    EXPECT_TRUE(file.endsWith(QLatin1String("/Drivers/STM32F0xx_HAL_Driver/Inc/stm32f0xx_hal_gpio.h")))
        << file.toStdString();
    EXPECT_EQ(line, 280u);
    EXPECT_EQ(column, 19u);
    EXPECT_EQ(clang->cursorUSR(declaration), QStringLiteral("c:@F@HAL_GPIO_Init"));
    EXPECT_EQ(clang->cursorSpelling(declaration), QStringLiteral("HAL_GPIO_Init"));
    EXPECT_EQ(clang->cursorKind(declaration), CXCursor_FunctionDecl);
    EXPECT_FALSE(clang->isCursorDefinition(declaration));
    // The second cursor comes from a separate query, so equality has to hold between cursors
    // fetched independently.
    EXPECT_TRUE(clang->equalCursors(declaration, clang->cursorReferenced(use)));
    EXPECT_FALSE(clang->equalCursors(declaration, use));
    // The text is asked for with the use, not the declaration, so the client has to follow the
    // reference itself.
    EXPECT_EQ(clang->declarationText(mainUnit, use),
              QStringLiteral("void HAL_GPIO_Init ( GPIO_TypeDef * GPIOx , GPIO_InitTypeDef * GPIO_Init ) "));

    const CXCursor macro = clang->cursorAt(mainUnit, cube::mainSource(), 85, 40);
    EXPECT_EQ(clang->cursorKind(macro), CXCursor_MacroExpansion);
    EXPECT_EQ(clang->declarationText(mainUnit, macro), QStringLiteral("#define LED3_PIN GPIO_PIN_9 "));

    // main's own definition refers to nothing else.
    const CXCursor definition = clang->cursorAt(mainUnit, cube::mainSource(), 48, 5);
    EXPECT_TRUE(clang->isCursorDefinition(definition));
    EXPECT_EQ(clang->cursorSpelling(definition), QStringLiteral("main"));
    EXPECT_EQ(clang->declarationText(mainUnit, definition), QString());
    // The main unit sees only the prototype of HAL_GPIO_Init, so the lookup of a definition within
    // that unit comes back null.
    EXPECT_TRUE(clang->isNullCursor(clang->cursorDefinition(declaration)));

    // An unknown file gives a null cursor, which callers have to test for.
    EXPECT_TRUE(clang->isNullCursor(clang->cursorAt(mainUnit, QStringLiteral("/no/such/file.c"), 1, 1)));
}

// Shows how a definition is found across units: the declaration comes from main.c's unit, while
// the search runs in the unit of the HAL source.
TEST_P(CursorTest, FindDefinitionFindsTheFunctionInItsSourceUnit)
{
    const CXCursor declaration = clang->cursorReferenced(clang->cursorAt(mainUnit, cube::mainSource(), 77, 3));
    const QString source = cube::hal("stm32f0xx_hal_gpio.c");
    CXTranslationUnit gpio = parse(source);
    // findDefinition takes the cursor as input and output, so each search starts from a fresh copy
    // of the declaration and the original remains for the comparison below.
    CXCursor cursor = declaration;
    EXPECT_NE(clang->findDefinition(gpio, &cursor), 0);
    unsigned line = 0;
    // The column is not wanted here and is passed as null.
    EXPECT_EQ(clang->cursorFileLocation(cursor, &line, nullptr), source);
    EXPECT_EQ(line, 169u);
    EXPECT_TRUE(clang->isCursorDefinition(cursor));

    // The main unit has no definition of it and no stray compound
    // statement: the walk runs to its end and leaves the cursor as it was.
    cursor = declaration;
    EXPECT_EQ(clang->findDefinition(mainUnit, &cursor), 0);
    EXPECT_TRUE(clang->equalCursors(cursor, declaration));
}

TEST_P(CursorTest, ReferencesAndIncludesAreCollectedWithTheirPlaces)
{
    clang->findReferences(mainUnit, QStringLiteral("c:@F@HAL_GPIO_TogglePin"));
    const auto references = allLocations(*clang);
    std::vector<int> lines;
    for (const auto& [file, line, column] : references) {
        // The calls in main.c start at column 5, while the prototype in the header has its name at
        // column 19, behind the padded return type.
        EXPECT_EQ(column, QString::fromStdString(file).endsWith(QLatin1String("main.c")) ? 5 : 19);
        EXPECT_TRUE(QString::fromStdString(file).endsWith(QLatin1String("main.c")) ||
                    QString::fromStdString(file).endsWith(QLatin1String("stm32f0xx_hal_gpio.h")))
            << file;
        if (QString::fromStdString(file).endsWith(QLatin1String("main.c")))
            lines.push_back(line);
    }
    // Only main.c's lines are pinned. The header's reference is checked by file and column alone.
    EXPECT_EQ(lines, (std::vector<int>{85, 88}));
    EXPECT_EQ(clang->nextLocation(), nullptr);

    clang->findInclusionDirectives(mainUnit);
    const auto includes = allLocations(*clang);
    ASSERT_FALSE(includes.empty());
    EXPECT_EQ(includes.front(), std::make_tuple(cube::mainSource().toStdString(), 21, 1));

    // An empty USR matches nothing instead of everything.
    clang->findReferences(mainUnit, QString());
    EXPECT_EQ(clang->nextLocation(), nullptr);
}

// Declarations of every kind the outline and the index list, as an unsaved
// C++ buffer that exists nowhere on disk.
const char kOutlineSource[] = R"(#define LIMIT 4
namespace space {
/*! Adds two numbers. */
int add(int a, int b);
int printf_like(const char* format, ...);
int after;
class Shape {
public:
    virtual ~Shape();
    double area() const;
protected:
    int sides;
private:
    static int count;
};
typedef struct { int x; } Point;
template <typename T> T twice(T value) { return value + value; }
}
int space::add(int a, int b) { return a + b; }
)";

// Expectations further down depend on the exact layout of kOutlineSource: a line added or moved
// there changes the line and column checked for the last "add".
TEST_P(Conformance, OutlineAndIndexModesListTheirKinds)
{
    const UnsavedBuffer buffer{"/virtual/outline.cpp", kOutlineSource};
    const CXUnsavedFile unsaved = buffer.file();
    // The file exists only as the unsaved buffer. The detailed record is on because the outline
    // has to list the macro LIMIT.
    CXTranslationUnit tu = clang->parseTranslationUnit(
        &unsaved, 1, {QStringLiteral("-x"), QStringLiteral("c++"), QStringLiteral("/virtual/outline.cpp")}, true, false,
        false);
    ASSERT_TRUE(tu);
    units.push_back(tu);

    // Returns the records in two forms: a list that keeps order and duplicates, and a map by
    // spelling in which a later record replaces an earlier one. "add" occurs twice, so the map
    // ends up with its definition.
    auto walk = [&](bool definitions, bool outline) {
        clang->visitFile(tu, definitions, outline, QStringLiteral("/virtual/outline.cpp"));
        std::vector<std::pair<std::string, int>> symbols;
        std::map<std::string, CodeIndexRecord> records;
        while (const CodeIndexRecord* record = clang->nextSymbol()) {
            symbols.emplace_back(record->spelling.toStdString(), record->kind);
            records[record->spelling.toStdString()] = *record;
        }
        return std::make_pair(symbols, records);
    };

    const auto [outline, outlineRecords] = walk(false, true);
    // The outline has 20 entries and includes macros, namespaces, function parameters and fields.
    // The struct behind the typedef has no name and appears with an empty spelling; the parameter
    // of the template "twice" is not listed.
    const std::vector<std::pair<std::string, int>> expectedOutline = {{"LIMIT", CXCursor_MacroDefinition},
                                                                      {"space", CXCursor_Namespace},
                                                                      {"add", CXCursor_FunctionDecl},
                                                                      {"a", CXCursor_ParmDecl},
                                                                      {"b", CXCursor_ParmDecl},
                                                                      {"printf_like", CXCursor_FunctionDecl},
                                                                      {"format", CXCursor_ParmDecl},
                                                                      {"after", CXCursor_VarDecl},
                                                                      {"Shape", CXCursor_ClassDecl},
                                                                      {"~Shape", CXCursor_Destructor},
                                                                      {"area", CXCursor_CXXMethod},
                                                                      {"sides", CXCursor_FieldDecl},
                                                                      {"count", CXCursor_VarDecl},
                                                                      {"", CXCursor_StructDecl},
                                                                      {"x", CXCursor_FieldDecl},
                                                                      {"Point", CXCursor_TypedefDecl},
                                                                      {"twice", CXCursor_FunctionTemplate},
                                                                      {"add", CXCursor_FunctionDecl},
                                                                      {"a", CXCursor_ParmDecl},
                                                                      {"b", CXCursor_ParmDecl}};
    EXPECT_EQ(outline, expectedOutline);

    const auto [index, indexRecords] = walk(false, false);
    // The index keeps 10 of those 20: the macro, the namespace, the parameters, the unnamed struct
    // and the plain fields drop out. The static member "count" stays, because it is a variable
    // declaration and not a field.
    const std::vector<std::pair<std::string, int>> expectedIndex = {
        {"add", CXCursor_FunctionDecl}, {"printf_like", CXCursor_FunctionDecl}, {"after", CXCursor_VarDecl},
        {"Shape", CXCursor_ClassDecl},  {"~Shape", CXCursor_Destructor},        {"area", CXCursor_CXXMethod},
        {"count", CXCursor_VarDecl},    {"Point", CXCursor_TypedefDecl},        {"twice", CXCursor_FunctionTemplate},
        {"add", CXCursor_FunctionDecl}};
    EXPECT_EQ(index, expectedIndex);

    const CodeIndexRecord& variadic = indexRecords.at("printf_like");
    EXPECT_EQ(variadic.isVariadic, 1);
    EXPECT_EQ(variadic.type, QStringLiteral("int"));
    // The display name carries the parameter types without their names.
    EXPECT_EQ(variadic.displayName, QStringLiteral("printf_like(const char *, ...)"));
    EXPECT_EQ(variadic.parentUSR, QStringLiteral("c:@N@space"));
    EXPECT_EQ(indexRecords.at("after").isVariadic, 0);
    // Access is 0 for a declaration that is not a class member.
    EXPECT_EQ(indexRecords.at("after").access, 0);
    EXPECT_EQ(indexRecords.at("area").access, CX_CXXPublic);
    EXPECT_EQ(indexRecords.at("area").type, QStringLiteral("double"));
    EXPECT_EQ(outlineRecords.at("sides").access, CX_CXXProtected);
    EXPECT_EQ(outlineRecords.at("sides").type, QStringLiteral("int"));
    EXPECT_EQ(indexRecords.at("count").access, 0);     // a static member is a VarDecl
    EXPECT_EQ(indexRecords.at("add").isDefinition, 1); // the last record of the name
    // The record is the definition, which has no comment of its own; the text comes from the
    // comment above the first declaration and arrives as HTML.
    EXPECT_TRUE(indexRecords.at("add").comment.startsWith(QLatin1String("<p class=\"para-brief\">")))
        << indexRecords.at("add").comment.toStdString();
    EXPECT_EQ(indexRecords.at("after").comment, QString());
    EXPECT_EQ(indexRecords.at("add").file, QStringLiteral("/virtual/outline.cpp"));
    EXPECT_EQ(indexRecords.at("add").line, 19);
    // In "int space::add(" the name after the qualifier starts at column 12, so the place is that
    // of the name and not of the declaration.
    EXPECT_EQ(indexRecords.at("add").column, 12);
}

TEST_P(Conformance, AFileFilterTheUnitDoesNotKnowKeepsEveryFile)
{
    const QString source = cube::mainSource();
    CXTranslationUnit tu = clang->parseTranslationUnit(nullptr, 0, cube::arguments(source), false, true, false);
    ASSERT_TRUE(tu);
    units.push_back(tu);
    clang->visitFile(tu, false, false, source);
    const auto own = allSymbols(*clang);
    // Unlike skippedRanges, which gives nothing for an unknown file, a walk with such a filter
    // behaves as if there were none and lists the headers' symbols too. A caller with a misspelt
    // path therefore gets far more than it asked for.
    clang->visitFile(tu, false, false, QStringLiteral("/no/such/file.c"));
    const auto every = allSymbols(*clang);
    EXPECT_GT(own.size(), 3u);
    EXPECT_GT(every.size(), own.size() * 10);
    for (const SymbolFields& symbol : own)
        EXPECT_EQ(std::get<3>(symbol), source.toStdString());
}

// Names and paths beyond ASCII cross both clients unharmed, and such a path
// still filters a walk.
TEST_P(Conformance, NonAsciiNamesAndPathsKeepTheirText)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("über.c"));
    QFile header(directory.filePath(QStringLiteral("other.h")));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write("int elsewhere(void);\n");
    header.close();
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("#include \"other.h\"\nint größe(int n);\nint use(void) { return größe(2) + elsewhere(); }\n");
    // Closing flushes the text to disk; the parser reads the file by its path.
    source.close();
    CXTranslationUnit tu =
        clang->parseTranslationUnit(nullptr, 0, {QStringLiteral("-x"), QStringLiteral("c"), path}, false, false, false);
    ASSERT_TRUE(tu);
    units.push_back(tu);
    const QString name = QString::fromUtf8("größe");

    clang->visitFile(tu, false, false, path);
    std::vector<std::string> spellings;
    while (const CodeIndexRecord* record = clang->nextSymbol()) {
        EXPECT_EQ(record->file, path);
        spellings.push_back(record->spelling.toStdString());
    }
    // "elsewhere" from other.h must be missing. If the path were garbled on its way, the filter
    // would be unknown to the unit and the header's symbol would appear as well.
    EXPECT_EQ(spellings, (std::vector<std::string>{name.toStdString(), "use"}));

    const CXCursor use = clang->cursorAt(tu, path, 3, 24);
    EXPECT_EQ(clang->cursorSpelling(clang->cursorReferenced(use)), name);
    EXPECT_EQ(clang->cursorUSR(clang->cursorReferenced(use)), QStringLiteral("c:@F@") + name);
    EXPECT_EQ(clang->declarationText(tu, use), QStringLiteral("int ") + name + QStringLiteral(" ( int n ) "));
    unsigned line = 0;
    EXPECT_EQ(clang->cursorFileLocation(clang->cursorReferenced(use), &line, nullptr), path);
    EXPECT_EQ(line, 2u);
    clang->findReferences(tu, QStringLiteral("c:@F@") + name);
    EXPECT_EQ(allLocations(*clang), (std::vector<std::tuple<std::string, int, int>>{{path.toStdString(), 2, 5},
                                                                                    {path.toStdString(), 3, 24}}));
}

// Uses one error and one warning to check the order, places and severities. A source with errors
// still gives a unit; only the last parse, of a file that does not exist, gives none.
TEST_P(Conformance, DiagnosticsComeWithTheParseWhenWanted)
{
    const UnsavedBuffer buffer{"/virtual/broken.c", "int f(void) { return undeclared; }\n#warning careful\n"};
    const CXUnsavedFile unsaved = buffer.file();
    const QStringList arguments = {QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("/virtual/broken.c")};
    CXTranslationUnit tu = clang->parseTranslationUnit(&unsaved, 1, arguments, false, false, true);
    ASSERT_TRUE(tu);
    units.push_back(tu);
    ASSERT_EQ(clang->diagnosticCount(tu), 2);
    // Nothing but diagnosticCount has to be called before this: it sets up the iteration that
    // nextDiagnostic walks through, and after the last entry the answer stays null.
    const ClangDiagnostic* error = clang->nextDiagnostic();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, QStringLiteral("/virtual/broken.c"));
    EXPECT_EQ(std::make_pair(error->line, error->column), std::make_pair(1, 22));
    EXPECT_EQ(error->severity, CXDiagnostic_Error);
    EXPECT_EQ(error->message, QStringLiteral("use of undeclared identifier 'undeclared'"));
    const ClangDiagnostic* warning = clang->nextDiagnostic();
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->severity, CXDiagnostic_Warning);
    EXPECT_EQ(warning->line, 2);
    EXPECT_EQ(clang->nextDiagnostic(), nullptr);
    EXPECT_EQ(clang->nextDiagnostic(), nullptr);
    // The count restarts the iteration.
    EXPECT_EQ(clang->diagnosticCount(tu), 2);
    EXPECT_EQ(clang->nextDiagnostic()->line, 1);

    // A parse that fails gives no unit.
    EXPECT_EQ(clang->parseTranslationUnit(nullptr, 0, {QStringLiteral("/no/such/file.c")}, false, false, true),
              nullptr);
}

// Each fixture class needs its own instantiation. The derived fixtures inherit the helpers of
// Conformance but not its tests, so these run once per client and not again for each subclass.
INSTANTIATE_TEST_SUITE_P(Clients, Conformance, testing::Values(ClientKind::InProcess, ClientKind::Server), clientName);
INSTANTIATE_TEST_SUITE_P(Clients, CompletionTest, testing::Values(ClientKind::InProcess, ClientKind::Server),
                         clientName);
INSTANTIATE_TEST_SUITE_P(Clients, CursorTest, testing::Values(ClientKind::InProcess, ClientKind::Server), clientName);

// The two clients give the same records, field for field, for every walk of
// a real source.
TEST(ClientsAgree, OnEveryWalkOfAHalSource)
{
    // Both clients are alive at once, and the in-process results serve as the expectation for the
    // server's.
    std::unique_ptr<ClangInterface> inProcess = makeClient(ClientKind::InProcess);
    std::unique_ptr<ClangInterface> server = makeClient(ClientKind::Server);
    const QString source = cube::hal("stm32f0xx_hal_rcc.c");
    // Holds plain copies, so the results outlive the unit, which run() disposes of before it
    // returns.
    struct Results {
        std::vector<std::vector<SymbolFields>> walks;
        std::vector<std::tuple<std::string, int, int>> references;
        std::vector<std::tuple<std::string, int, int>> includes;
        std::vector<std::pair<unsigned, unsigned>> skipped;
        int diagnostics = 0;
    };
    auto run = [&](ClangInterface& clang) {
        Results results;
        CXTranslationUnit tu = clang.parseTranslationUnit(nullptr, 0, cube::arguments(source), true, false, true);
        EXPECT_TRUE(tu);
        results.diagnostics = clang.diagnosticCount(tu);
        // The pairs are the definitions, outline and index modes in that order, so walks[2] below
        // is the index. Each walk is read to its end before the next one starts.
        for (auto [definitions, outline] : {std::pair(true, false), std::pair(false, true), std::pair(false, false)}) {
            clang.visitFile(tu, definitions, outline, QString());
            results.walks.push_back(allSymbols(clang));
        }
        clang.findReferences(tu, QStringLiteral("c:@F@HAL_GetTick"));
        results.references = allLocations(clang);
        clang.findInclusionDirectives(tu);
        results.includes = allLocations(clang);
        clang.skippedRanges(tu, source);
        results.skipped = allSkippedRanges(clang);
        clang.disposeTranslationUnit(tu);
        return results;
    };
    const Results expected = run(*inProcess);
    const Results actual = run(*server);
    // These lower bounds keep the comparison meaningful: two clients that both returned nothing
    // would otherwise agree.
    EXPECT_GT(expected.walks[2].size(), 100u);
    EXPECT_GT(expected.references.size(), 10u);
    for (size_t walk = 0; walk < expected.walks.size(); ++walk)
        EXPECT_EQ(actual.walks[walk], expected.walks[walk]) << "walk " << walk;
    EXPECT_EQ(actual.references, expected.references);
    EXPECT_EQ(actual.includes, expected.includes);
    EXPECT_EQ(actual.skipped, expected.skipped);
    EXPECT_EQ(actual.diagnostics, expected.diagnostics);
}

} // namespace
