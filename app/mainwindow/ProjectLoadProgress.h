#pragma once

// The progress display of a solution load: each step is a group of the build
// log, nested under the step that is open.

#include "project/model/SolutionOpen.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class BuildLog;
class BuildLogItem;

class RezovoProjectLoadProgress : public ProjectLoadProgressInterface {
public:
    // A null log records the steps only.
    explicit RezovoProjectLoadProgress(BuildLog* log);
    ~RezovoProjectLoadProgress() override;

    void beginStep(const QString& text, int level);
    // Closes the innermost step; nothing when none is open.
    void endStep();

    void beginGroup(const QString& text, int kind) override { beginStep(text, kind); }
    void endGroup() override { endStep(); }
    void addMessage(const QString& text) override;
    int depth() override { return m_open.size(); }
    void setProgress(int step, int total) override;
    void processEvents() override;
    QStringList messages() override { return m_messages; }

private:
    QPointer<BuildLog> m_log;
    QList<BuildLogItem*> m_open;
    QStringList m_messages;
};
