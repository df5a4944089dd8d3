#pragma once

// TextProgressBar: the progress of a long task as one line on a terminal,
// redrawn in place: the task, a bar of "*" and "." and a percentage; on
// completion a summary with the elapsed time and the rate. Its slots take the
// notifications that drive the graphical progress bars.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdio>

class TextProgressBar : public QObject {
    Q_OBJECT
public:
    // Milliseconds on a monotonic clock.
    using Clock = qint64 (*)();

    // Writes lines of at most lineWidth characters to output.
    explicit TextProgressBar(int lineWidth, FILE* output = stdout);
    ~TextProgressBar() override;

    // Replaces the clock that times tasks.
    void setClock(Clock clock) { m_clock = clock; }

public slots:
    // A non-empty task starts a new task; units not null names the rate's
    // unit; steps and step other than -1 set the total and the current step.
    // The task completes when step equals the total.
    void progress(int step, int steps, const QString& task, const char* units);
    void progress(int step, int steps, const QString& task);
    void progress(int step, int steps);
    void progress(int step);
    // Writes the text on a line of its own and draws the progress line again.
    void message(const QString& text);
    void clearLine();
    void setShowElapsedTime(bool show) { m_showElapsedTime = show; }

private:
    void drawLine();
    void write(const QString& text);

    FILE* m_output;
    Clock m_clock;
    int m_lineWidth;
    int m_total = 0;
    int m_current = 0;
    QString m_task;
    QString m_units;
    int m_barWidth = 0;
    qint64 m_started = 0;
    bool m_showElapsedTime = true;
};
