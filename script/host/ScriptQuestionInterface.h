#pragma once
// The modal Yes/No question that scripts ask the user (HSSys.popup); the
// windowed environment implements it.
#include <QString>

class ScriptQuestionInterface {
public:
    virtual ~ScriptQuestionInterface();
    // True when the user answered Yes; No is the default button.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
};

// The environment's question box; null without a GUI, where every question
// is answered No.
extern ScriptQuestionInterface* scriptQuestion;
