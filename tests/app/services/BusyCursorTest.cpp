/*
 * Checks that nested busy scopes keep the wait cursor as the application's override cursor until
 * the outermost one ends, and that an override set beforehand by other code shows again
 * afterwards.
 */
#include "QtTestSupport.h"
#include "app/services/BusyCursor.h"

#include <gtest/gtest.h>

namespace {

TEST(BusyCursor, WaitCursorLastsAsLongAsTheOutermostScope)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        BusyCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            BusyCursor inner;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The inner scope has ended, so a cursor that did not count its scopes would already be
        // gone here.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Over another override cursor, that one comes back.
    QApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
    {
        BusyCursor busy;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    // The override stack belongs to the application, so the test's own entry would otherwise reach
    // later tests.
    QApplication::restoreOverrideCursor();
}

} // namespace
