#include "VCSProcess.h"

#include <list>
#include <string>
#include <vector>

VCSProcess::VCSProcess(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return;
    std::vector<std::string> words;
    words.reserve(static_cast<size_t>(arguments.size()));
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit().toStdString());
    std::list<const char*> args;
    for (const std::string& word : words)
        args.push_back(word.c_str());
    setNullInput(true);
    m_status = execute(args, true, nullptr, true, true);
}

void VCSProcess::outputLine(bool standardOutput, const char* line)
{
    (standardOutput ? m_output : m_errors) << QString::fromLocal8Bit(line);
}
