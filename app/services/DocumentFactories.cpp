#include "DocumentFactories.h"

#include <QMap>

namespace DocumentKinds {
const char* const Text = "text";
const char* const Binary = "binary";
const char* const Diff = "diff";
const char* const HistoryList = "history-list";
} // namespace DocumentKinds

namespace {

QMap<QString, DocumentFactory*>& factoryTable()
{
    static QMap<QString, DocumentFactory*> table;
    return table;
}

} // namespace

DocumentFactory::~DocumentFactory() = default;

void registerDocumentFactory(const QString& kind, DocumentFactory* factory)
{
    if (factory)
        factoryTable().insert(kind, factory);
    else
        factoryTable().remove(kind);
}

DocumentFactory* documentFactory(const QString& kind)
{
    return factoryTable().value(kind);
}

Edit* createDocument(const QString& kind, QWidget* parent, const QString& objectName)
{
    DocumentFactory* factory = documentFactory(kind);
    return factory ? factory->createDocument(parent, objectName) : nullptr;
}

QStringList documentKinds()
{
    return factoryTable().keys();
}
