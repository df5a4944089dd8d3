#pragma once

// The disassembly part of start-up: makes the disassembly window, registers
// the ELF file types and lets the main window reach the disassembly views
// (the debugger's listing during a session, the file listings outside one).

class RezovoWindow;

void installDisassemblyWindows(RezovoWindow* window);
