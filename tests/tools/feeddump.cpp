// feeddump FILE...: reads each file as XML into one empty news store and
// prints its records sorted by title then path, one a line: title, path,
// category, channel and published time (UTC, empty when unset), tab-separated.
#include "app/services/FeedDocument.h"
#include "app/services/HistoryManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <algorithm>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    QTextStream err(stderr);
    for (const QString& name : application.arguments().mid(1)) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly) || !readFeedInto(file, store)) {
            err << "feeddump: cannot read " << name << '\n';
            return 1;
        }
    }
    QList<Bookmark> records = store.items();
    std::sort(records.begin(), records.end(), [](const Bookmark& a, const Bookmark& b) {
        return a.title != b.title ? a.title < b.title : a.path < b.path;
    });
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    for (const Bookmark& record : records) {
        const QString published = record.published.isValid()
                                      ? record.published.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ"))
                                      : QString();
        out << record.title << '\t' << record.path << '\t' << record.category << '\t' << record.project << '\t'
            << published << '\n';
    }
    return 0;
}
