#pragma once

// Reading and writing solution files: the loader with its load commands and
// imports, the writer's plain XML tree, and the command-line splitter.

#include "base/HException.h"
#include "base/Process.h"
#include "project/xmlpp/XMLPP2.h"

#include <QString>
#include <QStringList>

class ProjectElement;
class ProjectLoadProgressInterface;
class ProjectSystem;

// The exception of loading a solution file. Messages other than those of the
// XML reader and of load commands begin with a space and follow the file name.
// HException::message holds text() in UTF-8.
class SolutionLoadError : public HException {
public:
    SolutionLoadError(const QString& fileName, const QString& reason);
    SolutionLoadError(const QString& fileName, bool hasLocation, const QString& reason, int line, int column);
    ~SolutionLoadError() override;

    // The file name followed by the reason, with the line for reader errors.
    QString text() const;

    QString fileName;
    bool hasLocation;
    // Follows the file name; begins with a space except for reader and load-command errors.
    QString reason;
    int line;
    int column;
};

// Asked when a solution file to load does not exist.
class ProjectFileNotFoundErrorHandler {
public:
    // True lets the loader go on and open the file under that name.
    virtual bool fileNotFound(const QString& fileName) = 0;
    virtual ~ProjectFileNotFoundErrorHandler() = default;
};

// The document a solution file is read into: every element is a ProjectElement.
class ProjectSystemXMLPP2 : public XMLPP2 {
public:
    ProjectSystemXMLPP2();
    XMLElement* createElement(char* name) override;
    void warning(const QString& text) override;
};

// Runs one solution load command to its end inside the constructor.
class ProjectSystemProcess : public Process {
public:
    ProjectSystemProcess(ProjectLoadProgressInterface* receiver, const QStringList& arguments,
                         const QString& workingDirectory, const QStringList& environment);

    void outputLine(bool standardOutput, const char* line) override;
    void idle() override;

    ProjectLoadProgressInterface* receiver;
    int exitStatus;
};

ProjectElement* loadSolution(ProjectSystem* system, const QString& baseDirectory, const QString& path,
                             ProjectFileNotFoundErrorHandler* notFound, ProjectLoadProgressInterface* progress,
                             const QString& macros);
ProjectElement* readSolutionElement(ProjectSystem* system, const QString& directory, XMLNode* node,
                                    ProjectFileNotFoundErrorHandler* notFound, ProjectLoadProgressInterface* progress);
XMLElement* solutionElementToXml(ProjectSystem* system, XMLDocument& document, ProjectElement* element);
// Writes the document to path with saveFileAtomically; on failure the old
// file stays and the document's error text is "couldn't write <path>".
bool saveXmlDocument(XMLDocument& document, const QString& path, int indentWidth, int lineWidth);
// Program and arguments of a command text: spaces separate, double quotes group.
QStringList splitCommandLine(const QString& command);
