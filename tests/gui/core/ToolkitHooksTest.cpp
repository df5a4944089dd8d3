// The toolkit's hooks: harmless defaults before the layers above exist, and
// the main window's operations once a (fake) main window is published.

#include "gui/core/ToolkitHooks.h"
#include "gui/core/ToolkitInterfaces.h"

#include "base/BuildIdentity.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Calls the toolkit's free functions in two situations: with nothing published, where they give
// empty or null results, and with a fake installed, where the call must arrive at it. The fake
// window appends each operation to one list, so order and arguments are compared in a single step.
// What is published is shared by the whole process: the first test needs a state without a main
// window, and the later ones leave none behind, since the window withdraws on destruction and the
// find runner is set back to null.
class FakeMainWindow : public MainWindowInterface {
public:
    QIcon windowIcon() const override { return icon; }
    void showWindow(const QString& name) override { calls << QStringLiteral("show ") + name; }
    void hideWindow(const QString& name) override { calls << QStringLiteral("hide ") + name; }
    void toggleWindow(const QString& name) override { calls << QStringLiteral("toggle ") + name; }
    void focusWindow(const QString& name) override { calls << QStringLiteral("focus ") + name; }
    QWidget* activeEditWidget() const override { return editor; }

    QIcon icon;
    QWidget* editor = nullptr;
    QStringList calls;
};

// The increment comes before the comparison, so the first call already answers true and leaves
// count at 1.
class CountingFind : public FindInterface {
public:
    bool find(const QRegExp&, bool, bool) override { return ++count > 0; }
    int count = 0;
};

// A free function has no object to keep a count in, so the count lives beside it for the life of
// the process.
int hookFindRuns = 0;
void hookFindRunner(FindInterface* target)
{
    ++hookFindRuns;
    target->find(QRegExp(QStringLiteral("x")), false, false);
}

} // namespace

TEST(ToolkitHooks, DefaultsBeforeTheUpperLayersExist)
{
    ASSERT_EQ(mainWindowInterface(), nullptr);
    EXPECT_EQ(productCaptionPrefix(),
              QStringLiteral("%1 V%2").arg(QString::fromUtf8(ideName()), QString::fromUtf8(versionString())));
    EXPECT_TRUE(mainWindowIcon().isNull());
    EXPECT_EQ(activeEditWidget(), nullptr);
    EXPECT_EQ(newTextEditor(QStringLiteral("a"), {QStringLiteral("x")}), nullptr);
    // These two have no result to check; without a main window they just have to return.
    showWindow(QStringLiteral("Build Log"));
    toggleWindow(QStringLiteral("Build Log"));
    EXPECT_TRUE(guiMessage(QStringLiteral("Anything.caption")).isEmpty());
    EXPECT_TRUE(vendorLogo(QStringLiteral("ACME")).isNull());
    CountingFind find;
    runFindDialog(&find);
    // With no runner set the target is not called at all.
    EXPECT_EQ(find.count, 0);
}

TEST(ToolkitHooks, MainWindowOperationsReachThePublishedWindow)
{
    // Declared outside the block so that it outlives the window, which keeps a plain pointer to
    // it.
    QWidget editor;
    {
        FakeMainWindow window;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        window.icon = QIcon(pixmap);
        window.editor = &editor;
        setMainWindowInterface(&window);
        EXPECT_FALSE(mainWindowIcon().isNull());
        EXPECT_EQ(activeEditWidget(), &editor);
        showWindow(QStringLiteral("A"));
        hideWindow(QStringLiteral("B"));
        toggleWindow(QStringLiteral("C"));
        focusWindow(QStringLiteral("D"));
        EXPECT_EQ(window.calls, QStringList({QStringLiteral("show A"), QStringLiteral("hide B"),
                                             QStringLiteral("toggle C"), QStringLiteral("focus D")}));
    }
    // A destroyed main window withdraws itself.
    EXPECT_EQ(mainWindowInterface(), nullptr);
}

TEST(ToolkitHooks, SettingsAndLaterSubsystems)
{
    EXPECT_EQ(toolkitSetting(QStringLiteral("Hooks/Unset"), QStringLiteral("d")), QStringLiteral("d"));
    setToolkitSetting(QStringLiteral("Hooks/Text"), QStringLiteral("v"));
    EXPECT_EQ(toolkitSetting(QStringLiteral("Hooks/Text")), QStringLiteral("v"));
    EXPECT_TRUE(toolkitBoolSetting(QStringLiteral("Hooks/Flag"), true));
    setToolkitBoolSetting(QStringLiteral("Hooks/Flag"), false);
    // The default passed is true, so false can only come from the stored value.
    EXPECT_FALSE(toolkitBoolSetting(QStringLiteral("Hooks/Flag"), true));

    CountingFind find;
    setFindDialogRunner(hookFindRunner);
    runFindDialog(&find);
    setFindDialogRunner(nullptr);
    EXPECT_EQ(hookFindRuns, 1);
    EXPECT_EQ(find.count, 1);
}
