#pragma once

// RezovoConfiguration: the installation's optional "bin/config.xml", read once
// per process; it stores installation settings, defines system macros and sets
// process environment variables.

#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QString>

#include <functional>

class RezovoConfiguration {
public:
    // Reads <installationDirectory>/bin/config.xml unless a load was already attempted.
    void load(const QString& installationDirectory);

    QString setting(const QString& name, const QString& defaultValue) const;
    void setSetting(const QString& name, const QString& value);
    const QDomDocument& document() const { return m_document; }
    bool loaded() const { return m_loaded; }
    const QMap<QString, QString>& settings() const { return m_settings; }

    // Package name to local file of every package element; isInstalled tells
    // which packages the package system already has.
    QMap<QString, QString> packagesToInstall(const std::function<bool(const QString&)>& isInstalled) const;

private:
    QDomDocument m_document;
    bool m_loaded = false;
    QMap<QString, QString> m_settings;
};

// The one configuration, created empty on first call and never freed.
RezovoConfiguration* rezovoConfiguration();

// The "value" attribute with $(RezovoDir), $(UserHomeDir) and $(UserDataDir)
// replaced (other names by nothing), unless "expand" is "no".
QString configurationValue(const QDomElement& element, const QString& installationDirectory);

// Throws HException when the file cannot be opened or parsed, or when
// expectedType is non-empty and the document type differs.
void readTypedXmlFile(QDomDocument& document, const QString& path, const QString& expectedType);
// The first element named tag below parent whose "name" is name (any, when name is empty).
QDomElement findElementByName(const QDomElement& parent, const QString& tag, const QString& name);
// Appends deep copies of the source's child elements to the target.
void appendChildElementCopies(const QDomElement& source, QDomElement& target);
