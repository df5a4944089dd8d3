/*
 * Implements one row of the build log: its text, diagnostic counters, timing and step progress,
 * and the painting of top-level rows as two-line banners. Flags given to a row fix its look and
 * start its clock; step changes then refresh a remaining-time estimate, and completing or
 * terminating the row freezes that text as the elapsed time. Painting mostly reads this stored
 * state, so it must be brought up to date before a repaint is asked for. Counters belong to the
 * single row and are not summed into parents here. Rows for groups already ended can wait as plain
 * records until the parent needs its children.
 */
#include "BuildLogItem.h"

#include "BuildLog.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/RezovoLinearGradient.h"
#include "images/Pixmaps.h"
#include "qtx/NumberText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

// The index of an enumeration setting's text among its choices.
int buildLogItemSettingIndex(const char* key, const QStringList& choices, int defaultIndex)
{
    const QString text = toolkitSetting(QLatin1String(key));
    bool ok = false;
    const int number = text.toInt(&ok);
    // A setting stored as a number is returned as it stands, without comparing it with the
    // choices. Other text is matched exactly, and text outside the list, such as an unset value,
    // gives defaultIndex.
    if (ok)
        return number;
    const int index = choices.indexOf(text);
    return index >= 0 ? index : defaultIndex;
}

// Four fifths of the font in whole units, but at least 8: 12 points give 9, and 10 give 8. A font
// sized in pixels reports no positive point size, hence the second branch, which scales the pixel
// size instead.
QFont buildLogItemSmallFont(QFont font)
{
    if (font.pointSize() > 0)
        font.setPointSize(std::max(8, font.pointSize() * 4 / 5));
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(8, font.pixelSize() * 4 / 5));
    return font;
}

// Milliseconds from a row's start to now. Starts are taken in UTC: a local
// time costs a time-zone lookup, a file status call here, per reading.
qint64 buildLogItemMsecsSince(const QDateTime& from)
{
    // A row that was never timed has an invalid start and counts as 0 ms. The result can be
    // negative if the system clock is set back, so callers clamp where that matters.
    return from.isValid() ? from.msecsTo(QDateTime::currentDateTimeUtc()) : 0;
}

} // namespace

int buildLogSizeStyle()
{
    static const QStringList choices = {QStringLiteral("Decimal (kB)"), QStringLiteral("Binary (KiB)"),
                                        QStringLiteral("Bytes")};
    return buildLogItemSettingIndex("Environment/Size Display Unit", choices, 1);
}

BuildLogItem::BuildLogItem(Q3ListView* listView, Q3ListViewItem* after) : RezovoListViewItem(listView, after)
{
    initialize();
}

BuildLogItem::BuildLogItem(Q3ListViewItem* parent, Q3ListViewItem* after) : RezovoListViewItem(parent, after)
{
    initialize();
}

BuildLogItem::~BuildLogItem() = default;

// Stamps the row with the number of entries logged so far, which is the index the next entry will
// take. This works only when the list's parent widget is the BuildLog; elsewhere entryIndex keeps
// its initial value.
void BuildLogItem::initialize()
{
    setPixmap(0, *listSpacerIcon());
    if (Q3ListView* lv = listView())
        if (BuildLog* log = qobject_cast<BuildLog*>(lv->parentWidget()))
            entryIndex = log->entryCount();
}

// Replaces the whole flag word, so flags set earlier, TerminatedFlag among them, are lost. OpenRow
// can open a row but its absence does not close one, and each call with Timed restarts the clock.
void BuildLogItem::applyFlags(int flags)
{
    flagWord = flags;
    setBold(flags & Bold);
    setUnderline(flags & Underline);
    setAlternateFont(flags & AlternateFont);
    setWordWrap(flags & WordWrap);
    if (flags & OpenRow)
        setOpen(true);
    if (flags & Timed)
        start = QDateTime::currentDateTimeUtc();
}

// The kind is stored in the bookmark even when no counter matches it. Calling this twice counts
// twice.
void BuildLogItem::addKind(int kind)
{
    located.kind = kind;
    switch (kind) {
    case BookmarkFind:
        ++finds;
        break;
    case BookmarkNote:
        ++notes;
        break;
    case BookmarkWarning:
        ++warnings;
        break;
    case BookmarkError:
        ++errors;
        break;
    // A fatal diagnostic also counts as an error, so code that tests or displays errors alone
    // covers both.
    case BookmarkFatal:
        ++fatals;
        ++errors;
        break;
    default:
        break;
    }
    updateIcon();
}

void BuildLogItem::updateIcon()
{
    // Only a row without children and without a custom image takes an icon from its counters, the
    // gravest kind winning. Finds get an empty pixmap, and a row with no counts keeps the icon it
    // had.
    if (!hasRows() && custom.isNull()) {
        if (fatals > 0 || errors > 0)
            setPixmap(0, *errorIcon());
        else if (warnings > 0)
            setPixmap(0, *warningIcon());
        else if (finds > 0)
            setPixmap(0, QPixmap());
        else if (notes > 0)
            setPixmap(0, *noteBubbleIcon());
    }
}

// Column 0 lives in message and not in the base item's storage, so the view has to be told of the
// change by hand. The height is recomputed last because wrapped text may now need a different
// number of lines.
void BuildLogItem::setText(const QString& text)
{
    message = text;
    updateIcon();
    if (treeWidget())
        emitDataChanged();
    widthChanged();
    if (wordWrap())
        updateHeight();
}

void BuildLogItem::setText(int column, const QString& text)
{
    if (column == 0)
        setText(text);
    else
        RezovoListViewItem::setText(column, text);
}

QString BuildLogItem::text(int column) const
{
    return column == 0 ? message : RezovoListViewItem::text(column);
}

QVariant BuildLogItem::data(int column, int role) const
{
    // Qt's views and models read the text through this role lookup, so it must answer from message
    // just as text() does.
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
        return message;
    return RezovoListViewItem::data(column, role);
}

// Replaces the located bookmark whole, including a kind set by addKind, while the counters stay. A
// row can be dragged only when its bookmark names a file.
void BuildLogItem::setBookmark(const Bookmark& bookmark)
{
    located = bookmark;
    setDragEnabled(!located.path.isEmpty());
}

// Starts a new count from zero, whereas changeTotal keeps the steps already done. Neither
// recomputes the time text, which waits for the next setDone, step or completion.
void BuildLogItem::setTotal(int n)
{
    totalSteps = n;
    doneSteps = 0;
    repaint();
}

void BuildLogItem::changeTotal(int n)
{
    if (n == totalSteps)
        return;
    totalSteps = n;
    repaint();
}

// Takes the value as given, even above the total; step, by contrast, stops at the total.
void BuildLogItem::setDone(int n)
{
    if (n == doneSteps)
        return;
    doneSteps = n;
    updateProgressText();
    repaint();
}

void BuildLogItem::step()
{
    if (doneSteps >= totalSteps)
        return;
    ++doneSteps;
    updateProgressText();
    repaint();
}

// Fractions are cut, not rounded: 3456 ms gives "3.4s", 59999 gives "59s" and 125000 gives
// "2:05s". Minutes are not split into hours, so one hour reads "60:00s". Negative times count as
// 0.
QString BuildLogItem::formatDuration(qint64 t)
{
    t = std::max<qint64>(0, t);
    if (t <= 9999) {
        // One digit each side of the point, as most rows have.
        const QChar text[] = {QLatin1Char(char('0' + t / 1000)), QLatin1Char('.'),
                              QLatin1Char(char('0' + (t / 100) % 10)), QLatin1Char('s')};
        return QString(text, 4);
    }
    if (t <= 59999)
        return formatGroupedNumber(long(t / 1000), false) + QLatin1Char('s');
    return QString::asprintf("%lld:%02llds", (long long)(t / 60000), (long long)((t / 1000) % 60));
}

int BuildLogItem::unitFlag() const
{
    // The order of this list decides when several unit flags are set: the first match wins.
    for (int unit : {CountsFiles, CountsTargets, CountsProjects, CountsFolders, CountsBytes})
        if (flagWord & unit)
            return unit;
    return 0;
}

void BuildLogItem::updateProgressText()
{
    if (!(flagWord & Timed))
        return;
    qint64 elapsed = buildLogItemMsecsSince(start);
    // A row that ends within its first millisecond counts as 1 ms, which keeps the estimate below
    // from being zero for lack of measured time.
    if (elapsed == 0)
        elapsed = 1;
    qint64 t = elapsed;
    // A running row shows the time left, a completed one the time taken. With 4 of 10 steps done
    // after 5000 ms, each step is reckoned at 5000 / (4 + 1) = 1000 ms, so the 6 remaining give
    // "6.0s". Adding 1 counts the step in progress and avoids dividing by zero before the first is
    // done.
    if (!completed) {
        const double estimate = double(totalSteps - doneSteps) * (double(elapsed) / (double(doneSteps) + 1));
        // Converting a double outside the range of the integer type is undefined, so a huge
        // estimate is capped before the cast.
        t = estimate > double(LLONG_MAX / 2) ? LLONG_MAX / 2 : qint64(estimate);
    }
    timeString = formatDuration(t);
    if (totalSteps >= 2) {
        // Steps per second, rounded by the added half: 3 steps in 2000 ms are 1.5, shown as 2. The
        // banner draws this only after completion, when t is the full elapsed time. The floor of 1
        // guards the division when the estimate is zero or negative.
        const float rateValue = float(totalSteps) * 1000.0f / float(std::max<qint64>(1, t)) + 0.5f;
        const long rate = rateValue >= float(LONG_MAX) ? LONG_MAX : long(rateValue);
        switch (unitFlag()) {
        case CountsFiles:
            rateString = QStringLiteral("%1 files/s").arg(rate);
            break;
        case CountsTargets:
            rateString = QStringLiteral("%1 targets/s").arg(rate);
            break;
        case CountsProjects:
            rateString = QStringLiteral("%1 projects/s").arg(rate);
            break;
        case CountsFolders:
            rateString = QStringLiteral("%1 folders/s").arg(rate);
            break;
        case CountsBytes:
            rateString =
                QStringLiteral("%1/s").arg(formatByteSize(uint64_t(std::max(0L, rate)), buildLogSizeStyle(),
                                                          QStringLiteral("bytes"), QStringLiteral("B"), true, false));
            break;
        default:
            rateString.clear();
            break;
        }
    }
    repaint();
}

// Picks one of four frames, each lasting a second of a 4000 ms cycle; 2500 ms after the start
// selects the third. Returns true only when the frame differs from the last one, so that frequent
// calls do not repaint needlessly.
bool BuildLogItem::updateSpinner()
{
    if (!(flagWord & Timed) || completed)
        return false;
    const qint64 since = std::max<qint64>(0, buildLogItemMsecsSince(start));
    const qint64 frame = since % 4000;
    const QPixmap* chosen = frame < 1000   ? clipboardWorking0Icon()
                            : frame < 2000 ? clipboardWorking1Icon()
                            : frame < 3000 ? clipboardWorking2Icon()
                                           : clipboardWorking3Icon();
    const bool changed = chosen != spinner;
    spinner = chosen;
    return changed;
}

// Walks from this row up to the top level, since every enclosing group that is still running shows
// its own spinner.
void BuildLogItem::animate()
{
    for (Q3ListViewItem* row = this; row; row = row->parent())
        if (BuildLogItem* item = dynamic_cast<BuildLogItem*>(row))
            if (item->updateSpinner())
                item->repaint();
}

// Returns whether the row had already ended, by completion or termination; in that case its status
// and time stay untouched.
bool BuildLogItem::setCompleted()
{
    if (completed)
        return true;
    // Must precede updateProgressText, which would otherwise store the estimate of time left as
    // the final time.
    completed = true;
    updateProgressText();
    statusText = QStringLiteral("Completed");
    repaint();
    return false;
}

// Has no effect on a row that has already ended, so a late termination cannot overwrite
// "Completed".
void BuildLogItem::setTerminated()
{
    if (completed)
        return;
    flagWord |= TerminatedFlag;
    completed = true;
    updateProgressText();
    statusText = QStringLiteral("Terminated");
    repaint();
}

// The row keeps its own copy, so the caller's gradient need not outlive the call. From then on its
// code takes the place of the base class's choice in clearColumnBrush.
void BuildLogItem::setGradient(const RezovoLinearGradient& gradient)
{
    background = std::make_unique<RezovoLinearGradient>(gradient);
    repaint();
}

int BuildLogItem::clearColumnBrush(int column) const
{
    if (background)
        return background->code();
    return RezovoListViewItem::clearColumnBrush(column);
}

// The second line of a banner: an explicit status first, then the text of the newest child, then a
// word for the state.
QString BuildLogItem::bannerStatusLine() const
{
    if (!statusText.isEmpty())
        return statusText;
    // Without this, lastChild would see only rows that already exist and the banner would show an
    // outdated line. Asking for the status can therefore create rows, even from within painting.
    makeDeferredChildrenNow();
    if (Q3ListViewItem* last = lastChild())
        return last->text(0);
    if (totalSteps == 0 && doneSteps == 0 && (flagWord & Timed))
        return QStringLiteral("Pending");
    if (!completed)
        return QStringLiteral("Working");
    return QString();
}

bool BuildLogItem::isBanner() const
{
    return !parent() && !(flagWord & NestedLook);
}

// Stores what is needed to build the row later. The index is the entry position at the time of
// logging, which cannot be recovered once further entries have been added.
void BuildLogItem::deferClosedRow(const QString& text, int flags, int index)
{
    deferredRows.append(DeferredRow{text, flags, index});
    setChildrenDeferred(true);
}

void BuildLogItem::makeDeferredChildren()
{
    QVector<DeferredRow> rows;
    // The list is emptied before any row is made, so a nested call during creation finds nothing
    // left and cannot make the same rows again.
    rows.swap(deferredRows);
    // As the log makes a group and ends it at once.
    for (const DeferredRow& made : rows) {
        auto* row = new BuildLogItem(this, lastChild());
        // The constructor stamped the current entry count; this restores the position recorded
        // when the group was logged.
        row->entryIndex = made.entryIndex;
        row->setText(made.text);
        row->applyFlags(made.flags);
        row->setPixmap(0, *greenDotIcon());
        // Comes after applyFlags, because a timed row needs its flag and start set for completion
        // to fill in a time. The time runs from here, not from the original logging, so it is
        // close to zero.
        row->setCompleted();
    }
}

Q3ListViewItem* BuildLogItem::lastChild() const
{
    const int count = childCount();
    QTreeWidgetItem* last = count > 0 ? child(count - 1) : nullptr;
    // The type is checked before the static cast, since a tree can hold items of other classes. If
    // the last item is foreign the result is null; earlier children are not searched.
    return last && last->type() == Q3ListViewItem::ItemType ? static_cast<Q3ListViewItem*>(last) : nullptr;
}

// Index 0 is the summary or else the error count, 1 the warnings and 2 the notes. Counts appear
// only on rows with children, but a summary is returned for a row without them too.
QString BuildLogItem::badgeText(int column, int index) const
{
    if (column != 0)
        return QString();
    const bool hasChildren = hasRows();
    switch (index) {
    case 0:
        if (!summaryText.isEmpty())
            return summaryText;
        if (errors > 0 && hasChildren)
            return errors == 1 ? QStringLiteral("1 Error") : QStringLiteral("%1 Errors").arg(errors);
        break;
    case 1:
        if (warnings > 0 && hasChildren)
            return warnings == 1 ? QStringLiteral("1 Warning") : QStringLiteral("%1 Warnings").arg(warnings);
        break;
    case 2:
        if (notes > 0 && hasChildren)
            return notes == 1 ? QStringLiteral("1 Note") : QStringLiteral("%1 Notes").arg(notes);
        break;
    default:
        break;
    }
    return QString();
}

int BuildLogItem::width(const QFontMetrics& fm, const Q3ListView* lv, int column) const
{
    if (column == 0 && (parent() || (flagWord & NestedLook)) && dynamic_cast<const RezovoListView*>(lv)) {
        // Measures with the row's own bold, underline and alternate settings, as the list's plain
        // font could give a width too small for the text. The 10 pixels are added room.
        const QFont font = cellFont(lv, 0, isBold(), isUnderlined(), usesAlternateFont());
        return QFontMetrics(font).horizontalAdvance(message) + 10;
    }
    return RezovoListViewItem::width(fm, lv, column);
}

void BuildLogItem::updateHeight()
{
    // A banner holds two text lines of the list's font plus 8 pixels: a font height of 16 gives
    // 40. Outside a list there is no font to measure, so the height is left alone.
    if (isBanner()) {
        if (Q3ListView* lv = listView())
            setHeight(2 * QFontMetrics(lv->font()).height() + 8);
        return;
    }
    RezovoListViewItem::updateHeight();
}

void BuildLogItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    // Nested rows are left to the base class. The list check also lets the banner painters below
    // use listView() without testing it.
    if (!isBanner() || !listView()) {
        RezovoListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    const int h = height();
    p->fillRect(0, 0, width, h, cg.color(QPalette::Base));
    // A scheme's text colour may be faint on the base it is drawn on.
    p->setPen(readableTextColor(cg.color(QPalette::Base), cg.color(QPalette::Text)));
    if (column == 1)
        paintBannerStatus(p, cg, width);
    else
        paintBannerTitle(p, cg, width);
    // The separator is drawn at the top of the row, so the first one in the list has none.
    if (itemAbove()) {
        p->setPen(listSeparatorColor(cg));
        p->drawLine(0, 0, width - 1, 0);
    }
}

void BuildLogItem::paintBannerStatus(QPainter* p, const QPalette& cg, int width)
{
    const int h = height();
    const QFont font = buildLogItemSmallFont(p->font());
    p->setFont(font);
    const QFontMetrics fm(font);
    const int fh = fm.height();
    const QColor pen = p->pen().color();

    // Totals below 2 have no meaningful fraction to show, and the test also keeps the division by
    // totalSteps away from zero.
    const bool bar = totalSteps >= 2 && !completed &&
                     toolkitBoolSetting(QStringLiteral("Environment/Build/Display Progress Bar"), true);
    int base = h / 2;
    if (bar) {
        const int left = (width - 160) / 2;
        const int top = (h - 18 - fh) / 2;
        p->setPen(QColor(164, 191, 229));
        p->setBrush(Qt::NoBrush);
        p->drawRect(left, top, 159, 13);
        // The frame's inside is 158 pixels wide: 3 of 10 steps fill 47 and leave 111. The product
        // is taken in 64 bits because byte totals above about 13.5 million would overflow an int,
        // and a done count past the total is held at full width.
        const int filled = doneSteps >= totalSteps ? 158 : std::max(0, int(qint64(doneSteps) * 158 / totalSteps));
        if (filled > 0)
            RezovoLinearGradient(RezovoLinearGradient::ProgressFill)
                .paint(p, QRectF(left + 1, top + 1, filled, 12), true, 0);
        if (filled < 158)
            RezovoLinearGradient(RezovoLinearGradient::ProgressRemainder)
                .paint(p, QRectF(left + 1 + filled, top + 1, 158 - filled, 12), true, 0);
        p->setPen(pen);
        // With a bar the counts line moves below it, near the bottom edge; without one it sits
        // just above the middle, leaving the lower half for the rate.
        base = h - 4;
    }

    if ((flagWord & Timed) && totalSteps >= 2 &&
        toolkitBoolSetting(QStringLiteral("Environment/Build/Display ETA"), false)) {
        QString counts;
        const auto countText = [&](const char* completedForm) {
            return completed ? QString::fromLatin1(completedForm).arg(totalSteps)
                             : QStringLiteral("%1 of %2").arg(doneSteps).arg(totalSteps);
        };
        const auto bytes = [](int value) {
            return formatByteSize(uint64_t(std::max(0, value)), buildLogSizeStyle(), QStringLiteral("bytes"),
                                  QStringLiteral("B"), true, false);
        };
        switch (unitFlag()) {
        case CountsFiles:
            counts = countText("%1 files");
            break;
        case CountsTargets:
            counts = countText("%1 targets");
            break;
        case CountsProjects:
            counts = countText("%1 projects");
            break;
        case CountsFolders:
            counts = countText("%1 folders");
            break;
        case CountsBytes:
            counts =
                completed ? bytes(totalSteps) : QStringLiteral("%1 of %2").arg(bytes(doneSteps), bytes(totalSteps));
            break;
        default:
            counts = completed ? QStringLiteral("%1 steps").arg(formatGroupedNumber(totalSteps, false))
                               : QStringLiteral("%1 of %2").arg(doneSteps).arg(totalSteps);
            break;
        }
        // Gives, for example, "3 of 10, ETA 6.0s" while running and "10 files in 5.0s" afterwards,
        // since timeString changes meaning on completion.
        counts += (completed ? QStringLiteral(" in ") : QStringLiteral(", ETA ")) + timeString;
        p->drawText(QRect(QPoint(10, base - 2 - fh + 1), QPoint(width - 1, base - 2)),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    fm.elidedText(counts, Qt::ElideRight, std::max(0, width - 11)));
        if (completed && !rateString.isEmpty()) {
            p->setPen(background ? pen : readableTextColor(cg.color(QPalette::Base), cg.color(QPalette::Shadow)));
            p->drawText(QRect(10, base + 1, std::max(0, width - 11), fh),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        fm.elidedText(rateString, Qt::ElideRight, std::max(0, width - 11)));
            p->setPen(pen);
        }
    }

    const QRect badgeRect(QPoint(0, 0), QPoint(width - 11, h - 1));
    // A running row shows only its error count or else its warning count, in the lower corner. The
    // full status badge waits for the end.
    if (!completed) {
        if (errors > 0)
            RezovoLinearGradient::drawBadge(RezovoLinearGradient(0xF10), p, QString::number(errors), font, badgeRect,
                                            Qt::AlignRight | Qt::AlignBottom, -1, 3, 2, 4, 30);
        else if (warnings > 0)
            RezovoLinearGradient::drawBadge(RezovoLinearGradient(0xF04), p, QString::number(warnings), font, badgeRect,
                                            Qt::AlignRight | Qt::AlignBottom, -1, 3, 2, 4, 30);
        return;
    }
    if (flagWord & NoStatusBadge)
        return;
    // An untimed row without counts has nothing to report and gets no badge, not even "OK".
    if (timeString.isEmpty() && errors <= 0 && warnings <= 0 && finds <= 0)
        return;
    int style = 0xF1C;
    QString badge = QStringLiteral("OK");
    // Counts take precedence over the way the row ended, so a terminated row with 2 errors shows
    // "2" and not the three dots.
    if (errors > 0) {
        style = 0xF10;
        badge = QString::number(errors);
    } else if (warnings > 0) {
        style = 0xF04;
        badge = QString::number(warnings);
    } else if (finds > 0) {
        style = 0xF18;
        badge = QString::number(finds);
    } else if (flagWord & TerminatedFlag) {
        badge = QString(3, QChar(0x00B7));
    } else if (flagWord & SuccessStyle) {
        style = 0xF2A;
    }
    RezovoLinearGradient::drawBadge(RezovoLinearGradient(style), p, badge, font, badgeRect,
                                    Qt::AlignRight | Qt::AlignVCenter, -1, 3, 6, 7, 30);
}

void BuildLogItem::paintBannerTitle(QPainter* p, const QPalette& cg, int width)
{
    const int h = height();
    const QColor pen = p->pen().color();
    const QPixmap* icon = nullptr;
    if (flagWord & TerminatedFlag) {
        icon = clipboardFailureIcon();
    } else if ((flagWord & Timed) && !completed) {
        // Refreshed here too, so the first paint has a frame even if animate has not yet run.
        updateSpinner();
        // An untimed row without a status counts as working only while it is the last visible row;
        // once another follows, its kind and errors decide.
        icon = spinner ? spinner : clipboardWorking0Icon();
    } else if (statusText.isEmpty() && !itemBelow()) {
        icon = clipboardWorking0Icon();
    } else if ((flagWord & KindMask) <= 3 && errors == 0) {
        icon = clipboardSuccessIcon();
    } else {
        icon = clipboardFailureIcon();
    }
    p->drawPixmap(7, 4, *icon);
    const int iw = icon->width();
    // Both lines end at the cell's edge, cut with an ellipsis; the badge
    // after the second line keeps its room.
    const int left = iw + 13;
    // With a 32-pixel icon and a width of 300, text starts at 45 and has 254 pixels. The clamp
    // matters in narrow columns, where the difference turns negative.
    const int room = std::max(0, width - 1 - left);

    p->drawText(QRect(QPoint(left, 2), QPoint(width - 1, h / 2 + 1)),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                p->fontMetrics().elidedText(message, Qt::ElideRight, room));

    QString badge;
    QFont badgeFont;
    int badgeRoom = 0;
    if (completed) {
        // Takes the first text that is not empty, so a summary or errors hide warnings, and
        // warnings hide notes.
        for (int i = 0; i < 3 && badge.isEmpty(); ++i)
            badge = badgeText(0, i);
        badgeFont = listView()->font();
        if (badgeFont.pointSizeF() > 0)
            badgeFont.setPointSizeF(badgeFont.pointSizeF() * 0.9);
        // Reserves the badge's text width, 5 pixels on either side and the 16-pixel gap before it.
        // The status line is shortened by this amount so that the badge still fits.
        if (!badge.isEmpty())
            badgeRoom = QFontMetrics(badgeFont).horizontalAdvance(badge) + 2 * 5 + 16;
    }

    QFont second = buildLogItemSmallFont(p->font());
    second.setWeight(QFont::Normal);
    const QFontMetrics secondMetrics(second);
    const QString secondText =
        secondMetrics.elidedText(bannerStatusLine(), Qt::ElideRight, std::max(0, room - badgeRoom));
    const QFont titleFont = p->font();
    p->setFont(second);
    p->setPen(background ? pen : readableTextColor(cg.color(QPalette::Base), cg.color(QPalette::Shadow)));
    p->drawText(QRect(QPoint(left, h / 2), QPoint(width - 1, h / 2 + h / 2 - 3)),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, secondText);
    const int secondWidth = secondMetrics.horizontalAdvance(secondText);
    p->setFont(titleFont);
    p->setPen(pen);

    if (!badge.isEmpty()) {
        Q3ListView* lv = listView();
        const RezovoLinearGradient& style = RezovoLinearGradient::forFill(lv->hasFocus(), isSelected(), isHovered());
        // Placed from the measured width of the shortened status line, so it follows the visible
        // text directly.
        RezovoLinearGradient::drawBadge(
            style, p, badge, badgeFont,
            QRect(QPoint(left + secondWidth + 16, h / 2), QPoint(width - 1, 2 * (h / 2) - 1)),
            Qt::AlignLeft | Qt::AlignVCenter, -1, 5, 0, 7, 0);
    }

    if (hasRows())
        p->drawPixmap(20, h - 16, isOpen() ? *branchExpandedIcon() : *branchCollapsedIcon());
}
