#include "SearchWindowsInstaller.h"

#include "EditorFindDialogs.h"
#include "FindFilesDialog.h"
#include "FindWindow.h"

#include "editor/CodeEdit.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"

#include <QCheckBox>

namespace {

// The find-in-files part of the search service; what it does not answer goes
// to the service registered before it.
class FindInFilesService : public SearchService {
public:
    explicit FindInFilesService(SearchService* next) : m_next(next) {}

    QDialog* createFindFilesDialog(QWidget* parent) override { return new FindFilesDialog(parent); }

    void prepareFindInFiles(QDialog* dialog, const QString& text) override
    {
        if (auto* files = qobject_cast<FindFilesDialog*>(dialog))
            files->setFindText(text);
    }

    void runFindInFilesDialog(QDialog* dialog) override
    {
        auto* files = qobject_cast<FindFilesDialog*>(dialog);
        if (!files)
            return;
        files->focusFindText();
        files->exec();
    }

    void runFindInFiles(QDialog* dialog, const FindParameters& parameters) override
    {
        (void)dialog;
        if (FindWindow* window = FindWindow::instance())
            window->findInFiles(parameters);
    }

    void outlineShowFile(const Path& path) override
    {
        if (m_next)
            m_next->outlineShowFile(path);
    }
    void clearReferences() override
    {
        if (m_next)
            m_next->clearReferences();
    }
    void invalidateSymbols() override
    {
        if (m_next)
            m_next->invalidateSymbols();
    }
    void quickOpen(int location, QWidget* parent) override
    {
        if (m_next)
            m_next->quickOpen(location, parent);
    }
    void chooseConfiguration(QWidget* parent) override
    {
        if (m_next)
            m_next->chooseConfiguration(parent);
    }
    void chooseProject(QWidget* parent) override
    {
        if (m_next)
            m_next->chooseProject(parent);
    }
    bool replaceInSelection(QWidget* editor) const override
    {
        auto* code = dynamic_cast<CodeEdit*>(editor);
        auto* dialog = code ? qobject_cast<CodeEditFindDialog*>(code->findDialog) : nullptr;
        return dialog && dialog->inSelectionCheck() && dialog->inSelectionCheck()->isChecked();
    }
    void toggleBookmark(const Bookmark& location) override
    {
        if (m_next)
            m_next->toggleBookmark(location);
    }

private:
    SearchService* m_next;
};

} // namespace

void installSearchWindows(RezovoWindow* window)
{
    if (!window)
        return;
    auto* find = new FindWindow(window, window, "FindWindow");
    find->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::FindResults), find);
    static FindInFilesService service(services().search());
    services().setSearch(&service);
}
