/*
 * Keeps the entries in typing order: typing and backspace work on the last one, while reads
 * consume from the front.
 */
#include "PendingInput.h"

void PendingInput::type(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('\n'));
    lines.last() += parts.first();
    for (int i = 1; i < parts.size(); ++i)
        lines.append(parts.at(i));
}

bool PendingInput::backspace()
{
    QString& typing = lines.last();
    if (typing.isEmpty())
        return false;
    typing.chop(1);
    return true;
}

QString PendingInput::readLine()
{
    // A single entry is the unfinished line, so a complete one needs at least two.
    if (lines.size() < 2)
        return QString();
    QString line = lines.takeFirst();
    // Null means that no line waits.
    if (line.isNull())
        line = QStringLiteral("");
    return line;
}

QChar PendingInput::readChar()
{
    QString& first = lines.first();
    if (!first.isEmpty()) {
        const QChar c = first.at(0);
        first.remove(0, 1);
        return c;
    }
    if (lines.size() > 1) {
        lines.removeFirst();
        return QLatin1Char('\n');
    }
    return QChar();
}
