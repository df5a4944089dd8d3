#include "ScriptQuestionInterface.h"

ScriptQuestionInterface* scriptQuestion = nullptr;

ScriptQuestionInterface::~ScriptQuestionInterface() = default;
