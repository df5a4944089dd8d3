/*
 * Compares the desktop services with independent sources on the same machine. The URL and mail
 * tests put a stub program in place of xdg-open and read back the arguments it recorded. Machine
 * name, Ethernet addresses and clock are held against uname, sysfs and Qt's clock, and a forked
 * child with its own network namespace supplies addresses known in advance. The remaining checks
 * pin fixed answers.
 */
#include "base/HostServices.h"
#include "qtx/HostDesktop.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Puts a stand-in xdg-open first on the search path; it records its arguments,
// one per line, and exits with the status in XDG_STUB_STATUS.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        record = dir.filePath("args");
        QFile stub(dir.filePath("xdg-open"));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$XDG_STUB_RECORD\"\n"
                   "exit ${XDG_STUB_STATUS:-0}\n");
        // Has to be closed before it is run: the content must be on disk, and Linux refuses to
        // execute a file that is open for writing.
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Environment variables belong to the whole process, so the old path is kept for TearDown.
        oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
        qputenv("XDG_STUB_RECORD", QFile::encodeName(record));
        // A status left in the environment would change the stub's default exit code of 0.
        qunsetenv("XDG_STUB_STATUS");
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        qunsetenv("XDG_STUB_RECORD");
        qunsetenv("XDG_STUB_STATUS");
    }
    // The marker separates a stub that never ran from one that ran without arguments, which leaves
    // an empty file.
    QByteArray arguments()
    {
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return "<not run>";
        return file.readAll();
    }

    QTemporaryDir dir;
    QString record;
    QByteArray oldPath;
};

TEST_F(OpenUrlTest, HandsOneUrlArgumentToXdgOpen)
{
    const struct {
        QString text;
        QByteArray argument;
    } cases[] = {
        {"/tmp/my file.txt", "file:///tmp/my%20file.txt\n"},
        {"my file.txt", "file:my%20file.txt\n"},
        {"http://example.org/a b?q=1", "http://example.org/a%20b?q=1\n"},
        {QString::fromUtf8("/tmp/Gr\xc3\xb6\xc3\x9f"
                           "e.txt"),
         "file:///tmp/Gr\xc3\xb6\xc3\x9f"
         "e.txt\n"},
        {"http://example.org/$(touch x);`id`>y", "http://example.org/$(touch%20x);%60id%60%3Ey\n"},
    };
    for (const auto& c : cases) {
        // Otherwise the record of the previous case could pass for the result of this one.
        QFile::remove(record);
        EXPECT_TRUE(openUrl(c.text)) << qPrintable(c.text);
        EXPECT_EQ(arguments().toStdString(), c.argument.toStdString()) << qPrintable(c.text);
    }
}

TEST_F(OpenUrlTest, ComposeMailKeepsEmptyParts)
{
    EXPECT_TRUE(composeMail("someone@example.org", "", ""));
    // Both fields stay in the address even when they are empty.
    EXPECT_EQ(arguments(), "mailto:someone@example.org?subject=&body=\n");
    EXPECT_TRUE(composeMail("a@b.c", "Build log", "see attached"));
    EXPECT_EQ(arguments(), "mailto:a@b.c?subject=Build%20log&body=see%20attached\n");
}

TEST_F(OpenUrlTest, FailureOfXdgOpenIsReported)
{
    qputenv("XDG_STUB_STATUS", "3");
    EXPECT_FALSE(openUrl("/tmp/x"));
    // Now xdg-open cannot be found at all; failing to start it is reported just like a bad exit
    // status.
    qputenv("PATH", "/nonexistent-directory");
    EXPECT_FALSE(openUrl("/tmp/x"));
}

TEST(HostDesktop, OsVersionAndMachineName)
{
    // One byte for each part: 0x0A is 10, 0x0F is 15 and 0x07 is 7, with the major version in the
    // highest of the three.
    EXPECT_EQ(osVersionText(0x000A0F07), "Linux 10.15.7");
    EXPECT_EQ(osVersionText(0), "Linux 0.0.0");
    EXPECT_EQ(osVersionText(), osVersionText(osVersion()));

    FILE* pipe = popen("uname -m", "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(machineName(), QString::fromLocal8Bit(line).trimmed());
}

std::string hex(const unsigned char* bytes)
{
    // Six pairs of digits and five colons make 17 characters, plus the terminating zero.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return text;
}

// Ethernet interfaces as the kernel lists them in sysfs.
std::map<std::string, std::string> sysfsEthernet()
{
    std::map<std::string, std::string> result;
    const QDir net("/sys/class/net");
    for (const QString& name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile type(net.filePath(name + "/type"));
        QFile address(net.filePath(name + "/address"));
        if (!type.open(QIODevice::ReadOnly) || !address.open(QIODevice::ReadOnly))
            continue;
        const QByteArray mac = address.readAll().trimmed();
        // 17 characters is the text length of a six-byte address, which leaves out interfaces that
        // report none or a longer one.
        if (type.readAll().trimmed() == "1" && mac.size() == 17)
            result[name.toStdString()] = mac.toStdString();
    }
    return result;
}

TEST(HostDesktop, EthernetAddressesMatchTheKernelsList)
{
    std::list<EthernetAddressEntry> all;
    ethernetAddresses(all, false);
    // Keyed by name, so the order in which the interfaces are listed does not matter.
    std::map<std::string, std::string> found;
    for (const EthernetAddressEntry& entry : all)
        found[entry.name] = hex(entry.address);
    const std::map<std::string, std::string> expected = sysfsEthernet();
    EXPECT_EQ(found, expected);

    std::list<EthernetAddressEntry> global;
    ethernetAddresses(global, true);
    size_t universal = 0;
    // Bit 2 of the first byte marks a locally administered address: 02:... has it and is not
    // counted, 00:... lacks it and is.
    for (const auto& item : expected)
        universal += (std::stoi(item.second.substr(0, 2), nullptr, 16) & 2) == 0;
    EXPECT_EQ(global.size(), universal);
    for (const EthernetAddressEntry& entry : global)
        EXPECT_EQ(entry.address[0] & 2, 0) << entry.name;
}

// In a network namespace of its own, a child adds a veth pair with one
// universal and one locally administered address and lists them.
TEST(HostDesktop, EthernetAddressesSkipLocallyAdministered)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // Status 77 means that the setting could not be built, for example without the necessary
        // rights, and makes the parent skip the test. The child leaves through _exit so that it
        // does not run the exit handlers inherited from the test program.
        if (unshare(CLONE_NEWNET) != 0)
            _exit(77);
        if (std::system("ip link add v0 address 00:11:22:33:44:55 type veth "
                        "peer name v1 address 02:11:22:33:44:66 2>/dev/null") != 0)
            _exit(77);
        std::string text;
        // Both listings go into one text, each closed by a bar, so the parent can check them with
        // a single comparison.
        for (bool skip : {false, true}) {
            std::list<EthernetAddressEntry> entries;
            ethernetAddresses(entries, skip);
            for (const EthernetAddressEntry& entry : entries)
                text += std::string(entry.name) + "=" + hex(entry.address) + " ";
            text += "| ";
        }
        if (write(fds[1], text.data(), text.size()) != ssize_t(text.size()))
            _exit(1);
        _exit(0);
    }
    // As long as the parent keeps its own writing end open, the loop below would never see the end
    // of the data.
    close(fds[1]);
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no network namespace with veth interfaces here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The order of the two interfaces is not fixed, so either is accepted. The comparison is
    // exact, so the namespace's loopback interface must not appear.
    const bool v1First = text.find("v1=") < text.find("v0=");
    const std::string both =
        v1First ? "v1=02:11:22:33:44:66 v0=00:11:22:33:44:55 | " : "v0=00:11:22:33:44:55 v1=02:11:22:33:44:66 | ";
    EXPECT_EQ(text, both + "v0=00:11:22:33:44:55 | ");
}

TEST(HostDesktop, ClockAndFixedAnswers)
{
    const quint32 expected = quint32(QDateTime::currentMSecsSinceEpoch());
    const quint32 now = currentMilliseconds();
    // Both values wrap at 2^32, and so does the difference: from 4294967290 to 4 it is 10, so the
    // check also holds across a wrap.
    EXPECT_LT(quint32(now - expected), 1000u);

    // Set to other values first, to show that the call really resets them.
    QString label = "old";
    int kind = 5;
    volumeInformation("/", label, kind);
    EXPECT_TRUE(label.isEmpty());
    EXPECT_EQ(kind, 0);

    // Here the opposite counts: a call that returns false must leave both values alone.
    QString host = "proxy";
    int port = 8080;
    EXPECT_FALSE(systemProxySettings(host, port));
    EXPECT_EQ(host, "proxy");
    EXPECT_EQ(port, 8080);
    // These two return nothing to compare; the test merely requires that they come back.
    playAlertSound();
    showTaskProgress(1, 2);
}

} // namespace
