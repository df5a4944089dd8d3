#pragma once

// The breakpoint window's part of start-up: the window under its role and
// session name, and its answers to the debug-views questions.

class BreakpointWindow;
class RezovoWindow;

BreakpointWindow* installBreakpointWindow(RezovoWindow* window);
