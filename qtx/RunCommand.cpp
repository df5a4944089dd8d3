#include "RunCommand.h"

#include "Path.h"
#include "QTxProcess.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdint>
#include <list>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts the words from a short-lived intermediate child, so that the
// program is reaped by init and never lingers as our zombie.
int startDetached(std::list<const char*>& words, const char* workingDir)
{
    if (words.empty() || Process::startsRefused())
        return -1;
    pid_t middle = fork();
    if (middle < 0)
        return -1;
    if (middle == 0) {
        QTxProcess process(nullptr, nullptr);
        _exit(static_cast<unsigned char>(process.run(words, false, workingDir, false, false)));
    }
    int st = 0;
    pid_t r;
    do
        r = waitpid(middle, &st, 0);
    while (r < 0 && errno == EINTR);
    if (r != middle || !WIFEXITED(st))
        return -1;
    return static_cast<signed char>(WEXITSTATUS(st));
}

// File names and other words go out in the local 8-bit encoding, so that
// non-ASCII names reach the program intact.
struct EncodedCommand {
    EncodedCommand(const QStringList& args, const QString& workingDir) : dir(QFile::encodeName(workingDir))
    {
        copies.reserve(static_cast<size_t>(args.size()));
        for (const QString& arg : args) {
            copies.push_back(QFile::encodeName(arg));
            words.push_back(copies.back().constData());
        }
        wd = workingDir.isEmpty() ? nullptr : dir.constData();
    }

    std::vector<QByteArray> copies;
    std::list<const char*> words;
    QByteArray dir;
    const char* wd;
};

} // namespace

int runCommand(const QStringList& args, bool wait, const QString& workingDir, QStringList* outLines,
               QStringList* errLines)
{
    if (wait)
        return runCommand(args, workingDir, outLines, errLines, SIZE_MAX, nullptr);
    EncodedCommand command(args, workingDir);
    return startDetached(command.words, command.wd);
}

int runCommand(const QStringList& args, const QString& workingDir, QStringList* outLines, QStringList* errLines,
               size_t outputLimit, bool* outputLimitReached)
{
    EncodedCommand command(args, workingDir);
    QTxProcess process(outLines, errLines);
    process.setOutputLimit(outputLimit);
    const int status = process.run(command.words, true, command.wd, true, true);
    if (outputLimitReached)
        *outputLimitReached = process.outputLimitReached();
    return status;
}

bool revealInFinder(const Path& path)
{
    // No Finder here: the desktop's file manager opens the containing folder.
    if (path.isEmpty())
        return false;
    return runCommand(QStringList() << QStringLiteral("xdg-open") << path.dirPath(true), false, QString()) >= 0;
}
