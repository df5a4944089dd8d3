#pragma once

// SourceControlService: the source-control provider of the solution as the
// main window reaches it. Until one registers there is no provider.

#include <QString>
#include <QStringList>

class SourceControlService {
public:
    virtual ~SourceControlService();

    // Runs a provider command and shows its output in the log.
    virtual void runExtraCommand(const QString& name) { (void)name; }
    virtual QStringList extraCommandNames() const { return {}; }
    virtual void showLog() {}
    // A setting under "Environment/Source Code Control/" changed.
    virtual void settingChanged(const QString& name, const QString& value)
    {
        (void)name;
        (void)value;
    }
};
