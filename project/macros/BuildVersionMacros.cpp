#include "BuildVersionMacros.h"

#include "project/standard/PropertyValueGroupFile.h"
#include "project/standard/StandardProjectSystem.h"

#include "base/BuildIdentity.h"

#include <QStringList>

namespace {

int numberOrMissing(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

QString levelName(const QString& level)
{
    if (level == QLatin1String("int"))
        return QStringLiteral("int");
    if (level == QLatin1String("long"))
        return QStringLiteral("long");
    if (level == QLatin1String("long long"))
        return QStringLiteral("long_long");
    return QString();
}

} // namespace

VersionParts parseVersion(const QString& text)
{
    VersionParts parts;
    const QStringList fields = text.split(QLatin1Char('.'));
    parts.major = numberOrMissing(fields.value(0));
    if (fields.size() < 2)
        return parts;
    QString minor = fields.at(1);
    if (!minor.isEmpty() && minor.back() >= QLatin1Char('a') && minor.back() <= QLatin1Char('z')) {
        parts.revision = minor.back().unicode() - 'a' + 1;
        minor.chop(1);
    } else {
        parts.revision = fields.size() > 2 ? numberOrMissing(fields.at(2)) : 0;
    }
    parts.minor = numberOrMissing(minor);
    return parts;
}

int versionNumber(const QString& text)
{
    const VersionParts parts = parseVersion(text);
    return parts.major * 10000 + parts.minor * 100 + parts.revision;
}

void StandardProjectSystem::addVersionMacro(QStringList& arguments)
{
    static const QString number = QString::number(
        versionNumber(QString::fromLatin1(ideMajorVersionText()) + QString::fromLatin1(ideMinorVersion())));
    arguments.append(QStringLiteral("-D__OVL_VERSION=") + number);
}

void StandardProjectSystem::addPropertyGroupDefines(ProjectElement* element, const QString& configuration,
                                                    QStringList& arguments)
{
    if (PropertyValueGroupFile* file = propertyGroupsFile(element, configuration))
        file->defineOptions(element, configuration, arguments);
}

void StandardProjectSystem::addPropertyGroupIncludes(ProjectElement* element, const QString& configuration,
                                                     QStringList& arguments)
{
    if (PropertyValueGroupFile* file = propertyGroupsFile(element, configuration))
        file->includeOptions(element, configuration, arguments);
}

QString StandardProjectSystem::printfLibraryVariant(ProjectElement* element, const QString& configuration)
{
    const QString floating = inheritedPropertyValue(element, linker_printf_fp_enabled, configuration);
    const QString level = inheritedPropertyValue(element, linker_printf_fmt_level, configuration);
    const bool longLong = level == QLatin1String("long long");
    QString name;
    if (floating == QLatin1String("No")) {
        name = levelName(level);
        if (inheritedPropertyValue(element, linker_printf_width_precision_supported, configuration) ==
            QLatin1String("No"))
            name += QLatin1String("_nwp");
    } else if (floating == QLatin1String("Double") || floating == QLatin1String("Yes")) {
        name = longLong ? QStringLiteral("float_long_long") : QStringLiteral("float_long");
    } else {
        name = longLong ? QStringLiteral("short_float_long_long") : QStringLiteral("short_float_long");
    }
    if (inheritedPropertyValue(element, linker_printf_wchar_enabled, configuration) == QLatin1String("Yes"))
        name += QLatin1String("_wchar");
    return name;
}

QString StandardProjectSystem::scanfLibraryVariant(ProjectElement* element, const QString& configuration)
{
    const QString level = inheritedPropertyValue(element, linker_scanf_fmt_level, configuration);
    QString name;
    if (inheritedPropertyValue(element, linker_scanf_fp_enabled, configuration) == QLatin1String("Yes"))
        name = level == QLatin1String("long long") ? QStringLiteral("float_long_long") : QStringLiteral("float_long");
    else
        name = levelName(level);
    if (inheritedPropertyValue(element, linker_scanf_character_group_matching_enabled, configuration) ==
        QLatin1String("Yes"))
        name += QLatin1String("_cc");
    return name;
}
