// The state rules of an item's source-control status, relative paths
// against the working-copy root, and the operation codes' names.
#include "app/services/SourceControlTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(SourceControlRulesTest, TextStyleAndIconFollowTheFlagOrder)
{
    using Icon = SourceControlColumnIcon;
    struct Case {
        int state;
        int flags;
        const char* text;
        int style;
        Icon icon;
    } cases[] = {
        {2, 0x01, "Clean", 0, Icon::Clean},
        {2, 0x05, "Modified", 2, Icon::Modified},
        {2, 0x09, "Update Available", 13, Icon::UpdateAvailable},
        {2, 0x0d, "Modified", 2, Icon::UpdateAvailable},
        {2, 0x15, "Modified", 1, Icon::Modified},
        {2, 0x61, "Added", 0, Icon::Clean},
        {2, 0x21, "Removed", 0, Icon::Clean},
        {2, 0x03, "Clean", 0, Icon::Clean},
        {1, 0x00, "Unknown at Present", 0, Icon::Unknown},
        {0, 0x00, "Not Controllable", 0, Icon::None},
        {3, 0x00, "Not Controlled", 0, Icon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(sourceControlStatusText(c.state, c.flags), QString::fromLatin1(c.text));
        EXPECT_EQ(sourceControlStatusStyle(c.state, c.flags), c.style);
        EXPECT_EQ(sourceControlColumnIcon(c.state, c.flags), c.icon);
    }
    // A record without the controlled bit is Not Controlled whatever else.
    const int state = sourceControlStateOfFlags(0x7e);
    EXPECT_EQ(sourceControlStatusText(state, 0x7e), QStringLiteral("Not Controlled"));
    EXPECT_EQ(sourceControlColumnIcon(state, 0x7e), Icon::None);
}

TEST(SourceControlRulesTest, RelativePathsAgainstTheRoot)
{
    struct Case {
        const char* root;
        const char* path;
        bool inside;
        const char* relative;
    } cases[] = {
        {"src", "src/a.c", true, "a.c"}, {"src", "src2/a.c", false, ""},  {"/w//src/", "/w/src//a//b/", true, "a/b"},
        {"/w/src", "/w/src", true, ""},  {"/w/src/", "/w/src", true, ""}, {"/", "/etc/x", true, "etc/x"},
        {"/w/src", "/w", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QString relative = QStringLiteral("stale");
        QString root = QString::fromLatin1(c.root);
        QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(relativeToRoot(root, path, relative), c.inside);
        EXPECT_EQ(relative, c.inside ? QString::fromLatin1(c.relative) : QStringLiteral("stale"));
    }
    for (const char* text : {"a//b/", "/a////b", "a/b"}) {
        QString path = QString::fromLatin1(text);
        normaliseSlashes(path);
        EXPECT_EQ(path, QStringLiteral("a/b"));
    }
}

TEST(SourceControlRulesTest, OperationCodesNameTheirActions)
{
    int valid = 0;
    for (int code = 0; code < SourceControlOperationCount; ++code)
        valid += sourceControlOperationName(code).isEmpty() ? 0 : 1;
    EXPECT_EQ(valid, 36);
    EXPECT_EQ(sourceControlActionName(48), QStringLiteral("SourceControlCommitImmediateRecursive"));
    EXPECT_EQ(sourceControlActionName(17), QStringLiteral("SourceControlUpdateRecursive"));
    EXPECT_EQ(sourceControlActionName(40), QStringLiteral("SourceControlGetImmediate"));
    for (int code : {-1, 9, 15, 25, 57, 64})
        EXPECT_TRUE(sourceControlActionName(code).isEmpty()) << code;
}

TEST(SourceControlRulesTest, PendingChangesAreControlledChangesOnly)
{
    SourceControlItemStatus status;
    status.state = SourceControlItemStatus::Controlled;
    for (int flags : {0x05, 0x09, 0x11, 0x21, 0x41})
        EXPECT_TRUE((status.flags = flags, isPendingSourceControlChange(status))) << flags;
    for (int flags : {0x01, 0x03})
        EXPECT_FALSE((status.flags = flags, isPendingSourceControlChange(status))) << flags;
    status.flags = 0x05;
    status.state = SourceControlItemStatus::NotControlled;
    EXPECT_FALSE(isPendingSourceControlChange(status));
}

} // namespace
