#include "project/standard/StandardProjectSystem.h"

#include "project/builder/Builder.h"

#include <QFile>

bool StandardProjectSystem::readOptionsFile(const QString& path, QStringList& out)
{
    QFile file(path);
    // Binary: carriage returns stay part of the option.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inBlockComment = false;
    while (!file.atEnd()) {
        // Lines are read whole: an option is never cut in pieces.
        QByteArray line = file.readLine();
        if (line.isEmpty())
            break;
        if (inBlockComment) {
            if (line.contains("*/"))
                inBlockComment = false;
            continue;
        }
        if (line.startsWith('#') || line.startsWith("//"))
            continue;
        if (line.contains("/*")) {
            inBlockComment = !line.contains("*/");
            continue;
        }
        if (line.size() < 2 || !line.endsWith('\n'))
            continue;
        line.chop(1);
        out.append(QString::fromLocal8Bit(line));
    }
    return true;
}

bool StandardProjectSystem::addOptionsFromFile(const QString& path, const QString& prefix, QStringList& arguments,
                                               Builder* builder)
{
    QStringList options;
    if (!readOptionsFile(path, options)) {
        if (builder)
            builder->error(QStringLiteral("Cannot load options file: ") + path);
        buildFailed = true;
        return false;
    }
    for (const QString& option : qAsConst(options))
        arguments.append(prefix + option);
    return true;
}

bool StandardProjectSystem::writeQuotedListFile(const QString& path, const QStringList& list, Builder* builder)
{
    QFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    for (int i = 0; written && i < list.size(); ++i) {
        QString escaped = list.at(i);
        // Inside quotes a backslash escapes the next character, so a bare
        // quote would end the name and split it in two.
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        // The tools read the names as file-system bytes.
        const QByteArray entry = '"' + escaped.toLocal8Bit() + "\"\n";
        written = file.write(entry) == entry.size();
    }
    if (written)
        written = file.flush();
    if (!written && builder)
        builder->error(QStringLiteral("Cannot write file: ") + path);
    return written;
}
