#include "ProjectWindow.h"
#include "SourceControlStatusOptions.h"

#include "app/services/Services.h"
#include "app/services/SourceControl.h"
#include "app/services/SourceControlService.h"
#include "base/BuildIdentity.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/MainWindowInterface.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"

#include <QMutexLocker>
#include <QTimer>

PropertyClass* sccs_provider_name = nullptr;
PropertyClass* sccs_status = nullptr;
PropertyClass* sccs_provider_status = nullptr;
PropertyClass* sccs_locked = nullptr;
PropertyClass* sccs_in_conflict = nullptr;
PropertyClass* sccs_update_available = nullptr;
PropertyClass* sccs_different = nullptr;
PropertyClass* sccs_file_path = nullptr;
PropertyClass* sccs_working_file_path = nullptr;
PropertyClass* sccs_relative_file_path = nullptr;
PropertyClass* sccs_local_revision = nullptr;
PropertyClass* sccs_remote_revision = nullptr;
PropertyClass* sccs_last_author = nullptr;

namespace {

PropertyClass* statusOption(const char* name, unsigned type, const char* title, const QString& description)
{
    auto* option = new PropertyClass(QString::fromLatin1(name), type, QStringLiteral("Source Control"),
                                     QStringLiteral("(Source Control Status)"), QString::fromLatin1(title), description,
                                     QString(), 0);
    option->setLocked(true);
    return option;
}

QString statusYesNo(bool flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

void createSourceControlStatusOptions()
{
    if (sccs_provider_name)
        return;
    const QString ide = QString::fromUtf8(ideName());
    sccs_provider_name = statusOption("sccs_provider_name", PropertyClass::String, "Provider",
                                      QStringLiteral("The source control provider"));
    sccs_status = statusOption("sccs_status", PropertyClass::String, "Quandrel Status",
                               QStringLiteral("The source control status of the local file as viewed by %1.").arg(ide));
    sccs_provider_status =
        statusOption("sccs_provider_status", PropertyClass::String, "Provider Status",
                     QStringLiteral("The source control status of the local file reported by the provider."));
    sccs_locked = statusOption("sccs_locked", PropertyClass::Boolean, "Status: Locked?",
                               QStringLiteral("Is the file locked in the repository?"));
    sccs_in_conflict = statusOption("sccs_in_conflict", PropertyClass::Boolean, "Status: In Conflict?",
                                    QStringLiteral("Does the local file conflict with updates received?"));
    sccs_update_available = statusOption("sccs_update_available", PropertyClass::Boolean, "Status: Update Available?",
                                         QStringLiteral("Is there a more recent copy in the repository?"));
    sccs_different = statusOption("sccs_different", PropertyClass::Boolean, "Status: Modified?",
                                  QStringLiteral("Does the local file differ from the repository?"));
    sccs_file_path = statusOption("sccs_file_path", PropertyClass::String, "Path: Repository",
                                  QStringLiteral("The item's path in the repository."));
    sccs_working_file_path = statusOption("sccs_working_file_path", PropertyClass::String, "Path: Working Copy",
                                          QStringLiteral("The item's path in the working copy."));
    sccs_relative_file_path = statusOption("sccs_relative_file_path", PropertyClass::String, "Path: Relative",
                                           QStringLiteral("The item's path relative to the repository root."));
    sccs_local_revision = statusOption("sccs_local_revision", PropertyClass::String, "Revision: Local",
                                       QStringLiteral("The local revision of the file."));
    sccs_remote_revision = statusOption("sccs_remote_revision", PropertyClass::String, "Revision: Remote",
                                        QStringLiteral("The remote revision of the file."));
    sccs_last_author = statusOption("sccs_last_author", PropertyClass::String, "Last Author",
                                    QStringLiteral("The author of the last check in or commit."));
}

PropertyValueList* ProjectItem::propertyValues(const QString& configuration)
{
    if (!g_projectSystem)
        return nullptr;
    PropertyValueList* list = nullptr;
    if (m_kind == PathRow)
        list = g_projectSystem->filePropertyValues(m_path);
    else if (m_element)
        list = g_projectSystem->elementPropertyList(m_element, configuration);
    if (!list || !sourceControl.isKnown() || !sccs_provider_name)
        return list;

    const QMutexLocker lock(&::sourceControl().mutex());
    QString provider = services().sourceControl() ? services().sourceControl()->currentProviderName() : QString();
    if (provider.isEmpty())
        provider = QStringLiteral("None");
    QString repository;
    QString subPath;
    if (g_projectWindow) {
        repository = QString::fromLocal8Bit(g_projectWindow->repositoryInfo().url.c_str());
        subPath = QString::fromLocal8Bit(g_projectWindow->repositoryInfo().repositoryPath.c_str());
    }
    const int flags = sourceControl.flags;
    const QList<QPair<PropertyClass*, QString>> statusValues = {
        {sccs_provider_name, provider},
        {sccs_locked, statusYesNo(flags & SourceControlLocked)},
        {sccs_different, statusYesNo(flags & SourceControlModified)},
        {sccs_update_available, statusYesNo(flags & SourceControlUpdateAvailable)},
        {sccs_in_conflict, statusYesNo(flags & SourceControlConflict)},
        {sccs_status, sourceControl.statusText},
        {sccs_provider_status, sourceControl.providerStatus},
        {sccs_local_revision, sourceControl.localRevision},
        {sccs_remote_revision, sourceControl.remoteRevision},
        {sccs_last_author, sourceControl.lastAuthor},
        {sccs_file_path, repositoryPathOf(repository, subPath, sourceControl)},
        {sccs_working_file_path, filePathText()},
        {sccs_relative_file_path, branchRelativePathOf(subPath, sourceControl.relativePath)},
    };
    for (const auto& value : statusValues)
        list->appendUnique(new SimplePropertyValue(value.first, value.second));
    return list;
}

void ProjectWindow::filteringChanged()
{
    if (!m_sourceControlFilter->isOn())
        return;
    filterTimer->stop();
    filterTimer->start(100);
}
