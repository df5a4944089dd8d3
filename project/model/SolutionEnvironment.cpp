/*
 * Keeps name and earlier-value pairs, filled by remember before variables are changed and played
 * back by restore, which also runs on destruction.
 */
#include "SolutionEnvironment.h"

#include <cstdlib>

SolutionEnvironment::~SolutionEnvironment()
{
    restore();
}

QString SolutionEnvironment::entryName(const QString& entry)
{
    const int equals = entry.indexOf(QLatin1Char('='));
    return equals < 0 ? entry : entry.left(equals);
}

void SolutionEnvironment::remember(const QStringList& entries)
{
    for (const QString& entry : entries) {
        const QByteArray name = entryName(entry).toLocal8Bit();
        if (name.isEmpty())
            continue;
        bool known = false;
        for (const auto& saved : m_saved)
            known = known || saved.first == name;
        if (known)
            continue;
        const char* value = getenv(name.constData());
        // An unset variable is stored as a null array and one set to nothing as an empty, non-null
        // one, so restore can choose between unsetenv and setenv.
        m_saved.append(qMakePair(name, value ? QByteArray(value) : QByteArray()));
    }
}

void SolutionEnvironment::restore()
{
    for (const auto& saved : m_saved) {
        if (saved.second.isNull())
            unsetenv(saved.first.constData());
        else
            setenv(saved.first.constData(), saved.second.constData(), 1);
    }
    m_saved.clear();
}
