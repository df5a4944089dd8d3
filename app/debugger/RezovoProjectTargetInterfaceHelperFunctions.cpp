#include "RezovoProjectTargetInterfaceHelperFunctions.h"

#include "DebugTerminalLink.h"
#include "QuandrelWindow.h"

#include "base/MemoryRange.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ExpressionValue.h"
#include "gui/output/BuildLog.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "script/host/ScriptSystem.h"

#include <QApplication>
#include <QInputDialog>

namespace {

RezovoProjectTargetInterfaceHelperFunctions::ItemChooser& itemChooser()
{
    static RezovoProjectTargetInterfaceHelperFunctions::ItemChooser chooser;
    return chooser;
}

QStringList nonEmptyLines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

RezovoProjectTargetInterfaceHelperFunctions::RezovoProjectTargetInterfaceHelperFunctions(QuandrelWindow* window)
    : m_window(window)
{
}

void RezovoProjectTargetInterfaceHelperFunctions::setItemChooser(ItemChooser chooser)
{
    itemChooser() = std::move(chooser);
}

BuildLog* RezovoProjectTargetInterfaceHelperFunctions::log()
{
    return m_window->targetLog();
}

void RezovoProjectTargetInterfaceHelperFunctions::setProgress(int value, int maximum, const QString& text,
                                                              const char* unit, bool flag)
{
    (void)text;
    (void)unit;
    (void)flag;
    if (m_groupItem && log() && log()->groupItem() == m_groupItem) {
        if (maximum >= 0)
            log()->setGroupTotal(maximum);
        log()->setGroupDone(value);
    }
    QApplication::processEvents();
}

void RezovoProjectTargetInterfaceHelperFunctions::logText(const QString& text, int flags)
{
    if (BuildLog* target = log()) {
        for (const QString& line : nonEmptyLines(text))
            target->addMessage(line, flags);
    }
}

void RezovoProjectTargetInterfaceHelperFunctions::logError(const QString& text)
{
    if (BuildLog* target = log()) {
        for (const QString& line : nonEmptyLines(text))
            target->addError(line, 0x2000000);
    }
}

bool RezovoProjectTargetInterfaceHelperFunctions::query(const QString& question)
{
    return showRezovoMessageBox(4, m_window, QString(), QStringLiteral("Target system query"),
                                escapeMessageText(question), 0x103, 0x204) == 3;
}

void RezovoProjectTargetInterfaceHelperFunctions::addMessage(const QString& text, int level, bool flag)
{
    if (BuildLogInterface* build = m_window->mainBuildLog())
        build->addMessage(text, level * 4 + (flag ? 0x100 : 0));
}

void RezovoProjectTargetInterfaceHelperFunctions::beginGroup(const QString& title, int level, bool flagA, bool flagB)
{
    if (BuildLog* target = log())
        m_groupItem = target->beginGroup(title, level * 256 + (flagA ? 0x4000 : 0) + (flagB ? 0x8000 : 0), -1);
}

void RezovoProjectTargetInterfaceHelperFunctions::endGroup(const QString& text)
{
    if (BuildLog* target = log())
        target->endGroup(text, QString());
    m_groupItem = nullptr;
}

bool RezovoProjectTargetInterfaceHelperFunctions::isCancelRequested()
{
    return m_window->operationCancelled();
}

uint32_t RezovoProjectTargetInterfaceHelperFunctions::evaluateExpression(const QString& expression)
{
    SymbolicDebuggerInterface* debugger = m_window->debugger();
    if (!debugger)
        return 0;
    try {
        ExpressionValue value;
        if (debugger->evaluateValue(EvaluationContext(), expression, value))
            return uint32_t(value.rawBits());
    } catch (...) {
        // Every failure of the evaluation reads as 0.
    }
    return 0;
}

bool RezovoProjectTargetInterfaceHelperFunctions::readProgramImage(uint32_t address, bool halfword, uint32_t* value)
{
    SymbolicDebuggerInterface* debugger = m_window->debugger();
    if (!debugger)
        return false;
    uint8_t bytes[4] = {0, 0, 0, 0};
    const quint32 size = halfword ? 2 : 4;
    if (!debugger->readImage(address, size, bytes))
        return false;
    *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

void RezovoProjectTargetInterfaceHelperFunctions::processEvents()
{
    QApplication::processEvents();
}

bool RezovoProjectTargetInterfaceHelperFunctions::runScript(const QString& script, const QString& fileName,
                                                            const QString& name)
{
    if (!scriptSystem || scriptSystem->isRunning())
        return true;
    return scriptSystem->runScript(script, false, fileName, name);
}

QStringList RezovoProjectTargetInterfaceHelperFunctions::runScriptOutput(const QString& script, const QString& fileName,
                                                                         const QString& name)
{
    if (!scriptSystem)
        return QStringList();
    return scriptSystem->runScriptOutput(script, false, fileName, name);
}

QString RezovoProjectTargetInterfaceHelperFunctions::chooseItem(const QString& title, const QString& label,
                                                                const QStringList& items)
{
    bool accepted = false;
    const QString chosen = itemChooser() ? itemChooser()(title, label, items, &accepted)
                                         : QInputDialog::getItem(nullptr, title, label, items, 0, true, &accepted);
    return accepted ? chosen : QString();
}

char* RezovoProjectTargetInterfaceHelperFunctions::terminalExchange(char* buffer, size_t size)
{
    DebugTerminalLink* terminal = m_window->debugTerminal();
    if (!buffer || size == 0)
        return buffer;
    if (terminal) {
        terminal->appendOutput(QString::fromLocal8Bit(buffer));
        m_window->terminalOutputWritten();
    }
    size_t n = 0;
    while (terminal && n + 1 < size && terminal->charAvailable())
        buffer[n++] = terminal->readChar().toLatin1();
    buffer[n] = '\0';
    return buffer + n;
}

void RezovoProjectTargetInterfaceHelperFunctions::programRanges(MemoryRangeList* ranges)
{
    if (SymbolicDebuggerInterface* debugger = m_window->debugger())
        debugger->codeRanges(*ranges);
}
