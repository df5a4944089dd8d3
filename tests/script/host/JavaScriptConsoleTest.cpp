/*
 * Checks that the helper console takes over the global console pointer when constructed and gives
 * it back on leaving scope.
 */
#include "HostTestSupport.h"

#include <gtest/gtest.h>

TEST(JavaScriptConsole, RecordingConsoleInstallsItselfWhileItLives)
{
    ASSERT_EQ(javaScriptConsole, nullptr);
    {
        RecordingConsole console;
        EXPECT_EQ(javaScriptConsole, &console);
        javaScriptConsole->append(QStringLiteral("a\nb"));
        EXPECT_EQ(console.lines, QStringList({"a", "b"}));
    }
    EXPECT_EQ(javaScriptConsole, nullptr);
}
