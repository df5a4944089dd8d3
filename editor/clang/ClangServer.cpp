/*
 * Turns each request of the interface into one exchange with a separate index program. A request
 * claims the shared block through begin, which also drops the previous reply's records, then fills
 * in its fields and strings, and call posts the call semaphore and normally waits on the return
 * semaphore. The reply overwrites the same block, so results must be read before the next request
 * begins. Code completion is the exception: it is posted without waiting and collected by polling,
 * and until then every other request is refused. Once the program has ended or been killed, the
 * object stays dead and answers with empty results.
 */
#include "ClangServer.h"

#include "ClangDLL.h"

#include "base/HException.h"
#include "project/environment/RezovoConfiguration.h"
#include "qtx/Directories.h"
#include "target/RezovoCancelException.h"
#include "toolchains/DravonGCCProjectSystem.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <list>
#include <thread>

using namespace CodeIndex;

namespace {

// Read by createClangInterface when it makes an object, so a change here reaches only interfaces
// created afterwards.
bool g_useServer = false;
QString g_libclangLocation;
ClangEventPump g_eventPump = nullptr;

qint64 monotonicMs()
{
    // The steady clock keeps the deadlines below unaffected when the system time is set forward or
    // back.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long one pass of a wait blocks on the return semaphore; a post ends it
// at once, the pass only bounds how late the program's end is noticed.
constexpr int kWaitSliceMs = 20;

} // namespace

void setClangConfiguration(bool useServer, const QString& libclangLocation)
{
    g_useServer = useServer;
    g_libclangLocation = libclangLocation;
}

void setClangConfigurationFromInstallation()
{
    // Only the exact text 1 selects the server, so a missing setting or "true" gives the
    // in-process client. A missing library setting leaves the location empty, and
    // createClangInterface then returns null.
    const RezovoConfiguration* configuration = rezovoConfiguration();
    setClangConfiguration(configuration->setting(QStringLiteral("clang-server"), QString()) == QLatin1String("1"),
                          configuration->setting(QStringLiteral("clang-library"), QString()));
}

// The caller owns the returned object. Null stands for an unsupported platform, an unset library
// location or a constructor that threw HException, so callers have to test for it.
ClangInterface* createClangInterface()
{
    if (!isClangSupported() || g_libclangLocation.isEmpty())
        return nullptr;
    try {
        if (g_useServer)
            return new ClangServer(g_libclangLocation);
        return new ClangDLL(g_libclangLocation);
    } catch (const HException&) {
        return nullptr;
    }
}

// The pump runs inside blocking calls, on the thread that made the call. Null turns pumping off,
// and waits then only block on the semaphore.
void setClangEventPump(ClangEventPump pump)
{
    g_eventPump = pump;
}

ClangServer::ClangServer(const QString& libclangLocation)
{
    // The three names derive from this process's id alone, so a second server object in the same
    // process would compute the same ones. The program receives them as arguments and opens the
    // same block and semaphores.
    const int processId = Process::currentProcessId();
    std::snprintf(m_sharedMemoryName, sizeof m_sharedMemoryName, "%s", sharedMemoryName(processId).c_str());
    std::snprintf(m_callSemaphoreName, sizeof m_callSemaphoreName, "%s", callSemaphoreName(processId).c_str());
    std::snprintf(m_returnSemaphoreName, sizeof m_returnSemaphoreName, "%s", returnSemaphoreName(processId).c_str());

    // Created afresh and private to this user: nobody else may read the
    // unsaved buffers or forge replies, and no post left over from an
    // earlier run ends the first wait.
    if (!SharedMemory::createExclusive(m_sharedMemoryName, BlockSize))
        throw HException("Failed to create shared memory");
    // The destructor does not run when a constructor throws, so each failing step undoes by hand
    // what the earlier steps created.
    if (!m_callSemaphore.createExclusive(m_callSemaphoreName, 0)) {
        SharedMemory::destroy();
        throw HException("Failed to create call semaphore");
    }
    if (!m_returnSemaphore.createExclusive(m_returnSemaphoreName, 0)) {
        m_callSemaphore.unlink();
        SharedMemory::destroy();
        throw HException("Failed to create return semaphore");
    }
    // Writer and record reader work on the same memory: a reply replaces the request that caused
    // it.
    m_block = static_cast<uint8_t*>(address());
    m_writer = Writer(m_block, BlockSize);
    m_records = ReplyRecords(m_block, BlockSize);

    // Without an installation directory there is no program to start: the
    // first wait then finds none running.
    const QString installation = rezovoDir();
    if (!installation.isEmpty()) {
        const QByteArray program = QFile::encodeName(installation + QLatin1String("/bin/index"));
        const QByteArray location = QFile::encodeName(libclangLocation);
        const QByteArray directory = QFile::encodeName(installation);
        const std::string processIdText = std::to_string(processId);
        // Run without redirection words: the location is passed as it is.
        Process::execute({program.constData(), "-q", location.constData(), m_sharedMemoryName, m_callSemaphoreName,
                          m_returnSemaphoreName, processIdText.c_str()},
                         false, directory.constData(), false, false);
    }

    // The first exchange also shows whether the program runs at all. If it fails, the object still
    // exists, with a null index.
    if (begin(CreateIndex)) {
        m_writer.setInt(A, 0);
        m_writer.setInt(B, 1);
        if (call(true))
            m_index = Header(m_block, BlockSize).index();
    }
}

ClangServer::~ClangServer()
{
    // Taken before the completion is collected, so time spent on that wait is deducted from the
    // time the program gets to exit.
    const qint64 deadline = monotonicMs() + ShutdownTimeoutMs;
    // A completion still being computed is collected first, so that the
    // program takes the shutdown request once it is done.
    if (m_completionOutstanding && !m_dead && waitForReply(ShutdownTimeoutMs, false))
        m_completionOutstanding = false;
    // The block may be written only when no request is in progress. The shutdown request gets no
    // reply wait; the loop below watches for the process to end instead.
    if (!m_dead && !m_inCall && !m_completionOutstanding) {
        m_writer.start(Shutdown);
        m_writer.setIndex(m_index);
        m_callSemaphore.post();
    }
    while (!Process::hasEnded() && monotonicMs() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A program that outlives the deadline is killed and then waited for, so that no child process
    // is left behind. The names are removed only after that.
    if (!Process::hasEnded()) {
        Process::sendSignal(SIGKILL);
        Process::wait();
    }
    m_callSemaphore.unlink();
    m_returnSemaphore.unlink();
    SharedMemory::destroy();
}

bool ClangServer::isBusy()
{
    return (m_inCall || m_completionOutstanding) && !m_dead;
}

// Only sets a flag. The call in progress throws once its wait is over, and a request that starts
// later clears the flag first.
void ClangServer::cancel()
{
    m_cancelRequested = true;
}

// A plain flag, not a mutex: it never blocks, and it keeps apart users that interleave on one
// thread, for instance through the event pump.
bool ClangServer::tryLock()
{
    if (m_locked)
        return false;
    m_locked = true;
    return true;
}

void ClangServer::unlock()
{
    m_locked = false;
}

void ClangServer::outputLine(const char* text)
{
    messages.append(QString::fromUtf8(text));
}

// The flag is ignored, so both kinds of line end up in the same message list.
void ClangServer::outputLine(bool, const char* line)
{
    outputLine(line);
}

// Reports a request or reply that cannot be used but leaves the program running, unlike giveUp, so
// the next request can still succeed.
void ClangServer::refuse(const std::string& why)
{
    messages.append(QString::fromStdString(why));
}

// After a timeout a late reply could be taken for the answer to a later request. Killing the
// program and marking the object dead rules that out.
void ClangServer::giveUp(const char* why)
{
    messages.append(QString::fromLatin1(why));
    Process::sendSignal(SIGKILL);
    Process::wait();
    m_dead = true;
}

void ClangServer::markEnded()
{
    messages.append(QStringLiteral("The code-index server has ended."));
    m_dead = true;
}

// Every request starts here, and a false result means the block must not be touched. This is also
// what stops code run by the event pump from overwriting a request that is still waiting.
bool ClangServer::begin(int32_t opcode)
{
    // The records of the last reply go with the block's contents.
    m_records.clear();
    m_parseReplyInBlock = false;
    if (m_dead || m_inCall || m_completionOutstanding)
        return false;
    m_writer.start(opcode);
    return true;
}

// Expects begin to have succeeded and the fields to be filled. With wait false it returns as soon
// as the request is posted, and true then means only that it was sent.
bool ClangServer::call(bool wait)
{
    if (m_dead || m_inCall)
        return false;
    // A request that overflowed the block is never posted, so the program sees no partial data and
    // no reply is left to collect.
    if (!m_writer.ok()) {
        refuse("code-index request " + std::to_string(Header(m_block, BlockSize).opcode()) +
               " does not fit in the shared block");
        return false;
    }
    m_callSemaphore.post();
    if (!wait)
        return true;
    // Set before waiting because the event pump can run editor code that comes back into this
    // object.
    m_inCall = true;
    m_cancelRequested = false;
    const bool replied = waitForReply(CallTimeoutMs, true);
    m_inCall = false;
    // Looked at only after the wait, so that the reply of a cancelled request is consumed and
    // cannot be mistaken for the next one's. The result is dropped even if it arrived.
    if (m_cancelRequested) {
        m_cancelRequested = false;
        // The exception skips the caller's own unlock, so the lock is released here.
        m_locked = false;
        throw RezovoCancelException();
    }
    return replied;
}

// Returns true once it has taken one post of the return semaphore. The deadline is checked at the
// end of a pass, so even a timeout of 0 waits once, up to 20 ms when not pumping. On a timeout the
// program is killed.
bool ClangServer::waitForReply(int timeoutMs, bool pumpEvents)
{
    const qint64 deadline = monotonicMs() + timeoutMs;
    for (;;) {
        if (m_returnSemaphore.wait(0))
            return true;
        // After a cancel request the pump is no longer run; the loop just waits for the reply in
        // 20 ms slices.
        const bool pumping = pumpEvents && g_eventPump && !m_cancelRequested;
        if (pumping)
            g_eventPump(1);
        if (m_returnSemaphore.waitFor(pumping ? 1 : kWaitSliceMs))
            return true;
        if (Process::hasEnded()) {
            markEnded();
            // The program may have posted its reply just before it ended, so one last look is
            // taken. A call can therefore succeed although the object is now dead.
            return m_returnSemaphore.wait(0);
        }
        if (monotonicMs() >= deadline) {
            giveUp("The code-index server did not answer in time and was stopped.");
            return false;
        }
    }
}

CXTranslationUnit ClangServer::parseTranslationUnit(const CXUnsavedFile* unsaved, unsigned unsavedCount,
                                                    const QStringList& arguments, bool detailedPreprocessingRecord,
                                                    bool skipFunctionBodies, bool wantDiagnostics)
{
    // Reset before begin, so a refused or failed parse does not report the previous parse's count.
    m_diagnosticCount = 0;
    if (!begin(Parse))
        return nullptr;
    m_writer.setIndex(m_index);
    m_writer.setInt(A, int32_t(unsavedCount));
    m_writer.setInt(B, parseOptions(detailedPreprocessingRecord, skipFunctionBodies));
    m_writer.setInt(C, arguments.size());
    m_writer.setInt(D, wantDiagnostics ? 1 : 0);
    m_writer.putString("");
    // The order of strings is part of the request: unsaved files come before the arguments, with A
    // and C telling how many of each follow.
    for (unsigned i = 0; i < unsavedCount; ++i)
        m_writer.putUnsavedFile(unsaved[i]);
    for (const QString& argument : arguments)
        m_writer.putString(argument.toUtf8());
    if (!call(true))
        return nullptr;
    // The unit is a handle from the other process. It is good only for sending back in later
    // requests, not for passing to libclang here.
    const CXTranslationUnit tu = Header(m_block, BlockSize).unit();
    if (wantDiagnostics) {
        // Unreadable diagnostics do not fail the parse: the unit is still returned, with a count
        // of 0.
        if (m_records.start(Parse))
            m_diagnosticCount = m_records.count();
        else
            refuse(m_records.error());
    }
    m_parseReplyInBlock = true;
    return tu;
}

// Ignores its argument and speaks for the latest parse only. It also rewinds the records, so the
// diagnostics can be walked again after each call. Any request in between clears the flag and
// makes the count 0.
int ClangServer::diagnosticCount(CXTranslationUnit)
{
    if (!m_parseReplyInBlock)
        return 0;
    m_records.restart();
    return m_diagnosticCount;
}

const ClangDiagnostic* ClangServer::nextDiagnostic()
{
    return m_parseReplyInBlock ? m_records.nextDiagnostic() : nullptr;
}

void ClangServer::disposeTranslationUnit(CXTranslationUnit tu)
{
    if (!begin(DisposeUnit))
        return;
    m_writer.setUnit(tu);
    call(true);
}

// The last step of requests answered by a cursor; the caller has already begun the request and
// written its fields.
CXCursor ClangServer::cursorCall()
{
    if (!call(true))
        return NullCursor;
    return Header(m_block, BlockSize).cursor(CursorAOffset);
}

QString ClangServer::stringCall()
{
    QString text;
    if (call(true) && !m_records.replyString(&text))
        refuse(m_records.error());
    return text;
}

// The caller picks the result that a failed call should give, because 0 is not the harmless answer
// for every question.
int ClangServer::intCall(int emptyResult)
{
    if (!call(true))
        return emptyResult;
    return Header(m_block, BlockSize).field(A);
}

// The opcode tells the record reader which kind of records the reply holds, so it must be the one
// given to begin.
bool ClangServer::recordCall(int32_t opcode)
{
    if (!call(true))
        return false;
    if (m_records.start(opcode))
        return true;
    refuse(m_records.error());
    return false;
}

CXCursor ClangServer::cursorAt(CXTranslationUnit tu, const QString& file, unsigned line, unsigned column)
{
    if (!begin(CursorAt))
        return NullCursor;
    m_writer.setUnit(tu);
    m_writer.setInt(A, int32_t(line));
    m_writer.setInt(B, int32_t(column));
    m_writer.putString(file.toUtf8());
    return cursorCall();
}

QString ClangServer::cursorFileLocation(CXCursor cursor, unsigned* line, unsigned* column)
{
    // Cleared first so that a refused or failed request leaves 0, which is no valid position.
    // Either pointer may be null.
    if (line)
        *line = 0;
    if (column)
        *column = 0;
    QString file;
    if (!begin(CursorFileLocation))
        return file;
    m_writer.setCursor(CursorAOffset, cursor);
    if (call(true) && !m_records.replyFileLocation(&file, line, column))
        refuse(m_records.error());
    return file;
}

void ClangServer::startCodeCompletion(const QString& file, unsigned line, unsigned column, const CXUnsavedFile* unsaved,
                                      unsigned unsavedCount, const QStringList& arguments, const QString& prefix,
                                      bool showAllWhenPrefixEmpty, bool includeMacros)
{
    // The old results go even if the new request is refused, so the editor cannot show completions
    // for an earlier position.
    m_records.dropCompletions();
    if (!begin(CodeCompletion))
        return;
    m_writer.setInt(A, int32_t(unsavedCount));
    m_writer.setInt(B, int32_t(line));
    m_writer.setInt(C, int32_t(column));
    m_writer.setInt(D, arguments.size());
    // Two independent options share one field as bits.
    m_writer.setInt(E, (showAllWhenPrefixEmpty ? ShowAllWhenPrefixEmpty : 0) | (includeMacros ? IncludeMacros : 0));
    m_writer.putString(file.toUtf8());
    for (unsigned i = 0; i < unsavedCount; ++i)
        m_writer.putUnsavedFile(unsaved[i]);
    for (const QString& argument : arguments)
        m_writer.putString(argument.toUtf8());
    m_writer.putString(prefix.toUtf8());
    if (!call(false))
        return;
    // From here begin refuses other requests until isCompletionPending has collected the reply or
    // given up. The deadline is stored because no wait loop is running to keep it.
    m_completionOutstanding = true;
    m_completionDeadline = monotonicMs() + CallTimeoutMs;
}

// Never blocks, and has to be polled: this is where the reply is collected and the block freed for
// other requests. False means only that waiting is over, whether with results, an unreadable reply
// or a dead server.
bool ClangServer::isCompletionPending()
{
    if (!m_completionOutstanding)
        return false;
    // The reply is tested before the process state, so results posted just before the program
    // ended are still taken.
    if (!m_dead && m_returnSemaphore.wait(0)) {
        m_completionOutstanding = false;
        if (!m_records.takeCompletions())
            refuse(m_records.error());
        return false;
    }
    // A dead server has no results to give: the editor's poll must end.
    if (!m_dead) {
        if (!Process::hasEnded()) {
            if (monotonicMs() < m_completionDeadline)
                return true;
            giveUp("The code-index server did not complete in time and was stopped.");
        } else {
            markEnded();
        }
    }
    m_completionOutstanding = false;
    return false;
}

bool ClangServer::beginCompletions()
{
    return m_records.beginCompletions();
}

bool ClangServer::nextCompletion(QString* text, QString* insertText, QStringList* chunks, int* currentParameter,
                                 int* cursorKind)
{
    return m_records.nextCompletion(text, insertText, chunks, currentParameter, cursorKind);
}

// The cursor is left as it was if the request is refused or fails. Any reply overwrites it, even
// one whose result is 0, so callers should check the result before using it.
int ClangServer::findDefinition(CXTranslationUnit tu, CXCursor* inOut)
{
    if (!inOut || !begin(FindDefinition))
        return 0;
    m_writer.setUnit(tu);
    m_writer.setCursor(CursorAOffset, *inOut);
    if (!call(true))
        return 0;
    const Header header(m_block, BlockSize);
    *inOut = header.cursor(CursorAOffset);
    return header.field(A);
}

// Leaves its results in the same reader as findInclusionDirectives, and nextLocation walks
// whichever ran last. A failure is seen only as an empty walk.
void ClangServer::findReferences(CXTranslationUnit tu, const QString& usr)
{
    if (!begin(FindReferences))
        return;
    m_writer.setUnit(tu);
    m_writer.putString(usr.toUtf8());
    recordCall(FindReferences);
}

void ClangServer::findInclusionDirectives(CXTranslationUnit tu)
{
    if (!begin(FindInclusionDirectives))
        return;
    m_writer.setUnit(tu);
    recordCall(FindInclusionDirectives);
}

const ClangLocation* ClangServer::nextLocation()
{
    return m_records.nextLocation();
}

void ClangServer::visitFile(CXTranslationUnit tu, bool functionDefinitionsOnly, bool outline, const QString& file)
{
    if (!begin(VisitFile))
        return;
    m_writer.setUnit(tu);
    // Definitions win over outline: with both flags set the mode is DefinitionsMode, and with
    // neither it is IndexMode.
    m_writer.setInt(A, functionDefinitionsOnly ? DefinitionsMode : outline ? OutlineMode : IndexMode);
    m_writer.putString(file.toUtf8());
    recordCall(VisitFile);
}

const CodeIndexRecord* ClangServer::nextSymbol()
{
    return m_records.nextSymbol();
}

void ClangServer::skippedRanges(CXTranslationUnit tu, const QString& file)
{
    if (!begin(SkippedRanges))
        return;
    m_writer.setUnit(tu);
    m_writer.putString(file.toUtf8());
    recordCall(SkippedRanges);
}

bool ClangServer::nextSkippedRange(unsigned* startLine, unsigned* endLine)
{
    return m_records.nextSkippedRange(startLine, endLine);
}

QString ClangServer::declarationText(CXTranslationUnit tu, CXCursor cursor)
{
    if (!begin(DeclarationText))
        return QString();
    m_writer.setUnit(tu);
    m_writer.setCursor(CursorAOffset, cursor);
    return stringCall();
}

CXCursor ClangServer::cursorReferenced(CXCursor cursor)
{
    if (!begin(CursorReferenced))
        return NullCursor;
    m_writer.setCursor(CursorAOffset, cursor);
    return cursorCall();
}

QString ClangServer::cursorUSR(CXCursor cursor)
{
    if (!begin(CursorUSR))
        return QString();
    m_writer.setCursor(CursorAOffset, cursor);
    return stringCall();
}

QString ClangServer::cursorSpelling(CXCursor cursor)
{
    if (!begin(CursorSpelling))
        return QString();
    m_writer.setCursor(CursorAOffset, cursor);
    return stringCall();
}

bool ClangServer::isNullCursor(CXCursor cursor)
{
    // Without a server no cursor can be used.
    if (!begin(IsNullCursor))
        return true;
    m_writer.setCursor(CursorAOffset, cursor);
    // A failed call yields 1 and so counts as null, in line with the refusal above.
    return intCall(1) != 0;
}

bool ClangServer::equalCursors(CXCursor first, CXCursor second)
{
    if (!begin(EqualCursors))
        return false;
    m_writer.setCursor(CursorAOffset, first);
    m_writer.setCursor(CursorBOffset, second);
    // Here a failed call yields 0, so cursors that could not be compared count as different.
    return intCall(0) != 0;
}

CXCursor ClangServer::cursorDefinition(CXCursor cursor)
{
    if (!begin(CursorDefinition))
        return NullCursor;
    m_writer.setCursor(CursorAOffset, cursor);
    return cursorCall();
}

// Replaces the base class's test of the kind range with the program's answer; a refused or failed
// request counts as no definition.
bool ClangServer::isCursorDefinition(CXCursor cursor)
{
    if (!begin(IsCursorDefinition))
        return false;
    m_writer.setCursor(CursorAOffset, cursor);
    return intCall(0) != 0;
}
