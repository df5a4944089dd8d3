// The message box: remembered answers, button words, keys, closing, the
// heading band and the links it opens.

#include "GuiTestSupport.h"

#include "gui/core/MainWindowInterface.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/options/PropertyValue.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A Boolean setting reading "Yes" or "No".
struct MessageBoxSetting {
    // The text becomes the setting's value straight away, so a test chooses the starting answer
    // with one bool: true reads "Yes", false reads "No".
    explicit MessageBoxSetting(bool on)
        : propertyClass(QStringLiteral("Environment/Ask"), QString(), QString(), QString(), QString(), true, 0),
          value(&propertyClass, on ? QStringLiteral("Yes") : QStringLiteral("No"))
    {
    }
    // Declared before value because value is built with its address. Members are built in this
    // order and destroyed in reverse, so the class is there for as long as the value is.
    PropertyClass propertyClass;
    SimplePropertyValue value;
};

// Runs the step on the next modal box from a zero-delay timer; counts boxes.
struct MessageBoxStep {
    explicit MessageBoxStep(std::function<void(RezovoMessageBox*)> step)
    {
        // The timer fires in the next event loop that runs, normally the one inside the modal box,
        // so the step must be created before the call that blocks. The lambda holds this: the
        // object has to stay alive until the timer has fired, even when no box appears.
        QTimer::singleShot(0, [this, step] {
            auto* box = qobject_cast<RezovoMessageBox*>(QApplication::activeModalWidget());
            // With no modal box, or one of another type, the step is dropped and shown stays 0.
            // The tests for skipped boxes rely on that.
            if (!box)
                return;
            ++shown;
            step(box);
        });
    }
    int shown = 0;
};

// Finds the button by object name: "button1" belongs to the first word, "button2" to the second. A
// name that matches nothing clicks nothing, and a modal box would then stay open, because the step
// runs only once.
void clickMessageBoxButton(RezovoMessageBox* box, const char* name)
{
    if (auto* push = box->findChild<QPushButton*>(QString::fromLatin1(name)))
        push->click();
}

// Keeps what the message box asks of the main window: the URLs in the order they were opened, and
// every change of the updates flag.
struct MessageBoxMainWindow : MainWindowInterface {
    void externalBrowserShowURL(const QString& url) override { opened << url; }
    bool updatesEnabled() const override { return updates; }
    void setUpdatesEnabled(bool enabled) override
    {
        updates = enabled;
        switches << enabled;
    }
    QStringList opened;
    QList<bool> switches;
    // Tests may set this directly to choose the starting state; such a write does not show up in
    // switches.
    bool updates = true;
};

} // namespace

TEST(RezovoMessageBox, RememberedAnswersSkipTheBox)
{
    // 0x1003: "&Yes" answers while the setting is false; 0x803 while true.
    const struct {
        // The low byte of a word is the button's code and also its answer: 0x1003 gives 3 and
        // 0x304 gives 4. The last row puts 0x1000 on the second word, so there the early answer is
        // 4.
        int word1, word2;
        bool setting;
        int early; // 0: the box shows
    } cases[] = {
        {0x1003, 0x304, false, 3}, {0x1003, 0x304, true, 0},  {0x803, 0x304, true, 3},
        {0x803, 0x304, false, 0},  {0x1001, 0x302, false, 1}, {0x103, 0x1204, false, 4},
    };
    for (const auto& c : cases) {
        MessageBoxSetting setting(c.setting);
        MessageBoxStep step([](RezovoMessageBox* box) { clickMessageBoxButton(box, "button2"); });
        const int answer = showRezovoMessageBox(4, nullptr, QStringLiteral("Ask"), QString(), QStringLiteral("Go on?"),
                                                c.word1, c.word2, 0, &setting.value);
        // An early answer never enters an event loop, so the timer is still pending. It has to
        // fire here, while step is alive and no box is open, or it would hit a dead object or the
        // next row's box.
        QApplication::processEvents();
        if (c.early) {
            EXPECT_EQ(answer, c.early) << std::hex << c.word1;
            EXPECT_EQ(step.shown, 0) << std::hex << c.word1;
        } else {
            EXPECT_EQ(step.shown, 1) << std::hex << c.word1;
            // The step clicked the second button, so the answer is the low byte of word2: 0x304 &
            // 0xff is 4, and 0x302 & 0xff is 2.
            EXPECT_EQ(answer, c.word2 & 0xff) << std::hex << c.word1;
        }
    }
    // Without a setting neither flag counts and there is no check box.
    MessageBoxStep step([](RezovoMessageBox* box) {
        EXPECT_EQ(box->showNextTimeCheckBox(), nullptr);
        clickMessageBoxButton(box, "button1");
    });
    // The same words answered 3 without a box in the first row above. Here the box must show, and
    // the 3 comes from the click on button1.
    EXPECT_EQ(showRezovoMessageBox(1, nullptr, QString(), QString(), QStringLiteral("x"), 0x1003, 0x304), 3);
    EXPECT_EQ(step.shown, 1);
}

TEST(RezovoMessageBox, UntickingTheCheckBoxStoresTheAnswer)
{
    {
        // With an answerWhenFalse button the setting means "show next time".
        MessageBoxSetting setting(true);
        // The setting is true and 0x1000 answers only while it is false, so the box shows with a
        // ticked check box. The step unticks it before the click, since the click ends the box.
        MessageBoxStep step([](RezovoMessageBox* box) {
            ASSERT_NE(box->showNextTimeCheckBox(), nullptr);
            EXPECT_EQ(box->showNextTimeCheckBox()->text(), QStringLiteral("&Show this dialog next time"));
            EXPECT_TRUE(box->showNextTimeCheckBox()->isChecked());
            box->showNextTimeCheckBox()->setChecked(false);
            clickMessageBoxButton(box, "button2");
        });
        EXPECT_EQ(showRezovoMessageBox(2, nullptr, QString(), QString(), QStringLiteral("Overwrite?"), 0x1003, 0x304, 0,
                                       &setting.value),
                  4);
        EXPECT_EQ(setting.value.value(), QStringLiteral("No"));
        MessageBoxStep never([](RezovoMessageBox* box) { clickMessageBoxButton(box, "button2"); });
        // The setting now reads "No", so the call returns 3, the code of the button with the
        // 0x1000 flag. The 4 clicked before is not what is remembered.
        EXPECT_EQ(showRezovoMessageBox(2, nullptr, QString(), QString(), QStringLiteral("Overwrite?"), 0x1003, 0x304, 0,
                                       &setting.value),
                  3);
        QApplication::processEvents();
        EXPECT_EQ(never.shown, 0);
    }
    {
        // Without one it means "answer with the answerWhenTrue button".
        MessageBoxSetting setting(false);
        // 0x803 answers early only while the setting is true, so false shows the box. Unticking
        // stores the opposite word to the case above: "Yes".
        MessageBoxStep step([](RezovoMessageBox* box) {
            box->showNextTimeCheckBox()->setChecked(false);
            clickMessageBoxButton(box, "button1");
        });
        EXPECT_EQ(showRezovoMessageBox(4, nullptr, QString(), QString(), QStringLiteral("Again?"), 0x803, 0x304, 0,
                                       &setting.value),
                  3);
        EXPECT_EQ(setting.value.value(), QStringLiteral("Yes"));
    }
}

TEST(RezovoMessageBox, ClosingKeysAndTheBand)
{
    {
        // Closed: the escape button's code, else 0.
        const struct {
            // The first row has no escape button and gives 0. In the third row both words carry
            // 0x200 and the second button's code, 4, comes back. The last row has no setting, so
            // its 0x1000 changes nothing.
            int word1, word2, expected;
        } cases[] = {{1, 0, 0}, {3, 0x204, 4}, {0x303, 0x204, 4}, {0x1001, 0x302, 2}};
        for (const auto& c : cases) {
            MessageBoxStep step([](RezovoMessageBox* box) { box->close(); });
            EXPECT_EQ(showRezovoMessageBox(0, nullptr, QString(), QString(), QStringLiteral("x"), c.word1, c.word2),
                      c.expected)
                << std::hex << c.word1 << " " << c.word2;
        }
    }
    {
        // Y clicks "&Yes"; Alt+Y goes to the dialog; Escape clicks the escape
        // button.
        RezovoMessageBox box(QString(), QString(), QStringLiteral("Save?"), 4, 0x103, 0x204, 0, nullptr, 0);
        // Shown without exec, so the test keeps control and can send keys and read the result
        // between event loops.
        box.show();
        QKeyEvent altY(QEvent::KeyPress, Qt::Key_Y, Qt::AltModifier, QStringLiteral("y"));
        QApplication::sendEvent(&box, &altY);
        // A key event starts out accepted, so a false here means the handlers passed it on.
        EXPECT_FALSE(altY.isAccepted());
        // Gives a click that completes later the time to hide the box; only then does a visible
        // box prove that Alt+Y pressed nothing.
        QTest::qWait(150);
        EXPECT_TRUE(box.isVisible());
        QTest::keyClick(&box, Qt::Key_Y);
        QTest::qWait(150);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), 3);
        // Escape is a shortcut of the active window: whatever an earlier test
        // left active must not have it.
        box.show();
        QApplication::setActiveWindow(&box);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        QTest::keyClick(&box, Qt::Key_Escape);
        QTest::qWait(150);
        // The earlier Y left 3 in the result, so 4 can only come from this Escape.
        EXPECT_EQ(box.result(), 4);
    }
    {
        // An empty heading hides the band; type 0 shows a heading without
        // picture or colour; type 3 paints the red band with the picture.
        RezovoMessageBox box(QStringLiteral("Caption"), QString(), QStringLiteral("Text"), 3, 1, 0, 0, nullptr, 0);
        EXPECT_TRUE(box.windowTitle().endsWith(QStringLiteral(" - Caption")));
        box.show();
        EXPECT_FALSE(box.headingLabel()->isVisible());
        // The indent follows the icon type even while the label is hidden: 52 with the picture of
        // type 3, and 20 below once type 0 removes it.
        EXPECT_EQ(box.headingLabel()->indent(), 52);
        box.setHeading(QStringLiteral("Build failed"));
        box.adjustSize();
        EXPECT_TRUE(box.headingLabel()->isVisible());
        const QImage band = box.headingLabel()->grab().toImage();
        // Sampled near the right edge at half height, away from the picture and the start of the
        // text. The limits leave room for the shading of the gradient.
        const QColor red = band.pixelColor(band.width() - 3, band.height() / 2);
        EXPECT_GT(red.red(), 150);
        EXPECT_LT(red.green(), 40);
        gui::saveScreenshot(&box);
        box.setIconType(0);
        EXPECT_EQ(box.headingLabel()->indent(), 20);
        EXPECT_TRUE(box.headingLabel()->titlePixmap().isNull());
        EXPECT_EQ(box.headingLabel()->gradient().code(), 0);
        EXPECT_GE(box.textLabel()->minimumWidth(), 350);
    }
    {
        // The default constructor still gives one button, so the box can be answered.
        RezovoMessageBox plain;
        EXPECT_NE(plain.findChild<QPushButton*>(QStringLiteral("button1")), nullptr);
        EXPECT_EQ(plain.findChild<QPushButton*>(QStringLiteral("button2")), nullptr);
        EXPECT_EQ(plain.showNextTimeCheckBox(), nullptr);
    }
}

TEST(RezovoMessageBox, PlainPartsStayTextAndOnlyAllowedLinksOpen)
{
    // The text holds a link, an ampersand, an open tag and a newline, each of which HTML would
    // change or swallow if it were not escaped.
    const QString toolOutput = QStringLiteral("main.c:3: error: <a href=\"file:///etc/passwd\">x</a> & <b>\nnext");
    QTextDocument document;
    document.setHtml(escapeMessageText(toolOutput));
    // U+2028 is Qt's line separator inside a paragraph. Mapping it to a newline makes the texts
    // comparable whichever of the two marks the break.
    EXPECT_EQ(document.toPlainText().replace(QChar(0x2028), QLatin1Char('\n')).toStdString(), toolOutput.toStdString());

    MessageBoxMainWindow window;
    setMainWindowInterface(&window);
    RezovoMessageBox box(QString(), QString(), QStringLiteral("<a href=\"https://example.org/\">help</a>"), 1, 1, 0, 0,
                         nullptr, 0);
    // The signal is emitted directly, so no mouse is needed. Of the four links only the https and
    // HTTP ones pass, which also shows that the scheme is compared without regard to case.
    for (const char* link : {"https://example.org/", "file:///etc/passwd", "javascript:alert(1)", "HTTP://a/b"})
        emit box.textLabel()->linkActivated(QString::fromLatin1(link));
    EXPECT_EQ(window.opened, (QStringList{QStringLiteral("https://example.org/"), QStringLiteral("HTTP://a/b")}));
    box.setAllowedLinkSchemes({QStringLiteral("file")});
    box.linkActivated(QStringLiteral("file:///tmp/x.c"));
    // Two links were opened before, so 3 means that the file link got through once its scheme was
    // allowed.
    EXPECT_EQ(window.opened.size(), 3);

    // A box turns the main window's updates on while it is open.
    window.updates = false;
    MessageBoxStep step([](RezovoMessageBox* shown) { clickMessageBoxButton(shown, "button1"); });
    EXPECT_EQ(showRezovoMessageBox(1, nullptr, QString(), QString(), QStringLiteral("x"), 1), 1);
    // Exactly one switch on and one back off: the box restores the state it found.
    EXPECT_EQ(window.switches, (QList<bool>{true, false}));
    // The window is a local, so the global pointer must be cleared before it goes out of scope.
    setMainWindowInterface(nullptr);
}
