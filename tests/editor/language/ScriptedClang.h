/*
 * Stands in for libclang by answering from plain fields. A test fills the completions and sets the
 * flags, the editor calls the interface, and the test then reads the recorded requests and the
 * count of lock attempts. Starting a completion only records it; the answers come from
 * beginCompletions, which rewinds a shared index, followed by nextCompletion until it gives false.
 * The remaining queries return null, zero, empty or false results, or hand back the cursor they
 * were given, so code that walks them ends at once.
 */
#pragma once

// A clang interface double: completion answers and skipped ranges given by
// the test, every request recorded; everything else answers empty.

#include "editor/clang/ClangInterface.h"

#include <QList>
#include <QPair>

struct ScriptedCompletion {
    // Not explicit, and only the text is required, so a test can list bare names. An empty insert
    // text means that nextCompletion hands out the text itself.
    ScriptedCompletion(const QString& t, const QString& insert = QString(), const QStringList& c = QStringList(),
                       int parameter = -1, int kind = 0)
        : text(t), insertText(insert), chunks(c), currentParameter(parameter), cursorKind(kind)
    {
    }
    QString text;
    QString insertText;
    QStringList chunks;
    int currentParameter = -1;
    int cursorKind = 0;
};

// The arguments of one startCodeCompletion call. The unsaved files and the compiler arguments are
// not kept.
struct CompletionRequest {
    QString file;
    unsigned line = 0;
    unsigned column = 0;
    QString prefix;
    bool showAllWhenPrefixEmpty = false;
};

class ScriptedClang : public ClangInterface {
public:
    // Nothing in this class changes busy or pending, so a value set by a test stays until the test
    // changes it.
    bool busy = false;
    bool pending = false;
    // A test can set this beforehand to play another holder of the lock; tryLock then fails until
    // unlock clears it.
    bool locked = false;
    int lockAttempts = 0;
    QList<ScriptedCompletion> completions;
    QList<CompletionRequest> requests;

    bool isBusy() override { return busy; }
    void cancel() override {}
    bool tryLock() override
    {
        // Refused attempts count too: with locked set beforehand, two calls give false twice and
        // leave the count at 2.
        ++lockAttempts;
        if (locked)
            return false;
        locked = true;
        return true;
    }
    void unlock() override { locked = false; }
    CXTranslationUnit parseTranslationUnit(const CXUnsavedFile*, unsigned, const QStringList&, bool, bool,
                                           bool) override
    {
        return nullptr;
    }
    int diagnosticCount(CXTranslationUnit) override { return 0; }
    const ClangDiagnostic* nextDiagnostic() override { return nullptr; }
    void disposeTranslationUnit(CXTranslationUnit) override {}
    CXCursor cursorAt(CXTranslationUnit, const QString&, unsigned, unsigned) override { return CXCursor(); }
    QString cursorFileLocation(CXCursor, unsigned*, unsigned*) override { return QString(); }
    void startCodeCompletion(const QString& file, unsigned line, unsigned column, const CXUnsavedFile*, unsigned,
                             const QStringList&, const QString& prefix, bool showAll, bool) override
    {
        // The braces fill CompletionRequest by position, so a change in the order of its fields
        // must be repeated here; line and column would otherwise swap without an error.
        requests.append({file, line, column, prefix, showAll});
    }
    bool isCompletionPending() override { return pending; }
    bool beginCompletions() override
    {
        // Rewinding lets each run deliver the same list again from its first entry.
        next = 0;
        return !completions.isEmpty();
    }
    bool nextCompletion(QString* text, QString* insertText, QStringList* chunks, int* currentParameter,
                        int* cursorKind) override
    {
        if (next >= completions.size())
            return false;
        const ScriptedCompletion& c = completions.at(next++);
        *text = c.text;
        *insertText = c.insertText.isEmpty() ? c.text : c.insertText;
        *chunks = c.chunks;
        *currentParameter = c.currentParameter;
        *cursorKind = c.cursorKind;
        return true;
    }
    int findDefinition(CXTranslationUnit, CXCursor*) override { return 0; }
    void findReferences(CXTranslationUnit, const QString&) override {}
    void findInclusionDirectives(CXTranslationUnit) override {}
    const ClangLocation* nextLocation() override { return nullptr; }
    void visitFile(CXTranslationUnit, bool, bool, const QString&) override {}
    const CodeIndexRecord* nextSymbol() override { return nullptr; }
    void skippedRanges(CXTranslationUnit, const QString&) override {}
    bool nextSkippedRange(unsigned*, unsigned*) override { return false; }
    QString declarationText(CXTranslationUnit, CXCursor) override { return QString(); }
    CXCursor cursorReferenced(CXCursor cursor) override { return cursor; }
    QString cursorUSR(CXCursor) override { return QString(); }
    QString cursorSpelling(CXCursor) override { return QString(); }
    // True for whatever cursor is passed, so the cursors returned by cursorReferenced and
    // cursorDefinition also read as none.
    bool isNullCursor(CXCursor) override { return true; }
    bool equalCursors(CXCursor, CXCursor) override { return false; }
    CXCursor cursorDefinition(CXCursor cursor) override { return cursor; }

private:
    int next = 0;
};
