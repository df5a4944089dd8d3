/*
 * Decides whether a file may be written, asking the user where needed. The checks run in order: a
 * mode that does not write passes at once, then an existing file needs consent to be replaced,
 * then a missing folder is offered for creation. The first refusal or failure ends the function
 * with false, so later questions are not asked.
 */
#include "FileWriteChecks.h"

#include "RezovoMessageBox.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "qtx/FileHelpers.h"

#include <QFileInfo>

namespace {

// Button codes, joined by | with the dialog's default and escape flags in the calls below.
enum { Ok = 1, Yes = 3, No = 4 };

// Parent for the message boxes; null when there is no main window interface.
QWidget* mainWidget()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->mainWidget() : nullptr;
}

} // namespace

bool openFileForWriting(const QString& fileName, QIODevice::OpenMode mode, bool useConfirmSetting)
{
    // ReadWrite contains the WriteOnly bit, so it is checked too, while plain ReadOnly passes
    // without a question.
    if (!(mode & QIODevice::WriteOnly))
        return true;
    const QFileInfo info(fileName);
    if (info.exists()) {
        // Stays null when the caller does not want the setting or no settings exist; the Yes
        // button then gets no answerWhenFalse flag and no setting reaches the box.
        PropertyValue* setting = nullptr;
        if (useConfirmSetting && environmentSettings())
            setting = environmentSettings()->projectExplorerConfirmFileReplacementWarning;
        const int answer =
            showRezovoMessageBox(RezovoMessageBox::Warning, mainWidget(), QStringLiteral("Warning"),
                                 QStringLiteral("File '%1' exists").arg(info.fileName()),
                                 escapeMessageText(QStringLiteral("The file '") + fileName +
                                                   QStringLiteral("' already exists.\n\nDo you want to replace it?")),
                                 Yes | (setting ? int(RezovoMessageBox::answerWhenFalse) : 0),
                                 No | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton, 0, setting);
        // No is both default and escape button here, so a hasty key press keeps the existing file.
        // In the folder question below the default is Yes, as creating a folder overwrites
        // nothing.
        if (answer == No)
            return false;
    }
    // A relative name is resolved against the current working directory.
    const QString directory = info.absolutePath();
    if (!QFileInfo::exists(directory)) {
        const int answer =
            showRezovoMessageBox(RezovoMessageBox::Warning, mainWidget(), QStringLiteral("Warning"),
                                 QStringLiteral("Directory does not exist"),
                                 escapeMessageText(QStringLiteral("The directory '") + directory +
                                                   QStringLiteral("' does not exist.\n\nDo you want to create it?")),
                                 Yes | RezovoDialog::DefaultButton, No | RezovoDialog::EscapeButton);
        if (answer == No)
            return false;
        if (!makeDirectory(directory)) {
            showRezovoMessageBox(
                RezovoMessageBox::Error, mainWidget(), QStringLiteral("Error"),
                QStringLiteral("Can't create directory"),
                escapeMessageText(QStringLiteral("Cannot create directory '") + directory + QStringLiteral("'.")),
                Ok | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton);
            return false;
        }
    }
    return true;
}
