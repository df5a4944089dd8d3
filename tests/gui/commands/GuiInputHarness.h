#pragma once

// The readers of the GUI definition and of XML document types run on one
// outside input each, shared by the fuzz targets and the mutation test. Each
// answers false when a reader broke one of its promises.

#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolBar.h"
#include "gui/core/FileType.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/NamedObjects.h"
#include "gui/style/WidgetStrip.h"

#include <QApplication>
#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QString>

#include <memory>

inline bool writeGuiInputFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// Builds the first definitions of each kind into a popup menu, a menu bar, a
// widget strip and a tool bar, with actions and a widget of the names the
// test definitions use, and reads the actions' menu paths. Needs a
// QApplication; without one nothing is built.
inline bool buildGuiDefinitions(GUIBuilder& builder)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    // Made per input and gone after it: named objects left behind would be
    // found by whatever runs next in the process.
    const std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    for (const char* name : {"FileOpenFile", "FileSave", "EditCopy", "EditCut", "EditUndo", "TestOpen", "TestClose",
                             "TestFirst", "TestSecond"})
        new RezovoAction(QString::fromLatin1(name), QStringLiteral("&") + QLatin1String(name) + "...", QKeySequence(),
                         owner.get(), name);
    GUIBuilder* const savedBuilder = currentGUIBuilder;
    currentGUIBuilder = &builder;
    // A widget item is moved into what it is built into: one per input.
    QLabel* named = new QLabel;
    named->setObjectName(QStringLiteral("NamedWidget"));
    registerNamedObject(named);
    QStringList names;
    for (const char* tag : {"definemenu", "definetoolbar", "definestrip"})
        names += builder.definitionNames(QLatin1String(tag)).mid(0, 6);
    for (const QString& name : names) {
        QMenuBar bar;
        builder.populateMenuBarAware(&bar, name);
        populatingMenuBar = false;
        RezovoPopupMenu menu;
        builder.populate(&menu, name);
        WidgetStrip strip;
        builder.populate(&strip, name);
        RezovoToolBar toolBar(nullptr, "FuzzToolBar");
        builder.populate(&toolBar, name);
        for (QObject* child : owner->children())
            builder.menuPath(child);
        // Widgets remove their posted events when they go: handle them first.
        QCoreApplication::sendPostedEvents();
    }
    delete named;
    currentGUIBuilder = savedBuilder;
    return true;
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

    if (!buildGuiDefinitions(builder))
        return false;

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
