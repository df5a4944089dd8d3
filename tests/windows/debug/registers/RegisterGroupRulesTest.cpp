// The registers window's plain rules: the order and clusters of peripheral
// groups (checked on the STM32F407's real peripheral names against a second,
// literal reading of the rules), the column layout, row paths and the view
// record's session attributes.

#include "windows/debug/registers/RegisterGroupRules.h"

#include "ZqPaths.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Empty parts are dropped, so "" gives an empty list and can stand for "no groups" in the case
// tables.
QStringList names(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Writes clusters as "[A B] [C]", so one string comparison checks both the order of the names and
// the cluster borders.
QString shown(const QList<QStringList>& clusters)
{
    QStringList parts;
    for (const QStringList& cluster : clusters)
        parts.append(QLatin1Char('[') + cluster.join(QLatin1Char(' ')) + QLatin1Char(']'));
    return parts.join(QLatin1Char(' '));
}

// A second reading of the sort and cluster rules, kept literal: the
// quadratic exchange sort with numbers read by toULongLong, and the rules
// with regular expressions.
QStringList referenceSort(QStringList list)
{
    // The lazy first group leaves the whole trailing digit run to the second: "TIM10" splits into
    // "TIM" and "10", "123" into an empty prefix and "123".
    static const QRegularExpression split(QStringLiteral("^(.*?)(\\d*)$"));
    const auto less = [](const QString& a, const QString& b) {
        const auto ma = split.match(a);
        const auto mb = split.match(b);
        // A missing number converts to 0, so "ADC" comes before "ADC1". Digits too long for 64
        // bits would convert to 0 as well, so this reference suits ordinary peripheral names; the
        // very long numbers are checked against literal results instead.
        if (ma.captured(1) == mb.captured(1))
            return ma.captured(2).toULongLong() < mb.captured(2).toULongLong();
        return ma.captured(1) < mb.captured(1);
    };
    // After pass i, slot i holds the smallest of the names from i on. The quadratic cost does not
    // matter for the peripherals of one chip.
    for (int i = 0; i < list.size(); ++i)
        for (int j = i + 1; j < list.size(); ++j)
            if (less(list[j], list[i]))
                list.swapItemsAt(i, j);
    return list;
}

QList<QStringList> referenceClusters(QStringList list)
{
    static const QRegularExpression digits(QStringLiteral("\\d+$"));
    // Takes its argument by value because remove() changes the string in place.
    const auto prefix = [](QString s) { return s.remove(digits); };
    // "OTG_FS_HOST" gives "OTG_FS" here and "OTG" with beforeFirst. A name without an underscore
    // gives an empty string here but its whole self with beforeFirst, which is how "ADC" and
    // "ADC_Common" come to match.
    const auto beforeLast = [](const QString& s) { return s.section(QLatin1Char('_'), 0, -2); };
    const auto beforeFirst = [](const QString& s) { return s.section(QLatin1Char('_'), 0, 0); };
    // True when the names differ in the last character alone and that character goes up by one, as
    // from GPIOA to GPIOB.
    const auto next = [](const QString& a, const QString& b) {
        return a.size() == b.size() && a.chopped(1) == b.chopped(1) && b.back().unicode() == a.back().unicode() + 1;
    };
    // A sentinel, so that list[i + 1] exists for the last real name too. Both loops stop before
    // it, so it does not end up in a cluster.
    list.append(QStringLiteral("*** TERMINATOR ***"));
    QList<QStringList> clusters;
    for (int i = 0; i + 1 < list.size();) {
        const QString c = list[i], n = list[i + 1];
        QStringList cluster{c};
        int k = i + 1;
        // Takes in the following names while they satisfy the chosen rule. k ends on the first
        // name that does not belong, or on the sentinel.
        const auto extend = [&](auto same) {
            while (k + 1 < list.size() && same(list[k]))
                cluster.append(list[k++]);
        };
        // The first rule that fits c and its neighbour decides for the whole cluster; later rules
        // are not tried again. The last rule compares with cluster.back() rather than c, so GPIOA,
        // GPIOB, GPIOC grow letter by letter and GPIOE, after a gap, starts a new cluster.
        if (c.contains(digits) && n.contains(digits) && prefix(c) == prefix(n))
            extend([&](const QString& s) { return prefix(s) == prefix(c); });
        else if (c.count(QLatin1Char('_')) >= 2 && beforeLast(c) == beforeLast(n))
            extend([&](const QString& s) { return s.contains(QLatin1Char('_')) && beforeLast(s) == beforeLast(c); });
        else if (beforeFirst(c) == beforeFirst(n))
            extend([&](const QString& s) { return beforeFirst(s) == beforeFirst(c); });
        else if (next(c, n))
            extend([&](const QString& s) { return next(cluster.back(), s); });
        clusters.append(cluster);
        // k is at least i + 1, so the loop moves on even when a name stays alone.
        i = k;
    }
    return clusters;
}

// Returns an empty list if the file cannot be opened or parsed; the caller's size check turns that
// into a failure.
QStringList f407Peripherals()
{
    QFile file(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/STMicro/STM32F407.svd"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    QStringList list;
    const QDomNodeList peripherals = document.elementsByTagName(QStringLiteral("peripheral"));
    for (int i = 0; i < peripherals.size(); ++i)
        list.append(peripherals.at(i).firstChildElement(QStringLiteral("name")).text());
    return list;
}

// Processor time rather than elapsed time, so that waiting for other processes does not count
// against the time limit.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

TEST(RegisterGroupRulesTest, SortsByPrefixThenNumber)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"TIM10 TIM2 ADC TIM1", "ADC TIM1 TIM2 TIM10"},
        {"UART2 USART1 UART1", "UART1 UART2 USART1"},
        // Case-sensitive code-point order of the prefixes; a number of any
        // length compares by value.
        {"adc ADC 7 99999999999999999999999 100000000000000000000000 3", "3 7 99999999999999999999999 "
                                                                         "100000000000000000000000 ADC adc"},
        {"GPIOB GPIOA GPIOK", "GPIOA GPIOB GPIOK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sortRegisterGroups(names(c.in)).join(' '), QString::fromLatin1(c.out)) << c.in;
    // Only the trailing digits are cut. A name made of digits has an empty prefix, which is why 3
    // and 7 sort before ADC above.
    EXPECT_EQ(registerGroupPrefix("TIM10"), "TIM");
    EXPECT_EQ(registerGroupPrefix("123"), "");
}

TEST(RegisterGroupRulesTest, ClustersFollowTheFirstRuleThatMatches)
{
    struct Case {
        const char* sorted;
        const char* clusters;
    };
    // The rows reach the rules in turn: a shared prefix with numbers, a shared part before the
    // first underscore (ADC), a shared part before the last one (CAN_TX) and consecutive last
    // letters (GPIOA to GPIOC). DMA2_Channel1 stands apart because its prefix is "DMA2_Channel",
    // not "DMA1_Channel".
    const Case cases[] = {
        {"UART1 UART2 USART1", "[UART1 UART2] [USART1]"},
        {"DMA1_Channel1 DMA1_Channel2 DMA2_Channel1", "[DMA1_Channel1 DMA1_Channel2] [DMA2_Channel1]"},
        {"ADC ADC_Common", "[ADC ADC_Common]"},
        {"CAN_TX_A CAN_TX_B", "[CAN_TX_A CAN_TX_B]"},
        {"GPIOA GPIOB GPIOC GPIOE", "[GPIOA GPIOB GPIOC] [GPIOE]"},
        {"ONE", "[ONE]"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(clusterRegisterGroups(names(c.sorted))), QString::fromLatin1(c.clusters)) << c.sorted;
}

TEST(RegisterGroupRulesTest, F407PeripheralsClusterAsTheRulesSay)
{
    const QStringList peripherals = f407Peripherals();
    // Without this, a missing SVD file would compare one empty list with another and pass.
    ASSERT_GT(peripherals.size(), 80);
    const QStringList sorted = sortRegisterGroups(peripherals);
    EXPECT_EQ(sorted, referenceSort(peripherals));
    const QList<QStringList> clusters = clusterRegisterGroups(sorted);
    EXPECT_EQ(shown(clusters), shown(referenceClusters(sorted)));
    // Gives the cluster holding the name as one string, or an empty string if no cluster has it,
    // which then fails the comparison.
    const auto clusterOf = [&](const char* name) {
        for (const QStringList& cluster : clusters)
            if (cluster.contains(QLatin1String(name)))
                return cluster.join(' ');
        return QString();
    };
    // The expected texts cover different rules: consecutive letters for GPIO, numbers for TIM
    // (TIM10 after TIM9), the part before the last underscore for OTG_FS, and the part before the
    // only underscore for Ethernet.
    EXPECT_EQ(clusterOf("GPIOA"), "GPIOA GPIOB GPIOC GPIOD GPIOE GPIOF GPIOG GPIOH GPIOI GPIOJ GPIOK");
    EXPECT_EQ(clusterOf("TIM1"), "TIM1 TIM2 TIM3 TIM4 TIM5 TIM6 TIM7 TIM8 TIM9 TIM10 TIM11 TIM12 TIM13 TIM14");
    EXPECT_EQ(clusterOf("OTG_FS_HOST"), "OTG_FS_DEVICE OTG_FS_GLOBAL OTG_FS_HOST OTG_FS_PWRCLK");
    EXPECT_EQ(clusterOf("Ethernet_MAC"), "Ethernet_DMA Ethernet_MAC Ethernet_MMC Ethernet_PTP");
    // The sizes must add up to the input, so a name dropped or put into two clusters shows as a
    // wrong total.
    int total = 0;
    for (const QStringList& cluster : clusters)
        total += cluster.size();
    EXPECT_EQ(total, peripherals.size());
}

TEST(RegisterGroupRulesTest, ColumnsHoldTwentyFourSliders)
{
    // Writes one word per column: "|24+1" is a column after a vertical separator with 24 sliders
    // and one separator line.
    const auto counts = [](const std::vector<RegisterGroupColumn>& columns) {
        QStringList out;
        for (const RegisterGroupColumn& column : columns) {
            int sliders = 0;
            int lines = 0;
            for (const RegisterGroupEntry& entry : column.entries)
                (entry.separator ? lines : sliders)++;
            out.append(QStringLiteral("%1%2+%3").arg(column.separated ? "|" : "").arg(sliders).arg(lines));
        }
        return out.join(' ');
    };
    // many("A", 4) gives A0 to A3.
    const auto many = [](const char* stem, int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(QStringLiteral("%1%2").arg(stem).arg(i));
        return list;
    };
    // Thirty CPU groups stay together; the first cluster opens a column
    // after a vertical separator.
    EXPECT_EQ(counts(layoutRegisterGroups(many("CPU ", 30), {{"ADC"}})), "30+0 |1+0");
    // Twenty open: four more fit after a line and close the column at 24;
    // five open a new column.
    EXPECT_EQ(counts(layoutRegisterGroups(many("CPU ", 20), {many("A", 4), {"B"}})), "24+1 |1+0");
    // 20 + 5 would be 25, one over the limit of 24, so the cluster moves as a whole instead of
    // being split.
    EXPECT_EQ(counts(layoutRegisterGroups(many("CPU ", 20), {many("A", 5)})), "20+0 |5+0");
    // A cluster larger than a column continues in the next one.
    EXPECT_EQ(counts(layoutRegisterGroups({}, {many("T", 30)})), "|24+0 |6+0");
    EXPECT_TRUE(layoutRegisterGroups({}, {}).empty());
    // An empty group name is a slider like any other, not a separator.
    EXPECT_EQ(counts(layoutRegisterGroups({""}, {{""}})), "2+1");
}

TEST(RegisterGroupRulesTest, ManyNamesLayOutInBoundedTime)
{
    QStringList list;
    // 5003 is prime and does not divide 7919, so the 5000 products leave 5000 different
    // remainders: distinct names in scrambled order.
    for (int i = 5000; i > 0; --i)
        list.append(QStringLiteral("PERIPH%1").arg(i * 7919 % 5003));
    // One very long name makes repeated copying or rescanning of names show up in the time.
    list.append(QString(10000, QLatin1Char('X')) + QStringLiteral("1"));
    const double start = cpuSeconds();
    const QStringList sorted = sortRegisterGroups(list);
    const QList<QStringList> clusters = clusterRegisterGroups(sorted);
    layoutRegisterGroups({}, clusters);
    EXPECT_LT(cpuSeconds() - start, 1.0);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), registerGroupLess));
    // 100 groups of one prefix form one cluster over five columns.
    QStringList same;
    for (int i = 0; i < 100; ++i)
        same.append(QStringLiteral("DMA%1").arg(i));
    EXPECT_EQ(clusterRegisterGroups(sortRegisterGroups(same)).size(), 1);
    // Four full columns take 96 of the 100 groups and the fifth takes the last 4. The list was
    // built in ascending order, so it needs no sorting here.
    EXPECT_EQ(layoutRegisterGroups({}, clusterRegisterGroups(same)).size(), 5u);
}

TEST(RegisterGroupRulesTest, PathsEscapeTheirSeparators)
{
    // Older sessions wrote names unescaped: they read as before.
    EXPECT_EQ(splitRegisterPath("CPU//R0/"), (QStringList{"CPU", "R0"}));
    EXPECT_EQ(splitRegisterPathList("CPU/R0;;CPU/R1;"), (QStringList{"CPU/R0", "CPU/R1"}));
    // A backslash that precedes no separator stands for itself.
    EXPECT_EQ(splitRegisterPath("C:\\dir"), (QStringList{"C:\\dir"}));
    // Names holding the separators survive a path and a list.
    const QStringList odd{"A/B", "C;D", "E\\", "\\/;"};
    // The names contain both separators and the backslash, also as a last character, where it
    // would otherwise run into the separator that follows.
    const QString path = joinRegisterPath(odd);
    EXPECT_EQ(splitRegisterPath(path), odd);
    // Splitting the list must leave the escapes inside its items, because each item is split once
    // more as a path.
    const QStringList list = splitRegisterPathList(path + ";" + joinRegisterPath({"X;", "Y"}));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(splitRegisterPath(list[0]), odd);
    EXPECT_EQ(splitRegisterPath(list[1]), (QStringList{"X;", "Y"}));
}

TEST(RegisterGroupRulesTest, ViewRecordsRoundTripThroughTheirAttributes)
{
    RegistersViewState state;
    // The number is the attribute's place in registerViewStateAttributes: 7 is visibleNodes, 0 is
    // name and 2 is binaryNodes. The empty item between the two semicolons is dropped.
    setRegisterViewStateAttribute(state, 7, "CPU/R0;;CPU/R1;A/B/C");
    setRegisterViewStateAttribute(state, 0, "Blinky");
    setRegisterViewStateAttribute(state, 2, "CPU/R0");
    EXPECT_EQ(state.visibleNodes, (QStringList{"CPU/R0", "CPU/R1", "A/B/C"}));
    // radixList() returns a pointer into the record, or null for a radix without a list, such as
    // 16.
    EXPECT_EQ(*state.radixList(2), QStringList{"CPU/R0"});
    EXPECT_EQ(state.radixList(16), nullptr);
    QStringList attributes;
    for (const char* name : registerViewStateAttributes)
        attributes.append(QString::fromLatin1(name));
    EXPECT_EQ(attributes.join(' '),
              "name openNodes binaryNodes octalNodes decimalNodes unsignedNodes asciiNodes visibleNodes");
    // A stray backslash at the end of an item must not swallow the next one
    // when the record is written again.
    setRegisterViewStateAttribute(state, 1, "A\\;B;C\\");
    RegistersViewState again;
    // Passes all eight attributes through their text form into a fresh record, so a list that
    // loses or merges items makes the records differ.
    for (int i = 0; i < 8; ++i)
        setRegisterViewStateAttribute(again, i, registerViewStateAttribute(state, i));
    EXPECT_TRUE(again == state);
}
