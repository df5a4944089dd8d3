/*
 * Exercises configuration rows in a list view and the form that a property sheet builds from a
 * value list, using real widgets. The row test sends each edit through the in-place editor with a
 * key press, then looks at the row's text and visibility and at the names the recorder has
 * collected. The sheet test fills a list with definitions and values, reads the resulting grid
 * back as strings, and then asks the acceptors to write. In both tests the order of steps matters,
 * because later checks build on the state that earlier ones leave behind.
 */
#include "GuiTestSupport.h"
#include "RenameRecorder.h"
#include "gui/lists/RezovoListView.h"
#include "gui/properties/BooleanPropertyAcceptors.h"
#include "gui/properties/ConfigurationListViewItem.h"
#include "gui/properties/PropertyAcceptors.h"
#include "gui/properties/PropertySheet.h"
#include "gui/style/RezovoFrame.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The view is declared before the recorder that receives its address, so it is constructed first
// and destroyed last.
struct ConfigurationRowList {
    ConfigurationRowList() : recorder(&lv)
    {
        lv.addColumn(QStringLiteral("Name"));
        lv.resize(300, 200);
        lv.show();
        heading = new RezovoListViewItem(&lv, nullptr, QStringLiteral("Public Configurations"));
        heading->setOpen(true);
    }

    // Renames the row in place and ends with the key (Return or Escape).
    void rename(ConfigurationListViewItem* row, const QString& text, Qt::Key key)
    {
        // Renaming has to be enabled for every edit, because a finished edit switches it off
        // again, as the test confirms on the existing row.
        row->setRenameEnabled(0, true);
        row->startRename(0);
        auto* editor = lv.viewport()->findChild<QLineEdit*>();
        // A fatal assertion returns only from this helper; the calling test records the failure
        // and carries on.
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, key);
        QApplication::processEvents();
    }

    RezovoListView lv;
    RenameRecorder recorder;
    RezovoListViewItem* heading = nullptr;
};

} // namespace

// The accepted rename has to stay last: it leaves the list empty, so the heading and row pointers
// must not be used after it.
TEST(ConfigurationRows, NamesAreConfirmedOrRestoredAndEmptyNewRowsHide)
{
    ConfigurationRowList list;
    auto* existing = new ConfigurationListViewItem(list.heading, QStringLiteral("Debug"), &list.recorder);
    auto* fresh = new ConfigurationListViewItem(list.heading, QString(), &list.recorder);
    EXPECT_EQ(existing->parent(), list.heading);
    EXPECT_EQ(fresh->parent(), list.heading);
    EXPECT_EQ(list.heading->childCount(), 2);
    EXPECT_EQ(existing->originalName(), QStringLiteral("Debug"));

    // An empty name: the new row hides, the existing one keeps its name.
    list.rename(fresh, QString(), Qt::Key_Return);
    EXPECT_FALSE(fresh->isVisible());
    list.rename(existing, QStringLiteral("   "), Qt::Key_Escape);
    EXPECT_TRUE(existing->isVisible());
    EXPECT_EQ(existing->text(0), QStringLiteral("Debug"));
    list.rename(existing, QString(), Qt::Key_Return);
    EXPECT_EQ(existing->text(0), QStringLiteral("Debug"));
    EXPECT_FALSE(existing->renameEnabled(0));
    // None of the three edits so far reached the recorder: two ended with an empty name and one
    // with Escape.
    EXPECT_TRUE(list.recorder.names.isEmpty());

    // Cancelling a new row hides it.
    auto* cancelled = new ConfigurationListViewItem(list.heading, QString(), &list.recorder);
    // The typed text is not empty, so it is the Escape key that hides this row, not a missing
    // name.
    list.rename(cancelled, QStringLiteral("Typed"), Qt::Key_Escape);
    EXPECT_FALSE(cancelled->isVisible());
    EXPECT_TRUE(list.recorder.names.isEmpty());

    // A name goes to the editor, which may rebuild its list from there.
    list.rename(existing, QStringLiteral("Release"), Qt::Key_Return);
    EXPECT_EQ(list.recorder.names, QStringList{QStringLiteral("Release")});
    EXPECT_EQ(list.lv.firstChild(), nullptr);
}

namespace {

// A plain value the test keeps, unlocked.
class SheetTestValue : public SimplePropertyValue {
public:
    SheetTestValue(PropertyClass* definition, const QString& text) : SimplePropertyValue(definition, text)
    {
        // The test holds these values in unique_ptrs, so a list that also deleted them would free
        // them twice.
        m_ownedByList = false;
        m_locked = false;
    }
};

} // namespace

TEST(PropertySheet, GroupsGetTitlesAndOptionsGetLabelsAndAcceptors)
{
    // Destruction runs in reverse order: the list goes first, then the values it points to, then
    // the definitions those values refer to.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    std::vector<std::unique_ptr<PropertyValue>> owned;
    PropertyValueList values;
    // Creates a definition and its value, stores both in the owning vectors and appends the value
    // to the list. The returned pointer survives later calls, since a growing vector moves the
    // unique_ptrs and not the objects they hold.
    const auto add = [&](const char* name, unsigned type, const char* group, const char* title, const QString& text,
                         const char* page = "Editor") {
        classes.emplace_back(new PropertyClass(QLatin1String(name), type, QLatin1String(page), QLatin1String(group),
                                               QLatin1String(title), QString(), QString(), 0));
        owned.emplace_back(new SheetTestValue(classes.back().get(), text));
        values.append(owned.back().get());
        return owned.back().get();
    };
    PropertyValue* wrap = add("wrap", PropertyClass::Boolean, "Display", "Wrap Lines", QStringLiteral("Yes"));
    PropertyValue* width = add("width", PropertyClass::Integer, "Display", "Tab Width", QStringLiteral("4"));
    add("colour", PropertyClass::Color, "Display", "Colour", QStringLiteral("#ff0000"));
    PropertyValue* name = add("name", PropertyClass::String, "Files", "Backup Name", QStringLiteral("a.bak"));
    // This value belongs to another page, so the expected rows leave it out.
    add("other", PropertyClass::String, "Files", "Elsewhere", QStringLiteral("x"), "Other Page");
    // Added after a "Files" value, yet expected under "Display", which shows that rows are
    // collected by group and not simply in list order.
    PropertyValue* mode = add("mode", PropertyClass::Enumeration, "Display", "Mode", QStringLiteral("Fast"));
    // Relies on the last definition being the one for "mode", so it must directly follow that
    // call.
    classes.back()->setChoices({QStringLiteral("Fast"), QStringLiteral("Small")});
    add("empty", PropertyClass::Enumeration, "Files", "No Choices", QString());
    add("list", PropertyClass::StringList, "Files", "Paths", QStringLiteral("a;b"));

    PropertySheet sheet(nullptr, &values, QStringLiteral("Editor"));
    sheet.resize(700, 500);
    sheet.show();
    QApplication::processEvents();
    EXPECT_FALSE(gui::saveScreenshot(&sheet).isEmpty());
    auto* grid = qobject_cast<QGridLayout*>(sheet.layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->spacing(), 5);
    EXPECT_EQ(grid->columnMinimumWidth(0), 25);
    EXPECT_EQ(grid->columnStretch(2), 100);

    // Column 1 (or the title spanning 0 and 1) and column 2, row by row.
    QStringList rows;
    // A row with neither title nor label adds an empty string, so a stray blank row would make the
    // comparison fail.
    for (int row = 0; row < grid->rowCount(); ++row) {
        QLayoutItem* left = grid->itemAtPosition(row, 1);
        QLayoutItem* right = grid->itemAtPosition(row, 2);
        QString text;
        if (auto* title = qobject_cast<TitleLabel*>(left ? left->widget() : nullptr)) {
            text = QStringLiteral("# ") + title->text();
            EXPECT_EQ(title->palette().color(title->foregroundRole()), QColor(0, 128, 0));
            // Only headings below the first reserve extra height: "Display" in row 0 has minimum
            // 0, while "Files" in row 4, after three options, has 50.
            EXPECT_EQ(grid->rowMinimumHeight(row), row == 0 ? 0 : 50) << row;
        } else if (auto* label = qobject_cast<QLabel*>(left ? left->widget() : nullptr)) {
            // Joins label and editor class, for example "Tab Width:
            // |IntegerSpinBoxPropertyAcceptor". The enumeration without choices shows up as a
            // plain QWidget.
            text = label->text() + QLatin1Char('|') + QLatin1String(right->widget()->metaObject()->className());
        }
        rows.append(text);
    }
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("# Display"),
                        QStringLiteral("Wrap Lines:  |BooleanCheckBoxPropertyAcceptor"),
                        QStringLiteral("Tab Width:  |IntegerSpinBoxPropertyAcceptor"),
                        QStringLiteral("Mode:  |StringComboBoxPropertyAcceptor"),
                        QStringLiteral("# Files"),
                        QStringLiteral("Backup Name:  |StringLineEditPropertyAcceptor"),
                        QStringLiteral("No Choices:  |QWidget"),
                        QStringLiteral("Paths:  |StringLineEditPropertyAcceptor"),
                    }));
    // The first line edit found is the one for "Backup Name", as the checks on that value below
    // depend on; with no match, value(0) gives null.
    auto* line = sheet.findChildren<StringLineEditPropertyAcceptor*>().value(0);
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->minimumWidth(), 400);

    // The sheet writes nothing; its acceptors do when asked.
    line->setText(QStringLiteral("b.bak"));
    EXPECT_EQ(name->value(), QStringLiteral("a.bak"));
    for (QWidget* child : sheet.findChildren<QWidget*>()) {
        // The cast goes sideways from QWidget to the interface and gives null for widgets that do
        // not implement it, such as labels.
        if (auto* acceptor = dynamic_cast<PropertyAcceptorInterface*>(child))
            acceptor->acceptValue();
    }
    EXPECT_EQ(name->value(), QStringLiteral("b.bak"));
    // The untouched acceptors were asked to write as well, so these checks show that an unedited
    // value comes through unchanged.
    EXPECT_TRUE(wrap->boolValue());
    EXPECT_EQ(width->value(), QStringLiteral("4"));
    EXPECT_EQ(mode->value(), QStringLiteral("Fast"));

    // No values: an empty form.
    PropertySheet empty(nullptr, nullptr, QString());
    EXPECT_EQ(empty.findChildren<QLabel*>().size(), 0);
}
