#include "STAPLLog.h"

#include "STAPLDiagnosticParser.h"

#include <QStringList>

STAPLLog::STAPLLog() : STAPLLog(std::make_unique<STAPLDiagnosticParser>()) {}

STAPLLog::STAPLLog(std::unique_ptr<DiagnosticParser> parser) : m_parser(std::move(parser)) {}

void STAPLLog::clear()
{
    m_entries.clear();
    m_errors = 0;
}

void STAPLLog::beginGroup(const QString& title, int flags)
{
    m_entries.append({GroupStart, title, flags, Bookmark()});
}

void STAPLLog::endGroup(const QString& text)
{
    m_entries.append({GroupEnd, text, 0, Bookmark()});
}

void STAPLLog::addMessage(const QString& text, int flags)
{
    m_entries.append({Message, text, flags, Bookmark()});
}

void STAPLLog::addError(const QString& text)
{
    m_entries.append({Error, text, 0, Bookmark()});
    ++m_errors;
}

void STAPLLog::processOutput(const QString& line, bool fromStandardError)
{
    if (m_parser && m_parser->isIgnoredLine(line))
        return;
    Entry entry{Output, line, 0, Bookmark()};
    if (m_parser && m_parser->parseLine(line, entry.location, fromStandardError) &&
        entry.location.kind >= BookmarkError)
        ++m_errors;
    m_entries.append(entry);
}

QStringList STAPLLog::lines() const
{
    QStringList result;
    for (const Entry& entry : m_entries)
        if (entry.kind != GroupStart && entry.kind != GroupEnd)
            result.append(entry.text);
    return result;
}

STAPLLog& staplLog()
{
    static STAPLLog log;
    return log;
}
