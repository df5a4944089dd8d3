// zarqin-ld: the edition linker, standing in with GNU ld. It takes the
// edition linker's command line, turns the placement file named with -T
// (and the --add-region regions) into a GNU ld script in a temporary file,
// drops the options GNU ld lacks and runs GNU ld with the rest.
//
//   zarqin-ld [--add-region NAME=0xSIZE@0xSTART]... -T PLACEMENT
//             [--log-file FILE] [edition options] [GNU ld options and inputs]
//
// The exit status is GNU ld's, or 1 when the link cannot start.

#include "PlacementFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stdlib.h>
#include <unistd.h>

namespace {

int failure(const QString& text)
{
    std::fprintf(stderr, "zarqin-ld: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// Options of the edition linker that GNU ld has no counterpart for.
bool isDropped(const QString& argument)
{
    static const QStringList dropped = {
        QStringLiteral("--full-section-headers"),
        QStringLiteral("--dedupe-code"),
        QStringLiteral("--dedupe-data"),
        QStringLiteral("--merge-strings"),
        QStringLiteral("--silent"),
        QStringLiteral("--list-all-undefineds"),
        QStringLiteral("--no-auto-ov-region-symbols"),
    };
    // GNU ld takes no core; it only selects the instruction set of the hooks
    // that stand in for missing _init and _fini.
    return dropped.contains(argument) || argument.startsWith(QLatin1String("-mcpu=")) ||
           argument.startsWith(QLatin1String("-mfpu=")) || argument.startsWith(QLatin1String("-mfloat-abi="));
}

// GNU ld options whose value is the next argument.
bool takesValue(const QString& argument)
{
    static const QStringList options = {QStringLiteral("-o"), QStringLiteral("-Map"), QStringLiteral("-u"),
                                        QStringLiteral("-L"), QStringLiteral("-y"),   QStringLiteral("--defsym")};
    return options.contains(argument);
}

// GNU ld's -Ttext, -Tdata and the like, which set section addresses.
bool isSectionAddress(const QString& argument)
{
    static const QRegularExpression pattern(
        QStringLiteral("^-T(text|data|bss|ldata|text-segment|rodata-segment)(=|$)"));
    return pattern.match(argument).hasMatch();
}

bool parseRegion(const QString& text, PlacementFile::Region& region)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)=0[xX]([0-9A-Fa-f]{1,9})@0[xX]([0-9A-Fa-f]{1,8})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    region.name = match.captured(1);
    region.size = match.captured(2).toULongLong(nullptr, 16);
    region.start = match.captured(3).toULongLong(nullptr, 16);
    return region.size <= 0x100000000ull;
}

QString gnuLinker()
{
    const QString configured = QStringLiteral(ZQ_GNU_LD);
    if (QFileInfo(configured).isExecutable())
        return configured;
    return QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-ld"));
}

// The GNU script in a temporary file. Where the system has /dev/fd the file
// loses its name at once and GNU ld reads it through the inherited
// descriptor, so not even a killed link leaves it behind; elsewhere the
// file is removed when the link ends.
class ScriptFile {
public:
    ~ScriptFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    bool write(const QByteArray& bytes, QString& error)
    {
        QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/zarqin-ld-XXXXXX"));
        m_descriptor = ::mkstemp(name.data());
        if (m_descriptor < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_name = name;
        for (qint64 done = 0; done < bytes.size();) {
            const ssize_t written = ::write(m_descriptor, bytes.constData() + done, size_t(bytes.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                error = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            }
            done += written;
        }
        const QString descriptorPath = QStringLiteral("/dev/fd/%1").arg(m_descriptor);
        if (QFileInfo::exists(descriptorPath)) {
            ::unlink(m_name.constData());
            m_name.clear();
            m_path = descriptorPath;
        } else {
            m_path = QFile::decodeName(m_name);
        }
        return true;
    }

    QString path() const { return m_path; }

private:
    int m_descriptor = -1;
    QByteArray m_name;
    QString m_path;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    QStringList passed;
    QString placementName;
    QString entry;
    QString logFile;
    QString core;
    QList<PlacementFile::Region> regions;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const auto next = [&](QString& target) {
            if (i + 1 >= arguments.size())
                return false;
            target = arguments.at(++i);
            return true;
        };
        bool ok = true;
        if (argument == QLatin1String("--add-region")) {
            QString text;
            PlacementFile::Region region;
            ok = next(text);
            if (ok && !parseRegion(text, region))
                return failure(QStringLiteral("invalid region ") + text);
            regions.append(region);
        } else if (argument == QLatin1String("-T")) {
            ok = next(placementName);
        } else if (argument.startsWith(QLatin1String("-T")) && !isSectionAddress(argument)) {
            placementName = argument.mid(2);
        } else if (argument.startsWith(QLatin1String("-e"))) {
            // "-e" alone is an empty entry point.
            entry = argument.mid(2);
        } else if (argument == QLatin1String("--log-file")) {
            ok = next(logFile);
        } else if (isDropped(argument)) {
            if (argument.startsWith(QLatin1String("-mcpu=")))
                core = argument.mid(6).toLower();
            continue;
        } else {
            passed.append(argument);
            if (takesValue(argument) && i + 1 < arguments.size())
                passed.append(arguments.at(++i));
        }
        if (!ok)
            return failure(QStringLiteral("missing value after ") + argument);
    }
    if (placementName.isEmpty())
        return failure(QStringLiteral("no placement file given (-T)"));

    PlacementFile placement;
    if (!placement.load(placementName))
        return failure(placement.errorText);
    for (const PlacementFile::Region& region : qAsConst(regions))
        placement.setRegion(region);
    const QString script = placement.linkerScript(entry, core);
    if (script.isEmpty())
        return failure(placement.errorText);

    ScriptFile scriptFile;
    QString error;
    if (!scriptFile.write(script.toUtf8(), error))
        return failure(QStringLiteral("cannot write a temporary linker script: ") + error);

    const QString linker = gnuLinker();
    if (linker.isEmpty())
        return failure(QStringLiteral("arm-none-eabi-ld not found"));
    QStringList ldArguments{QStringLiteral("-T"), scriptFile.path()};
    if (!entry.isEmpty())
        ldArguments << QStringLiteral("-e") << entry;
    ldArguments += passed;

    QProcess ld;
    if (logFile.isEmpty())
        ld.setProcessChannelMode(QProcess::ForwardedChannels);
    ld.start(linker, ldArguments);
    if (!ld.waitForFinished(-1) && ld.error() == QProcess::FailedToStart)
        return failure(QStringLiteral("cannot run ") + linker + QStringLiteral(": ") + ld.errorString());
    if (!logFile.isEmpty()) {
        const QByteArray out = ld.readAllStandardOutput();
        const QByteArray err = ld.readAllStandardError();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
        QFile log(logFile);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate) || log.write(out + err) != out.size() + err.size())
            return failure(QStringLiteral("cannot write log file ") + logFile);
    }
    if (ld.exitStatus() != QProcess::NormalExit)
        return failure(linker + QStringLiteral(" crashed"));
    return ld.exitCode();
}
