/*
 * Turns an argument list into local 8-bit words, replacing a built-in program name with a path
 * under the installation directory.
 */
#include "Builder.h"

#include "qtx/Directories.h"

namespace {

const char* const kBuiltinCommandWords[] = {"cp", "xmlcp", "mkhdr", "chmod", "rm"};

} // namespace

std::vector<QByteArray> commandWords(const QStringList& arguments)
{
    std::vector<QByteArray> words;
    words.reserve(size_t(arguments.size()));
    for (int i = 0; i < arguments.size(); ++i) {
        QByteArray word = arguments[i].toLocal8Bit();
        // The match is exact: "rm" becomes a path ending in "/bin/rm", while "/usr/bin/rm" stays
        // as given.
        if (i == 0)
            for (const char* builtin : kBuiltinCommandWords)
                if (word == builtin) {
                    word = (rezovoDir() + QStringLiteral("/bin/") + QLatin1String(builtin)).toLocal8Bit();
                    break;
                }
        words.push_back(word);
    }
    return words;
}
