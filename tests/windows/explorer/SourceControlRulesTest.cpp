// The explorer's widget-free source-control rules: the operation table
// over states and flags, the recursive counts, the error-line
// classification, the tool command expansion, the masking of secrets and
// the per-user login store.
#include "windows/explorer/sourcecontrol/SourceControlLoginStore.h"
#include "windows/explorer/sourcecontrol/SourceControlRules.h"

#include "app/services/SourceControl.h"
#include "app/services/SourceControlTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

SourceControlItemState item(int state, int flags, bool exists = true)
{
    return SourceControlItemState{state, flags, [exists] { return exists; }};
}

// The operations that apply, as a string of the operation numbers.
std::string applying(const SourceControlItemState& state, bool connected, bool locking)
{
    std::string result;
    for (int code = 0; code < 9; ++code)
        if (sourceControlOperationApplies(code, state, connected, locking))
            result += char('0' + code);
    return result;
}

TEST(SourceControlRules, OperationTableOverStatesAndFlags)
{
    const int C = SourceControlItemStatus::Controlled;
    const struct {
        int state;
        int flags;
        bool exists;
        bool connected;
        bool locking;
        const char* expected;
    } cases[] = {
        {C, 0x05, true, false, true, ""}, // not connected
        {SourceControlItemStatus::Unknown, 0x05, true, true, true, ""},
        {SourceControlItemStatus::NotControllable, 0, true, true, true, ""},
        {SourceControlItemStatus::NotControlled, 0, true, true, true, "5"}, // Add only
        {SourceControlItemStatus::NotControlled, 0, false, true, true, ""}, // ... while on disk
        {C, 0x01, true, true, false, "68"},                                 // clean: Remove, Get
        {C, 0x01, true, true, true, "368"},                                 // with locking: Lock too
        {C, 0x03, true, true, true, "468"},                                 // locked: Unlock
        {C, 0x03, true, true, false, "68"},                                 // no locking: neither
        {C, 0x05, true, true, false, "028"},                                // modified
        {C, 0x09, true, true, false, "168"},                                // update available
        {C, 0x15, true, true, false, "278"},                                // conflicted: no Commit
        {C, 0x21, true, true, false, "0268"},                               // removed
        {C, 0x41, true, true, false, "0268"},                               // added
    };
    for (const auto& c : cases) {
        const SourceControlItemState state = item(c.state, c.flags, c.exists);
        EXPECT_EQ(applying(state, c.connected, c.locking), c.expected) << c.state << " " << c.flags;
        // The recursive and immediate bits select the same operation.
        for (int code = 0; code < 9; ++code)
            EXPECT_EQ(sourceControlOperationApplies(code | 0x30, state, c.connected, c.locking),
                      sourceControlOperationApplies(code, state, c.connected, c.locking));
    }
    EXPECT_FALSE(sourceControlOperationApplies(9, item(C, 0x05), true, true));
}

TEST(SourceControlRules, CountsPerOperation)
{
    const int C = SourceControlItemStatus::Controlled;
    QList<SourceControlItemState> items{item(C, 0x05),
                                        item(C, 0x05),
                                        item(C, 0x05),
                                        item(C, 0x15),
                                        item(SourceControlItemStatus::NotControlled, 0, true),
                                        item(SourceControlItemStatus::NotControlled, 0, false)};
    EXPECT_EQ(countApplicableSourceControlItems(items, true, false), QVector<int>({3, 0, 4, 0, 0, 1, 0, 1, 4}));
    EXPECT_EQ(countApplicableSourceControlItems(items, false, false), QVector<int>(9, 0));
    // The disk is asked once per uncontrolled item, not once per operation.
    int asked = 0;
    countApplicableSourceControlItems({{SourceControlItemStatus::NotControlled, 0, [&asked] { return ++asked > 0; }}},
                                      true, false);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sourceControlFileCountText(1), "(1 file)");
    EXPECT_EQ(sourceControlFileCountText(3), "(3 files)");
}

TEST(SourceControlRules, ErrorLinesBecomeWarningsAndErrors)
{
    const QList<SourceControlLogLine> lines = classifySourceControlErrorText(
        "svn: warning: x\n\nsvn: E200009: y\nsvn: z\nfatal: not a git repository\nsvn:no blank\n");
    ASSERT_EQ(lines.size(), 5);
    const std::pair<int, const char*> expected[] = {
        {3, "x"}, {3, "E200009: y"}, {4, "z"}, {4, "fatal: not a git repository"}, {4, "svn:no blank"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines.at(i).kind, expected[i].first) << i;
        EXPECT_EQ(lines.at(i).text, expected[i].second) << i;
    }
    EXPECT_TRUE(classifySourceControlErrorText("\n\n").isEmpty());
}

// Only the arguments are expanded; a file name stays one argument and is
// never scanned for macros itself.
TEST(SourceControlRules, ToolCommandExpansion)
{
    const QString hostile = "/w/-rf \"quoted\" $(remotefile)\nline 'x'.c";
    const MacroMap values{{"localfile", hostile}, {"remotefile", "/tmp/x/a.c_remote"}, {"remotename", "-u"}};
    const QStringList expanded = expandSourceControlToolCommand(
        nullptr, {"$(remotefile)", "-u", "$(localfile)", "--label=$(remotename)", "$(remotefile)", "$(unknown)x"},
        values);
    EXPECT_EQ(expanded,
              QStringList({"$(remotefile)", "-u", hostile, "--label=-u", "/tmp/x/a.c_remote", "$(unknown)x"}));
}

TEST(SourceControlRules, SecretsAreMasked)
{
    const std::pair<const char*, const char*> cases[] = {
        {"git push https://ada:s3cret@example.org/r.git main", "git push https://ada:****@example.org/r.git main"},
        {"svn update --password s3cret --username ada", "svn update --password **** --username ada"},
        {"svn update --password=s3cret x", "svn update --password=**** x"},
        {"git clone ssh://git@example.org/r", "git clone ssh://git@example.org/r"},
        {"git status --porcelain=v2", "git status --porcelain=v2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskSourceControlSecrets(c.first), c.second);
}

TEST(SourceControlRules, LoginStoreIsPrivateAndKeyed)
{
    QTemporaryDir dir;
    SourceControlLoginStore store(dir.path());
    ASSERT_TRUE(store.setPassword(dir.path() + "/a.qvProject", "ada", "pw\tone\nline"));
    ASSERT_TRUE(store.setPassword(dir.path() + "/b.qvProject", "ada", "two"));
    ASSERT_TRUE(store.setPassword(dir.path() + "/a.qvProject", "bob", "three"));
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(store.fileName()) & others, QFileDevice::Permissions());
    QByteArray password;
    EXPECT_TRUE(store.password(dir.path() + "/a.qvProject", "ada", &password));
    EXPECT_EQ(password, "pw\tone\nline");
    EXPECT_TRUE(store.password(dir.path() + "/b.qvProject", "ada", &password));
    EXPECT_EQ(password, "two");
    EXPECT_FALSE(store.password(dir.path() + "/b.qvProject", "bob", &password));
    ASSERT_TRUE(store.setPassword(dir.path() + "/a.qvProject", "ada", QByteArray()));
    EXPECT_FALSE(store.password(dir.path() + "/a.qvProject", "ada", &password));
    EXPECT_TRUE(store.password(dir.path() + "/a.qvProject", "bob", &password));
    EXPECT_EQ(decipherLoginText(QString::fromLatin1(QByteArray("s3cret").toBase64())), "s3cret");
}

} // namespace
