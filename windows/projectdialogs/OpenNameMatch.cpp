#include "OpenNameMatch.h"

OpenNamePattern parseOpenPattern(const QString& searchText)
{
    QString pattern = searchText.simplified().toLower();
    const int slash = pattern.indexOf(QLatin1Char('/'));
    const int backslash = pattern.indexOf(QLatin1Char('\\'));
    int cut = slash;
    if (cut < 0 || (backslash >= 0 && backslash < cut))
        cut = backslash;
    if (cut >= 0)
        pattern = pattern.mid(cut + 1);
    OpenNamePattern result;
    const int dot = pattern.indexOf(QLatin1Char('.'));
    result.name = dot < 0 ? pattern : pattern.left(dot);
    if (dot >= 0) {
        const int second = pattern.indexOf(QLatin1Char('.'), dot + 1);
        result.extension = second < 0 ? pattern.mid(dot + 1) : pattern.mid(dot + 1, second - dot - 1);
    }
    return result;
}

bool openEntryListed(const OpenNamePattern& pattern, const QString& entryText)
{
    const QString text = entryText.toLower();
    if (!text.contains(pattern.name))
        return false;
    if (pattern.extension.isEmpty())
        return true;
    // A typed extension narrows by the entry's own suffix.
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && text.midRef(dot + 1).startsWith(pattern.extension);
}

int preferredOpenRow(const QStringList& rowTexts, const QString& namePart)
{
    for (int i = 0; i < rowTexts.size(); ++i) {
        if (rowTexts.at(i).toLower().startsWith(namePart))
            return i;
    }
    return rowTexts.isEmpty() ? -1 : 0;
}
