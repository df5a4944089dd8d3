#pragma once

// The preview pages show outside HTML (opened .html files, documentation
// comments of sources): besides running no scripts or plugins, such a page
// loads nothing from the network and no file outside its document's
// directory.

#include <QNetworkAccessManager>
#include <QString>

class HelpView;

class PreviewNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit PreviewNetworkAccessManager(QObject* parent);
    ~PreviewNetworkAccessManager() override;

    // Local files under the directory may load; an empty text allows none.
    void setAllowedDirectory(const QString& directory);
    QString allowedDirectory() const { return m_directory; }
    // Whether a request of the URL reaches the network or a file.
    bool allows(const QUrl& url) const;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData = nullptr) override;

private:
    QString m_directory;
};

// Puts the guard between the view's page and its network access; returns it.
PreviewNetworkAccessManager* guardPreviewView(HelpView* view);
