/*
 * Loads the installation's XML configuration and spreads its named elements over three places: the
 * settings map, the system macro table and the process environment. The parsed document is kept,
 * because package elements are evaluated later, on request. Load problems are traced and not
 * passed on to the caller. The helpers at the end read typed XML files and find or copy elements,
 * and they do not depend on the configuration object.
 */
#include "RezovoConfiguration.h"

#include "base/HException.h"
#include "base/Trace.h"
#include "project/macros/MacroExpansion.h"
#include "qtx/Directories.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

const char kConfigurationFile[] = "/bin/config.xml";
const char kConfigurationType[] = "Rezovo_Configuration_File";

// Visits matching elements at any depth in document order. Elements without a name are skipped,
// since the name is the key for all callers.
template <typename Function> void forEachNamedElement(const QDomDocument& document, const char* tag, Function function)
{
    const QDomNodeList elements = document.elementsByTagName(QString::fromLatin1(tag));
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        const QString name = element.attribute(QStringLiteral("name"));
        if (!name.isEmpty())
            function(element, name);
    }
}

void traceError(const QByteArray& text)
{
    // Errors are written only while the lowest bit of messageMask is set.
    if (messageMask & 1)
        trace("error", 1, "%s", text.constData());
}

} // namespace

RezovoConfiguration* rezovoConfiguration()
{
    static RezovoConfiguration* configuration = new RezovoConfiguration;
    return configuration;
}

void RezovoConfiguration::load(const QString& installationDirectory)
{
    if (m_loaded)
        return;
    // Set before anything can fail, so a missing or broken file is not tried again, and loaded()
    // means attempted rather than successful.
    m_loaded = true;
    const QString path = installationDirectory + QLatin1String(kConfigurationFile);
    if (!QFileInfo::exists(path))
        return;
    // Parsing into a local document leaves m_document empty when the file is rejected.
    QDomDocument document;
    try {
        readTypedXmlFile(document, path, QString::fromLatin1(kConfigurationType));
    } catch (const HException& error) {
        traceError("cannot load configuration file - " + QByteArray::fromStdString(error.message));
        return;
    }
    m_document = document;
    // When a name occurs twice, the later element wins because insert replaces the earlier value.
    forEachNamedElement(m_document, "setting", [&](const QDomElement& element, const QString& name) {
        m_settings.insert(name, configurationValue(element, installationDirectory));
    });
    forEachNamedElement(m_document, "system-macro", [&](const QDomElement& element, const QString& name) {
        if (systemMacroTable)
            systemMacroTable->defineMacro(name, configurationValue(element, installationDirectory), QString());
    });
    forEachNamedElement(m_document, "environment-variable", [&](const QDomElement& element, const QString& name) {
        setEnvironmentValue(name, configurationValue(element, installationDirectory));
    });
}

QString RezovoConfiguration::setting(const QString& name, const QString& defaultValue) const
{
    return m_settings.value(name, defaultValue);
}

void RezovoConfiguration::setSetting(const QString& name, const QString& value)
{
    m_settings.insert(name, value);
}

QMap<QString, QString>
RezovoConfiguration::packagesToInstall(const std::function<bool(const QString&)>& isInstalled) const
{
    QMap<QString, QString> packages;
    forEachNamedElement(m_document, "package", [&](const QDomElement& element, const QString& name) {
        // Expanded on each call, so the URL sees the system macros as they are now.
        const QString url = expandMacros(systemMacroTable, element.attribute(QStringLiteral("url")));
        if (url.isEmpty()) {
            traceError("cannot install package " + name.toUtf8() + " as no URL has been specified");
            return;
        }
        const QUrl location(url);
        if (!location.isLocalFile()) {
            traceError("cannot install package " + name.toUtf8() + " as it is not a local file");
            return;
        }
        if (isInstalled && isInstalled(name))
            return;
        packages.insert(name, location.toLocalFile());
    });
    return packages;
}

QString configurationValue(const QDomElement& element, const QString& installationDirectory)
{
    QString value = element.attribute(QStringLiteral("value"));
    // The attribute is compared in lower case, so "No" and "NO" also switch expansion off.
    if (value.isEmpty() || element.attribute(QStringLiteral("expand")).toLower() == QLatin1String("no"))
        return value;
    // With /opt/r as the installation directory, $(RezovoDir)/lib has start 0 and end 11; the 12
    // characters are replaced, and the search resumes at 6, just before /lib.
    int from = 0;
    for (;;) {
        const int start = value.indexOf(QLatin1String("$("), from);
        if (start < 0)
            break;
        const int end = value.indexOf(QLatin1Char(')'), start + 2);
        // A reference without a closing parenthesis stays in the text as written.
        if (end < 0)
            break;
        const QString name = value.mid(start + 2, end - start - 2);
        QString replacement;
        if (name == QLatin1String("RezovoDir"))
            replacement = installationDirectory;
        else if (name == QLatin1String("UserHomeDir"))
            replacement = homeDir();
        else if (name == QLatin1String("UserDataDir"))
            replacement = libraryDir();
        value.replace(start, end + 1 - start, replacement);
        // Go on after the inserted text, which may itself hold "$(".
        from = start + replacement.size();
    }
    return value;
}

void readTypedXmlFile(QDomDocument& document, const QString& path, const QString& expectedType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException(("Cannot open " + path + " for reading").toUtf8().toStdString());
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, &message, &line, &column))
        throw HException((message + QString::asprintf(" line: %d column: %d", line, column)).toUtf8().toStdString());
    // A file without a DOCTYPE has an empty type name and is rejected here too. The document is
    // already filled at this point, so after an exception the caller must not use its content.
    if (!expectedType.isEmpty() && document.doctype().name() != expectedType)
        throw HException(
            ("Cannot load " + path + ".<p>The document is not of type " + expectedType + ".").toUtf8().toStdString());
}

QDomElement findElementByName(const QDomElement& parent, const QString& tag, const QString& name)
{
    // This covers all descendants in document order, not just direct children, so a nested element
    // can be found before a later direct child.
    const QDomNodeList elements = parent.elementsByTagName(tag);
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        if (name.isEmpty() || element.attribute(QStringLiteral("name")) == name)
            return element;
    }
    // A null element means nothing matched; callers have to test isNull().
    return QDomElement();
}

void appendChildElementCopies(const QDomElement& source, QDomElement& target)
{
    QDomDocument owner = target.ownerDocument();
    // importNode makes a copy that belongs to the target's document and leaves the source
    // unchanged. Attributes and direct text of the source are not carried over.
    for (QDomElement child = source.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        target.appendChild(owner.importNode(child, true));
}
