/*
 * Holds the built-in vocabulary as data and loads it into an interpreter. Each entry pairs a name
 * with either a factory for its word object or, when the factory is null, a constant. Loading has
 * a fixed order: the FORTH word list is made, its own FORTH word is entered, the input and compile
 * state is reset, the remaining dictionary words follow, and the language words come last, once
 * the list is in the search order. The same two arrays also supply the plain table, so both uses
 * see the same words in the same order.
 */
#include "ForthWords.h"

#include "ArithmeticWords.h"
#include "ComparisonWords.h"
#include "CompilingWords.h"
#include "ConditionalWords.h"
#include "ControlFlowWords.h"
#include "DefiningWords.h"
#include "ExceptionWords.h"
#include "FileWords.h"
#include "LocalsWords.h"
#include "MemoryWords.h"
#include "OutputWords.h"
#include "ParsingWords.h"
#include "SearchOrderWords.h"
#include "StackWords.h"
#include "StringWords.h"

#include "forth/core/ForthInterpreter.h"

#include <iterator>

namespace {

// Gives each word class a function of one common type, so that the tables can hold constructors as
// plain pointers. The classes differ, but each instantiation takes no arguments and returns a
// pcode pointer. T must therefore derive from pcode and have a default constructor.
template <class T> pcode* makeWord()
{
    // A new object for each call, so two interpreters do not share word objects. Names that use
    // the same class, such as (LOCAL) and (TEMP), also get one object each.
    return new T;
}

// Entered while the search order is still empty; FORTH comes first.
const ForthWordEntry dictionaryWords[] = {
    // Search order.
    {"FORTH", &makeWord<FForth>, 0, 0},
    {"DEFINITIONS", &makeWord<FDefinitions>, 0, 0},
    {"FIND", &makeWord<FFind>, 0, 0},
    {"FORTH-WORDLIST", &makeWord<FForthWordList>, 0, 0},
    {"GET-CURRENT", &makeWord<FGetCurrent>, 0, 0},
    {"GET-ORDER", &makeWord<FGetOrder>, 0, 0},
    {"SEARCH-WORDLIST", &makeWord<FSearchWordList>, 0, 0},
    {"SET-CURRENT", &makeWord<FSetCurrent>, 0, 0},
    {"SET-ORDER", &makeWord<FSetOrder>, 0, 0},
    {"WORDLIST", &makeWord<FWordList>, 0, 0},
    {"WORDS", &makeWord<FWords>, 0, 0},
    {"ALSO", &makeWord<FAlso>, 0, 0},
    {"ORDER", &makeWord<FOrder>, 0, 0},
    {"ONLY", &makeWord<FOnly>, 0, 0},
    {"PREVIOUS", &makeWord<FPrevious>, 0, 0},
    {"VOCABULARY", &makeWord<FVocabulary>, 0, 0},
    // Programming tools.
    {".S", &makeWord<PDotS>, 0, 0},
    {"AHEAD", &makeWord<PAhead>, PCFA::Immediate, 0},
    {"[DEFINED]", &makeWord<PBracketDefined>, PCFA::Immediate, 0},
    {"[UNDEFINED]", &makeWord<PBracketUndefined>, PCFA::Immediate, 0},
};

// Entered with FORTH alone in the search order.
const ForthWordEntry languageWords[] = {
    // Core.
    {"!", &makeWord<PStore>, 0, 0},
    {"'", &makeWord<PTick>, 0, 0},
    {"(", &makeWord<PParen>, PCFA::Immediate, 0},
    {"*", &makeWord<PStar>, 0, 0},
    {"*/", &makeWord<PStarSlash>, 0, 0},
    {"*/MOD", &makeWord<PStarSlashMod>, 0, 0},
    {"+", &makeWord<PPlus>, 0, 0},
    {"+!", &makeWord<PPlusStore>, 0, 0},
    {"+LOOP", &makeWord<PPlusLoop>, PCFA::Immediate, 0},
    {",", &makeWord<PComma>, 0, 0},
    {"-", &makeWord<PMinus>, 0, 0},
    {"-ROT", &makeWord<PMinusRot>, 0, 0},
    {".", &makeWord<PDot>, 0, 0},
    {".\"", &makeWord<PDotQuote>, PCFA::Immediate, 0},
    {"/", &makeWord<PSlash>, 0, 0},
    {"/MOD", &makeWord<PSlashMod>, 0, 0},
    {"0<", &makeWord<PZeroLess>, 0, 0},
    {"0=", &makeWord<PZeroEquals>, 0, 0},
    {"1+", &makeWord<POnePlus>, 0, 0},
    {"1-", &makeWord<POneMinus>, 0, 0},
    {"2!", &makeWord<PTwoStore>, 0, 0},
    {"2*", &makeWord<PTwoStar>, 0, 0},
    {"2/", &makeWord<PTwoSlash>, 0, 0},
    {"2@", &makeWord<PTwoFetch>, 0, 0},
    {"2DROP", &makeWord<PTwoDrop>, 0, 0},
    {"2DUP", &makeWord<PTwoDup>, 0, 0},
    {"2OVER", &makeWord<PTwoOver>, 0, 0},
    {"2SWAP", &makeWord<PTwoSwap>, 0, 0},
    {":", &makeWord<PColon>, 0, 0},
    {";", &makeWord<PSemicolon>, PCFA::Immediate, 0},
    {"<", &makeWord<PLessThan>, 0, 0},
    {"=", &makeWord<PEquals>, 0, 0},
    {">", &makeWord<PGreaterThan>, 0, 0},
    {">=", &makeWord<PGreaterEqual>, 0, 0},
    {">BODY", &makeWord<PToBody>, 0, 0},
    {">NUMBER", &makeWord<PToNumber>, 0, 0},
    {">R", &makeWord<PToR>, 0, 0},
    {"?DUP", &makeWord<PQuestionDup>, 0, 0},
    {"@", &makeWord<PFetch>, 0, 0},
    {"ABORT", &makeWord<PAbort>, 0, 0},
    {"ABS", &makeWord<PAbs>, 0, 0},
    {"ALLOT", &makeWord<PAllot>, 0, 0},
    {"AND", &makeWord<PAnd>, 0, 0},
    {"BEGIN", &makeWord<PBegin>, PCFA::Immediate, 0},
    {"CHAR", &makeWord<PChar>, 0, 0},
    {"CHAR+", &makeWord<PCharPlus>, 0, 0},
    {"CHARS", &makeWord<PChars>, 0, 0},
    {"CONSTANT", &makeWord<PConstant>, 0, 0},
    {"COUNT", &makeWord<PCount>, 0, 0},
    {"CR", &makeWord<PCR>, 0, 0},
    {"CREATE", &makeWord<PCreate>, 0, 0},
    {"DEPTH", &makeWord<PDepth>, 0, 0},
    {"DO", &makeWord<PDo>, PCFA::Immediate, 0},
    {"DOES>", &makeWord<PDoes>, PCFA::Immediate, 0},
    {"DROP", &makeWord<PDrop>, 0, 0},
    {"DUP", &makeWord<PDup>, 0, 0},
    {"ELSE", &makeWord<PElse>, PCFA::Immediate, 0},
    {"EMIT", &makeWord<PEmit>, 0, 0},
    {"EXECUTE", &makeWord<PExecute>, 0, 0},
    {"EXIT", &makeWord<PExit>, PCFA::Immediate, 0},
    {"HERE", &makeWord<PHere>, 0, 0},
    {"I", &makeWord<PI>, PCFA::Immediate, 0},
    {"IF", &makeWord<PIf>, PCFA::Immediate, 0},
    {"IMMEDIATE", &makeWord<PImmediate>, 0, 0},
    {"INVERT", &makeWord<PInvert>, 0, 0},
    {"J", &makeWord<PJ>, PCFA::Immediate, 0},
    {"LEAVE", &makeWord<PLeave>, PCFA::Immediate, 0},
    {"LITERAL", &makeWord<PLiteral>, PCFA::Immediate, 0},
    {"LOOP", &makeWord<PLoop>, PCFA::Immediate, 0},
    {"LSHIFT", &makeWord<PLShift>, 0, 0},
    {"MAX", &makeWord<PMax>, 0, 0},
    {"MIN", &makeWord<PMin>, 0, 0},
    {"MOD", &makeWord<PMod>, 0, 0},
    {"MOVE", &makeWord<PMove>, 0, 0},
    {"NEGATE", &makeWord<PNegate>, 0, 0},
    {"OR", &makeWord<POr>, 0, 0},
    {"OVER", &makeWord<POver>, 0, 0},
    {"POSTPONE", &makeWord<PPostpone>, PCFA::Immediate, 0},
    {"R>", &makeWord<PRFrom>, 0, 0},
    {"R@", &makeWord<PRFetch>, 0, 0},
    {"RECURSE", &makeWord<PRecurse>, PCFA::Immediate, 0},
    {"REPEAT", &makeWord<PRepeat>, PCFA::Immediate, 0},
    {"ROT", &makeWord<PRot>, 0, 0},
    {"RSHIFT", &makeWord<PRShift>, 0, 0},
    {"S\"", &makeWord<PSQuote>, PCFA::Immediate, 0},
    {"SPACE", &makeWord<PSpace>, 0, 0},
    {"SPACES", &makeWord<PSpaces>, 0, 0},
    {"STATE", &makeWord<PState>, 0, 0},
    {"SWAP", &makeWord<PSwap>, 0, 0},
    {"THEN", &makeWord<PThen>, PCFA::Immediate, 0},
    {"U<", &makeWord<PULessThan>, 0, 0},
    {"UNTIL", &makeWord<PUntil>, PCFA::Immediate, 0},
    {"VARIABLE", &makeWord<PVariable>, 0, 0},
    {"WHILE", &makeWord<PWhile>, PCFA::Immediate, 0},
    {"WORD", &makeWord<PWord>, 0, 0},
    {"XOR", &makeWord<PXor>, 0, 0},
    {"[", &makeWord<PLeftBracket>, PCFA::Immediate, 0},
    {"[']", &makeWord<PBracketTick>, PCFA::Immediate, 0},
    {"[CHAR]", &makeWord<PBracketChar>, PCFA::Immediate, 0},
    {"]", &makeWord<PRightBracket>, PCFA::Immediate, 0},
    // Core extensions.
    {".(", &makeWord<PDotParen>, PCFA::Immediate, 0},
    {".R", &makeWord<PDotR>, 0, 0},
    {"0<>", &makeWord<PZeroNotEquals>, 0, 0},
    {"0>", &makeWord<PZeroGreater>, 0, 0},
    {"0>=", &makeWord<PZeroGreaterEqual>, 0, 0},
    {"2>R", &makeWord<PTwoToR>, 0, 0},
    {"2R>", &makeWord<PTwoRFrom>, 0, 0},
    {"2R@", &makeWord<PTwoRFetch>, 0, 0},
    {":NONAME", &makeWord<PColonNoName>, 0, 0},
    {"<>", &makeWord<PNotEquals>, 0, 0},
    {"?DO", &makeWord<PQuestionDo>, PCFA::Immediate, 0},
    {"AGAIN", &makeWord<PAgain>, PCFA::Immediate, 0},
    {"CASE", &makeWord<PCase>, PCFA::Immediate, 0},
    {"COMPILE,", &makeWord<PCompileComma>, 0, 0},
    {"CONVERT", &makeWord<PConvert>, 0, 0},
    {"ENDCASE", &makeWord<PEndCase>, PCFA::Immediate, 0},
    {"ENDOF", &makeWord<PEndOf>, PCFA::Immediate, 0},
    {"FALSE", nullptr, 0, 0},
    {"NIP", &makeWord<PNip>, 0, 0},
    {"OF", &makeWord<POf>, PCFA::Immediate, 0},
    {"PARSE", &makeWord<PParse>, 0, 0},
    {"PICK", &makeWord<PPick>, 0, 0},
    {"QUERY", &makeWord<PQuery>, 0, 0},
    {"REFILL", &makeWord<PRefill>, 0, 0},
    {"RESTORE-INPUT", &makeWord<PRestoreInput>, 0, 0},
    {"ROLL", &makeWord<PRoll>, 0, 0},
    {"SAVE-INPUT", &makeWord<PSaveInput>, 0, 0},
    {"SOURCE-ID", &makeWord<PSourceId>, 0, 0},
    {"TO", &makeWord<PTo>, PCFA::Immediate, 0},
    {"TRUE", nullptr, 0, -1},
    {"TUCK", &makeWord<PTuck>, 0, 0},
    {"U>", &makeWord<PUGreaterThan>, 0, 0},
    {"UNUSED", &makeWord<PUnused>, 0, 0},
    {"VALUE", &makeWord<PValue>, 0, 0},
    {"WITHIN", &makeWord<PWithin>, 0, 0},
    {"[COMPILE]", &makeWord<PBracketCompile>, PCFA::Immediate, 0},
    {"\\", &makeWord<PBackslash>, PCFA::Immediate, 0},
    {"[IF]", &makeWord<PBracketIf>, PCFA::Immediate, 0},
    {"[ELSE]", &makeWord<PBracketElse>, PCFA::Immediate, 0},
    {"[THEN]", &makeWord<PBracketThen>, PCFA::Immediate, 0},
    // Floating point.
    {"FLOOR", &makeWord<PFloor>, 0, 0},
    {"FSIN", &makeWord<PFSin>, 0, 0},
    {"FCOS", &makeWord<PFCos>, 0, 0},
    {"FTAN", &makeWord<PFTan>, 0, 0},
    // Locals.
    {"(LOCAL)", &makeWord<PParenLocalParen>, 0, 0},
    {"(TEMP)", &makeWord<PParenLocalParen>, 0, 0},
    {"LOCALS|", &makeWord<PLocalsBar>, PCFA::Immediate, 0},
    {"TEMPS|", &makeWord<PTempsBar>, PCFA::Immediate, 0},
    // File access.
    {"BIN", &makeWord<FBin>, 0, 0},
    {"CLOSE-FILE", &makeWord<FCloseFile>, 0, 0},
    {"CREATE-FILE", &makeWord<FCreateFile>, 0, 0},
    {"DELETE-FILE", &makeWord<FDeleteFile>, 0, 0},
    {"FILE-POSITION", &makeWord<FFilePosition>, 0, 0},
    {"INCLUDE-FILE", &makeWord<FIncludeFile>, 0, 0},
    {"INCLUDED", &makeWord<FIncluded>, 0, 0},
    {"OPEN-FILE", &makeWord<FOpenFile>, 0, 0},
    {"R/O", &makeWord<FRO>, 0, 0},
    {"R/W", &makeWord<FRW>, 0, 0},
    {"READ-FILE", &makeWord<FReadFile>, 0, 0},
    {"READ-LINE", &makeWord<FReadLine>, 0, 0},
    {"REPOSITION-FILE", &makeWord<FRepositionFile>, 0, 0},
    {"RESIZE-FILE", &makeWord<FResizeFile>, 0, 0},
    {"W/O", &makeWord<FWO>, 0, 0},
    {"WRITE-FILE", &makeWord<FWriteFile>, 0, 0},
    {"WRITE-LINE", &makeWord<FWriteLine>, 0, 0},
    {"INCLUDE", &makeWord<FInclude>, 0, 0},
    // Exceptions.
    {"THROW", &makeWord<PThrow>, 0, 0},
    {"CATCH", &makeWord<PCatch>, 0, 0},
    // Environment support words.
    {"HTML-ESCAPE", &makeWord<PHTMLEscape>, 0, 0},
    {",,", &makeWord<PCommaComma>, 0, 0},
    {"STRING-ARG", &makeWord<PStringArg>, 0, 0},
};

// Enters one table row in the interpreter. The destination is not a parameter: it depends on the
// interpreter's current word list, so that must be set before the first call.
void registerEntry(ForthInterpreter& interp, const ForthWordEntry& entry)
{
    const QString name = QString::fromLatin1(entry.name);
    // A null factory marks a constant. TRUE has no class and is entered with the value -1, which
    // has all bits set, and FALSE with 0. The constant field is ignored for rows that have a
    // factory, and the flags field is ignored for constants, so an Immediate flag on such a row
    // would have no effect.
    if (entry.make)
        addForthWord(interp, entry.make(), name, entry.flags);
    else
        addForthConstant(interp, name, ForthCell(entry.constant));
}

} // namespace

// Lists the built-in words without needing an interpreter. The caller gets its own vector, so
// sorting or changing it leaves the static arrays as they are.
std::vector<ForthWordEntry> forthWordTable()
{
    std::vector<ForthWordEntry> table(std::begin(dictionaryWords), std::end(dictionaryWords));
    // Appending keeps the order of registration: FORTH is at index 0, and the first language word
    // follows the last dictionary word.
    table.insert(table.end(), std::begin(languageWords), std::end(languageWords));
    return table;
}

// Sets up the built-in dictionary and the starting state of an interpreter. Each call makes a new
// word list and points both forthWordList and currentWordList at it. The steps depend on one
// another, so they cannot be reordered freely.
void registerForthWords(ForthInterpreter& interp)
{
    // The list starts with no owner, because the word that should own it can only be entered once
    // the list exists.
    ForthWordList* forth = interp.makeWordList(nullptr);
    interp.forthWordList = forth;
    // Must come before the first registration, since the lookup of FORTH below expects to find the
    // word in this list.
    interp.currentWordList = forth;
    // Relies on FORTH being the first row of the table. If another row were put in front of it,
    // the lookup on the next line would not find its word.
    registerEntry(interp, dictionaryWords[0]);
    // Closes the circle between the list and its word: the list holds FORTH, and FORTH is now
    // recorded as the list's owner.
    forth->ownerWord = findInWordList(forth, QStringLiteral("FORTH"));
    // No region is open for data at the start, the same condition CONSTANT and VARIABLE leave
    // behind.
    interp.dataSpace = nullptr;
    interp.lastWordPosition = ForthPosition();
    interp.toIn = 0;
    // Zero means interpreting; ":" and "]" set it to 1.
    interp.state = 0;
    // There is no input yet. Code that parses has to allow for this null, as the skipping of
    // conditional text does.
    interp.source = nullptr;
    interp.sourceId = 0;
    // Starts at 1 because FORTH was entered above; starting at 0 would create a second FORTH word
    // that is not the recorded owner.
    for (size_t i = 1; i < std::size(dictionaryWords); ++i)
        registerEntry(interp, dictionaryWords[i]);
    // The position of this line decides which words are entered with an empty search order and
    // which with FORTH in it. A row moved from one table to the other changes sides.
    interp.pushSearchOrder(forth);
    // Rows are entered from top to bottom, so a new word belongs in the group it fits, and an
    // immediate word needs its flag in the row, as nothing here adds it later.
    for (const ForthWordEntry& entry : languageWords)
        registerEntry(interp, entry);
}
