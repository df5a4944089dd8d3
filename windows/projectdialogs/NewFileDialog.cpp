/*
 * Offers a list of file templates, asks for a name and a folder, and lets the chosen template
 * create the file. Callers add templates first and then call execute, which lists them and runs
 * the dialog. accept closes the dialog, completes the name with the template's extension and calls
 * the template's createFile. The base template can also add the file to a project, while the
 * derived one just creates it and keeps the path.
 */
#include "NewFileDialog.h"

#include "app/mainwindow/RezovoWindow.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/RezovoCheckedFile.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/TextValidators.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/FileHelpers.h"
#include "windows/explorer/ProjectWindow.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates the file empty through the replace and missing-folder questions.
void createEmptyFile(const QString& path)
{
    // The result of the open is not passed on; the callers open the path in the editor either way.
    RezovoCheckedFile file(path);
    if (file.open(QIODevice::WriteOnly, false))
        file.close();
}

void openInEditor(const QString& path)
{
    if (MainWindowInterface* window = mainWindowInterface())
        window->openFile(path);
}

} // namespace

namespace projectdialogs {

NewFileTemplate::NewFileTemplate(QObject* parent, const QString& group, const QString& title,
                                 const QString& description, const QString& extension, const QPixmap& icon)
    : QObject(parent), m_group(group), m_title(title), m_description(description), m_extension(extension), m_icon(icon)
{
}

// Without a target the file is made at the given path and null is returned. With one, the project
// entry comes first and its resolved path decides where the file is made, which may differ from
// the path passed in. If no entry results, no file is created.
ProjectElement* NewFileTemplate::createFile(ProjectItem* target, const QString& path, const QMap<QString, QString>& map)
{
    (void)map;
    if (!target) {
        createEmptyFile(path);
        openInEditor(path);
        return nullptr;
    }
    ProjectItem* item = addFileToProject(g_projectWindow, target, path, false);
    if (!item || !item->element())
        return nullptr;
    ProjectElement* element = item->element();
    // resolvedPath is read just below, so the path must be resolved for the current build
    // configuration first.
    element->resolveFilePath(ProjectWindow::buildConfiguration());
    const QString resolved = element->resolvedPath().toString();
    makeParentDirectory(resolved);
    createEmptyFile(resolved);
    openInEditor(resolved);
    return element;
}

// Ignores the target even when one is given. The result is null in all cases, so a caller reads
// createdPath to learn which file was made.
ProjectElement* MyNewFileTemplate::createFile(ProjectItem* target, const QString& path,
                                              const QMap<QString, QString>& map)
{
    (void)target;
    (void)map;
    createEmptyFile(path);
    openInEditor(path);
    createdPath = path;
    return nullptr;
}

} // namespace projectdialogs

NewFileDialog::NewFileDialog(QWidget* parent, ProjectItem* target)
    : RezovoDialog(parent, nullptr, true, "New File Dialog", QSize(600, 400)), m_target(target)
{
    setCaption(QStringLiteral("New File"));
    ProjectElement* element = target ? target->element() : nullptr;
    setHeaderTitle(target ? QStringLiteral("New File in ") + (element ? element->name() : QString())
                          : QStringLiteral("New File"));
    QFrame* frame = mainFrame();
    frame->setBackgroundRole(QPalette::Base);
    frame->setAutoFillBackground(true);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(5);
    templateList = new RezovoListView(frame, "NewFileTemplates");
    templateList->addColumn(QString());
    templateList->header()->hide();
    templateList->setAllColumnsShowFocus(true);
    templateList->setRootIsDecorated(false);
    // A sort column of -1 turns sorting off, so the templates stay in the order they were added.
    templateList->setSorting(-1);
    auto* templatesLabel = new QLabel(QStringLiteral("&Templates:"), frame);
    templatesLabel->setBuddy(templateList);
    box->addWidget(templatesLabel);
    box->addWidget(templateList);
    box->addSpacing(5);
    descriptionLabel = new QLabel(frame);
    descriptionLabel->setIndent(5);
    box->addWidget(descriptionLabel);
    box->addSpacing(15);
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    nameEdit = new RezovoLineEdit(frame, "new-file-name-edit:flat");
    nameEdit->setDescription(QStringLiteral("Enter File Name"));
    nameEdit->setValidator(new FileNameValidator(nameEdit, nullptr));
    locationEdit = new FileSelectorComboBox(FileSelectorComboBox::Directory, frame, "new-project-location:flat");
    if (locationEdit->lineEdit())
        locationEdit->lineEdit()->setDescription(QStringLiteral("Enter File Location"));
    auto* nameLabel = new QLabel(QStringLiteral("&Name:  "), frame);
    nameLabel->setBuddy(nameEdit);
    auto* locationLabel = new QLabel(QStringLiteral("&Location:  "), frame);
    locationLabel->setBuddy(locationEdit);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(locationLabel, 1, 0);
    grid->addWidget(locationEdit, 1, 1);
    box->addLayout(grid);
    box->addSpacing(6);
    addButtons(0x2101, 0x4202);

    // The starting folder is the directory of the project around the target, or else the directory
    // part of the target's own path. The general solution directory setting is used when there is
    // no target; if that is missing too, the location starts empty.
    QString location;
    ProjectElement* project = element ? ProjectSystem::enclosingProject(element) : nullptr;
    if (project) {
        location = project->directory();
    } else if (target) {
        location = target->filePath().dirPath(false);
    } else if (EnvironmentSettings* store = environmentSettings()) {
        if (store->environmentGeneralSolutionDirectory)
            location = store->environmentGeneralSolutionDirectory->value();
    }
    locationEdit->setFileName(Path::normalised(location));
    connect(templateList, QOverload<Q3ListViewItem*>::of(&Q3ListView::currentChanged), this,
            &NewFileDialog::currentChanged);
    connect(nameEdit, &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    if (locationEdit->lineEdit())
        connect(locationEdit->lineEdit(), &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    // Sets the first state of the OK button: the fields were filled before the signals were
    // connected, so nothing else has done so yet.
    textChanged();
    nameEdit->setFocus();
}

NewFileDialog::~NewFileDialog()
{
    // Drops the pointers without deleting the templates; the list does not own them.
    m_templates.clear();
}

void NewFileDialog::addTemplate(projectdialogs::NewFileTemplate* fileTemplate)
{
    if (fileTemplate)
        m_templates << fileTemplate;
}

// Turns the templates added so far into rows. It does not empty the list first, so it is meant to
// run once, after the last addTemplate.
void NewFileDialog::fillTemplateList()
{
    Q3ListViewItem* last = nullptr;
    Q3ListViewItem* preselected = nullptr;
    for (projectdialogs::NewFileTemplate* fileTemplate : m_templates) {
        // A null group keeps a template out of the list; a group that is empty but not null does
        // not.
        if (fileTemplate->group().isNull())
            continue;
        // The title "C File" with the extension "c" reads "C File (.c)", the text looked for below
        // when choosing the preselected row. A template without an extension shows its bare title.
        const QString text = fileTemplate->extension().isEmpty() ? fileTemplate->title()
                                                                 : fileTemplate->title() + QStringLiteral(" (.") +
                                                                       fileTemplate->extension() + QLatin1Char(')');
        auto* item = new RezovoListViewItem(templateList, last, text);
        item->setPixmap(0, fileTemplate->icon());
        m_itemTemplates.insert(item, fileTemplate);
        if (!preselected && text == QLatin1String("C File (.c)"))
            preselected = item;
        last = item;
    }
    // With no rows at all this stays null, nothing is selected, and accept later finds no template
    // and creates nothing.
    if (!preselected)
        preselected = templateList->firstChild();
    if (preselected) {
        templateList->setCurrentItem(preselected);
        templateList->setSelected(preselected, true);
    }
}

void NewFileDialog::execute()
{
    fillTemplateList();
    exec();
}

void NewFileDialog::currentChanged(Q3ListViewItem* item)
{
    if (item && m_itemTemplates.contains(item))
        descriptionLabel->setText(m_itemTemplates.value(item)->description());
    textChanged();
}

// OK is enabled for a name the validator fully accepts; a name it calls unfinished, such as one
// still being typed, is not enough.
void NewFileDialog::textChanged()
{
    QString text = nameEdit->text();
    int cursor = 0;
    const bool acceptable =
        nameEdit->validator() && nameEdit->validator()->validate(text, cursor) == QValidator::Acceptable;
    if (QPushButton* ok = button(1))
        ok->setEnabled(acceptable);
}

// With the extension "c", "main" becomes "main.c". "main.h" stays as typed, and so does "data.v2",
// because a dot anywhere in the name counts as a suffix.
QString NewFileDialog::fileNameWithExtension(const QString& name, const QString& extension)
{
    if (!name.contains(QLatin1Char('.')) && !extension.isEmpty())
        return name + QLatin1Char('.') + extension;
    return name;
}

void NewFileDialog::accept()
{
    // Closes the dialog first, so questions asked while the file is created, and the editor that
    // opens it, come after it. The fields can still be read, as closing does not delete them here.
    QDialog::accept();
    // The map gives null when no row is current, and then nothing is created.
    projectdialogs::NewFileTemplate* fileTemplate = m_itemTemplates.value(templateList->currentItem());
    if (!fileTemplate)
        return;
    const QString name = fileNameWithExtension(nameEdit->text(), fileTemplate->extension());
    fileTemplate->createFile(m_target, locationEdit->fileName() + QLatin1Char('/') + name, {});
}
