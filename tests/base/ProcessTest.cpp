/*
 * Runs real commands through Process and compares the outcome with bash, the file system or the
 * clock. A run takes a list of words, strips the redirections from it and either waits for the
 * child or returns at once; after that the tests step it with poll, or collect it with wait or
 * hasEnded. Captured output arrives through outputLine, which RecordingProcess stores for
 * comparison. Time limits are loose or measured against bare runs, because the load of the machine
 * is unknown.
 */
#include "TestSupport.h"
#include "base/Process.h"

#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using ArgumentWords = std::list<const char*>;

// One delivered line with the stream it came from. Tests compare whole vectors of these, so a line
// on the wrong stream fails just like a wrong text.
struct Line {
    bool standardOutput;
    std::string text;
    bool operator==(const Line& o) const { return standardOutput == o.standardOutput && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const Line& l)
{
    return os << (l.standardOutput ? "out:" : "err:") << '"' << l.text << '"';
}

// Copies each delivered line in order of arrival. Lines pile up over several runs of one object,
// so a test that reuses it has to expect that or clear the vector.
class RecordingProcess : public Process {
public:
    void outputLine(bool standardOutput, const char* line) override { lines.push_back({standardOutput, line}); }
    std::vector<Line> lines;
};

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Milliseconds that `count` bare fork/exec/wait runs of `true` take, the
// yardstick for the runner's own cost on a machine of unknown load.
long long plainRuns(int count)
{
    Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            execlp("true", "true", static_cast<char*>(nullptr));
            // Reached only if exec fails. _exit leaves at once, without running the exit handlers
            // or flushing the stdio buffers that the fork copied from the test program.
            _exit(255);
        }
        int st;
        waitpid(pid, &st, 0);
    }
    return msSince(start);
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    std::string path(const std::string& name) const { return temp.path(name); }

    TempDir temp{"process-test"};
    // Has to stay below temp: members are initialised in the order of their declaration, and this
    // one reads from temp.
    const std::string dir = temp.path();
};

// Writes two lines to standard output, one to standard error, then an
// unterminated tail to standard output.
const char* const kScript = "printf 'out1\\nout2\\n'; printf 'err1\\n' >&2; printf tail";

TEST_F(ProcessTest, RedirectionsGiveWhatBashGives)
{
    const std::vector<std::vector<const char*>> cases = {
        {">", "o"},   {"1>", "o"}, {">>", "o"},  {"1>>", "o"},           {"2>", "e"},
        {"2>>", "e"}, {"&>", "o"}, {"&>>", "o"}, {">", "o", "2>>", "e"}, {">>", "o", "2>", "e"},
    };
    for (const auto& redirections : cases) {
        std::string ours = path("ours"), theirs = path("bash");
        mkdir(ours.c_str(), 0700);
        mkdir(theirs.c_str(), 0700);
        std::string command = "sh -c " + shellQuote(kScript);
        for (const std::string& d : {ours, theirs}) {
            // Old content tells the operators apart: truncating loses this line, appending keeps
            // it, and a file that no operator names must still hold it.
            writeFile(d + "/o", "old\n");
            writeFile(d + "/e", "old\n");
        }
        for (const char* w : redirections)
            command += std::string(" ") + w;
        SCOPED_TRACE(command);

        RecordingProcess p;
        ArgumentWords words = {"sh", "-c", kScript};
        words.insert(words.end(), redirections.begin(), redirections.end());
        EXPECT_EQ(p.run(words, true, ours.c_str(), true, true), 0);
        EXPECT_EQ(words, (ArgumentWords{"sh", "-c", kScript}));
        std::string bash = "cd " + shellQuote(theirs) + " && bash -c " + shellQuote(command) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(bash.c_str()), 0);

        for (const char* f : {"/o", "/e"})
            EXPECT_EQ(readFile(ours + f), readFile(theirs + f)) << f;

        // A redirected stream delivers no lines; the other one still does.
        bool outRedirected = false, errRedirected = false;
        for (const char* w : redirections) {
            std::string s = w;
            outRedirected |= s == ">" || s == "1>" || s == ">>" || s == "1>>" || s[0] == '&';
            errRedirected |= s[0] == '2' || s[0] == '&';
        }
        std::vector<Line> expected;
        if (!outRedirected)
            expected = {{true, "out1"}, {true, "out2"}};
        if (!errRedirected)
            expected.push_back({false, "err1"});
        if (!outRedirected)
            expected.push_back({true, "tail"});
        std::vector<Line> got = p.lines;
        // How the lines of the two streams interleave is not fixed. Moving the standard output
        // lines to the front on both sides leaves only the order within each stream to compare;
        // the expected out1, out2, err1, tail becomes out1, out2, tail, err1.
        std::stable_partition(got.begin(), got.end(), [](const Line& l) { return l.standardOutput; });
        std::stable_partition(expected.begin(), expected.end(), [](const Line& l) { return l.standardOutput; });
        EXPECT_EQ(got, expected);
        removeTree(ours);
        removeTree(theirs);
    }
}

TEST_F(ProcessTest, FirstRedirectionOfAStreamWinsAndLaterWordsAreConsumed)
{
    RecordingProcess p;
    // Only a is written. The later operators and their file names are taken out of the words
    // without effect, and b and c are not even created. A shell differs here: it creates all three
    // files and lets the last redirection win.
    ArgumentWords words = {"echo", "hi", ">", "a", ">", "b", "&>", "c"};
    EXPECT_EQ(p.run(words, true, dir.c_str(), true, true), 0);
    EXPECT_EQ(readFile(path("a")), "hi\n");
    EXPECT_FALSE(fileExists(path("b")));
    EXPECT_FALSE(fileExists(path("c")));

    // A word after the redirection is dropped as well, so echo prints hi alone, where a shell
    // would still pass extra on.
    ArgumentWords extra = {"echo", "hi", ">", "d", "extra"};
    EXPECT_EQ(p.run(extra, true, dir.c_str(), true, true), 0);
    EXPECT_EQ(readFile(path("d")), "hi\n");
    EXPECT_EQ(extra, (ArgumentWords{"echo", "hi"}));

    // Operators are whole words only.
    ArgumentWords glued = {"echo", ">x", "2>y"};
    EXPECT_EQ(p.run(glued, true, dir.c_str(), true, true), 0);
    EXPECT_EQ(p.lines, (std::vector<Line>{{true, ">x 2>y"}}));
}

TEST_F(ProcessTest, OutputIsCutIntoLinesAtLineFeedAndCarriageReturn)
{
    struct Case {
        const char* script;
        std::vector<Line> lines;
    };
    const std::string longLine(1 << 20, 'x');
    // CR, LF and CR LF each end one line, and text after the last line end is delivered as a line
    // too. Two line feeds in a row give two empty lines, while the LF of a CR LF pair gives none,
    // even when it arrives 0.2 s after its CR. The longest case must come as one line, however
    // many reads it takes.
    const std::vector<Case> cases = {
        {"printf 'one\\r\\ntwo\\nthree'", {{true, "one"}, {true, "two"}, {true, "three"}}},
        {"printf 'no line end'", {{true, "no line end"}}},
        {"printf '\\n\\n'", {{true, ""}, {true, ""}}},
        {"printf 'mac\\rstyle\\r'", {{true, "mac"}, {true, "style"}}},
        // CR and LF of one pair arrive in different reads.
        {"printf 'a\\r'; sleep 0.2; printf '\\nb\\n'", {{true, "a"}, {true, "b"}}},
        {"printf 'a\\r'; sleep 0.2; printf 'b\\n'", {{true, "a"}, {true, "b"}}},
        {"echo e1 >&2; printf 'e2' >&2", {{false, "e1"}, {false, "e2"}}},
        {"head -c 1048576 /dev/zero | tr '\\000' x", {{true, longLine}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RecordingProcess p;
        ArgumentWords words = {"sh", "-c", c.script};
        EXPECT_EQ(p.run(words, true, nullptr, true, true), 0);
        EXPECT_EQ(p.lines, c.lines);
    }
}

TEST_F(ProcessTest, LinesArriveWhileTheChildRuns)
{
    struct TimedProcess : Process {
        void outputLine(bool, const char* line) override
        {
            if (std::string(line) == "first")
                firstAt = Clock::now();
        }
        Clock::time_point firstAt;
    } p;
    // The child sleeps 500 ms after its first line. Had that line been held back until the end,
    // hardly any time would have passed since firstAt; asking for 300 ms allows for a late
    // delivery.
    ArgumentWords words = {"sh", "-c", "echo first; sleep 0.5; echo second"};
    EXPECT_EQ(p.run(words, true, nullptr, true, true), 0);
    ASSERT_NE(p.firstAt, Clock::time_point());
    // The first line came while the child still slept.
    EXPECT_GE(msSince(p.firstAt), 300);
}

TEST_F(ProcessTest, ExitStatusIsASignedByte)
{
    struct Case {
        ArgumentWords words;
        int status;
    };
    // The exit byte is read as signed: 200 - 256 = -56 and 255 - 256 = -1. A killed child, a
    // program that cannot be started and an empty list give -1 too, so the status alone does not
    // tell these from exit 255.
    const std::vector<Case> cases = {
        {{"true"}, 0},
        {{"sh", "-c", "exit 3"}, 3},
        {{"sh", "-c", "exit 200"}, -56},
        {{"sh", "-c", "exit 255"}, -1},
        {{"sh", "-c", "kill -9 $$"}, -1},
        {{"no-such-program-zq"}, -1},
        {{"/no/such/dir/program"}, -1},
        {{dir.c_str()}, -1}, // a directory cannot be executed
        {{}, -1},
    };
    for (const Case& c : cases) {
        for (bool capture : {true, false}) {
            RecordingProcess p;
            ArgumentWords words = c.words;
            EXPECT_EQ(p.run(words, true, nullptr, capture, capture), c.status)
                << (c.words.empty() ? "(empty)" : c.words.back()) << " capture " << capture;
            EXPECT_TRUE(p.lines.empty());
        }
    }
}

TEST_F(ProcessTest, OnlyRedirectionsRunNothingButCreateTheFileLikeBash)
{
    RecordingProcess p;
    ArgumentWords words = {">", "made"};
    // With no program left there is no exit status, hence -1, but the redirection has been carried
    // out and its words removed.
    EXPECT_EQ(p.run(words, true, dir.c_str(), true, true), -1);
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(readFile(path("made")), "");
}

TEST_F(ProcessTest, RedirectionIntoMissingDirectoryFailsBeforeStarting)
{
    RecordingProcess p;
    ArgumentWords words = {"sh", "-c", "touch ran", ">", "missing/out"};
    // The failed open ends the run before the program starts, so touch leaves no file. With
    // capture on, the message is delivered as a line of standard error.
    EXPECT_EQ(p.run(words, true, dir.c_str(), true, true), -1);
    EXPECT_FALSE(fileExists(path("ran")));
    EXPECT_EQ(p.lines, (std::vector<Line>{{false, "Cannot open \"missing/out\": No such file or directory"}}));

    // Without capture the same message goes to the caller's own standard error instead, with a
    // line feed at its end.
    testing::internal::CaptureStderr();
    ArgumentWords again = {"sh", "-c", "touch ran", "2>>", "missing/err"};
    EXPECT_EQ(p.run(again, true, dir.c_str(), false, false), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open \"missing/err\": No such file or directory\n");
    EXPECT_FALSE(fileExists(path("ran")));
}

TEST_F(ProcessTest, WorkingDirectoryAndOddCharactersInWords)
{
    const std::string odd = path("dir with blanks \xc3\xbc\xe2\x82\xac");
    ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
    const std::string program = odd + "/my program";
    // The script prints its working directory and then its first argument, so one file shows both.
    // No shell parses the word on its way there, so the quotes and $HOME have to come out
    // unchanged.
    writeFile(program, "#!/bin/sh\npwd\nprintf '%s\\n' \"$1\"\n");
    chmod(program.c_str(), 0700);

    RecordingProcess p;
    const char* arg = "arg \"with\" 'quotes' $HOME \xc3\xa9";
    ArgumentWords words = {program.c_str(), arg, ">", "out file \xc3\xa9"};
    EXPECT_EQ(p.run(words, true, odd.c_str(), true, true), 0);
    EXPECT_EQ(readFile(odd + "/out file \xc3\xa9"), odd + "\n" + arg + "\n");

    // A working directory that does not exist must not run the program
    // somewhere else.
    ArgumentWords elsewhere = {"sh", "-c", "touch ran"};
    EXPECT_EQ(p.run(elsewhere, true, path("missing").c_str(), true, true), -1);
    // The relative name looks in the test's own working directory, which is where touch would have
    // written if the failed change of directory had been ignored.
    EXPECT_FALSE(fileExists("ran"));

    // An empty working directory is the caller's.
    ArgumentWords here = {"pwd"};
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    p.lines.clear();
    EXPECT_EQ(p.run(here, true, "", true, true), 0);
    EXPECT_EQ(p.lines, (std::vector<Line>{{true, cwd}}));
}

TEST_F(ProcessTest, EnvironmentWordsReachTheChildAlone)
{
    ASSERT_EQ(setenv("ZQ_PROCESS_KEPT", "kept", 1), 0);
    ASSERT_EQ(setenv("ZQ_PROCESS_REPLACED", "old", 1), 0);
    RecordingProcess p;
    p.setEnvironment({"ZQ_PROCESS_REPLACED=new value", "ZQ_PROCESS_ADDED=a=b"});
    // Prints the three values in one line and then the number of entries for the replaced name,
    // where 1 shows that the child sees a single one.
    ArgumentWords words = {"sh", "-c",
                           "printf '%s|%s|%s\\n' \"$ZQ_PROCESS_KEPT\" \"$ZQ_PROCESS_REPLACED\" \"$ZQ_PROCESS_ADDED\"; "
                           "env | grep -c '^ZQ_PROCESS_REPLACED='"};
    EXPECT_EQ(p.run(words, true, nullptr, true, true), 0);
    EXPECT_EQ(p.lines, (std::vector<Line>{{true, "kept|new value|a=b"}, {true, "1"}}));
    // The caller's own environment is unchanged.
    EXPECT_STREQ(getenv("ZQ_PROCESS_REPLACED"), "old");
    EXPECT_EQ(getenv("ZQ_PROCESS_ADDED"), nullptr);
    unsetenv("ZQ_PROCESS_KEPT");
    unsetenv("ZQ_PROCESS_REPLACED");
}

TEST_F(ProcessTest, ShortCommandsDoNotWaitForThePollTimeOut)
{
    RecordingProcess p;
    // Bare runs are timed first and subtracted, which leaves the runner's own cost. The limit is
    // 50 ms a run, 1000 ms for 20; waiting out a 100 ms time-out in each would add 2000 ms.
    const long long plain = plainRuns(20);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 20; ++i) {
        ArgumentWords words = {"true"};
        ASSERT_EQ(p.run(words, true, nullptr, true, true), 0);
    }
    EXPECT_LT(msSince(start) - plain, 20 * 50);
}

TEST_F(ProcessTest, NoDescriptorLeaksAndNoZombies)
{
    const std::set<int> fds = openFds();
    const int zombies = zombieChildren();
    RecordingProcess p;
    for (int i = 0; i < 40; ++i) {
        // Each round ends runs in five ways: success with both streams in a file, a program that
        // does not exist, a run without capture, a file that cannot be opened, and a stepped run.
        // Descriptors and children have to be cleaned up after all of them.
        ArgumentWords ok = {"sh", "-c", "echo x; echo y >&2", "&>>", "log"};
        EXPECT_EQ(p.run(ok, true, dir.c_str(), true, true), 0);
        ArgumentWords missing = {"no-such-program-zq", "2>", "err"};
        EXPECT_EQ(p.run(missing, true, dir.c_str(), true, true), -1);
        ArgumentWords plain = {"true", ">", "x"};
        EXPECT_EQ(p.run(plain, true, dir.c_str(), false, false), 0);
        ArgumentWords badFile = {"true", ">", "missing/x"};
        EXPECT_EQ(p.run(badFile, true, dir.c_str(), true, true), -1);
        ArgumentWords stepped = {"sh", "-c", "echo z"};
        EXPECT_EQ(p.run(stepped, false, nullptr, true, true), 0);
        int status = 99;
        while (p.poll(&status)) {
        }
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(openFds(), fds);
    EXPECT_EQ(zombieChildren(), zombies);
    // Each run appends x and y with their line feeds, 4 bytes, so 40 runs leave 160.
    EXPECT_EQ(readFile(path("log")).size(), 40u * 4);
}

TEST_F(ProcessTest, ChildrenInheritNoDescriptorsOfOtherRuns)
{
    RecordingProcess alone;
    // ls also lists the descriptor it opens for the directory itself, so the numbers mean little
    // on their own. This run records the list that the second ls has to match.
    ArgumentWords list = {"ls", "/proc/self/fd"};
    EXPECT_EQ(alone.run(list, true, nullptr, true, true), 0);
    ASSERT_FALSE(alone.lines.empty());

    // Neither the pipes of a stepped run nor a redirection file reach the
    // next child.
    RecordingProcess running;
    ArgumentWords sleeper = {"sleep", "5", "2>", "err"};
    ASSERT_EQ(running.run(sleeper, false, dir.c_str(), true, true), 0);
    RecordingProcess p;
    list = {"ls", "/proc/self/fd", "2>", "ls-err"};
    EXPECT_EQ(p.run(list, true, dir.c_str(), true, true), 0);
    EXPECT_EQ(p.lines, alone.lines);

    running.kill();
    int status = 0;
    while (running.poll(&status)) {
    }
    EXPECT_EQ(status, -1);
}

TEST_F(ProcessTest, SteppedRunDeliversEverythingAndTheStatus)
{
    RecordingProcess p;
    ArgumentWords words = {"sh", "-c", "echo a; sleep 0.2; echo b >&2; printf c; exit 3"};
    // When run does not wait, 0 says only that the child was started; its exit status 3 comes
    // later, through poll.
    ASSERT_EQ(p.run(words, false, nullptr, true, true), 0);
    int status = 99, steps = 0;
    while (p.poll(&status))
        ++steps;
    EXPECT_GT(steps, 0);
    EXPECT_EQ(status, 3);
    std::vector<Line> lines = p.lines;
    EXPECT_EQ(lines, (std::vector<Line>{{true, "a"}, {false, "b"}, {true, "c"}}));
    EXPECT_FALSE(p.poll(&status));
    EXPECT_EQ(status, 3);
    EXPECT_EQ(p.lines.size(), 3u);

    // Stepping a quick command does not add the 100 ms time-out per step.
    const long long plain = plainRuns(10);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        ArgumentWords quick = {"true"};
        ASSERT_EQ(p.run(quick, false, nullptr, true, true), 0);
        while (p.poll(&status)) {
        }
        EXPECT_EQ(status, 0);
    }
    EXPECT_LT(msSince(start) - plain, 10 * 50);
}

TEST_F(ProcessTest, StartWithoutWaitingThenKillAndWait)
{
    RecordingProcess p;
    ArgumentWords words = {"sleep", "10"};
    Clock::time_point start = Clock::now();
    EXPECT_EQ(p.run(words, false, nullptr, false, false), 0);
    p.kill();
    // A positive result means that wait has collected the child. The second wait finds none left
    // and returns -1.
    EXPECT_GT(p.wait(), 0);
    EXPECT_LT(msSince(start), 5000);
    EXPECT_EQ(p.wait(), -1);
    p.kill(); // no child: nothing happens

    // A program that ends at once reports its status already.
    ArgumentWords missing = {"no-such-program-zq"};
    // Timing decides how the failed start shows: either run already returns -1, or it returns 0
    // and wait has to collect the child. The test accepts both.
    int status = p.run(missing, false, nullptr, false, false);
    if (status == 0)
        EXPECT_GT(p.wait(), 0);
    else
        EXPECT_EQ(status, -1);
}

// A child started without capture is watched without waiting: hasEnded
// reaps it once it is gone, whatever ended it.
TEST_F(ProcessTest, HasEndedReapsWithoutWaitingAndSignalsReachTheChild)
{
    RecordingProcess p;
    EXPECT_TRUE(p.hasEnded()); // nothing started
    ArgumentWords words = {"sleep", "10"};
    ASSERT_EQ(p.run(words, false, nullptr, false, false), 0);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(p.hasEnded());
    // The child sleeps for 10 s, so an answer within 50 ms shows that hasEnded did not wait for
    // it.
    EXPECT_LT(msSince(start), 50);
    p.sendSignal(SIGKILL);
    // The signal may take a moment to work, so the loop asks again about every millisecond. The 5
    // s limit turns a child that does not end into a failed check instead of a hang.
    while (!p.hasEnded() && msSince(start) < 5000)
        usleep(1000);
    EXPECT_TRUE(p.hasEnded());
    EXPECT_LT(msSince(start), 5000);
    EXPECT_EQ(zombieChildren(), 0);
    p.sendSignal(SIGKILL); // no child: nothing happens
    EXPECT_EQ(p.wait(), -1);
}

TEST(ProcessListTest, PollProcessesWakesOnOutputOrTimesOut)
{
    RecordingProcess slow, quick;
    ArgumentWords slowWords = {"sleep", "5"};
    // Silent for 100 ms, then prints. The first pollProcesses call has to wake for this child and
    // not sleep on until the other one ends after 5 s.
    ArgumentWords quickWords = {"sh", "-c", "sleep 0.1; echo done"};
    ASSERT_EQ(slow.run(slowWords, false, nullptr, true, true), 0);
    ASSERT_EQ(quick.run(quickWords, false, nullptr, true, true), 0);
    ProcessList list(2);
    list.add(&slow);
    list.add(&quick);
    list.add(&quick); // beyond the capacity: ignored

    testing::internal::CaptureStdout();
    Clock::time_point start = Clock::now();
    pollProcesses(list, 10000);
    EXPECT_LT(msSince(start), 5000);
    int status = 0;
    while (quick.poll(&status)) {
    }
    EXPECT_EQ(quick.lines, (std::vector<Line>{{true, "done"}}));

    start = Clock::now();
    pollProcesses(list, 50);
    EXPECT_GE(msSince(start), 45);
    EXPECT_EQ(waitForProcesses(list, 50), 0); // the same time-out, without a word
    // One message for two time-outs: pollProcesses prints it, while waitForProcesses only returns
    // 0.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "poll timeout\n");

    slow.kill();
    while (slow.poll(&status)) {
    }
    ProcessList none(1);
    // Two of the calls below see only ended processes and one sees an empty list. Each may wait
    // 5000 ms, so a total under 2500 ms shows that none slept out its time.
    start = Clock::now();
    pollProcesses(none, 5000);
    pollProcesses(list, 5000); // both ended: nothing to wait for
    EXPECT_EQ(waitForProcesses(list, 5000), 1);
    EXPECT_LT(msSince(start), 2500);
}

// A waiting run reads a chatty child's output on its own ticks, not on each
// line the child writes (which would put this thread on the child's CPU),
// and still takes every line in order and ends when the child does.
TEST(ProcessWaitTest, WaitingRunReadsOnTicksRatherThanOnEveryLine)
{
    struct TickingProcess : RecordingProcess {
        void idle() override { ++idles; }
        int idles = 0;
    } p;
    ArgumentWords words = {"sh", "-c", "i=0; while [ $i -lt 40 ]; do echo $i; sleep 0.005; i=$((i+1)); done"};
    Clock::time_point start = Clock::now();
    EXPECT_EQ(p.run(words, true, nullptr, true, true), 0);
    // The child's 40 pauses of 5 ms take at least 200 ms. If the run took 300 ms, 300 / 20 + 3 =
    // 18 calls of idle are allowed, well below one for each of the 40 lines.
    const long long elapsed = msSince(start);
    ASSERT_EQ(p.lines.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(p.lines[i], (Line{true, std::to_string(i)}));
    EXPECT_LE(p.idles, elapsed / 20 + 3) << elapsed << " ms";
}

// A child that prints faster than the ticks read is read without waiting for
// them: 64 MiB take about as long as the same command into /dev/null.
TEST(ProcessWaitTest, WaitingRunKeepsUpWithAChildThatPrintsFast)
{
    // Adds one for the line end, which is not part of the delivered text, so that the sum can be
    // compared with the bytes the child printed.
    struct CountingProcess : Process {
        void outputLine(bool, const char* line) override { bytes += std::strlen(line) + 1; }
        size_t bytes = 0;
    } p;
    const char* script =
        "yes 0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
        "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456"
        " | head -c 67108864";
    Clock::time_point start = Clock::now();
    ASSERT_EQ(std::system((std::string(script) + " > /dev/null").c_str()), 0);
    const long long alone = msSince(start);
    ArgumentWords words = {"sh", "-c", script};
    start = Clock::now();
    EXPECT_EQ(p.run(words, true, nullptr, true, true), 0);
    // 64 MiB are 256 portions of 256 KiB, which at one per 20 ms tick take 5120 ms. If the command
    // alone needs 200 ms, the limit below is 4 * 200 + 2500 = 3300 ms, so reading on ticks alone
    // would miss it.
    const long long elapsed = msSince(start);
    // Every line counted with its line end, the last one (cut by head) too.
    EXPECT_EQ(p.bytes, size_t(67108864) + 1);
    // Read on 20 ms ticks alone, 256 KiB a tick, it would take over 5 s.
    EXPECT_LT(elapsed, 4 * alone + 2500) << "alone " << alone << " ms";
}

// The builder's wait between two lines of a child: it sleeps through the
// child's output until the child ends, and the pipes hold what the child
// printed meanwhile, more than a default pipe's 64 KiB, without stalling it.
TEST(ProcessListTest, WaitingForEndsSleepsThroughOutputThatThePipesHold)
{
    RecordingProcess chatty, slow;
    // The first line comes at once, the rest only after 300 ms. A wait that woke on output would
    // return right after early, which the lower limit of 250 ms catches.
    ArgumentWords chattyWords = {"sh", "-c",
                                 "echo early; sleep 0.3; head -c 200000 /dev/zero | tr '\\0' x; echo; echo late >&2"};
    ArgumentWords slowWords = {"sleep", "5"};
    ASSERT_EQ(chatty.run(chattyWords, false, nullptr, true, true), 0);
    ProcessList list(1);
    list.add(&chatty);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(waitForProcessEnds(list, 10000), 1);
    EXPECT_GE(msSince(start), 250);
    EXPECT_LT(msSince(start), 5000);
    int status = -1;
    // Fetches what the pipes held during the wait, the line of 200000 bytes included. With room
    // for only 64 KiB the child would have blocked in its write, and the wait would have run into
    // its 10 s time-out.
    while (chatty.poll(&status)) {
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(chatty.lines, (std::vector<Line>{{true, "early"}, {true, std::string(200000, 'x')}, {false, "late"}}));
    EXPECT_EQ(waitForProcessEnds(list, 5000), 1); // ended: nothing to wait for

    ASSERT_EQ(slow.run(slowWords, false, nullptr, true, true), 0);
    ProcessList waiting(1);
    waiting.add(&slow);
    start = Clock::now();
    EXPECT_EQ(waitForProcessEnds(waiting, 50), 0);
    EXPECT_GE(msSince(start), 45);
    slow.kill();
    // Polls until the killed child has been collected; otherwise it could still be counted as a
    // zombie below.
    while (slow.poll(&status)) {
    }
    EXPECT_EQ(zombieChildren(), 0);
}

TEST(ProcessIdTest, IsTheCallersId)
{
    EXPECT_EQ(Process::currentProcessId(), getpid());
}

} // namespace
