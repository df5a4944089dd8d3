#pragma once

// The log that the tests' logging tool wrappers write: a line
// "start <time> <name>" when a command starts and "end <time> <name>" when it
// ends, from any number of processes at once.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>

struct CommandLog {
    struct Interval {
        qint64 start = -1;
        qint64 end = -1;
    };
    // Names in the order their commands started.
    QStringList started;
    QHash<QString, Interval> ran;
    // The most commands that ran at once.
    int most = 0;
};

inline CommandLog readCommandLog(const QByteArray& text)
{
    CommandLog log;
    QList<QPair<qint64, int>> events;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 3)
            continue;
        const bool start = fields[0] == "start";
        const QString name = QString::fromLatin1(fields[2]);
        const qint64 time = fields[1].toLongLong();
        if (start)
            log.started.append(name);
        CommandLog::Interval& interval = log.ran[name];
        (start ? interval.start : interval.end) = time;
        events.append(qMakePair(time, start ? 1 : -1));
    }
    std::sort(events.begin(), events.end());
    int now = 0;
    for (const auto& event : events)
        log.most = std::max(log.most, now += event.second);
    return log;
}
