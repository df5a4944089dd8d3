#include "TargetInterface.h"

#include "TargetInterfaceHelperFunctions.h"
#include "TargetMemoryInterface.h"
#include "TargetPropertyTypes.h"

#include <QFileInfo>

namespace {

// A hook whose option is empty succeeds without a trace in the log.
bool runOptionHook(TargetInterface& target, PropertyClass* option, const char* title, const char* name)
{
    const QString script = target.helper->propertyValue(option, false, QString());
    if (script.isEmpty())
        return true;
    return target.runScriptHook(QString::fromLatin1(title), script, false, QString::fromLatin1(name));
}

} // namespace

QString TargetInterface::composeScript(QString& fileName, bool quiet)
{
    fileName = helper->targetScriptFile();
    if (fileName.isEmpty())
        fileName = helper->propertyValue(targetScriptFileClass, true, QString());
    if (fileName.isEmpty())
        return QString();
    if (!quiet)
        helper->logText(QStringLiteral("Loading target script file ") + QFileInfo(fileName).fileName(), 0);
    return scriptFileCache.text(fileName);
}

bool TargetInterface::runScriptHook(const QString& title, const QString& script, bool quiet, const QString& logName)
{
    QString fileName;
    const QString prefix = composeScript(fileName, quiet);
    if (!quiet) {
        helper->beginGroup(title, 0, false, false);
        helper->logText(QStringLiteral("Executing ") + logName + QStringLiteral(" script ") + script, 0);
    }
    bool result = false;
    try {
        result = helper->runScript(prefix + QLatin1Char('\n') + script, fileName, logName);
    } catch (...) {
        if (!quiet)
            helper->endGroup(QString());
        throw;
    }
    if (!quiet)
        helper->endGroup(QString());
    return result;
}

QStringList TargetInterface::runScriptText(const QString& title, const QString& script, bool quiet,
                                           const QString& logName)
{
    QString fileName;
    const QString prefix = composeScript(fileName, quiet);
    if (!quiet) {
        helper->beginGroup(title, 0, false, false);
        if (!title.isEmpty())
            helper->logText(QStringLiteral("Executing script ") + script, 0);
    }
    QStringList output;
    try {
        output = helper->runScriptOutput(prefix + QLatin1Char('\n') + script, fileName, logName);
    } catch (...) {
        if (!quiet)
            helper->endGroup(QString());
        throw;
    }
    if (!quiet)
        helper->endGroup(QString());
    return output;
}

bool TargetInterface::prepareTarget(bool forDownload)
{
    const QString script = helper->propertyValue(resetScriptClass, false, QString());
    if (script.isEmpty())
        return true;
    return runScriptHook(forDownload ? QStringLiteral("Preparing target for download")
                                     : QStringLiteral("Preparing target for user application"),
                         script, false, QStringLiteral("Reset"));
}

bool TargetInterface::hasDebugInterfaceResetScript()
{
    return !helper->propertyValue(debugInterfaceResetScriptClass, false, QString()).isEmpty();
}

bool TargetInterface::runDebugInterfaceResetScript()
{
    return runOptionHook(*this, debugInterfaceResetScriptClass, "Executing debug interface reset script",
                         "Debug Interface Reset");
}

bool TargetInterface::runAttachScript()
{
    return runOptionHook(*this, attachScriptClass, "Executing attach script", "Attach");
}

bool TargetInterface::runRunScript()
{
    return runOptionHook(*this, goScriptClass, "Executing run script", "Run");
}

bool TargetInterface::runStopScript()
{
    return runOptionHook(*this, stopScriptClass, "Executing stop script", "Stop");
}

bool TargetInterface::runDebugBeginScript()
{
    return runOptionHook(*this, debugBeginScriptClass, "Executing debug begin script", "Debug Begin");
}

bool TargetInterface::runDebugEndScript()
{
    return runOptionHook(*this, debugEndScriptClass, "Executing debug end script", "Debug End");
}

bool TargetInterface::runConnectScript()
{
    return runOptionHook(*this, connectScriptClass, "Executing connect script", "Connect");
}

bool TargetInterface::runDisconnectScript()
{
    return runOptionHook(*this, disconnectScriptClass, "Executing disconnect script", "Disconnect");
}

bool TargetInterface::runLoadBeginScript()
{
    return runOptionHook(*this, loadBeginScriptClass, "Executing load begin script", "Load Begin");
}

bool TargetInterface::runLoadEndScript()
{
    return runOptionHook(*this, loadEndScriptClass, "Executing load end script", "Load End");
}

QStringList TargetInterface::runExtrasScript()
{
    if (!isConnected())
        return QStringList();
    const QString script = helper->propertyValue(extrasScriptClass, false, QString());
    if (script.isEmpty())
        return QStringList();
    extras = runScriptText(QStringLiteral("Executing target extras script"), script, false, QStringLiteral("Extras"));
    QStringList texts;
    for (int i = 0; i < extras.size(); i += 2)
        texts << extras.at(i);
    return texts;
}

void TargetInterface::runExtra(const QString& entryText)
{
    for (int i = 0; i < extras.size(); i += 2) {
        if (extras.at(i) != entryText)
            continue;
        if (i + 1 < extras.size()) {
            // A copy: the script may run the extras script again, which replaces extras.
            const QString script = extras.at(i + 1);
            runScriptHook(QStringLiteral("Executing target extra ") + entryText, script, false,
                          QStringLiteral("Extra+(") + entryText + QLatin1Char(')'));
        }
        return;
    }
}

bool TargetInterface::isNoLoadSection(const QString& sectionName, uint32_t address, uint32_t size)
{
    const QString value = helper->propertyValue(noLoadSectionsClass, false, configurationName());
    if (value.isEmpty())
        return false;
    const QStringList names = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!sectionName.isEmpty() && names.contains(sectionName))
        return true;
    TargetMemoryInterface* memory = memoryInterface();
    const uint64_t last = uint64_t(address) + (size ? size - 1 : 0);
    if (!memory || last > 0xFFFFFFFF)
        return false;
    const MemoryRange* range = memory->memoryDescription().findContaining(address, uint32_t(last));
    return range && range->name() && names.contains(QString::fromUtf8(range->name()));
}

void TargetInterface::setCallback(Callback function)
{
    callback = function;
}

void TargetInterface::invokeCallback()
{
    if (callback)
        callback(this);
}

void TargetInterface::setDeviceType(const QString& type)
{
    if (deviceTypeValue)
        deviceTypeValue->setValue(type);
}
