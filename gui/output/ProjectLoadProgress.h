#pragma once

// RezovoProjectLoadProgress: a solution load's progress as nested groups and
// messages of the build log; every message is kept for the failure report.

#include "project/model/SolutionOpen.h"

class BuildLogInterface;
class BuildLogItem;

class RezovoProjectLoadProgress : public ProjectLoadProgressInterface {
public:
    // log may be null: then only the messages are kept.
    explicit RezovoProjectLoadProgress(BuildLogInterface* log = nullptr);
    // Closes the groups still open.
    ~RezovoProjectLoadProgress() override;

    // The flag word of a top-level group of the kind.
    static int groupFlags(int kind);

    void beginStep(const QString& title, int kind) override;
    void endStep() override;
    void addMessage(const QString& text) override;
    int depth() override { return m_depth; }
    void setProgress(int done, int total) override;
    void processEvents() override;
    QStringList messages() override { return m_messages; }

private:
    BuildLogInterface* m_log;
    int m_depth = 0;
    bool m_hasTopGroup = false;
    // The group opened last at depth 0 when the log is the build log window.
    BuildLogItem* topGroup = nullptr;
    QStringList m_messages;
};
