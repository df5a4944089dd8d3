#include "RezovoCheckedFile.h"

#include "RezovoMessageBox.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"

#include "qtx/FileHelpers.h"

#include <QFileInfo>

namespace {

const int kOk = 1;
const int kYes = 3;
const int kNo = 4;
const int kDefault = 0x100;
const int kEscape = 0x200;

QWidget* mainWidget()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->mainWidget() : nullptr;
}

} // namespace

bool openFileForWriting(const QString& fileName, QIODevice::OpenMode mode, bool useConfirmSetting)
{
    if (!(mode & QIODevice::WriteOnly))
        return true;
    const QFileInfo info(fileName);
    if (info.exists()) {
        PropertyValue* setting = nullptr;
        if (useConfirmSetting && environmentSettings())
            setting = environmentSettings()->projectExplorerConfirmFileReplacementWarning;
        const int answer = showRezovoMessageBox(
            RezovoMessageBox::Warning, mainWidget(), QStringLiteral("Warning"),
            QStringLiteral("File '%1' exists").arg(info.fileName()),
            escapeMessageText(QStringLiteral("The file '") + fileName +
                              QStringLiteral("' already exists.\n\nDo you want to replace it?")),
            kYes | (setting ? int(RezovoMessageBox::answerWhenFalse) : 0), kNo | kDefault | kEscape, 0, setting);
        if (answer != kYes)
            return false;
    }
    const QString directory = info.absolutePath();
    if (!QFileInfo::exists(directory)) {
        const int answer =
            showRezovoMessageBox(RezovoMessageBox::Warning, mainWidget(), QStringLiteral("Warning"),
                                 QStringLiteral("Directory does not exist"),
                                 escapeMessageText(QStringLiteral("The directory '") + directory +
                                                   QStringLiteral("' does not exist.\n\nDo you want to create it?")),
                                 kYes | kDefault, kNo | kEscape);
        if (answer == kNo)
            return false;
        if (!makeDirectory(directory)) {
            showRezovoMessageBox(
                RezovoMessageBox::Error, mainWidget(), QStringLiteral("Error"),
                QStringLiteral("Can't create directory"),
                escapeMessageText(QStringLiteral("Cannot create directory '") + directory + QStringLiteral("'.")),
                kOk | kDefault);
            return false;
        }
    }
    return true;
}

bool RezovoCheckedFile::open(QIODevice::OpenMode mode, bool withSetting)
{
    if (!openFileForWriting(fileName(), mode, withSetting))
        return false;
    return QFile::open(mode);
}
