/*
 * Looks up a message without creating a GUI builder and expects an empty string.
 */
#include "gui/GUIBuilder.h"

#include <gtest/gtest.h>

TEST(GUIBuilder, MessageWithoutBuilderIsEmpty)
{
    GUIStringProvider provider;
    EXPECT_TRUE(provider.message(QStringLiteral("FileOpenFile.text")).isEmpty());
}
