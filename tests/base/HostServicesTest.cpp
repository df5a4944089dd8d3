#include "TestSupport.h"
#include "base/BuildIdentity.h"
#include "base/HostServices.h"
#include "base/HostValues.h"
#include "base/ProductLogo.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

class InstallationDir : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    void TearDown() override { setBaseRezovoDir(""); }
    TempDir temp{"hostservices"};
    const std::string dir = temp.path();
};

TEST(HostServices, ClockAndSleep)
{
    const uint32_t before = nowMs();
    sleepMs(50);
    const uint32_t elapsed = nowMs() - before;
    EXPECT_GE(elapsed, 50u);
    EXPECT_LT(elapsed, 5000u);

    struct timeval tv;
    gettimeofday(&tv, nullptr);
    const uint32_t expected = static_cast<uint32_t>(uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec) / 1000);
    EXPECT_LT(nowMs() - expected, 1000u);
}

TEST(HostServices, SystemFacts)
{
    EXPECT_STREQ(hostArchitecture(), "x86");
    EXPECT_STREQ(kHostOs, "linux");
    EXPECT_STREQ(kLibraryExtension, ".so");
    EXPECT_EQ(isRoot(), getuid() == 0);

    // The kernel release as the uname program reports it, e.g. "6.1.0-18-amd64".
    const std::string release = commandOutput("uname -r");
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_GE(std::sscanf(release.c_str(), "%u.%u.%u", &major, &minor, &patch), 2) << release;
    EXPECT_EQ(osVersion(), std::min(major, 255u) * 65536 + std::min(minor, 255u) * 256 + std::min(patch, 255u));
    EXPECT_EQ(osVersion(), osVersion());

    const long processors = processorCount();
    EXPECT_GE(processors, 1);
    EXPECT_EQ(std::to_string(processors) + "\n", commandOutput("getconf _NPROCESSORS_ONLN"));

    EXPECT_TRUE(isParentProcess(getppid()));
    EXPECT_FALSE(isParentProcess(getpid()));
    const pid_t parent = getpid();
    EXPECT_EQ(runInChild([parent] { return isParentProcess(parent) ? 0 : 1; }), 0);
}

TEST(HostServices, Environment)
{
    EXPECT_EQ(runInChild([] {
                  if (setEnv("ZQ_HOST_TEST", "one") != 0 || setEnv("ZQ_HOST_TEST", "two") != 0)
                      return 1;
                  if (std::strcmp(getenv("ZQ_HOST_TEST"), "two") != 0)
                      return 2;
                  if (setEnv(nullptr, "x") == 0 || setEnv("", "x") == 0)
                      return 3;
                  setenv("HOME", "/nowhere", 1);
                  setHomeFromPasswd();
                  const struct passwd* entry = getpwuid(getuid());
                  const char* expected = entry && entry->pw_dir && *entry->pw_dir ? entry->pw_dir : "/nowhere";
                  return std::strcmp(getenv("HOME"), expected) == 0 ? 0 : 4;
              }),
              0);
}

TEST(HostServices, TerminalSizeAndKeyOnAPseudoTerminal)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slavePath = ptsname(master);
    struct winsize size = {};
    size.ws_col = 101;
    size.ws_row = 37;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);

    EXPECT_EQ(runInChild([&] {
                  const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
                  if (slave < 0 || dup2(slave, 1) < 0)
                      return 1;
                  int columns = 0, rows = 0;
                  if (!terminalSize(&columns, &rows) || columns != 101 || rows != 37)
                      return 2;
                  if (!terminalSize(nullptr, nullptr))
                      return 3;
                  return 0;
              }),
              0);
    EXPECT_EQ(runInChild([] {
                  const int null = open("/dev/null", O_WRONLY);
                  if (null < 0 || dup2(null, 1) < 0)
                      return 1;
                  int columns = -5;
                  return !terminalSize(&columns, nullptr) && columns == -5 ? 0 : 2;
              }),
              0);

    // A key is read without waiting for a line end, and the terminal's line
    // mode is restored afterwards.
    const pid_t child = forkChild([&] {
        alarm(10);
        const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
        if (slave < 0 || dup2(slave, 0) < 0)
            return 101;
        return getKey() == 'k' ? 0 : 102;
    });
    ASSERT_GT(child, 0);
    struct termios settings;
    bool raw = false;
    for (int i = 0; i < 500 && !raw; ++i) {
        raw = tcgetattr(master, &settings) == 0 && !(settings.c_lflag & ICANON);
        if (!raw)
            usleep(10000);
    }
    EXPECT_TRUE(raw);
    EXPECT_FALSE(settings.c_lflag & ECHO);
    ASSERT_EQ(write(master, "k", 1), 1);
    EXPECT_EQ(waitChild(child), 0);
    ASSERT_EQ(tcgetattr(master, &settings), 0);
    EXPECT_TRUE(settings.c_lflag & ICANON);
    EXPECT_TRUE(settings.c_lflag & ECHO);
    close(master);

    EXPECT_EQ(runInChild([] {
                  const int null = open("/dev/null", O_RDONLY);
                  if (null < 0 || dup2(null, 0) < 0)
                      return 1;
                  return getKey() == EOF ? 0 : 2;
              }),
              0);
}

TEST_F(InstallationDir, OpenLibraryLoadsFromTheInstallationBinDirectory)
{
    void* libm = openLibrary("libm.so.6");
    ASSERT_NE(libm, nullptr) << libraryError();
    auto cosine = reinterpret_cast<double (*)(double)>(resolveSymbol(libm, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(resolveSymbol(libm, "no_such_symbol_zq"), nullptr);
    EXPECT_NE(libraryError(), nullptr);

    Dl_info info;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(cosine), &info), 0);
    const std::string libmPath = info.dli_fname;
    EXPECT_EQ(closeLibrary(libm), 0);

    EXPECT_EQ(openLibrary("libdoes-not-exist-zq.so"), nullptr);
    const char* error = libraryError();
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("libdoes-not-exist-zq.so"), std::string::npos) << error;
    EXPECT_EQ(openLibrary(nullptr), nullptr);
    EXPECT_EQ(closeLibrary(nullptr), -1);

    // A relative path is found only when the working directory is "<installation>/bin".
    ASSERT_EQ(mkdir((dir + "/bin").c_str(), 0755), 0);
    ASSERT_EQ(symlink(libmPath.c_str(), (dir + "/bin/libmcopy.so").c_str()), 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(openLibrary("./libmcopy.so"), nullptr);
    setBaseRezovoDir(dir);
    EXPECT_EQ(baseRezovoDir(), dir);
    void* copy = openLibrary("./libmcopy.so");
    ASSERT_NE(copy, nullptr) << libraryError();
    EXPECT_NE(resolveSymbol(copy, "sin"), nullptr);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, cwd);
    EXPECT_EQ(closeLibrary(copy), 0);

    // Without a bin directory the library still loads by its search name.
    setBaseRezovoDir(dir + "/missing");
    void* again = openLibrary("libm.so.6");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(closeLibrary(again), 0);
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, cwd);
}

TEST_F(InstallationDir, ProjectTemplatesTestIsCachedForTheProcess)
{
    ASSERT_EQ(mkdir((dir + "/targets").c_str(), 0755), 0);
    const std::string templates = dir + "/targets/project_templates.xml";
    EXPECT_EQ(runInChild([&] {
                  setBaseRezovoDir(dir);
                  if (!projectTemplatesMissing() || projectTemplatesFlag() != 0)
                      return 1;
                  if (maskProjectTemplatesFlag(0x40000005) != 5)
                      return 2;
                  std::ofstream(templates) << "<projects/>\n";
                  return projectTemplatesMissing() ? 0 : 3;
              }),
              0);
    EXPECT_EQ(runInChild([&] {
                  setBaseRezovoDir(dir);
                  if (projectTemplatesMissing() || projectTemplatesFlag() != 0x40000000)
                      return 1;
                  return maskProjectTemplatesFlag(0x40000005) == 0x40000005 ? 0 : 2;
              }),
              0);
}

TEST(BuildIdentity, Values)
{
    EXPECT_STREQ(buildNumber(), "2020011001");
    EXPECT_EQ(buildNumberValue(), 2020011001L);
    EXPECT_STREQ(buildDate(), "2020-01-10");
    EXPECT_EQ(buildDateValue(), 20200110L);
    EXPECT_STREQ(buildTime(), "11:24:00");
    EXPECT_EQ(buildTimeValue(), 1124);
    EXPECT_STREQ(buildRevision(), "41059");
    EXPECT_EQ(buildRevisionValue(), 41059L);

    EXPECT_STREQ(ideName(), "Zarqin Orvelle");
    EXPECT_STREQ(ideBranding(), "Zarqin Orvelle for ARM");
    EXPECT_STREQ(ideProductGenericName(), "Zarqin Orvelle for ARM");
    EXPECT_STREQ(productTitle(), "Zarqin Orvelle for ARM");
    EXPECT_STREQ(ideOwner(), "Zarqin");

    EXPECT_STREQ(releaseVersion(), "4.40");
    EXPECT_EQ(ideMajorVersion(), 4);
    EXPECT_STREQ(ideMajorVersionText(), "4.");
    EXPECT_STREQ(ideMinorVersion(), "40");
    EXPECT_STREQ(versionString(), "4.40");
    EXPECT_STREQ(displayVersion(), "4.40");
    EXPECT_NE(displayVersion(), versionString());
    EXPECT_STREQ(fullVersion(), "4.40");

    EXPECT_STREQ(platformName(), "ARM");
    EXPECT_EQ(targetFamilyCode(), 8);
    EXPECT_EQ(addressHexDigits(), 8);
    EXPECT_STREQ(addressFormat(), "%08x");
    EXPECT_EQ(extraAssemblerExtension(), nullptr);
    EXPECT_STREQ(gccToolchainVersion(), "9-2019-q4-major");
    EXPECT_STREQ(clangVersion(), "9.0.0");

    EXPECT_TRUE(cppSupportEnabled());
    setCppSupportEnabled(false);
    EXPECT_FALSE(cppSupportEnabled());
    setCppSupportEnabled(true);

    const struct {
        const char* (*function)();
        const char* text;
    } sections[] = {
        {defaultCodeSection, ".text"},  {defaultConstSection, ".rodata"},   {defaultDataSection, ".data"},
        {defaultZeroedSection, ".bss"}, {defaultVectorSection, ".vectors"}, {defaultIsrSection, ".text"},
    };
    for (const auto& s : sections)
        EXPECT_STREQ(s.function(), s.text);
}

TEST(BuildIdentity, WebLinks)
{
    const std::string forum = webLink("faq");
    for (const char* topic : {"suggestion", "support", "questionnaire"})
        EXPECT_EQ(forum, webLink(topic)) << topic;
    const std::string home = webLink("anything");
    EXPECT_EQ(home, webLink(nullptr));
    EXPECT_NE(forum, home);
    EXPECT_NE(std::string(webLink("packages")), home);
    EXPECT_NE(std::string(webLink("packages")), forum);
    EXPECT_EQ(home.rfind(ideUrl(), 0), 0u);
}

TEST(BuildIdentity, BannerAndBranding)
{
    FILE* stream = tmpfile();
    ASSERT_NE(stream, nullptr);
    const std::string expected = "duvurov_import - Zarqin Orvelle for ARM Release 4.40 Build 2020011001.41059\n";
    EXPECT_EQ(printBanner(stream, "duvurov_import"), static_cast<int>(expected.size()));
    static const char custom[] = "Zarqin Orvelle Lite";
    setIdeBranding(custom);
    EXPECT_EQ(ideBranding(), custom);
    printBanner(stream, "tool");
    setIdeBranding(nullptr);
    EXPECT_STREQ(ideBranding(), "Zarqin Orvelle for ARM");

    rewind(stream);
    char text[256] = {0};
    ASSERT_GT(fread(text, 1, sizeof text - 1, stream), 0u);
    fclose(stream);
    EXPECT_EQ(std::string(text), expected + "tool - Zarqin Orvelle Lite Release 4.40 Build 2020011001.41059\n");

    testing::internal::CaptureStdout();
    printBannerToStdout("a");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "a - Zarqin Orvelle for ARM Release 4.40 Build 2020011001.41059\n");
    testing::internal::CaptureStderr();
    printBanner("b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "b - Zarqin Orvelle for ARM Release 4.40 Build 2020011001.41059\n");
}

uint32_t pngCrc(const unsigned char* bytes, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

uint32_t bigEndian(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

TEST(BuildIdentity, ProductLogoIsAWellFormedPng)
{
    int length = 0;
    const unsigned char* png = productLogoPng(&length);
    ASSERT_NE(png, nullptr);
    ASSERT_GT(length, 33);
    EXPECT_EQ(productLogoPng(nullptr), png);
    ASSERT_EQ(std::memcmp(png, "\x89PNG\r\n\x1a\n", 8), 0);

    // Walk the chunks: every one within the bytes and with a correct CRC, IHDR first, IEND last.
    size_t offset = 8;
    std::string chunks;
    while (offset + 12 <= static_cast<size_t>(length)) {
        const uint32_t size = bigEndian(png + offset);
        ASSERT_LE(offset + 12 + size, static_cast<size_t>(length));
        const std::string type(reinterpret_cast<const char*>(png + offset + 4), 4);
        EXPECT_EQ(bigEndian(png + offset + 8 + size), pngCrc(png + offset + 4, size + 4)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(bigEndian(png + offset + 8), 140u);
            EXPECT_EQ(bigEndian(png + offset + 12), 92u);
        }
        chunks += type + " ";
        offset += 12 + size;
    }
    EXPECT_EQ(offset, static_cast<size_t>(length));
    EXPECT_EQ(chunks.rfind("IHDR ", 0), 0u);
    EXPECT_EQ(chunks.substr(chunks.size() - 5), "IEND ");
    EXPECT_NE(chunks.find("IDAT"), std::string::npos);
}

} // namespace
