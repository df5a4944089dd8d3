// A debug session of the real qvRezovo against qemu's GDB stub, compared
// step by step with gdb-multiarch.

#include <gtest/gtest.h>

namespace {

TEST(DebugSessionEndToEnd, StepsAndRunToCursorMatchGdb)
{
    GTEST_SKIP() << "needs the debug sessions of the edition window (stepping against qemu's GDB stub), "
                    "which have not landed yet";
}

} // namespace
