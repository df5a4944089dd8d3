#include "ProjectLoadProgress.h"

#include "gui/output/BuildLog.h"

#include <QCoreApplication>

RezovoProjectLoadProgress::RezovoProjectLoadProgress(BuildLog* log) : m_log(log) {}

RezovoProjectLoadProgress::~RezovoProjectLoadProgress()
{
    while (!m_open.isEmpty())
        endStep();
}

void RezovoProjectLoadProgress::beginStep(const QString& text, int level)
{
    (void)level;
    m_messages.append(text);
    m_open.append(m_log ? m_log->beginGroup(text, 0, -1) : nullptr);
}

void RezovoProjectLoadProgress::endStep()
{
    if (m_open.isEmpty())
        return;
    BuildLogItem* row = m_open.takeLast();
    if (m_log && row && m_log->groupItem() == row)
        m_log->endGroup();
}

void RezovoProjectLoadProgress::addMessage(const QString& text)
{
    m_messages.append(text);
    if (m_log)
        m_log->addMessage(text, 0);
}

void RezovoProjectLoadProgress::setProgress(int step, int total)
{
    if (m_log && !m_open.isEmpty() && m_open.last()) {
        m_log->setItemTotal(m_open.last(), total);
        m_log->setItemDone(m_open.last(), step);
    }
}

void RezovoProjectLoadProgress::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
