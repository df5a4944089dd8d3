#include "NameText.h"

std::vector<std::string> splitTemplateName(const std::string& name)
{
    std::vector<std::string> parts;
    const size_t open = name.find('<');
    if (open == std::string::npos)
        return parts;
    parts.push_back(name.substr(0, open));
    int depth = 1;
    size_t start = open + 1;
    for (size_t i = start; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (depth == 1) {
                parts.push_back(name.substr(start, i - start));
                break;
            }
            --depth;
        } else if (c == ',' && depth == 1) {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string expandTabs(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == '\t')
            result.append(8 - result.size() % 8, ' ');
        else
            result.push_back(c);
    }
    return result;
}
