#include "TextValidators.h"

#include "base/ByteHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

bool isHexTextCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || c.isSpace();
}

bool hasBadHexCharacter(const QString& text)
{
    return !std::all_of(text.begin(), text.end(), isHexTextCharacter);
}

int hexByteCount(const QString& text)
{
    const QByteArray ascii = text.toLatin1();
    return hexToBytes(ascii.constData(), nullptr, ascii.size(), -1);
}

// The rules shared by both hex validators once any prefix is gone.
QValidator::State validateHexDigits(const QString& text, int limit)
{
    if (hasBadHexCharacter(text))
        return QValidator::Invalid;
    if (limit < 0)
        return QValidator::Acceptable;
    return hexByteCount(text) > limit ? QValidator::Invalid : QValidator::Acceptable;
}

void setValidatorName(QObject* validator, const char* name)
{
    if (name)
        validator->setObjectName(QString::fromLatin1(name));
}

} // namespace

HexValidator::HexValidator(QObject* parent, int byteLimit) : QValidator(parent), limit(byteLimit) {}

QValidator::State HexValidator::validate(QString& text, int& cursor) const
{
    text = text.toUpper();
    cursor = std::min(cursor, int(text.size()));
    if (text.isEmpty() && cursor == 0)
        return Intermediate;
    return validateHexDigits(text, limit);
}

void HexValidator::fixup(QString& text) const
{
    // A removal looks at the character that moved into the freed place, and
    // any white space separates: skipping either would split a pair ("DE  AD"
    // would become "DE A D", other bytes).
    int i = 0;
    while (i < text.size()) {
        if (i % 3 == 2) {
            if (!text.at(i).isSpace())
                text.insert(i, QLatin1Char(' '));
            ++i;
        } else if (text.at(i).isSpace()) {
            text.remove(i, 1);
        } else {
            ++i;
        }
    }
    if (text.size() % 3 == 1)
        text.insert(text.size() - 1, QLatin1Char('0'));
}

AIDValidator::AIDValidator(QObject* parent) : HexValidator(parent, 16) {}

PrefixedHexValidator::PrefixedHexValidator(QObject* parent, int byteLimit) : QValidator(parent), limit(byteLimit) {}

QValidator::State PrefixedHexValidator::validate(QString& text, int& cursor) const
{
    text = text.toUpper();
    cursor = std::min(cursor, int(text.size()));
    if (text.isEmpty() && cursor == 0)
        return Intermediate;
    const int xCount = text.count(QLatin1Char('X'));
    if (xCount == 0)
        return validateHexDigits(text, limit);
    if (xCount > 1)
        return Invalid;
    if (text.size() < 2 || text.at(1) != QLatin1Char('X') || text.at(0) != QLatin1Char('0')) {
        // The digits fixup would keep must be able to pass, else no edit
        // short of removing characters makes the text acceptable.
        QString digits = text;
        digits.remove(QLatin1Char('X'));
        if (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        return validateHexDigits(digits, limit) == Invalid ? Invalid : Intermediate;
    }
    const QString rest = text.mid(2);
    text = QLatin1String("0x") + rest;
    return validateHexDigits(rest, limit);
}

void PrefixedHexValidator::fixup(QString& text) const
{
    text = text.toUpper();
    if (text.contains(QLatin1Char('X'))) {
        text.remove(QLatin1Char('X'));
        if (text.startsWith(QLatin1Char('0'))) {
            text.insert(1, QLatin1Char('x'));
            return;
        }
    }
    text.prepend(QLatin1String("0x"));
}

JavaClassNameValidator::JavaClassNameValidator(QObject* parent, const char* name, int validationMode)
    : QValidator(parent), mode(validationMode)
{
    setValidatorName(this, name);
}

QValidator::State JavaClassNameValidator::validate(QString& text, int& cursor) const
{
    (void)cursor;
    for (QChar c : text)
        if (!c.isLetter() && !c.isDigit() && c != QLatin1Char('_') && c != QLatin1Char('.'))
            return Invalid;
    const QStringList parts = text.isEmpty() ? QStringList() : text.split(QLatin1Char('.'));
    const int count = parts.size();
    if (mode == 0 ? count != 1 : mode == 1 ? count < 1 : count < 2)
        return Intermediate;
    for (const QString& part : parts) {
        if (part.isEmpty() || isJavaKeyword(part))
            return Intermediate;
        if (!part.at(0).isLetter() && part.at(0) != QLatin1Char('_'))
            return Intermediate;
    }
    return Acceptable;
}

FileNameValidator::FileNameValidator(QObject* parent, const char* name) : QValidator(parent)
{
    setValidatorName(this, name);
}

QValidator::State FileNameValidator::validate(QString& text, int& cursor) const
{
    (void)cursor;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Intermediate;
    if (!std::all_of(text.begin(), text.end(), isFileNameCharacter))
        return Invalid;
    // "." and ".." name the folder itself and its parent, not a new file.
    if (trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return Intermediate;
    return Acceptable;
}

bool isJavaKeyword(const QString& word)
{
    static const char* const keywords[] = {
        "abstract", "boolean",   "break",     "byte",   "case",   "catch",      "char",         "class",
        "const",    "continue",  "default",   "do",     "double", "else",       "extends",      "final",
        "finally",  "float",     "for",       "goto",   "if",     "implements", "import",       "instanceof",
        "int",      "interface", "long",      "native", "new",    "package",    "private",      "protected",
        "public",   "return",    "short",     "static", "super",  "switch",     "synchronized", "this",
        "throw",    "throws",    "transient", "try",    "void",   "volatile",   "while"};
    const QByteArray latin = word.toLatin1();
    for (const char* keyword : keywords)
        if (std::strcmp(latin.constData(), keyword) == 0)
            return true;
    return false;
}

bool isFileNameCharacter(QChar c)
{
    return c.isLetter() || c.isDigit() || c == QLatin1Char('_') || c == QLatin1Char(' ') || c == QLatin1Char('.') ||
           c == QLatin1Char('-');
}
