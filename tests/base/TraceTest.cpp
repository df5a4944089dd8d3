/*
 * Checks the trace functions by the exact text they produce, and the message mask by its value. A
 * scenario is a body passed to run(), which executes it in a child process; the parent then
 * compares the files the child left behind. Bodies report through their exit status, where 0 is
 * success and other values tell which check failed, since expectations made in the child would not
 * reach the parent. The mask test writes no trace and runs in the parent.
 */
#include "TestSupport.h"
#include "base/HostServices.h"
#include "base/Trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

namespace {

// The trace destination is fixed by the first write for the life of a process,
// so each scenario runs in a child process with its standard output and error
// sent to files.
class TraceChild : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    // Runs body in a child; its result is the child's exit status.
    int run(const std::function<int()>& body)
    {
        return runInChild([&] {
            // O_TRUNC empties what an earlier child wrote, so a test can call run() repeatedly and
            // read the output of the latest one.
            const int out = open(path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Redirecting the descriptors catches output from stdio and from direct writes alike.
            // The status 100 keeps a failed setup apart from the small numbers the bodies return.
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
                return 100;
            return body();
        });
    }

    std::string read(const std::string& name) const { return readFile(path(name)); }
    bool exists(const std::string& name) const { return fileExists(path(name)); }
    std::string path(const std::string& name) const { return temp.path(name); }

    TempDir temp{"trace"};
};

TEST_F(TraceChild, FirstWriteWithoutDestinationGoesToStandardOutputForGood)
{
    const std::string other = path("other.txt");
    ASSERT_EQ(run([&] {
                  // The result counts the message alone: 22 characters up to the name and 31 for
                  // the name give 53, without "error: " and the line end.
                  if (trace("error", 1, "Bad property value in %s", "PropertyValueList::appendUnique") != 53)
                      return 1;
                  // Comes after the first write, so it changes nothing and other.txt is not even
                  // created.
                  setTraceDestination(other.c_str());
                  trace("warning", 1, "still here");
                  return 0;
              }),
              0);
    EXPECT_EQ(read("out"), "error: Bad property value in PropertyValueList::appendUnique\nwarning: still here\n");
    EXPECT_EQ(read("err"), "");
    EXPECT_FALSE(exists("other.txt"));
}

TEST_F(TraceChild, NamedDestinations)
{
    for (const char* name : {"-", "stdout"}) {
        ASSERT_EQ(run([&] {
                      setTraceDestination(name);
                      // A null channel leaves out the "name: " part.
                      trace(nullptr, 1, "to %s", name);
                      return 0;
                  }),
                  0);
        EXPECT_EQ(read("out"), std::string("to ") + name + "\n");
    }
    ASSERT_EQ(run([] {
                  setTraceDestination("stderr");
                  trace("error", 1, "to stderr");
                  return 0;
              }),
              0);
    EXPECT_EQ(read("out"), "");
    EXPECT_EQ(read("err"), "error: to stderr\n");
}

TEST_F(TraceChild, LinesInAFile)
{
    const std::string file = path("trace.txt");
    {
        // The expected text further down lacks this line, so opening the destination must discard
        // old contents.
        std::ofstream old(file);
        old << "previous contents\n";
    }
    const std::string longText(70000, 'x');
    ASSERT_EQ(run([&] {
                  setTraceDestination(file.c_str());
                  trace(nullptr, 1, "bare %d", 1);
                  trace("warning", 1, "with channel");
                  // With 0 as second argument no line end is written, so the next output continues
                  // on the same line.
                  trace("error", 0, "no line end;");
                  // An empty message writes nothing at all, neither channel nor line end; the
                  // expected text has no trace of it.
                  if (trace("error", 1, "%s", "") != 0)
                      return 1;
                  if (tracePrintf("%s", "") != 0)
                      return 2;
                  // The 13 characters are " printf only|". tracePrintf adds neither a channel nor
                  // a line end.
                  if (tracePrintf(" printf %s|", "only") != 13)
                      return 3;
                  const unsigned char bytes[] = {0x0A, 0xFF};
                  // With 3 the dump ends in its length, with 0 it does not, and zero bytes produce
                  // no line.
                  traceBytes("error", 3, bytes, 2);
                  traceBytes("dump", 0, bytes, 1);
                  traceBytes(nullptr, 1, bytes, 0);
                  // The message is cut from 70000 to 65535 characters; the channel and the line
                  // end are added on top of that.
                  if (trace("long", 1, "%s", longText.c_str()) != 65535)
                      return 4;
                  return 0;
              }),
              0);
    EXPECT_EQ(read("out"), "");
    EXPECT_EQ(read("trace.txt"), "bare 1\n"
                                 "warning: with channel\n"
                                 "error: no line end; printf only|"
                                 "error: 0A FF (length = 2)\n"
                                 "dump: 0A\n"
                                 "long: " +
                                     std::string(65535, 'x') + "\n");
}

TEST_F(TraceChild, UnopenableFileSwallowsEverything)
{
    const std::string file = path("missing-dir/trace.txt");
    ASSERT_EQ(run([&] {
                  setTraceDestination(file.c_str());
                  // The length of "lost" is returned although nothing could be written, so callers
                  // cannot notice the loss from the result.
                  if (trace("error", 1, "lost") != 4)
                      return 1;
                  // The failed open has settled the destination too, so naming another one no
                  // longer helps.
                  setTraceDestination("stdout");
                  trace("error", 1, "lost too");
                  const unsigned char byte = 1;
                  traceBytes("error", 3, &byte, 1);
                  traceFlush();
                  return 0;
              }),
              0);
    EXPECT_EQ(read("out"), "");
    EXPECT_EQ(read("err"), "");
}

TEST_F(TraceChild, TimePrefixFollowsTheRunningClocks)
{
    ASSERT_EQ(run([] {
                  // With one clock running the bracket holds one field; once the start clock runs
                  // too, its time is put in front.
                  startTraceDelta();
                  sleepMs(30);
                  trace("error", 1, "delta only");
                  startTraceClock();
                  sleepMs(20);
                  trace(nullptr, 1, "both");
                  // Writes the times and the channel without a message, and traceWrite completes
                  // the line with its text as given.
                  tracePrefix("channel");
                  traceWrite("by hand\n");
                  return 0;
              }),
              0);
    // Kept in a variable because the match results refer into this string and must not outlive it.
    const std::string out = read("out");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out, m,
                                 std::regex("\\[( *\\d+)ms\\] error: delta only\n"
                                            "\\[(\\d+)ms ( *\\d+)ms\\] both\n"
                                            "\\[(\\d+)ms ( *\\d+)ms\\] channel: by hand\n")))
        << out;
    // The since-previous field is right-aligned in five places.
    EXPECT_EQ(m[1].length(), 5);
    EXPECT_EQ(m[3].length(), 5);
    EXPECT_GE(std::stoi(m[1]), 30);
    EXPECT_GE(std::stoi(m[2]), 20);
    // The delta clock restarts at each line; the start clock does not.
    EXPECT_GE(std::stoi(m[3]), 20);
    // No sleep lies between the last two lines. A delta still counted from an earlier line would
    // include the 20 ms sleep.
    EXPECT_LT(std::stoi(m[5]), 20);
    EXPECT_GE(std::stoi(m[4]), std::stoi(m[2]));

    ASSERT_EQ(run([] {
                  startTraceClock();
                  trace("warning", 1, "start only");
                  return 0;
              }),
              0);
    EXPECT_TRUE(std::regex_match(read("out"), std::regex("\\[\\d+ms\\] warning: start only\n"))) << read("out");
}

TEST(Trace, MessageMask)
{
    ASSERT_EQ(messageMask, 0) << "tracing is off by default";
    // Level n sets bits 0 to n: level 2 gives 1 + 2 + 4 = 7. Level 31 fills all 32 bits, which
    // reads as -1, and a negative level clears the mask.
    const struct {
        int level;
        int mask;
    } levels[] = {{0, 1}, {1, 3}, {2, 7}, {7, 255}, {30, 0x7FFFFFFF}, {31, -1}, {-1, 0}};
    for (const auto& l : levels) {
        setMessageLevel(l.level);
        EXPECT_EQ(messageMask, l.mask) << "level " << l.level;
    }
    setMessageMask(0x84);
    EXPECT_EQ(messageMask, 0x84);
    // The mask is shared by the whole process, so it goes back to the value that the first check
    // expects.
    setMessageMask(0);
}

} // namespace
