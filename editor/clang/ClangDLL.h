/*
 * Puts a pull-style interface over libclang: one call starts a parse, search, walk or completion,
 * and matching "next" calls hand out its results singly. In between, results wait in the object as
 * a list or count with a read position, one set per kind of result, so two searches of the same
 * kind cannot be read side by side. Waiting cursors and locations point into their translation
 * unit, so they have to be read before that unit is disposed or reparsed. Every libclang function
 * is reached through a table of pointers held by the object, and virtual wrappers let a subclass
 * replace single calls.
 */
#pragma once
// ClangDLL: the libclang client that loads libclang into this process at run
// time and calls it by symbol name; its algorithms define what every
// operation of ClangInterface computes, also inside the code-index server.
#include "ClangInterface.h"

#include <QByteArray>

#include <clang-c/Documentation.h>

#include <utility>
#include <vector>

// Every libclang function looked up by name, and whether an operation calls
// it (a library without one of those is refused).
#define ZQ_CLANG_FUNCTIONS(X)                                                                                          \
    X(clang_createIndex, true)                                                                                         \
    X(clang_disposeTranslationUnit, true)                                                                              \
    X(clang_disposeIndex, true)                                                                                        \
    X(clang_disposeCodeCompleteResults, true)                                                                          \
    X(clang_disposeString, true)                                                                                       \
    X(clang_getCursor, true)                                                                                           \
    X(clang_getCursorUSR, true)                                                                                        \
    X(clang_getCursorSpelling, true)                                                                                   \
    X(clang_getCursorKind, false)                                                                                      \
    X(clang_getCursorKindSpelling, true)                                                                               \
    X(clang_getCursorDefinition, true)                                                                                 \
    X(clang_getCursorReferenced, true)                                                                                 \
    X(clang_getCursorLocation, true)                                                                                   \
    X(clang_getCursorExtent, true)                                                                                     \
    X(clang_getCursorDisplayName, true)                                                                                \
    X(clang_getCursorType, true)                                                                                       \
    X(clang_getTypeSpelling, true)                                                                                     \
    X(clang_getCursorResultType, true)                                                                                 \
    X(clang_isFunctionTypeVariadic, true)                                                                              \
    X(clang_getCXXAccessSpecifier, true)                                                                               \
    X(clang_tokenize, true)                                                                                            \
    X(clang_getTokenKind, true)                                                                                        \
    X(clang_getTokenSpelling, true)                                                                                    \
    X(clang_disposeTokens, true)                                                                                       \
    X(clang_getLocation, true)                                                                                         \
    X(clang_equalLocations, true)                                                                                      \
    X(clang_getSpellingLocation, true)                                                                                 \
    X(clang_getFile, true)                                                                                             \
    X(clang_File_isEqual, true)                                                                                        \
    X(clang_getNullCursor, true)                                                                                       \
    X(clang_getNullLocation, true)                                                                                     \
    X(clang_isCursorDefinition, true)                                                                                  \
    X(clang_Cursor_isNull, true)                                                                                       \
    X(clang_equalCursors, true)                                                                                        \
    X(clang_getCString, true)                                                                                          \
    X(clang_getInstantiationLocation, true)                                                                            \
    X(clang_getFileName, true)                                                                                         \
    X(clang_getNumDiagnostics, true)                                                                                   \
    X(clang_getDiagnostic, true)                                                                                       \
    X(clang_codeCompleteGetNumDiagnostics, true)                                                                       \
    X(clang_getCompletionChunkKind, true)                                                                              \
    X(clang_getCompletionChunkText, true)                                                                              \
    X(clang_getCompletionAvailability, true)                                                                           \
    X(clang_getDiagnosticSeverity, true)                                                                               \
    X(clang_codeCompleteGetDiagnostic, true)                                                                           \
    X(clang_getDiagnosticLocation, true)                                                                               \
    X(clang_getDiagnosticSpelling, true)                                                                               \
    X(clang_getDiagnosticNumRanges, true)                                                                              \
    X(clang_getDiagnosticRange, true)                                                                                  \
    X(clang_getRangeStart, true)                                                                                       \
    X(clang_getRangeEnd, true)                                                                                         \
    X(clang_disposeDiagnostic, true)                                                                                   \
    X(clang_getCompletionPriority, true)                                                                               \
    X(clang_getNumCompletionChunks, true)                                                                              \
    X(clang_reparseTranslationUnit, true)                                                                              \
    X(clang_defaultReparseOptions, true)                                                                               \
    X(clang_parseTranslationUnit2, true)                                                                               \
    X(clang_codeCompleteAt, true)                                                                                      \
    X(clang_defaultCodeCompleteOptions, true)                                                                          \
    X(clang_sortCodeCompletionResults, true)                                                                           \
    X(clang_findReferencesInFile, true)                                                                                \
    X(clang_visitChildren, true)                                                                                       \
    X(clang_getTranslationUnitCursor, true)                                                                            \
    X(clang_hashCursor, true)                                                                                          \
    X(clang_getSkippedRanges, true)                                                                                    \
    X(clang_disposeSourceRangeList, true)                                                                              \
    X(clang_Cursor_Evaluate, false)                                                                                    \
    X(clang_EvalResult_getKind, false)                                                                                 \
    X(clang_EvalResult_getAsInt, false)                                                                                \
    X(clang_EvalResult_getAsDouble, false)                                                                             \
    X(clang_EvalResult_getAsStr, false)                                                                                \
    X(clang_EvalResult_dispose, false)                                                                                 \
    X(clang_Cursor_getRawCommentText, true)                                                                            \
    X(clang_Cursor_getParsedComment, true)                                                                             \
    X(clang_Comment_getKind, true)                                                                                     \
    X(clang_VerbatimBlockLineComment_getText, true)                                                                    \
    X(clang_FullComment_getAsHTML, true)

// The thin operations pass their arguments to the libclang function of the
// same name unchanged; those named ...Text take the string as a QString and
// release it. Texts cross as UTF-8. Calls run on the caller's thread; one
// object serves one thread.
class ClangDLL : public ClangInterface {
public:
    // Throws HException when the library cannot be opened or lacks a function
    // that an operation calls.
    explicit ClangDLL(const QString& libclangLocation);
    // The completion results, the skipped ranges and the library handle are raw pointers that
    // nothing frees by itself. Results have to be released while the library is still open,
    // because the functions that free them live in it. Once this destructor has finished, virtual
    // calls made by the base class no longer reach the wrappers here.
    ~ClangDLL() override;

    // Each operation has finished by the time it returns to the caller, so there is no background
    // work to report here and nothing for cancel() to stop.
    bool isBusy() override { return false; }
    void cancel() override {}
    // Succeeds without taking a lock. Code written against ClangInterface can pair it with
    // unlock(), but success here does not keep a second thread out.
    bool tryLock() override { return true; }
    void unlock() override {}
    // The flags decide what later calls can find. Without the detailed preprocessing record
    // libclang keeps no cursors for #include lines and macro definitions, so
    // findInclusionDirectives() has nothing to visit. With skipped function bodies, uses inside
    // those bodies do not exist in the unit, so a reference search misses them.
    CXTranslationUnit parseTranslationUnit(const CXUnsavedFile* unsaved, unsigned unsavedCount,
                                           const QStringList& arguments, bool detailedPreprocessingRecord,
                                           bool skipFunctionBodies, bool wantDiagnostics) override;
    // Goes before nextDiagnostic(): the object keeps one unit, one count and one position for
    // diagnostics, so reading those of two units in turn would mix them up.
    int diagnosticCount(CXTranslationUnit tu) override;
    // Only one ClangDiagnostic is kept in the object, not one per message, so copy whatever has to
    // outlive the next call.
    const ClangDiagnostic* nextDiagnostic() override;
    // Cursors, locations and cursor types taken from the unit hold pointers into it and must not
    // be used afterwards. This includes the ones still waiting for nextSymbol() and
    // nextLocation().
    void disposeTranslationUnit(CXTranslationUnit tu) override;
    // Lines and columns follow libclang: both count from 1, and a column counts bytes of the UTF-8
    // text, not characters. In a line starting with "ä = b", the b is character 5 but column 6,
    // because ä takes two bytes.
    CXCursor cursorAt(CXTranslationUnit tu, const QString& file, unsigned line, unsigned column) override;
    QString cursorFileLocation(CXCursor cursor, unsigned* line, unsigned* column) override;
    // Blocks until libclang has completed, which is why isCompletionPending() can return a
    // constant false. The results are then read with beginCompletions() followed by repeated
    // nextCompletion() calls.
    void startCodeCompletion(const QString& file, unsigned line, unsigned column, const CXUnsavedFile* unsaved,
                             unsigned unsavedCount, const QStringList& arguments, const QString& prefix,
                             bool showAllWhenPrefixEmpty, bool includeMacros) override;
    bool isCompletionPending() override { return false; }
    bool beginCompletions() override;
    // Delivers one entry per call through the output parameters; the read position stays in the
    // object. The cursor kind crosses as a plain int holding a CXCursorKind value.
    bool nextCompletion(QString* text, QString* insertText, QStringList* chunks, int* currentParameter,
                        int* cursorKind) override;
    // The same cursor parameter carries the question in and the answer out, so a caller that still
    // needs the starting cursor has to keep its own copy.
    int findDefinition(CXTranslationUnit tu, CXCursor* inOut) override;
    // The target is named by its USR, a string that libclang builds to be the same in every
    // translation unit. A cursor from one unit can therefore be looked up in another, where
    // comparing the cursors themselves would fail.
    void findReferences(CXTranslationUnit tu, const QString& usr) override;
    // Needs a unit parsed with the detailed preprocessing record. Its results share the location
    // list with findReferences(), so finish reading one search before starting the other.
    void findInclusionDirectives(CXTranslationUnit tu) override;
    // The object holds a single ClangLocation for the current hit, so copy it before asking for
    // the next one.
    const ClangLocation* nextLocation() override;
    // Collects the symbols first, and nextSymbol() then turns them into records one at a time. The
    // unit has to stay alive and unparsed until the last record is read, because the collected
    // cursors refer to it.
    void visitFile(CXTranslationUnit tu, bool functionDefinitionsOnly, bool outline, const QString& file) override;
    const CodeIndexRecord* nextSymbol() override;
    // libclang takes these ranges from the detailed preprocessing record, so a unit parsed without
    // it yields none, even when an #if has cut out code.
    void skippedRanges(CXTranslationUnit tu, const QString& file) override;
    bool nextSkippedRange(unsigned* startLine, unsigned* endLine) override;
    QString declarationText(CXTranslationUnit tu, CXCursor cursor) override;
    // Gives the null cursor when the cursor refers to nothing, so check with isNullCursor() before
    // using the result.
    CXCursor cursorReferenced(CXCursor cursor) override;
    // Empty for cursors that libclang gives no USR. Do not treat two empty results as the same
    // symbol.
    QString cursorUSR(CXCursor cursor) override;
    QString cursorSpelling(CXCursor cursor) override;
    bool isNullCursor(CXCursor cursor) override;
    bool equalCursors(CXCursor first, CXCursor second) override;
    // Looks only inside the cursor's own translation unit. A function that is declared in a header
    // and defined in another source file gives the null cursor here.
    CXCursor cursorDefinition(CXCursor cursor) override;
    bool isCursorDefinition(CXCursor cursor) override;

    // An index has to outlive every translation unit created in it, so dispose the units first and
    // the index last.
    virtual CXIndex createIndex(int excludeDeclarationsFromPCH, int displayDiagnostics);

    virtual void disposeIndex(CXIndex index);
    virtual void disposeCodeCompleteResults(CXCodeCompleteResults* results);
    // Call it exactly once for each CXString that a wrapper below returns. The QString variants do
    // this themselves, so their results need no release.
    virtual void disposeString(CXString string);
    virtual CXCursor getCursor(CXTranslationUnit tu, CXSourceLocation location);
    virtual CXString getCursorUSR(CXCursor cursor);
    virtual CXString getCursorSpelling(CXCursor cursor);
    // Takes the kind, not the cursor. A CXCursor carries it in its public kind field, so it can be
    // read without a libclang call.
    virtual CXString getCursorKindSpelling(CXCursorKind kind);
    virtual QString cursorKindSpellingText(CXCursorKind kind);
    virtual CXSourceLocation getCursorLocation(CXCursor cursor);
    virtual CXSourceRange getCursorExtent(CXCursor cursor);
    virtual CXString getCursorDisplayName(CXCursor cursor);
    virtual QString cursorDisplayNameText(CXCursor cursor);
    virtual CXType getCursorType(CXCursor cursor);
    virtual CXString getTypeSpelling(CXType type);
    // For a cursor that is not a function or method, libclang returns a type of kind
    // CXType_Invalid instead of failing.
    virtual CXType getCursorResultType(CXCursor cursor);
    virtual unsigned isFunctionTypeVariadic(CXType type);
    virtual CX_CXXAccessSpecifier getCXXAccessSpecifier(CXCursor cursor);
    // libclang allocates the token array. Hand it back through disposeTokens() with the same unit
    // and the same count, and take the spellings before that.
    virtual void tokenize(CXTranslationUnit tu, CXSourceRange range, CXToken** tokens, unsigned* count);
    virtual CXTokenKind getTokenKind(CXToken token);
    virtual CXString getTokenSpelling(CXTranslationUnit tu, CXToken token);
    virtual void disposeTokens(CXTranslationUnit tu, CXToken* tokens, unsigned count);
    virtual CXSourceLocation getLocation(CXTranslationUnit tu, CXFile file, unsigned line, unsigned column);
    virtual unsigned equalLocations(CXSourceLocation first, CXSourceLocation second);
    // Differs from getInstantiationLocation() inside macros. If MAX(a, b) starts at column 5, the
    // argument a is spelled at column 9, while its instantiation location is column 5, where the
    // macro name begins.
    virtual void getSpellingLocation(CXSourceLocation location, CXFile* file, unsigned* line, unsigned* column,
                                     unsigned* offset);
    // Returns null when the file is not part of the unit, which is the normal outcome for a file
    // that the unit never included.
    virtual CXFile getFile(CXTranslationUnit tu, const char* fileName);
    // Compares the files behind the handles. Use it instead of comparing CXFile pointers, since
    // two handles may stand for one file.
    virtual int File_isEqual(CXFile first, CXFile second);
    virtual CXCursor getNullCursor();
    virtual CXSourceLocation getNullLocation();
    // The pointer belongs to the CXString and dies with it, so copy the text before calling
    // disposeString().
    virtual const char* getCString(CXString string);
    virtual void getInstantiationLocation(CXSourceLocation location, CXFile* file, unsigned* line, unsigned* column,
                                          unsigned* offset);
    virtual CXString getFileName(CXFile file);
    virtual QString fileNameText(CXFile file);
    virtual unsigned getNumDiagnostics(CXTranslationUnit tu);
    // The caller owns the returned diagnostic and releases it with disposeDiagnostic(). The same
    // holds for codeCompleteGetDiagnostic().
    virtual CXDiagnostic getDiagnostic(CXTranslationUnit tu, unsigned index);
    virtual unsigned codeCompleteGetNumDiagnostics(CXCodeCompleteResults* results);
    virtual CXCompletionChunkKind getCompletionChunkKind(CXCompletionString completion, unsigned chunk);
    virtual CXAvailabilityKind getCompletionAvailability(CXCompletionString completion);
    virtual CXString getCompletionChunkText(CXCompletionString completion, unsigned chunk);
    virtual QString completionChunkText(CXCompletionString completion, unsigned chunk);
    virtual CXDiagnosticSeverity getDiagnosticSeverity(CXDiagnostic diagnostic);
    virtual CXDiagnostic codeCompleteGetDiagnostic(CXCodeCompleteResults* results, unsigned index);
    virtual CXSourceLocation getDiagnosticLocation(CXDiagnostic diagnostic);
    virtual CXString getDiagnosticSpelling(CXDiagnostic diagnostic);
    virtual QString diagnosticSpellingText(CXDiagnostic diagnostic);

    // A null prefix stores an empty one; at most 1023 bytes of it are kept.
    virtual void setCompletionFilter(const char* prefix, bool showAllWhenPrefixEmpty, bool includeMacros);
    // Judges a result by the filter kept in the object, so setCompletionFilter() has to run first,
    // and its values stay in force until it is called again.
    virtual bool acceptCompletion(const CXCompletionResult* result);

    virtual unsigned getDiagnosticNumRanges(CXDiagnostic diagnostic);
    virtual CXSourceRange getDiagnosticRange(CXDiagnostic diagnostic, unsigned range);
    virtual CXSourceLocation getRangeStart(CXSourceRange range);
    virtual CXSourceLocation getRangeEnd(CXSourceRange range);
    virtual void disposeDiagnostic(CXDiagnostic diagnostic);
    // A smaller number means a more likely completion, so the best results come first in ascending
    // order.
    virtual unsigned getCompletionPriority(CXCompletionString completion);
    virtual unsigned getNumCompletionChunks(CXCompletionString completion);
    // A nonzero result means failure, after which the unit may only be disposed. Even on success,
    // cursors and locations obtained before the call are no longer valid.
    virtual int reparseTranslationUnit(CXTranslationUnit tu, unsigned unsavedCount, CXUnsavedFile* unsaved,
                                       unsigned options);
    virtual unsigned defaultReparseOptions(CXTranslationUnit tu);
    // Reports the outcome as an error code and passes the unit out through the last parameter, so
    // test the code before using the unit.
    virtual CXErrorCode parseTranslationUnit2(CXIndex index, const char* sourceFile, const char* const* arguments,
                                              int argumentCount, CXUnsavedFile* unsaved, unsigned unsavedCount,
                                              unsigned options, CXTranslationUnit* tu);
    // Returns null on failure. A result set belongs to the caller, and the completion strings
    // inside it are valid only until disposeCodeCompleteResults() is called.
    virtual CXCodeCompleteResults* codeCompleteAt(CXTranslationUnit tu, const char* file, unsigned line,
                                                  unsigned column, CXUnsavedFile* unsaved, unsigned unsavedCount,
                                                  unsigned options);
    virtual unsigned defaultCodeCompleteOptions();
    // Reorders the caller's array in place by completion text, so indexes into it taken earlier no
    // longer match.
    virtual void sortCodeCompletionResults(CXCompletionResult* results, unsigned count);
    virtual CXResult findReferencesInFile(CXCursor cursor, CXFile file, CXCursorAndRangeVisitor visitor);
    // The return value is nonzero when the visitor ended the walk early with CXChildVisit_Break,
    // and zero when the walk ran to its end.
    virtual unsigned visitChildren(CXCursor parent, CXCursorVisitor visitor, CXClientData data);
    virtual CXCursor getTranslationUnitCursor(CXTranslationUnit tu);
    // Equal cursors have equal hashes, but different cursors can share one, so confirm a match
    // with equalCursors().
    virtual unsigned hashCursor(CXCursor cursor);
    // The returned list is owned by the caller and goes back through disposeSourceRangeList().
    virtual CXSourceRangeList* getSkippedRanges(CXTranslationUnit tu, CXFile file);
    virtual void disposeSourceRangeList(CXSourceRangeList* ranges);
    virtual CXString Cursor_getRawCommentText(CXCursor cursor);
    // The comment node points into the translation unit and is valid only as long as that unit.
    virtual CXComment Cursor_getParsedComment(CXCursor cursor);
    // Check the kind before calling the two functions below: one applies to a line of a verbatim
    // block, the other to a whole comment.
    virtual CXCommentKind Comment_getKind(CXComment comment);
    virtual CXString VerbatimBlockLineComment_getText(CXComment comment);
    virtual CXString FullComment_getAsHTML(CXComment comment);

    // The completion entry of one result: text and insertText (with "|" for
    // each placeholder), and for signature help the chunks and the index of
    // the current parameter among them (-1 when it follows no parenthesis or
    // comma).
    void fillCompletionEntry(CXCompletionString completion, QString* text, QString* insertText, QStringList* chunks,
                             int* currentParameter);

    // Lets the code-index server parse in the index it handed out.
    void setIndex(CXIndex index) { m_index = index; }

private:
    enum class Walk { Definitions, Outline, Index };
    struct Visit;
    // The visitors are static because libclang calls them through plain C function pointers, which
    // cannot carry an object. What they need reaches them through the data pointer, and their
    // return value tells libclang to stop, go on to the next sibling or descend into the children.
    static CXChildVisitResult visitSymbol(CXCursor cursor, CXCursor parent, CXClientData data);
    static CXChildVisitResult visitDefinition(CXCursor cursor, CXCursor parent, CXClientData data);
    static CXChildVisitResult visitReference(CXCursor cursor, CXCursor parent, CXClientData data);
    static CXChildVisitResult visitInclusion(CXCursor cursor, CXCursor parent, CXClientData data);

    // Consumes its argument: the CXString is released here, so the caller must neither read it
    // again nor dispose it.
    QString takeString(CXString string);
    // The bytes of a libclang string, released.
    QByteArray takeBytes(CXString string);
    // m_completions is a raw pointer owned by this object. An old result set has to be released
    // before the pointer is overwritten, or it leaks.
    void releaseCompletions();
    void releaseSkippedRanges();

    // One pointer per name in the list, null until it is looked up. Entries marked false may stay
    // null after a successful load, so test them before each call; entries marked true need no
    // test.
    struct Functions {
// decltype only reads the declared type, so no link-time reference to libclang arises. The ::
// selects the global declaration instead of the member of the same name. The second argument plays
// no part in this expansion.
#define ZQ_CLANG_FUNCTION_POINTER(name, called) decltype(&::name) name = nullptr;
        // A function added to the list gets its member here automatically, provided that an
        // included libclang header declares it.
        ZQ_CLANG_FUNCTIONS(ZQ_CLANG_FUNCTION_POINTER)
#undef ZQ_CLANG_FUNCTION_POINTER
    };

    CXCodeCompleteResults* m_completions = nullptr;
    unsigned m_completionPosition = 0;

    unsigned m_diagnosticCount = 0;
    unsigned m_diagnosticPosition = 0;
    // The unit that the count and position above belong to. The pointer is only borrowed, and
    // disposing the unit elsewhere leaves it dangling.
    CXTranslationUnit m_diagnosticUnit = nullptr;
    ClangDiagnostic m_diagnostic;

    void* m_library = nullptr;

    // The parent is stored with each cursor because libclang supplies it only during the visit.
    std::vector<std::pair<CXCursor, CXCursor>> m_symbols; // parent, cursor
    size_t m_symbolPosition = 0;
    CXTranslationUnit m_symbolUnit = nullptr;
    CodeIndexRecord m_symbol;
    // A handle from one translation unit, so it must be fetched again with getFile() when another
    // unit is walked.
    CXFile m_fileFilter = nullptr;

    std::vector<CXSourceLocation> m_locations;
    size_t m_locationPosition = 0;
    CXTranslationUnit m_locationUnit = nullptr;
    ClangLocation m_location;

    // Owned list, released by releaseSkippedRanges(). The position below is an index into its
    // ranges.
    CXSourceRangeList* m_skippedRanges = nullptr;
    unsigned m_skippedPosition = 0;
    CXTranslationUnit m_skippedUnit = nullptr;

    // An own copy, so the caller's prefix buffer need not outlive setCompletionFilter(). The
    // length limit counts bytes, not letters: 511 two-byte UTF-8 letters already take 1022 of the
    // 1023.
    QByteArray m_prefix;
    bool m_showAllWhenPrefixEmpty = false;
    bool m_includeMacros = false;

    // Filled per object, not shared. The pointers are valid only while m_library stays open.
    Functions m_functions;
};
