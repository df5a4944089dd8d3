// The target device dialog over the stand-in probe library: headers, the
// vendor grouping, accepting by button, double click and Return, and the
// device's properties written into the project.

#include "GuiTestSupport.h"

#include "gui/properties/TargetSelectionDialog.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/SearchBox.h"
#include "gui/widgets/TargetSelectionWidget.h"
#include "project/macros/MacroTable.h"
#include "tests/project/TestProjectSystem.h"

#include "tests/support/ZqPaths.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Each test gets a solution S with one project, Blinky, both holding a Common configuration. That
// project is the element most dialogs here write into, and its own properties are what the tests
// read back.
class TargetSelectionDialogTest : public ::testing::Test, protected TreeBuilding {
protected:
    void SetUp() override
    {
        // The table is a global that may not exist yet. One created here is kept for later tests;
        // TearDown puts back only its macros.
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        // The copy has to be taken before the insert below, or TearDown would restore a map that
        // still holds this test's RezovoDir.
        saved = systemMacroTable->systemMacros;
        systemMacroTable->systemMacros.insert(QStringLiteral("RezovoDir"),
                                              QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo"));
        solution = element("solution", "S");
        system.solutionElement = solution;
        configuration(solution, "Common");
        project = child(solution, element("project", "Blinky"));
        configuration(project, "Common");
        solution->updateInheritedConfigurations();
    }
    void TearDown() override { systemMacroTable->systemMacros = saved; }

    // Index of the row showing the name, -1 when there is none.
    static int rowOf(RezovoListBox* list, const QString& name)
    {
        for (int index = 0; index < int(list->count()); ++index) {
            // Device rows under a vendor title start with a space, so the text is simplified
            // before comparing: " A1" is found as "A1".
            if (list->text(index).simplified() == name)
                return index;
        }
        return -1;
    }

    TestProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    MacroMap saved;
};

} // namespace

TEST_F(TargetSelectionDialogTest, HeaderAndDeviceGroups)
{
    TargetSelectionDialog plain(project, QStringLiteral("Common"));
    EXPECT_EQ(plain.headerTitleLabel()->text(), QStringLiteral("Select Target Device"));
    EXPECT_TRUE(plain.windowTitle().endsWith(QStringLiteral("Target Device")));
    EXPECT_STREQ(plain.metaObject()->className(), "TargetSelectionDialog");
    TargetSelectionDialog alternative(project, QStringLiteral("Common"), QStringLiteral("STM32X999"));
    EXPECT_EQ(alternative.headerTitleLabel()->text(), QStringLiteral("Select Alternative Target For STM32X999"));

    RezovoListBox* list = plain.targetList()->listBox();
    const int device = rowOf(list, QStringLiteral("STM32F407VG"));
    ASSERT_GE(device, 0);
    // Its vendor's title row is above it, with only names in between.
    int title = device - 1;
    // Device rows start with a space, so the first row above without one is the vendor's title.
    // The index is tested first so that text() is not asked for row -1.
    while (title >= 0 && list->text(title).startsWith(QLatin1Char(' ')))
        --title;
    ASSERT_GE(title, 0);
    EXPECT_EQ(list->text(title), QStringLiteral("STMicroelectronics"));
    EXPECT_EQ(rowOf(list, QStringLiteral("GD32VF103CB")), -1);
    gui::saveScreenshot(&plain);
}

TEST_F(TargetSelectionDialogTest, EmptyVendorKeepsItsPlace)
{
    QStringList names;
    QStringList vendors;
    // The two lists are matched by position. The empty entry between the two semicolons belongs to
    // B2; dropping it would give B2 the vendor Cyan and leave C3 without one.
    TargetSelectionDialog::splitDeviceLists("A1;B2;C3;", "Acme;;Cyan;", names, vendors);
    EXPECT_EQ(names, (QStringList{"A1", "B2", "C3"}));
    EXPECT_EQ(vendors, (QStringList{"Acme", "", "Cyan"}));
    // A vendor list that is too short is filled up with empty names, so both lists keep the same
    // length.
    TargetSelectionDialog::splitDeviceLists("A1;B2;", "Acme;", names, vendors);
    EXPECT_EQ(vendors, (QStringList{"Acme", ""}));
    // Surplus vendors are cut off: one device leaves one vendor.
    TargetSelectionDialog::splitDeviceLists("A1;", "Acme;Extra;More;", names, vendors);
    EXPECT_EQ(vendors, (QStringList{"Acme"}));
    // Both lists still hold entries from the call before, so this also shows that the results are
    // replaced and not appended to.
    TargetSelectionDialog::splitDeviceLists("", "", names, vendors);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(vendors.isEmpty());

    TargetSelectionWidget widget(true, false, false, true, {"A1", "B2", "C3"}, {"Acme", "", "Cyan"});
    widget.updateMatches(QString());
    QStringList rows;
    for (int index = 0; index < int(widget.listBox()->count()); ++index)
        rows << widget.listBox()->text(index);
    // B2 has no vendor, so it comes first and without a title row. The others follow under their
    // vendor's title.
    EXPECT_EQ(rows, (QStringList{" B2", "Acme", " A1", "Cyan", " C3"}));
}

TEST_F(TargetSelectionDialogTest, AcceptingAppliesTheDevice)
{
    enum Way { OkButton, DoubleClick, ReturnKey };
    for (Way way : {OkButton, DoubleClick, ReturnKey}) {
        SCOPED_TRACE(int(way));
        // The project is shared by the three passes. Without the removal, a value written by the
        // first pass would satisfy the check in the later ones.
        project->configurationChild(QStringLiteral("Common"))->removeProperty(QStringLiteral("arm_core_type"));
        TargetSelectionDialog dialog(project, QStringLiteral("Common"));
        RezovoListBox* list = dialog.targetList()->listBox();
        const int row = rowOf(list, QStringLiteral("STM32F407VG"));
        ASSERT_GE(row, 0);
        // exec() blocks until the dialog closes, so the input is queued first and runs inside the
        // dialog's event loop. Capturing by reference works because exec() returns while the
        // locals still exist.
        QTimer::singleShot(0, [&] {
            list->setCurrentItem(row);
            // The double click needs a point inside the viewport, so the row is scrolled into view
            // before its rectangle is read.
            list->ensureCurrentVisible();
            if (way == OkButton)
                dialog.findChild<QPushButton*>(QStringLiteral("button1"))->click();
            else if (way == DoubleClick)
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(list->item(row)).center());
            else
                QTest::keyClick(list, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.storeValue(), QStringLiteral("STM32F407VG"));
        EXPECT_EQ(own(project, "Common", QStringLiteral("arm_core_type")), QStringLiteral("Cortex-M4"));
    }
}

TEST_F(TargetSelectionDialogTest, CancelAndTypedNames)
{
    TargetSelectionDialog dialog(project, QStringLiteral("Common"));
    // The answer has to be arranged before exec(), which does not return until a button closes the
    // dialog.
    gui::answerModal(QStringLiteral("button2"));
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(own(project, "Common", QStringLiteral("arm_core_type")).isEmpty());

    // No row matches: the typed text is the answer, and an unknown name
    // changes nothing.
    dialog.targetList()->searchBox()->lineEdit()->setText(QStringLiteral("NoSuchChip"));
    // No events are processed between setText() and this check, so the list must be filtered
    // within the call itself.
    EXPECT_EQ(dialog.targetList()->listBox()->count(), 0u);
    EXPECT_EQ(dialog.storeValue(), QStringLiteral("NoSuchChip"));
    QTimer::singleShot(0, [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("button1"))->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(own(project, "Common", QStringLiteral("arm_core_type")).isEmpty());
}

// Without an element (or a project system) accepting only closes the dialog.
TEST_F(TargetSelectionDialogTest, AcceptingWithoutElementChangesNothing)
{
    TargetSelectionDialog dialog(nullptr, QStringLiteral("Common"));
    QTimer::singleShot(0, [&dialog] {
        RezovoListBox* list = dialog.targetList()->listBox();
        list->setCurrentItem(rowOf(list, QStringLiteral("STM32F407VG")));
        dialog.findChild<QPushButton*>(QStringLiteral("button1"))->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The chosen name is still reported, although there is no element to write it to.
    EXPECT_EQ(dialog.storeValue(), QStringLiteral("STM32F407VG"));
    // The fixture's project was not passed to the dialog and must stay untouched.
    EXPECT_TRUE(own(project, "Common", QStringLiteral("arm_core_type")).isEmpty());
}
