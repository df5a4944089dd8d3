#pragma once
// TargetInterfaceHelperFunctions: every service a target interface takes from
// its surroundings (log, progress, cancel, questions, option values, macros,
// project files, scripts, the debug terminal).
// ProjectTargetInterfaceHelperFunctions: the operations that need only the
// project model, bound to one project and configuration.
#include <QString>
#include <QStringList>

#include <climits>
#include <cstddef>
#include <cstdint>

class MemoryMap;
class MemoryRangeList;
class ProjectElement;
class PropertyClass;

// A count as a setProgress value: counts past INT_MAX stay at INT_MAX.
inline int progressValue(uint64_t value)
{
    return value > uint64_t(INT_MAX) ? INT_MAX : int(value);
}

class TargetInterfaceHelperFunctions {
public:
    TargetInterfaceHelperFunctions() = default;
    TargetInterfaceHelperFunctions(const TargetInterfaceHelperFunctions&) = delete;
    TargetInterfaceHelperFunctions& operator=(const TargetInterfaceHelperFunctions&) = delete;
    virtual ~TargetInterfaceHelperFunctions();

    // A maximum of -1 keeps the previous maximum.
    virtual void setProgress(int value, int maximum, const QString& text, const char* unit, bool flag) = 0;
    virtual void logText(const QString& text, int flags) = 0;
    virtual void logError(const QString& text) = 0;
    virtual bool query(const QString& question) = 0;
    virtual void addMessage(const QString& text, int level, bool flag) = 0;
    virtual void beginGroup(const QString& title, int level, bool flagA, bool flagB) = 0;
    virtual void endGroup(const QString& text) = 0;
    virtual bool isCancelRequested() = 0;
    virtual bool allowSkipUnchanged() = 0;
    virtual uint32_t evaluateExpression(const QString& expression) = 0;
    virtual bool readProgramImage(uint32_t address, bool halfword, uint32_t* value) = 0;
    virtual void processEvents() = 0;
    virtual bool runScript(const QString& script, const QString& fileName, const QString& name) = 0;
    virtual QStringList runScriptOutput(const QString& script, const QString& fileName, const QString& name) = 0;

    // An empty configuration means the helper's own.
    virtual QString propertyValue(PropertyClass* option, bool expand, const QString& configuration) = 0;
    virtual QString propertyValueByName(const QString& name, bool expand, const QString& configuration) = 0;
    virtual QString targetGroupPropertyValue(PropertyClass* option, bool expand, const QString& configuration) = 0;
    virtual QString expandMacros(const QString& text) = 0;
    virtual QString expandSystemMacros(const QString& text) = 0;
    virtual QString expandProjectMacros(const QString& text) = 0;
    virtual QString expandMacrosWith(const QString& definitions, const QString& text) = 0;
    virtual QString targetScriptFile() = 0;
    virtual void memorySegments(MemoryRangeList& segments) = 0;
    virtual MemoryMap* memoryMap() = 0;
    virtual void addDebugOption(PropertyClass* option) = 0;
    virtual void removeDebugOption(PropertyClass* option) = 0;
    virtual QString formatAddress(uint32_t address) = 0;
    virtual QString formatSize(uint64_t bytes) = 0;
    virtual QString chooseItem(const QString& title, const QString& label, const QStringList& items) = 0;
    virtual QString projectName() = 0;
    // Writes the NUL-terminated text in buffer to the debug terminal, then
    // copies the characters typed since into buffer, at most size - 1 of them
    // and a NUL; answers the position of that NUL. Typed characters that do
    // not fit stay for the next call.
    virtual char* terminalExchange(char* buffer, size_t size) = 0;
    virtual void programRanges(MemoryRangeList* ranges) = 0;
};

class ProjectTargetInterfaceHelperFunctions : public TargetInterfaceHelperFunctions {
public:
    ProjectTargetInterfaceHelperFunctions(ProjectElement* project = nullptr, const QString& configuration = QString());

    ProjectElement* project() const { return m_project; }
    const QString& configuration() const { return m_configuration; }
    void setProject(ProjectElement* project) { m_project = project; }
    void setConfiguration(const QString& configuration) { m_configuration = configuration; }
    // A project and a configuration are set.
    bool isBound() const { return m_project && !m_configuration.isEmpty(); }

    QString propertyValue(PropertyClass* option, bool expand, const QString& configuration) override;
    QString propertyValueByName(const QString& name, bool expand, const QString& configuration) override;
    QString targetGroupPropertyValue(PropertyClass* option, bool expand, const QString& configuration) override;
    QString expandMacros(const QString& text) override;
    QString expandSystemMacros(const QString& text) override;
    QString expandProjectMacros(const QString& text) override;
    QString expandMacrosWith(const QString& definitions, const QString& text) override;
    QString targetScriptFile() override;
    void memorySegments(MemoryRangeList& segments) override;
    MemoryMap* memoryMap() override;
    void addDebugOption(PropertyClass* option) override;
    void removeDebugOption(PropertyClass* option) override;
    QString formatAddress(uint32_t address) override;
    QString formatSize(uint64_t bytes) override;
    QString projectName() override;

private:
    ProjectElement* m_project;
    QString m_configuration;
};
