// Load files: opening with load address and entry point, download and verify
// of load-file lists inside the target's load operation, and the Target
// menu's Download and Verify submenus.

#include "QuandrelWindow.h"

#include "app/services/BusyCursor.h"
#include "base/HException.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/ToolkitDialogs.h"
#include "objfile/LoadFileFactory.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionRegistry.h"
#include "project/options/PropertyClass.h"
#include "qtx/Path.h"
#include "target/RezovoCancelException.h"
#include "target/TargetInterface.h"
#include "target/TargetPropertyTypes.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace {

// The targets of the edition have 32-bit addresses: eight hexadecimal digits.
constexpr int kAddressDigits = 8;

QuandrelWindow::LoadFileChooser g_loadFileChooser = nullptr;
QuandrelWindow::AddressQuestion g_addressQuestion = nullptr;

// A load address as the user or an option gives it: "0x" hexadecimal, a
// leading "0" octal, else decimal; anything else, or a value past 32 bits,
// is refused rather than read as 0.
uint32_t parseLoadAddress(const QString& text)
{
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok, 0);
    if (!ok || value > 0xFFFFFFFFull || text.trimmed().startsWith(QLatin1Char('-')) ||
        text.trimmed().startsWith(QLatin1Char('+')))
        throw HException("invalid load address");
    return uint32_t(value);
}

QString optionValue(ProjectElement* project, const char* name, const QString& configuration)
{
    if (!g_projectSystem || !project)
        return QString();
    PropertyClass* option = g_projectSystem->findPropertyClass(QString::fromLatin1(name));
    return option ? g_projectSystem->inheritedPropertyValue(project, option, configuration) : QString();
}

QString verifiedDeviceType(TargetInterface* target)
{
    return target->deviceTypeText();
}

// Opens and closes the target's load operation around a scope.
class LoadOperation {
public:
    explicit LoadOperation(TargetInterface* target) : m_target(target) { m_target->beginLoadOperation(); }
    // Left by an error: closing must not throw while it unwinds.
    ~LoadOperation()
    {
        if (m_target)
            m_target->abandonLoadOperation();
    }
    LoadOperation(const LoadOperation&) = delete;
    LoadOperation& operator=(const LoadOperation&) = delete;

    void close()
    {
        if (!m_target)
            return;
        TargetInterface* target = m_target;
        m_target = nullptr;
        target->endLoadOperation();
    }

private:
    TargetInterface* m_target;
};

} // namespace

void QuandrelWindow::setLoadFileChooser(LoadFileChooser chooser)
{
    g_loadFileChooser = chooser;
}

void QuandrelWindow::setAddressQuestion(AddressQuestion question)
{
    g_addressQuestion = question;
}

bool QuandrelWindow::askLoadAddress(uint32_t* address)
{
    bool accepted = false;
    const QString answer = g_addressQuestion ? g_addressQuestion(this, &accepted)
                                             : QInputDialog::getText(this, QStringLiteral("Specify Load Address"),
                                                                     QStringLiteral("Enter program load address:"),
                                                                     QLineEdit::Normal, QString(), &accepted);
    if (!accepted)
        return false;
    if (!answer.trimmed().isEmpty())
        *address = parseLoadAddress(answer);
    return true;
}

std::unique_ptr<LoadFileInterface> QuandrelWindow::openLoadFile(const Path& file, const QString& format,
                                                                ProjectElement* project, const QString& configuration)
{
    std::unique_ptr<LoadFileInterface> loadFile = ProjectLoadFileList::openLoadFile(file, format);
    if (!loadFile->hasAddresses()) {
        const QString option = optionValue(project, "external_load_address", configuration);
        uint32_t address = 0;
        if (!option.isEmpty())
            address = parseLoadAddress(option);
        else if (!askLoadAddress(&address))
            throw HException("No load address specified");
        loadFile->setLoadAddress(address);
    }
    if (project && !loadFile->hasEntryPoint()) {
        const QString start = optionValue(project, "external_start_address", configuration);
        if (!start.isEmpty())
            loadFile->setEntryPoint(parseLoadAddress(start));
    }
    return loadFile;
}

LoadFileInterface* QuandrelWindow::createProjectLoadFiles(ProjectElement* project, const QString& configuration,
                                                          OwningLoadFileList& list)
{
    if (!g_projectSystem || !project)
        return nullptr;
    const QString output = g_projectSystem->prepareProjectBuild(project, configuration, 1);
    QString load;
    if (PropertyClass* option = g_projectSystem->findPropertyClass(QStringLiteral("external_build_file_name")))
        load = expandedPropertyValue(project, option, configuration);
    if (load.isEmpty())
        load = output;
    const Path path(load);
    std::unique_ptr<LoadFileInterface> file =
        openLoadFile(path, loadFileFormat(path, project, configuration), project, configuration);
    addAdditionalLoadFiles(project, configuration, list, true);
    LoadFileInterface* main = file.get();
    list.append(std::move(file), load, true);
    return main;
}

void QuandrelWindow::downloadLoadFiles(LoadFileList& list, bool useModified)
{
    TargetInterface* target = m_target;
    if (!target)
        throw HException("no target interface is connected");
    sortLoadFileList(list);
    if (list.size() > 1 && loadFilesOverlap(list))
        throw HException("cannot download multiple load files because they overlap");
    LoadOperation operation(target);
    if (target->eraseAllBeforeDownload()) {
        target->eraseAll();
    } else {
        for (const LoadFileEntry& entry : list)
            target->eraseLoadFile(entry.file, entry.fileName.c_str(), useModified, true);
    }
    for (const LoadFileEntry& entry : list)
        target->download(entry.file, entry.fileName.c_str(), useModified, true);
    target->downloadFinished();
    operation.close();
}

void QuandrelWindow::verifyLoadFiles(LoadFileList& list, bool useModified, bool showSuccess, bool incremental)
{
    TargetInterface* target = m_target;
    if (!target)
        throw HException("no target interface is connected");
    bool failed = false;
    {
        LoadOperation operation(target);
        for (const LoadFileEntry& entry : list) {
            if (target->verify(entry.file, entry.fileName.c_str(), useModified, incremental))
                continue;
            failed = true;
            const int answer = showRezovoMessageBox(
                3, this, QStringLiteral("Target System"), QStringLiteral("Verifier has found errors"),
                QStringLiteral("Do you want to compare the differences?"), 0x103, 0x204);
            if (answer != 3)
                break;
            if (!targetConnected())
                break;
            LoadFileSections uploaded;
            {
                BusyCursor busy;
                target->upload(entry.file, entry.fileName.c_str(), &uploaded);
            }
            VerifyDiffDialog dialog(
                QFileInfo(QString::fromLocal8Bit(entry.fileName.c_str())).fileName(), entry.file->sections(),
                verifiedDeviceType(target) + QStringLiteral(" - ") + target->name, uploaded, kAddressDigits, this);
            dialog.exec();
            break;
        }
        operation.close();
    }
    if (!failed && showSuccess)
        showRezovoMessageBox(5, this, QStringLiteral("Target System"), QStringLiteral("Verify complete"),
                             QStringLiteral("Verifier has found no errors."), 1);
}

void QuandrelWindow::prepareLoadFilesForDownload(LoadFileList& list)
{
    for (const LoadFileEntry& entry : list)
        entry.file->discardLoadFileChanges();
    if (!m_target)
        return;
    for (const LoadFileEntry& entry : list)
        m_target->prepareLoadFile(entry.file);
}

void QuandrelWindow::releaseLoadFiles(LoadFileList& list)
{
    for (const LoadFileEntry& entry : list) {
        if (entry.flag && m_loadFileFactory)
            m_loadFileFactory->destroyLoadFile(entry.file);
    }
}

void QuandrelWindow::downloadOneLoadFile(LoadFileInterface* file, const QString& path)
{
    m_target->reset(true, true);
    LoadFileList list;
    appendLoadFile(list, file, path.toLocal8Bit().constData(), false);
    downloadLoadFiles(list, false);
    if (m_target)
        m_target->afterLoad(true);
}

void QuandrelWindow::verifyOneLoadFile(LoadFileInterface* file, const QString& path, bool showSuccess, bool incremental)
{
    m_target->reset(true, true);
    LoadFileList list;
    appendLoadFile(list, file, path.toLocal8Bit().constData(), false);
    verifyLoadFiles(list, false, showSuccess, incremental);
    if (m_target)
        m_target->afterLoad(true);
}

void QuandrelWindow::fillLoadFileMenu(RezovoPopupMenu* menu, bool verify)
{
    menu->clear();
    if (!m_target) {
        menu->setItemEnabled(menu->insertItem(QStringLiteral("(Not connected)")), false);
        return;
    }
    const unsigned word = m_target->capabilities();
    const bool can = verify ? (word & 0x20008) == 0x8 : (word & 0x4) != 0;
    if (!can) {
        menu->setItemEnabled(menu->insertItem(verify ? QStringLiteral("(Target can't verify)")
                                                     : QStringLiteral("(Target can't download)")),
                             false);
        return;
    }
    if (!m_loadFileFactory)
        return;
    const std::vector<LoadFileFormat>& formats = m_loadFileFactory->formats();
    for (size_t i = 0; i < formats.size(); ++i)
        menu->insertItem((verify ? QStringLiteral("Verify ") : QStringLiteral("Download ")) +
                             QString::fromLatin1(formats[i].title) + QStringLiteral(" File..."),
                         int(i));
}

void QuandrelWindow::targetDownloadMenuAboutToShow()
{
    fillLoadFileMenu(m_downloadMenu, false);
}

void QuandrelWindow::targetVerifyMenuAboutToShow()
{
    fillLoadFileMenu(m_verifyMenu, true);
}

void QuandrelWindow::downloadLoadFile(int format)
{
    transferLoadFile(format, false);
}

void QuandrelWindow::verifyLoadFile(int format)
{
    transferLoadFile(format, true);
}

void QuandrelWindow::transferLoadFile(int format, bool verify)
{
    if (!targetConnected() || !m_loadFileFactory || format < 0 || size_t(format) >= m_loadFileFactory->formats().size())
        return;
    const LoadFileFormat& chosen = m_loadFileFactory->formats()[size_t(format)];
    const QString name = QString::fromLatin1(chosen.name);
    const QString caption = QStringLiteral("Select ") + name +
                            (verify ? QStringLiteral(" file to verify") : QStringLiteral(" file to download"));
    QString filter = name + QStringLiteral(" (") + QString::fromLatin1(chosen.filter) + QLatin1Char(')');
    if (!verify)
        filter += QStringLiteral(";;All Files (*)");
    const QString path = g_loadFileChooser ? g_loadFileChooser(this, caption, filter)
                                           : QFileDialog::getOpenFileName(this, caption, QString(), filter);
    if (path.isEmpty())
        return;
    try {
        std::unique_ptr<LoadFileInterface> file = openLoadFile(Path(path), name, nullptr, QString());
        try {
            // A file that cannot be read fails here, before the target is reset.
            file->sections();
            if (verify)
                verifyOneLoadFile(file.get(), path, true, false);
            else
                downloadOneLoadFile(file.get(), path);
        } catch (...) {
            m_loadFileFactory->destroyLoadFile(file.release());
            throw;
        }
        m_loadFileFactory->destroyLoadFile(file.release());
    } catch (const HException& error) {
        displayError(QString::fromStdString(error.message));
    } catch (const RezovoCancelException&) {
        logTargetError(QStringLiteral("Operation cancelled"));
    }
}
