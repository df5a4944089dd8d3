// The colour-scheme page under pointer and key input through the X server: a
// style toggle clicked and a colour picked from a button's menu reach the
// stored setting.
#include "GuiTestSupport.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/options/ColorToolButton.h"
#include "gui/options/EditorColorSchemeOptions.h"
#include "project/options/EscapedList.h"
#include "tests/project/TableStringProvider.h"

#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

// Covers the way from the screen to the setting: real input changes the page's buttons,
// acceptValue stores the scheme as text, and the test parses that text again.
TEST_F(SettingsTest, ColorSchemePageTakesClicksAndMenuKeys)
{
    // The input tool sends its events through an X server, so other platforms could not receive
    // them.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ScopedStringProvider none(nullptr);
    EnvironmentSettings settings(false);
    setEnvironmentSettings(&settings);
    settings.initialize();

    EditorColorSchemeOptions page(nullptr);
    page.initializeWidget();
    page.setGeometry(100, 100, 420, 760);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const EditorColorSchemeOptions::Row keyword = page.rows()[ColorScheme::Keyword];
    const EditorColorSchemeOptions::Row selection = page.rows()[ColorScheme::Selection];
    auto* scroll = page.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The pointer can hit only what is on screen, so the row is scrolled into view and given a
    // moment to settle before its position is taken.
    scroll->ensureWidgetVisible(keyword.italic);
    QTest::qWait(50);
    const bool italicBefore = keyword.italic->isChecked();

    gui::Xdotool input;
    // The steps are collected here and carried out by run below. The pauses give the page time to
    // react.
    input.moveTo(keyword.italic->mapToGlobal(keyword.italic->rect().center())).sleep(200).click(1).sleep(200);
    // The button's menu opens on the press; the first Down highlights "Automatic".
    input.moveTo(selection.foreground->mapToGlobal(selection.foreground->rect().center())).sleep(200).click(1);
    input.sleep(500).key(QStringLiteral("Down")).sleep(150).key(QStringLiteral("Return")).sleep(200);
    EXPECT_TRUE(input.run());
    gui::saveScreenshot(&page);

    EXPECT_NE(keyword.italic->isChecked(), italicBefore);
    // "Automatic" is an invalid colour, not a particular one.
    EXPECT_FALSE(selection.foreground->color().isValid());
    page.acceptValue();
    const ColorScheme saved = parseColorScheme(splitEscapedList(settings.textEditorColorSchemeV4->value(), true));
    const ColorScheme& original = defineColorSchemes().first();
    EXPECT_EQ(saved.name, original.name);
    // The exclusive or flips the italic bit alone, so the check also fails if the click changed
    // another flag of the entry.
    EXPECT_EQ(saved.entries[ColorScheme::Keyword].flags,
              original.entries[ColorScheme::Keyword].flags ^ ColorSchemeEntry::Italic);
    EXPECT_FALSE(saved.entries[ColorScheme::Selection].foreground.isValid());
}
