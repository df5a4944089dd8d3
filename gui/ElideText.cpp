/*
 * Shortens a text by measuring prefixes: halving brings a long text near the width, then single
 * characters go until the dots fit too.
 */
#include "ElideText.h"

#include <QFontMetrics>

QString elideText(const QString& text, const QFontMetrics& metrics, int width)
{
    if (width < 1)
        return QString();
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString shortened = text;
    // Halving first keeps very long texts from being measured once per character.
    while (shortened.size() > 1 && metrics.horizontalAdvance(shortened.left(shortened.size() / 2)) > width)
        shortened.truncate(shortened.size() / 2);
    const QString dots = QStringLiteral("...");
    while (shortened.size() > 1 && metrics.horizontalAdvance(shortened + dots) > width)
        shortened.chop(1);
    shortened += dots;
    // Needed when even one character with the dots is too wide: "W..." loses dots down to "W.".
    while (shortened.size() > 2 && metrics.horizontalAdvance(shortened) > width)
        shortened.chop(1);
    return shortened;
}
