#pragma once

// SourceControlService: the source-control provider of the solution as the
// main window reaches it. Until one registers there is no provider.

#include <QString>
#include <QStringList>

class QWidget;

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
    // Shows the two texts side by side in a modal difference dialog, the
    // header (when not empty) above them; returns when it is closed.
    virtual void runDiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle,
                               const QStringList& firstLines, const QStringList& secondLines, const QString& header)
    {
        (void)parent;
        (void)firstTitle;
        (void)secondTitle;
        (void)firstLines;
        (void)secondLines;
        (void)header;
    }
};
