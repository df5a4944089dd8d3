// A tool run into a real build-log pane: gcc's error becomes an entry
// located on its line, and the run ends with its "Finished " row.

#include "GuiTestSupport.h"
#include "ToolTestSupport.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/output/BuildTools.h"
#include "gui/output/OutputWindow.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Only pane creation differs from the base window, which registers itself as the main window, so
// tool output lands in a real BuildLog instead of a recording one.
class BuildLogPaneWindow : public ToolTestWindow {
public:
    BuildLogInterface* createBuildLogPane(const QString& name) override
    {
        // A second request for the same name destroys the earlier log, and pointers handed out for
        // it go stale.
        auto& pane = logs[name];
        pane = std::make_unique<BuildLog>(nullptr, "tool-pane");
        return pane.get();
    }
    std::map<QString, std::unique_ptr<BuildLog>> logs;
};

// Takes the last sibling, then repeats among its children, so the result is the bottom row of the
// whole tree. Null comes back only for null input.
Q3ListViewItem* toolLastRow(Q3ListViewItem* item)
{
    Q3ListViewItem* last = nullptr;
    for (; item; item = item->nextSibling())
        last = item;
    if (last && last->firstChild())
        return toolLastRow(last->firstChild());
    return last;
}

TEST(ToolBuildLog, GccErrorIsLocatedOnItsLineThenFinished)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        GTEST_SKIP() << "gcc is not installed";
    ToolTestWorkspace w;
    BuildLogPaneWindow window;
    ProjectElement* file = w.addFile(QStringLiteral("bad file.c"), "int f(void)\n{\n    return missing;\n}\n");
    ExternalTool tool(QPixmap(), QStringLiteral("Checking"),
                      QStringLiteral("gcc -fsyntax-only $(DEFINES) $(INCLUDES) \"$(InputPath)\""),
                      QStringLiteral("*.c"), true, nullptr, "Tool.GccPane");
    tool.setText(QStringLiteral("GCC Pane"));
    tool.setTarget(file, QStringLiteral("Debug"));
    tool.execute();

    // Panes are keyed by the text set with setText, not by the title "Checking" or the name
    // "Tool.GccPane".
    ASSERT_EQ(window.logs.count(QStringLiteral("GCC Pane")), 1u);
    BuildLog* log = window.logs[QStringLiteral("GCC Pane")].get();
    int located = 0;
    for (int i = 0; i < log->entryCount(); ++i)
        if (log->entry(i).kind == BookmarkError) {
            ++located;
            EXPECT_EQ(log->entry(i).line, 3);
            EXPECT_TRUE(log->entry(i).path.endsWith(QLatin1String("bad file.c")));
            EXPECT_TRUE(log->entry(i).title.contains(QLatin1String("missing")));
        }
    EXPECT_EQ(located, 1);
    EXPECT_EQ(log->errorCount(), 1);
    // Rows are read right after execute() returns, so the run has to be over by then.
    Q3ListViewItem* last = toolLastRow(log->listView()->firstChild());
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->text(0).startsWith(QLatin1String("Finished "))) << last->text(0).toStdString();
}

} // namespace
