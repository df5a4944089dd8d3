#include "QtTestSupport.h"
#include "qtx/Directories.h"

#include "base/HostServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Sets or unsets environment variables for one test and restores them after.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved.push_back({name, value != nullptr, value ? value : ""});
        }
    }
    ~EnvironmentGuard()
    {
        for (const Saved& entry : saved) {
            if (entry.set)
                setenv(entry.name.c_str(), entry.value.c_str(), 1);
            else
                unsetenv(entry.name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved;
};

QString canonical(const QString& name)
{
    return QFileInfo(name).canonicalFilePath();
}

} // namespace

TEST(DirectoriesTest, ApplicationFilePathIsTheRunningExecutable)
{
    const QString path = applicationFilePath();
    EXPECT_EQ(path, QFileInfo("/proc/self/exe").symLinkTarget());
    EXPECT_EQ(QFileInfo(path).fileName(), "qtx_tests");
    EXPECT_EQ(applicationDirPath(), QFileInfo(path).absolutePath());
}

TEST(DirectoriesTest, InstallationDirectoryFromExecutable)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = canonical(temp.path());
    ASSERT_TRUE(QDir().mkpath(root + "/opt x/\u00e9/bin"));
    ASSERT_TRUE(QDir().mkpath(root + "/srv/y/bin"));
    ASSERT_TRUE(QDir().mkpath(root + "/opt/x"));
    ASSERT_EQ(
        symlink(QFile::encodeName(root + "/srv/y/bin").constData(), QFile::encodeName(root + "/opt/x/bin").constData()),
        0);

    setRezovoDirFromExecutable(root + "/opt x/\u00e9/bin/tool", 1);
    EXPECT_EQ(binDir(), root + "/opt x/\u00e9/bin");
    EXPECT_EQ(rezovoDir(), root + "/opt x/\u00e9");
    EXPECT_EQ(baseRezovoDir(), QFile::encodeName(rezovoDir()).toStdString());

    // The move up works on the path as found; links are resolved afterwards.
    setRezovoDirFromExecutable(root + "/opt/x/bin/tool", 1);
    EXPECT_EQ(binDir(), root + "/srv/y/bin");
    EXPECT_EQ(rezovoDir(), root + "/opt/x");

    setRezovoDirFromExecutable(root + "/opt/x/bin/../bin/tool", 0);
    EXPECT_EQ(binDir(), root + "/srv/y/bin");
    EXPECT_EQ(rezovoDir(), binDir());

    setRezovoDirFromExecutable(root + "/opt/x/bin/tool", 100);
    EXPECT_EQ(rezovoDir(), "");

    setRezovoDirFromExecutable(root + "/missing/bin/tool", 1);
    EXPECT_EQ(binDir(), "");
    EXPECT_EQ(rezovoDir(), "");

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + "/srv/y/bin"));
    setRezovoDirFromExecutable("tool", 2);
    QDir::setCurrent(previous);
    EXPECT_EQ(binDir(), root + "/srv/y/bin");
    EXPECT_EQ(rezovoDir(), root + "/srv");
}

TEST(DirectoriesTest, UserFoldersFollowHome)
{
    EnvironmentGuard guard({"HOME"});
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString home = temp.path() + "/h\u00f6me dir";
    ASSERT_TRUE(setEnvironmentValue("HOME", home));
    EXPECT_EQ(homeDir(), home);
    EXPECT_EQ(documentsDir(), home + "/Documents");
    EXPECT_EQ(desktopDir(), home + "/Desktop");
    EXPECT_EQ(libraryDir(), home + "/Library");
    EXPECT_EQ(librarySubdirectory("Caches"), home + "/Library/Caches");
    EXPECT_EQ(applicationsDir(), home + "/Applications");
    EXPECT_EQ(userApplicationsFolder(), home + "/.local/share/applications");
    EXPECT_TRUE(QFileInfo(home + "/.local/share/applications").isDir());

    unsetenv("HOME");
    EXPECT_EQ(homeDir(), "");
    EXPECT_FALSE(homeDir().isNull());
    EXPECT_EQ(documentsDir(), "/Documents");
    EXPECT_EQ(userApplicationsFolder(), "");
}

TEST(DirectoriesTest, EnvironmentValues)
{
    EnvironmentGuard guard({"ZQ_DIR_TEST"});
    unsetenv("ZQ_DIR_TEST");
    EXPECT_EQ(environmentValue("ZQ_DIR_TEST", "fallback"), "fallback");
    ASSERT_TRUE(setEnvironmentValue("ZQ_DIR_TEST", ""));
    EXPECT_EQ(environmentValue("ZQ_DIR_TEST", "fallback"), "");
    ASSERT_TRUE(setEnvironmentValue("ZQ_DIR_TEST", "gr\u00fc\u00df \u4e2d"));
    EXPECT_STREQ(std::getenv("ZQ_DIR_TEST"), "gr\xc3\xbc\xc3\x9f \xe4\xb8\xad");
    EXPECT_EQ(environmentValue("ZQ_DIR_TEST"), "gr\u00fc\u00df \u4e2d");
    EXPECT_FALSE(setEnvironmentValue("BAD=NAME", "x"));
    EXPECT_FALSE(setEnvironmentValue("", "x"));
    EXPECT_EQ(separatorText(), "/");
}

TEST(DirectoriesTest, TempDirectoryOrder)
{
    EnvironmentGuard guard({"TMP", "TEMP", "TMPDIR"});
    const struct {
        const char* tmp;
        const char* temp;
        const char* tmpdir;
        const char* expected;
    } cases[] = {
        {"/t1/", "/t2", "/t3", "/t1/"}, {"", nullptr, "/t3", "/t3"},         {nullptr, "/t2", "/t3", "/t2"},
        {nullptr, "", nullptr, "/tmp"}, {nullptr, nullptr, nullptr, "/tmp"}, {nullptr, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        const char* const values[] = {c.tmp, c.temp, c.tmpdir};
        const char* const names[] = {"TMP", "TEMP", "TMPDIR"};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(tempDirectory(), QString(c.expected));
    }
}

TEST(DirectoriesTest, WorkingDirectory)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString target = canonical(temp.path()) + "/w\u00e4rk dir";
    ASSERT_TRUE(QDir().mkpath(target));
    const QString previous = currentDirectory();
    ASSERT_FALSE(previous.isEmpty());
    ASSERT_TRUE(changeDirectory(target));
    EXPECT_EQ(currentDirectory(), target);
    EXPECT_FALSE(changeDirectory(target + "/missing"));
    EXPECT_EQ(currentDirectory(), target);
    ASSERT_TRUE(changeDirectory(previous));
}
