/*
 * Supplies the quotes and dashes for composed messages, choosing between ASCII and typographic
 * characters by one flag. The flag is read on every call, so a change affects the next text built.
 * The quoting and joining methods are put together from the single-character ones.
 */
#include "PunctuationProvider.h"

namespace {

// The constexpr constructor allows initialisation at compile time, so static initialisers
// elsewhere can already use it.
PunctuationProvider processPunctuation(1);

QString character(char16_t typographicCode, char16_t plainCode, int typographic)
{
    return QString(QChar(typographic ? typographicCode : plainCode));
}

} // namespace

PunctuationProvider& g_punctuationProvider = processPunctuation;

QString PunctuationProvider::openSingleQuote() const
{
    return character(u'\u2018', u'\'', typographic);
}

QString PunctuationProvider::closeSingleQuote() const
{
    return character(u'\u2019', u'\'', typographic);
}

QString PunctuationProvider::openQuote() const
{
    return character(u'\u201C', u'"', typographic);
}

QString PunctuationProvider::closeQuote() const
{
    return character(u'\u201D', u'"', typographic);
}

QString PunctuationProvider::dash() const
{
    // The plain form has two characters, which character() cannot return.
    return typographic ? QString(QChar(u'\u2014')) : QStringLiteral("--");
}

QString PunctuationProvider::doubleQuoted(const QString& text) const
{
    return openQuote() + text + closeQuote();
}

QString PunctuationProvider::singleQuoted(const QString& text) const
{
    return openSingleQuote() + text + closeSingleQuote();
}

QString PunctuationProvider::dashJoined(const QString& first, const QString& second) const
{
    return first + dash() + second;
}

QString PunctuationProvider::quoted(const QString& text) const
{
    return singleQuoted(text);
}
