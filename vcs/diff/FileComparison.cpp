/*
 * Plugs file comparison into the application: installFileComparison registers a factory that makes
 * DiffDocument objects and a source-control service whose difference dialog runs modally.
 */
#include "FileComparison.h"

#include "DiffDialog.h"
#include "DiffDocument.h"

#include "app/services/DocumentFactories.h"
#include "app/services/Services.h"

namespace {

class DiffDocumentFactory : public DocumentFactory {
public:
    Edit* createDocument(QWidget* parent, const QString& objectName) override
    {
        // The UTF-8 bytes live only until the constructor returns; an empty name is passed as
        // null.
        return new DiffDocument(parent, objectName.isEmpty() ? nullptr : objectName.toUtf8().constData());
    }
};

} // namespace

void FileComparisonService::runDiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle,
                                          const QStringList& firstLines, const QStringList& secondLines,
                                          const QString& header)
{
    DiffDialog dialog(parent, firstTitle, secondTitle, firstLines, secondLines, header);
    dialog.exec();
}

void installFileComparison(RezovoWindow*)
{
    // Both registrations take plain addresses, so the objects are static to outlive this call.
    static DiffDocumentFactory factory;
    static FileComparisonService service;
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Diff), &factory);
    services().setSourceControl(&service);
}
