// es_run FILE [--max-polls N]: runs a script file in a fresh context and
// prints how it ended (ScriptRun.h); a test driver, not installed.
// Exit status: 0 completed, 1 thrown, 2 fatal, 3 stopped, 64 usage or file error.
#include "ScriptRun.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usage()
{
    fprintf(stderr, "usage: es_run FILE [--max-polls N]\n");
    return 64;
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = nullptr;
    ScriptLimits limits;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--max-polls") == 0) {
            if (++i == argc)
                return usage();
            char* end = nullptr;
            const unsigned long long n = strtoull(argv[i], &end, 10);
            if (end == argv[i] || *end || n == 0 || argv[i][0] == '-')
                return usage();
            limits.maxPolls = n;
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return usage();
        }
    }
    if (!path)
        return usage();
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "es_run: cannot read %s: %s\n", path, qPrintable(file.errorString()));
        return 64;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const ScriptOutcome outcome = runScriptText(QString::fromLocal8Bit(path), text, limits);
    const QByteArray line = outcome.text.toUtf8();
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    fputc('\n', stdout);
    fflush(stdout);
    switch (outcome.kind) {
    case ScriptOutcome::Completed:
        return 0;
    case ScriptOutcome::Thrown:
        return 1;
    case ScriptOutcome::Fatal:
        return 2;
    case ScriptOutcome::Stopped:
        return 3;
    }
    return 0;
}
