// The server client's own behaviour: the names, the block and the program's
// arguments, the bounds on every wait, cancellation, the death of the
// program, and replies that are broken. The real server is driven where it
// can show the behaviour; a scripted fake replays the replies it never
// gives.
#include "ClangTestSupport.h"

#include "editor/clang/CodeIndexProtocol.h"
#include "target/RezovoCancelException.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <thread>

using namespace CodeIndex;

namespace {

// On Linux a POSIX shared memory object appears as a file in /dev/shm. The block's name has no
// leading slash and the semaphores' names have one, so both forms are taken:
// "index_42_shared_memory" becomes "/dev/shm/index_42_shared_memory".
std::string shmFile(const std::string& name)
{
    return "/dev/shm/" + (name[0] == '/' ? name.substr(1) : name);
}

// glibc keeps the named semaphore "/x" in the file "sem.x". The name must start with a slash,
// since its first character is dropped unseen.
std::string semaphoreFile(const std::string& name)
{
    return "/dev/shm/sem." + name.substr(1);
}

// The names of this process's block and semaphores, as files.
std::vector<std::string> nameFiles()
{
    // The names contain the process id, so a forked child has names of its own. The block comes
    // first in the list, and tests rely on that by using element 0.
    const int pid = getpid();
    return {shmFile(sharedMemoryName(pid)), semaphoreFile(callSemaphoreName(pid)),
            semaphoreFile(returnSemaphoreName(pid))};
}

// The running child program of this process named comm; 0 when none.
pid_t childNamed(const char* comm)
{
    pid_t found = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        // A stat line reads like "321 (index) S 300 ...": id, name in parentheses, state, parent.
        // The name may itself contain spaces and parentheses, so it is taken from the first
        // opening to the last closing one, and state and parent are scanned after that. Entries of
        // /proc that are no processes give no such line and are skipped.
        const std::string stat = readFile(std::string("/proc/") + entry->d_name + "/stat");
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        char state = 0;
        int parent = 0;
        if (open == std::string::npos || close == std::string::npos ||
            std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2)
            continue;
        // A zombie still has its entry although the program has ended, so it does not count as
        // running.
        if (parent == getpid() && state != 'Z' && stat.substr(open + 1, close - open - 1) == comm)
            found = std::atoi(entry->d_name);
    }
    if (proc)
        closedir(proc);
    return found;
}

void processEvents(int milliseconds)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, milliseconds);
}

// The pump is process-wide: each test that turns it on turns it off again.
struct EventPumpOn {
    // The application object is made before the pump is set, because the client may run events
    // from its next wait on.
    EventPumpOn()
    {
        application();
        setClangEventPump(processEvents);
    }
    // Done in a destructor so that the pump is also turned off when a failed ASSERT leaves the
    // test early.
    ~EventPumpOn() { setClangEventPump(nullptr); }
};

// Each test gets a fresh client with a real index program behind it, and TearDown checks that
// destroying the client leaves neither names nor processes behind. Tests steer the program with
// signals to pid, and set pid to 0 once the program is gone or is to be left to the client.
class RealServer : public testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<ClangServer>(QStringLiteral(ZQ_LIBCLANG));
        pid = childNamed("index");
        ASSERT_GT(pid, 0);
        ASSERT_FALSE(server->isDead());
    }

    void TearDown() override
    {
        // A test may leave the program stopped, and a stopped program cannot react to the
        // shutdown; without SIGCONT the reset would wait for its full bound. The check for 0
        // matters because kill with pid 0 signals the whole process group, the test program
        // included.
        if (pid > 0)
            kill(pid, SIGCONT);
        server.reset();
        // These checks come after the reset, since the client's destructor is what removes the
        // names and reaps the program. For a test that has already destroyed its client the reset
        // does nothing.
        for (const std::string& file : nameFiles())
            EXPECT_FALSE(fileExists(file)) << file;
        EXPECT_EQ(zombieChildren(), 0);
        EXPECT_EQ(childNamed("index"), 0);
    }

    // The source exists just as an unsaved buffer, so the tests need no file on disk. The result
    // is null when the call fails.
    CXTranslationUnit parseSmall()
    {
        const CXUnsavedFile file = unsaved.file();
        return server->parseTranslationUnit(&file, 1, {QStringLiteral("/virtual/small.c")}, false, false, false);
    }

    // Positions used in the tests refer to this line: column 5 is the start of "twice" and column
    // 27 the x after "return".
    const UnsavedBuffer unsaved{"/virtual/small.c", "int twice(int x) { return x + x; }\n"};
    std::unique_ptr<ClangServer> server;
    pid_t pid = 0;

private:
    // A member's constructor runs before SetUp, so the installation directory is set by the time
    // SetUp starts the program from it.
    struct Staged {
        Staged() { useStagedInstallation(); }
    } m_staged;
};

TEST_F(RealServer, NamesBlockAndArgumentsAreThoseOfTheProtocol)
{
    const std::vector<std::string> files = nameFiles();
    struct stat st;
    ASSERT_EQ(stat(files[0].c_str(), &st), 0);
    // 256 MiB, written out as a number so that a changed block size shows up here: client and
    // program must agree on it.
    EXPECT_EQ(st.st_size, 268435456);
    for (const std::string& file : files) {
        ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
        // The names are visible to every user of the machine, so block and semaphores must be
        // readable and writable by their owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
        EXPECT_EQ(st.st_uid, geteuid()) << file;
    }
    std::string commandLine = readFile("/proc/" + std::to_string(pid) + "/cmdline");
    // The kernel ends each argument in cmdline with a NUL, the last one too, which is why the
    // expected text ends with a newline.
    std::replace(commandLine.begin(), commandLine.end(), '\0', '\n');
    const std::string processId = std::to_string(getpid());
    EXPECT_EQ(commandLine, rezovoDir().toStdString() + "/bin/index\n-q\n" ZQ_LIBCLANG "\nindex_" + processId +
                               "_shared_memory\n/index_" + processId + "_call_semaphore\n/index_" + processId +
                               "_ret_semaphore\n" + processId + "\n");
    // cwd is a symbolic link, so it is resolved before comparing.
    EXPECT_EQ(QFileInfo(QString::fromStdString("/proc/" + std::to_string(pid) + "/cwd")).canonicalFilePath(),
              rezovoDir());
    EXPECT_TRUE(parseSmall());
}

TEST_F(RealServer, KilledDuringACallTheClientIsDeadAndTouchesTheBlockNoMore)
{
    CXTranslationUnit tu = parseSmall();
    ASSERT_TRUE(tu);
    // Fetched while the program still answers, because the calls after its death need a cursor
    // that was once good.
    const CXCursor cursor = server->cursorAt(tu, QStringLiteral("/virtual/small.c"), 1, 5);
    // Stopping the program first makes sure that no reply can come. The kill follows 100 ms later
    // from another thread, when cursorUSR is expected to be waiting, so that the death has to be
    // noticed inside the wait.
    kill(pid, SIGSTOP);
    std::thread killer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(pid, SIGKILL);
    });
    EXPECT_EQ(server->cursorUSR(cursor), QString());
    killer.join();
    EXPECT_TRUE(server->isDead());
    EXPECT_FALSE(server->isBusy());
    EXPECT_TRUE(server->messages.contains(QStringLiteral("The code-index server has ended.")));

    // The names outlive the program until the client is destroyed, so the block can still be
    // opened by name. This second, read-only view shows whatever the client writes to its own.
    const int fd = shm_open(sharedMemoryName(getpid()).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    void* view = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    ASSERT_NE(view, MAP_FAILED);
    const std::string before(static_cast<const char*>(view), 4096);
    // From here each operation runs on the dead client. Each must give its empty result, all of
    // them together must take less than a second, so none may sit out a call timeout, and the
    // first page of the block must stay as it was.
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(parseSmall(), nullptr);
    EXPECT_TRUE(server->isNullCursor(server->cursorAt(tu, QStringLiteral("/virtual/small.c"), 1, 5)));
    EXPECT_EQ(server->cursorSpelling(cursor), QString());
    server->visitFile(tu, false, false, QString());
    EXPECT_EQ(server->nextSymbol(), nullptr);
    server->startCodeCompletion(QStringLiteral("/virtual/small.c"), 1, 1, nullptr, 0, {}, QString(), true, false);
    EXPECT_FALSE(server->isCompletionPending());
    EXPECT_FALSE(server->beginCompletions());
    server->disposeTranslationUnit(tu);
    EXPECT_LT(msSince(start), 1000);
    EXPECT_EQ(std::string(static_cast<const char*>(view), 4096), before);
    munmap(view, 4096);
    // The process is gone and its number may be given to another one, so TearDown must not signal
    // it.
    pid = 0;
}

TEST_F(RealServer, CancelDuringAWaitThrowsAfterTheReplyAndFreesTheLock)
{
    EventPumpOn pump;
    ASSERT_TRUE(server->tryLock());
    // The lock does not nest: a second attempt fails even from the thread that holds it.
    EXPECT_FALSE(server->tryLock());
    kill(pid, SIGSTOP);
    // The reply comes once the program runs again; the cancel is made by an
    // event that the waiting call lets run.
    std::thread resume([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGCONT);
    });
    bool busyInEvent = false;
    // The timer can fire only while parseSmall pumps events, about 20 ms into its wait. It
    // therefore sees the client busy and cancels a call that is already under way.
    QTimer::singleShot(20, [&] {
        busyInEvent = server->isBusy();
        server->cancel();
    });
    const Clock::time_point start = Clock::now();
    // The program has the request by now and its reply still arrives. The client must take that
    // reply before it throws, or the next call would read it as its own.
    EXPECT_THROW(parseSmall(), RezovoCancelException);
    resume.join();
    // The program resumes after 300 ms and the cancel comes at 20 ms, so a wait of at least 250 ms
    // shows that the exception followed the reply. The 50 ms of slack are there because the other
    // thread starts sleeping before the clock is read.
    EXPECT_GE(msSince(start), 250);
    EXPECT_TRUE(busyInEvent);
    EXPECT_FALSE(server->isBusy());
    // The lock taken at the top was not released by the test; the cancelled call must have done
    // it.
    EXPECT_TRUE(server->tryLock());
    // The dropped reply leaves the conversation in step.
    CXTranslationUnit tu = parseSmall();
    ASSERT_TRUE(tu);
    EXPECT_EQ(server->cursorSpelling(server->cursorAt(tu, QStringLiteral("/virtual/small.c"), 1, 5)),
              QStringLiteral("twice"));
    server->disposeTranslationUnit(tu);
}

TEST_F(RealServer, AStoppedServerIsGivenUpAfterTheCallBound)
{
    kill(pid, SIGSTOP);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(parseSmall(), nullptr);
    const long long waited = msSince(start);
    // The lower bound shows that a slow program gets its whole time, the upper one that the wait
    // ends; the 5 seconds are room for a busy machine.
    EXPECT_GE(waited, ClangServer::CallTimeoutMs);
    EXPECT_LT(waited, ClangServer::CallTimeoutMs + 5000);
    EXPECT_TRUE(server->isDead());
    EXPECT_FALSE(server->isBusy());
    // With pid 0 TearDown sends no SIGCONT, so its checks show that the client itself removed the
    // stopped program.
    pid = 0;
}

TEST_F(RealServer, DestructionOfAStoppedServerIsBounded)
{
    kill(pid, SIGSTOP);
    const Clock::time_point start = Clock::now();
    server.reset();
    const long long waited = msSince(start);
    // The destructor gives the program its full time to end by itself before it gives up waiting.
    // TearDown then checks that the stopped program is gone all the same.
    EXPECT_GE(waited, ClangServer::ShutdownTimeoutMs);
    EXPECT_LT(waited, ClangServer::ShutdownTimeoutMs + 3000);
    pid = 0;
}

TEST_F(RealServer, DestructionCollectsAnOutstandingCompletionFirst)
{
    // The call returns without waiting for the result, so the client is destroyed while a reply is
    // still due. The destructor has to deal with that reply before the shutdown, and both together
    // must stay under 3 seconds.
    const CXUnsavedFile file = unsaved.file();
    server->startCodeCompletion(QStringLiteral("/virtual/small.c"), 1, 27, &file, 1,
                                {QStringLiteral("/virtual/small.c")}, QString(), true, false);
    EXPECT_TRUE(server->isBusy());
    const Clock::time_point start = Clock::now();
    server.reset();
    EXPECT_LT(msSince(start), 3000);
    pid = 0;
}

TEST_F(RealServer, ACompletionPollEndsWhenTheServerDies)
{
    const CXUnsavedFile file = unsaved.file();
    // Stopped before the request is made, so the completion is certain to be pending when the
    // program is killed.
    kill(pid, SIGSTOP);
    server->startCodeCompletion(QStringLiteral("/virtual/small.c"), 1, 27, &file, 1,
                                {QStringLiteral("/virtual/small.c")}, QString(), true, false);
    EXPECT_TRUE(server->isCompletionPending());
    EXPECT_TRUE(server->isBusy());
    kill(pid, SIGKILL);
    const Clock::time_point start = Clock::now();
    // isCompletionPending is the one client call in this loop, so the poll itself has to discover
    // the death. The 5 seconds keep the test from hanging if it does not.
    while (server->isCompletionPending() && msSince(start) < 5000)
        usleep(1000);
    EXPECT_LT(msSince(start), 5000);
    EXPECT_FALSE(server->isCompletionPending());
    EXPECT_FALSE(server->beginCompletions());
    EXPECT_TRUE(server->isDead());
    pid = 0;
}

TEST_F(RealServer, ACompletionWithNoEntriesEndsThePollWithNothing)
{
    const CXUnsavedFile file = unsaved.file();
    // No candidate starts with this prefix, and showing everything is off, so the filter leaves
    // nothing.
    server->startCodeCompletion(QStringLiteral("/virtual/small.c"), 1, 27, &file, 1,
                                {QStringLiteral("/virtual/small.c")}, QStringLiteral("zzzznothing"), false, false);
    awaitCompletions(*server);
    EXPECT_FALSE(server->isCompletionPending());
    EXPECT_FALSE(server->beginCompletions());
    // There is no entry to write, so null outputs will do.
    EXPECT_FALSE(server->nextCompletion(nullptr, nullptr, nullptr, nullptr, nullptr));
    // An empty result is a normal answer, not a failure, so nothing is reported.
    EXPECT_TRUE(server->messages.isEmpty());
}

// An editor that ends without destroying its client: its server notices,
// removes the editor's names and ends.
TEST(ServerNames, AServerWhoseEditorIsGoneEndsAndRemovesTheNames)
{
    useStagedInstallation();
    PipeSignal started;
    const pid_t editor = forkChild([&] {
        // Left undeleted on purpose: the child must end without the client's destructor, which
        // would remove the names and end the program.
        new ClangServer(QStringLiteral(ZQ_LIBCLANG));
        started.raise();
        return 0;
    });
    ASSERT_TRUE(started.wait());
    EXPECT_EQ(waitChild(editor), 0);
    // Built from the child's process id; nameFiles() would give this process's own names.
    const std::vector<std::string> files = {shmFile(sharedMemoryName(editor)), semaphoreFile(callSemaphoreName(editor)),
                                            semaphoreFile(returnSemaphoreName(editor))};
    auto anyLeft = [&] {
        return std::any_of(files.begin(), files.end(), [](const std::string& file) { return fileExists(file); });
    };
    const std::string editorId = std::to_string(editor);
    // The program's parent has ended and it now has another one, so childNamed cannot find it. It
    // is searched for among all processes by the block name in its arguments.
    auto serverLeft = [&] {
        bool found = false;
        DIR* proc = opendir("/proc");
        while (dirent* entry = proc ? readdir(proc) : nullptr) {
            const std::string commandLine = readFile(std::string("/proc/") + entry->d_name + "/cmdline");
            found = found || commandLine.find("index_" + editorId + "_shared_memory") != std::string::npos;
        }
        if (proc)
            closedir(proc);
        return found;
    };
    const Clock::time_point start = Clock::now();
    // Names and process may vanish at different moments, so the loop waits for both, for at most
    // 10 seconds.
    while ((anyLeft() || serverLeft()) && msSince(start) < 10000)
        usleep(10000);
    EXPECT_FALSE(anyLeft());
    EXPECT_FALSE(serverLeft());
}

// Names left by another run with the same process id, one semaphore posted:
// they are replaced, so that the stale post ends no wait early.
TEST(ServerNames, LeftoversOfAnEarlierRunAreReplaced)
{
    useStagedInstallation();
    const int processId = getpid();
    const int fd = shm_open(sharedMemoryName(processId).c_str(), O_CREAT | O_RDWR, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    // Junk where the index handle is kept: a client that took over the old block could mistake it
    // for an index.
    ASSERT_EQ(pwrite(fd, "\xde\xad\xbe\xef\xde\xad\xbe\xef", 8, IndexOffset), 8);
    close(fd);
    // Starts with the value 1, so the first wait on it would return before any reply was written.
    // sem_close closes the handle but leaves the name in place.
    sem_t* stale = sem_open(returnSemaphoreName(processId).c_str(), O_CREAT, 0666, 1);
    ASSERT_NE(stale, SEM_FAILED);
    sem_close(stale);

    ClangServer server{QStringLiteral(ZQ_LIBCLANG)};
    struct stat st;
    ASSERT_EQ(stat(nameFiles()[0].c_str(), &st), 0);
    // Neither the size of 4096 bytes nor the wider mode of the planted block may survive, which
    // shows that it was replaced and not reused.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 268435456);
    const UnsavedBuffer buffer{"/virtual/small.c", "int x;\n"};
    const CXUnsavedFile file = buffer.file();
    CXTranslationUnit tu =
        server.parseTranslationUnit(&file, 1, {QStringLiteral("/virtual/small.c")}, false, false, false);
    EXPECT_TRUE(tu);
    server.disposeTranslationUnit(tu);
}

// The factory in a forked child, which may change its user or its mounts;
// 77 when the child cannot prepare.
int factoryInChild(const std::function<bool()>& prepare, pid_t* child = nullptr)
{
    const pid_t pid = forkChild([&] {
        // Ends the child by a signal if the factory hangs, so that waitChild returns and the test
        // fails instead of blocking.
        alarm(20);
        if (!prepare())
            return 77;
        setClangConfiguration(true, QStringLiteral(ZQ_LIBCLANG));
        std::unique_ptr<ClangInterface> clang(createClangInterface());
        // The factory tells no reason, so the client is also constructed directly to obtain the
        // message. The child returns 0 only when the factory gave null and the message is the
        // expected one.
        const std::string message = messageOf([] { ClangServer server{QStringLiteral(ZQ_LIBCLANG)}; });
        return !clang && message == "Failed to create shared memory" ? 0 : 1;
    });
    // The names depend on the child's id, which the caller may need for removing them.
    if (child)
        *child = pid;
    return waitChild(pid);
}

TEST(ServerNames, NamesAnotherUserHoldsMakeTheFactoryReturnNull)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a name as another user";
    useStagedInstallation();
    // The child's name is planted by root before the child becomes nobody.
    pid_t child = 0;
    const int status = factoryInChild(
        [] {
            const int fd = shm_open(sharedMemoryName(getpid()).c_str(), O_CREAT | O_RDWR, 0666);
            // The mode given to shm_open is narrowed by the umask, so it is set again. Anyone can
            // then open the block, but it still belongs to root, and in the sticky /dev/shm
            // another user cannot unlink it.
            const bool planted = fd >= 0 && fchmod(fd, 0666) == 0;
            if (fd >= 0)
                close(fd);
            // The group is changed first, because after setuid the process no longer has the right
            // to change it.
            return planted && setgid(65534) == 0 && setuid(65534) == 0;
        },
        &child);
    // The child could not remove the name as nobody, so the parent does, before the check.
    shm_unlink(sharedMemoryName(child).c_str());
    EXPECT_EQ(status, 0);
}

TEST(ServerNames, ASharedMemoryFileSystemTooSmallForTheBlockFailsCleanly)
{
    useStagedInstallation();
    const int status = factoryInChild([] {
        // The private remount keeps the new mount from spreading to the rest of the system, so the
        // small /dev/shm exists for the child alone. Its 64 MiB cannot hold the block of 256 MiB.
        // A tmpfs accepts a larger ftruncate and raises SIGBUS when missing pages are touched, so
        // the shortage has to be found while the block is being created.
        return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=64m") == 0;
    });
    if (status == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 0);
}

// The fake server's installation: bin/index is the fake, and the replies it
// plays are files beside it.
class FakeServer : public testing::Test {
protected:
    void SetUp() override
    {
        // The directory and the link must exist before any client is made, because the client
        // starts bin/index from the installation directory set here.
        ASSERT_EQ(mkdir(installation.path("bin").c_str(), 0755), 0);
        ASSERT_EQ(symlink(std::string(ZQ_FAKE_INDEX).c_str(), installation.path("bin/index").c_str()), 0);
        setRezovoDirFromExecutable(QString::fromStdString(installation.path("bin/index")), 1);
        // A client's first request is CreateIndex, so this reply is prepared for every test.
        reply(CreateIndex, [](Writer& writer) { writer.setIndex(reinterpret_cast<CXIndex>(0x1234)); });
    }

    // Saves a reply as "reply-" and the opcode, up to the last byte that build wrote. It must be
    // called before the client sends that request. With fill an empty "fill-" file is put beside
    // it; the cases that use it have a string or record that is missing its end.
    void reply(int32_t opcode, const std::function<void(Writer&)>& build, bool fill = false)
    {
        std::vector<uint8_t> block(DataOffset + 65536);
        Writer writer(block.data(), block.size());
        writer.startReply();
        build(writer);
        installation.write("reply-" + std::to_string(opcode),
                           std::string(reinterpret_cast<const char*>(block.data()), DataOffset + writer.dataLength()));
        if (fill)
            installation.write("fill-" + std::to_string(opcode), "");
    }

    // Requests are numbered from 1 in the order they were sent: CreateIndex is 1, the test's first
    // own call is 2.
    std::string request(int number) { return readFile(installation.path("request-" + std::to_string(number))); }

    TempDir installation;
};

TEST_F(FakeServer, AParseRequestIsWrittenAsTheProtocolSays)
{
    reply(Parse, [](Writer& writer) {
        writer.setUnit(reinterpret_cast<CXTranslationUnit>(0x5678));
        writer.setInt(A, 0);
    });
    {
        // The inner scope destroys the client before the files written by the fake are read.
        ClangServer server{QStringLiteral("/lib/libclang.so")};
        EXPECT_EQ(server.index(), reinterpret_cast<CXIndex>(0x1234));
        const CXUnsavedFile empty = {"u.c", "", 0};
        CXTranslationUnit tu = server.parseTranslationUnit(
            &empty, 1, {QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("u.c")}, false, false, false);
        EXPECT_EQ(tu, reinterpret_cast<CXTranslationUnit>(0x5678));
        EXPECT_EQ(server.diagnosticCount(tu), 0);
        EXPECT_EQ(server.nextDiagnostic(), nullptr);
    }
    const std::string create = request(1);
    ASSERT_GE(create.size(), size_t(DataOffset));
    const Header createHeader(reinterpret_cast<const uint8_t*>(create.data()), create.size());
    EXPECT_EQ(createHeader.opcode(), CreateIndex);
    EXPECT_EQ(createHeader.field(A), 0);
    EXPECT_EQ(createHeader.field(B), 1);

    const std::string parse = request(2);
    // The 18 bytes are one for an empty string, four for "u.c" with its terminator, four zero
    // bytes for the length of the empty file, then 3, 2 and 4 for the arguments "-x", "c" and
    // "u.c".
    ASSERT_GE(parse.size(), size_t(DataOffset + 18));
    const Header header(reinterpret_cast<const uint8_t*>(parse.data()), parse.size());
    EXPECT_EQ(header.opcode(), Parse);
    EXPECT_EQ(header.index(), reinterpret_cast<CXIndex>(0x1234));
    EXPECT_EQ(std::vector<int>({header.field(A), header.field(B), header.field(C), header.field(D)}),
              std::vector<int>({1, 8, 3, 0}));
    // The length is passed along because the text contains NULs, at the first of which a plain
    // literal would end.
    EXPECT_EQ(parse.substr(DataOffset, 18),
              std::string("\x00\x75\x2E\x63\x00\x00\x00\x00\x00\x2D\x78\x00\x63\x00\x75\x2E\x63\x00", 18));

    EXPECT_EQ(readFile(installation.path("arguments")),
              installation.path("bin/index") + "\n-q\n/lib/libclang.so\nindex_" + std::to_string(getpid()) +
                  "_shared_memory\n/index_" + std::to_string(getpid()) + "_call_semaphore\n/index_" +
                  std::to_string(getpid()) + "_ret_semaphore\n" + std::to_string(getpid()) + "\n");
}

// A reply that fails its checks is a failed call: the empty result, one
// line in messages, and nothing read past the block.
struct BrokenReply {
    const char* name;
    int32_t opcode;
    std::function<void(Writer&)> build;
    bool fill;
    // Runs the operation; true when its result is the empty one.
    std::function<bool(ClangServer&)> emptyResult;
};

// A made-up handle: the tests compare it and pass it back, and nothing here follows the pointer.
const CXTranslationUnit kUnit = reinterpret_cast<CXTranslationUnit>(0x5678);

bool noSymbols(ClangServer& server)
{
    server.visitFile(kUnit, false, false, QString());
    return server.nextSymbol() == nullptr;
}

bool noLocations(ClangServer& server)
{
    server.findReferences(kUnit, QStringLiteral("c:@F@f"));
    return server.nextLocation() == nullptr;
}

bool noCompletions(ClangServer& server)
{
    server.startCodeCompletion(QStringLiteral("u.c"), 1, 1, nullptr, 0, {}, QString(), true, false);
    awaitCompletions(server);
    // nextCompletion is asked even though beginCompletions said no, since a caller that ignores
    // the answer must not get a broken entry either.
    return !server.beginCompletions() && !server.nextCompletion(nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
std::string printable(const testing::TestParamInfo<BrokenReply>& info)
{
    return info.param.name;
}

// FakeServer already is a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second such base.
class BrokenReplies : public FakeServer, public testing::WithParamInterface<BrokenReply> {};

TEST_P(BrokenReplies, AreFailedCalls)
{
    const BrokenReply& broken = GetParam();
    reply(broken.opcode, broken.build, broken.fill);
    ClangServer server{QStringLiteral("/lib/libclang.so")};
    EXPECT_TRUE(broken.emptyResult(server));
    // Exactly one message: the failure is reported, but not again by the calls that follow it. The
    // program is alive and in step, so one bad reply must not make the client dead.
    EXPECT_EQ(server.messages.size(), 1) << server.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(server.isDead());
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, BrokenReplies,
    testing::Values(
        BrokenReply{"SymbolCountPastTheBlock", VisitFile, [](Writer& w) { w.setInt(A, 2000000000); }, false, noSymbols},
        BrokenReply{"NegativeSymbolCount", VisitFile, [](Writer& w) { w.setInt(A, -3); }, false, noSymbols},
        BrokenReply{"SymbolStringWithoutEnd", VisitFile, [](Writer& w) { w.setInt(A, 1); }, true, noSymbols},
        BrokenReply{"OneOfTwoLocations", FindReferences,
                    [](Writer& w) {
                        // Two locations are promised and one is written. The first is whole, yet
                        // it must not be handed out, because the reply is refused altogether.
                        w.setInt(A, 2);
                        writeLocation(w, ClangLocation{QStringLiteral("u.c"), 1, 1});
                    },
                    true, noLocations},
        BrokenReply{"RangeCountJustPastTheBlock", SkippedRanges,
                    [](Writer& w) { w.setInt(A, int32_t((BlockSize - DataOffset) / RangeRecordSize + 1)); }, false,
                    [](ClangServer& server) {
                        // The count in this reply is one more than the records that fit between
                        // DataOffset and the end of the block, the smallest count that has to be
                        // refused.
                        server.skippedRanges(kUnit, QString());
                        return !server.nextSkippedRange(nullptr, nullptr);
                    }},
        BrokenReply{"DiagnosticsShortOfTheCount", Parse,
                    [](Writer& w) {
                        w.setUnit(kUnit);
                        w.setInt(A, 2);
                        writeDiagnostic(w, ClangDiagnostic{QStringLiteral("u.c"), 1, 1, QStringLiteral("m"), 3});
                    },
                    true,
                    [](ClangServer& server) {
                        // The unit is good; only its diagnostics are dropped.
                        CXTranslationUnit tu =
                            server.parseTranslationUnit(nullptr, 0, {QStringLiteral("u.c")}, false, false, true);
                        // One diagnostic was complete, but the count drops to 0: the list is taken
                        // whole or not at all.
                        return tu == kUnit && server.diagnosticCount(tu) == 0 && !server.nextDiagnostic();
                    }},
        BrokenReply{"UsrWithoutEnd", CursorUSR, [](Writer&) {}, true,
                    [](ClangServer& server) { return server.cursorUSR(NullCursor).isEmpty(); }},
        BrokenReply{"FileNameWithoutEnd", CursorFileLocation,
                    [](Writer& w) {
                        w.setInt(A, 7);
                        w.setInt(B, 8);
                    },
                    true,
                    [](ClangServer& server) {
                        // Both start at 1 so that the test can tell zeros written by the client
                        // from outputs left alone; the 7 and 8 of the reply must not appear
                        // either.
                        unsigned line = 1;
                        unsigned column = 1;
                        return server.cursorFileLocation(NullCursor, &line, &column).isEmpty() && line == 0 &&
                               column == 0;
                    }},
        BrokenReply{"DeclarationWithoutEnd", DeclarationText, [](Writer&) {}, true,
                    [](ClangServer& server) { return server.declarationText(kUnit, NullCursor).isEmpty(); }},
        BrokenReply{"CompletionLengthPastTheBlock", CodeCompletion,
                    [](Writer& w) {
                        // One entry whose stated length is the whole block, although the records
                        // start at DataOffset and have less room than that.
                        w.setInt(A, 1);
                        w.setInt(B, int32_t(BlockSize));
                    },
                    false, noCompletions},
        BrokenReply{"CompletionWithMoreChunksThanBytes", CodeCompletion,
                    [](Writer& w) {
                        // The length is right: three integers make 12 bytes and two empty strings
                        // 2 more. What cannot be true is the count of 100000 chunks in an entry of
                        // 14 bytes, which must be refused before anything is reserved or read for
                        // it.
                        w.setInt(A, 1);
                        w.setInt(B, 14);
                        w.putInt32(100000);
                        w.putInt32(0);
                        w.putInt32(6);
                        w.putString("");
                        w.putString("");
                    },
                    false, noCompletions},
        BrokenReply{"CompletionEntriesPastTheirLength", CodeCompletion,
                    [](Writer& w) {
                        // An entry takes 12 bytes of integers and two strings of 2 bytes, 16 in
                        // all, so two need 32 and not 30. The first would fit, but
                        // beginCompletions must refuse the reply before any entry is handed out.
                        w.setInt(A, 2);
                        w.setInt(B, 30);
                        writeCompletion(w, QStringLiteral("x"), QStringLiteral("x"), {}, -1, 6);
                        writeCompletion(w, QStringLiteral("y"), QStringLiteral("y"), {}, -1, 6);
                    },
                    false, noCompletions}),
    printable);

TEST_F(FakeServer, ACompletionReplyOfNoEntriesEndsThePoll)
{
    // Zero entries of zero length are a valid reply. In contrast to the broken ones the poll ends
    // without a message.
    reply(CodeCompletion, [](Writer& w) {
        w.setInt(A, 0);
        w.setInt(B, 0);
    });
    ClangServer server{QStringLiteral("/lib/libclang.so")};
    server.startCodeCompletion(QStringLiteral("u.c"), 1, 1, nullptr, 0, {}, QString(), true, false);
    awaitCompletions(server);
    EXPECT_FALSE(server.isCompletionPending());
    EXPECT_FALSE(server.isBusy());
    EXPECT_FALSE(server.beginCompletions());
    EXPECT_TRUE(server.messages.isEmpty());
}

TEST_F(FakeServer, AProgramThatCannotStartLeavesADeadClient)
{
    // Removes the link made by SetUp, so there is no program to start. The constructor is expected
    // not to throw here; it leaves a client that is dead from the start and answers each call with
    // an empty result.
    ASSERT_EQ(unlink(installation.path("bin/index").c_str()), 0);
    ClangServer server{QStringLiteral("/lib/libclang.so")};
    EXPECT_TRUE(server.isDead());
    EXPECT_EQ(server.index(), nullptr);
    EXPECT_EQ(server.parseTranslationUnit(nullptr, 0, {QStringLiteral("u.c")}, false, false, false), nullptr);
    EXPECT_TRUE(server.isNullCursor(NullCursor));
}

} // namespace
