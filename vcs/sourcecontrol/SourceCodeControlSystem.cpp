/*
 * Manages the source-control providers, which are libraries named in an XML list, and runs command
 * lines for them. The list is read first, then libraries are opened and their interfaces created,
 * initialized with this object and given their options; after that a provider can be found for a
 * directory and made current. Calls on a provider's interface are made under the source-control
 * mutex or the exclusive access, because a status thread uses the providers too. Command output
 * stays with the last process until the next run, while messages gather in a list with its own
 * mutex until they are taken.
 */
#include "SourceCodeControlSystem.h"

#include "app/services/SourceControl.h"
#include "base/HostServices.h"
#include "base/Trace.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroExpansion.h"
#include "project/options/PropertyClass.h"
#include "qtx/Directories.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Something to return by reference while no command has run yet.
const std::list<const char*>& emptyLines()
{
    static const std::list<const char*> lines;
    return lines;
}

// Options registered with the settings store stay alive as long as the
// store may refer to them.
std::vector<std::unique_ptr<PropertyClass>>& registeredClasses()
{
    static std::vector<std::unique_ptr<PropertyClass>> classes;
    return classes;
}

// Each value is built on a class from registeredClasses(). That function is called first when both
// are filled, so its vector is constructed first and destroyed last, and the values go before
// their classes.
std::vector<std::unique_ptr<EnvironmentPropertyValue>>& registeredValues()
{
    static std::vector<std::unique_ptr<EnvironmentPropertyValue>> values;
    return values;
}

QString attributeText(const XMLElement* element, const char* name)
{
    const char* value = element->attribute(name);
    return QString::fromUtf8(value ? value : "");
}

// The cast is unchecked: Function must match the signature the library exports under this name.
// Callers test the result for null before calling it.
template <typename Function> Function providerSymbol(void* library, const char* name)
{
    return reinterpret_cast<Function>(resolveSymbol(library, name));
}

// The library's canonical path when it lies inside the bin directory; empty
// otherwise, so that no list entry can load a library from elsewhere.
QString libraryInside(const QString& binDirectory, const QString& file)
{
    // Canonical paths have links and ".." resolved and are empty for a file that does not exist,
    // so the comparison is between real places.
    const QString bin = QFileInfo(binDirectory).canonicalFilePath();
    const QString path = QFileInfo(binDirectory + QLatin1Char('/') + file).canonicalFilePath();
    // The added slash matters: with a bin directory "/opt/bin", the file "/opt/bin2/x.so" must not
    // pass. An empty file name resolves to the bin directory itself, which lacks the slash and is
    // refused as well.
    if (bin.isEmpty() || path.isEmpty() || !path.startsWith(bin + QLatin1Char('/')))
        return QString();
    return path;
}

// NAME=VALUE, with a name of letters, digits and underscores. PATH is left
// to env, which looks the program up on the PATH it sets.
bool isEnvironmentAssignment(const char* word)
{
    if (!word || !(std::isalpha(static_cast<unsigned char>(*word)) || *word == '_') ||
        std::strncmp(word, "PATH=", 5) == 0)
        return false;
    for (const char* at = word; *at; ++at) {
        if (*at == '=')
            return true;
        if (!std::isalnum(static_cast<unsigned char>(*at)) && *at != '_')
            return false;
    }
    return false;
}

} // namespace

// Defined here, where PropertyClass and EnvironmentPropertyValue are complete types, as destroying
// the vectors of unique_ptr requires.
SourceControlProvider::SourceControlProvider() = default;
SourceControlProvider::~SourceControlProvider() = default;

SourceCodeControlSystem::SourceCodeControlSystem() = default;

// Providers were handed this object in initialize(), so they are released while it still exists.
SourceCodeControlSystem::~SourceCodeControlSystem()
{
    unloadAllSourceControlProviders();
}

// Runs one command and keeps its process for standardOutput() and standardError(). Starting a new
// command destroys the previous process along with its lines.
int SourceCodeControlSystem::runCommand(const std::list<const char*>& args, const char* workingDir)
{
    m_lastProcess.reset();
    m_lastProcess = std::make_unique<SourceCodeControlSystemProcess>();
    // No provider command may wait for typed input.
    m_lastProcess->setNullInput(true);
    // While a group is open the command is also logged, as it was passed in and before any "env"
    // is taken off: a "cd" line if there is a working directory, then the words joined by spaces.
    // The messages mutex is free again before the command runs.
    if (sourceControl().hasOpenGroup()) {
        QStringList words;
        for (const char* word : args)
            words << QString::fromLocal8Bit(word ? word : "");
        QMutexLocker lock(&m_messagesMutex);
        if (workingDir && *workingDir)
            m_messages << QStringLiteral("cd ") + QString::fromLocal8Bit(workingDir);
        m_messages << words.join(QLatin1Char(' '));
    }
    std::list<const char*> copy(args);
    // "env NAME=VALUE... program": the program runs with the variables set,
    // without a process for env itself; one that cannot start is reported as
    // env would.
    const char* program = nullptr;
    // For "env A=1 B=2 tool x" the assignments become A=1 and B=2, and the list shrinks to "tool
    // x". In "env A=1 PATH=/p tool" the scan stops at PATH, which contains "=", so the list stays
    // whole and env itself is run.
    if (copy.size() > 1 && copy.front() && std::strcmp(copy.front(), "env") == 0) {
        auto word = std::next(copy.begin());
        std::vector<std::string> assignments;
        while (word != copy.end() && isEnvironmentAssignment(*word))
            assignments.push_back(*word++);
        // A program word, not an option, an assignment or a redirection.
        if (!assignments.empty() && word != copy.end() && *word && **word && **word != '-' &&
            !std::strpbrk(*word, "=>")) {
            // Points into the caller's string, not into the list node, so it survives the erase
            // below.
            program = *word;
            copy.erase(copy.begin(), word);
            m_lastProcess->setEnvironment(std::move(assignments));
        }
    }
    const int result = m_lastProcess->run(copy, true, workingDir, true, true);
    // A result of -1 alone is not enough; a start error must be set as well. The added line then
    // reads like "env: 'tool': No such file or directory".
    if (program && result == -1 && m_lastProcess->startError() != 0)
        m_lastProcess->outputLine(
            false, (std::string("env: '") + program + "': " + std::strerror(m_lastProcess->startError())).c_str());
    // Output cut at the limit never counts as a success.
    return m_lastProcess->outputLimitReached() && result == 0 ? -1 : result;
}

// The list belongs to the last process, so the reference must not be kept across the next
// runCommand().
const std::list<const char*>& SourceCodeControlSystem::standardOutput()
{
    return m_lastProcess ? m_lastProcess->outputLines() : emptyLines();
}

const std::list<const char*>& SourceCodeControlSystem::standardError()
{
    return m_lastProcess ? m_lastProcess->errorLines() : emptyLines();
}

void SourceCodeControlSystem::addMessage(const char* text)
{
    QMutexLocker lock(&m_messagesMutex);
    m_messages << QString::fromLocal8Bit(text ? text : "");
}

void SourceCodeControlSystem::loadSourceControlProviders()
{
    const QString bin = rezovoDir() + QStringLiteral("/bin");
    loadSourceControlProviders(bin + QStringLiteral("/scproviders.xml"), bin);
}

// Reads descriptions only and opens no library. If the list cannot be read, no providers are
// added, but the bin directory is still remembered for loadSourceControlProvider().
void SourceCodeControlSystem::loadSourceControlProviders(const QString& listFile, const QString& binDirectory)
{
    m_binDirectory = binDirectory;
    XMLDocument document;
    if (!document.load(QFile::encodeName(listFile).constData()) || !document.root())
        return;
    for (XMLNode* node = document.root()->firstChild(); node; node = node->nextSibling()) {
        // Text and comment nodes between the elements are passed over.
        auto* element = dynamic_cast<XMLElement*>(node);
        if (!element)
            continue;
        auto provider = std::make_unique<SourceControlProvider>();
        provider->name = attributeText(element, "name");
        provider->libraryFile = attributeText(element, "dll");
        provider->repositoryName = attributeText(element, "repositoryname");
        provider->browse = attributeText(element, "browse");
        for (XMLNode* child = element->firstChild(); child; child = child->nextSibling()) {
            auto* option = dynamic_cast<XMLElement*>(child);
            if (!option || std::strcmp(option->name(), "property") != 0)
                continue;
            auto propertyClass = std::make_unique<PropertyClass>(option);
            propertyClass->setGroup(QStringLiteral("Source Control"));
            propertyClass->normalizeGroup();
            // On the options page of source control, so that the settings
            // store registers, shows and keeps it.
            propertyClass->setPage(QStringLiteral("Source Control"));
            auto value = std::make_unique<EnvironmentPropertyValue>(propertyClass.get(), 1);
            // A plain pointer to an object owned elsewhere. It stays valid through the moves
            // below, which hand over ownership without moving the object itself.
            provider->options << value.get();
            // With a settings store, class and value go to the lists that outlast this object;
            // without one they belong to the provider and die with it.
            if (environmentSettingsStore && !propertyClass->page().isEmpty()) {
                registeredClasses().push_back(std::move(propertyClass));
                registeredValues().push_back(std::move(value));
            } else {
                provider->classes.push_back(std::move(propertyClass));
                provider->values.push_back(std::move(value));
            }
        }
        m_providers.push_back(std::move(provider));
    }
}

// Names are compared exactly, and the first of two equal ones wins. The provider remains owned by
// m_providers.
SourceControlProvider* SourceCodeControlSystem::findSourceControlProvider(const QString& name) const
{
    for (const auto& provider : m_providers)
        if (provider->name == name)
            return provider.get();
    return nullptr;
}

// Does nothing for a provider whose library is already open, so it can be called repeatedly.
void SourceCodeControlSystem::loadSourceControlProvider(SourceControlProvider* provider)
{
    if (!provider || provider->library)
        return;
    const QString file = expandMacrosInText(systemMacroTable, provider->libraryFile);
    const QString path = libraryInside(m_binDirectory, file);
    if (path.isEmpty()) {
        if (messageMask & 2)
            trace("sourcecontrol", 1, "provider \"%s\": library \"%s\" is not inside the bin folder",
                  provider->name.toUtf8().constData(), file.toUtf8().constData());
        return;
    }
    provider->library = openLibrary(QFile::encodeName(path).constData());
    if (!provider->library)
        return;
    auto allocate = providerSymbol<AllocateSourceCodeControlSystemInterfaceFunction>(
        provider->library, "AllocateSourceCodeControlSystemInterface");
    if (!allocate)
        return;
    provider->interface = allocate();
    if (!provider->interface) {
        auto release = providerSymbol<ReleaseSourceCodeControlSystemInterfaceFunction>(
            provider->library, "ReleaseSourceCodeControlSystemInterface");
        if (release)
            release(provider->interface);
        // With the library pointer cleared the provider counts as not loaded, and a later call
        // tries again.
        closeLibrary(provider->library);
        provider->library = nullptr;
        return;
    }
    // The status thread may be inside another provider's calls.
    QMutexLocker lock(&sourceControl().mutex());
    // Initialized before the options are set, so the provider already knows this object when the
    // first option arrives.
    provider->interface->initialize(this);
    for (EnvironmentPropertyValue* option : provider->options) {
        QString value = option->propertyValue();
        // Only file-name options have their macros expanded here; other values are passed on as
        // they are.
        if (option->propertyClass() && option->propertyClass()->type() == PropertyClass::FileName)
            value = expandMacrosInText(systemMacroTable, value);
        provider->interface->setOption(option->propertyClass()->name().toLocal8Bit().constData(),
                                       value.toLocal8Bit().constData());
    }
}

// A provider that fails to load does not stop the others. Afterwards none is current until
// setCurrentProvider() chooses one.
void SourceCodeControlSystem::loadAllSourceControlProviders()
{
    for (const auto& provider : m_providers)
        loadSourceControlProvider(provider.get());
    setCurrentProvider(nullptr);
}

void SourceCodeControlSystem::unloadSourceControlProvider(SourceControlProvider* provider)
{
    if (!provider || !provider->library)
        return;
    // Dropped first, so that the active provider never refers to an interface that is about to be
    // released.
    if (provider == m_current)
        setCurrentProvider(nullptr);
    {
        // The release waits for a status query to finish. It must come before closeLibrary(),
        // because both the release function and the interface's code live in the library.
        QMutexLocker lock(&sourceControl().mutex());
        auto release = providerSymbol<ReleaseSourceCodeControlSystemInterfaceFunction>(
            provider->library, "ReleaseSourceCodeControlSystemInterface");
        if (release && provider->interface)
            release(provider->interface);
    }
    closeLibrary(provider->library);
    // Cleared so that other methods skip this provider and loadSourceControlProvider() can open it
    // again.
    provider->interface = nullptr;
    provider->library = nullptr;
}

void SourceCodeControlSystem::unloadAllSourceControlProviders()
{
    for (const auto& provider : m_providers)
        unloadSourceControlProvider(provider.get());
}

// Providers are asked in list order and the first whose probe accepts the directory is returned;
// those without an interface are skipped. The result is not made current here.
SourceControlProvider* SourceCodeControlSystem::findProviderFor(const QString& directory,
                                                                SourceControlRepositoryInfo* info)
{
    // The status thread may be inside a provider: take it exclusively.
    SourceControlExclusiveAccess access;
    const QByteArray text = directory.toLocal8Bit();
    for (const auto& provider : m_providers)
        if (provider->interface && provider->interface->probe(text.constData(), info))
            return provider.get();
    return nullptr;
}

void SourceCodeControlSystem::setCurrentProvider(SourceControlProvider* provider)
{
    m_current = provider;
    // Emptied before the new query: if the mutex is busy, extraCommands() falls back on this list
    // and would otherwise offer the previous provider's commands.
    m_extraCommands.clear();
    setActiveSourceControlProvider(provider ? provider->interface : nullptr);
    // Called for its side effect of filling m_extraCommands; the returned names are not needed.
    extraCommands();
}

void SourceCodeControlSystem::settingChanged(const QString& name)
{
    for (const auto& provider : m_providers) {
        for (EnvironmentPropertyValue* option : provider->options) {
            // A provider that is not loaded is skipped, since it receives its options when it
            // loads. Several providers may have an option of this name, and each loaded one is
            // told.
            if (!provider->interface || option->propertyClass()->name() != name)
                continue;
            // Through the exclusive access: a status query may be running.
            SourceControlExclusiveAccess access;
            provider->interface->setOption(name.toLocal8Bit().constData(),
                                           option->propertyValue().toLocal8Bit().constData());
        }
    }
}

QStringList SourceCodeControlSystem::extraCommands()
{
    if (!m_current || !m_current->interface)
        return QStringList();
    // Asked each time a menu opens: while the status thread holds the
    // provider the names of the last answer serve, so the menu never waits.
    QRecursiveMutex& mutex = sourceControl().mutex();
    if (!mutex.tryLock())
        return m_extraCommands;
    // The names are copied into strings before the unlock, while the provider cannot be changing
    // them.
    std::list<const char*> list;
    m_current->interface->extraCommands(&list);
    QStringList names;
    for (const char* name : list)
        names << QString::fromLocal8Bit(name ? name : "");
    mutex.unlock();
    m_extraCommands = names;
    return names;
}

// Unlike extraCommands(), this waits for the mutex, as a chosen command has to reach the provider.
// False also when no provider is current.
bool SourceCodeControlSystem::runExtraCommand(const QString& name)
{
    if (!m_current || !m_current->interface)
        return false;
    QMutexLocker lock(&sourceControl().mutex());
    return m_current->interface->runExtraCommand(name.toLocal8Bit().constData());
}

QStringList SourceCodeControlSystem::takeMessages()
{
    QMutexLocker lock(&m_messagesMutex);
    QStringList messages;
    // The swap empties the shared list under the lock, so each message is handed out once and none
    // added meanwhile is lost.
    messages.swap(m_messages);
    return messages;
}
