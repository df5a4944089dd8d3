#pragma once
// Runs one child program at a time with fork/execvp, handles shell-style
// output redirections itself and hands the child's output back line by line.
#include <list>
#include <string>
#include <utility>
#include <vector>

class Process {
public:
    Process();
    virtual ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Handles the redirection words of `args` (they and everything after the
    // first one are removed from the list), then starts the program with the
    // remaining words. Returns the exit status as a signed 8-bit value, -1
    // when nothing can run, 0 for a child started without waiting.
    int run(std::list<const char*>& args, bool wait, const char* workingDir, bool captureOutput, bool captureErrors);
    // The start-and-wait step of run, without redirection handling.
    int execute(std::list<const char*> args, bool wait, const char* workingDir, bool captureOutput, bool captureErrors);
    // One step for a child started with capture and without waiting: true
    // while it runs; false once it has ended and all its output is delivered.
    bool poll(int* status);
    // True when poll would not wait: the child has output or has ended, or
    // no child runs.
    bool isReady() const;
    // Sends SIGHUP to the running child.
    void kill();
    // Sends the signal to the running child.
    void sendSignal(int signalNumber);
    // Reaps the child without waiting; true once no child runs.
    bool hasEnded();
    // Blocks until the child ends; waitpid's result.
    int wait();

    // With true, children read end-of-file at once instead of the caller's
    // standard input, so none can wait for typed input.
    void setNullInput(bool nullInput) { m_nullInput = nullInput; }
    // "NAME=VALUE" words set for the children alone, over the caller's
    // environment; the program is still found on the caller's PATH.
    void setEnvironment(std::vector<std::string> assignments) { m_environment = std::move(assignments); }

    // errno of the last start that failed, 0 once one started.
    int startError() const { return m_startError; }

    static int currentProcessId();
    // With true, every later run or execute fails with -1 before opening a
    // file or starting anything (fuzz builds: no input may start a program).
    static void refuseStarts(bool refuse);
    static bool startsRefused();

    // One complete line of output, without its line end.
    virtual void outputLine(bool standardOutput, const char* line) = 0;
    // Called while a run waits; the base sleeps 1 ms.
    virtual void idle();

private:
    friend int pollProcessList(class ProcessList& list, int timeoutMs, bool endsOnly);

    bool openRedirections(std::list<const char*>::iterator first, std::list<const char*>::iterator end,
                          const char* workingDir, bool capture);
    void closeRedirections();
    void closePipe(int stream);
    void closePipes();
    int readAvailable(int stream);
    void drain(int stream);
    void collect(int stream, const char* data, size_t length);
    void finishOutput();
    int waitForChild();
    void reaped(int waitStatus);
    void reapIfEnded();
    bool childRunning() const { return m_pid > 0 && !m_reaped; }

    std::string m_text[2];                   // unfinished line of each stream
    bool m_skipLineFeed[2] = {false, false}; // stream ended a block with CR
    int m_file[2] = {-1, -1};                // redirections until the fork (one fd twice after &>)
    int m_pid = 0;
    bool m_reaped = false;
    bool m_hungUp = false; // kill() was called during a waiting run
    bool m_nullInput = false;
    std::vector<std::string> m_environment;
    int m_status = -1; // result of the last ended child
    int m_startError = 0;
    int m_pipe[2] = {-1, -1}; // read ends of stdout and stderr
    int m_pidfd = -1;         // readable once a stepped child ends
    std::vector<char> m_block;
};

// A fixed-capacity list of processes for pollProcesses; owns the array only.
class ProcessList {
public:
    explicit ProcessList(int capacity);
    ~ProcessList();
    ProcessList(const ProcessList&) = delete;
    ProcessList& operator=(const ProcessList&) = delete;

    void add(Process* process);

private:
    friend int pollProcessList(ProcessList& list, int timeoutMs, bool endsOnly);

    Process** m_processes;
    int m_capacity;
    int m_count = 0;
};

// Sleeps until one of the listed children has output, hangs up or ends, or
// the time-out passes. Nothing is read: step each process with poll.
void pollProcesses(ProcessList& list, int timeoutMs);
// The same without a word on standard output, for callers to whom a time-out
// is ordinary: poll's result (0 after the time-out), 1 for an empty list.
int waitForProcesses(ProcessList& list, int timeoutMs);
// Sleeps until one of the listed children ends or the time-out passes; what
// they print meanwhile waits in their pipes (read it with poll), so that a
// child's every line does not wake the caller, who would then take the CPU
// the child runs on. A child without a pidfd wakes it on output as well.
int waitForProcessEnds(ProcessList& list, int timeoutMs);
