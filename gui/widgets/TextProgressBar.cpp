#include "TextProgressBar.h"

#include <QElapsedTimer>

namespace {

qint64 textProgressMonotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

} // namespace

TextProgressBar::TextProgressBar(int lineWidth, FILE* output)
    : m_output(output), m_clock(textProgressMonotonicMs), m_lineWidth(lineWidth)
{
}

TextProgressBar::~TextProgressBar() = default;

void TextProgressBar::write(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), m_output);
}

void TextProgressBar::clearLine()
{
    write(QLatin1Char('\r') + QString(qMax(m_lineWidth - 1, 0), QLatin1Char(' ')) + QLatin1Char('\r'));
}

void TextProgressBar::drawLine()
{
    if (m_task.isEmpty())
        return;
    // A total of 0 (none given yet) shows an empty bar rather than dividing.
    const double fraction = m_total > 0 && m_current != 0 ? double(m_current) / m_total : 0.0;
    const int filled = qBound(0, int(m_barWidth * fraction), qMax(m_barWidth, 0));
    QString line = QLatin1Char('\r') + m_task + QLatin1String(" [");
    line += QString(filled, QLatin1Char('*'));
    line += QString(qMax(m_barWidth - filled, 0), QLatin1Char('.'));
    line += QLatin1String("] ");
    line += QString::asprintf("%3d%% ", int(fraction * 100));
    write(line);
}

void TextProgressBar::progress(int step, int steps, const QString& task, const char* units)
{
    if (!task.isEmpty()) {
        m_task = task;
        m_barWidth = m_lineWidth - task.toLatin1().size() - 10;
        m_started = m_clock();
    }
    if (units)
        m_units = QString::fromLatin1(units);
    if (steps != -1)
        m_total = steps;
    if (step != -1)
        m_current = step;
    drawLine();
    // Only a task in progress completes: a bar without one has nothing to sum up.
    if (step == m_total && !m_task.isEmpty()) {
        clearLine();
        write(m_task + QLatin1String(" completed"));
        const qint64 elapsed = m_clock() - m_started;
        if (m_showElapsedTime) {
            write(elapsed < 1001 ? QString::asprintf(" in %0.1f milliseconds", double(elapsed))
                                 : QString::asprintf(" in %0.1f seconds", elapsed / 1000.0));
        }
        if (!m_units.isEmpty()) {
            const double rate = elapsed == 0 ? step / 0.001 : step / (elapsed / 1000.0);
            write(QString::asprintf(" (%0.1f ", rate) + m_units + QLatin1String("/sec)"));
        }
        write(QStringLiteral("\n"));
        m_units.clear();
        m_task.clear();
    }
    fflush(m_output);
}

void TextProgressBar::progress(int step, int steps, const QString& task)
{
    progress(step, steps, task, nullptr);
}

void TextProgressBar::progress(int step, int steps)
{
    progress(step, steps, QString(), nullptr);
}

void TextProgressBar::progress(int step)
{
    progress(step, -1, QString(), nullptr);
}

void TextProgressBar::message(const QString& text)
{
    clearLine();
    write(text + QLatin1Char('\n'));
    drawLine();
    fflush(m_output);
}
