#include "OptionParser.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

OptionParser::OptionParser() : m_depth(0) {}

OptionParser::~OptionParser() = default;

void OptionParser::addOption(const char* name, Kind kind, Handler handler, int pass)
{
    m_options[name] = Option{kind, true, handler, nullptr, nullptr, pass};
}

void OptionParser::addOption(const char* name, Kind kind, const char** valueTarget, bool* flagTarget, int pass)
{
    m_options[name] = Option{kind, false, nullptr, valueTarget, flagTarget, pass};
}

void OptionParser::parse(int argc, const char* const* argv, int pass)
{
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg)
            continue;
        const Option* option = nullptr;
        const char* name = nullptr;
        const char* value = nullptr;
        auto exact = m_options.find(arg);
        if (exact != m_options.end()) {
            option = &exact->second;
            name = exact->first.c_str();
            if (option->kind == Prefix) {
                value = "";
            } else if (option->kind == Valued) {
                if (i + 1 >= argc || !argv[i + 1]) {
                    errorStream() << "expected argument for option " << arg << "\n";
                    return;
                }
                value = argv[++i];
            }
        } else {
            for (const auto& entry : m_options) {
                if (entry.second.kind == Prefix && std::strncmp(arg, entry.first.c_str(), entry.first.size()) == 0) {
                    option = &entry.second;
                    name = entry.first.c_str();
                    value = arg + entry.first.size();
                    break;
                }
            }
        }
        if (!option) {
            if (arg[0] == '-')
                errorStream() << "unrecognised option " << arg << "\n";
            else if (arg[0] == '@')
                parseIndirectFile(arg + 1, pass);
            else if (pass == 1)
                argument(arg);
            continue;
        }
        if (option->pass != pass)
            continue;
        if (option->hasHandler) {
            (this->*option->handler)(name, value);
        } else {
            if (option->flagTarget)
                *option->flagTarget = true;
            if (option->valueTarget)
                *option->valueTarget = value;
        }
    }
}

void OptionParser::parseIndirectFile(const char* fileName, int pass)
{
    if (m_depth >= MaxIndirectDepth) {
        errorStream() << "too many indirect files\n";
        return;
    }
    FILE* file = std::fopen(fileName, "rt");
    if (!file) {
        errorStream() << "can't open indirect file " << fileName << ": " << std::strerror(errno) << "\n";
        return;
    }
    ++m_depth;
    char* line = nullptr;
    size_t lineSize = 0;
    int lineNumber = 0;
    char* words[MaxWords];
    while (getline(&line, &lineSize, file) >= 0) {
        ++lineNumber;
        if (line[0] == '#')
            continue;
        const int count = splitLine(fileName, lineNumber, line, words);
        if (count > 0)
            parse(count, words, pass);
    }
    std::free(line);
    std::fclose(file);
    --m_depth;
}

void OptionParser::parseString(const char* text, int pass)
{
    char* words[MaxWords];
    const int count = splitLine(nullptr, 0, text, words);
    if (count > 0)
        parse(count, words, pass);
}

int OptionParser::splitLine(const char* fileName, int lineNumber, const char* line, char** words)
{
    std::vector<std::string> found;
    const char* p = line;
    while (*p && *p != '\n') {
        if (*p == ' ') {
            ++p;
            continue;
        }
        const char* start = p;
        if (*p == '"') {
            start = ++p;
            while (*p && *p != '"' && *p != '\n')
                ++p;
            if (*p != '"') {
                if (fileName)
                    errorStream() << "unterminated string in indirect file " << fileName << "(" << lineNumber << ")\n";
                else
                    errorStream() << "unterminated string in command line\n";
                return 0;
            }
            found.emplace_back(start, p);
            ++p;
        } else {
            while (*p && *p != ' ' && *p != '\n')
                ++p;
            found.emplace_back(start, p);
        }
    }
    if (found.size() > static_cast<size_t>(MaxWords)) {
        if (fileName)
            errorStream() << "too many words in indirect file " << fileName << "(" << lineNumber << ")\n";
        else
            errorStream() << "too many words in command line\n";
        found.resize(MaxWords);
    }
    int count = 0;
    for (const std::string& word : found) {
        std::unique_ptr<char[]> text(new char[word.size() + 1]);
        std::memcpy(text.get(), word.c_str(), word.size() + 1);
        words[count++] = text.get();
        m_words.push_back(std::move(text));
    }
    return count;
}
