// The toolkit's small helpers: version texts, menu-text arguments, the stored
// geometry text, the print context and the dictionary of named objects.

#include "gui/core/GuiUtilities.h"
#include "gui/core/NamedObjects.h"
#include "gui/core/PrintContext.h"

#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

// Calls each helper directly and compares the answer with a literal or with sums written out in
// the test, so no window has to be shown. The text helpers get empty and malformed input beside
// good input, and the geometry pair is checked as a round trip through a stored value. The print
// context is filled in steps, paper, then device, then areas, because the areas depend on both.
// The dictionary of named objects is shared state, so its test follows one sequence of entries and
// deletions, and each expectation relies on the steps before it.
TEST(MenuText, SubstituteArg)
{
    EXPECT_EQ(substituteArg(QStringLiteral("Build"), QStringLiteral("app")), QStringLiteral("Build"));
    // The pattern has no space before %1; the helper adds it. With an empty argument neither the
    // marker nor the space is left.
    EXPECT_EQ(substituteArg(QStringLiteral("Build%1"), QStringLiteral("app")), QStringLiteral("Build app"));
    EXPECT_EQ(substituteArg(QStringLiteral("Build%1"), QString()), QStringLiteral("Build"));
    // In Qt menu texts && stands for one visible ampersand, so an escaped argument has to pass
    // through unchanged.
    EXPECT_EQ(substituteArg(QStringLiteral("Save%1..."), QStringLiteral("A&&B")), QStringLiteral("Save A&&B..."));
    EXPECT_EQ(substituteArg(QString(), QStringLiteral("x")), QString());
}

namespace {

// The order of the members matters: value is given the address of definition, so definition must
// be constructed before it and destroyed after it.
struct StoredGeometryValue {
    StoredGeometryValue() : definition(QStringLiteral("Environment/Test/Geometry"), 4, 0), value(&definition) {}
    PropertyClass definition;
    SimplePropertyValue value;
};

} // namespace

TEST(GeometryText, RoundTripThroughAPropertyValue)
{
    StoredGeometryValue stored;
    rectToString(&stored.value, QRect(10, 20, 300, 200));
    EXPECT_EQ(stored.value.value(), QStringLiteral("10,20,300,200"));
    EXPECT_EQ(rectFromPropertyValue(&stored.value), QRect(10, 20, 300, 200));
    // Negative positions are legal, as on a monitor left of or above the main one. A height of 0
    // is legal too; negative sizes are refused in the next test.
    rectToString(&stored.value, QRect(-8, -30, 1, 0));
    EXPECT_EQ(rectFromPropertyValue(&stored.value), QRect(-8, -30, 1, 0));
    EXPECT_TRUE(rectFromPropertyValue(nullptr).isNull());
    // Nothing to compare here: the call only has to return when there is no value to write to.
    rectToString(nullptr, QRect(1, 2, 3, 4));
}

TEST(GeometryText, GarbageGivesANullRectangle)
{
    // The entries cover wrong counts, separators, digits and signs, then overflow. QRect keeps its
    // right edge as x + width - 1, so 2147483647 with width 10 does not fit an int, and
    // -2147483648 with width 0 would end one below the smallest int.
    const char* garbage[] = {
        "",
        ",,,",
        "10,20,300",
        "10,20,300,200,5",
        "10;20;300;200",
        "a,b,c,d",
        "10,20,300,2OO",
        "10,20,300,200,",
        "0x10,20,300,200",
        "1.5,20,300,200",
        "10,20,-300,200",
        "10,20,300,-1",
        "2147483647,0,10,10",
        "0,2147483000,10,1000",
        "-2147483648,0,0,10",
        "99999999999,0,10,10",
        "\u200B1,2,3,4", // a zero-width space first
    };
    for (const char* text : garbage)
        EXPECT_TRUE(rectFromString(QString::fromUtf8(text)).isNull()) << text;
    EXPECT_TRUE(rectFromString(QString()).isNull());
    EXPECT_EQ(rectFromString(QStringLiteral("+1,2,3,4")), QRect(1, 2, 3, 4));
    // The largest x accepted with width 10: 2147483637 + 10 is exactly INT_MAX.
    EXPECT_EQ(rectFromString(QStringLiteral("2147483637,0,10,10")), QRect(2147483637, 0, 10, 10));
}

TEST(PrintContext, RecordStartsEmptyAndFillsFromMargins)
{
    PrintContext context;
    EXPECT_EQ(context.version, 1);
    EXPECT_EQ(context.mmRect, QRect(QPoint(0, 0), QPoint(-1, -1)));
    EXPECT_TRUE(context.mmRect.isNull());
    EXPECT_TRUE(context.deviceRect.isNull());
    EXPECT_EQ(context.device(), nullptr);
    // Neither paper nor device is set yet, so there is nothing to calculate from and the call
    // reports failure.
    EXPECT_FALSE(context.setAreas(10, 10, 10, 10));

    EXPECT_EQ(paperSizeMM(0), QSize(210, 297));
    EXPECT_EQ(paperSizeMM(29), QSize(279, 432));
    EXPECT_FALSE(paperSizeMM(30).isValid());
    EXPECT_FALSE(paperSizeMM(-1).isValid());
    EXPECT_FALSE(context.setPaper(30, 0));

    ASSERT_TRUE(context.setPaper(0, 1)); // A4 landscape
    EXPECT_EQ(context.paperWidth, 297);
    EXPECT_EQ(context.paperHeight, 210);
    // Back to upright paper, 210 wide and 297 high, which the margin sums below count on.
    ASSERT_TRUE(context.setPaper(0, 0));
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(11811); // 300 dpi
    device.setDotsPerMeterY(5906);  // 150 dpi
    context.setDevice(&device);
    EXPECT_EQ(context.device(), &device);
    // The margins are left 20, top 15, right 10, bottom 25. All four differ, and so do the two
    // resolutions, so a mixed-up side or axis changes the result.
    ASSERT_TRUE(context.setAreas(20, 15, 10, 25));
    // x runs down the page: top margin .. height - 1 - bottom margin.
    EXPECT_EQ(context.mmRect, QRect(QPoint(15, 20), QPoint(297 - 1 - 25, 210 - 1 - 10)));
    const int dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
    // Products are cut, not rounded. At 300 by 150 dpi, left is 236 (236.2), top 88 (88.6), width
    // 2125 and height 1517, giving corners (88, 236) and (1604, 2360).
    const int left = int(dpiX * 20 / 25.4), top = int(dpiY * 15 / 25.4);
    const int width = int(dpiX * (210 - 30) / 25.4), height = int(dpiY * (297 - 40) / 25.4);
    EXPECT_EQ(context.deviceRect, QRect(QPoint(top, left), QPoint(top + height - 1, left + width - 1)));
    // Margins from a hostile settings file stay in range.
    EXPECT_TRUE(context.setAreas(INT_MAX, INT_MIN, INT_MAX, INT_MIN));
}

TEST(NamedObjects, KeysLaterEntriesAndDeletedObjects)
{
    auto flat = std::make_unique<QObject>();
    flat->setObjectName(QStringLiteral("NamedStrip:flat"));
    registerNamedObject(flat.get());
    // The key is the part of the object name before the colon, and lookup is case sensitive.
    EXPECT_EQ(findNamedObject(QStringLiteral("NamedStrip")), flat.get());
    EXPECT_EQ(findNamedObject(QStringLiteral("NamedStrip:flat")), nullptr);
    EXPECT_EQ(findNamedObject(QStringLiteral("namedstrip")), nullptr);

    // The later entry wins; once it is deleted the earlier one is found again.
    auto later = std::make_unique<QObject>();
    later->setObjectName(QStringLiteral("NamedStrip"));
    registerNamedObject(later.get());
    EXPECT_EQ(findNamedObject(QStringLiteral("NamedStrip")), later.get());
    later.reset();
    EXPECT_EQ(findNamedObject(QStringLiteral("NamedStrip")), flat.get());
    flat.reset();
    EXPECT_EQ(findNamedObject(QStringLiteral("NamedStrip")), nullptr);

    // An explicit name is taken as given; re-entering moves an object last.
    QObject first, second;
    registerNamedObject(&first, QStringLiteral("Pane:x"));
    registerNamedObject(&second, QStringLiteral("Pane:x"));
    registerNamedObject(&first, QStringLiteral("Pane:x"));
    EXPECT_EQ(findNamedObject(QStringLiteral("Pane:x")), &first);
    // Unlike an object's own name, an explicit one is not cut at the colon.
    EXPECT_EQ(findNamedObject(QStringLiteral("Pane")), nullptr);

    // Nameless and null objects are not entered.
    QObject nameless;
    registerNamedObject(&nameless);
    registerNamedObject(nullptr, QStringLiteral("Null"));
    EXPECT_EQ(findNamedObject(QString()), nullptr);
    EXPECT_EQ(findNamedObject(QStringLiteral("Null")), nullptr);
}
