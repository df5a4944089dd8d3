#pragma once

// The character classes of the tokenizers: for code points 1 to 254 the C
// library's classes of a Latin-1 locale (ASCII below 128), fixed here so that
// the colouring does not depend on the process's locale; code points of 255
// and above belong to none of them.

#include <QChar>
#include <QtGlobal>

#include <array>

namespace charclass {

enum : quint8 { Letter = 1, Digit = 2, Punctuation = 4, Space = 8 };

extern const std::array<quint8, 256> latin1Classes;

inline bool is(ushort c, quint8 kind)
{
    return c < 255 && (latin1Classes[c] & kind);
}
inline bool isLetter(ushort c)
{
    return is(c, Letter);
}
// One of the ten ASCII digits.
inline bool isDigit(ushort c)
{
    return c >= '0' && c <= '9';
}
inline bool isLetterOrDigit(ushort c)
{
    return is(c, Letter | Digit);
}
inline bool isPunctuation(ushort c)
{
    return is(c, Punctuation);
}
inline bool isSpace(ushort c)
{
    return is(c, Space);
}
inline bool isHexDigit(ushort c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// White space at any code point: the Latin-1 class below 255, Unicode's above.
inline bool isSpaceAnyCodePoint(ushort c)
{
    return c < 255 ? isSpace(c) : QChar(c).isSpace();
}
// A letter or digit at any code point.
inline bool isLetterOrDigitAnyCodePoint(ushort c)
{
    return c < 255 ? isLetterOrDigit(c) : QChar(c).isLetterOrNumber();
}

} // namespace charclass
