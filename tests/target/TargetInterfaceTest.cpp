// TargetInterface's own defaults: capabilities, connection, memories, debug state.
#include "RecordingHelper.h"
#include "TestTarget.h"

#include <gtest/gtest.h>

TEST(TargetInterface, OneArgumentConnectPassesFalse)
{
    RecordingHelper helper;
    TestTarget target(&helper);
    target.connect(QStringLiteral("usb"));
    EXPECT_TRUE(target.connected);
    EXPECT_FALSE(target.lastConnectFlag);
}
