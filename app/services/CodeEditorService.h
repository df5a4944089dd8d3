#pragma once

// CodeEditorService: the code editor's process-wide parts that the main
// window drives: the backup depth, the tip label and the completion popup,
// the keyboard-macro recorder and the skipped-range timers. Until the editor
// registers it, there is nothing to hide, record or refresh.

#include <QString>

class CodeDocument;

class CodeEditorService {
public:
    // Macro recorder states.
    enum MacroState { MacroIdle = 0, MacroRecording = 1, MacroPaused = 2 };

    virtual ~CodeEditorService();

    // How many numbered backup copies a save keeps.
    virtual void setBackupFileDepth(int depth) { (void)depth; }
    virtual int backupFileDepth() const { return 1; }

    // The editor's tip label and completion popup: hidden (and deleted
    // later), or asked whether they show.
    virtual void hideTipLabel() {}
    virtual bool tipLabelVisible() const { return false; }
    virtual void hideSuggestionPopup() {}
    virtual bool suggestionPopupVisible() const { return false; }

    // The keyboard-macro recorder: start only when idle (the list emptied),
    // pause 1 to 2, resume 2 to 1, stop to idle, cancel to idle with the
    // list emptied; play replays the list into the editor.
    virtual MacroState macroState() const { return MacroIdle; }
    virtual void startRecording() {}
    virtual void pauseRecording() {}
    virtual void resumeRecording() {}
    virtual void stopRecording() {}
    virtual void cancelRecording() {}
    virtual void playRecording(CodeDocument* editor) { (void)editor; }

    // Restarts, single-shot, the editor's timer that recomputes its
    // preprocessor-skipped ranges.
    virtual void restartSkippedRangeTimer(CodeDocument* editor, int milliseconds)
    {
        (void)editor;
        (void)milliseconds;
    }

    // The display name of an edit transaction kind ("Cut", "Typing" ...).
    virtual QString transactionName(int kind) const
    {
        (void)kind;
        return QString();
    }
};
