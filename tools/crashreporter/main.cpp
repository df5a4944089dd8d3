// crashreporter: the crash reporter the crash handler starts as
// $(RezovoDir)/bin/crashreporter with one argument, the new dump's path. It
// files a copy of the dump in the "crash-reports" folder beside the dump
// folder and exits; nothing is sent anywhere.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: crashreporter DUMP\n");
        return 2;
    }
    const QFileInfo dump(arguments.at(1));
    if (!dump.isFile() || dump.suffix() != QLatin1String("dmp")) {
        std::fprintf(stderr, "crashreporter: %s is not a dump file\n", qPrintable(arguments.at(1)));
        return 1;
    }
    QDir reports = dump.absoluteDir();
    reports.cdUp();
    if (!reports.mkpath(QStringLiteral("crash-reports")) || !reports.cd(QStringLiteral("crash-reports")))
        return 1;
    const QString copy = reports.filePath(dump.fileName());
    QFile::remove(copy);
    if (!QFile::copy(dump.absoluteFilePath(), copy)) {
        std::fprintf(stderr, "crashreporter: cannot copy %s\n", qPrintable(dump.absoluteFilePath()));
        return 1;
    }
    return 0;
}
