// Commands of the edition window outside a debug session: STAPL scripts, the
// stand-alone debugger, upload of target memory and the project importers.

#include "QuandrelUploadTargetDialog.h"

#include "app/debugger/QuandrelWindow.h"

#include "app/mainwindow/WindowSettings.h"
#include "app/services/ProjectExplorerService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/CodeBuffer.h"
#include "base/HException.h"
#include "base/Process.h"
#include "dwarf/expression/SimpleExpressionParser.h"
#include "gui/output/BuildLog.h"
#include "gui/output/OutputWindow.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "import/DuvurovImport.h"
#include "import/GeneratorPackImport.h"
#include "import/IarImport.h"
#include "import/KeilImport.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Path.h"
#include "target/TargetInterface.h"
#include "target/TargetInterfaceHelperFunctions.h"
#include "target/TargetMemoryInterface.h"
#include "target/stapl/STAPLCompiler.h"
#include "target/stapl/STAPLDiagnosticParser.h"
#include "target/stapl/STAPLExecutor.h"
#include "target/stapl/STAPLLog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include <list>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

QuandrelWindow::OpenFileChooser g_openFileChooser = nullptr;

QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    if (g_openFileChooser)
        return g_openFileChooser(parent, caption, directory, filter);
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QPointer<BuildLog> g_staplLog;

// The stand-alone debugger: its output is not read.
class LustrelProcess : public Process {
public:
    void outputLine(bool, const char*) override {}
};

// Started debuggers live until the process ends.
std::vector<std::unique_ptr<LustrelProcess>>& lustrelProcesses()
{
    static std::vector<std::unique_ptr<LustrelProcess>> processes;
    return processes;
}

QString optionText(ProjectElement* project, const char* name, const QString& configuration)
{
    return g_projectSystem && project
               ? g_projectSystem->propertyValueByName(project, QString::fromLatin1(name), configuration)
               : QString();
}

// The memory-image writer of a format name of the upload dialog.
std::unique_ptr<CodeBuffer> uploadWriter(const QString& type, const std::string& path)
{
    if (type == QLatin1String("Intel Hex"))
        return std::make_unique<IntelHexBuffer>(path);
    if (type == QLatin1String("Hex"))
        return std::make_unique<HexBuffer>(path);
    if (type == QLatin1String("TI Hex"))
        return std::make_unique<TIHexBuffer>(path);
    if (type == QLatin1String("Motorola S-Record"))
        return std::make_unique<SRecordBuffer>(path);
    return std::make_unique<BinaryBuffer>(path);
}

const char kImportedText[] =
    "The following items have been imported:<ul>  <li>Project source files</li>  <li>Project structure</li>  "
    "<li>Include directories</li>  <li>Preprocessor definitions</li></ul><p>To build the project with the internal "
    "toolchain some modifications might be necessary,compiler specific sources might need to be converted.</p>";

} // namespace

void QuandrelWindow::setOpenFileChooser(OpenFileChooser chooser)
{
    g_openFileChooser = chooser;
}

// STAPL scripts.

BuildLog* QuandrelWindow::staplLog()
{
    return g_staplLog.data();
}

void QuandrelWindow::runScript(const Path& file, const QString& text)
{
    const QString name = file.toString();
    if (name.endsWith(QLatin1String(".jam")) || name.endsWith(QLatin1String(".stapl")) ||
        name.endsWith(QLatin1String(".stp"))) {
        runStaplDocument(name, text);
        return;
    }
    RezovoWindow::runScript(file, text);
}

void QuandrelWindow::runStaplDocument(const QString& fileName, const QString& text)
{
    if (!g_staplLog) {
        g_staplLog = new BuildLog(this, "STAPLLog");
        g_staplLog->setDiagnosticParser(new STAPLDiagnosticParser);
        connectMessageSource(g_staplLog, QStringLiteral("STAPL Script"), nullptr);
        if (auto* output = outputWindow()) {
            output->showPane(QStringLiteral("STAPL Script"));
            showWindow(output);
        }
    }
    BuildLog* log = g_staplLog.data();
    log->clear();
    STAPLLog& record = ::staplLog();
    setCurrentTargetInterface(m_target);
    {
        STAPLExecutor executor(record);
        STAPLCompiler compiler(&record);
        try {
            ::runStaplDocument(executor, compiler, fileName, text);
        } catch (const HException& error) {
            record.addError(QString::fromStdString(error.message));
        }
    }
    setCurrentTargetInterface(nullptr);
    // The run's record, shown in the pane.
    for (const STAPLLog::Entry& entry : record.entries()) {
        switch (entry.kind) {
        case STAPLLog::GroupStart:
            log->beginGroup(entry.text, entry.flags);
            break;
        case STAPLLog::GroupEnd:
            log->endGroup(entry.text, QString());
            break;
        case STAPLLog::Message:
            log->addMessage(entry.text, entry.flags);
            break;
        case STAPLLog::Output:
            log->processOutput(entry.text, false);
            break;
        case STAPLLog::Error:
            log->addError(entry.text);
            break;
        }
    }
}

// The stand-alone debugger.

void QuandrelWindow::debugStartLustrel()
{
    ProjectElement* project = activeProjectElement();
    ProjectElement* solution = g_projectSystem ? g_projectSystem->solution() : nullptr;
    if (!project || !solution)
        return;
    EnvironmentPropertyValue* setting = windowSetting(QStringLiteral("ARM/Debugger/Lustrel Executable"));
    QString executable = setting ? setting->value() : QString();
    if (!Path(executable).exists()) {
        executable = chooseOpenFile(this, QStringLiteral("Locate Lustrel Executable"), executable, QString());
        if (executable.isEmpty())
            return;
        if (setting)
            setting->setValue(executable);
    }
    const QString configuration = buildConfiguration();
    QString select = optionText(project, "Connection", configuration);
    const int space = select.indexOf(QLatin1Char(' '));
    if (space >= 0)
        select.replace(space, 1, QLatin1Char('='));
    const QString solutionFile = g_projectSystem->elementFilePath(solution, configuration);
    const QFileInfo solutionInfo(solutionFile);
    QString lustrelProject = solutionInfo.path() + QLatin1Char('/') + solutionInfo.completeBaseName() +
                             QLatin1Char('_') + project->name() + QLatin1Char('_') + configuration +
                             QStringLiteral(".vdebug");
    lustrelProject.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString output = QFileInfo(g_projectSystem->outputFileName(project, configuration, true)).absoluteFilePath();

    const QStringList arguments = {executable,
                                   QStringLiteral("--device"),
                                   optionText(project, "arm_target_device_name", configuration),
                                   QStringLiteral("--if"),
                                   optionText(project, "arm_target_interface_type", configuration),
                                   QStringLiteral("--speed"),
                                   optionText(project, "speed", configuration),
                                   QStringLiteral("--select"),
                                   select,
                                   QStringLiteral("--datafile"),
                                   output,
                                   QStringLiteral("--project"),
                                   lustrelProject};
    std::vector<QByteArray> texts;
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::list<const char*> words;
    for (const QByteArray& text : texts)
        words.push_back(text.constData());
    // Started without the runner's redirection words: an option text that
    // begins with ">" or "<" stays an argument.
    auto process = std::make_unique<LustrelProcess>();
    process->execute(words, false, nullptr, false, false);
    lustrelProcesses().push_back(std::move(process));
}

// Upload of target memory.

void QuandrelWindow::showUploadDialog()
{
    // A slot: failures are shown here rather than left to the event loop.
    try {
        QuandrelUploadTargetDialog dialog(this, m_target);
        if (dialog.run() != QDialog::Accepted)
            return;
        const QString region = dialog.memoryRegionBox() ? dialog.memoryRegionBox()->currentText() : QString();
        const QString fileName = dialog.fileNameEdit()->text();
        const QString type = dialog.fileTypeBox()->currentText();
        uploadTargetMemory(region, fileName, type, dialog.addressEdit()->text(), dialog.sizeEdit()->text());
    } catch (const HException& error) {
        displayError(QString::fromStdString(error.message));
    }
}

void QuandrelWindow::uploadTargetMemory(const QString& region, const QString& fileName, const QString& type,
                                        const QString& addressText, const QString& sizeText)
{
    const QFileInfo info(fileName);
    if (info.exists() && !info.isWritable())
        throw HException((info.fileName() + QStringLiteral(" read-only")).toStdString());
    bool ok = false;
    const quint64 address = simpleExpressionParser()->evaluateNumber(addressText, ok);
    if (!ok || address > 0xFFFFFFFFull)
        throw HException("invalid start address");
    const quint64 size = simpleExpressionParser()->evaluateNumber(sizeText, ok);
    // A range past the end of the 32-bit address space would wrap around.
    if (!ok || size > 0xFFFFFFFFull || size > 0x100000000ull - address)
        throw HException("invalid length");
    TargetInterface* target = m_target;
    if (!target)
        throw HException("No target interface connected");

    target->reset(true, true);
    target->selectMemoryType(region);
    target->beginLoadOperation();
    TargetMemoryInterface* memory = target->memory();
    TargetInterfaceHelperFunctions* services = target->helper;
    services->beginGroup(QStringLiteral("Uploading"), 0, false, true);
    try {
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size ? size_t(size) : 1]);
        if (!buffer)
            throw HException("not enough memory to upload " + std::to_string(size) + " bytes");
        if (!memory)
            throw HException("Target has no memory interface");
        if (size && !memory->readBlock(uint32_t(address), uint32_t(size), buffer.get()))
            throw HException("cannot read target memory");
        std::unique_ptr<CodeBuffer> writer = uploadWriter(type, fileName.toLocal8Bit().toStdString());
        if (type != QLatin1String("Binary"))
            writer->setAddress(uint32_t(address));
        for (quint64 i = 0; i < size; ++i)
            writer->putByte(buffer[i]);
        writer->finish(0);
        services->logText(QStringLiteral("Uploaded ") + QString::number(size) + QStringLiteral(" bytes to ") + fileName,
                          0);
    } catch (...) {
        target->abandonLoadOperation();
        target->selectMemoryType(QString());
        services->endGroup(QString());
        throw;
    }
    target->endLoadOperation();
    target->selectMemoryType(QString());
    services->endGroup(QString());
}

// Project import.

void QuandrelWindow::runProjectImportCommand(const QString& kind)
{
    QString caption;
    QString filter;
    if (kind == QLatin1String("Duvurov")) {
        caption = QStringLiteral("Duvurov Project");
        filter = QStringLiteral("Duvurov (.project)");
    } else if (kind == QLatin1String("GPDSC")) {
        caption = QStringLiteral("CMSIS GPDSC");
        filter = QStringLiteral("CMSIS (*.gpdsc)");
    } else if (kind == QLatin1String("IAR")) {
        caption = QStringLiteral("IAR EWARM");
        filter = QStringLiteral("IAR EWARM (*.ewp *.eww)");
    } else if (kind.startsWith(QLatin1String("Keil"))) {
        caption = QStringLiteral("Keil MDK");
        filter = QStringLiteral("Keil MDK (*.uvproj *.uvprojx *.uvmpw)");
    }

    QString directory;
    ProjectElement* solution = g_projectSystem ? g_projectSystem->solution() : nullptr;
    if (solution) {
        directory = g_projectSystem->elementFilePath(solution, buildConfiguration());
        if (!unloadSolution(QStringLiteral("Close")))
            return;
    } else if (EnvironmentPropertyValue* setting =
                   windowSetting(QStringLiteral("Environment/General/Solution Directory"))) {
        directory = setting->value();
    }
    const QString file = chooseOpenFile(this, caption, directory, filter);
    if (file.isEmpty())
        return;
    const QString extension = file.mid(file.lastIndexOf(QLatin1Char('.')) + 1);
    QString imported;
    if (file.contains(QLatin1Char('.'))) {
        if (extension == QLatin1String("uvmpw"))
            imported = importKeilWorkspace(file, kind);
        else if (extension == QLatin1String("uvproj") || extension == QLatin1String("uvprojx"))
            imported = importKeilProject(file, kind);
        else if (extension == QLatin1String("ewp"))
            imported = importIarProject(file);
        else if (extension == QLatin1String("eww"))
            imported = importIarWorkspace(file);
        else if (extension == QLatin1String("gpdsc"))
            imported = importGpdscProject(file);
        else if (extension == QLatin1String("project"))
            imported = importDuvurovProject(file);
    }
    if (imported.isEmpty())
        return;
    showRezovoMessageBox(5, this, QStringLiteral("Project Importer"), QStringLiteral("Project Is Imported"),
                         QString::fromLatin1(kImportedText) +
                             QStringLiteral("<p>For more information and instructions refer to the <a "
                                            "href=\"help/project_importer.htm\">Orvelle Project Importer</a> "
                                            "webpage.</p>"),
                         1);
    openSolution(imported);
    services().projectExplorer()->saveSolution();
}

void QuandrelWindow::fileImportProjectDuvurovdClicked()
{
    runImportSlot(QStringLiteral("Duvurov"));
}

void QuandrelWindow::fileImportProjectGPDSCClicked()
{
    runImportSlot(QStringLiteral("GPDSC"));
}

void QuandrelWindow::fileImportProjectIARClicked()
{
    runImportSlot(QStringLiteral("IAR"));
}

void QuandrelWindow::fileImportProjectKeilClicked()
{
    runImportSlot(QStringLiteral("Keil ARMCC"));
}

void QuandrelWindow::fileImportProjectKeil2Clicked()
{
    runImportSlot(QStringLiteral("Keil ARMCLANG"));
}

void QuandrelWindow::runImportSlot(const QString& kind)
{
    // A slot: an importer's failure is shown here rather than left to the
    // event loop.
    try {
        runProjectImportCommand(kind);
    } catch (const HException& error) {
        displayError(QString::fromStdString(error.message));
    }
}
