// zqdownload [--backend Qt|Curl] URL DIR: one download through the Downloads
// window, on the offscreen platform with no window shown. Prints the final
// file's path and exits 0, or prints the error text and exits 1.

#include "gui/core/EnvironmentSettings.h"
#include "packages/downloads/DownloadsWindow.h"

#include "base/HException.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    QString backend = QStringLiteral("Curl");
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--backend")) {
        backend = arguments[1];
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: zqdownload [--backend Qt|Curl] URL DIR\n");
        return 2;
    }
    EnvironmentSettings settings(false);
    settings.setSavingEnabled(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    settings.environmentInternetHTTPBackend->setValue(backend);

    int status = 1;
    {
        DownloadsWindow window;
        DownloadInfo* info = nullptr;
        try {
            info = window.download(QUrl(arguments[0]), arguments[1], nullptr, 0);
        } catch (const HException& error) {
            std::printf("%s\n", error.message.c_str());
            setEnvironmentSettings(nullptr);
            return 1;
        }
        while (!info->finished)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (info->errorString.isEmpty()) {
            std::printf("%s\n", info->file.toString().toLocal8Bit().constData());
            status = 0;
        } else {
            std::printf("%s\n", info->errorString.toLocal8Bit().constData());
        }
        // The downloader is deleted from the event loop after the end.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 50)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    setEnvironmentSettings(nullptr);
    return status;
}
