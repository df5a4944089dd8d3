#include "JavaScriptConsoleInterface.h"

JavaScriptConsoleInterface* javaScriptConsole = nullptr;

JavaScriptConsoleInterface::~JavaScriptConsoleInterface() = default;
