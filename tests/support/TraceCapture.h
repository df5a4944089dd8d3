#pragma once

// What the trace functions print while an action runs.

#include "base/Trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Runs the action with the message mask set and returns what it traced.
template <typename Action> std::string tracedOutput(int mask, Action action)
{
    const int savedMask = messageMask;
    setMessageMask(mask);
    testing::internal::CaptureStdout();
    action();
    traceFlush();
    fflush(stdout);
    setMessageMask(savedMask);
    return testing::internal::GetCapturedStdout();
}
