/*
 * Copies prose words to the token output, putting attribute escapes around those the dictionary
 * rejects.
 */
#include "CommentWords.h"

#include "CharacterClasses.h"
#include "SpellingDictionary.h"
#include "TokenizerSettings.h"

#include <QString>

namespace {

bool isAllCapitals(const ushort* word, int length)
{
    for (int i = 0; i < length; ++i) {
        if (word[i] >= 'a' && word[i] <= 'z')
            return false;
    }
    // Plain lower-case letters were ruled out above without building a string; this comparison
    // catches accented ones, such as a lone "é".
    const QString text = QString::fromUtf16(word, length);
    return text == text.toUpper();
}

} // namespace

bool isMisspelt(const ushort* word, int length)
{
    if (!spellingDictionary || isAllCapitals(word, length) || !spellCheckingEnabled())
        return false;
    // Comment words hold letters below U+00FF and apostrophes only.
    char latin1[SpellingDictionary::maximumWordLength + 1];
    // The buffer has room for 100 bytes, so a longer word must leave before the copy.
    if (length > SpellingDictionary::maximumWordLength)
        return true;
    for (int i = 0; i < length; ++i)
        latin1[i] = char(word[i]);
    return !spellingDictionary->spell(latin1, length);
}

void writeCommentWord(TokenWriter& out, const ushort*& p)
{
    const ushort* word = p;
    while (charclass::isLetter(*p) || *p == '\'')
        ++p;
    const int length = int(p - word);
    // Judged before anything is written, because the opening escape must precede the letters.
    const bool misspelt = isMisspelt(word, length);
    if (misspelt)
        out.attribute(MisspelledOn);
    for (const ushort* c = word; c < p; ++c)
        out.put(*c);
    if (misspelt)
        out.attribute(MisspelledOff);
}
