#include "ConfigurationEditors.h"

#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"

#include "images/Pixmaps.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/options/PropertyValue.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegExp>
#include <QSet>

namespace {

struct ConfigurationCheckRows {
    QLabel* element = nullptr;
    QLabel* configuration = nullptr;
    RezovoListView* list = nullptr;
};

// The element, configuration, title and check-list rows of both editors.
ConfigurationCheckRows addConfigurationCheckRows(QWidget* parent, QGridLayout* grid, int row,
                                                 const QString& elementWord, const QString& title)
{
    ConfigurationCheckRows rows;
    grid->addWidget(new QLabel(elementWord, parent), row, 0);
    rows.element = new QLabel(parent);
    grid->addWidget(rows.element, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Configuration:"), parent), row + 1, 0);
    rows.configuration = new QLabel(parent);
    grid->addWidget(rows.configuration, row + 1, 1);
    grid->addWidget(new QLabel(title, parent), row + 2, 0, 1, 2);

    auto* list = new RezovoListView(parent, "configurations");
    list->addColumn(QStringLiteral("Configuration"));
    list->header()->hide();
    list->setSorting(-1);
    list->setFixedWidth(450);
    list->setColumnWidth(0, 450);
    list->setMinimumHeight(200);
    list->setAllColumnsShowFocus(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->addWidget(list, row + 3, 0, 1, 2);
    for (int r = row; r <= row + 3; ++r)
        grid->setRowStretch(r, 0);
    rows.list = list;
    return rows;
}

RezovoListViewItem* appendConfigurationCheckRow(RezovoListView* list, const QString& name, bool checkable)
{
    auto* item = new RezovoListViewItem(list, list->lastItem(), name);
    item->setPixmap(0, *buildConfigurationsIcon());
    item->setCheckable(checkable);
    return item;
}

QStringList checkedConfigurationRows(RezovoListView* list)
{
    QStringList names;
    if (!list)
        return names;
    for (Q3ListViewItem* at = list->firstChild(); at; at = at->nextSibling()) {
        auto* item = dynamic_cast<RezovoListViewItem*>(at);
        if (item && item->isCheckable() && item->isChecked())
            names.append(item->text(0));
    }
    return names;
}

} // namespace

ConfigurationCheckListEditor::ConfigurationCheckListEditor(PropertyValue* value, QWidget* parent, const char* name,
                                                           const QString& elementWord, const QString& listTitle)
    : PropertyEditor(value, parent, name), m_elementWord(elementWord), m_listTitle(listTitle)
{
}

void ConfigurationCheckListEditor::createEditingWidget(QGridLayout* grid, int row)
{
    const ConfigurationCheckRows rows = addConfigurationCheckRows(mainFrame(), grid, row, m_elementWord, m_listTitle);
    m_elementLabel = rows.element;
    m_configurationLabel = rows.configuration;
    m_list = rows.list;
    m_list->setFocus();
    connect(m_list, QOverload<Q3ListViewItem*>::of(&Q3ListView::doubleClicked), this,
            &ConfigurationCheckListEditor::doubleClicked);
    connect(m_list, &Q3ListView::spacePressed, this, &ConfigurationCheckListEditor::doubleClicked);
    // The list takes Return from the dialog's default button.
    connect(m_list, &Q3ListView::returnPressed, this, &ConfigurationCheckListEditor::accept);
    // The list has already flipped the box it reports.
    connect(m_list, &RezovoListView::checkboxClicked, this, [](Q3ListViewItem* item) {
        if (item)
            item->repaint();
    });
}

void ConfigurationCheckListEditor::doubleClicked(Q3ListViewItem* at)
{
    auto* item = dynamic_cast<RezovoListViewItem*>(at);
    if (!item || !item->isCheckable())
        return;
    item->setChecked(!item->isChecked());
    item->repaint();
}

bool ConfigurationCheckListEditor::showElementOf(PropertyValue* value)
{
    auto* projectValue = dynamic_cast<ProjectPropertyValue*>(value);
    m_element = projectValue ? projectValue->element() : nullptr;
    m_list->clear();
    if (!m_element) {
        m_elementLabel->clear();
        m_configurationLabel->clear();
        return false;
    }
    m_elementLabel->setText(m_element->name());
    m_configurationLabel->setText(projectValue->configuration());
    return true;
}

BatchBuildConfigurationsEditor::BatchBuildConfigurationsEditor(PropertyValue* value, QWidget* parent, const char* name)
    : ConfigurationCheckListEditor(value, parent, name, QStringLiteral("Project:"),
                                   QStringLiteral("Batch build in these configurations:"))
{
    setCaption(QStringLiteral("Batch Build Configurations"));
    setupDialog(false);
}

void BatchBuildConfigurationsEditor::loadValue(PropertyValue* value)
{
    PropertyEditor::loadValue(value);
    m_entries.clear();
    if (!showElementOf(value))
        return;
    const QString configuration = static_cast<ProjectPropertyValue*>(value)->configuration();
    if (g_projectSystem) {
        m_entries = g_projectSystem
                        ->inheritedPropertyValue(m_element, g_projectSystem->builtin.batch_build_configurations,
                                                 configuration, nullptr)
                        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    const QStringList candidates = configurationNames(g_projectSystem, m_element, ListPlatformVisible);
    const QStringList selected = expandBatchBuildConfigurations(g_projectSystem, m_element, configuration);
    for (const QString& candidate : candidates)
        appendConfigurationCheckRow(m_list, candidate, true)->setChecked(selected.contains(candidate));
}

QString BatchBuildConfigurationsEditor::storeValue()
{
    const QStringList checked = checkedConfigurationRows(m_list);
    QStringList shown;
    for (Q3ListViewItem* at = m_list->firstChild(); at; at = at->nextSibling())
        shown.append(at->text(0));

    // Entries the list cannot show stay while the user leaves what they
    // select alone: a wildcard while all its matches are checked, a lone
    // "Common" while nothing is.
    QSet<QString> covered;
    QSet<QString> keptPatterns;
    for (const QString& entry : qAsConst(m_entries)) {
        if (!entry.contains(QLatin1Char('*')))
            continue;
        const QRegExp pattern(entry, Qt::CaseSensitive, QRegExp::Wildcard);
        QStringList matches;
        for (const QString& name : qAsConst(shown)) {
            if (pattern.exactMatch(name))
                matches.append(name);
        }
        bool allChecked = true;
        for (const QString& name : qAsConst(matches))
            allChecked = allChecked && checked.contains(name);
        if (!allChecked)
            continue;
        keptPatterns.insert(entry);
        for (const QString& name : qAsConst(matches))
            covered.insert(name);
    }
    const bool keepCommon =
        m_entries.size() == 1 && m_entries.first() == commonConfigurationName() && checked.isEmpty();
    if (keptPatterns.isEmpty() && !keepCommon)
        return checked.join(QLatin1Char(';'));

    QStringList result;
    // Names a kept pattern selects are not written again.
    QSet<QString> emitted = covered;
    auto appendOnce = [&](const QString& name) {
        if (!emitted.contains(name)) {
            result.append(name);
            emitted.insert(name);
        }
    };
    for (const QString& entry : qAsConst(m_entries)) {
        if (keptPatterns.contains(entry) || keepCommon) {
            result.append(entry);
            continue;
        }
        if (entry.contains(QLatin1Char('*')))
            continue;
        for (const QString& name : qAsConst(checked)) {
            if (name.compare(entry, Qt::CaseInsensitive) != 0)
                continue;
            appendOnce(name);
            break;
        }
    }
    for (const QString& name : checked)
        appendOnce(name);
    return result.join(QLatin1Char(';'));
}

InheritedConfigurationEditor::InheritedConfigurationEditor(PropertyValue* value, QWidget* parent, const char* name)
    : ConfigurationCheckListEditor(value, parent, name, QStringLiteral("Solution:"),
                                   QStringLiteral("Combines these configurations:"))
{
    setCaption(QStringLiteral("Inherited Configurations"));
    setupDialog(false);
}

void InheritedConfigurationEditor::loadValue(PropertyValue* value)
{
    PropertyEditor::loadValue(value);
    if (!showElementOf(value))
        return;
    const QStringList current = value->valueOrDefault(false);
    const QMap<QString, ProjectElement*>& configurations = m_element->configurationMap();
    for (auto it = configurations.cbegin(); it != configurations.cend(); ++it) {
        if (it.key() == commonConfigurationName() || !isPrivateConfiguration(it.value()))
            continue;
        appendConfigurationCheckRow(m_list, it.key(), true)->setChecked(current.contains(it.key()));
    }
    if (!m_list->firstChild())
        appendConfigurationCheckRow(m_list, QStringLiteral("(None)"), false)->setEnabled(false);
}

QString InheritedConfigurationEditor::storeValue()
{
    return checkedConfigurationRows(m_list).join(QLatin1Char(';'));
}
