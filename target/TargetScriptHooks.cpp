#include "TargetInterface.h"

bool TargetInterface::prepareTarget(bool)
{
    return true;
}

bool TargetInterface::hasDebugInterfaceResetScript()
{
    return false;
}

bool TargetInterface::runDebugInterfaceResetScript()
{
    return true;
}

bool TargetInterface::runAttachScript()
{
    return true;
}

bool TargetInterface::runRunScript()
{
    return true;
}

bool TargetInterface::runStopScript()
{
    return true;
}

bool TargetInterface::runDebugBeginScript()
{
    return true;
}

bool TargetInterface::runDebugEndScript()
{
    return true;
}

bool TargetInterface::runConnectScript()
{
    return true;
}

bool TargetInterface::runDisconnectScript()
{
    return true;
}

bool TargetInterface::runLoadBeginScript()
{
    return true;
}

bool TargetInterface::runLoadEndScript()
{
    return true;
}

QStringList TargetInterface::runExtrasScript()
{
    return QStringList();
}

void TargetInterface::runExtra(const QString&) {}

bool TargetInterface::isNoLoadSection(const QString&, uint32_t, uint32_t)
{
    return false;
}

QString TargetInterface::composeScript(QString&, bool)
{
    return QString();
}

bool TargetInterface::runScriptHook(const QString&, const QString&, bool, const QString&)
{
    return true;
}

QStringList TargetInterface::runScriptText(const QString&, const QString&, bool, const QString&)
{
    return QStringList();
}

void TargetInterface::setCallback(Callback) {}

void TargetInterface::invokeCallback() {}

void TargetInterface::setDeviceType(const QString&) {}
