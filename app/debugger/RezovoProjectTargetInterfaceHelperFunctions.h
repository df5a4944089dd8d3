#pragma once

// The services of the windowed environment for target interfaces: progress
// and messages go to the target log, questions become message boxes, the
// cancel request is the main window's, scripts run in the script system and
// terminal I/O goes to the debug terminal. The project-level services come
// from the base.

#include "target/TargetInterfaceHelperFunctions.h"

#include <functional>

class BuildLog;
class BuildLogItem;
class DebugTerminalLink;
class QuandrelWindow;

class RezovoProjectTargetInterfaceHelperFunctions : public ProjectTargetInterfaceHelperFunctions {
public:
    explicit RezovoProjectTargetInterfaceHelperFunctions(QuandrelWindow* window);

    void setProgress(int value, int maximum, const QString& text, const char* unit, bool flag) override;
    void logText(const QString& text, int flags) override;
    void logError(const QString& text) override;
    bool query(const QString& question) override;
    void addMessage(const QString& text, int level, bool flag) override;
    void beginGroup(const QString& title, int level, bool flagA, bool flagB) override;
    void endGroup(const QString& text) override;
    bool isCancelRequested() override;
    bool allowSkipUnchanged() override { return false; }
    uint32_t evaluateExpression(const QString& expression) override;
    bool readProgramImage(uint32_t address, bool halfword, uint32_t* value) override;
    void processEvents() override;
    bool runScript(const QString& script, const QString& fileName, const QString& name) override;
    QStringList runScriptOutput(const QString& script, const QString& fileName, const QString& name) override;
    QString chooseItem(const QString& title, const QString& label, const QStringList& items) override;
    char* terminalExchange(char* buffer, size_t size) override;
    void programRanges(MemoryRangeList* ranges) override;

    BuildLogItem* groupItem() const { return m_groupItem; }

    // The item chooser; the toolkit's input dialog unless a test sets
    // another (an empty function goes back). Answers the text and whether
    // the user accepted.
    using ItemChooser =
        std::function<QString(const QString& title, const QString& label, const QStringList& items, bool* accepted)>;
    static void setItemChooser(ItemChooser chooser);

private:
    BuildLog* log();

    QuandrelWindow* m_window;
    BuildLogItem* m_groupItem = nullptr;
};
