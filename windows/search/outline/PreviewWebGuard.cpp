#include "PreviewWebGuard.h"

#include "help/HelpView.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QWebPage>

PreviewNetworkAccessManager::PreviewNetworkAccessManager(QObject* parent) : QNetworkAccessManager(parent) {}

PreviewNetworkAccessManager::~PreviewNetworkAccessManager() = default;

void PreviewNetworkAccessManager::setAllowedDirectory(const QString& directory)
{
    m_directory = directory.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
}

bool PreviewNetworkAccessManager::allows(const QUrl& url) const
{
    if (url.scheme() == QLatin1String("data"))
        return true;
    if (!url.isLocalFile() || m_directory.isEmpty())
        return false;
    // Links are resolved before the test, so ".." cannot leave the folder.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    const QString folder = QFileInfo(m_directory).canonicalFilePath();
    return !path.isEmpty() && !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

QNetworkReply* PreviewNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest& request,
                                                          QIODevice* outgoingData)
{
    if (operation == GetOperation && allows(request.url()))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    // A scheme nobody serves: the reply fails without any input or output.
    return QNetworkAccessManager::createRequest(GetOperation, QNetworkRequest(QUrl(QStringLiteral("blocked:"))));
}

PreviewNetworkAccessManager* guardPreviewView(HelpView* view)
{
    QWebPage* page = view->htmlView()->page();
    auto* guard = new PreviewNetworkAccessManager(page);
    // The page's own manager stays alive (the page keeps a pointer to it)
    // but serves nothing any more.
    if (QNetworkAccessManager* previous = page->networkAccessManager())
        previous->setParent(guard);
    page->setNetworkAccessManager(guard);
    return guard;
}
