#include "base/BuildIdentity.h"
#include "project/environment/EnvironmentHelpers.h"
#include "project/environment/UserDirectory.h"
#include "qtx/Directories.h"
#include "qtx/Path.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(EnvironmentHelpers, FormatUnsignedGrouped)
{
    const struct {
        quint64 value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1001, "1,001"},
        {65536, "65,536"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {std::numeric_limits<quint64>::max(), "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatUnsignedGrouped(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(EnvironmentHelpers, SplitUnquoted)
{
    const struct {
        const char* text;
        QStringList pieces;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a;b", {"a", "b"}},
        {"a;", {"a", ""}},
        {";;", {"", "", ""}},
        {"\"a;b\";c", {"\"a;b\"", "c"}},
        {"'a;\"b';c", {"'a;\"b'", "c"}},
        {"\"a'\";b", {"\"a'\"", "b"}},
        {"a\\;b;c", {"a\\;b", "c"}},
        {"a\\\\;b", {"a\\\\", "b"}},
        {"a\\\\\\;b", {"a\\\\\\;b"}},
        {"\\\"a;b", {"\\\"a", "b"}},
        {"\"unterminated;x", {"\"unterminated;x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitUnquoted(QString::fromLatin1(c.text)), c.pieces) << c.text;
}

TEST(EnvironmentHelpers, JoinWithSemicolons)
{
    EXPECT_EQ(joinWithSemicolons({}), QString());
    EXPECT_EQ(joinWithSemicolons({"a", "", "b;c"}), QStringLiteral("a;;b;c"));
}

TEST(EnvironmentHelpers, ExpandTabsMovesToTheNextTabPosition)
{
    const QString plain = QStringLiteral("no tabs here");
    EXPECT_TRUE(expandTabs(plain, 4).isSharedWith(plain));
    EXPECT_EQ(expandTabs(QStringLiteral("\tx"), 4), QStringLiteral("    x"));
    EXPECT_EQ(expandTabs(QStringLiteral("ab\tc"), 4), QStringLiteral("ab  c"));
    EXPECT_EQ(expandTabs(QStringLiteral("abcd\te"), 4), QStringLiteral("abcd    e"));
    EXPECT_EQ(expandTabs(QStringLiteral("a\t\tb"), 3), QStringLiteral("a     b"));
    EXPECT_EQ(expandTabs(QStringLiteral("abc\n\td"), 8), QStringLiteral("abc\n        d"));
    EXPECT_EQ(expandTabs(QStringLiteral("a\tb"), 0), QStringLiteral("a b"));
}

TEST(EnvironmentHelpers, SetRootUserDirectoryOverridesTheRule)
{
    const QString saved = cachedRootUserDir();
    setRootUserDirectory(QStringLiteral("/srv/users"));
    EXPECT_EQ(rootUserDir(), QStringLiteral("/srv/users"));
    EXPECT_EQ(defaultRootUserDir(),
              QStringLiteral("/srv/users/") + QString::fromUtf8(ideName()) + QStringLiteral("/v3"));
    setRootUserDirectory(QString());
    EXPECT_EQ(rootUserDir(), computeRootUserDir());
    setRootUserDirectory(saved);
}

// Points the installation directory at a temporary tree for one test.
class InstallationTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedBin = binDir();
        savedRoot = rezovoDir();
        root = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/inst");
    }
    void TearDown() override
    {
        if (savedRoot.isEmpty())
            setRezovoDirFromExecutable(QStringLiteral("/nonexistent/installation/tool"), 0);
        else
            setRezovoDirFromExecutable(savedBin + QStringLiteral("/tool"), savedBin == savedRoot ? 0 : 1);
    }
    void makeFolder(const char* name) { ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(name))); }
    void install() { setRezovoDirFromExecutable(root + QStringLiteral("/bin/tool"), 1); }

    QTemporaryDir dir;
    QString savedBin;
    QString savedRoot;
    QString root;
};

TEST_F(InstallationTest, IsInsideRezovoDirComparesNormalisedText)
{
    makeFolder("bin");
    install();
    ASSERT_EQ(rezovoDir(), root);
    EXPECT_TRUE(isInsideRezovoDir(root));
    EXPECT_TRUE(isInsideRezovoDir(root + QStringLiteral("/")));
    EXPECT_TRUE(isInsideRezovoDir(root + QStringLiteral("/lib/libc.a")));
    EXPECT_TRUE(isInsideRezovoDir(root + QStringLiteral("/bin/../include/./stdio.h")));
    // Plain text: a sibling whose name continues the directory's counts too.
    EXPECT_TRUE(isInsideRezovoDir(root + QStringLiteral("ation/x")));
    EXPECT_FALSE(isInsideRezovoDir(root + QStringLiteral("/../other")));
    EXPECT_FALSE(isInsideRezovoDir(root.toUpper()));
    EXPECT_FALSE(isInsideRezovoDir(QStringLiteral("/usr/include")));

    setRezovoDirFromExecutable(QStringLiteral("/nonexistent/installation/tool"), 0);
    ASSERT_TRUE(rezovoDir().isEmpty());
    EXPECT_FALSE(isInsideRezovoDir(QStringLiteral("/usr/include")));
}

TEST_F(InstallationTest, InstallationTimeIsTheEarliestExistingFolder)
{
    makeFolder("lib");
    QThread::msleep(20);
    makeFolder("bin");
    makeFolder("include");
    install();
    const QDateTime libTime = Path(root + QStringLiteral("/lib")).created();
    ASSERT_TRUE(libTime.isValid());
    const QDateTime first = installationTime();
    EXPECT_EQ(first, libTime);

    // Kept from the first call.
    setRezovoDirFromExecutable(QStringLiteral("/nonexistent/installation/tool"), 0);
    EXPECT_EQ(installationTime(), first);
}

TEST(EnvironmentHelpers, ReleaseDateTimeIsTheStartOfTheReleaseDay)
{
    const QDateTime release = releaseDateTime();
    ASSERT_TRUE(release.isValid());
    EXPECT_EQ(release.date(), QDate::fromString(QLatin1String(buildDate()), Qt::ISODate));
    EXPECT_EQ(release.time(), QTime(0, 0));
    EXPECT_EQ(releaseDateTime(), release);
}

} // namespace
