// File comparison in the main window: the New File Comparison command opens
// the document in the editor group with its status-bar messages, closing it
// leaves nothing behind, and the difference dialog runs through the
// source-control service.
#include "DiffViewTestSupport.h"
#include "MainWindowTestSupport.h"

#include "tests/vcs/linediff/DiffOracles.h"

#include "vcs/diff/DiffDialog.h"
#include "vcs/diff/DiffDocument.h"
#include "vcs/diff/FileComparison.h"

#include "app/services/DocumentFactories.h"
#include "gui/docking/WindowGroup.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoStatusBar.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace difftest;

// Exercises file comparison through the main window instead of through a bare document. The
// fixture installs it in a new window before the build slots are created and the window is
// connected; a command or a service call then opens the document or the dialog. Documents are
// found as descendants of the window, however deep they are docked, and their messages are read
// from its status bar.
class FileComparisonTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        makeWindow();
        installFileComparison(window.get());
        window->createBuildSlots();
        StartUp::connectWindow(window.get());
    }

    void TearDown() override
    {
        // The registration is made by a free function that takes no window, so it does not go away
        // with this one. Clearing it here keeps it from reaching the next test; the test that has
        // already cleared it passes through here a second time.
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Diff), nullptr);
        MainWindowTest::TearDown();
    }

    QString file(const char* name, const QByteArray& contents)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, contents));
        return path;
    }

    QList<DiffDocument*> documents() const { return window->findChildren<DiffDocument*>(); }

    QTemporaryDir dir;
};

TEST_F(FileComparisonTest, NewFileComparisonOpensADocumentThatReportsToTheStatusBar)
{
    window->resize(900, 600);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The command goes to the focus widget's chain, which ends at the window.
    window->setFocus();
    emit action("NewFileComparison")->activated();
    ASSERT_EQ(documents().size(), 1);
    DiffDocument* document = documents().first();
    EXPECT_EQ(document->windowTitle(), QStringLiteral("File Comparison"));
    EXPECT_FALSE(document->windowIcon().isNull());
    EXPECT_TRUE(document->testAttribute(Qt::WA_DeleteOnClose));
    WindowGroup* group = window->windowGroupOf(document);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->documents().contains(document));
    EXPECT_EQ(group->currentWindow(), document);
    EXPECT_TRUE(document->isVisible());
    EXPECT_TRUE(document->leftEntry()->lineEdit()->hasFocus());

    document->setLeftFileName(file("old.c", "int a;\nint b;\nint c;\n"));
    document->setRightFileName(file("new.c", "int a;\nint B;\nint c;\nint d;\n"));
    document->refresh();
    // The first difference is located once the panes are filled.
    QApplication::processEvents();
    RezovoStatusBar* statusBar = window->rezovoStatusBar();
    EXPECT_EQ(statusBar->currentMessage(), QStringLiteral("Lines changed"));
    document->nextDifference();
    EXPECT_EQ(statusBar->currentMessage(), QStringLiteral("Lines inserted"));
    document->nextDifference();
    EXPECT_EQ(statusBar->currentMessage(), QStringLiteral("No more differences"));
    gui::saveScreenshot(window.get());

    // A second command opens a second document.
    emit action("NewFileComparison")->activated();
    ASSERT_EQ(documents().size(), 2);

    QPointer<DiffDocument> closed = document;
    document->close();
    // Closing only schedules the deletion, and no event loop is running here to carry it out, so
    // the deferred deletes are sent by hand. The QPointer then turns null, whereas the plain
    // document pointer would dangle.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(documents().size(), 1);
    EXPECT_FALSE(group->allWindows().contains(closed.data()));
}

TEST_F(FileComparisonTest, WithoutTheFactoryTheCommandOpensNothing)
{
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Diff), nullptr);
    // Calls the slot by name, so the outcome depends on the missing factory and not on whether the
    // command is enabled.
    QMetaObject::invokeMethod(window.get(), "toolDiffClicked");
    EXPECT_TRUE(documents().isEmpty());
}

TEST_F(FileComparisonTest, TheServiceRunsTheDifferenceDialogModally)
{
    QString caption;
    QString header;
    QStringList labels;
    int differences = -1;
    bool wasModal = false;
    // Queued before the call that blocks, this runs inside the dialog's own event loop. It copies
    // out what the checks need and then clicks a button, which ends the loop and lets
    // runDiffDialog return. Captured references stay valid because the test function is still
    // waiting in that call.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<DiffDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        wasModal = dialog->isModal();
        caption = dialog->windowTitle();
        if (dialog->headerTitleLabel())
            header = dialog->headerTitleLabel()->text();
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        differences = dialog->findChild<DiffDisplayWidget*>()->differenceCount();
        dialog->button(1)->click();
    });
    services().sourceControl()->runDiffDialog(window.get(), QStringLiteral("main.c (editor)"),
                                              QStringLiteral("main.c (disk)"), {"a", "b", "c"}, {"a", "B", "c", "d"},
                                              QStringLiteral("main.c changed on disk"));
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(caption.endsWith(QStringLiteral("File Difference"))) << caption.toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("main.c changed on disk"))) << header.toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("main.c (editor)")));
    EXPECT_TRUE(labels.contains(QStringLiteral("main.c (disk)")));
    // "b" against "B" is one difference and the added "d" the other. The starting value of -1
    // would remain if the dialog had not been found.
    EXPECT_EQ(differences, 2);
    // Discarded once closed.
    EXPECT_TRUE(window->findChildren<DiffDialog*>().isEmpty());
}

} // namespace
