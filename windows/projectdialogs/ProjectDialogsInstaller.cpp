#include "ProjectDialogsInstaller.h"

#include "NewFolderDialog.h"
#include "SimplePropertiesDialog.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "windows/explorer/ProjectWindow.h"

#include <QCheckBox>

namespace {

class ProjectDialogs : public DialogService {
public:
    int editProperties(QWidget* parent, const QString& title, PropertyValueList* values) override
    {
        SimplePropertiesDialog dialog(title, parent, values);
        return dialog.exec();
    }
    bool runPropertiesDialog(const QString& title, PropertyValueList* values) override
    {
        MainWindowInterface* window = mainWindowInterface();
        SimplePropertiesDialog dialog(title, window ? window->mainWidget() : nullptr, values);
        dialog.exec();
        return true;
    }
};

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

} // namespace

void installProjectDialogs(RezovoWindow* window)
{
    (void)window;
    static ProjectDialogs dialogs;
    services().setDialogs(&dialogs);
    ProjectWindow::setNewFolderDialogRunner(runNewFolderDialog);
}
