/*
 * Loads libclang at run time and turns its C interface into Qt strings, records and simple
 * iterations. The constructor opens the library, fills a table of function pointers and creates
 * the index that later parses use. Queries follow one pattern: a starting call collects results
 * for a translation unit, and a "next" call hands them out one by one from a reused member until
 * it returns null or false. Each iteration remembers its unit, so disposeTranslationUnit can drop
 * what would dangle. The last part holds thin forwards through the table.
 */
#include "ClangDLL.h"

#include "base/HException.h"
#include "base/HostServices.h"

#include <QFile>

#include <cctype>
#include <cstring>

namespace {

// Kinds at which the definition walks stop descending: visitDefinition and visitSymbol test such a
// cursor itself and do not enter its body.
bool isFunctionLike(int kind)
{
    switch (kind) {
    case CXCursor_FunctionDecl:
    case CXCursor_CXXMethod:
    case CXCursor_Constructor:
    case CXCursor_Destructor:
    case CXCursor_ConversionFunction:
    case CXCursor_FunctionTemplate:
        return true;
    default:
        return false;
    }
}

// libclang numbers its cursor kinds in groups with named first and last values, so membership is a
// range test with both ends included. The two tests below work the same way.
bool isDeclaration(int kind)
{
    return kind >= CXCursor_FirstDecl && kind <= CXCursor_LastDecl;
}

bool isReference(int kind)
{
    return kind >= CXCursor_FirstRef && kind <= CXCursor_LastRef;
}

bool isExpression(int kind)
{
    return kind >= CXCursor_FirstExpr && kind <= CXCursor_LastExpr;
}

// The kinds the outline lists, and those whose members it lists too.
bool isOutlineKind(int kind)
{
    switch (kind) {
    case CXCursor_StructDecl:
    case CXCursor_UnionDecl:
    case CXCursor_ClassDecl:
    case CXCursor_FieldDecl:
    case CXCursor_FunctionDecl:
    case CXCursor_VarDecl:
    case CXCursor_ParmDecl:
    case CXCursor_TypedefDecl:
    case CXCursor_CXXMethod:
    case CXCursor_Namespace:
    case CXCursor_Constructor:
    case CXCursor_Destructor:
    case CXCursor_ConversionFunction:
    case CXCursor_FunctionTemplate:
    case CXCursor_ClassTemplate:
    case CXCursor_ClassTemplatePartialSpecialization:
        return true;
    default:
        // The range takes in macro definitions, macro expansions and inclusion directives. Such
        // cursors exist only in a unit parsed with the detailed preprocessing record.
        return kind >= CXCursor_PreprocessingDirective && kind <= CXCursor_InclusionDirective;
    }
}

// Functions, methods and constructors are entered so that their parameters, which are an outline
// kind, are reached. A listed kind that is not named here is a leaf in the outline.
bool isOutlineContainer(int kind)
{
    switch (kind) {
    case CXCursor_StructDecl:
    case CXCursor_UnionDecl:
    case CXCursor_ClassDecl:
    case CXCursor_FunctionDecl:
    case CXCursor_CXXMethod:
    case CXCursor_Namespace:
    case CXCursor_Constructor:
    case CXCursor_ClassTemplate:
    case CXCursor_ClassTemplatePartialSpecialization:
        return true;
    default:
        return false;
    }
}

// Structs are not listed here, but visitSymbol still recurses into unlisted kinds, so methods
// inside a struct are indexed.
bool isIndexKind(int kind)
{
    switch (kind) {
    case CXCursor_ClassDecl:
    case CXCursor_FunctionDecl:
    case CXCursor_VarDecl:
    case CXCursor_TypedefDecl:
    case CXCursor_CXXMethod:
    case CXCursor_Constructor:
    case CXCursor_Destructor:
    case CXCursor_ConversionFunction:
    case CXCursor_FunctionTemplate:
        return true;
    default:
        return false;
    }
}

// The longest completion prefix kept, in bytes.
constexpr int kMaxPrefixBytes = 1023;

} // namespace

// What a walk's visitor needs besides the cursor.
struct ClangDLL::Visit {
    // The visitors are static functions called from C, so the object they work for travels in this
    // record.
    ClangDLL* clang;
    // Read by visitSymbol alone; the other visitors ignore it.
    Walk walk;
    // The symbol looked for, as raw UTF-8 so that comparing needs no conversion. Walks that look
    // for no particular symbol leave it empty.
    QByteArray usr;
    // Set for findDefinition, whose visitor writes the match here; the other walks pass null.
    CXCursor* inOut;
};

// Throws HException when the library cannot be opened or lacks a required function. A constructor
// that throws gets no destructor call, so the library has to be closed here before the second
// throw.
ClangDLL::ClangDLL(const QString& libclangLocation)
{
    const QByteArray location = QFile::encodeName(libclangLocation);
    m_library = openLibrary(location.constData());
    if (!m_library) {
        // The error text can be null, and a std::string must not be built from a null pointer.
        const char* error = libraryError();
        throw HException(std::string("Failed to load libclang.dll ") + (error ? error : ""));
    }
    // Calling through a missing entry would jump to address zero: a library
    // without every called function is no libclang this client can use.
    const char* missing = nullptr;
// The function's name serves as table member, as type through decltype and, turned into a string,
// as the symbol to look up. An entry not marked as called may stay null; of the marked ones, the
// first that fails is kept for the message.
#define ZQ_CLANG_RESOLVE(name, called)                                                                                 \
    m_functions.name = reinterpret_cast<decltype(&::name)>(resolveSymbol(m_library, #name));                           \
    if ((called) && !m_functions.name && !missing)                                                                     \
        missing = #name;
    ZQ_CLANG_FUNCTIONS(ZQ_CLANG_RESOLVE)
#undef ZQ_CLANG_RESOLVE
    if (missing) {
        closeLibrary(m_library);
        throw HException("Failed to load libclang.dll " + location.toStdString() + ": undefined symbol: " + missing);
    }
    // Comes after the check because it already calls through the table. Declarations from a
    // precompiled header are not excluded, and diagnostics are displayed.
    m_index = createIndex(0, 1);
}

// The release calls go through functions inside the library, so it is closed last. Units returned
// by parseTranslationUnit are not tracked: their holders must dispose them while this object still
// exists.
ClangDLL::~ClangDLL()
{
    releaseCompletions();
    releaseSkippedRanges();
    if (m_index)
        disposeIndex(m_index);
    closeLibrary(m_library);
}

CXIndex ClangDLL::createIndex(int excludeDeclarationsFromPCH, int displayDiagnostics)
{
    return m_functions.clang_createIndex(excludeDeclarationsFromPCH, displayDiagnostics);
}

// Copies the text and disposes the CXString, which must not be used afterwards. The order matters,
// since the characters belong to the string. A null C string gives an empty result.
QString ClangDLL::takeString(CXString string)
{
    const QString text = QString::fromUtf8(getCString(string));
    disposeString(string);
    return text;
}

// Like takeString but keeps the UTF-8 bytes, which is enough for comparing symbols or tokens.
QByteArray ClangDLL::takeBytes(CXString string)
{
    const QByteArray bytes(getCString(string));
    disposeString(string);
    return bytes;
}

// Returns null when parsing fails. Otherwise the caller owns the unit and gives it back through
// disposeTranslationUnit.
CXTranslationUnit ClangDLL::parseTranslationUnit(const CXUnsavedFile* unsaved, unsigned unsavedCount,
                                                 const QStringList& arguments, bool detailedPreprocessingRecord,
                                                 bool skipFunctionBodies, bool)
{
    // Owns the UTF-8 text that the pointers in words refer to, so it has to live until the parse
    // call has returned.
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(arguments.size()));
    std::vector<const char*> words;
    words.reserve(size_t(arguments.size()));
    for (const QString& argument : arguments) {
        bytes.push_back(argument.toUtf8());
        words.push_back(bytes.back().constData());
    }
    // Caching completion results makes repeated completions in the same unit cheaper.
    unsigned options = CXTranslationUnit_CacheCompletionResults;
    // Needed for macro and inclusion cursors: without it findInclusionDirectives finds nothing.
    if (detailedPreprocessingRecord)
        options |= CXTranslationUnit_DetailedPreprocessingRecord;
    if (skipFunctionBodies)
        options |= CXTranslationUnit_SkipFunctionBodies;
    CXTranslationUnit tu = nullptr;
    // The source file name is passed as null, so the arguments must contain it. The error code is
    // not looked at; tu being null tells of the failure.
    parseTranslationUnit2(m_index, nullptr, words.data(), int(words.size()), const_cast<CXUnsavedFile*>(unsaved),
                          unsavedCount, options, &tu);
    return tu;
}

// Starts the iteration as well as counting: nextDiagnostic reads the unit, count and position set
// here. A null unit counts as having none.
int ClangDLL::diagnosticCount(CXTranslationUnit tu)
{
    m_diagnosticUnit = tu;
    m_diagnosticCount = tu ? getNumDiagnostics(tu) : 0;
    m_diagnosticPosition = 0;
    return int(m_diagnosticCount);
}

// Returns a pointer to one reused member, so the caller must copy what it needs before the next
// call. Null marks the end.
const ClangDiagnostic* ClangDLL::nextDiagnostic()
{
    if (m_diagnosticPosition >= m_diagnosticCount)
        return nullptr;
    CXDiagnostic diagnostic = getDiagnostic(m_diagnosticUnit, m_diagnosticPosition++);
    CXFile file = nullptr;
    unsigned line = 0;
    unsigned column = 0;
    getSpellingLocation(getDiagnosticLocation(diagnostic), &file, &line, &column, nullptr);
    m_diagnostic.file = file ? fileNameText(file) : QString();
    m_diagnostic.line = int(line);
    m_diagnostic.column = int(column);
    m_diagnostic.message = diagnosticSpellingText(diagnostic);
    m_diagnostic.severity = getDiagnosticSeverity(diagnostic);
    // The diagnostic is released only after its text and severity have been copied out.
    disposeDiagnostic(diagnostic);
    return &m_diagnostic;
}

void ClangDLL::disposeTranslationUnit(CXTranslationUnit tu)
{
    if (!tu)
        return;
    // What the iterations keep of the unit would dangle once it is gone.
    if (m_diagnosticUnit == tu) {
        // A count of 0 makes nextDiagnostic return null without touching the unit.
        m_diagnosticUnit = nullptr;
        m_diagnosticCount = 0;
    }
    // Stored symbols are cursors into the unit, and the file filter is a handle from it. With the
    // list empty nextSymbol ends at once, whatever its position was. Iterations over other units
    // go on undisturbed.
    if (m_symbolUnit == tu) {
        m_symbols.clear();
        m_fileFilter = nullptr;
    }
    if (m_locationUnit == tu)
        m_locations.clear();
    if (m_skippedUnit == tu)
        releaseSkippedRanges();
    m_functions.clang_disposeTranslationUnit(tu);
}

// Line and column count from 1. A zero, a null unit or a file that is not part of the unit gives
// the null cursor, which callers can test with isNullCursor.
CXCursor ClangDLL::cursorAt(CXTranslationUnit tu, const QString& file, unsigned line, unsigned column)
{
    CXFile handle = tu && line > 0 && column > 0 ? getFile(tu, file.toUtf8().constData()) : nullptr;
    if (!handle)
        return getNullCursor();
    return getCursor(tu, getLocation(tu, handle, line, column));
}

// Returns the file name and, through pointers that may be null, the line and column. A cursor that
// belongs to no file gives an empty name.
QString ClangDLL::cursorFileLocation(CXCursor cursor, unsigned* line, unsigned* column)
{
    CXFile file = nullptr;
    unsigned lineNumber = 0;
    unsigned columnNumber = 0;
    getSpellingLocation(getCursorLocation(cursor), &file, &lineNumber, &columnNumber, nullptr);
    if (line)
        *line = lineNumber;
    if (column)
        *column = columnNumber;
    return file ? fileNameText(file) : QString();
}

// Parses a unit for this request alone, completes at the given place, sorts the results and
// disposes the unit. The results stay in m_completions for beginCompletions and nextCompletion.
void ClangDLL::startCodeCompletion(const QString& file, unsigned line, unsigned column, const CXUnsavedFile* unsaved,
                                   unsigned unsavedCount, const QStringList& arguments, const QString& prefix,
                                   bool showAllWhenPrefixEmpty, bool includeMacros)
{
    // Macros are offered only if the preprocessing record is kept, so includeMacros is passed for
    // that option. Function bodies are not skipped, since completion is mostly asked for inside
    // them.
    CXTranslationUnit tu = parseTranslationUnit(unsaved, unsavedCount, arguments, includeMacros, false, false);
    if (!tu)
        return;
    setCompletionFilter(prefix.toUtf8().constData(), showAllWhenPrefixEmpty, includeMacros);
    // Frees the previous request's results before the pointer is overwritten. If line or column is
    // 0, no new ones follow and the iteration is empty.
    releaseCompletions();
    if (line > 0 && column > 0)
        m_completions = codeCompleteAt(tu, file.toUtf8().constData(), line, column, const_cast<CXUnsavedFile*>(unsaved),
                                       unsavedCount, includeMacros ? CXCodeComplete_IncludeMacros : 0);
    if (m_completions)
        sortCodeCompletionResults(m_completions->Results, m_completions->NumResults);
    // Calls the library directly: this unit was never given to an iteration, so there is nothing
    // of it to clear.
    m_functions.clang_disposeTranslationUnit(tu);
}

// The pointer is set to null so that another call, or the destructor, does not dispose the results
// twice.
void ClangDLL::releaseCompletions()
{
    if (m_completions)
        disposeCodeCompleteResults(m_completions);
    m_completions = nullptr;
    m_completionPosition = 0;
}

// Rewinds to the first result. True means libclang returned something; the filter may still reject
// all of it.
bool ClangDLL::beginCompletions()
{
    m_completionPosition = 0;
    return m_completions && m_completions->NumResults > 0;
}

// Skips results that the filter rejects and fills the outputs from the next one left. Running out
// frees the results, so after a false return beginCompletions also returns false until a new
// request. The output pointers may be null.
bool ClangDLL::nextCompletion(QString* text, QString* insertText, QStringList* chunks, int* currentParameter,
                              int* cursorKind)
{
    while (m_completions && m_completionPosition < m_completions->NumResults) {
        const CXCompletionResult& result = m_completions->Results[m_completionPosition++];
        if (!acceptCompletion(&result))
            continue;
        fillCompletionEntry(result.CompletionString, text, insertText, chunks, currentParameter);
        if (cursorKind)
            *cursorKind = result.CursorKind;
        return true;
    }
    releaseCompletions();
    return false;
}

void ClangDLL::setCompletionFilter(const char* prefix, bool showAllWhenPrefixEmpty, bool includeMacros)
{
    // Copies the prefix, so the caller's buffer may go away. A null pointer counts as empty, and
    // anything past 1023 bytes is cut.
    m_prefix = QByteArray(prefix ? prefix : "").left(kMaxPrefixBytes);
    m_showAllWhenPrefixEmpty = showAllWhenPrefixEmpty;
    m_includeMacros = includeMacros;
}

// The tests run from general to specific: availability, priority, then the text the user would
// type.
bool ClangDLL::acceptCompletion(const CXCompletionResult* result)
{
    // This comes before the other tests, so with no prefix and showAllWhenPrefixEmpty set,
    // unavailable and low-priority results pass too.
    if (m_prefix.isEmpty() && m_showAllWhenPrefixEmpty)
        return true;
    CXCompletionString completion = result->CompletionString;
    const CXAvailabilityKind availability = getCompletionAvailability(completion);
    if (availability == CXAvailability_NotAvailable || availability == CXAvailability_NotAccessible)
        return false;
    // In libclang a larger number means a less likely result. With macros off, 69 still passes and
    // 70 is dropped.
    if (!m_includeMacros && getCompletionPriority(completion) > 69)
        return false;
    const unsigned count = getNumCompletionChunks(completion);
    for (unsigned i = 0; i < count; ++i) {
        // The first typed-text chunk decides the outcome; return types, brackets and parameters
        // are not compared.
        if (getCompletionChunkKind(completion, i) != CXCompletionChunk_TypedText)
            continue;
        // No prefix and no wish to see everything: results with text to type are refused, which
        // leaves those without any, such as call signatures.
        if (m_prefix.isEmpty())
            return false;
        const QByteArray typed = completionChunkText(completion, i).toUtf8();
        if (typed.size() < m_prefix.size())
            return false;
        // Compares bytes, ignoring the case of letters. Prefix "Pu" accepts "push_back", while
        // "pux" fails at its third byte. The casts are needed because tolower is undefined for a
        // negative char.
        for (int k = 0; k < m_prefix.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(typed[k])) !=
                std::tolower(static_cast<unsigned char>(m_prefix[k])))
                return false;
        return true;
    }
    // Reached when no chunk is typed text, as in a call signature; there is nothing to compare
    // with the prefix, so it passes.
    return true;
}

// Reads all the chunks once, then builds the signature pieces and the shown and inserted texts
// from those copies. The pieces stay empty for an ordinary completion, and currentParameter is
// then not written.
void ClangDLL::fillCompletionEntry(CXCompletionString completion, QString* text, QString* insertText,
                                   QStringList* chunks, int* currentParameter)
{
    QString shown;
    QString inserted;
    QStringList pieces;
    const unsigned count = getNumCompletionChunks(completion);
    std::vector<CXCompletionChunkKind> kinds(count);
    std::vector<QString> texts(count);
    bool signature = false;
    for (unsigned i = 0; i < count; ++i) {
        kinds[i] = getCompletionChunkKind(completion, i);
        texts[i] = completionChunkText(completion, i);
        // A current-parameter chunk is what marks a result as a call signature.
        signature = signature || kinds[i] == CXCompletionChunk_CurrentParameter;
    }
    if (signature) {
        int current = -1;
        int afterSeparator = -1;
        for (unsigned i = 0; i < count; ++i) {
            // Each bracket or comma is itself a piece, so the parameter after it sits one further
            // on. For f(int a, int b) with b current, the pieces are f, (, int a, the comma, int b
            // and ). At the comma three pieces exist, so afterSeparator becomes 4, which is the
            // index of int b.
            if (kinds[i] == CXCompletionChunk_LeftParen || kinds[i] == CXCompletionChunk_Comma)
                afterSeparator = pieces.size() + 1;
            // The result type is left out of the pieces, so it does not shift the index either.
            if (kinds[i] != CXCompletionChunk_ResultType)
                pieces.append(texts[i]);
            if (kinds[i] == CXCompletionChunk_CurrentParameter)
                current = afterSeparator;
        }
        if (currentParameter)
            *currentParameter = current;
    }
    for (unsigned i = 0; i < count; ++i) {
        switch (kinds[i]) {
        case CXCompletionChunk_TypedText:
        case CXCompletionChunk_Text:
        case CXCompletionChunk_LeftParen:
        case CXCompletionChunk_RightParen:
        case CXCompletionChunk_HorizontalSpace:
            shown += texts[i];
            inserted += texts[i];
            break;
        // Placeholders are hidden in the shown text and become a bar in the inserted one:
        // push_back with one parameter shows as push_back() and inserts push_back(|). Commas fall
        // to the default, so two parameters insert as (||).
        case CXCompletionChunk_Placeholder:
            inserted += QLatin1Char('|');
            break;
        default:
            break;
        }
    }
    if (text)
        *text = shown;
    if (insertText)
        *insertText = inserted;
    if (chunks)
        *chunks = pieces;
}

// Goes through namespaces and classes looking for a function definition with the wanted USR.
// Functions are not entered, which spares the walk their bodies.
CXChildVisitResult ClangDLL::visitDefinition(CXCursor cursor, CXCursor, CXClientData data)
{
    Visit& visit = *static_cast<Visit*>(data);
    ClangDLL& clang = *visit.clang;
    if (!isFunctionLike(cursor.kind))
        return cursor.kind == CXCursor_CompoundStmt ? CXChildVisit_Break : CXChildVisit_Recurse;
    if (!clang.isCursorDefinition(cursor))
        return CXChildVisit_Continue;
    // A declaration and its definition share one USR, which is what links them here.
    if (clang.takeBytes(clang.getCursorUSR(cursor)) != visit.usr)
        return CXChildVisit_Continue;
    *visit.inOut = cursor;
    // Break ends the entire walk and makes visitChildren return nonzero.
    return CXChildVisit_Break;
}

// Replaces the cursor with the definition found in the unit. A match breaks the walk, and that
// nonzero result is returned; when the walk runs to its end the result is 0 and the cursor is as
// it was passed.
int ClangDLL::findDefinition(CXTranslationUnit tu, CXCursor* inOut)
{
    if (!tu || !inOut)
        return 0;
    // The USR is read before the walk starts, because the visitor overwrites the cursor it comes
    // from.
    Visit visit{this, Walk::Definitions, takeBytes(getCursorUSR(*inOut)), inOut};
    return int(visitChildren(getTranslationUnitCursor(tu), visitDefinition, &visit));
}

// Records the place of each cursor that refers to the wanted symbol, and descends everywhere,
// since uses can be nested at any depth.
CXChildVisitResult ClangDLL::visitReference(CXCursor cursor, CXCursor, CXClientData data)
{
    Visit& visit = *static_cast<Visit*>(data);
    ClangDLL& clang = *visit.clang;
    const int kind = cursor.kind;
    // A call expression refers to the same function as the expression naming it inside the call,
    // and the walk reaches that one as a child. Counting both would report one use twice.
    const bool candidate = (isDeclaration(kind) || isReference(kind) || isExpression(kind) ||
                            kind == CXCursor_MacroDefinition || kind == CXCursor_MacroExpansion) &&
                           kind != CXCursor_CallExpr;
    if (candidate) {
        // A macro definition is its own target; other kinds are resolved to what they refer to.
        const CXCursor target = kind == CXCursor_MacroDefinition ? cursor : clang.cursorReferenced(cursor);
        // An implicit conversion around a use starts where the use does:
        // the place is listed once.
        if (clang.takeBytes(clang.getCursorUSR(target)) == visit.usr) {
            std::vector<CXSourceLocation>& found = clang.m_locations;
            const CXSourceLocation location = clang.getCursorLocation(cursor);
            // Only the last place found is compared, which is enough because such cursors are
            // visited one after the other.
            if (found.empty() || !clang.equalLocations(found.back(), location))
                found.push_back(location);
        }
    }
    return CXChildVisit_Recurse;
}

// Collects the places at once; nextLocation then hands them out. The list is shared with
// findInclusionDirectives, so starting either search discards the results of the other.
void ClangDLL::findReferences(CXTranslationUnit tu, const QString& usr)
{
    m_locations.clear();
    m_locationPosition = 0;
    m_locationUnit = tu;
    // An empty USR would match every cursor that refers to nothing.
    if (!tu || usr.isEmpty())
        return;
    // The walk value is a filler here: visitReference does not read it.
    Visit visit{this, Walk::Index, usr.toUtf8(), nullptr};
    visitChildren(getTranslationUnitCursor(tu), visitReference, &visit);
}

// Records inclusion directives and does not enter them. The walk ends at the first compound
// statement it meets.
CXChildVisitResult ClangDLL::visitInclusion(CXCursor cursor, CXCursor, CXClientData data)
{
    ClangDLL& clang = *static_cast<Visit*>(data)->clang;
    if (cursor.kind == CXCursor_CompoundStmt)
        return CXChildVisit_Break;
    if (cursor.kind != CXCursor_InclusionDirective)
        return CXChildVisit_Recurse;
    clang.m_locations.push_back(clang.getCursorLocation(cursor));
    return CXChildVisit_Continue;
}

// Finds directives only in a unit parsed with detailedPreprocessingRecord. The places are read
// with nextLocation, as for references.
void ClangDLL::findInclusionDirectives(CXTranslationUnit tu)
{
    m_locations.clear();
    m_locationPosition = 0;
    m_locationUnit = tu;
    if (!tu)
        return;
    Visit visit{this, Walk::Index, QByteArray(), nullptr};
    visitChildren(getTranslationUnitCursor(tu), visitInclusion, &visit);
}

// Resolves a stored location when it is asked for, so the unit must still exist. The returned
// pointer is to a reused member: copy it before the next call.
const ClangLocation* ClangDLL::nextLocation()
{
    if (m_locationPosition >= m_locations.size())
        return nullptr;
    CXFile file = nullptr;
    unsigned line = 0;
    unsigned column = 0;
    getSpellingLocation(m_locations[m_locationPosition++], &file, &line, &column, nullptr);
    m_location.file = file ? fileNameText(file) : QString();
    m_location.line = int(line);
    m_location.column = int(column);
    return &m_location;
}

// Stores parent and cursor pairs and leaves the details to nextSymbol. The walk decides what is
// listed and how deep to go.
CXChildVisitResult ClangDLL::visitSymbol(CXCursor cursor, CXCursor parent, CXClientData data)
{
    Visit& visit = *static_cast<Visit*>(data);
    ClangDLL& clang = *visit.clang;
    const int kind = cursor.kind;
    switch (visit.walk) {
    case Walk::Definitions:
        if (isFunctionLike(kind)) {
            // A function that is only declared is passed over; either way its inside is not
            // visited.
            if (clang.isCursorDefinition(cursor))
                clang.m_symbols.emplace_back(parent, cursor);
            return CXChildVisit_Continue;
        }
        return kind == CXCursor_CompoundStmt ? CXChildVisit_Break : CXChildVisit_Recurse;
    case Walk::Outline:
        // A kind the outline does not show can still contain ones it does, so the walk goes
        // through it.
        if (!isOutlineKind(kind))
            return CXChildVisit_Recurse;
        clang.m_symbols.emplace_back(parent, cursor);
        return isOutlineContainer(kind) ? CXChildVisit_Recurse : CXChildVisit_Continue;
    case Walk::Index:
        if (!isIndexKind(kind))
            return CXChildVisit_Recurse;
        clang.m_symbols.emplace_back(parent, cursor);
        // Only classes are entered after being listed; function bodies are not, so local variables
        // stay out of the index.
        return kind == CXCursor_ClassDecl ? CXChildVisit_Recurse : CXChildVisit_Continue;
    }
    return CXChildVisit_Recurse;
}

// Runs the walk at once and keeps the cursors for nextSymbol. When both flags are set,
// functionDefinitionsOnly wins over outline; with neither, the index walk is used.
void ClangDLL::visitFile(CXTranslationUnit tu, bool functionDefinitionsOnly, bool outline, const QString& file)
{
    m_symbols.clear();
    m_symbolPosition = 0;
    // Cleared first so that a filter from an earlier walk cannot apply to this one. An empty file
    // name leaves it null, and nextSymbol then reports symbols from all files.
    m_fileFilter = nullptr;
    m_symbolUnit = tu;
    if (!tu)
        return;
    if (!file.isEmpty())
        m_fileFilter = getFile(tu, file.toUtf8().constData());
    const Walk walk = functionDefinitionsOnly ? Walk::Definitions : outline ? Walk::Outline : Walk::Index;
    Visit visit{this, walk, QByteArray(), nullptr};
    visitChildren(getTranslationUnitCursor(tu), visitSymbol, &visit);
}

// Builds a record only for symbols that pass the file filter. The returned pointer is to one
// reused member, which is why each field is assigned on every call: a skipped one would keep the
// value of the symbol before.
const CodeIndexRecord* ClangDLL::nextSymbol()
{
    while (m_symbolPosition < m_symbols.size()) {
        const auto [parent, cursor] = m_symbols[m_symbolPosition++];
        CXFile file = nullptr;
        unsigned line = 0;
        unsigned column = 0;
        getSpellingLocation(getCursorLocation(cursor), &file, &line, &column, nullptr);
        if (m_fileFilter && !File_isEqual(file, m_fileFilter))
            continue;
        CodeIndexRecord& record = m_symbol;
        record.line = int(line);
        record.column = int(column);
        record.parentUSR = takeString(getCursorUSR(parent));
        record.kind = cursor.kind;
        record.usr = takeString(getCursorUSR(cursor));
        record.displayName = cursorDisplayNameText(cursor);
        record.file = file ? fileNameText(file) : QString();
        record.isDefinition = isCursorDefinition(cursor) ? 1 : 0;
        const CXComment comment = Cursor_getParsedComment(cursor);
        // Only a full documentation comment can be rendered as HTML; a cursor without one gives an
        // empty string.
        record.comment =
            Comment_getKind(comment) == CXComment_FullComment ? takeString(FullComment_getAsHTML(comment)) : QString();
        record.spelling = takeString(getCursorSpelling(cursor));
        // For functions and methods the type is the return type, so int f(char) is recorded as
        // int. Other kinds, constructors included, get the spelling of their own type.
        if (cursor.kind == CXCursor_FunctionDecl || cursor.kind == CXCursor_CXXMethod) {
            record.type = takeString(getTypeSpelling(getCursorResultType(cursor)));
            record.isVariadic = isFunctionTypeVariadic(getCursorType(cursor)) ? 1 : 0;
        } else {
            record.type = takeString(getTypeSpelling(getCursorType(cursor)));
            record.isVariadic = 0;
        }
        record.access =
            cursor.kind == CXCursor_CXXMethod || cursor.kind == CXCursor_FieldDecl ? getCXXAccessSpecifier(cursor) : 0;
        return &record;
    }
    return nullptr;
}

// Starts the iteration over the parts of a file the preprocessor left out. Earlier ranges are
// freed first, and a null unit leaves the list empty.
void ClangDLL::skippedRanges(CXTranslationUnit tu, const QString& file)
{
    releaseSkippedRanges();
    m_skippedUnit = tu;
    if (tu)
        m_skippedRanges = getSkippedRanges(tu, getFile(tu, file.toUtf8().constData()));
}

// Also rewinds the position, so the next list is read from its start.
void ClangDLL::releaseSkippedRanges()
{
    if (m_skippedRanges)
        disposeSourceRangeList(m_skippedRanges);
    m_skippedRanges = nullptr;
    m_skippedPosition = 0;
}

// Gives the lines on which a range starts and ends. At the end the list is freed, and further
// calls keep returning false until skippedRanges is called again.
bool ClangDLL::nextSkippedRange(unsigned* startLine, unsigned* endLine)
{
    if (!m_skippedRanges || m_skippedPosition >= m_skippedRanges->count) {
        releaseSkippedRanges();
        return false;
    }
    const CXSourceRange range = m_skippedRanges->ranges[m_skippedPosition++];
    unsigned first = 0;
    unsigned last = 0;
    // Only lines are needed, so the file, column and offset outputs are passed as null.
    getSpellingLocation(getRangeStart(range), nullptr, &first, nullptr, nullptr);
    getSpellingLocation(getRangeEnd(range), nullptr, &last, nullptr, nullptr);
    if (startLine)
        *startLine = first;
    if (endLine)
        *endLine = last;
    return true;
}

// Rebuilds the head of the declaration a cursor refers to, as tokens with a space after each. For
// a function defined as int f(int a) { ... } the text is "int f ( int a ) ", with the space at the
// end. A cursor that is a definition itself, or refers to nothing, gives an empty string.
QString ClangDLL::declarationText(CXTranslationUnit tu, CXCursor cursor)
{
    if (!tu || isCursorDefinition(cursor))
        return QString();
    const CXCursor referenced = cursorReferenced(cursor);
    if (isNullCursor(referenced))
        return QString();
    QString text;
    // A macro definition's extent starts at the macro's name, so the directive in front has to be
    // added by hand.
    if (referenced.kind == CXCursor_MacroDefinition)
        text = QStringLiteral("#define ");
    CXToken* tokens = nullptr;
    unsigned count = 0;
    tokenize(tu, getCursorExtent(referenced), &tokens, &count);
    for (unsigned i = 0; i < count; ++i) {
        const QByteArray spelling = takeBytes(getTokenSpelling(tu, tokens[i]));
        // Stops where the head ends: at the body's brace, the closing semicolon, a comment, or the
        // hash of a following directive. The token is compared as bytes, which avoids converting
        // the one that ends the loop.
        if (getTokenKind(tokens[i]) == CXToken_Comment || spelling == "#" || spelling == "{" || spelling == ";")
            break;
        text += QString::fromUtf8(spelling);
        text += QLatin1Char(' ');
    }
    // The token array belongs to the library and is returned with the same unit and count.
    if (tokens)
        disposeTokens(tu, tokens, count);
    return text;
}

// From here on the methods mostly forward to the function table. Those that return a CXString hand
// its ownership to the caller, who passes it to takeString or takeBytes; the ones that return a
// QString have already done so.
CXCursor ClangDLL::cursorReferenced(CXCursor cursor)
{
    return m_functions.clang_getCursorReferenced(cursor);
}

QString ClangDLL::cursorUSR(CXCursor cursor)
{
    return takeString(getCursorUSR(cursor));
}

QString ClangDLL::cursorSpelling(CXCursor cursor)
{
    return takeString(getCursorSpelling(cursor));
}

// libclang answers with an integer, any nonzero value meaning yes; comparing with 0 makes it a
// bool. The next tests do the same.
bool ClangDLL::isNullCursor(CXCursor cursor)
{
    return m_functions.clang_Cursor_isNull(cursor) != 0;
}

bool ClangDLL::equalCursors(CXCursor first, CXCursor second)
{
    return m_functions.clang_equalCursors(first, second) != 0;
}

// Gives the null cursor when the unit holds no definition; findDefinition is the search by USR.
CXCursor ClangDLL::cursorDefinition(CXCursor cursor)
{
    return m_functions.clang_getCursorDefinition(cursor);
}

bool ClangDLL::isCursorDefinition(CXCursor cursor)
{
    return m_functions.clang_isCursorDefinition(cursor) != 0;
}

// Called by the destructor, so units made with the index must be gone before this object is.
void ClangDLL::disposeIndex(CXIndex index)
{
    m_functions.clang_disposeIndex(index);
}

void ClangDLL::disposeCodeCompleteResults(CXCodeCompleteResults* results)
{
    m_functions.clang_disposeCodeCompleteResults(results);
}

// Must be called once for each CXString; takeString and takeBytes do it for their argument.
void ClangDLL::disposeString(CXString string)
{
    m_functions.clang_disposeString(string);
}

CXCursor ClangDLL::getCursor(CXTranslationUnit tu, CXSourceLocation location)
{
    return m_functions.clang_getCursor(tu, location);
}

// The USR is a text that names a symbol in the same way across translation units, which is why the
// searches compare it and not the cursors.
CXString ClangDLL::getCursorUSR(CXCursor cursor)
{
    return m_functions.clang_getCursorUSR(cursor);
}

CXString ClangDLL::getCursorSpelling(CXCursor cursor)
{
    return m_functions.clang_getCursorSpelling(cursor);
}

CXString ClangDLL::getCursorKindSpelling(CXCursorKind kind)
{
    return m_functions.clang_getCursorKindSpelling(kind);
}

QString ClangDLL::cursorKindSpellingText(CXCursorKind kind)
{
    return takeString(getCursorKindSpelling(kind));
}

CXSourceLocation ClangDLL::getCursorLocation(CXCursor cursor)
{
    return m_functions.clang_getCursorLocation(cursor);
}

CXSourceRange ClangDLL::getCursorExtent(CXCursor cursor)
{
    return m_functions.clang_getCursorExtent(cursor);
}

CXString ClangDLL::getCursorDisplayName(CXCursor cursor)
{
    return m_functions.clang_getCursorDisplayName(cursor);
}

QString ClangDLL::cursorDisplayNameText(CXCursor cursor)
{
    return takeString(getCursorDisplayName(cursor));
}

CXType ClangDLL::getCursorType(CXCursor cursor)
{
    return m_functions.clang_getCursorType(cursor);
}

CXString ClangDLL::getTypeSpelling(CXType type)
{
    return m_functions.clang_getTypeSpelling(type);
}

// Gives the return type of a function or method; nextSymbol uses it for those two kinds only.
CXType ClangDLL::getCursorResultType(CXCursor cursor)
{
    return m_functions.clang_getCursorResultType(cursor);
}

unsigned ClangDLL::isFunctionTypeVariadic(CXType type)
{
    return m_functions.clang_isFunctionTypeVariadic(type);
}

CX_CXXAccessSpecifier ClangDLL::getCXXAccessSpecifier(CXCursor cursor)
{
    return m_functions.clang_getCXXAccessSpecifier(cursor);
}

// Allocates the token array; pair it with disposeTokens using the same unit.
void ClangDLL::tokenize(CXTranslationUnit tu, CXSourceRange range, CXToken** tokens, unsigned* count)
{
    m_functions.clang_tokenize(tu, range, tokens, count);
}

CXTokenKind ClangDLL::getTokenKind(CXToken token)
{
    return m_functions.clang_getTokenKind(token);
}

CXString ClangDLL::getTokenSpelling(CXTranslationUnit tu, CXToken token)
{
    return m_functions.clang_getTokenSpelling(tu, token);
}

void ClangDLL::disposeTokens(CXTranslationUnit tu, CXToken* tokens, unsigned count)
{
    m_functions.clang_disposeTokens(tu, tokens, count);
}

CXSourceLocation ClangDLL::getLocation(CXTranslationUnit tu, CXFile file, unsigned line, unsigned column)
{
    return m_functions.clang_getLocation(tu, file, line, column);
}

// Nonzero when both locations are the same place; visitReference uses it to drop repeats.
unsigned ClangDLL::equalLocations(CXSourceLocation first, CXSourceLocation second)
{
    return m_functions.clang_equalLocations(first, second);
}

// Any output pointer may be null. The file comes back as null for a location that lies in no file,
// so callers check it before asking for its name.
void ClangDLL::getSpellingLocation(CXSourceLocation location, CXFile* file, unsigned* line, unsigned* column,
                                   unsigned* offset)
{
    m_functions.clang_getSpellingLocation(location, file, line, column, offset);
}

// Returns null when the named file is not part of the unit. The handle belongs to the unit and
// ends with it.
CXFile ClangDLL::getFile(CXTranslationUnit tu, const char* fileName)
{
    return m_functions.clang_getFile(tu, fileName);
}

int ClangDLL::File_isEqual(CXFile first, CXFile second)
{
    return m_functions.clang_File_isEqual(first, second);
}

CXCursor ClangDLL::getNullCursor()
{
    return m_functions.clang_getNullCursor();
}

CXSourceLocation ClangDLL::getNullLocation()
{
    return m_functions.clang_getNullLocation();
}

// The characters belong to the string and last until disposeString, so copy them first.
const char* ClangDLL::getCString(CXString string)
{
    return m_functions.clang_getCString(string);
}

void ClangDLL::getInstantiationLocation(CXSourceLocation location, CXFile* file, unsigned* line, unsigned* column,
                                        unsigned* offset)
{
    m_functions.clang_getInstantiationLocation(location, file, line, column, offset);
}

CXString ClangDLL::getFileName(CXFile file)
{
    return m_functions.clang_getFileName(file);
}

QString ClangDLL::fileNameText(CXFile file)
{
    return takeString(getFileName(file));
}

unsigned ClangDLL::getNumDiagnostics(CXTranslationUnit tu)
{
    return m_functions.clang_getNumDiagnostics(tu);
}

// The caller owns the diagnostic and releases it with disposeDiagnostic, as nextDiagnostic does.
CXDiagnostic ClangDLL::getDiagnostic(CXTranslationUnit tu, unsigned index)
{
    return m_functions.clang_getDiagnostic(tu, index);
}

unsigned ClangDLL::codeCompleteGetNumDiagnostics(CXCodeCompleteResults* results)
{
    return m_functions.clang_codeCompleteGetNumDiagnostics(results);
}

CXCompletionChunkKind ClangDLL::getCompletionChunkKind(CXCompletionString completion, unsigned chunk)
{
    return m_functions.clang_getCompletionChunkKind(completion, chunk);
}

CXAvailabilityKind ClangDLL::getCompletionAvailability(CXCompletionString completion)
{
    return m_functions.clang_getCompletionAvailability(completion);
}

CXString ClangDLL::getCompletionChunkText(CXCompletionString completion, unsigned chunk)
{
    return m_functions.clang_getCompletionChunkText(completion, chunk);
}

QString ClangDLL::completionChunkText(CXCompletionString completion, unsigned chunk)
{
    return takeString(getCompletionChunkText(completion, chunk));
}

CXDiagnosticSeverity ClangDLL::getDiagnosticSeverity(CXDiagnostic diagnostic)
{
    return m_functions.clang_getDiagnosticSeverity(diagnostic);
}

// This diagnostic is also the caller's to dispose, separately from the results it came from.
CXDiagnostic ClangDLL::codeCompleteGetDiagnostic(CXCodeCompleteResults* results, unsigned index)
{
    return m_functions.clang_codeCompleteGetDiagnostic(results, index);
}

CXSourceLocation ClangDLL::getDiagnosticLocation(CXDiagnostic diagnostic)
{
    return m_functions.clang_getDiagnosticLocation(diagnostic);
}

CXString ClangDLL::getDiagnosticSpelling(CXDiagnostic diagnostic)
{
    return m_functions.clang_getDiagnosticSpelling(diagnostic);
}

QString ClangDLL::diagnosticSpellingText(CXDiagnostic diagnostic)
{
    return takeString(getDiagnosticSpelling(diagnostic));
}

unsigned ClangDLL::getDiagnosticNumRanges(CXDiagnostic diagnostic)
{
    return m_functions.clang_getDiagnosticNumRanges(diagnostic);
}

CXSourceRange ClangDLL::getDiagnosticRange(CXDiagnostic diagnostic, unsigned range)
{
    return m_functions.clang_getDiagnosticRange(diagnostic, range);
}

CXSourceLocation ClangDLL::getRangeStart(CXSourceRange range)
{
    return m_functions.clang_getRangeStart(range);
}

CXSourceLocation ClangDLL::getRangeEnd(CXSourceRange range)
{
    return m_functions.clang_getRangeEnd(range);
}

void ClangDLL::disposeDiagnostic(CXDiagnostic diagnostic)
{
    m_functions.clang_disposeDiagnostic(diagnostic);
}

// Smaller values mean more likely completions; acceptCompletion compares against its limit on that
// basis.
unsigned ClangDLL::getCompletionPriority(CXCompletionString completion)
{
    return m_functions.clang_getCompletionPriority(completion);
}

unsigned ClangDLL::getNumCompletionChunks(CXCompletionString completion)
{
    return m_functions.clang_getNumCompletionChunks(completion);
}

// Cursors, locations and files taken from the unit before a reparse are no longer valid after it.
// The stored iterations are not reset here, so start them again before reading on.
int ClangDLL::reparseTranslationUnit(CXTranslationUnit tu, unsigned unsavedCount, CXUnsavedFile* unsaved,
                                     unsigned options)
{
    return m_functions.clang_reparseTranslationUnit(tu, unsavedCount, unsaved, options);
}

unsigned ClangDLL::defaultReparseOptions(CXTranslationUnit tu)
{
    return m_functions.clang_defaultReparseOptions(tu);
}

// The index must outlive the unit written to tu. The argument strings and unsaved buffers belong
// to the caller.
CXErrorCode ClangDLL::parseTranslationUnit2(CXIndex index, const char* sourceFile, const char* const* arguments,
                                            int argumentCount, CXUnsavedFile* unsaved, unsigned unsavedCount,
                                            unsigned options, CXTranslationUnit* tu)
{
    return m_functions.clang_parseTranslationUnit2(index, sourceFile, arguments, argumentCount, unsaved, unsavedCount,
                                                   options, tu);
}

// The caller owns the returned results, which may be null; startCodeCompletion keeps them in
// m_completions for releaseCompletions to free.
CXCodeCompleteResults* ClangDLL::codeCompleteAt(CXTranslationUnit tu, const char* file, unsigned line, unsigned column,
                                                CXUnsavedFile* unsaved, unsigned unsavedCount, unsigned options)
{
    return m_functions.clang_codeCompleteAt(tu, file, line, column, unsaved, unsavedCount, options);
}

unsigned ClangDLL::defaultCodeCompleteOptions()
{
    return m_functions.clang_defaultCodeCompleteOptions();
}

// Sorts the array in place, so the results are later read in the new order through the same
// pointer.
void ClangDLL::sortCodeCompletionResults(CXCompletionResult* results, unsigned count)
{
    m_functions.clang_sortCodeCompletionResults(results, count);
}

CXResult ClangDLL::findReferencesInFile(CXCursor cursor, CXFile file, CXCursorAndRangeVisitor visitor)
{
    return m_functions.clang_findReferencesInFile(cursor, file, visitor);
}

// Calls the visitor for each child, and its return value decides whether to go on, descend or
// stop. The result is nonzero when the visitor broke off, which findDefinition uses as its answer.
// The data pointer needs to live only for the duration of the call.
unsigned ClangDLL::visitChildren(CXCursor parent, CXCursorVisitor visitor, CXClientData data)
{
    return m_functions.clang_visitChildren(parent, visitor, data);
}

CXCursor ClangDLL::getTranslationUnitCursor(CXTranslationUnit tu)
{
    return m_functions.clang_getTranslationUnitCursor(tu);
}

unsigned ClangDLL::hashCursor(CXCursor cursor)
{
    return m_functions.clang_hashCursor(cursor);
}

// The list belongs to the caller and goes back through disposeSourceRangeList.
CXSourceRangeList* ClangDLL::getSkippedRanges(CXTranslationUnit tu, CXFile file)
{
    return m_functions.clang_getSkippedRanges(tu, file);
}

void ClangDLL::disposeSourceRangeList(CXSourceRangeList* ranges)
{
    m_functions.clang_disposeSourceRangeList(ranges);
}

CXString ClangDLL::Cursor_getRawCommentText(CXCursor cursor)
{
    return m_functions.clang_Cursor_getRawCommentText(cursor);
}

// The comment refers into the cursor's unit and is not released separately. Check its kind before
// rendering it, as nextSymbol does.
CXComment ClangDLL::Cursor_getParsedComment(CXCursor cursor)
{
    return m_functions.clang_Cursor_getParsedComment(cursor);
}

CXCommentKind ClangDLL::Comment_getKind(CXComment comment)
{
    return m_functions.clang_Comment_getKind(comment);
}

CXString ClangDLL::VerbatimBlockLineComment_getText(CXComment comment)
{
    return m_functions.clang_VerbatimBlockLineComment_getText(comment);
}

// Expects a comment of the full kind; the string returned is the caller's to dispose.
CXString ClangDLL::FullComment_getAsHTML(CXComment comment)
{
    return m_functions.clang_FullComment_getAsHTML(comment);
}
