#pragma once

// The readers of the GUI definition and of XML document types run on one
// outside input each, shared by the fuzz targets and the mutation test. Each
// answers false when a reader broke one of its promises.

#include "gui/FileType.h"
#include "gui/GUIBuilder.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QString>

inline bool writeGuiInputFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// Loads the part of input before its first NUL as a GUI definition (message
// scheme, key scheme, definitions by name) and merges the part after it into
// the loaded definition as an installation configuration. directory holds
// the input's file.
inline bool runGuiDefinitionInput(const QByteArray& input, const QString& directory)
{
    const int nul = input.indexOf('\0');
    const QString path = directory + QStringLiteral("/input.xml");
    if (!writeGuiInputFile(path, nul < 0 ? input : input.left(nul)))
        return false;

    StringProvider* const savedProvider = stringProvider;
    GUIBuilder builder;
    stringProvider = savedProvider;

    const bool loaded = builder.loadMessageScheme(path);
    if (!loaded && !builder.messages().isEmpty())
        return false;
    const GUIBuilder::MessageTable afterMessages = builder.messages();
    const bool keysLoaded = builder.loadKeyScheme(path);
    // One file, one answer; a failed load changes nothing.
    if (keysLoaded != loaded || (!keysLoaded && builder.messages() != afterMessages))
        return false;

    int probes = 0;
    for (auto it = builder.messages().constBegin(); it != builder.messages().constEnd() && probes < 8; ++it, ++probes)
        builder.findDefinition(it.key().section(QLatin1Char('.'), 0, 0));
    builder.findDefinition(QStringLiteral("MainMenuBar"));
    builder.findDefinition(QString());

    if (nul >= 0) {
        const QString text = QString::fromUtf8(input.mid(nul + 1));
        QDomDocument configuration;
        if (XmlPP::nestingWithin(text, kMaxXmlLoadNesting) && configuration.setContent(text)) {
            QDomDocument definition = builder.document();
            mergeGUICustomisations(configuration, definition);
            builder.findDefinition(QStringLiteral("EditMenu"));
        }
    }
    return true;
}

// Sniffs the document type name of input, from its bytes and, unless
// directory is empty, from a file there.
inline bool runFileTypeSniffInput(const QByteArray& input, const QString& directory)
{
    const QString name = xmlDocumentTypeName(input);
    // Nothing past the first kDocumentTypeSniffBytes bytes counts.
    if (name != xmlDocumentTypeName(input.left(kDocumentTypeSniffBytes)) || name.size() >= kDocumentTypeSniffBytes)
        return false;
    for (const QChar c : name) {
        if (c.unicode() > 0x7f || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    if (directory.isEmpty())
        return true;
    const QString path = directory + QStringLiteral("/sniffed.xml");
    return writeGuiInputFile(path, input) && readXmlDocumentTypeName(path) == name;
}
