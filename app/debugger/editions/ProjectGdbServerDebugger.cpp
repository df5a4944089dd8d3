#include "ProjectGdbServerDebugger.h"

#include "app/debugger/QuandrelWindow.h"
#include "base/XMLElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "project/standard/MemoryMap.h"
#include "toolchains/ARMArchitecture.h"
#include "toolchains/ARMProjectSystem.h"
#include "toolchains/RegisterDescriptionCache.h"
#include "toolchains/SVDFile.h"

namespace {

QString expandedOption(ProjectElement* project, const QString& configuration, const PropertyClass* option)
{
    if (!g_projectSystem || !project || !option)
        return QString();
    return g_projectSystem->expandMacros(
        project, g_projectSystem->inheritedPropertyValue(project, option, configuration), configuration);
}

} // namespace

ProjectGdbServerDebugger::ProjectGdbServerDebugger(GdbServerTargetInterface* target, TargetIOServer* ioServer,
                                                   ElfDwarfFiles* cache, QuandrelWindow* window,
                                                   ProjectElement* project, const QString& configuration)
    : GdbServerDebugger(target, ioServer, cache), m_window(window)
{
    auto* arm = dynamic_cast<ARMProjectSystem*>(g_projectSystem);
    if (!arm || !project)
        return;
    const int core = arm->coreTypeOf(project, configuration);
    if (core != 0) {
        m_core = gccCoreTypeName(core).toLower();
        if (m_core == QLatin1String("cortex-m4") && arm->hasFpu(project, configuration))
            m_core += QLatin1Char('f');
    }
    // The file type is no option found by name: the ARM system holds it.
    m_fileType = expandedOption(project, configuration, arm->debug_register_definition_file_type);
    m_fileName = expandedOption(project, configuration, arm->debug_register_definition_file);
}

ProjectGdbServerDebugger::~ProjectGdbServerDebugger() = default;

XMLDocument* ProjectGdbServerDebugger::registerDescriptionDocument()
{
    return m_window ? m_window->cpuRegistersDocument() : nullptr;
}

void ProjectGdbServerDebugger::releaseRegisterDescriptionDocument(XMLDocument*)
{
    // The window keeps it for every session.
}

bool ProjectGdbServerDebugger::acceptsRegisterElement(const XMLElement* element)
{
    const char* cores = element ? element->attribute("cores") : nullptr;
    if (!cores)
        return element != nullptr;
    return !m_core.isEmpty() && QString::fromLatin1(cores).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(m_core);
}

XMLDocument* ProjectGdbServerDebugger::memoryMapDocument()
{
    if (m_memoryMap)
        return m_memoryMap.get();
    if (m_fileName.isEmpty())
        return nullptr;
    if (RegisterDescriptionCache::takesSVDRoute(m_fileType, m_fileName)) {
        std::unique_ptr<SVDFile> svd = RegisterDescriptionCache::readRegisterDescription(m_fileName);
        if (!svd)
            return nullptr;
        // Register addresses are the sums of their groups' and their own.
        svd->computeAddresses(svd->rootElement(), 0);
        m_memoryMap = std::move(svd);
    } else {
        auto map = std::make_unique<MemoryMap>();
        if (!map->load(m_fileName, QString(), false))
            return nullptr;
        m_memoryMap = std::move(map);
    }
    return m_memoryMap.get();
}

void ProjectGdbServerDebugger::releaseMemoryMapDocument(XMLDocument* document)
{
    // Read again on the next request, so that a changed file shows.
    if (document == m_memoryMap.get())
        m_memoryMap.reset();
}
