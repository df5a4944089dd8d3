// A small editor program for the crash test: one code editor on a file on
// the offscreen platform, the auto-recovery tick shortened to the given
// milliseconds, message boxes answered with the given button code, and
// lines of standard input typed into the document ("save" saves it). With
// "no-detect" the file is read in the default encoding even when it passes
// the UTF-8 test. The document's text is printed in UTF-8.
// Usage: recovery_program file root-user-dir tick-ms answer [no-detect]

#include "editor/CodeEdit.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/UserDirectory.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 5 && !(argc == 6 && std::strcmp(argv[5], "no-detect") == 0)) {
        std::fprintf(stderr, "usage: %s file root-user-dir tick-ms answer [no-detect]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    cachedRootUserDir() = QString::fromLocal8Bit(argv[2]);
    EnvironmentSettings settings(false);
    settings.setSavingEnabled(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    settings.textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("1"));
    settings.textEditorAutoDetectUTF8->setValue(QLatin1String(argc == 6 ? "No" : "Yes"));
    CodeEdit::autoRecoveryMillisecondsPerMinute = std::atoi(argv[3]);
    const int answer = std::atoi(argv[4]);
    setMessageBoxTestHook([answer](const QString& heading, const QString&) {
        std::printf("box %s\n", qPrintable(heading));
        std::fflush(stdout);
        return answer;
    });

    CodeEdit edit;
    if (!edit.load(Path(QString::fromLocal8Bit(argv[1])), QString()))
        return 1;
    std::printf("loaded %d %s\n", int(edit.isModified()), edit.textLines().join(QLatin1Char('|')).toUtf8().constData());
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&]() {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            application.quit();
            return;
        }
        pending.append(buffer, size_t(got));
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const QString line = QString::fromStdString(pending.substr(0, end));
            pending.erase(0, end + 1);
            if (line == QLatin1String("save"))
                std::printf("saved %d\n", int(edit.save()));
            else {
                edit.insertText(line);
                std::printf("edited\n");
            }
            std::fflush(stdout);
        }
    });
    return application.exec();
}
