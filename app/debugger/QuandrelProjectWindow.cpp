/*
 * Extends the menu of an executable project with memory operations on the connected target and
 * with entries for its memory map, section placement or linker script. addProjectMenuItems()
 * records the project, configuration and file names, and the slots behind the entries work from
 * that record, so it has to run before them. A chosen target entry stores its id through
 * activated(), and programProject() then runs it and reports failures. Separately, filterOptions()
 * cuts a property list down to the options that apply under the values of a few deciding ones.
 */
#include "QuandrelProjectWindow.h"

#include "QuandrelWindow.h"

#include "app/services/BusyCursor.h"
#include "app/services/ProjectExplorerService.h"
#include "app/services/Services.h"
#include "base/HException.h"
#include "base/MemoryRange.h"
#include "gui/commands/RezovoAction.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/ToolkitDialogs.h"
#include "objfile/LoadFile.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/standard/MemoryMap.h"
#include "project/standard/StandardProjectSystem.h"
#include "qtx/q3/Q3PopupMenu.h"
#include "target/LoadSectionOperations.h"
#include "target/RezovoCancelException.h"
#include "target/TargetInterface.h"
#include "target/TargetInterfaceHelperFunctions.h"
#include "target/TargetMemoryInterface.h"
#include "target/TargetPropertyTypes.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

namespace {

// importSystemFile() both looks up and creates the folder by this name, so a later import finds
// the folder an earlier one made.
const char kSystemFiles[] = "System Files";

QString projectType(ProjectElement* element, const QString& configuration)
{
    // Without a project system or a "project_type" class the result is empty, which
    // isExecutableType() rejects, so the menu gets no entries.
    PropertyClass* option =
        g_projectSystem ? g_projectSystem->findPropertyClass(QStringLiteral("project_type")) : nullptr;
    return option ? g_projectSystem->inheritedPropertyValue(element, option, configuration) : QString();
}

bool isExecutableType(const QString& type)
{
    return type == QLatin1String("Executable") || type == QLatin1String("Externally Built Executable");
}

// Adds one target entry that stores its id and runs the chosen operation.
void addTargetEntry(QMenu* menu, QuandrelProjectWindow* window, const QString& text, int id)
{
    // A Q3PopupMenu carries the id itself and reports it through its activated signal, which
    // addProjectMenuItems() connects. A plain QMenu has no such id, so the lambda below holds it.
    if (auto* popup = qobject_cast<Q3PopupMenu*>(menu)) {
        popup->insertItem(text, window, SLOT(programProject()), QKeySequence(), id);
        return;
    }
    QAction* action = menu->addAction(text);
    QObject::connect(action, &QAction::triggered, window, [window, id] {
        // The id must be stored first, because programProject() reads the operation from
        // m_chosenOperation.
        window->activated(id);
        window->programProject();
    });
}

// The option filter's deciding values, gathered from the list.
struct Deciding {
    // The defaults apply when the list lacks the deciding option: no SWD, no trace type, not the
    // vendor linker, no linker script and no custom GDB server.
    bool swd = false;
    QString traceType;
    bool vendorLinker = false;
    QString outputFormat;
    bool useLinkerScript = false;
    bool customGdbServer = false;
};

QString optionName(const PropertyValue* value)
{
    // A null value or one without a class gives an empty name, which matches none of the option
    // names compared here. A matching name therefore also proves that propertyClass() is not null.
    return value && value->propertyClass() ? value->propertyClass()->name() : QString();
}

void removeNamed(QList<PropertyValue*>& values, const QStringList& names, const QStringList& prefixes = {})
{
    // Runs from the end so that a removal does not shift the entries still to be visited. A name
    // is dropped on an exact match or when it starts with one of the prefixes.
    for (int i = values.size() - 1; i >= 0; --i) {
        const QString name = optionName(values.at(i));
        bool drop = names.contains(name);
        for (const QString& prefix : prefixes)
            drop = drop || name.startsWith(prefix);
        if (drop)
            values.removeAt(i);
    }
}

void removeFirstNamed(QList<PropertyValue*>& values, const QString& name)
{
    for (int i = 0; i < values.size(); ++i) {
        if (optionName(values.at(i)) == name) {
            values.removeAt(i);
            return;
        }
    }
}

} // namespace

QuandrelProjectWindow::QuandrelProjectWindow(QuandrelWindow* window) : QObject(window), m_window(window)
{
    // The names given here are the keys that action() compares with objectName(), so a renamed
    // action has to be renamed for its callers too.
    m_editMemoryMap = new RezovoAction(this, "EditMemoryMap");
    m_importMemoryMap = new RezovoAction(this, "ImportMemoryMap");
    m_editSectionPlacement = new RezovoAction(this, "EditSectionPlacement");
    m_importSectionPlacement = new RezovoAction(this, "ImportSectionPlacement");
    m_editLinkerScript = new RezovoAction(this, "EditLinkerScript");
    connect(m_editMemoryMap, SIGNAL(activated()), this, SLOT(editMemoryMap()));
    connect(m_importMemoryMap, SIGNAL(activated()), this, SLOT(importMemoryMap()));
    connect(m_editSectionPlacement, SIGNAL(activated()), this, SLOT(viewSectionPlacement()));
    // Both edit actions share one slot because m_placementFile holds either the linker script or
    // the section placement file, whichever the menu was built for.
    connect(m_editLinkerScript, SIGNAL(activated()), this, SLOT(viewSectionPlacement()));
    connect(m_importSectionPlacement, SIGNAL(activated()), this, SLOT(importSectionPlacement()));
}

RezovoAction* QuandrelProjectWindow::action(const QString& name) const
{
    for (RezovoAction* candidate :
         {m_editMemoryMap, m_importMemoryMap, m_editSectionPlacement, m_importSectionPlacement, m_editLinkerScript}) {
        if (candidate->objectName() == name)
            return candidate;
    }
    return nullptr;
}

void QuandrelProjectWindow::setMenuTarget(ProjectElement* element, const QString& configuration)
{
    // Kept because the entries run after the menu has been built, when the slots no longer receive
    // the element or configuration.
    m_menuElement = element;
    m_menuConfiguration = configuration;
}

QMenu* QuandrelProjectWindow::addProjectMenuItems(QMenu* menu, ProjectElement* element, const QString& configuration)
{
    // Anything but an executable project gets the menu back unchanged.
    if (!menu || !element || !element->isProject() || !g_projectSystem ||
        !isExecutableType(projectType(element, configuration)))
        return menu;

    TargetInterface* target = m_window->currentTarget();
    const int state = m_window->state();
    // Target entries are withheld during a build and while a program runs or is stopped; the file
    // entries further down do not depend on this.
    const bool busy =
        state == RezovoWindow::Building || state == RezovoWindow::Running || state == RezovoWindow::Stopped;
    if (target && g_projectSystem->isExecutableProject(element, configuration) && target->isConnected() && !busy) {
        const QStringList types = target->memoryTypes();
        // The index occupies the low byte of the entry id. Index 256 would spill into the
        // operation bits, so later types get no entries.
        for (int i = 0; i < types.size() && i < 256; ++i) {
            const QString& name = types.at(i);
            menu->addSeparator();
            // The type is selected before memory() is called, so that the capability questions
            // below concern this type and not the one before it.
            target->selectMemoryType(name);
            // The id is the operation bits plus the index: the third memory type gets 0x702, which
            // runOperation() splits into 0x700 and 2. This entry is added without asking the
            // memory interface, unlike the four below.
            addTargetEntry(menu, this, QStringLiteral("Program ") + name, i + 0x700);
            if (TargetMemoryInterface* memory = target->memory()) {
                if (memory->canErase())
                    addTargetEntry(menu, this, QStringLiteral("Erase ") + name, i + Erase);
                if (memory->canVerify())
                    addTargetEntry(menu, this, QStringLiteral("Verify ") + name, i + Verify);
                if (memory->canLock())
                    addTargetEntry(menu, this, QStringLiteral("Lock ") + name, i + Lock);
                if (memory->canUnlock())
                    addTargetEntry(menu, this, QStringLiteral("Unlock ") + name, i + Unlock);
            }
        }
        // Ends the selection made by the loop, which would otherwise leave the last type selected.
        // With no types nothing was selected.
        if (!types.isEmpty())
            target->selectMemoryType(QString());
    }

    menu->addSeparator();
    auto* standard = dynamic_cast<StandardProjectSystem*>(g_projectSystem);
    // Cleared so that a file of the project shown before cannot be opened or imported for this
    // one.
    m_memoryMapFile.clear();
    m_placementFile.clear();
    QString script;
    // A linker script takes the place of the memory map and section placement, so their entries
    // are offered only without one. Each of those also needs its file to exist.
    if (standard && standard->linkerScriptFileName(element, configuration, script)) {
        m_placementFile = script;
        m_editLinkerScript->addTo(menu);
        m_editLinkerScript->setEnabled(true);
    } else if (standard) {
        QString map;
        if (standard->memoryMapFileName(element, configuration, map) && QFileInfo::exists(map)) {
            m_memoryMapFile = map;
            for (RezovoAction* entry : {m_editMemoryMap, m_importMemoryMap}) {
                entry->addTo(menu);
                entry->setEnabled(true);
            }
        }
        QString placement;
        if (standard->sectionPlacementFileName(element, configuration, placement) && QFileInfo::exists(placement)) {
            m_placementFile = placement;
            for (RezovoAction* entry : {m_editSectionPlacement, m_importSectionPlacement}) {
                entry->addTo(menu);
                entry->setEnabled(true);
            }
        }
    }

    setMenuTarget(element, configuration);
    // A popup may be filled more than once; the unique connection keeps activated() from being
    // called several times for one choice.
    if (auto* popup = qobject_cast<Q3PopupMenu*>(menu))
        connect(popup, &Q3PopupMenu::activated, this, &QuandrelProjectWindow::activated, Qt::UniqueConnection);
    return menu;
}

void QuandrelProjectWindow::activated(int id)
{
    // The low byte is the index into the target's memory types and the bits above it are the
    // operations to run.
    m_chosenOperation = id;
}

void QuandrelProjectWindow::programProject()
{
    // runOperation() has already closed its groups and load when an exception arrives here. An
    // error is logged and shown, while a cancellation is only logged.
    try {
        runOperation();
    } catch (const HException& error) {
        m_window->logTargetError(QString::fromStdString(error.message));
        m_window->displayError(QString::fromStdString(error.message));
    } catch (const RezovoCancelException&) {
        m_window->logTargetError(QStringLiteral("Operation cancelled"));
    }
}

void QuandrelProjectWindow::runOperation()
{
    ProjectElement* element = m_menuElement;
    if (!element || !m_window->checkProjectStatus(element, m_menuConfiguration))
        return;
    TargetInterface* target = m_window->currentTarget();
    if (!target)
        throw HException("no target interface is connected");
    const QStringList types = target->memoryTypes();
    // For 0x702 the index is 2 and the operation bits are 0x700.
    const int index = m_chosenOperation & 0xFF;
    const int operation = m_chosenOperation & ~0xFF;
    // The list is fetched again, because the target may have changed since the menu was built and
    // the stored index may now lie past its end.
    if (index >= types.size())
        throw HException("the target no longer has that memory type");

    m_window->showTargetTranscript(false);
    target->selectMemoryType(types.at(index));
    TargetInterfaceHelperFunctions* helper = target->helper;
    // These flags record what has been opened, so that the handler at the end closes exactly that.
    bool groupOpen = false;
    bool loadOpen = false;
    try {
        target->reset(true, true);
        // One list serves the whole run and is passed to the erase, program and verify steps of
        // each file, so ranges recorded for one file are still known for the next.
        MemoryRangeList erasedRanges;
        target->beginLoadOperation();
        // Set only after the begin call has returned; if that call throws, there is no load to
        // abandon.
        loadOpen = true;
        TargetMemoryInterface* memory = target->memory();
        OwningLoadFileList list;
        LoadFileInterface* main = m_window->createProjectLoadFiles(element, m_menuConfiguration, list);
        if (!main)
            throw HException("invalid file");
        sortLoadFileList(list.entries);
        // Capped before the cast: a size of 0x140000000 becomes 0xFFFFFFFF, where the cast alone
        // would leave 0x40000000.
        const uint32_t total = uint32_t(std::min<uint64_t>(main->sections().totalSize(), 0xFFFFFFFFu));
        for (const LoadFileEntry& entry : list.entries) {
            helper->beginGroup(
                QStringLiteral("Programming ") +
                    g_punctuationProvider.quoted(QFileInfo(QString::fromLocal8Bit(entry.fileName.c_str())).fileName()) +
                    QStringLiteral(" on ") + target->name,
                1, true, true);
            groupOpen = true;
            const LoadFileSections::List& sections = entry.file->sections().programList();
            // Comes before the steps that change memory for this file. Files earlier in the list
            // have been processed by then.
            checkSectionsFit(target, memory, sections);
            // The bits can be combined, and the order of the steps matters: unlocking has to come
            // before erasing and programming, and locking after the last access.
            if (operation & Unlock)
                unlockSections(target, memory, sections, total);
            // The last argument is true when erasing is one part of a combined operation and false
            // when it was chosen alone.
            if (operation & Erase)
                eraseSections(target, memory, &erasedRanges, sections, total, false, false, operation != Erase);
            if (operation & Program) {
                programSections(target, memory, &erasedRanges, sections, total, false, false);
                target->downloadFinished();
            }
            if (operation & Verify) {
                const bool matched = verifySections(target, memory, &erasedRanges, sections, total, false, false);
                // Success is announced only when verifying was chosen alone; as part of a combined
                // operation it passes silently. The box appears once for each file.
                if (matched && operation == Verify) {
                    showRezovoMessageBox(5, m_window, QStringLiteral("Target System"),
                                         QStringLiteral("Verify complete"),
                                         QStringLiteral("Verifier has found no errors."), 1);
                } else if (!matched) {
                    const int answer = showRezovoMessageBox(
                        3, m_window, QStringLiteral("Target System"), QStringLiteral("Verifier has found errors"),
                        QStringLiteral("Do you want to compare the differences?"), 0x103, 0x204);
                    if (answer == 3) {
                        LoadFileSections uploaded;
                        LoadFileSections::List readBack;
                        {
                            // The inner block ends the busy cursor before the comparison dialog
                            // opens.
                            BusyCursor busy;
                            uploadSections(target, memory, sections, total, readBack);
                        }
                        // Ownership moves to uploaded, which is declared before the dialog and so
                        // outlives it.
                        for (std::unique_ptr<LoadFileSectionInterface>& section : readBack)
                            uploaded.add(std::move(section));
                        const QString type = target->deviceTypeText();
                        VerifyDiffDialog dialog(
                            QFileInfo(g_projectSystem->prepareProjectBuild(element, m_menuConfiguration, 1)).fileName(),
                            entry.file->sections(), type + QStringLiteral(" - ") + target->name, uploaded, 8, m_window);
                        dialog.exec();
                    }
                }
            }
            if (operation & Lock)
                lockSections(target, memory, sections, total);
            helper->endGroup(QString());
            groupOpen = false;
        }
        // Cleared before the end call, so that an exception from that call is not followed by
        // abandoning the same load.
        loadOpen = false;
        target->endLoadOperation();
        target->selectMemoryType(QString());
        m_window->emit_invalidateMemoryWindows();
    } catch (...) {
        // Abandons an open load, closes an open group and ends the memory type selection, then
        // rethrows. The bare throw keeps the exception's type, which programProject() needs to
        // tell an error from a cancellation.
        if (loadOpen)
            target->abandonLoadOperation();
        if (groupOpen)
            helper->endGroup(QString());
        target->selectMemoryType(QString());
        throw;
    }
}

void QuandrelProjectWindow::editMemoryMap()
{
    // The file name dates from when the menu was last built.
    m_window->openTextFile(m_memoryMapFile, Edit::ModState(0), QString(), QPixmap());
}

void QuandrelProjectWindow::viewSectionPlacement()
{
    m_window->openFile(m_placementFile);
}

void QuandrelProjectWindow::importMemoryMap()
{
    // The exception is caught here because the slot is called from Qt's event handling, which
    // exceptions must not pass through.
    try {
        importSystemFile(m_memoryMapFile);
    } catch (const HException& error) {
        m_window->displayError(QString::fromStdString(error.message));
    }
}

void QuandrelProjectWindow::importSectionPlacement()
{
    try {
        importSystemFile(m_placementFile);
    } catch (const HException& error) {
        m_window->displayError(QString::fromStdString(error.message));
    }
}

void QuandrelProjectWindow::importSystemFile(const QString& source)
{
    if (!m_menuElement || !g_projectSystem || source.isEmpty())
        return;
    // Keeps only the source's file name: "/a/map.xml" imported into a project at "/p" becomes
    // "/p/map.xml".
    const QString destination = m_menuElement->filePath() + QLatin1Char('/') + QFileInfo(source).fileName();
    if (QFileInfo::exists(destination)) {
        const int answer = showRezovoMessageBox(
            2, QApplication::activeWindow() ? QApplication::activeWindow() : m_window, QString(),
            QStringLiteral("File already exists"),
            escapeMessageText(destination +
                              QStringLiteral("\n\nThe file already exists.  Do you want to overwrite this file?")),
            0x3, 0x304);
        // Every answer other than 3 leaves the existing file as it is.
        if (answer != 3)
            return;
    }
    // The file is parsed and written anew, not copied, so a source that cannot be read fails
    // before the destination is touched. Section placement files take the same route.
    MemoryMap map;
    if (!map.load(source, QString(), false))
        throw HException(("cannot read " + source).toStdString());
    if (!map.save(destination))
        throw HException(("cannot write " + destination).toStdString());
    ProjectExplorerService* explorer = services().projectExplorer();
    ProjectElement* folder = g_projectSystem->findElementByName(m_menuElement, QString::fromLatin1(kSystemFiles));
    if (!folder)
        folder = explorer->addFolder(m_menuElement, QString::fromLatin1(kSystemFiles), QString());
    // Without a folder the imported file remains on disk but is not added to the project.
    if (!folder)
        return;
    explorer->addFileToProject(folder, destination, true);
}

bool QuandrelProjectWindow::isGdbServerOption(const QString& name)
{
    // filterOptions() keeps these options in the list and only sets their state flag.
    static const QStringList names = {QStringLiteral("gdb_server_reset_command"),
                                      QStringLiteral("gdb_server_ignore_checksum_errors"),
                                      QStringLiteral("gdb_server_allow_memory_access_during_execution"),
                                      QStringLiteral("gdb_server_register_access")};
    return names.contains(name);
}

bool QuandrelProjectWindow::isDecidingOption(const QString& name)
{
    // These are the options whose values filterOptions() reads. If it comes to depend on another
    // one, the name belongs here too, or a change of that option will not refresh the list.
    static const QStringList names = {QStringLiteral("arm_target_interface_type"),
                                      QStringLiteral("target_interface_type"),
                                      QStringLiteral("adaptive"),
                                      QStringLiteral("arm_target_trace_interface_type"),
                                      QStringLiteral("linker_output_format"),
                                      QStringLiteral("link_use_linker_script_file"),
                                      QStringLiteral("arm_linker_variant"),
                                      QStringLiteral("gdb_server_type")};
    return names.contains(name);
}

bool QuandrelProjectWindow::propertyNeedsRefresh(ProjectElement* element, const QString& option)
{
    (void)element;
    // A change to a deciding option can add or remove other options or alter their flags, so the
    // view has to be filtered again.
    return isDecidingOption(option);
}

QList<PropertyValue*> QuandrelProjectWindow::filterPropertyValues(ProjectElement* element,
                                                                  const QList<PropertyValue*>& values)
{
    return filterOptions(values, element, m_window->buildConfiguration());
}

QList<PropertyValue*> QuandrelProjectWindow::filterOptions(QList<PropertyValue*> values, ProjectElement* element,
                                                           const QString& configuration)
{
    // The list is this method's own copy, so removals do not affect the caller's list. The
    // PropertyValue objects are shared, however, and the flags set at the end show there too.
    Deciding deciding;
    auto effective = [&](PropertyValue* value) {
        // With an element, the value that holds for the configuration is used, including an
        // inherited one; otherwise the option's own value is used.
        if (g_projectSystem && element)
            return g_projectSystem->inheritedPropertyValue(element, value->propertyClass(), configuration);
        return value->value();
    };
    // All deciding values are gathered before anything is removed, because some deciding options
    // are themselves removed below.
    for (PropertyValue* value : qAsConst(values)) {
        const QString name = optionName(value);
        // Both names set the same flag; if the list has both, the later one decides.
        if (name == QLatin1String("arm_target_interface_type") || name == QLatin1String("target_interface_type"))
            deciding.swd = effective(value) == QLatin1String("SWD");
        else if (name == QLatin1String("arm_target_trace_interface_type"))
            deciding.traceType = effective(value);
        else if (name == QLatin1String("arm_linker_variant"))
            deciding.vendorLinker = effective(value) == QLatin1String("Zarqin");
        else if (name == QLatin1String("linker_output_format"))
            deciding.outputFormat = effective(value);
        else if (name == QLatin1String("link_use_linker_script_file"))
            deciding.useLinkerScript = effective(value) == QLatin1String("Yes");
        else if (name == QLatin1String("gdb_server_type"))
            deciding.customGdbServer = effective(value) == QLatin1String("Custom");
    }

    // Under SWD the adaptive option goes and "speed" stays. Otherwise "speed" goes when adaptive
    // is "Yes".
    if (deciding.swd) {
        removeNamed(values, {QStringLiteral("adaptive"), QStringLiteral("arm_linker_jtag_pad_post_ir"),
                             QStringLiteral("arm_linker_jtag_pad_post_dr")});
    } else {
        for (PropertyValue* value : qAsConst(values)) {
            if (optionName(value) == QLatin1String("adaptive") && effective(value) == QLatin1String("Yes")) {
                removeFirstNamed(values, QStringLiteral("speed"));
                // The removal has changed the list being iterated, so the loop must end here.
                break;
            }
        }
    }

    const QString swoSpeed = QStringLiteral("arm_target_trace_SWO_speed");
    const QString clockSpeed = QStringLiteral("arm_target_trace_clock_speed");
    const QString portSize = QStringLiteral("arm_target_trace_port_size");
    const QString itm = QStringLiteral("arm_target_itm");
    const QString dwt = QStringLiteral("arm_target_dwt");
    const QString mtb = QStringLiteral("arm_target_mtb");
    const QString& trace = deciding.traceType;
    // The second list holds prefixes, so "arm_target_itm" takes every option whose name begins
    // with it. With "SWO" the port size and MTB options go while the speeds, ITM and DWT stay. An
    // empty or unlisted trace type removes nothing.
    if (trace == QLatin1String("None") || trace == QLatin1String("PC Sampling") || trace == QLatin1String("ETB"))
        removeNamed(values, {swoSpeed, clockSpeed, portSize}, {itm, dwt, mtb});
    else if (trace == QLatin1String("SWO"))
        removeNamed(values, {portSize}, {mtb});
    else if (trace == QLatin1String("TracePort"))
        removeNamed(values, {swoSpeed, clockSpeed}, {itm, dwt, mtb});
    else if (trace == QLatin1String("MTB"))
        removeNamed(values, {swoSpeed, clockSpeed, portSize}, {itm, dwt});

    if (deciding.outputFormat == QLatin1String("None"))
        removeFirstNamed(values, QStringLiteral("arm_linker_additional_output_file_gap_fill"));

    // The two linkers have separate option sets, and each branch removes those of the other. The
    // vendor branch also drops the linker script switch and ignores its value.
    if (deciding.vendorLinker) {
        removeNamed(values,
                    {QStringLiteral("linker_section_placement_file"), QStringLiteral("linker_section_placement_macros"),
                     QStringLiteral("link_use_linker_script_file"),
                     QStringLiteral("arm_linker_script_generator_default_fill_pattern"),
                     QStringLiteral("arm_linker_no_enum_size_warning"),
                     QStringLiteral("arm_linker_no_warn_on_mismatch"),
                     QStringLiteral("arm_linker_no_wchar_size_warning"),
                     QStringLiteral("arm_linker_allow_multiple_definition"), QStringLiteral("arm_linker_symbols_files"),
                     QStringLiteral("arm_linker_emit_relocations"), QStringLiteral("arm_additional_mkld_options"),
                     QStringLiteral("arm_library_check_memory_segment_overflow")});
    } else {
        removeNamed(values, {QStringLiteral("linker_log_file"), QStringLiteral("linker_supply_memory_segments"),
                             QStringLiteral("link_dedupe_code"), QStringLiteral("link_dedupe_data"),
                             QStringLiteral("link_inline"), QStringLiteral("link_merge_strings")});
        // A linker script and generated section placement exclude each other: with a script the
        // placement, fill, stack and heap options go, without one the script's file name goes.
        if (deciding.useLinkerScript)
            removeNamed(values,
                        {QStringLiteral("linker_section_placement_file"),
                         QStringLiteral("linker_section_placement_macros"),
                         QStringLiteral("arm_linker_script_generator_default_fill_pattern"),
                         QStringLiteral("arm_linker_stack_size"), QStringLiteral("arm_linker_process_stack_size"),
                         QStringLiteral("arm_linker_irq_stack_size"), QStringLiteral("arm_linker_fiq_stack_size"),
                         QStringLiteral("arm_linker_svc_stack_size"), QStringLiteral("arm_linker_abt_stack_size"),
                         QStringLiteral("arm_linker_und_stack_size"), QStringLiteral("arm_linker_heap_size")});
        else
            removeFirstNamed(values, QStringLiteral("link_linker_script_file"));
    }

    // Done last, so only options still in the list are touched. The flag is false for a "Custom"
    // server and true otherwise, also when the list has no server type.
    for (PropertyValue* value : qAsConst(values)) {
        if (isGdbServerOption(optionName(value)))
            value->setStateFlag(!deciding.customGdbServer);
    }
    return values;
}
