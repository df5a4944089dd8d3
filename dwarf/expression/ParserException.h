#pragma once
// The one exception of the expression machinery: a finished English message.
#include <QString>

class ParserException {
public:
    explicit ParserException(const QString& message) : m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Throws the exception with a Latin-1 message.
[[noreturn]] inline void throwParserException(const char* message)
{
    throw ParserException(QString::fromLatin1(message));
}
