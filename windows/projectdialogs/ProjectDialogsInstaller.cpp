/*
 * Connects the project dialogs to the rest of the program, so that callers reach them through a
 * service, callbacks and named factories instead of the dialog classes. installProjectDialogs()
 * hands over one DialogService object, three runner functions for the explorer and the factories
 * of three property editors. Apart from the symbol popup, the dialogs live on the stack and are
 * finished with before the function that made them returns.
 */
#include "ProjectDialogsInstaller.h"

#include "DynamicFolderEditor.h"
#include "FilterEditor.h"
#include "GotoSymbolDialog.h"
#include "NewFileDialog.h"
#include "NewFolderDialog.h"
#include "NewProjectDialog.h"
#include "ProjectDependencyEditor.h"
#include "ProjectOpenDialog.h"
#include "SimplePropertiesDialog.h"

#include "app/mainwindow/NewFileTemplates.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "windows/explorer/ProjectWindow.h"

#include <QCheckBox>

namespace {

// The explorer's row of the target, made if it waits below a pasted folder.
ProjectItem* targetRow(ProjectElement* target)
{
    if (!target)
        return nullptr;
    // With an explorer window the lookup goes through it, so that a missing row can be made;
    // without one, the element's own row pointer is used as it stands.
    return g_projectWindow ? g_projectWindow->itemForElement(target) : target->explorerItem();
}

// Holds no state of its own: each call builds a new dialog, so one shared object can serve every
// caller.
class ProjectDialogs : public DialogService {
public:
    bool newFile(QWidget* parent, ProjectElement* target) override
    {
        NewFileDialog dialog(parent, targetRow(target));
        // Parent for the templates made in the loop, so that they go away with this call and need
        // no delete of their own.
        QObject owner;
        for (const ::NewFileTemplate& entry : newFileTemplates(true, QString()))
            dialog.addTemplate(new projectdialogs::NewFileTemplate(&owner, entry.group, entry.title, entry.description,
                                                                   entry.extension,
                                                                   entry.image ? *entry.image : QPixmap()));
        dialog.execute();
        return dialog.result() == QDialog::Accepted;
    }
    bool newProject(QWidget* parent, ProjectElement* target, int mode) override
    {
        NewProjectDialog dialog(parent, target, mode);
        dialog.refresh();
        return dialog.exec() == QDialog::Accepted;
    }
    // Returns nothing because ProjectOpenDialog opens the chosen file itself before exec() comes
    // back.
    void openFromLocation(QWidget* parent, int location) override
    {
        ProjectOpenDialog dialog(parent, location);
        dialog.exec();
    }
    void goToSymbol(QWidget* parent, const QString& text) override
    {
        (void)text;
        // Made on the heap because show() returns at once and the popup outlives this call;
        // WA_DeleteOnClose then frees it.
        auto* popup = new GotoSymbolDialog(QString(), parent, "goto-symbol", 0x100C09);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        // Puts the popup's top 380 pixels above the parent's bottom edge, in screen coordinates. A
        // bottom left corner at (100, 800) puts the popup at (100, 420).
        if (parent)
            popup->move(parent->mapToGlobal(parent->rect().bottomLeft()) - QPoint(0, 380));
        popup->setFixedWidth(350);
        popup->show();
        popup->activateWindow();
        popup->setFocus();
    }
    // Hands back the raw dialog code, whereas the two run functions below reduce it to true for
    // Accepted.
    int editProperties(QWidget* parent, const QString& title, PropertyValueList* values) override
    {
        SimplePropertiesDialog dialog(title, parent, values);
        return dialog.exec();
    }
    bool runPropertiesDialog(const QString& title, PropertyValueList* values) override
    {
        // These callers pass no parent, so the main window's widget is used, or none when there is
        // no main window yet.
        MainWindowInterface* window = mainWindowInterface();
        SimplePropertiesDialog dialog(title, window ? window->mainWidget() : nullptr, values);
        return dialog.exec() == QDialog::Accepted;
    }
    bool runCaptionedPropertiesDialog(const QString& title, const QString& caption, PropertyValueList* values) override
    {
        MainWindowInterface* window = mainWindowInterface();
        SimplePropertiesDialog dialog(title, window ? window->mainWidget() : nullptr, values);
        dialog.setCaption(caption);
        return dialog.exec() == QDialog::Accepted;
    }
};

// The output arguments are written only after the dialog is accepted; on cancel they keep what the
// caller put in them.
bool runNewFolderDialog(QWidget* parent, QString& name, QString& source, QString& filter, bool& recurse,
                        QString& exclude)
{
    NewFolderDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.nameEdit->text();
    source = dialog.sourceFolder->fileName();
    filter = dialog.filterEdit->text();
    recurse = dialog.recurseBox->isChecked();
    exclude = dialog.excludeEdit->text();
    return true;
}

void runDynamicFolderEditor(QWidget* parent, ProjectElement* folder)
{
    PropertyClass* option = g_projectSystem ? g_projectSystem->findPropertyClass(QStringLiteral("path")) : nullptr;
    // Declared before the editor, which is given its address: locals are destroyed in reverse
    // order, so the value outlives the editor. The option is null when there is no project system.
    DynamicFolderPropertyValue value(option, folder);
    DynamicFolderEditor editor(&value, parent);
    editor.exec();
}

// Offers a single template. The new file's path is read from that template and not from the
// dialog, so it must be fetched after execute() and before cFile goes out of scope.
QString runNewCFileDialog(QWidget* parent, ProjectElement* target)
{
    NewFileDialog dialog(parent, targetRow(target));
    projectdialogs::MyNewFileTemplate cFile(nullptr, QStringLiteral("C"), QStringLiteral("C File"),
                                            QStringLiteral("Creates a C source file."), QStringLiteral("c"),
                                            *cFileLargeIcon());
    dialog.addTemplate(&cFile);
    dialog.execute();
    return cFile.createdPath;
}

} // namespace

void installProjectDialogs(RezovoWindow* window)
{
    (void)window;
    // Static because the service is given only its address, which must stay valid after this
    // function returns.
    static ProjectDialogs dialogs;
    services().setDialogs(&dialogs);
    ProjectWindow::setNewFolderDialogRunner(runNewFolderDialog);
    ProjectWindow::setDynamicFolderEditorRunner(runDynamicFolderEditor);
    ProjectWindow::setNewCFileRunner(runNewCFileDialog);
    // The factories start an editor without a value; it gets one later through loadValue(). The
    // casts give the three lambdas the same base pointer as return type.
    RezovoWindow::registerPropertyEditor(QStringLiteral("ProjectDependencyEditor"), [](QWidget* parent) {
        return static_cast<PropertyEditor*>(new ProjectDependencyEditor(nullptr, parent));
    });
    RezovoWindow::registerPropertyEditor(QStringLiteral("FilterEditor"), [](QWidget* parent) {
        return static_cast<PropertyEditor*>(new FilterEditor(nullptr, parent));
    });
    RezovoWindow::registerPropertyEditor(QStringLiteral("DynamicFolderEditor"), [](QWidget* parent) {
        return static_cast<PropertyEditor*>(new DynamicFolderEditor(nullptr, parent));
    });
}
