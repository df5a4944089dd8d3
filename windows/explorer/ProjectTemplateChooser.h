#pragma once

// What a solution load asks when a templated project names a template that
// is not installed: a searchable list of the installed templates, whose
// answer may stand for every further project of the same load.

#include "gui/widgets/ChoiceNarrowingWidget.h"
#include "gui/widgets/RezovoDialog.h"
#include "project/model/SolutionOpen.h"

#include <QStringList>

class QCheckBox;
class ProjectTemplates;

// The template names whose name or description holds the typed text, shown
// as "name — description".
class TemplateMatchIterator : public MatchIterator {
public:
    TemplateMatchIterator(ProjectTemplates* templates, const QStringList* names);
    QList<MatchEntry> match(const QString& text) override;

private:
    ProjectTemplates* templates;
    const QStringList* names;
};

class ProjectTemplateChooserDialog : public RezovoDialog {
    Q_OBJECT
public:
    ProjectTemplateChooserDialog(QWidget* parent, ProjectTemplates* templates, const QString& projectName,
                                 const QString& searchText, const QStringList& names, const QString& heading);

    ChoiceNarrowingWidget* chooser() const { return m_chooser; }
    QCheckBox* applyToAllBox() const { return applyToAll; }

private:
    QStringList m_names;
    ChoiceNarrowingWidget* m_chooser = nullptr;
    QCheckBox* applyToAll = nullptr;
};

class ProjectWindowTemplateNotFoundErrorHandler : public TemplateNotFoundErrorHandler {
public:
    explicit ProjectWindowTemplateNotFoundErrorHandler(QWidget* parent = nullptr) : m_parent(parent) {}
    bool chooseTemplate(ProjectTemplates* templates, const QString& projectName, QString& templateName) override;

private:
    QWidget* m_parent;
    QString lastChoice;
    bool applyToAll = false;
};
