#pragma once

// HelpSystem: the one object that owns the documentation index. It creates
// the help contents window, keeps the list of contents files of the installed
// documentation, loads their compiled files into the contents tree and the
// word index, reloads everything on request, and filters page texts by
// conditional HTML. HelpProgressDialog is its "Preparing Help System" box.

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

class ContentsListViewItem;
class HelpContentsWindow;
class Q3ListViewItem;
class QProgressBar;

class HelpSystem : public QObject {
    Q_OBJECT
public:
    // Creates and publishes the contents window, a child of the parent widget.
    explicit HelpSystem(QObject* parent);
    ~HelpSystem() override;

    HelpContentsWindow* contentsWindow() const { return m_contentsWindow; }

    static QString compiledContentsPath(const QString& contentsFile);
    // Appends the path unless the list already holds it.
    void addContentsFile(const QString& path);
    const QStringList& contentsFiles() const { return m_contentsFiles; }
    // Loads a compiled file into the contents tree (under parent, or as a
    // top-level topic) and the word index; an unreadable file adds nothing.
    void loadCompiledContents(const QString& path, Q3ListViewItem* parent);
    QList<QPair<QString, QString>> quickLinks() const { return m_quickLinks; }
    // Appends a quick link for every element with a "quicklink" attribute
    // under and after the node.
    void readQuickLinks(const class QDomNode& node);

    // Removes the blocks of "#htmlif" markers that do not apply to this
    // product and platform, replacing them by spaces.
    static void preprocessConditionalHtml(QString& text);

public slots:
    void initialize();
    void showHelpOnKeyword(const QString& keyword);

signals:
    void generatingIndex(int steps);
    void generatingIndexProgress(int step);

private:
    QStringList m_contentsFiles;
    QList<QPair<QString, QString>> m_quickLinks;
    HelpContentsWindow* m_contentsWindow = nullptr;
};

class HelpProgressDialog : public QDialog {
    Q_OBJECT
public:
    HelpProgressDialog(QWidget* parent, const QString& caption);
    ~HelpProgressDialog() override;

    QProgressBar* progressBar() const { return m_progress; }

public slots:
    void setTotalSteps(int steps);
    void setProgress(int progress);

signals:
    void cancel();

private:
    QProgressBar* m_progress = nullptr;
};

// The process's help system; null until created.
extern HelpSystem* g_helpSystem;
