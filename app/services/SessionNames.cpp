/*
 * Expands the one name table twice, into the string constants and into the list that lookups
 * search, so the two cannot disagree.
 */
#include "SessionNames.h"

namespace SessionNames {

#define ZQ_DEFINE_SESSION_NAME(id, text) const char* const id = text;
ZQ_SESSION_NAMES(ZQ_DEFINE_SESSION_NAME)
#undef ZQ_DEFINE_SESSION_NAME

QStringList all()
{
    static const QStringList names = {
#define ZQ_SESSION_NAME_TEXT(id, text) QStringLiteral(text),
        ZQ_SESSION_NAMES(ZQ_SESSION_NAME_TEXT)
#undef ZQ_SESSION_NAME_TEXT
    };
    return names;
}

bool isName(const QString& name)
{
    return all().contains(name);
}

} // namespace SessionNames
