#pragma once

// Document factories by kind: "text" (the code editor), "binary" (the binary
// editor), "diff" (file comparison) and "history-list" (history views). A
// subsystem registers its factory at start-up; a kind without one makes no
// document.

#include <QString>
#include <QStringList>

class Edit;
class QWidget;

namespace DocumentKinds {
extern const char* const Text;
extern const char* const Binary;
extern const char* const Diff;
extern const char* const HistoryList;
} // namespace DocumentKinds

class DocumentFactory {
public:
    virtual ~DocumentFactory();
    // A new document under the parent, named by the object name; null when
    // none could be made.
    virtual Edit* createDocument(QWidget* parent, const QString& objectName) = 0;
};

// Registers the factory for the kind, replacing an earlier one; null removes
// it. Not owned.
void registerDocumentFactory(const QString& kind, DocumentFactory* factory);
DocumentFactory* documentFactory(const QString& kind);
// A new document of the kind; null without a factory.
Edit* createDocument(const QString& kind, QWidget* parent, const QString& objectName = QString());
// The kinds with a factory.
QStringList documentKinds();
