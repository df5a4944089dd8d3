/*
 * Serves GUI texts by key: GUIStringProvider and guiMessage both end in the table of the builder
 * that currentGUIBuilder points to.
 */
#include "GUIBuilder.h"

GUIBuilder* currentGUIBuilder = nullptr;

GUIBuilder::GUIBuilder()
{
    stringProvider = new GUIStringProvider;
}

GUIBuilder::~GUIBuilder() = default;

bool GUIBuilder::loadMessageScheme(const QString&)
{
    return false;
}

bool GUIBuilder::loadKeyScheme(const QString&)
{
    return false;
}

QString GUIBuilder::message(const QString& key) const
{
    // value() does not enter an unknown key, so asking leaves the table unchanged.
    return m_messages.value(key);
}

QDomElement GUIBuilder::findDefinition(const QString&) const
{
    return QDomElement();
}

QString GUIStringProvider::message(const QString& key)
{
    return guiMessage(key);
}

QString guiMessage(const QString& key)
{
    return currentGUIBuilder ? currentGUIBuilder->message(key) : QString();
}

void mergeGUICustomisations(const QDomDocument&, QDomDocument&) {}
