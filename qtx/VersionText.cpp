/*
 * Turns dotted version text into numbers and numbers back into one display form. Parsing resets
 * the outputs first and returns as soon as the parts run out, so numbers not reached stay at -1.
 */
#include "VersionText.h"

#include <QStringList>

namespace {

int versionPartNumber(const QString& part)
{
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

void parseVersion(const QString& text, int* major, int* minor, int* rev, QString* textOut, int* build)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (int* number : {major, minor, rev, build})
        if (number)
            *number = -1;
    if (textOut)
        textOut->clear();
    if (parts.isEmpty())
        return;
    if (major)
        *major = versionPartNumber(parts.at(0));
    if (parts.size() < 2)
        return;
    QString second = parts.at(1);
    // Empty parts were dropped by the split, so there is a last character to look at.
    const QChar last = second.back();
    const bool letter = last >= QLatin1Char('a') && last <= QLatin1Char('z');
    int revision = 0;
    if (letter) {
        // 'a' is 97, so "4.10b" gives revision 2 and leaves "10" as the minor number.
        revision = last.unicode() - 96;
        second.chop(1);
    } else if (parts.size() >= 3) {
        revision = versionPartNumber(parts.at(2));
    }
    if (minor)
        *minor = versionPartNumber(second);
    if (rev)
        *rev = revision;
}

QString formatVersionNumber(int major, int minor, int revision)
{
    if (major < 0)
        return QString();
    QString text = QString::number(major);
    if (minor < 0)
        return text;
    // Pads to two digits: 2 becomes "02", 10 stays "10".
    text += QLatin1Char('.') + QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0'));
    // Unsigned, so that a revision read from a long number wraps instead of overflowing.
    if (revision > 0)
        text += QChar(char16_t(96u + unsigned(revision)));
    return text;
}
