// The location entry's match list inside a modal dialog, clicked with pointer
// input through the X server: the dialog's modality must not block the list.
#include "GuiTestSupport.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(FileSelectorX11, MatchListTakesAClickInsideAModalDialog)
{
    // The click below is made by xdotool on a real X server, so on another platform the test stops
    // here.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir dir;
    // The path is resolved first so that a symbolic link in the temporary path cannot upset the
    // final comparison.
    const QString root = QDir(dir.path()).canonicalPath();
    for (const char* name : {"one.c", "other.c"}) {
        QFile file(root + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDialog dialog;
    dialog.setGeometry(100, 100, 420, 200);
    auto* selector = new FileSelectorComboBox(FileSelectorComboBox::OpenFile, &dialog, "file-selector:flat");
    selector->setGeometry(10, 10, 360, 24);
    QString chosen;
    // Runs inside exec(). Each early return rejects the dialog first, since exec() would otherwise
    // not return; chosen then stays empty and the last check fails.
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            dialog.reject();
            return;
        }
        selector->lineEdit()->setFocus();
        selector->lineEdit()->setText(root + QStringLiteral("/o"));
        RezovoListBox* list = selector->matchList();
        if (!QTest::qWaitForWindowExposed(list) || list->count() != 2) {
            dialog.reject();
            return;
        }
        // Row 1 is the second match, other.c. xdotool works in screen coordinates, hence the
        // mapping.
        const QPoint target = list->viewport()->mapToGlobal(list->itemRect(list->item(1)).center());
        gui::Xdotool input;
        input.moveTo(target).sleep(200).click(1).sleep(200);
        input.run();
        QElapsedTimer clock;
        clock.start();
        // The click arrives through the X server at its own pace, so events are processed in 20 ms
        // steps until the list closes, for about 3 seconds at most.
        while (list->isVisible() && clock.elapsed() < 3000)
            QTest::qWait(20);
        chosen = selector->fileName();
        gui::saveScreenshot(&dialog);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(chosen.toStdString(), (root + QStringLiteral("/other.c")).toStdString());
}
