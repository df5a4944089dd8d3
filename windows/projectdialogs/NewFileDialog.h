#pragma once

// NewFileDialog: creates one file from a choice of file templates, names
// it and places it; a template creates the file, adds it to the target's
// project when there is one, and opens it. The main window's list of
// standard file kinds is a plain record of the same name, so the template
// objects live in their own namespace.

#include "gui/widgets/RezovoDialog.h"

#include <QMap>
#include <QObject>
#include <QPixmap>

class FileSelectorComboBox;
class ProjectElement;
class ProjectItem;
class Q3ListViewItem;
class QLabel;
class RezovoLineEdit;
class RezovoListView;

namespace projectdialogs {

class NewFileTemplate : public QObject {
public:
    NewFileTemplate(QObject* parent, const QString& group, const QString& title, const QString& description,
                    const QString& extension, const QPixmap& icon);

    virtual QString group() const { return m_group; }
    virtual QString title() const { return m_title; }
    virtual QString description() const { return m_description; }
    virtual QString extension() const { return m_extension; }
    virtual QPixmap icon() const { return m_icon; }
    // Creates the file (in the target's project when there is a target) and
    // opens it; the new file element, or null.
    virtual ProjectElement* createFile(ProjectItem* target, const QString& path, const QMap<QString, QString>& map);

private:
    QString m_group;
    QString m_title;
    QString m_description;
    QString m_extension;
    QPixmap m_icon;
};

// Creates and opens the file without adding it to a project, and remembers
// its path.
class MyNewFileTemplate : public NewFileTemplate {
public:
    using NewFileTemplate::NewFileTemplate;
    ProjectElement* createFile(ProjectItem* target, const QString& path, const QMap<QString, QString>& map) override;

    QString createdPath;
};

} // namespace projectdialogs

class NewFileDialog : public RezovoDialog {
    Q_OBJECT
public:
    NewFileDialog(QWidget* parent, ProjectItem* target);
    ~NewFileDialog() override;

    void addTemplate(projectdialogs::NewFileTemplate* fileTemplate);
    // Lists the templates, preselects "C File (.c)" (else the first) and
    // runs the dialog; the file is made in accept.
    void execute();
    // Fills the list without running the dialog.
    void fillTemplateList();
    // The name with the template's extension appended when it has no
    // suffix at all.
    static QString fileNameWithExtension(const QString& name, const QString& extension);

    RezovoListView* templateList = nullptr;
    QLabel* descriptionLabel = nullptr;
    RezovoLineEdit* nameEdit = nullptr;
    FileSelectorComboBox* locationEdit = nullptr;

public slots:
    void accept() override;
    void currentChanged(Q3ListViewItem* item);
    void textChanged();

private:
    QList<projectdialogs::NewFileTemplate*> m_templates;
    ProjectItem* m_target = nullptr;
    QMap<Q3ListViewItem*, projectdialogs::NewFileTemplate*> m_itemTemplates;
};
