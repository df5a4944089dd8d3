#pragma once

// The compile half of a STAPL run: parses a script into the compiler's
// program tree and checks it, writing progress and errors to the log.

#include <QString>

class STAPLCompiler;
class STAPLLog;

// True when the program parsed and passed its checks without errors and may
// run. The tree stays in the node registry until STAPLTree::clearRegistry.
bool compileStaplScript(STAPLCompiler& compiler, const QString& fileName, const QString& text, STAPLLog& log);
