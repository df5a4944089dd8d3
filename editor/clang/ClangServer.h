#pragma once
// ClangServer: the libclang client that runs libclang in the code-index
// server program, "$(RezovoDir)/bin/index", driven over one shared-memory
// block and two named semaphores; and the factory that creates the client
// the clang configuration selects.
#include "ClangInterface.h"
#include "CodeIndexProtocol.h"

#include "base/Process.h"
#include "base/SharedMemory.h"

#include <QString>

// Sets which client createClangInterface builds: none while the location is
// empty, else the server client or the in-process one.
void setClangConfiguration(bool useServer, const QString& libclangLocation);
// Sets the configuration from the installation's settings "clang-server"
// ("1" for the server) and "clang-library" (the libclang location).
void setClangConfigurationFromInstallation();
// The configured client, or null when libclang cannot be used, is not
// configured or fails to start. Owned by the caller.
ClangInterface* createClangInterface();

// Lets the GUI run its pending events for at most the given milliseconds
// while a server call waits. None (the default) keeps the GUI waiting.
using ClangEventPump = void (*)(int milliseconds);
void setClangEventPump(ClangEventPump pump);

// Every wait for the server is bounded: a call that gets no reply in
// CallTimeoutMs, or a program that does not end ShutdownTimeoutMs after the
// shutdown request, is killed and the client is dead from then on. A dead
// client sends nothing and answers every operation with the empty result of
// its kind.
class ClangServer : public ClangInterface, private Process, private SharedMemory {
public:
    static constexpr int CallTimeoutMs = 30000;
    static constexpr int ShutdownTimeoutMs = 5000;

    // Throws HException when the block or a semaphore cannot be created.
    explicit ClangServer(const QString& libclangLocation);
    ~ClangServer() override;

    bool isBusy() override;
    void cancel() override;
    bool tryLock() override;
    void unlock() override;
    CXTranslationUnit parseTranslationUnit(const CXUnsavedFile* unsaved, unsigned unsavedCount,
                                           const QStringList& arguments, bool detailedPreprocessingRecord,
                                           bool skipFunctionBodies, bool wantDiagnostics) override;
    int diagnosticCount(CXTranslationUnit tu) override;
    const ClangDiagnostic* nextDiagnostic() override;
    void disposeTranslationUnit(CXTranslationUnit tu) override;
    CXCursor cursorAt(CXTranslationUnit tu, const QString& file, unsigned line, unsigned column) override;
    QString cursorFileLocation(CXCursor cursor, unsigned* line, unsigned* column) override;
    void startCodeCompletion(const QString& file, unsigned line, unsigned column, const CXUnsavedFile* unsaved,
                             unsigned unsavedCount, const QStringList& arguments, const QString& prefix,
                             bool showAllWhenPrefixEmpty, bool includeMacros) override;
    bool isCompletionPending() override;
    bool beginCompletions() override;
    bool nextCompletion(QString* text, QString* insertText, QStringList* chunks, int* currentParameter,
                        int* cursorKind) override;
    int findDefinition(CXTranslationUnit tu, CXCursor* inOut) override;
    void findReferences(CXTranslationUnit tu, const QString& usr) override;
    void findInclusionDirectives(CXTranslationUnit tu) override;
    const ClangLocation* nextLocation() override;
    void visitFile(CXTranslationUnit tu, bool functionDefinitionsOnly, bool outline, const QString& file) override;
    const CodeIndexRecord* nextSymbol() override;
    void skippedRanges(CXTranslationUnit tu, const QString& file) override;
    bool nextSkippedRange(unsigned* startLine, unsigned* endLine) override;
    QString declarationText(CXTranslationUnit tu, CXCursor cursor) override;
    CXCursor cursorReferenced(CXCursor cursor) override;
    QString cursorUSR(CXCursor cursor) override;
    QString cursorSpelling(CXCursor cursor) override;
    bool isNullCursor(CXCursor cursor) override;
    bool equalCursors(CXCursor first, CXCursor second) override;
    CXCursor cursorDefinition(CXCursor cursor) override;
    bool isCursorDefinition(CXCursor cursor) override;

    virtual void outputLine(const char* text);

    // True once the server program has ended or was given up.
    bool isDead() const { return m_dead; }

private:
    void outputLine(bool standardOutput, const char* line) override;

    // Starts a request in the block; false (and nothing written) while dead
    // or while a request is outstanding.
    bool begin(int32_t opcode);
    // Posts the request and, with wait, waits for its reply; true when the
    // reply arrived. Throws RezovoCancelException after the reply of a
    // cancelled call.
    bool call(bool wait);
    // Waits for the return semaphore until the deadline; false when the
    // program ended or was killed for missing it.
    bool waitForReply(int timeoutMs, bool pumpEvents);
    void giveUp(const char* why);
    void markEnded();
    // A request that did not fit, or a reply that failed its checks.
    void refuse(const std::string& why);
    // Posts the built request and takes a string reply.
    QString stringCall();
    CXCursor cursorCall();
    int intCall(int emptyResult);
    bool recordCall(int32_t opcode);

    uint8_t* m_block = nullptr;
    CodeIndex::Writer m_writer{nullptr, 0};
    CodeIndex::ReplyRecords m_records{nullptr, 0};
    // The block still holds the reply of the last parse.
    bool m_parseReplyInBlock = false;
    int m_diagnosticCount = 0;

    NamedSemaphore m_callSemaphore;
    NamedSemaphore m_returnSemaphore;
    char m_sharedMemoryName[128] = {};
    char m_callSemaphoreName[128] = {};
    char m_returnSemaphoreName[128] = {};

    bool m_dead = false;
    bool m_inCall = false;
    bool m_completionOutstanding = false;
    qint64 m_completionDeadline = 0;
    bool m_cancelRequested = false;
    bool m_locked = false;
};
