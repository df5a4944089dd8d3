/*
 * Loads a solution from XML into a tree of ProjectElement nodes and writes such a tree back.
 * loadSolution checks and parses one file, runs its load commands and hands the root to
 * readElement, which calls loadSolution again for an import, so the two recurse into each other.
 * The ProjectSystem passed along carries their shared state: the files being loaded, the replaced
 * import nodes and the saved environment. Saving runs from writeSolutionFile through
 * solutionElementToXml to saveXmlDocument. Load failures are thrown as SolutionLoadError, while
 * save failures come back as false.
 */
#include "SolutionFile.h"

#include "ProjectElement.h"
#include "ProjectSystem.h"
#include "SolutionOpen.h"
#include "base/BuildIdentity.h"
#include "project/macros/MacroExpansion.h"
#include "qtx/AtomicSave.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>

namespace {

const char kDoctype[] = "Quandrel_Project_File";

// Copies even literals to the heap, since a tag name handed to createElement becomes the
// document's to free: the override below ends with delete[] on it.
char* newText(const QByteArray& bytes)
{
    return duplicateString(bytes.constData(), size_t(bytes.size()));
}

QString attributeText(const XMLElement* element, const char* name)
{
    return QString::fromUtf8(element->attribute(name));
}

// Sets a variable of the process environment from a "name=value" entry; an
// entry without "=" names the variable and gives its value.
void setEnvironmentEntry(const QString& entry)
{
    const int equals = entry.indexOf(QLatin1Char('='));
    const QString name = SolutionEnvironment::entryName(entry);
    // Only the first "=" splits, so "A=b=c" sets A to "b=c"; "=x" has an empty name and is
    // ignored, as it is in remember.
    const QString value = equals < 0 ? entry : entry.mid(equals + 1);
    if (name.isEmpty())
        return;
    setenv(name.toLocal8Bit().constData(), value.toLocal8Bit().constData(), 1);
}

// Closes the progress groups a load opened, on every way out.
class ProgressGroups {
public:
    explicit ProgressGroups(ProjectLoadProgressInterface* progress) : m_progress(progress) {}
    ~ProgressGroups()
    {
        while (m_open > 0)
            end();
    }
    void begin(const QString& text, int kind)
    {
        if (!m_progress)
            return;
        m_progress->beginStep(text, kind);
        ++m_open;
    }
    void end()
    {
        if (!m_progress || m_open == 0)
            return;
        --m_open;
        m_progress->endStep();
    }

private:
    ProjectLoadProgressInterface* m_progress;
    int m_open = 0;
};

// The file's canonical path when it exists, else its normalised absolute path:
// the same file reached through another spelling or a link is recognised.
QString identityOf(const QString& absolutePath)
{
    const QString canonical = QFileInfo(absolutePath).canonicalFilePath();
    return canonical.isEmpty() ? Path::normalised(absolutePath) : canonical;
}

// Only files whose load is still running are on the list, so this catches a solution that imports
// itself, directly or through others, but lets two imports in turn name the same file.
bool isBeingLoaded(const QStringList& files, const QString& absolutePath)
{
    const QString identity = identityOf(absolutePath);
    for (const QString& file : files) {
        if (identityOf(file) == identity)
            return true;
    }
    return false;
}

// Keeps a file on the list of files being loaded until its load ends, so that
// a failed load leaves no stale entry behind.
class LoadingEntry {
public:
    LoadingEntry(QStringList& files, const QString& path) : m_files(files), m_path(path) { m_files.append(path); }
    ~LoadingEntry()
    {
        const int index = m_files.lastIndexOf(m_path);
        if (index >= 0)
            m_files.removeAt(index);
    }

private:
    QStringList& m_files;
    QString m_path;
};

const QString kCommon = QStringLiteral("Common");

// Reads a node depth first and returns the element that now stands in its place: the node itself,
// or for an import the root of the other solution. Callers must go on with the result, not with
// the node they passed in.
ProjectElement* readElement(ProjectSystem* system, const QString& directory, ProjectElement* node,
                            ProjectFileNotFoundErrorHandler* notFound, ProjectLoadProgressInterface* progress)
{
    if (node->XMLElement::name() && strcmp(node->XMLElement::name(), "import") == 0) {
        const QString writtenName = attributeText(node, "file_name");
        // The expanded name only finds the file; the written one is kept as the property, so that
        // saving gives back the macros, not their values.
        const QString fileName = expandMacros(systemMacroTable, writtenName);
        const QString macros = expandMacros(systemMacroTable, attributeText(node, "macros"));
        ProjectElement* imported = loadSolution(system, directory, fileName, notFound, progress, macros);
        imported->setProperty(QStringLiteral("file_name"), writtenName);
        // Null stands for no attribute at all, while an empty attribute gives an empty, non-null
        // array, so solutionElementToXml writes macros back only when it was there.
        imported->setImportMacros(node->hasAttribute("macros") ? QByteArray(node->attribute("macros")) : QByteArray());
        imported->setImported(true);
        imported->setCanModify(attributeText(node, "can_modify_solution") != QLatin1String("No"));
        if (node->parent()) {
            node->parent()->replaceChild(node, imported);
            // The node joins the list only after the nested loadSolution has returned, because
            // that call deletes whatever the list holds before it ends.
            system->replacedImports.push_back(node);
        }
        imported->setModified(false);
        return imported;
    }

    for (const XMLAttribute& attribute : node->attributes())
        node->setProperty(QString::fromLatin1(attribute.name), QString::fromUtf8(attribute.value));
    if (node->hasAttribute("template_name")) {
        if (node->isProject())
            system->templatedProjects.append(node);
    } else if (node->hasAttribute("path")) {
        if (node->isFolder())
            system->dynamicFolders.append(node);
    }

    int total = 0;
    for (XMLNode* child = node->firstChild(); child && asProjectElement(child); child = child->nextSibling())
        ++total;
    int done = 0;
    for (XMLNode* child = node->firstChild(); child;) {
        ProjectElement* element = asProjectElement(child);
        if (!element)
            break;
        ProjectElement* result = readElement(system, directory, element, notFound, progress);
        node->enterConfigurationChild(result);
        ++done;
        if (progress && progress->depth() == 1)
            progress->setProgress(done, total);
        // An import has taken the node's place among the siblings, so the walk continues from the
        // result; a result that is not a child of node ends it.
        child = result->parent() == node ? result->nextSibling() : nullptr;
    }
    node->setModified(false);
    return node;
}

} // namespace

namespace {

// With a location the text reads "a.sln:12: reason"; without one the reason follows the name
// directly, which is why such reasons start with a space, as in "a.sln does not exist".
QString loadErrorText(const QString& fileName, bool hasLocation, const QString& reason, int line)
{
    if (hasLocation)
        return fileName + QStringLiteral(":") + QString::number(line) + QStringLiteral(": ") + reason;
    return fileName + reason;
}

} // namespace

SolutionLoadError::SolutionLoadError(const QString& givenFileName, const QString& givenReason)
    : SolutionLoadError(givenFileName, false, givenReason, 0, 0)
{
}

SolutionLoadError::SolutionLoadError(const QString& givenFileName, bool givenHasLocation, const QString& givenReason,
                                     int givenLine, int givenColumn)
    : HException(loadErrorText(givenFileName, givenHasLocation, givenReason, givenLine).toStdString()),
      fileName(givenFileName), hasLocation(givenHasLocation), reason(givenReason), line(givenLine), column(givenColumn)
{
}

SolutionLoadError::~SolutionLoadError() = default;

QString SolutionLoadError::text() const
{
    return loadErrorText(fileName, hasLocation, reason, line);
}

ProjectSystemXMLPP2::ProjectSystemXMLPP2() : XMLPP2(0) {}

// Frees the name it is given, so the copy must be made first. Creating a ProjectElement here is
// what lets asProjectElement accept parsed nodes.
XMLElement* ProjectSystemXMLPP2::createElement(char* name)
{
    const QString tag = QString::fromLatin1(name);
    delete[] name;
    return new ProjectElement(tag);
}

void ProjectSystemXMLPP2::warning(const QString&) {}

// The constructor does all the work: it sets the environment, runs the command and returns with
// the result in exitStatus, ready for the caller to check.
ProjectSystemProcess::ProjectSystemProcess(ProjectLoadProgressInterface* givenReceiver, const QStringList& arguments,
                                           const QString& workingDirectory, const QStringList& environment)
    : receiver(givenReceiver), exitStatus(-1)
{
    // These entries change this process itself and outlive the command, so the caller must have
    // passed them to remember first.
    for (const QString& entry : environment)
        setEnvironmentEntry(entry);
    // args holds bare pointers into the encoded bytes, so words must keep them alive until run
    // returns.
    std::list<QByteArray> words;
    std::list<const char*> args;
    for (const QString& argument : arguments) {
        words.push_back(QFile::encodeName(argument));
        args.push_back(words.back().constData());
    }
    if (givenReceiver)
        givenReceiver->beginStep(arguments.join(QLatin1Char(' ')), 1);
    const QByteArray directory = workingDirectory.toLocal8Bit();
    exitStatus = run(args, true, directory.constData(), true, true);
    if (givenReceiver)
        givenReceiver->endStep();
}

void ProjectSystemProcess::outputLine(bool, const char* line)
{
    if (receiver)
        receiver->addMessage(QString::fromLocal8Bit(line));
}

void ProjectSystemProcess::idle()
{
    if (receiver)
        receiver->processEvents();
    Process::idle();
}

// Loads one file, root or import, and returns its root element or throws. The order matters: the
// doctype is checked before any command runs, the commands run before children are read, so an
// import may name a file they create, and environment variables are set last, from the finished
// tree.
ProjectElement* loadSolution(ProjectSystem* system, const QString& baseDirectory, const QString& path,
                             ProjectFileNotFoundErrorHandler* notFound, ProjectLoadProgressInterface* progress,
                             const QString& macros)
{
    // A new root solution starts from the environment the process had before
    // the previous one set its variables.
    if (!system->solutionElement && system->solutionFilesBeingLoaded.isEmpty())
        system->solutionEnvironment.restore();

    const bool relative = QFileInfo(path).isRelative();
    // A relative name belongs to the base directory (the importing file's),
    // whatever the working directory holds.
    const QString file = relative && !baseDirectory.isEmpty() ? baseDirectory + QLatin1Char('/') + path : path;
    // A handler that returns true does not supply another name: the same file is tried again
    // below, so it must exist by then, or the load still fails.
    if (!QFileInfo(file).isFile()) {
        if (!notFound || !notFound->fileNotFound(file))
            throw SolutionLoadError(file, QStringLiteral(" does not exist"));
    }
    FILE* stream = fopen(file.toLocal8Bit().constData(), "rb");
    if (!stream)
        throw SolutionLoadError(file, QStringLiteral(" cannot access"));
    fclose(stream);

    ProgressGroups groups(progress);
    groups.begin(QStringLiteral("Loading solution ") + QFileInfo(path).fileName(), 2);

    const QString absolute = QFileInfo(file).absoluteFilePath();
    if (isBeingLoaded(system->solutionFilesBeingLoaded, absolute))
        throw SolutionLoadError(absolute, QStringLiteral(" solution already loaded"));

    ProjectSystemXMLPP2 document;
    if (!document.loadFile(absolute, macros, !macros.isEmpty()))
        throw SolutionLoadError(file, true, QString::fromLocal8Bit(document.errorText()), document.errorLine(), 0);
    if (!document.doctypeName() || strcmp(document.doctypeName(), kDoctype) != 0)
        throw SolutionLoadError(file, QStringLiteral(" not a solution file"));
    ProjectElement* root = asProjectElement(document.root());
    if (!root)
        throw SolutionLoadError(file, QStringLiteral(" is a malformed solution file (bad XML)"));

    // Added after the check above, or the file would find itself, and before readElement, so that
    // imports can recognise it and do not restore the environment.
    LoadingEntry loading(system->solutionFilesBeingLoaded, absolute);
    const QString directory = QFileInfo(absolute).absolutePath();

    const QString command = expandMacros(systemMacroTable, attributeText(root, "load_command"));
    if (!command.isEmpty()) {
        groups.begin(QStringLiteral("Executing load commands"), 2);
        const QString environmentText = expandMacros(systemMacroTable, attributeText(root, "load_command_environment"));
        QStringList environment;
        if (!environmentText.isEmpty())
            environment = environmentText.split(QLatin1Char(';'));
        system->solutionEnvironment.remember(environment);
        // For "a && b" this runs a, then b; the first command that fails throws, and the rest are
        // not started.
        for (const QString& part : command.split(QStringLiteral("&&"), Qt::SkipEmptyParts)) {
            const QStringList words = splitCommandLine(part);
            ProjectSystemProcess process(progress, words, directory, environment);
            if (process.exitStatus == -1)
                throw SolutionLoadError(path, QStringLiteral("solution load command \"") + words.value(0) +
                                                  QStringLiteral("\" not found"));
            if (process.exitStatus != 0)
                throw SolutionLoadError(path, QStringLiteral("solution load command failed (") +
                                                  QString::number(process.exitStatus) + QStringLiteral(") "));
        }
        groups.end();
    }

    const QString templates = expandMacros(systemMacroTable, attributeText(root, "templates_file"));
    if (!templates.isEmpty())
        system->templatesFile = templates;

    ProjectElement* solution = readElement(system, directory, root, notFound, progress);
    // The tree must outlive the local document, so the root is detached from it; the two pointers
    // differ only when the root element is itself an import.
    if (solution == root)
        document.takeRoot();
    solution->setResolvedPath(absolute);
    solution->setFileTime(QFileInfo(absolute).lastModified());

    // A file with another version, or none, counts as version 2 from here on. Clearing the flags
    // and history keeps this change from looking like an edit.
    if (solution->property(QStringLiteral("version")) != QLatin1String("2")) {
        solution->setProperty(QStringLiteral("version"), QStringLiteral("2"));
        system->clearModified(solution, true);
        system->clearChangeHistory();
    }

    for (ProjectElement* placeholder : system->replacedImports) {
        placeholder->setNextSibling(nullptr);
        delete placeholder;
    }
    system->replacedImports.clear();

    // Imports have passed through this block during readElement, so on a shared name the importing
    // solution's value is set last. remember still holds the value from before them, since it
    // skips names it already knows.
    if (system->builtin.environment_variables) {
        const QStringList entries = system->listPropertyValues(
            QString(), solution, system->builtin.environment_variables, kCommon, true, false, false);
        system->solutionEnvironment.remember(entries);
        for (const QString& entry : entries)
            setEnvironmentEntry(entry);
    }
    return solution;
}

ProjectElement* readSolutionElement(ProjectSystem* system, const QString& directory, XMLNode* node,
                                    ProjectFileNotFoundErrorHandler* notFound, ProjectLoadProgressInterface* progress)
{
    ProjectElement* element = asProjectElement(node);
    return element ? readElement(system, directory, element, notFound, progress) : nullptr;
}

// Builds the XML for an element and, by recursion, its children. An imported solution is reduced
// to an import element, so its contents stay out of the importing file; writeSolutionFile lifts
// the imported flag to write them.
XMLElement* solutionElementToXml(ProjectSystem* system, XMLDocument& document, ProjectElement* element)
{
    if (element->isSolution() && element->isImported()) {
        XMLElement* import = document.createElement(newText("import"));
        import->setAttribute(newText("file_name"), newText(element->property(QStringLiteral("file_name")).toUtf8()));
        if (!element->importMacros().isNull())
            import->setAttribute(newText("macros"), newText(element->importMacros()));
        if (!element->canModify())
            import->setAttribute(newText("can_modify_solution"), newText("No"));
        return import;
    }

    const bool dynamicFolder = ProjectSystem::isDynamicFolder(element);
    QByteArray tag;
    if (dynamicFolder) {
        tag = "folder";
    } else {
        if (element->hasProperty(QStringLiteral("Name")) && element->property(QStringLiteral("Name")).isEmpty())
            element->removeProperty(QStringLiteral("Name"));
        if (element->isFolder() && element->hasProperty(QStringLiteral("file_name")))
            element->removeProperty(QStringLiteral("file_name"));
        // An element of no kind keeps the tag it was read with, so that the
        // file stays well-formed.
        tag = element->kind() == ProjectElement::NoKind ? QByteArray(element->XMLElement::name())
                                                        : element->kindTag().toLatin1();
    }
    XMLElement* xml = document.createElement(newText(tag));
    // QMap iterates in key order, so attributes come out sorted by name whatever order they were
    // set in.
    const QMap<QString, QString>& properties = element->properties();
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        xml->setAttribute(newText(it.key().toLatin1()), newText(it.value().toUtf8()));
    for (ProjectElement* child : element->childElements()) {
        if (dynamicFolder && !child->isConfiguration())
            continue;
        xml->appendChild(solutionElementToXml(system, document, child));
    }
    return xml;
}

bool saveXmlDocument(XMLDocument& document, const QString& path, int indentWidth, int lineWidth)
{
    const QByteArray couldNotWrite = QByteArrayLiteral("couldn't write ") + path.toLocal8Bit();
    char* text = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&text, &size);
    if (!memory) {
        document.setError(couldNotWrite.constData(), 0);
        return false;
    }
    bool written = document.write(memory, indentWidth, lineWidth);
    // fclose comes first so that it runs even after a failed write. It also brings text and size
    // up to date, which open_memstream promises only after a flush or close.
    written = fclose(memory) == 0 && written;
    const QByteArray bytes(text, int(size));
    free(text);

    // The old file is replaced only by a complete new one.
    if (!written || !saveFileAtomically(path, bytes)) {
        document.setError(couldNotWrite.constData(), 0);
        return false;
    }
    return true;
}

// Splits at spaces outside double quotes. A quote toggles the state and is dropped, while a
// backslash before it makes it literal: gen "a b" \"c yields gen, a b and "c. Repeated spaces and
// an empty pair of quotes add no word.
QStringList splitCommandLine(const QString& command)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (int i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        if (c == QLatin1Char('\\') && i + 1 < command.size() && command.at(i + 1) == QLatin1Char('"')) {
            word += QLatin1Char('"');
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(' ')) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// An import is made to look like a root solution while the XML is built, since
// solutionElementToXml would otherwise emit just an import element. The disguise is lifted before
// the file is saved, so a failed save cannot leave it on.
bool ProjectSystem::writeSolutionFile(ProjectElement* solution)
{
    if (!solution)
        return false;
    const bool imported = solution->isImported();
    const bool canModify = solution->canModify();
    // Telling an absent property from an empty one keeps the restoring step from adding a
    // file_name.
    const bool hadFileName = solution->hasProperty(QStringLiteral("file_name"));
    const QString fileName = solution->property(QStringLiteral("file_name"));
    if (imported) {
        solution->removeProperty(QStringLiteral("file_name"));
        solution->setImported(false);
        solution->setCanModify(true);
    }
    // A missing target is filled in before the XML is built, so it reaches the file, and it stays
    // on the element.
    if (!solution->hasProperty(QStringLiteral("target")))
        solution->setProperty(QStringLiteral("target"), QString::number(targetFamilyCode()));

    QXMLDocument document(0);
    document.setRoot(solutionElementToXml(this, document, solution));
    document.setDoctypeName(newText(kDoctype));

    if (imported) {
        solution->setImported(true);
        if (hadFileName)
            solution->setProperty(QStringLiteral("file_name"), fileName);
        // The flag comes back as it was: writing must not make an
        // unmodifiable import modifiable.
        solution->setCanModify(canModify);
        solution->setModified(false);
    }

    const QString path = commonFilePath(solution);
    // A failed save returns before the new path and file time are recorded and before fileSaved is
    // emitted.
    if (!saveXmlDocument(document, path, 2, 75))
        return false;
    solution->setResolvedPath(path);
    solution->resolvedPath().refresh();
    solution->setFileTime(QFileInfo(path).lastModified());
    clearModified(solution, false);
    emit fileSaved(Path(path));
    return true;
}

QString ProjectSystem::solutionFileName()
{
    if (!solutionElement)
        return QString();
    solutionElement->resolveFilePath(QStringLiteral("Common"));
    return solutionElement->resolvedPath().filePath();
}

// Redirects writeSolutionFile by giving the solution another resolved path during the call. The
// original is read before the change and put back whether or not the write succeeded.
bool ProjectSystem::writeSolutionFileCopy(ProjectElement* solution, const QString& path)
{
    if (!solution)
        return false;
    const QString original = commonFilePath(solution);
    solution->setResolvedPath(path);
    const bool written = writeSolutionFile(solution);
    solution->setResolvedPath(original);
    return written;
}
