#pragma once

// SolutionEnvironment: the process environment variables that a loaded
// solution set (its load-command environment and its environment variables),
// with the values they had before, so that the next solution starts from the
// environment the process had.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class SolutionEnvironment {
public:
    SolutionEnvironment() = default;
    ~SolutionEnvironment();
    SolutionEnvironment(const SolutionEnvironment&) = delete;
    SolutionEnvironment& operator=(const SolutionEnvironment&) = delete;

    // Remembers the current value of the variable that each "name=value"
    // entry names, the first time a name comes up.
    void remember(const QStringList& entries);
    // Gives every remembered variable its earlier value, or removes it when
    // it had none, and forgets them.
    void restore();

    // The name an entry sets: the text before its first "=", or the whole entry.
    static QString entryName(const QString& entry);

private:
    // Name and earlier value; a null value means the variable was not set.
    QList<QPair<QByteArray, QByteArray>> m_saved;
};
