/*
 * Cuts text into words in one forward pass, with each UTF-16 unit judged by isHelpWordCharacter(),
 * so a surrogate pair separates words.
 */
#include "HelpTokeniser.h"

bool isHelpWordCharacter(ushort c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '-':
    case '/':
    case '@':
    case '\\':
    case '_':
        return true;
    default:
        return false;
    }
}

QStringList tokeniseSearchText(const QString& text)
{
    QStringList words;
    const int length = text.size();
    const QChar* chars = text.constData();
    int i = 0;
    while (i < length) {
        while (i < length && !isHelpWordCharacter(chars[i].unicode()))
            ++i;
        const int start = i;
        while (i < length && isHelpWordCharacter(chars[i].unicode()))
            ++i;
        // Separators at the end leave an empty run: "C++ #if." gives "C" and "#if", and nothing
        // for the full stop.
        if (i > start)
            words.append(text.mid(start, i - start));
    }
    return words;
}
