/*
 * Lets the user pick an installed template when a project being loaded names one that is not
 * there. The handler's chooseTemplate runs a modal dialog, whose chooser widget asks
 * TemplateMatchIterator for the entries that fit the typed text. The chosen entry's value, the
 * bare template name, goes back through templateName, while the last choice and the apply-to-all
 * tick stay in the handler to answer later projects.
 */
#include "ProjectTemplateChooser.h"

#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "project/environment/PunctuationProvider.h"
#include "project/standard/ProjectTemplates.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TemplateMatchIterator::TemplateMatchIterator(ProjectTemplates* projectTemplates, const QStringList* candidates)
    : templates(projectTemplates), names(candidates)
{
}

QList<MatchEntry> TemplateMatchIterator::match(const QString& text)
{
    QList<MatchEntry> entries;
    if (!names)
        return entries;
    // Name, description and typed text are all lowered, so case does not matter. An empty text is
    // contained in any name and therefore lists every template.
    const QString wanted = text.toLower();
    const QString dash = g_punctuationProvider.dash();
    for (const QString& name : *names) {
        QString description;
        if (XMLElement* element = templates ? templates->findProjectTemplate(name) : nullptr)
            if (const char* value = element->attribute("description"))
                description = QString::fromUtf8(value);
        if (!name.toLower().contains(wanted) && !description.toLower().contains(wanted))
            continue;
        MatchEntry entry;
        entry.text = name + QLatin1Char(' ') + dash + QLatin1Char(' ') + description;
        entry.value = name;
        entry.icon = *projectIcon();
        // The match is looked up again in the composed text, because that is what the entry shows.
        // With a one-character dash, "blinky — LED demo" and the typed text "led" give start 9 and
        // length 3.
        entry.matchStart = entry.text.toLower().indexOf(wanted);
        entry.matchLength = text.size();
        entries << entry;
    }
    return entries;
}

ProjectTemplateChooserDialog::ProjectTemplateChooserDialog(QWidget* parent, ProjectTemplates* templates,
                                                           const QString& projectName, const QString& searchText,
                                                           const QStringList& names, const QString& heading)
    : RezovoDialog(parent, "ProjectTemplateChooserDialog", true, "Project Template Chooser Dialog", QSize(600, 400)),
      m_names(names)
{
    setMinimumSize(600, 400);
    setWindowTitle(QStringLiteral("Project Template Chooser"));
    setFocusPolicy(Qt::StrongFocus);
    auto* header = new QHBoxLayout(headerFrame());
    header->setContentsMargins(10, 10, 10, 10);
    header->addWidget(new QLabel(heading.isEmpty() ? QStringLiteral("Select a template for the project '") +
                                                         projectName + QLatin1Char('\'')
                                                   : heading,
                                 headerFrame()));
    auto* main = new QVBoxLayout(mainFrame());
    main->setContentsMargins(20, 20, 20, 20);
    main->setSpacing(5);
    // The iterator keeps a pointer to m_names, the dialog's own copy, so the caller's list need
    // not outlive the constructor call.
    m_chooser = new ChoiceNarrowingWidget(new TemplateMatchIterator(templates, &m_names), mainFrame());
    m_chooser->searchBox()->setDescription(QStringLiteral("Search Project Templates"));
    main->addWidget(m_chooser);
    main->addSpacing(15);
    applyToAll = new QCheckBox(QStringLiteral("&Use template for all projects in the solution"), mainFrame());
    applyToAll->setChecked(true);
    main->addWidget(applyToAll);
    // The button frame comes with its row: margin 11, spacing 8.
    auto* buttons = qobject_cast<QHBoxLayout*>(buttonFrame()->layout());
    buttons->addStretch(100);
    auto* ok = new QPushButton(QStringLiteral("OK"), buttonFrame());
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), buttonFrame());
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_chooser->searchBox()->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
    m_chooser->setFocus();
    // Setting an empty text would change nothing in the search line, so the first list is then
    // asked for directly.
    if (!searchText.isEmpty())
        m_chooser->searchBox()->lineEdit()->setText(searchText);
    else
        m_chooser->updateMatches(false);
}

bool ProjectWindowTemplateNotFoundErrorHandler::chooseTemplate(ProjectTemplates* templates, const QString& projectName,
                                                               QString& templateName)
{
    // Once the box was ticked in an accepted dialog, later calls on this handler get lastChoice
    // without a dialog. loadSolution makes a new handler per load, so the answer ends with that
    // load.
    if (applyToAll) {
        templateName = lastChoice;
        return true;
    }
    const QStringList names = templates ? templates->templateNames() : QStringList();
    ProjectTemplateChooserDialog dialog(m_parent, templates, projectName, lastChoice, names, QString());
    // Cancelling leaves templateName, lastChoice and the tick as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    lastChoice = dialog.chooser()->selectedEntry().value;
    templateName = lastChoice;
    applyToAll = dialog.applyToAllBox()->isChecked();
    return true;
}
