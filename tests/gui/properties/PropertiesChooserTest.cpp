// The properties chooser over project values of a real solution: titles
// grouped by their groups without values or editors, and the description
// label for option and heading rows.

#include "GuiTestSupport.h"
#include "PropertyTestSolution.h"

#include "gui/lists/ListViewItems.h"
#include "gui/properties/PropertiesChooserDialog.h"
#include "gui/properties/PropertyListView.h"
#include "gui/properties/PropertyListViewItem.h"
#include "gui/style/RezovoFrame.h"
#include "project/options/PropertyValueList.h"

#include <QApplication>

#include <memory>

#include <gtest/gtest.h>

TEST(PropertiesChooser, DescriptionFollowsTheSelection)
{
    PropertyTestSolution solution;
    // Neither option starts with a description. Only the first gets one, through setDescription,
    // which gives the label one case with a paragraph and one without.
    auto option = [](const char* name, const char* title) {
        return std::make_unique<PropertyClass>(QString::fromLatin1(name), PropertyClass::String, QStringLiteral("Code"),
                                               QStringLiteral("Compiler"), QString::fromLatin1(title), QString(),
                                               QString(), 0);
    };
    // The option classes are declared before the value list and the dialog, so they outlive both
    // and the raw pointers taken from them stay good for the whole test.
    const auto optimisationClass = option("chooser_optimisation", "Optimization Level");
    const auto bareClass = option("chooser_bare", "Bare Option");
    PropertyClass* optimisation = optimisationClass.get();
    optimisation->setDescription(QStringLiteral("How hard the compiler tries."));
    PropertyClass* bare = bareClass.get();
    solution.set(solution.project(), optimisation, QStringLiteral("Debug"), QStringLiteral("-O2"));
    PropertyValueList values;
    values.append(solution.value(optimisation, QStringLiteral("Debug"), solution.project()));
    values.append(solution.value(bare, QStringLiteral("Debug"), solution.project()));

    PropertiesChooserDialog chooser(nullptr, &values);
    PropertyListView* list = chooser.listView();
    EXPECT_EQ(list->objectName(), QStringLiteral("properties-chooser-list-view"));
    EXPECT_FALSE(list->showValues());
    EXPECT_EQ(chooser.descriptionLabel()->objectName(), QStringLiteral("properties-chooser-description-label"));
    auto* title = chooser.findChild<RezovoLabel*>(QStringLiteral("properties-chooser-properties-label"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->buddy(), list);

    // Clears the old selection first, so exactly one row is selected each time and the label can
    // only follow that one.
    auto select = [list](Q3ListViewItem* item) {
        list->clearSelection();
        list->setSelected(item, true);
    };
    PropertyListViewItem* row = list->row(optimisation);
    ASSERT_NE(row, nullptr);
    // The parent is the group heading, which is selected further down, so the row must not sit at
    // the top level.
    ASSERT_NE(row->parent(), nullptr);
    list->setCurrentItem(row);
    select(row);
    // The title comes in bold and the description follows as its own paragraph. For the bare
    // option below, the paragraph tag has to vanish together with the missing text.
    EXPECT_EQ(chooser.descriptionLabel()->text(),
              QStringLiteral("<b>Optimization Level</b><p>How hard the compiler tries."));
    // No values and no in-place editors in a chooser.
    EXPECT_EQ(row->lineEdit(), nullptr);
    EXPECT_EQ(row->editButton(), nullptr);

    ASSERT_NE(list->row(bare), nullptr);
    select(list->row(bare));
    EXPECT_EQ(chooser.descriptionLabel()->text(), QStringLiteral("<b>Bare Option</b>"));

    // A heading stands for no option, so the label changes from the bare option's title to the
    // placeholder. Calling propertySelected with null takes the same case directly and must keep
    // that text, neither blanking it nor failing.
    select(row->parent());
    EXPECT_EQ(chooser.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));
    chooser.propertySelected(nullptr);
    EXPECT_EQ(chooser.descriptionLabel()->text(), QStringLiteral("<b>(No Property)</b>"));

    chooser.resize(400, 300);
    chooser.show();
    QApplication::processEvents();
    gui::saveScreenshot(&chooser);
}

TEST(PropertiesChooser, EmptyListShowsNothing)
{
    PropertyValueList values;
    PropertiesChooserDialog chooser(nullptr, &values);
    EXPECT_EQ(chooser.listView()->childCount(), 0);
    // With no row to select, the label stays empty; the "(No Property)" text belongs to a
    // selection that has no option.
    EXPECT_TRUE(chooser.descriptionLabel()->text().isEmpty());
    // A null list is accepted as well and gives the same empty view as a list without values.
    PropertiesChooserDialog unfilled(nullptr, nullptr);
    EXPECT_EQ(unfilled.listView()->childCount(), 0);
}
