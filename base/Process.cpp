#include "Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum { Out = 0, Err = 1, Both = 2 };

struct Redirection {
    const char* word;
    int stream;
    bool append;
};

const Redirection kRedirections[] = {
    {">", Out, false},  {"1>", Out, false}, {">>", Out, true},   {"1>>", Out, true},
    {"2>", Err, false}, {"2>>", Err, true}, {"&>", Both, false}, {"&>>", Both, true},
};

const Redirection* redirection(const char* word)
{
    for (const Redirection& r : kRedirections)
        if (word && std::strcmp(word, r.word) == 0)
            return &r;
    return nullptr;
}

// The exit status as a signed 8-bit value; -1 for a child ended by a signal.
int exitStatus(int waitStatus)
{
    return WIFEXITED(waitStatus) ? static_cast<signed char>(WEXITSTATUS(waitStatus)) : -1;
}

// Makes `fd` the child's descriptor `target`, without close-on-exec.
void moveTo(int fd, int target)
{
    if (fd == target)
        fcntl(fd, F_SETFD, 0);
    else
        dup2(fd, target);
}

// vfork: no copy of the caller's pages, which makes starting a child from a
// large process cheap. The child only moves descriptors, changes directory
// and executes; it touches no memory of the parent. Every descriptor of ours
// is close-on-exec; only the given ones become 1 and 2, the files after the
// pipes. A child that could not execute tells so through a close-on-exec
// pipe and counts as never started.
pid_t startChild(char* const* argv, char* const* envp, const char* directory, int inFile, int outPipe, int errPipe,
                 int outFile, int errFile, int* startError)
{
    *startError = 0;
    int started[2] = {-1, -1};
    if (pipe2(started, O_CLOEXEC) != 0) {
        *startError = errno;
        return -1;
    }
    const pid_t pid = vfork();
    if (pid == 0) {
        if (inFile >= 0)
            moveTo(inFile, 0);
        if (outPipe >= 0)
            moveTo(outPipe, 1);
        if (errPipe >= 0)
            moveTo(errPipe, 2);
        if (outFile >= 0)
            moveTo(outFile, 1);
        if (errFile >= 0)
            moveTo(errFile, 2);
        // Running a command in the wrong directory could harm files there.
        if (!directory || chdir(directory) == 0) {
            if (envp)
                execvpe(argv[0], argv, envp);
            else
                execvp(argv[0], argv);
        }
        const int error = errno;
        (void)!write(started[1], &error, sizeof error);
        _exit(255);
    }
    // vfork returns once the child has executed or ended.
    int error = pid < 0 ? errno : 0;
    close(started[1]);
    ssize_t got = 0;
    if (pid > 0) {
        do
            got = read(started[0], &error, sizeof error);
        while (got < 0 && errno == EINTR);
    }
    const bool failed = got == ssize_t(sizeof error);
    close(started[0]);
    if (failed)
        waitpid(pid, nullptr, 0);
    if (failed || pid < 0) {
        *startError = error;
        return -1;
    }
    return pid;
}

bool g_refuseStarts = false;

// Room in a child's pipes for what it prints between two reads: four times
// the default, small enough that the pipe pages charged to the user stay far
// below the soft limit (16,384 pages by default) with many children.
constexpr int kChildPipeBytes = 1 << 18;
// How often a waiting run reads its child's output.
constexpr int kReadTickMs = 20;

void closeFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

Process::Process() = default;

Process::~Process()
{
    closePipes();
    closeRedirections();
    reapIfEnded();
}

int Process::currentProcessId()
{
    return getpid();
}

void Process::refuseStarts(bool refuse)
{
    g_refuseStarts = refuse;
}

bool Process::startsRefused()
{
    return g_refuseStarts;
}

void Process::idle()
{
    usleep(1000);
}

int Process::run(std::list<const char*>& args, bool wait, const char* workingDir, bool captureOutput,
                 bool captureErrors)
{
    if (g_refuseStarts)
        return -1;
    auto first = std::find_if(args.begin(), args.end(), [](const char* w) { return redirection(w) != nullptr; });
    if (first != args.end()) {
        bool opened = openRedirections(first, args.end(), workingDir, captureOutput && captureErrors);
        args.erase(first, args.end());
        if (!opened)
            return -1;
    }
    return execute(args, wait, workingDir, captureOutput, captureErrors);
}

bool Process::openRedirections(std::list<const char*>::iterator it, std::list<const char*>::iterator end,
                               const char* workingDir, bool capture)
{
    closeRedirections();
    while (it != end) {
        const Redirection* r = redirection(*it++);
        if (it == end)
            break;
        const char* name = *it++;
        if (!r || !name)
            continue;
        bool available = r->stream == Both ? m_file[Out] < 0 && m_file[Err] < 0 : m_file[r->stream] < 0;
        if (!available)
            continue;
        std::string path = name;
        if (name[0] != '/' && workingDir && *workingDir)
            path = std::string(workingDir) + "/" + name;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (r->append ? O_APPEND : O_TRUNC), 0666);
        if (fd < 0) {
            // Running the program with its output going elsewhere would lose
            // it silently: fail like a shell does, before starting anything.
            std::string text = std::string("Cannot open \"") + name + "\": " + std::strerror(errno);
            closeRedirections();
            if (capture)
                outputLine(false, text.c_str());
            else
                std::fprintf(stderr, "%s\n", text.c_str());
            return false;
        }
        if (r->stream == Both)
            m_file[Out] = m_file[Err] = fd;
        else
            m_file[r->stream] = fd;
    }
    return true;
}

void Process::closeRedirections()
{
    if (m_file[Err] == m_file[Out])
        m_file[Err] = -1;
    closeFd(m_file[Out]);
    closeFd(m_file[Err]);
}

void Process::closePipe(int stream)
{
    closeFd(m_pipe[stream]);
}

void Process::closePipes()
{
    closePipe(Out);
    closePipe(Err);
    closeFd(m_pidfd);
}

int Process::execute(std::list<const char*> args, bool wait, const char* workingDir, bool captureOutput,
                     bool captureErrors)
{
    reapIfEnded();
    closePipes();
    m_text[Out].clear();
    m_text[Err].clear();
    m_skipLineFeed[Out] = m_skipLineFeed[Err] = false;
    const char* const directory = workingDir && *workingDir ? workingDir : nullptr;
    if (g_refuseStarts || args.empty() || !args.front()) {
        closeRedirections();
        return -1;
    }
    const bool capture = captureOutput && captureErrors;

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const char* word : args)
        argv.push_back(const_cast<char*>(word ? word : ""));
    argv.push_back(nullptr);
    // Made before the fork: the child of vfork may not allocate.
    std::vector<char*> envp;
    if (!m_environment.empty()) {
        for (char** entry = environ; entry && *entry; ++entry) {
            const char* equals = std::strchr(*entry, '=');
            const size_t length = equals ? size_t(equals - *entry) + 1 : 0;
            const bool replaced = std::any_of(m_environment.begin(), m_environment.end(), [&](const std::string& set) {
                return length && set.compare(0, length, *entry, length) == 0;
            });
            if (!replaced)
                envp.push_back(*entry);
        }
        for (const std::string& set : m_environment)
            envp.push_back(const_cast<char*>(set.c_str()));
        envp.push_back(nullptr);
    }

    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (capture && (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)) {
        for (int& fd : out)
            closeFd(fd);
        for (int& fd : err)
            closeFd(fd);
        closeRedirections();
        return -1;
    }

    int input = m_nullInput ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
    const pid_t pid = startChild(argv.data(), envp.empty() ? nullptr : envp.data(), directory, input,
                                 capture ? out[1] : -1, capture ? err[1] : -1, m_file[Out], m_file[Err], &m_startError);
    closeFd(input);

    closeRedirections();
    closeFd(out[1]);
    closeFd(err[1]);
    if (pid < 0) {
        closeFd(out[0]);
        closeFd(err[0]);
        return -1;
    }
    m_pid = pid;
    m_reaped = false;
    m_hungUp = false;
    m_status = -1;
    m_pipe[Out] = out[0];
    m_pipe[Err] = err[0];

    if (!wait) {
        if (capture) {
            // glibc 2.36 declares pidfd_open without C linkage.
            m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
            // Room for what a stepped child prints between two reads, so that
            // waitForProcessEnds need not wake for its output (a kernel limit
            // may refuse: the pipes then keep their size).
            for (int fd : {m_pipe[Out], m_pipe[Err]})
                fcntl(fd, F_SETPIPE_SZ, kChildPipeBytes);
            return 0;
        }
        for (int i = 0; i < 10; ++i) {
            int st;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                reaped(st);
                return m_status;
            }
        }
        return 0;
    }
    if (!capture)
        return waitForChild();

    // While the child runs, the wait is for its end or the next tick, and what
    // it printed meanwhile is read then: woken by every line it writes, this
    // thread would be placed on the child's CPU and hold the child back.
    int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (ended >= 0)
        for (int fd : {m_pipe[Out], m_pipe[Err]})
            fcntl(fd, F_SETPIPE_SZ, kChildPipeBytes);
    // A child that printed half a default pipe (32 KiB) since the last read
    // is read again at once: the ticks must not limit how fast it can print.
    bool pressing = false;
    while (ended >= 0 && !m_hungUp) {
        pollfd end{ended, POLLIN, 0};
        const int r = ::poll(&end, 1, pressing ? 0 : kReadTickMs);
        if (r < 0 && errno == EINTR)
            continue;
        bool active = r == 0;
        pressing = false;
        for (int s : {Out, Err}) {
            const int got = readAvailable(s);
            if (got > 0)
                active = true;
            else if (got < 0)
                closePipe(s);
            if (got >= 32768)
                pressing = true;
        }
        if (r != 0)
            break;
        if (active && (m_pipe[Out] >= 0 || m_pipe[Err] >= 0))
            idle();
    }
    closeFd(ended);

    // Read until both pipes hang up; the 100 ms time-out only bounds how long
    // idle is not called, a short command ends as soon as its pipes close.
    for (;;) {
        pollfd fds[2];
        int n = 0;
        for (int s : {Out, Err})
            if (m_pipe[s] >= 0)
                fds[n++] = pollfd{m_pipe[s], POLLIN, 0};
        if (n == 0)
            break;
        // Once hung up, what the child started may still hold the pipes
        // open: stop reading, so that they end on a broken pipe.
        if (m_hungUp) {
            closePipes();
            break;
        }
        int r = ::poll(fds, n, 100);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            // A child blocked on a full pipe must not hang the wait below.
            for (int s : {Out, Err}) {
                readAvailable(s);
                closePipe(s);
            }
            break;
        }
        bool active = r == 0;
        for (int k = 0; k < n; ++k) {
            if (!fds[k].revents)
                continue;
            int s = fds[k].fd == m_pipe[Out] ? Out : Err;
            int got = readAvailable(s);
            if (got > 0)
                active = true;
            // After a hang-up the one read above took everything left.
            if (got < 0 || (fds[k].revents & (POLLHUP | POLLERR | POLLNVAL)))
                closePipe(s);
        }
        if (active && (m_pipe[Out] >= 0 || m_pipe[Err] >= 0))
            idle();
    }
    int status = waitForChild();
    finishOutput();
    return status;
}

void Process::reapIfEnded()
{
    int st;
    if (childRunning() && waitpid(m_pid, &st, WNOHANG) == m_pid)
        reaped(st);
}

void Process::reaped(int waitStatus)
{
    m_reaped = true;
    m_status = exitStatus(waitStatus);
}

int Process::waitForChild()
{
    for (int tries = 0;; ++tries) {
        int st;
        pid_t r = waitpid(m_pid, &st, 0);
        if (r == m_pid) {
            reaped(st);
            return m_status;
        }
        if (errno == ECHILD) {
            m_reaped = true;
            return -1;
        }
        if (tries == 11)
            return -1;
        idle();
    }
}

int Process::readAvailable(int stream)
{
    int fd = m_pipe[stream];
    if (fd < 0)
        return 0;
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0)
        return -1;
    if (waiting <= 0)
        return 0;
    m_block.resize(static_cast<size_t>(waiting));
    ssize_t got;
    do
        got = read(fd, m_block.data(), m_block.size());
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return got < 0 ? -1 : 0;
    collect(stream, m_block.data(), static_cast<size_t>(got));
    return static_cast<int>(got);
}

void Process::drain(int stream)
{
    while (readAvailable(stream) > 0) {
    }
}

void Process::collect(int stream, const char* data, size_t length)
{
    // A CR that ended the previous block may be the first half of CR LF.
    if (m_skipLineFeed[stream] && length > 0) {
        m_skipLineFeed[stream] = false;
        if (data[0] == '\n') {
            ++data;
            --length;
        }
    }
    std::string& text = m_text[stream];
    size_t scan = text.size();
    text.append(data, length);
    size_t start = 0;
    for (size_t i = scan; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        text[i] = '\0';
        outputLine(stream == Out, text.c_str() + start);
        if (c == '\r') {
            if (i + 1 == text.size())
                m_skipLineFeed[stream] = true;
            else if (text[i + 1] == '\n')
                ++i;
        }
        start = i + 1;
    }
    // A line without end is handed on in pieces, so that an endless one does
    // not grow the buffer without bound.
    constexpr size_t MaxLineLength = size_t(1) << 24;
    if (text.size() - start >= MaxLineLength) {
        outputLine(stream == Out, text.c_str() + start);
        start = text.size();
    }
    text.erase(0, start);
}

void Process::finishOutput()
{
    for (int s : {Out, Err}) {
        m_skipLineFeed[s] = false;
        if (m_text[s].empty())
            continue;
        std::string line;
        line.swap(m_text[s]);
        outputLine(s == Out, line.c_str());
    }
}

bool Process::isReady() const
{
    if (!childRunning())
        return true;
    pollfd fds[3];
    int n = 0;
    for (int fd : {m_pipe[Out], m_pipe[Err], m_pidfd})
        if (fd >= 0)
            fds[n++] = pollfd{fd, POLLIN, 0};
    return n == 0 || ::poll(fds, n, 0) != 0;
}

bool Process::poll(int* status)
{
    if (!childRunning()) {
        if (status)
            *status = m_status;
        return false;
    }
    pollfd fds[3];
    int n = 0;
    for (int s : {Out, Err})
        if (m_pipe[s] >= 0)
            fds[n++] = pollfd{m_pipe[s], POLLIN, 0};
    if (m_pidfd >= 0)
        fds[n++] = pollfd{m_pidfd, POLLIN, 0};
    if (::poll(fds, n, 100) > 0) {
        for (int k = 0; k < n; ++k) {
            if (!fds[k].revents || fds[k].fd == m_pidfd)
                continue;
            int s = fds[k].fd == m_pipe[Out] ? Out : Err;
            drain(s);
            if (fds[k].revents & (POLLHUP | POLLERR | POLLNVAL))
                closePipe(s);
        }
    }

    int st = 0;
    pid_t r;
    do
        r = waitpid(m_pid, &st, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return true;
    if (r < 0) {
        std::printf("waitpid error: %d\n", errno);
        m_reaped = true;
        m_status = -1;
    } else {
        reaped(st);
    }
    drain(Out);
    drain(Err);
    finishOutput();
    closePipes();
    if (status)
        *status = m_status;
    return false;
}

void Process::kill()
{
    if (childRunning()) {
        ::kill(m_pid, SIGHUP);
        m_hungUp = true;
    }
}

void Process::sendSignal(int signalNumber)
{
    if (childRunning())
        ::kill(m_pid, signalNumber);
}

bool Process::hasEnded()
{
    reapIfEnded();
    return !childRunning();
}

int Process::wait()
{
    if (!childRunning())
        return -1;
    int st;
    pid_t r;
    do
        r = waitpid(m_pid, &st, 0);
    while (r < 0 && errno == EINTR);
    if (r == m_pid)
        reaped(st);
    else if (errno == ECHILD)
        m_reaped = true;
    return r;
}

ProcessList::ProcessList(int capacity)
    : m_processes(new Process*[capacity > 0 ? capacity : 0]), m_capacity(std::max(capacity, 0))
{
}

ProcessList::~ProcessList()
{
    delete[] m_processes;
}

void ProcessList::add(Process* process)
{
    if (m_count < m_capacity)
        m_processes[m_count++] = process;
}

// poll over the listed children: their pipes and pidfds, or only the pidfds
// of those that have one when endsOnly.
int pollProcessList(ProcessList& list, int timeoutMs, bool endsOnly)
{
    std::vector<pollfd> fds;
    for (int i = 0; i < list.m_count; ++i) {
        Process* p = list.m_processes[i];
        if (!p || !p->childRunning())
            continue;
        if (endsOnly && p->m_pidfd >= 0) {
            fds.push_back(pollfd{p->m_pidfd, POLLIN, 0});
            continue;
        }
        for (int fd : {p->m_pipe[0], p->m_pipe[1], p->m_pidfd})
            if (fd >= 0)
                fds.push_back(pollfd{fd, POLLIN, 0});
    }
    if (fds.empty())
        return 1;
    return ::poll(fds.data(), fds.size(), timeoutMs);
}

int waitForProcesses(ProcessList& list, int timeoutMs)
{
    return pollProcessList(list, timeoutMs, false);
}

int waitForProcessEnds(ProcessList& list, int timeoutMs)
{
    return pollProcessList(list, timeoutMs, true);
}

void pollProcesses(ProcessList& list, int timeoutMs)
{
    const int r = waitForProcesses(list, timeoutMs);
    if (r == 0)
        std::printf("poll timeout\n");
    else if (r < 0)
        std::printf("poll error: %d\n", errno);
}
