// The table of built-in words: names, classes, immediacy and order, and the
// dictionary registration leaves behind.

#include "ForthTestSupport.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace {

// Holds the built-in word table to a fixed list, then checks the interpreter that registration
// builds from it. The first test walks forthWordTable() and expectedWords by the same index,
// building a word from each entry that has a factory to learn its class. The other two work
// through a ForthFixture: one inspects the word list, search order and messages before it runs any
// source, the other compiles short definitions and reads the stack. The stack persists between
// runs of one fixture, so the order of the runs matters.
struct ExpectedWord {
    const char* name;
    const char* className; // empty for a constant
    bool immediate;
};

// The rows are matched by position, so a word added to or moved in the interpreter's table needs
// the same change at the same place here, and a new count in the first test. A class may serve two
// words, as (LOCAL) and (TEMP) do, so the class name is no key. TRUE and FALSE carry the empty
// class name that marks a constant.
const ExpectedWord expectedWords[] = {
    {"FORTH", "FForth", false},
    {"DEFINITIONS", "FDefinitions", false},
    {"FIND", "FFind", false},
    {"FORTH-WORDLIST", "FForthWordList", false},
    {"GET-CURRENT", "FGetCurrent", false},
    {"GET-ORDER", "FGetOrder", false},
    {"SEARCH-WORDLIST", "FSearchWordList", false},
    {"SET-CURRENT", "FSetCurrent", false},
    {"SET-ORDER", "FSetOrder", false},
    {"WORDLIST", "FWordList", false},
    {"WORDS", "FWords", false},
    {"ALSO", "FAlso", false},
    {"ORDER", "FOrder", false},
    {"ONLY", "FOnly", false},
    {"PREVIOUS", "FPrevious", false},
    {"VOCABULARY", "FVocabulary", false},
    {".S", "PDotS", false},
    {"AHEAD", "PAhead", true},
    {"[DEFINED]", "PBracketDefined", true},
    {"[UNDEFINED]", "PBracketUndefined", true},
    {"!", "PStore", false},
    {"'", "PTick", false},
    {"(", "PParen", true},
    {"*", "PStar", false},
    {"*/", "PStarSlash", false},
    {"*/MOD", "PStarSlashMod", false},
    {"+", "PPlus", false},
    {"+!", "PPlusStore", false},
    {"+LOOP", "PPlusLoop", true},
    {",", "PComma", false},
    {"-", "PMinus", false},
    {"-ROT", "PMinusRot", false},
    {".", "PDot", false},
    {".\"", "PDotQuote", true},
    {"/", "PSlash", false},
    {"/MOD", "PSlashMod", false},
    {"0<", "PZeroLess", false},
    {"0=", "PZeroEquals", false},
    {"1+", "POnePlus", false},
    {"1-", "POneMinus", false},
    {"2!", "PTwoStore", false},
    {"2*", "PTwoStar", false},
    {"2/", "PTwoSlash", false},
    {"2@", "PTwoFetch", false},
    {"2DROP", "PTwoDrop", false},
    {"2DUP", "PTwoDup", false},
    {"2OVER", "PTwoOver", false},
    {"2SWAP", "PTwoSwap", false},
    {":", "PColon", false},
    {";", "PSemicolon", true},
    {"<", "PLessThan", false},
    {"=", "PEquals", false},
    {">", "PGreaterThan", false},
    {">=", "PGreaterEqual", false},
    {">BODY", "PToBody", false},
    {">NUMBER", "PToNumber", false},
    {">R", "PToR", false},
    {"?DUP", "PQuestionDup", false},
    {"@", "PFetch", false},
    {"ABORT", "PAbort", false},
    {"ABS", "PAbs", false},
    {"ALLOT", "PAllot", false},
    {"AND", "PAnd", false},
    {"BEGIN", "PBegin", true},
    {"CHAR", "PChar", false},
    {"CHAR+", "PCharPlus", false},
    {"CHARS", "PChars", false},
    {"CONSTANT", "PConstant", false},
    {"COUNT", "PCount", false},
    {"CR", "PCR", false},
    {"CREATE", "PCreate", false},
    {"DEPTH", "PDepth", false},
    {"DO", "PDo", true},
    {"DOES>", "PDoes", true},
    {"DROP", "PDrop", false},
    {"DUP", "PDup", false},
    {"ELSE", "PElse", true},
    {"EMIT", "PEmit", false},
    {"EXECUTE", "PExecute", false},
    {"EXIT", "PExit", true},
    {"HERE", "PHere", false},
    {"I", "PI", true},
    {"IF", "PIf", true},
    {"IMMEDIATE", "PImmediate", false},
    {"INVERT", "PInvert", false},
    {"J", "PJ", true},
    {"LEAVE", "PLeave", true},
    {"LITERAL", "PLiteral", true},
    {"LOOP", "PLoop", true},
    {"LSHIFT", "PLShift", false},
    {"MAX", "PMax", false},
    {"MIN", "PMin", false},
    {"MOD", "PMod", false},
    {"MOVE", "PMove", false},
    {"NEGATE", "PNegate", false},
    {"OR", "POr", false},
    {"OVER", "POver", false},
    {"POSTPONE", "PPostpone", true},
    {"R>", "PRFrom", false},
    {"R@", "PRFetch", false},
    {"RECURSE", "PRecurse", true},
    {"REPEAT", "PRepeat", true},
    {"ROT", "PRot", false},
    {"RSHIFT", "PRShift", false},
    {"S\"", "PSQuote", true},
    {"SPACE", "PSpace", false},
    {"SPACES", "PSpaces", false},
    {"STATE", "PState", false},
    {"SWAP", "PSwap", false},
    {"THEN", "PThen", true},
    {"U<", "PULessThan", false},
    {"UNTIL", "PUntil", true},
    {"VARIABLE", "PVariable", false},
    {"WHILE", "PWhile", true},
    {"WORD", "PWord", false},
    {"XOR", "PXor", false},
    {"[", "PLeftBracket", true},
    {"[']", "PBracketTick", true},
    {"[CHAR]", "PBracketChar", true},
    {"]", "PRightBracket", true},
    {".(", "PDotParen", true},
    {".R", "PDotR", false},
    {"0<>", "PZeroNotEquals", false},
    {"0>", "PZeroGreater", false},
    {"0>=", "PZeroGreaterEqual", false},
    {"2>R", "PTwoToR", false},
    {"2R>", "PTwoRFrom", false},
    {"2R@", "PTwoRFetch", false},
    {":NONAME", "PColonNoName", false},
    {"<>", "PNotEquals", false},
    {"?DO", "PQuestionDo", true},
    {"AGAIN", "PAgain", true},
    {"CASE", "PCase", true},
    {"COMPILE,", "PCompileComma", false},
    {"CONVERT", "PConvert", false},
    {"ENDCASE", "PEndCase", true},
    {"ENDOF", "PEndOf", true},
    {"FALSE", "", false},
    {"NIP", "PNip", false},
    {"OF", "POf", true},
    {"PARSE", "PParse", false},
    {"PICK", "PPick", false},
    {"QUERY", "PQuery", false},
    {"REFILL", "PRefill", false},
    {"RESTORE-INPUT", "PRestoreInput", false},
    {"ROLL", "PRoll", false},
    {"SAVE-INPUT", "PSaveInput", false},
    {"SOURCE-ID", "PSourceId", false},
    {"TO", "PTo", true},
    {"TRUE", "", false},
    {"TUCK", "PTuck", false},
    {"U>", "PUGreaterThan", false},
    {"UNUSED", "PUnused", false},
    {"VALUE", "PValue", false},
    {"WITHIN", "PWithin", false},
    {"[COMPILE]", "PBracketCompile", true},
    {"\\", "PBackslash", true},
    {"[IF]", "PBracketIf", true},
    {"[ELSE]", "PBracketElse", true},
    {"[THEN]", "PBracketThen", true},
    {"FLOOR", "PFloor", false},
    {"FSIN", "PFSin", false},
    {"FCOS", "PFCos", false},
    {"FTAN", "PFTan", false},
    {"(LOCAL)", "PParenLocalParen", false},
    {"(TEMP)", "PParenLocalParen", false},
    {"LOCALS|", "PLocalsBar", true},
    {"TEMPS|", "PTempsBar", true},
    {"BIN", "FBin", false},
    {"CLOSE-FILE", "FCloseFile", false},
    {"CREATE-FILE", "FCreateFile", false},
    {"DELETE-FILE", "FDeleteFile", false},
    {"FILE-POSITION", "FFilePosition", false},
    {"INCLUDE-FILE", "FIncludeFile", false},
    {"INCLUDED", "FIncluded", false},
    {"OPEN-FILE", "FOpenFile", false},
    {"R/O", "FRO", false},
    {"R/W", "FRW", false},
    {"READ-FILE", "FReadFile", false},
    {"READ-LINE", "FReadLine", false},
    {"REPOSITION-FILE", "FRepositionFile", false},
    {"RESIZE-FILE", "FResizeFile", false},
    {"W/O", "FWO", false},
    {"WRITE-FILE", "FWriteFile", false},
    {"WRITE-LINE", "FWriteLine", false},
    {"INCLUDE", "FInclude", false},
    {"THROW", "PThrow", false},
    {"CATCH", "PCatch", false},
    {"HTML-ESCAPE", "PHTMLEscape", false},
    {",,", "PCommaComma", false},
    {"STRING-ARG", "PStringArg", false},
};

// Gives the class of the object behind the reference, not the static type pcode, because typeid
// looks at the dynamic type of a polymorphic object. A namespace would be part of the demangled
// text, so the names in expectedWords match classes at global scope.
std::string tableClassName(const pcode& word)
{
    int status = 0;
    // With a null buffer the call allocates the result with malloc, and the caller has to release
    // it.
    char* name = abi::__cxa_demangle(typeid(word).name(), nullptr, nullptr, &status);
    // The text is copied into the string before the buffer goes. If demangling fails, the mangled
    // name is returned, which makes the comparison fail with a readable value.
    std::string text = status == 0 ? name : typeid(word).name();
    // The buffer came from malloc, so free and not delete; after a failed call the pointer is null
    // and this does nothing.
    free(name);
    return text;
}

} // namespace

// Sizes are settled first, then each entry is compared by index, so a single missing word stops
// the test instead of shifting every later row into a false mismatch.
TEST(ForthWordTable, NamesClassesImmediacyAndOrder)
{
    // The literal count catches a row lost from or added to the list above, even when the
    // interpreter's table changed in the same way.
    ASSERT_EQ(std::size(expectedWords), 191u);
    const std::vector<ExpectedWord> expected(std::begin(expectedWords), std::end(expectedWords));
    const std::vector<ForthWordEntry> table = forthWordTable();
    // This has to be fatal, since the loop runs to table.size() and uses the same index into
    // expected.
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < table.size(); ++i) {
        // Names the word in any failure of this round; the index alone would say little.
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(table[i].name, expected[i].name);
        // The whole flags value is compared, so an entry with any further bit set fails as well.
        EXPECT_EQ(table[i].flags, expected[i].immediate ? PCFA::Immediate : 0);
        // A constant has no factory. The round ends here because the code below would call through
        // a null pointer.
        if (!*expected[i].className) {
            EXPECT_EQ(table[i].make, nullptr);
            continue;
        }
        ASSERT_NE(table[i].make, nullptr);
        // The factory hands over a new object, which the unique_ptr deletes at the end of the
        // round.
        std::unique_ptr<pcode> word(table[i].make());
        EXPECT_EQ(tableClassName(*word), expected[i].className);
    }
}

// Looks at the state left by registration before any source is run, then uses the same interpreter
// to show that the words work and where new definitions go.
TEST(ForthWordTable, RegistrationLeavesForthAloneAndCurrent)
{
    ForthFixture f;
    ForthInterpreter& interp = *f.interp;
    // Fatal, like the other ASSERT lines here, because later lines rely on what it establishes;
    // the search order count likewise guards the read of element 0.
    ASSERT_EQ(interp.wordListCount, 1);
    ForthWordList* forth = interp.forthWordList;
    EXPECT_EQ(forth->wid, 0);
    EXPECT_EQ(interp.currentWordList, forth);
    ASSERT_EQ(interp.searchOrderCount, 1);
    EXPECT_EQ(interp.searchOrder[0], forth);
    ASSERT_NE(forth->ownerWord, nullptr);
    EXPECT_EQ(forth->ownerWord->name, QStringLiteral("FORTH"));
    // The equal count, together with the lookup of every table name below, shows that the list
    // holds the table's words and no others.
    EXPECT_EQ(size_t(forth->words.size()), forthWordTable().size());
    EXPECT_TRUE(f.messages.warnings.isEmpty());
    // Checked before the first run, so it speaks of registration alone.
    EXPECT_EQ(interp.dataSpace, nullptr);
    for (const ForthWordEntry& entry : forthWordTable()) {
        PCFA* word = findInWordList(forth, QString::fromLatin1(entry.name));
        ASSERT_NE(word, nullptr) << entry.name;
        // The flag has to survive the way from the table entry to the registered word; losing it
        // would make a word such as IF run at the wrong time.
        EXPECT_EQ(word->isImmediate(), entry.flags == PCFA::Immediate) << entry.name;
    }

    // An empty result from run means no error. The lower-case source finds TRUE and FALSE, so
    // lookup ignores case.
    EXPECT_EQ(f.run("true . false ."), "");
    // True is a cell with all bits set, which prints as -1, and each number is followed by a
    // space, hence the one at the end.
    EXPECT_EQ(f.messages.outputs, QStringLiteral("-1 0 "));
    // New definitions go into FORTH.
    EXPECT_EQ(f.run(": SQUARE DUP * ; 7 SQUARE"), "");
    // 7 SQUARE duplicates the 7 and multiplies: 7 7 * leaves 49.
    EXPECT_EQ(f.stack(), "49");
    EXPECT_NE(findInWordList(forth, QStringLiteral("SQUARE")), nullptr);
    // No word sets a number base.
    EXPECT_EQ(f.run("HEX"), "undefined word: HEX");
    // The error text repeats the name that was not found.
    EXPECT_EQ(f.run("DECIMAL"), "undefined word: DECIMAL");
}

// Each case defines a word and checks its effect at run time, since a word that compiled wrongly
// could still be accepted without an error.
TEST(ForthWordTable, ImmediateWordsCompileInsideDefinitions)
{
    ForthFixture f;
    // I and J compile their run-time nodes (J's throws when run), ] compiles
    // nothing, AHEAD its branch at once and THEN resolves it.
    EXPECT_EQ(f.run(": T 2 0 DO I LOOP ; T"), "");
    EXPECT_EQ(f.stack(), "0 1");
    // Empties the stack for the next case; otherwise the values 0 1 would still lie below its
    // result.
    f.interp->dataStack.setDepth(0);
    EXPECT_EQ(f.run(": TJ 1 0 DO 1 0 DO J LOOP LOOP ;"), "");
    // Compiling and running are separate steps here, because the definition has to be accepted and
    // only its execution fails.
    EXPECT_EQ(f.run("TJ"), "unimplemented word");
    // Clears whatever the failed run left, so that the next stack comparison starts from nothing.
    f.interp->dataStack.setDepth(0);
    EXPECT_EQ(f.run(": U 1 ] 2 ; U"), "");
    // Both numbers are there, so ] inside a definition left compilation going and 2 became part of
    // U.
    EXPECT_EQ(f.stack(), "1 2");
    f.interp->dataStack.setDepth(0);
    EXPECT_EQ(f.run(": V 1 AHEAD 2 THEN 3 ; V"), "");
    // The branch from AHEAD lands at THEN and skips the 2, so only 1 and 3 are pushed.
    EXPECT_EQ(f.stack(), "1 3");
}
