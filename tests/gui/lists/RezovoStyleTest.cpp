// The application style: its metrics, header labels, menu-item badges, tool
// buttons and disabled icons, each next to what the base style draws.

#include "GuiTestSupport.h"

#include "gui/lists/RezovoListView.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/style/RezovoStyle.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "images/Pixmaps.h"
#include "qtx/q3/Q3ListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <gtest/gtest.h>
#include <qdrawutil.h>

#include <memory>

namespace {

// A separate instance for each caller, who owns it. It supplies the reference that the application
// style, itself on top of Fusion, is compared with.
std::unique_ptr<QStyle> styleTestFusion()
{
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

// Paints into a white image of size with a painter in the application font.
template <class Paint> QImage styleTestPaint(const QSize& size, Paint paint)
{
    // Drawn and expected pictures both come from here, so they share format, background and font
    // and differ just by what paint does.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    paint(painter);
    return image;
}

// Records the panels and labels that tool buttons draw.
class RecordingStyle : public RezovoStyle {
public:
    // The proxy style takes ownership of the Fusion style it is given.
    RecordingStyle() : RezovoStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Recorded before the call is passed on, so the list keeps the order in which the panels
        // are drawn and still gets a real drawing.
        panels.append({element, option->state});
        RezovoStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // Other controls are passed on without a record, so the number of entries is the number of
        // tool button labels.
        if (element == CE_ToolButtonLabel)
            labels.append(option->state);
        RezovoStyle::drawControl(element, option, painter, widget);
    }
    // The draw functions are const, hence mutable.
    mutable QVector<QPair<PrimitiveElement, State>> panels;
    mutable QVector<State> labels;
};

} // namespace

TEST(RezovoStyleTest, InstalledOverFusionAndNotMac)
{
    QStyle* style = QApplication::style();
    EXPECT_TRUE(style->inherits("RezovoStyle"));
    EXPECT_FALSE(style->inherits("QMacStyle"));
    // The tests below take Fusion's own results as expected values. They would mean little if the
    // application style had another base, so this is checked first.
    auto* proxy = qobject_cast<QProxyStyle*>(style);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->objectName().toLower(), QStringLiteral("fusion"));
}

TEST(RezovoStyleTest, MetricsByClassAndName)
{
    QStyle* style = QApplication::style();
    auto fusion = styleTestFusion();
    // Both the class and the ":flat" ending of the object name are needed to lose the frame. The
    // other two fields each miss one of them and keep Fusion's width.
    RezovoLineEdit flat(nullptr, "find:flat");
    RezovoLineEdit framed(nullptr, "find");
    QLineEdit plainFlat;
    plainFlat.setObjectName(QStringLiteral("x:flat"));
    EXPECT_EQ(style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &flat), 0);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &framed),
              fusion->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &framed));
    EXPECT_EQ(style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &plainFlat),
              fusion->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &plainFlat));

    QToolButton toolButton;
    QPushButton pushButton;
    // These become 0 for tool buttons, so pressing one does not shift its contents. A push button
    // must keep the base values.
    for (QStyle::PixelMetric metric :
         {QStyle::PM_MenuButtonIndicator, QStyle::PM_ButtonShiftHorizontal, QStyle::PM_ButtonShiftVertical}) {
        EXPECT_EQ(style->pixelMetric(metric, nullptr, &toolButton), 0) << metric;
        EXPECT_EQ(style->pixelMetric(metric, nullptr, &pushButton), fusion->pixelMetric(metric, nullptr, &pushButton))
            << metric;
    }

    Q3ListView listView;
    // The margin of 4 belongs to the header of a Q3ListView; a header on its own gets Fusion's.
    QHeaderView plainHeader(Qt::Horizontal);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, listView.header()), 4);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &plainHeader),
              fusion->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &plainHeader));

    QMainWindow mainWindow;
    EXPECT_EQ(style->styleHint(QStyle::SH_MainWindow_SpaceBelowMenuBar, nullptr, &mainWindow), 0);
}

TEST(RezovoStyleTest, HeaderLabelLeadingCharacterPicksAlignment)
{
    QStyle* style = QApplication::style();
    auto fusion = styleTestFusion();
    Q3ListView listView;
    QHeaderView* header = listView.header();
    struct Case {
        const char* text;
        const char* shown;
        int alignment;
    };
    // A leading '<', '=' or '>' sets left, centred or right and is not shown. Any other character
    // is part of the text, and the option's alignment holds.
    const Case cases[] = {
        {"<Name", "Name", Qt::AlignLeft | Qt::AlignVCenter},
        {"=Name", "Name", Qt::AlignHCenter | Qt::AlignVCenter},
        {">Name", "Name", Qt::AlignRight | Qt::AlignVCenter},
        {"xName", "xName", Qt::AlignRight | Qt::AlignVCenter},
    };
    const QRect rect(0, 0, 160, 20);
    for (const Case& c : cases) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = rect;
        option.text = QString::fromLatin1(c.text);
        // Right alignment in the option shows that '<' and '=' override it, and that "xName" falls
        // back to it.
        option.textAlignment = Qt::AlignRight | Qt::AlignVCenter;
        const QImage drawn = styleTestPaint(rect.size(), [&](QPainter& painter) {
            style->drawControl(QStyle::CE_HeaderLabel, &option, &painter, header);
        });
        // The expected label is plain text over the whole rectangle in the button text colour,
        // with the alignment already decoded. Any extra margin in the style would show up as a
        // difference.
        const QImage expected = styleTestPaint(rect.size(), [&](QPainter& painter) {
            fusion->drawItemText(&painter, rect, c.alignment, option.palette, true, QString::fromLatin1(c.shown),
                                 QPalette::ButtonText);
        });
        EXPECT_TRUE(gui::imagesMatch(drawn, expected, QStringLiteral("header-label-%1").arg(QLatin1String(c.text))))
            << c.text;
    }
}

TEST(RezovoStyleTest, HeaderSectionIsAShadedPanel)
{
    QStyle* style = QApplication::style();
    Q3ListView listView;
    QHeaderView* header = listView.header();
    // Both states are drawn, because a pressed section differs just in which way its one-pixel
    // edge is shaded.
    for (bool sunken : {false, true}) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, 60, 20);
        if (sunken)
            option.state |= QStyle::State_Sunken;
        const QImage drawn = styleTestPaint(option.rect.size(), [&](QPainter& painter) {
            style->drawControl(QStyle::CE_HeaderSection, &option, &painter, header);
        });
        // The expected fill is the header's own button brush, so a header with a changed palette
        // keeps its colour.
        const QImage expected = styleTestPaint(option.rect.size(), [&](QPainter& painter) {
            qDrawShadePanel(&painter, option.rect, option.palette, sunken, 1,
                            &header->palette().brush(QPalette::Button));
        });
        EXPECT_TRUE(gui::imagesMatch(drawn, expected, QStringLiteral("header-section-%1").arg(sunken)));
    }
}

TEST(RezovoStyleTest, MenuItemBadges)
{
    QStyle* style = QApplication::style();
    auto fusion = styleTestFusion();
    QMenu menu;
    const QRect rect(0, 0, 260, 24);
    // Everything but the text is the same for all items, so a difference between two pictures
    // comes from the text alone.
    auto optionFor = [&](const QString& text) {
        QStyleOptionMenuItem option;
        option.initFrom(&menu);
        option.state |= QStyle::State_Enabled;
        option.rect = rect;
        option.text = text;
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
        option.maxIconWidth = 16;
        option.font = menu.font();
        return option;
    };
    const QStyleOptionMenuItem caption = optionFor(QStringLiteral("Caption"));
    // The reference for every case: the base style drawing the bare caption. The application style
    // has to cut the mark and what follows from the text before it passes the item on, or the
    // captions would differ.
    auto plainItem = [&](QPainter& painter) { fusion->drawControl(QStyle::CE_MenuItem, &caption, &painter, &menu); };

    struct Case {
        const char* badge;
        QPixmap* image;
    };
    // These two strings stand for a switch that is on or off and are drawn as pictures. Any other
    // badge is drawn as text, like "12" below.
    const Case switches[] = {{"+++", checkSliderOnIcon()}, {"---", checkSliderOffIcon()}};
    for (const Case& c : switches) {
        // The character 0x21E5 separates the caption from the badge.
        const QStyleOptionMenuItem option = optionFor(QStringLiteral("Caption") + QChar(0x21E5) + c.badge);
        const QImage drawn = styleTestPaint(
            rect.size(), [&](QPainter& painter) { style->drawControl(QStyle::CE_MenuItem, &option, &painter, &menu); });
        // Stops the test before the pointer is dereferenced for the expected picture.
        ASSERT_NE(c.image, nullptr);
        const QImage expected = styleTestPaint(rect.size(), [&](QPainter& painter) {
            plainItem(painter);
            // Measured from the right edge: right() of this rectangle is 259, so a picture 30
            // pixels wide would start at 259 - 9 - 30 = 220. It is centred over the height of 24.
            painter.drawPixmap(rect.right() - 9 - c.image->width(), (rect.height() - c.image->height()) / 2, *c.image);
        });
        EXPECT_TRUE(gui::imagesMatch(drawn, expected, QStringLiteral("menu-badge-%1").arg(QLatin1String(c.badge))));
        EXPECT_NE(drawn, styleTestPaint(rect.size(), plainItem)) << "the switch is drawn";
    }

    const QStyleOptionMenuItem counted = optionFor(QStringLiteral("Caption") + QChar(0x21E5) + QStringLiteral("12"));
    const QImage drawn = styleTestPaint(
        rect.size(), [&](QPainter& painter) { style->drawControl(QStyle::CE_MenuItem, &counted, &painter, &menu); });
    const QImage expected = styleTestPaint(rect.size(), [&](QPainter& painter) {
        plainItem(painter);
        QFont font = painter.font();
        // The badge font is nine tenths of the item's, cut to whole points: 9 becomes 8.1 and then
        // 8.
        font.setPointSize(int(font.pointSizeF() * 0.9));
        // The badge is aligned to the right in a rectangle that ends 10 pixels before the item
        // does.
        paintRoundedBadge(RezovoLinearGradient(0xF21), &painter, QStringLiteral("12"), font,
                          rect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, -1, 5, 0, 7, 0);
    });
    EXPECT_TRUE(gui::imagesMatch(drawn, expected, QStringLiteral("menu-badge-text")));

    // A real menu, for inspection.
    QMenu shown;
    shown.addAction(QStringLiteral("Word Wrap") + QChar(0x21E5) + QStringLiteral("+++"));
    shown.addAction(QStringLiteral("Line Numbers") + QChar(0x21E5) + QStringLiteral("---"));
    shown.addAction(QStringLiteral("Breakpoints") + QChar(0x21E5) + QStringLiteral("12"));
    shown.addAction(QStringLiteral("Plain"));
    // The menu is not shown, so it gets its size here before the picture is taken.
    shown.adjustSize();
    gui::saveScreenshot(&shown);

    // Without the mark the item is the base style's.
    const QImage unmarked = styleTestPaint(
        rect.size(), [&](QPainter& painter) { style->drawControl(QStyle::CE_MenuItem, &caption, &painter, &menu); });
    EXPECT_TRUE(gui::imagesMatch(unmarked, styleTestPaint(rect.size(), plainItem), QStringLiteral("menu-plain")));
}

TEST(RezovoStyleTest, ToolButtonPanelsAndPressedMenuPart)
{
    using S = QStyle;
    struct Case {
        const char* what;
        QStyle::State state;
        QStyle::SubControls active;
        int version;
        // -1: no panel.
        int panel;
        // The state bits the panel has to be drawn with; the next field lists those it may not
        // have. Bits named in neither are not checked.
        QStyle::State panelMustHave;
        QStyle::State panelMustLack;
        bool label;
    };
    // The common start of most cases: an enabled button that gets its panel from hovering,
    // pressing or being checked.
    const QStyle::State autoRaised = S::State_Enabled | S::State_AutoRaise | S::State_Raised;
    // An auto-raised button at rest has no panel. Pressed on its menu part, the button part keeps
    // the hover look without being sunken, so just the arrow reads as pressed. A button that is
    // not auto-raised gets the bevel panel instead of the tool panel.
    const Case cases[] = {
        {"auto-raised, not hovered", autoRaised, S::SC_None, 1, -1, {}, {}, true},
        {"auto-raised, hovered", autoRaised | S::State_MouseOver, S::SC_None, 1, S::PE_PanelButtonTool, S::State_Raised,
         S::State_Sunken, true},
        {"pressed on the button",
         autoRaised | S::State_MouseOver | S::State_Sunken,
         S::SC_ToolButton,
         1,
         S::PE_PanelButtonTool,
         S::State_Sunken,
         {},
         true},
        {"pressed on the menu part", autoRaised | S::State_MouseOver | S::State_Sunken, S::SC_ToolButtonMenu, 1,
         S::PE_PanelButtonTool, S::State_MouseOver, S::State_Sunken, true},
        {"checked, auto-raised",
         S::State_Enabled | S::State_AutoRaise | S::State_On,
         S::SC_None,
         1,
         S::PE_PanelButtonTool,
         S::State_On,
         {},
         true},
        {"not auto-raised",
         S::State_Enabled | S::State_Raised,
         S::SC_None,
         1,
         S::PE_PanelButtonBevel,
         S::State_Raised,
         {},
         true},
        {"option of version 0", autoRaised | S::State_MouseOver, S::SC_None, 0, -1, {}, {}, false},
    };
    for (const Case& c : cases) {
        // A new style for each case, so its records start empty.
        RecordingStyle style;
        QStyleOptionToolButton option;
        // qstyleoption_cast() rejects an option whose version is below that of the type, which is
        // 1 here. With version 0 the style therefore draws neither panel nor label.
        option.version = c.version;
        option.rect = QRect(0, 0, 40, 24);
        option.state = c.state;
        option.subControls = S::SC_ToolButton | S::SC_ToolButtonMenu;
        option.activeSubControls = c.active;
        option.text = QStringLiteral("Go");
        option.toolButtonStyle = Qt::ToolButtonTextOnly;
        // Drawn without a widget, so the style has to work from the option alone.
        styleTestPaint(QSize(40, 24), [&](QPainter& painter) {
            style.drawComplexControl(S::CC_ToolButton, &option, &painter, nullptr);
        });
        int panel = -1;
        QStyle::State panelState;
        for (const auto& call : style.panels) {
            if (call.first == S::PE_PanelButtonTool || call.first == S::PE_PanelButtonBevel) {
                panel = call.first;
                panelState = call.second;
                // The first panel is the one under test; later ones are not looked at.
                break;
            }
        }
        EXPECT_EQ(panel, c.panel) << c.what;
        if (panel >= 0) {
            // Comparing the masked state with the mask demands every wanted bit, while the next
            // check fails on a single unwanted one.
            EXPECT_EQ(panelState & c.panelMustHave, c.panelMustHave) << c.what;
            EXPECT_FALSE(panelState & c.panelMustLack) << c.what;
        }
        ASSERT_EQ(style.labels.size(), c.label ? 1 : 0) << c.what;
        // Label and panel must agree about being pressed, or the text would shift on a panel that
        // looks raised. Without a panel there is nothing to compare.
        if (c.label && panel >= 0) {
            EXPECT_EQ(style.labels.first(), panelState) << c.what;
        }
    }
}

TEST(RezovoStyleTest, DisabledIconModes)
{
    QStyle* style = QApplication::style();
    auto fusion = styleTestFusion();
    // One pixel for each rule: fully transparent, nearly black and a plain colour.
    QImage source(3, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(0, 0, 0, 0));
    source.setPixel(1, 0, qRgba(2, 2, 2, 255));
    source.setPixel(2, 0, qRgba(200, 100, 50, 255));
    const QPixmap pixmap = QPixmap::fromImage(source);
    // The base styles read the palette of the option.
    QStyleOption option;
    option.palette = QApplication::palette();
    auto generated = [&](QStyle* from) {
        return from->generatedIconPixmap(QIcon::Disabled, pixmap, &option)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };

    // The mode belongs to the class and not to a style object, so the default has to be checked
    // before the setters below change it.
    ASSERT_EQ(RezovoStyle::disabledIconMode(), 0);
    EXPECT_EQ(generated(style), generated(fusion.get()));

    // The tint replaces the colour of each pixel, and the pixel's brightness becomes its alpha.
    RezovoStyle::setDisabledIconTint(QColor(10, 20, 200));
    EXPECT_EQ(RezovoStyle::disabledIconMode(), 1);
    const QImage tinted = generated(style);
    EXPECT_EQ(qAlpha(tinted.pixel(0, 0)), 0);
    // The grey of this pixel is 2, which would make it all but invisible, so alpha is raised to
    // 30. The fully transparent pixel above is exempt and stays at 0.
    EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 30);
    // The weights 11, 16 and 5 add up to 32, so shifting by 5 divides by their sum: 2200 + 1600 +
    // 250 = 4050, which gives 126.
    const int grey = (200 * 11 + 100 * 16 + 50 * 5) >> 5;
    // Goes through the same division and multiplication as a floating alpha factor, so that a
    // rounding loss would be cut off in the same way.
    EXPECT_EQ(qAlpha(tinted.pixel(2, 0)), int(grey / 255.0 * 255));
    // Pixmaps can hold colours multiplied by alpha, and turning them back loses a little at low
    // alpha, hence the tolerance of 2.
    EXPECT_NEAR(qBlue(tinted.pixel(2, 0)), 200, 2);
    EXPECT_NEAR(qRed(tinted.pixel(2, 0)), 10, 2);
    // Other modes are the base style's.
    EXPECT_EQ(
        style->generatedIconPixmap(QIcon::Active, pixmap, &option).toImage().convertToFormat(QImage::Format_ARGB32),
        fusion->generatedIconPixmap(QIcon::Active, pixmap, &option).toImage().convertToFormat(QImage::Format_ARGB32));

    // Fading keeps the colours and scales alpha: 255 * 0.5 = 127.5, cut to 127. The setter also
    // switches the mode, replacing the tint.
    RezovoStyle::setDisabledIconOpacity(0.5);
    EXPECT_EQ(RezovoStyle::disabledIconMode(), 2);
    const QImage faded = generated(style);
    EXPECT_EQ(qAlpha(faded.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(faded.pixel(2, 0)), 127);
    EXPECT_NEAR(qRed(faded.pixel(2, 0)), 200, 2);
    EXPECT_NEAR(qGreen(faded.pixel(2, 0)), 100, 2);
    // A factor above 1 keeps alpha in its byte.
    RezovoStyle::setDisabledIconOpacity(3.0);
    // 255 * 3 = 765 is limited to 255. Without the limit the low byte would be 253, and the excess
    // could spill into the colour.
    EXPECT_EQ(qAlpha(generated(style).pixel(2, 0)), 255);
}

TEST(RezovoStyleTest, BoxFrameIsPlainAndFocusFrameEmpty)
{
    QStyle* style = QApplication::style();
    QFrame frame;
    QStyleOptionFrame option;
    option.initFrom(&frame);
    option.rect = QRect(0, 0, 20, 10);
    option.frameShape = QFrame::Box;
    option.lineWidth = 1;
    // A colour that occurs nowhere else here, so the checked pixels must come from the frame line
    // drawn in Mid.
    option.palette.setColor(QPalette::Mid, QColor(10, 200, 30));
    const QImage drawn = styleTestPaint(QSize(20, 10), [&](QPainter& painter) {
        style->drawControl(QStyle::CE_ShapedFrame, &option, &painter, &frame);
    });
    EXPECT_EQ(drawn.pixel(0, 0), qRgb(10, 200, 30));
    // Pixel (19, 9) is the last one of the 20 by 10 picture. Together with (0, 0) it shows that
    // the line reaches both corners, and the white centre that nothing is filled.
    EXPECT_EQ(drawn.pixel(19, 9), qRgb(10, 200, 30));
    EXPECT_EQ(drawn.pixel(10, 5), qRgb(255, 255, 255));

    QStyleOption focus;
    focus.rect = QRect(0, 0, 20, 10);
    // The picture has to stay untouched white, so no focus rectangle is drawn around any control.
    const QImage nothing = styleTestPaint(QSize(20, 10), [&](QPainter& painter) {
        style->drawControl(QStyle::CE_FocusFrame, &focus, &painter, nullptr);
    });
    QImage white(20, 10, QImage::Format_ARGB32);
    white.fill(Qt::white);
    EXPECT_EQ(nothing, white);
}

TEST(RezovoStyleTest, BranchMarksOfFrameworkListViews)
{
    QStyle* style = QApplication::style();
    auto fusion = styleTestFusion();
    // Declared before the guard below. Locals are destroyed in reverse order, so the guard
    // disconnects the model while the view is still whole.
    RezovoListView listView;
    // The view's model handlers must not run while its base class clears it.
    auto disconnectModel = qScopeGuard([&] { QObject::disconnect(listView.model(), nullptr, &listView, nullptr); });
    Q3ListView plainView;
    struct Case {
        QStyle::State state;
        int height;
        QPixmap* mark;
        int y;
    };
    // An item with children gets the expanded or collapsed mark, depending on State_Open. One
    // without children gets nothing, not even the line to its sibling. The mark sits at y 5 for
    // the even and the odd height alike.
    const Case cases[] = {
        {QStyle::State_Children | QStyle::State_Open | QStyle::State_Item, 18, branchExpandedIcon(), 5},
        {QStyle::State_Children | QStyle::State_Item | QStyle::State_Sibling, 17, branchCollapsedIcon(), 5},
        {QStyle::State_Item | QStyle::State_Sibling, 18, nullptr, 0},
    };
    for (const Case& c : cases) {
        QStyleOption option;
        option.initFrom(&listView);
        option.rect = QRect(0, 0, 20, c.height);
        option.state |= c.state;
        const QSize size(20, c.height);
        const QImage drawn = styleTestPaint(size, [&](QPainter& painter) {
            style->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, &listView);
        });
        // The picture stays white where the case has no mark, so any branch line drawn by the base
        // style would be noticed.
        const QImage expected = styleTestPaint(size, [&](QPainter& painter) {
            if (c.mark)
                painter.drawPixmap(8, c.y, *c.mark);
        });
        EXPECT_TRUE(gui::imagesMatch(drawn, expected, QStringLiteral("branch-%1").arg(int(c.state))));
        // Other list views keep the base style's marks.
        const QImage plain = styleTestPaint(size, [&](QPainter& painter) {
            // The same option with another widget: the class of the view alone decides between the
            // marks and the base style.
            style->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, &plainView);
        });
        const QImage base = styleTestPaint(size, [&](QPainter& painter) {
            fusion->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, &plainView);
        });
        // Both sides come from Fusion's own code, so they are compared exactly and not through
        // imagesMatch().
        EXPECT_EQ(plain, base);
    }
}
