#pragma once
// ClangInterface: the one way the editor reaches libclang, in process or
// through the code-index server, with the records its iterations return.
#include <QString>
#include <QStringList>

#include <clang-c/Index.h>

// One diagnostic of a parse; positions count from 1.
struct ClangDiagnostic {
    QString file;
    int line = 0;
    int column = 0;
    QString message;
    int severity = 0; // CXDiagnosticSeverity
};

// One found place; positions count from 1.
struct ClangLocation {
    QString file;
    int line = 0;
    int column = 0;
};

// One symbol of a file walk.
struct CodeIndexRecord {
    QString parentUSR;
    QString usr;
    QString displayName;
    QString file;
    int line = 0;
    int column = 0;
    int isDefinition = 0;
    int isVariadic = 0;
    int access = 0; // CX_CXXAccessSpecifier of C++ methods and fields
    int kind = 0;   // CXCursorKind
    QString comment;
    QString spelling;
    QString type;
};

// Iterations hold their state in the object: finish one before starting
// another of its kind, and take tryLock around a parse, iterate and dispose
// sequence. A record pointer lives until the next call.
class ClangInterface {
public:
    ClangInterface() = default;
    virtual ~ClangInterface();
    ClangInterface(const ClangInterface&) = delete;
    ClangInterface& operator=(const ClangInterface&) = delete;

    virtual bool isBusy() = 0;
    virtual void cancel() = 0;
    virtual bool tryLock() = 0;
    virtual void unlock() = 0;

    // The source file is among the arguments; null on failure.
    virtual CXTranslationUnit parseTranslationUnit(const CXUnsavedFile* unsaved, unsigned unsavedCount,
                                                   const QStringList& arguments, bool detailedPreprocessingRecord,
                                                   bool skipFunctionBodies, bool wantDiagnostics) = 0;
    virtual int diagnosticCount(CXTranslationUnit tu) = 0;
    virtual const ClangDiagnostic* nextDiagnostic() = 0;
    virtual void disposeTranslationUnit(CXTranslationUnit tu) = 0;

    virtual CXCursor cursorAt(CXTranslationUnit tu, const QString& file, unsigned line, unsigned column) = 0;
    virtual QString cursorFileLocation(CXCursor cursor, unsigned* line, unsigned* column) = 0;

    virtual void startCodeCompletion(const QString& file, unsigned line, unsigned column, const CXUnsavedFile* unsaved,
                                     unsigned unsavedCount, const QStringList& arguments, const QString& prefix,
                                     bool showAllWhenPrefixEmpty, bool includeMacros) = 0;
    virtual bool isCompletionPending() = 0;
    virtual bool beginCompletions() = 0;
    // chunks are filled for signature help only; currentParameter is set only then.
    virtual bool nextCompletion(QString* text, QString* insertText, QStringList* chunks, int* currentParameter,
                                int* cursorKind) = 0;

    // Non-zero when the walk stopped early; inOut is then the definition if one was found.
    virtual int findDefinition(CXTranslationUnit tu, CXCursor* inOut) = 0;
    virtual void findReferences(CXTranslationUnit tu, const QString& usr) = 0;
    virtual void findInclusionDirectives(CXTranslationUnit tu) = 0;
    virtual const ClangLocation* nextLocation() = 0;

    // A file the unit does not know (or none) keeps the symbols of every file.
    virtual void visitFile(CXTranslationUnit tu, bool functionDefinitionsOnly, bool outline, const QString& file) = 0;
    virtual const CodeIndexRecord* nextSymbol() = 0;

    virtual void skippedRanges(CXTranslationUnit tu, const QString& file) = 0;
    virtual bool nextSkippedRange(unsigned* startLine, unsigned* endLine) = 0;

    // The declaration a use refers to as one line of tokens; empty for a definition.
    virtual QString declarationText(CXTranslationUnit tu, CXCursor cursor) = 0;

    // The kind word of the cursor value itself.
    virtual int cursorKind(CXCursor cursor);
    virtual CXCursor cursorReferenced(CXCursor cursor) = 0;
    virtual QString cursorUSR(CXCursor cursor) = 0;
    virtual QString cursorSpelling(CXCursor cursor) = 0;
    virtual bool isNullCursor(CXCursor cursor) = 0;
    virtual bool equalCursors(CXCursor first, CXCursor second) = 0;
    virtual CXCursor cursorDefinition(CXCursor cursor) = 0;
    // Whether the kind is a declaration; both clients ask libclang instead.
    virtual bool isCursorDefinition(CXCursor cursor);

    CXIndex index() const { return m_index; }

    // Lines reported by the code-index server, for the Source Navigator to
    // show and clear.
    QStringList messages;

protected:
    CXIndex m_index = nullptr;
};
