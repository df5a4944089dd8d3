#include "MacroTable.h"

#include "base/BuildIdentity.h"
#include "base/HostValues.h"
#include "qtx/Path.h"

#include <QDateTime>
#include <QLocale>

MacroTable* systemMacroTable = nullptr;

namespace {

const char kHostMacroArchitecture[] = "x64";

QString withProduct(const char* before, const char* after)
{
    return QString::fromLatin1(before) + QString::fromUtf8(ideName()) + QString::fromLatin1(after);
}

} // namespace

MacroPropertyClass::MacroPropertyClass(const QString& givenMacroName, bool systemMacro, const QString& description)
    : PropertyClass(QStringLiteral("$(") + givenMacroName + QLatin1Char(')'), String, QStringLiteral("Properties"),
                    systemMacro ? QStringLiteral("System Macro Values") : QStringLiteral("(Build Macro Values)"),
                    QStringLiteral("$(") + givenMacroName + QLatin1Char(')'), description, QString(), 0),
      macroName(givenMacroName)
{
}

MacroPropertyClass::~MacroPropertyClass() = default;

MacroTable::MacroTable() : macroChar(QLatin1Char('$'))
{
    const QString hostDll = QString::fromLatin1(kLibraryExtension) + QLatin1Char('_') + QString::fromLatin1(kHostOs) +
                            QLatin1Char('_') + QString::fromLatin1(kHostMacroArchitecture);
    const struct {
        const char* name;
        QString value;
        QString description;
    } builtIns[] = {
        {"Date", QString(), QStringLiteral("Day Month Year e.g. 21 June 2011.")},
        {"DateYear", QString(), QStringLiteral("Year e.g. 2011.")},
        {"DateMonth", QString(), QStringLiteral("Month e.g. June.")},
        {"DateDay", QString(), QStringLiteral("Day e.g. 21.")},
        {"Time", QString(), QStringLiteral("Hour:Minutes:Seconds e.g. 15:34:03.")},
        {"TimeHour", QString(), QStringLiteral("Hour e.g. 15.")},
        {"TimeMinute", QString(), QStringLiteral("Minute e.g. 34.")},
        {"TimeSecond", QString(), QStringLiteral("Seconds e.g. 03.")},
        {"UnixTime", QString(), QStringLiteral("Seconds since 00:00, Jan 1 1970 UTC")},
        {"HostArch", QString::fromLatin1(kHostMacroArchitecture),
         withProduct("The CPU architecture that ", " is running on e.g. x86.")},
        {"HostOS", QString::fromLatin1(kHostOs),
         withProduct("The name of the operating system that ", " is running on e.g. win.")},
        {"Micro", QString::fromLatin1(platformName()), withProduct("The ", " target e.g. ARM.")},
        {"TargetID", QString::number(targetFamilyCode()), withProduct("ID number representing the ", " target.")},
        {"HostEXE", QString(),
         withProduct("The file extension for executables on the CPU that ", " is running on e.g. .exe.")},
        {"HostDLLExt", QString::fromLatin1(kLibraryExtension),
         withProduct("The file extension for dynamic link libraries used by the operating system that ",
                     " is running on e.g. .dll, .so, .dylib.")},
        {"HostDLL", hostDll,
         withProduct("The file extension for dynamic link libraries on the CPU that ", " is running on e.g. .dll.")},
    };
    for (const auto& macro : builtIns)
        defineMacro(QString::fromLatin1(macro.name), macro.value, macro.description);
}

MacroTable::~MacroTable()
{
    qDeleteAll(definitions);
}

void MacroTable::defineMacro(const QString& name, const Path& value, const QString& description)
{
    defineMacro(name, value.toString(), description);
}

void MacroTable::defineMacro(const QString& name, const QString& value, const QString& description)
{
    if (!description.isEmpty())
        definitions.append(new MacroPropertyClass(name, true, description));
    systemMacros.insert(name, value);
}

QString MacroTable::systemMacro(const QString& name) const
{
    return systemMacros.value(name);
}

void MacroTable::setGlobalMacro(const QString& name, const QString& value)
{
    if (value.isEmpty())
        globalMacros.remove(name);
    else
        globalMacros.insert(name, value);
}

QString lookupMacro(const MacroTable* table, const QString& name)
{
    if (!table)
        return QString();
    auto global = table->globalMacros.constFind(name);
    if (global != table->globalMacros.constEnd())
        return global.value();
    return table->systemMacros.value(name);
}

bool dateTimeMacroValue(const QString& name, QString& value)
{
    static const struct {
        const char* name;
        const char* format;
    } formats[] = {
        {"Date", "d MMMM yyyy"}, {"DateYear", "yyyy"}, {"DateMonth", "MM"},  {"DateDay", "dd"},
        {"Time", "hh:mm:ss"},    {"TimeHour", "hh"},   {"TimeMinute", "mm"}, {"TimeSecond", "ss"},
    };
    if (name == QLatin1String("UnixTime")) {
        value = QString::number(quint64(QDateTime::currentSecsSinceEpoch()));
        return true;
    }
    for (const auto& entry : formats) {
        if (name == QLatin1String(entry.name)) {
            value = QLocale::system().toString(QDateTime::currentDateTime(), QString::fromLatin1(entry.format));
            return true;
        }
    }
    return false;
}

MacroMap parseMacroAssignments(const QStringList& assignments)
{
    MacroMap result;
    for (const QString& text : assignments) {
        const int equals = text.indexOf(QLatin1Char('='));
        if (equals < 0)
            result.insert(text, QString());
        else
            result.insert(text.left(equals), text.mid(equals + 1));
    }
    return result;
}

QStringList macroAssignmentLines(const MacroMap& macros)
{
    QStringList lines;
    for (auto it = macros.constBegin(); it != macros.constEnd(); ++it)
        lines.append(it.key().trimmed() + QLatin1Char('=') + it.value());
    return lines;
}

MacroMap mergeStringMap(const MacroMap& first, const MacroMap& second)
{
    MacroMap result = first;
    for (auto it = second.constBegin(); it != second.constEnd(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

QString firstMapMacroValue(const MacroTable* table, const QString& name)
{
    return table ? table->systemMacros.value(name) : QString();
}
