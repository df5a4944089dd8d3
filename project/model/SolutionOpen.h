#pragma once

// The interfaces through which opening a solution reports progress and asks
// for a missing project template.

#include <QString>
#include <QStringList>

class ProjectTemplates;

// Receives the progress of loading a solution; a null pointer means no reports.
class ProjectLoadProgressInterface {
public:
    virtual ~ProjectLoadProgressInterface() = default;
    virtual void beginStep(const QString& text, int kind) = 0;
    virtual void endStep() = 0;
    virtual void addMessage(const QString& text) = 0;
    virtual int depth() = 0;
    virtual void setProgress(int step, int total) = 0;
    virtual void processEvents() = 0;
    virtual QStringList messages() = 0;
};

// Asked for a template when a templated project names none.
class TemplateNotFoundErrorHandler {
public:
    // True after storing a template name in templateName.
    virtual bool chooseTemplate(ProjectTemplates* templates, const QString& projectName, QString& templateName) = 0;
    virtual ~TemplateNotFoundErrorHandler() = default;
};
