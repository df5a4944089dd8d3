/*
 * Defines the environment settings and completes those whose choices, units or defaults have to be
 * worked out in code. defineSettings expands a table of settings through macros into assignments
 * to the setting pointers, then adds the source control settings, and last adjusts property
 * classes through the pointers. That order matters, because the last stage dereferences what the
 * table has assigned. sourceControlImmediateSetting also defines its settings on demand and keeps
 * them in slots of the shared settings object.
 */
#include "EnvironmentSettings.h"

#include "base/BuildIdentity.h"
#include "project/model/FlagColours.h"
#include "project/options/BuiltinOptions.h"
#include "project/options/PropertyClass.h"
#include "qtx/Directories.h"
#include "qtx/HostDesktop.h"

namespace {

// The position is the operation number and the text ends the setting's key: operation 0 is
// "Environment/Source Code Control/Immediate Commit", operation 8 ends in "Get". Reordering the
// names ties the numbers to other keys; adding one also means changing the bounds 8 and 9 below.
const char* const sourceControlOperationNames[] = {"Commit", "Update", "Revert",   "Lock", "Unlock",
                                                   "Add",    "Remove", "Resolved", "Get"};

} // namespace

QStringList bookmarkColorNames()
{
    static const QStringList greys = {QStringLiteral("Steel"), QStringLiteral("Dark Steel"), QStringLiteral("Gray"),
                                      QStringLiteral("Dark Gray"), QStringLiteral("Charcoal")};
    // Filtering keeps the order of flagColorNames, so the choices appear in that order without the
    // greys.
    QStringList names;
    for (const QString& name : flagColorNames()) {
        if (!greys.contains(name))
            names.append(name);
    }
    return names;
}

EnvironmentPropertyValue* sourceControlImmediateSetting(int operation)
{
    EnvironmentSettings* settings = environmentSettings();
    if (!settings || operation < 0 || operation > 8)
        return nullptr;
    // A reference to the slot, so that the assignment below is stored in the settings object and
    // later calls return the same setting.
    EnvironmentPropertyValue*& value = settings->m_sourceControlImmediate[operation];
    if (!value)
        value = settings->defineSetting(QLatin1String("Environment/Source Code Control/Immediate ") +
                                            QLatin1String(sourceControlOperationNames[operation]),
                                        PropertyClass::Boolean);
    return value;
}

void EnvironmentSettings::defineSettings()
{
    // The proxy query runs once, before both proxy settings exist.
    QString proxyHost;
    int proxyPort = 0;
    // A failed query resets both values, so the defaults become an empty server and port "0"
    // rather than a half-filled pair.
    if (!systemProxySettings(proxyHost, proxyPort)) {
        proxyHost.clear();
        proxyPort = 0;
    }

// The macros turn each table row into a statement of this function. They paste the key into
// QStringLiteral, so a key has to be a string literal.
#define ZQ_SETTING(field, key, type) field = defineSetting(QStringLiteral(key), PropertyClass::type);
#define ZQ_RANGE_SETTING(field, key, minimum, maximum)                                                                 \
    field = defineRangeSetting(QStringLiteral(key), minimum, maximum);
#define ZQ_INTERNAL_SETTING(field, key, type, defaultText, description)                                                \
    field = defineInternalSetting(QStringLiteral(key), PropertyClass::type, QStringLiteral(defaultText),               \
                                  QStringLiteral(description));
#define ZQ_INDEXED_SETTING(field, index, key, type)                                                                    \
    field[index] = defineSetting(QStringLiteral(key), PropertyClass::type);
#define ZQ_INDEXED_RANGE_SETTING(field, index, key, minimum, maximum)                                                  \
    field[index] = defineRangeSetting(QStringLiteral(key), minimum, maximum);
#include "BuiltinSettingsTable.h"
#undef ZQ_SETTING
#undef ZQ_RANGE_SETTING
#undef ZQ_INTERNAL_SETTING
#undef ZQ_INDEXED_SETTING
#undef ZQ_INDEXED_RANGE_SETTING

    for (int operation = 0; operation < 9; ++operation)
        sourceControlImmediateSetting(operation);

    // What code fixes over the message scheme: choices, units, special texts
    // and computed defaults.
    environmentBookmarkDefaultFill->propertyClass()->setChoices(bookmarkColorNames());
    textEditorDefaultCodec->propertyClass()->setChoices(textCodecNames(true, true));

    // A null suffix leaves the unit unset, as for the thread count, which gets only its special
    // text.
    const struct {
        EnvironmentPropertyValue* value;
        const char* suffix;
        const char* special;
    } units[] = {
        {environmentErrorDisplayTimeout, "seconds", "None"},       {textEditorBackupFileDepth, "files", "No"},
        {textEditorAutoRecoveryBackupTime, "minutes", "Disabled"}, {textEditorAutoRecoveryKeepTime, "days", "Disabled"},
        {environmentBuildBuildingThreads, nullptr, "Auto"},
    };
    for (const auto& unit : units) {
        if (unit.suffix)
            unit.value->propertyClass()->setSuffix(QString::fromLatin1(unit.suffix));
        unit.value->propertyClass()->setSpecialValueText(QString::fromLatin1(unit.special));
    }

    environmentGeneralSolutionDirectory->propertyClass()->setDefaultValue(
        documentsDir() + QLatin1Char('/') + QString::fromUtf8(productTitle()) + QLatin1String(" Projects/"));
    environmentInternetHTTPProxyServer->propertyClass()->setDefaultValue(proxyHost);
    environmentInternetHTTPProxyPort->propertyClass()->setDefaultValue(QString::number(proxyPort));
    environmentPackageDestinationDirectory->propertyClass()->setDefaultValue(
        QStringLiteral("$(RezovoUserDir)/packages"));
}
