/*
 * Builds the options of a target interface and carries its settings to and from an XML element.
 * The project options are made once per process from the tables, and declareOptions points the
 * members of each new interface at them by position, so the tables, the SharedOptions constructor
 * and the slot array must keep the same order. The device type and connection options, in
 * contrast, belong to one interface. Saving and loading both walk a list of property values that a
 * back end can extend, and match them to attributes by option name.
 */
#include "TargetInterface.h"

#include "TargetInterfaceHelperFunctions.h"
#include "TargetPropertyTypes.h"

#include "base/XMLElement.h"
#include "base/XMLNode.h"
#include "project/options/PropertyValueList.h"

#include <memory>
#include <vector>

namespace {

const QString kDebugging = QStringLiteral("Debugging");
const QString kScriptGroup = QStringLiteral("Target Script Options");

struct ScriptRow {
    const char* name;
    const char* title;
    const char* description;
    const char* defaultValue;
    // When true, each new interface hands the option to the helper's registry. A false one is
    // still reached through the interface's member pointer.
    bool registered;
};

// Rows 9 to 21: the script file and the hook scripts, in declaration order.
const ScriptRow kScriptRows[] = {
    {"target_reset_script", "Reset Script", "The script that is executed when the target is reset.",
     "TargetInterface.resetAndStop()", true},
    {"target_debug_interface_reset_script", "Debug Interface Reset Script",
     "The script that is executed to reset the debug interface. If not specified the default debug interface reset "
     "will be carried out instead.",
     "", false},
    {"target_attach_script", "Attach Script", "The script that is executed when the target is attached to.", "", true},
    {"target_go_script", "Run Script", "The script that is executed when the target is run.", "", false},
    {"target_stop_script", "Stop Script", "The script that is executed when the target is stopped.", "", false},
    {"target_connect_script", "Connect Script", "The script that is executed when the target is connected to.", "",
     true},
    {"target_disconnect_script", "Disconnect Script",
     "The script that is executed when the target is disconnected from.", "", true},
    {"target_debug_begin_script", "Debug Begin Script",
     "The script that is executed when the debugger begins a debug session.", "", true},
    {"target_debug_end_script", "Debug End Script",
     "The script that is executed when the debugger ends a debug session.", "", true},
    {"target_load_begin_script", "Load Begin Script", "The script that is executed when the debugger begins a load.",
     "", true},
    {"target_load_end_script", "Load End Script", "The script that is executed when the debugger ends a load.", "",
     true},
    {"target_extras_script", "Target Extras Script",
     "The script that is executed to supply extra menu entries in the targets window context menu.", "", false},
};

struct JtagRow {
    const char* name;
    const char* group;
    const char* title;
    const char* description;
    int order;
    // This does two jobs: it gives the option its "Auto Detect" text and also decides whether the
    // option is registered.
    bool autoDetect;
};

// The order of the rows is the order of the slots: they fill positions 2 to 5 in declareOptions,
// counted from 0.
const JtagRow kJtagRows[] = {
    {"arm_linker_jtag_pad_pre_ir", "JTAG Chain Options", "JTAG Instruction Bits Before",
     "Specifies the number of bits to pad the JTAG instruction register with the BYPASS instruction before the "
     "target.",
     0, false},
    {"arm_linker_jtag_pad_post_ir", "T-Wyre Options", "JTAG Instruction Register Size Before Target",
     "Specifies the number of bits in the instruction register before the target (as seen from TDI), which is the "
     "number of bits to pad the JTAG instruction register with the BYPASS instruction after the target instruction.",
     -94, true},
    {"arm_linker_jtag_pad_pre_dr", "JTAG Chain Options", "JTAG Data Bits Before",
     "Specifies the number of bits to pad the JTAG data register before the target.", 0, false},
    {"arm_linker_jtag_pad_post_dr", "T-Wyre Options", "JTAG Number Of Devices Before Target",
     "Specifies the number of devices before the target (as seen from TDI), which is the number of bits to pad the "
     "JTAG data register.",
     -93, true},
};

// The twenty project options, made once and kept for the life of the
// process: every target interface points at the same definitions, and the
// project's option registry may hold them at any time.
struct SharedOptions {
    // This vector owns the definitions. Interfaces hold plain pointers into it and must not delete
    // them.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    // Runs parallel to classes: the flag at an index belongs to the definition at the same index.
    std::vector<bool> registered;

    PropertyClass* add(PropertyClass* definition, bool isRegistered)
    {
        // Both vectors grow here and nowhere else, which keeps their indexes in step.
        classes.emplace_back(definition);
        registered.push_back(isRegistered);
        return definition;
    }

    SharedOptions()
    {
        // The order of the add calls fixes each option's position, and this one must stay first
        // because slot 0 is eraseAllClass.
        add(new PropertyClass(QStringLiteral("target_loader_erase_all"), PropertyClass::Enumeration,
                              QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Default")},
                              kDebugging, QStringLiteral("T-Wyre Options"), QStringLiteral("Erase All"),
                              QStringLiteral("If set to <b>Yes</b>, all of the FLASH memory on the target will be "
                                             "erased prior to downloading the application. If set to <b>No</b>, only "
                                             "the areas of FLASH containing the program being downloaded will be "
                                             "erased. If set to <b>Default</b> the behaviour is target specific."),
                              QStringLiteral("Default"), 0),
            false);
        add(new PropertyClass(QStringLiteral("target_loader_no_load_sections"), PropertyClass::StringList, kDebugging,
                              QStringLiteral("Loader Options"), QStringLiteral("No Load Sections"),
                              QStringLiteral("Names of (loadable) sections not to load."), QString(), -84),
            true);
        // The four paddings share the limits 0 to 1024, the default 0 and the unit; the rows
        // supply the rest.
        for (const JtagRow& row : kJtagRows) {
            auto* definition = new PropertyClass(QLatin1String(row.name), PropertyClass::IntegerRange, 0, 1024,
                                                 kDebugging, QLatin1String(row.group), QLatin1String(row.title),
                                                 QLatin1String(row.description), 0, row.order);
            definition->setSuffix(QStringLiteral("bits"));
            if (row.autoDetect)
                definition->setSpecialValueText(QStringLiteral("Auto Detect"));
            add(definition, row.autoDetect);
        }
        add(new PropertyClass(QStringLiteral("target_script_file"), PropertyClass::FileName, kDebugging, kScriptGroup,
                              QStringLiteral("Target Script File"),
                              QStringLiteral("The target script file, the contents of this file are prepended to "
                                             "script project properties before they are executed."),
                              QString(), 0),
            true);
        // The twelve rows take positions 7 to 18, right after the script file at 6, and the fit
        // check that follows takes 19.
        for (const ScriptRow& row : kScriptRows)
            add(new PropertyClass(QLatin1String(row.name), PropertyClass::JavaScript, kDebugging, kScriptGroup,
                                  QLatin1String(row.title), QLatin1String(row.description),
                                  QLatin1String(row.defaultValue), 0),
                row.registered);
        add(new PropertyClass(QStringLiteral("target_check_load_sections_fit"), PropertyClass::Boolean, kDebugging,
                              QStringLiteral("Loader Options"),
                              QStringLiteral("Check Load Sections Fit Target Description"),
                              QStringLiteral("Specifies whether load sections in the program match the memory "
                                             "segments described in the memory map."),
                              QStringLiteral("Yes"), 0),
            true);
    }
};

SharedOptions& sharedOptions()
{
    // The first interface to be constructed triggers the building. The language runs this
    // initialiser once, even if two threads arrive together.
    static SharedOptions options;
    return options;
}

} // namespace

void TargetInterface::declareOptions()
{
    // The display name alone decides whether the interface's own options get the "Debugging" page
    // and the connection option is registered. A name such as "Serial Loader Target Interface"
    // leaves the page empty and registers only the shared options.
    const bool wyre = name == QLatin1String("Generic") || name == QLatin1String("T-Wyre");
    const QString page = wyre ? kDebugging : QString();
    deviceTypeClass = new PropertyClass(
        QString(), PropertyClass::String, page, QStringLiteral("Target"), QStringLiteral("Device Type"),
        QStringLiteral("The detected type of the currently connected target device."), QString(), 0);
    // The type is detected and not chosen by the user. The lock also keeps it out of the saved
    // settings, as saveSettings skips locked options.
    deviceTypeClass->setLocked(true);
    // The value takes the definition's pointer, so the definition has to exist by now.
    deviceTypeValue = new TargetInterfacePropertyValue(this, deviceTypeClass);
    connectionClass = new ConnectionPropertyClass(this, page);
    if (wyre) {
        // This replaces the "Target" group given at construction, and both groups are set before
        // the registry receives the connection option.
        deviceTypeClass->setGroup(QStringLiteral("T-Wyre"));
        connectionClass->setGroup(QStringLiteral("T-Wyre"));
        helper->addDebugOption(connectionClass);
        // The destructor needs this to know that the option must be withdrawn. The shared options
        // need no such mark, since they outlive the interface and stay registered.
        m_connectionRegistered = true;
    }

    SharedOptions& shared = sharedOptions();
    // Each entry is the address of a member, so the loop below can fill the members by index.
    // Swapping two entries would compile and quietly give two members each other's option.
    PropertyClass** classSlots[] = {&eraseAllClass,
                                    &noLoadSectionsClass,
                                    &jtagPadPreIrClass,
                                    &jtagPadPostIrClass,
                                    &jtagPadPreDrClass,
                                    &jtagPadPostDrClass,
                                    &targetScriptFileClass,
                                    &resetScriptClass,
                                    &debugInterfaceResetScriptClass,
                                    &attachScriptClass,
                                    &goScriptClass,
                                    &stopScriptClass,
                                    &connectScriptClass,
                                    &disconnectScriptClass,
                                    &debugBeginScriptClass,
                                    &debugEndScriptClass,
                                    &loadBeginScriptClass,
                                    &loadEndScriptClass,
                                    &extrasScriptClass,
                                    &checkLoadSectionsFitClass};
    // Only the number of slots is checked here, not their order or the number of shared options. A
    // new option therefore needs a slot at the matching position, and this number must be raised
    // with it.
    static_assert(sizeof classSlots / sizeof classSlots[0] == 20, "one slot per project option");
    // For example, position 7 holds the first script row, target_reset_script, and the eighth slot
    // is resetScriptClass.
    for (size_t i = 0; i < shared.classes.size(); ++i) {
        *classSlots[i] = shared.classes[i].get();
        // A second interface hands over the same pointers again, so the registry has to cope with
        // an option it already holds.
        if (shared.registered[i])
            helper->addDebugOption(*classSlots[i]);
    }
}

void TargetInterface::propertyValues(PropertyValueList& list)
{
    // Without a connection there is no detected device, so the type is listed only while
    // connected.
    if (isConnected())
        list.append(deviceTypeValue);
}

void TargetInterface::savedPropertyValues(PropertyValueList& list)
{
    // Saving asks this method but loading asks propertyValues. A back end that adds a value only
    // here would write it and not read it back.
    propertyValues(list);
}

void TargetInterface::saveSettings(XMLElement& element)
{
    PropertyValueList list(true);
    savedPropertyValues(list);
    for (PropertyValue* value : qAsConst(list)) {
        const PropertyClass* definition = value->propertyClass();
        // Locked options are not the user's to set, and an option without a name would have no
        // attribute key. The device type is skipped on both counts.
        if (!definition || definition->isLocked() || definition->name().isEmpty())
            continue;
        const QString text = value->value();
        // Only departures from the default are written: a "baudrate" of 9600 adds no attribute,
        // while 19200 is stored as text.
        if (text == definition->defaultValue())
            continue;
        const QByteArray key = definition->name().toUtf8();
        const QByteArray bytes = text.toUtf8();
        // The element is given copies, because key and bytes are destroyed at the end of this
        // pass.
        element.setAttribute(duplicateString(key.constData(), size_t(key.size())),
                             duplicateString(bytes.constData(), size_t(bytes.size())));
    }
}

bool TargetInterface::loadSettings(const XMLElement& element)
{
    PropertyValueList list(true);
    propertyValues(list);
    for (PropertyValue* value : qAsConst(list)) {
        const PropertyClass* definition = value->propertyClass();
        if (!definition)
            continue;
        const char* text = element.attribute(definition->name().toUtf8().constData());
        // A missing attribute leaves the value as it stands, so a newly built interface keeps the
        // defaults that saveSettings left out.
        if (text)
            value->setValue(QString::fromUtf8(text));
    }
    // Missing attributes are no error and unknown ones are not looked at, so the answer does not
    // depend on the element's content.
    return true;
}
