#include "SourceControlForeground.h"

#include "app/services/SourceControl.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

bool g_held = false;
int g_waitLimit = 30000;

} // namespace

SourceControlForegroundSection::SourceControlForegroundSection(QTimer* workTimer, bool callsTakeEvents)
    : m_timer(workTimer)
{
    // With no query to wait for and calls that take no events, nothing lets
    // a due timer fire in between: one due at once stays, as it would be
    // started again at the end.
    if (!callsTakeEvents && !sourceControlQueryRunning() && !sourceControl().statusThread()->isRunning()) {
        if (m_timer && m_timer->isActive() && m_timer->interval() != 0)
            m_timer->stop();
        if (sourceControl().mutex().tryLock()) {
            g_held = true;
            m_entered = true;
            return;
        }
    }
    if (m_timer)
        m_timer->stop();
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&clock] { return qMax<qint64>(0, g_waitLimit - clock.elapsed()); };
    if (!sourceControl().statusThread()->wait(static_cast<unsigned long>(remaining())))
        return;
    // The result's handler clears the flag.
    while (sourceControlQueryRunning() && remaining() > 0)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (sourceControlQueryRunning())
        return;
    if (!sourceControl().mutex().tryLock(static_cast<int>(remaining())))
        return;
    g_held = true;
    m_entered = true;
}

SourceControlForegroundSection::~SourceControlForegroundSection()
{
    if (m_timer && !m_timer->isActive()) {
        m_timer->setSingleShot(true);
        m_timer->start(0);
    }
    if (!m_entered)
        return;
    sourceControl().mutex().unlock();
    g_held = false;
}

bool SourceControlForegroundSection::held()
{
    return g_held;
}

int SourceControlForegroundSection::waitLimit()
{
    return g_waitLimit;
}

void SourceControlForegroundSection::setWaitLimit(int milliseconds)
{
    g_waitLimit = milliseconds;
}

void SourceControlForegroundSection::reportNoAnswer()
{
    MainWindowInterface* window = mainWindowInterface();
    showRezovoMessageBox(3, window ? window->mainWidget() : nullptr, QString(),
                         QStringLiteral("Source control operation failed"),
                         QStringLiteral("The source control provider does not answer."), 1);
}
