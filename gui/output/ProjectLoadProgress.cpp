/*
 * Turns the steps of a solution load into nested build log groups. beginStep and endStep work as
 * pairs counted by m_depth, and messages go both to the log and to a kept list. setProgress
 * updates a group's counts, directly on the top-level row when the log is a BuildLog and through
 * the log's interface otherwise.
 */
#include "ProjectLoadProgress.h"

#include "BuildLog.h"
#include "BuildLogItem.h"
#include "project/builder/BuildLogInterface.h"

#include <QCoreApplication>

RezovoProjectLoadProgress::RezovoProjectLoadProgress(BuildLogInterface* log) : m_log(log) {}

RezovoProjectLoadProgress::~RezovoProjectLoadProgress()
{
    // endStep lowers m_depth even without a log, so the loop ends.
    while (m_depth > 0)
        endStep();
}

int RezovoProjectLoadProgress::groupFlags(int kind)
{
    switch (kind) {
    case 0:
        return 0x446800;
    case 2:
        return 0x426800;
    case 3:
        return 0x486800;
    default:
        return 0x406800;
    }
}

void RezovoProjectLoadProgress::beginStep(const QString& title, int kind)
{
    // Kind matters only at depth 0: kind 2 gives 0x426800 there but 0x402800 when nested.
    const int flags = m_depth == 0 ? groupFlags(kind) : 0x402800;
    if (m_log)
        m_log->beginGroup(title, flags);
    if (m_depth == 0) {
        m_hasTopGroup = true;
        auto* window = dynamic_cast<BuildLog*>(m_log);
        topGroup = window ? window->groupItem() : nullptr;
    }
    ++m_depth;
}

void RezovoProjectLoadProgress::endStep()
{
    if (m_log)
        m_log->endGroup(QString(), QString());
    if (m_depth > 0)
        --m_depth;
}

void RezovoProjectLoadProgress::addMessage(const QString& text)
{
    if (m_log)
        m_log->addMessage(text, 0);
    m_messages << text;
}

void RezovoProjectLoadProgress::setProgress(int done, int total)
{
    if (!m_hasTopGroup || !m_log)
        return;
    if (topGroup) {
        if (topGroup->total() != total)
            topGroup->changeTotal(total);
        // The progress text is rebuilt only when the count changes.
        if (topGroup->done() != done) {
            topGroup->setDone(done);
            topGroup->updateProgressText();
        }
        topGroup->repaint();
        return;
    }
    if (!m_log->hasGroup())
        return;
    if (m_log->groupTotal() != total)
        m_log->setGroupTotal(total);
    if (m_log->groupDone() != done)
        m_log->setGroupDone(done);
}

void RezovoProjectLoadProgress::processEvents()
{
    QCoreApplication::processEvents();
}
