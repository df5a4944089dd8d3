#pragma once

// The event loop's longest pause and the resident set's growth, sampled by
// a timer on the thread that makes the probe.

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

namespace downloadtest {

// The resident set of this process, from /proc.
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

// Nanoseconds this thread has spent runnable but waiting for a processor.
inline qint64 runQueueWait()
{
    QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!schedstat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = schedstat.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Samples the event loop's longest pause (a timer of the interval) and the
// resident set's growth while it lives. Time the thread only waited for a
// processor (the machine is shared) is not counted as a pause.
class LoopProbe {
public:
    explicit LoopProbe(int interval = 5) : m_baseline(residentBytes()), m_waited(runQueueWait())
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            const qint64 waited = runQueueWait();
            const qint64 pause = m_clock.nsecsElapsed() - (waited - m_waited);
            m_clock.restart();
            m_waited = waited;
            m_longestGap = qMax(m_longestGap, pause / 1000000);
            m_growth = qMax(m_growth, residentBytes() - m_baseline);
        });
        m_timer.start(interval);
    }
    qint64 longestGap() const { return m_longestGap; }
    qint64 growth() const { return m_growth; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_baseline;
    qint64 m_waited;
    qint64 m_longestGap = 0;
    qint64 m_growth = 0;
};

} // namespace downloadtest
