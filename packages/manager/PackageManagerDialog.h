#pragma once

// The package manager: a modal wizard whose pages select packages, sum up
// what will be done (or the modified files a removal would delete), carry it
// out (downloads, then removals, then installations) and report each row's
// result. Downloaded archives are checked against the list's MD5 sum and read
// end to end before anything is removed for them.

#include "PackageManagerListView.h"

#include "gui/widgets/RezovoWizard.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QWidget>

class PackageManagerPackagesWidget;
class QLabel;
class RezovoProgressBar;
class RezovoWebWidget;

class PackageManagerSummaryWidget : public QWidget {
    Q_OBJECT
public:
    explicit PackageManagerSummaryWidget(QWidget* parent = nullptr);

    void setHeaderText(const QString& text);
    void setFooterText(const QString& text);
    // An empty text hides the pane.
    void setContentHtml(const QString& text);

    QString headerText() const;
    QString footerText() const;
    const QString& contentHtml() const { return m_contentHtml; }
    RezovoWebWidget* contentPane() const { return m_content; }

private:
    QLabel* m_header;
    RezovoWebWidget* m_content;
    QLabel* m_footer;
    QString m_contentHtml;
};

class PackageManagerProgressWidget : public QWidget {
    Q_OBJECT
public:
    explicit PackageManagerProgressWidget(QWidget* parent = nullptr);

    void setStatusText(const QString& text);
    void setRateText(const QString& text);
    QString statusText() const;
    QString rateText() const;
    RezovoProgressBar* progressBar() const { return m_bar; }

private:
    QLabel* m_status;
    RezovoProgressBar* m_bar;
    QLabel* m_rate;
};

class PackageManagerDialog : public RezovoWizard {
    Q_OBJECT
public:
    enum Operation { DownloadOperation = 1, RemoveOperation = 2, InstallOperation = 4 };

    explicit PackageManagerDialog(QWidget* parent = nullptr);
    ~PackageManagerDialog() override;

    void setDefaultAction(PackageAction action);
    void setStatusFilter(PackageSystemPackageInfo::PackageStatus status);
    void clearStatusFilter();
    void setFilterText(const QString& text);
    bool hasVisiblePackages() const;
    void selectForInstall(const QStringList& names);
    void selectForInstall(const QList<PackageSystemPackageInfo*>& packages);
    void selectForUpdate(const QString& name);
    void selectAllForUpdate();

    QString actionSummaryHtml(bool withResults) const;
    static QString packageLabel(const PackageManagerListViewItem* row);
    void setPageTitle(QWidget* page, const QString& title);

    PackageManagerPackagesWidget* packagesPage() const { return m_packagesPage; }
    PackageManagerSummaryWidget* summaryPage() const { return m_summaryPage; }
    PackageManagerProgressWidget* progressPage() const { return m_progressPage; }
    PackageManagerSummaryWidget* finishedPage() const { return m_finishedPage; }
    PackageManagerListView* listView() const;
    bool isCancelled() const { return m_cancelled; }

public slots:
    void setDownloadProgress(const DownloadInfo& info);
    void setPackageProgress(int total, int index);
    void pageSelected(const QString& title);
    void reject() override;
    void actionsChanged();

private slots:
    // The download's error signal: a failure even without an error text.
    void downloadFailed(const DownloadInfo& info);

private:
    void showSummary();
    void install();
    // False when the installation must stop (cancelled or retitled).
    bool analyse();
    void downloadPackages();
    void checkArchives();
    void removePackages();
    void installPackages();
    void downloadEnded(PackageManagerListViewItem* row);
    QString archivePath(const PackageSystemPackageInfo* package) const;
    // Processes pending events; false once cancelled.
    bool keepAlive();
    // Holds the package system's refreshes while the rows carry actions.
    void holdRefresh(bool hold);

    PackageManagerPackagesWidget* m_packagesPage;
    PackageManagerSummaryWidget* m_summaryPage;
    PackageManagerProgressWidget* m_progressPage;
    PackageManagerSummaryWidget* m_finishedPage;
    bool m_cancelled = false;
    int m_removalCount = 0;
    int m_downloadCount = 0;
    int m_installationCount = 0;
    bool m_analysisPending = false;
    int m_downloadsCompleted = 0;
    int m_progressBase = 0;
    QElapsedTimer m_downloadClock;
    qint64 m_lastRateDisplay = 0;
    // Rows whose download has been counted as ended, so that a failure
    // reported twice counts once.
    QSet<PackageManagerListViewItem*> m_endedDownloads;
    // What each row's download reported: the records themselves belong to
    // the Downloads window, whose history the user may clear meanwhile.
    QHash<PackageManagerListViewItem*, qint64> m_receivedBytes;
    QHash<PackageManagerListViewItem*, QString> m_archiveFiles;
    bool m_installing = false;
    bool m_holdingRefresh = false;
};
