#include "LanguageSupport.h"

#include "SourceFormatting.h"

#include "LanguageSettings.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "editor/clang/ClangInterface.h"
#include "editor/tokenizers/CodeEditRegistration.h"
#include "editor/tokenizers/CodeEditRegistry.h"
#include "gui/core/MainWindowInterface.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Path.h"
#include "toolchains/DravonGCCProjectSystem.h"

namespace {

class CodeEditLanguageService : public LanguageService {
public:
    bool codeIndexAvailable() const override { return languageClangInterface() != nullptr; }
    bool codeIndexBusy() const override
    {
        ClangInterface* clang = languageClangInterface();
        return clang && clang->isBusy();
    }
    void cancelCodeIndex() override
    {
        if (ClangInterface* clang = languageClangInterface())
            clang->cancel();
    }
    void applyFormattingStyle(const QString& style) override { ::applyFormattingStyle(style); }
};

} // namespace

void installLanguageSupport(RezovoWindow* window)
{
    // The registry keeps what it holds to the end of the process: register once.
    static bool registered = false;
    if (!registered) {
        registered = true;
        registerMainWindowCodeEditParsers();
        registerEditionCodeEditParsers();
    }
    buildLanguageSettingsTable();
    static CodeEditLanguageService service;
    (void)window;
    services().setLanguage(&service);
}

ClangInterface* languageClangInterface()
{
    return isClangSupported() ? g_clangInterface : nullptr;
}

QString languageBuildConfiguration()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->buildConfiguration() : QString();
}

ProjectElement* languageFileElement(const Path& path)
{
    if (!g_projectSystem || !g_projectSystem->solution() || path.isEmpty())
        return nullptr;
    ProjectElement* element =
        g_projectSystem->findElementByPath(g_projectSystem->solution(), languageBuildConfiguration(), path.toString());
    return element && element->isFile() ? element : nullptr;
}

bool languageDebugging()
{
    MainWindowInterface* window = mainWindowInterface();
    const int state = window ? window->environmentState() : RezovoWindow::Idle;
    return state == RezovoWindow::Running || state == RezovoWindow::Stopped;
}
