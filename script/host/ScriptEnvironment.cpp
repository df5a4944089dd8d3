#include "ScriptEnvironment.h"

ScriptMainWindow* scriptMainWindow = nullptr;
ScriptProjectExplorer* scriptProjectExplorer = nullptr;
ScriptDialogs* scriptDialogs = nullptr;

ScriptMainWindow::~ScriptMainWindow() = default;
ScriptProjectExplorer::~ScriptProjectExplorer() = default;
ScriptDialogs::~ScriptDialogs() = default;
