// The GDB remote-protocol link against scripted servers on loopback.
#include "target/gdb/GdbServerClientLink.h"

#include <gtest/gtest.h>
