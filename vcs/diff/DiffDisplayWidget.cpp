/*
 * Turns the hunks of a line comparison into aligned rows in two text panes and, where there is
 * one, a merge pane. compare() runs the engine, writes both panes with colour escapes and filler
 * rows, and records the rows of each difference; rebuildMergePane() then derives the merge from
 * the same hunks and row tables. Hunks, differences, colours and kept sides share one index, which
 * currentDifference selects. Scrolling and selecting in a pane come back through setContentsPos()
 * and selectionChanged(), which use sender() to find the pane that has to follow.
 */
#include "DiffDisplayWidget.h"

#include "DiffTextView.h"

#include "gui/style/RezovoFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The longest marked line kept with its marks: the pane breaks longer ones.
constexpr int kMaxMarkedRowLength = 60000;

QString sgr(int code)
{
    return QStringLiteral("\x1b[%1m").arg(code);
}

// Text of a compared line as shown. ESC and line feed appear as their
// control pictures: only the view's own escapes are interpreted, and a line
// stays one row.
QString shownText(const QString& text, int from = 0, int length = -1)
{
    // mid() yields a separate string, so the caller's line keeps its real characters. Each
    // replacement is one unit for one unit, so lengths stay the same.
    QString piece = text.mid(from, length);
    for (QChar& c : piece) {
        if (c.unicode() == 0x1B)
            c = QChar(0x241B);
        else if (c.unicode() == '\n')
            c = QChar(0x2424);
    }
    return piece;
}

// A whole line as shown: cut after kMaxShownLength units (never inside a
// surrogate pair) with an ellipsis.
QString shownLine(const QString& text)
{
    if (text.size() <= DiffDisplayWidget::kMaxShownLength)
        return shownText(text);
    // A line of 20000 units shows its first 16384 and the ellipsis; if the last of these is the
    // first half of a surrogate pair, 16383 are kept.
    int length = DiffDisplayWidget::kMaxShownLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return shownText(text, 0, length) + QChar(0x2026);
}

// locateDifference() picks its message by comparing with these colours, and the legend repeats
// them, so a change here has to be made in both places too.
QColor kindColor(int kind)
{
    switch (kind) {
    case DiffHunk::Deleted:
        return QColor(Qt::blue);
    case DiffHunk::Inserted:
        return QColor(Qt::darkGreen);
    default:
        return QColor(Qt::red);
    }
}

} // namespace

DiffDisplayWidget::DiffDisplayWidget(QWidget* parent, const char* name, unsigned flags, bool withMergePane)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    applyToolkitWindowFlags(this, flags);
    leftView = new DiffTextView(this, SLOT(keepLeftChange()));
    connectPane(leftView);
    if (withMergePane) {
        middleView = new DiffTextView(this, nullptr);
        connectPane(middleView);
    }
    rightView = new DiffTextView(this, SLOT(keepRightChange()));
    connectPane(rightView);

    const QString square(QChar(0x25A0));
    const struct {
        const char* text;
        QColor color;
    } legends[] = {{" Deleted", QColor(Qt::blue)}, {" Changed", QColor(Qt::red)}, {" Inserted", QColor(Qt::darkGreen)}};
    for (int i = 0; i < 3; ++i) {
        legendLabels[i] = new QLabel(square + QLatin1String(legends[i].text), this);
        setForegroundColor(legendLabels[i], legends[i].color);
    }
    statusLabel = new QLabel(this);
    statusLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewSideBySide();
}

DiffDisplayWidget::~DiffDisplayWidget() = default;

void DiffDisplayWidget::connectPane(DiffTextView* pane)
{
    connect(pane, &TextLogWidget::contentsMoving, this, &DiffDisplayWidget::setContentsPos);
    connect(pane, &DiffTextView::selectionChanged, this, &DiffDisplayWidget::selectionChanged);
}

void DiffDisplayWidget::setForegroundColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    label->setPalette(palette);
}

QString DiffDisplayWidget::statusText() const
{
    return statusLabel->text();
}

void DiffDisplayWidget::viewSideBySide()
{
    arrange(true);
}

void DiffDisplayWidget::viewAboveAndBelow()
{
    arrange(false);
}

void DiffDisplayWidget::arrange(bool sideBySide)
{
    // A widget takes no second layout, so the old one has to go first. Deleting it removes the
    // nested rows but not the panes and labels, which are children of this widget and are placed
    // again below.
    delete layout();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (sideBySide) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(leftView);
        row->addSpacing(15);
        if (middleView) {
            row->addWidget(middleView);
            row->addSpacing(15);
        }
        row->addWidget(rightView);
        box->addLayout(row);
    } else {
        box->addWidget(leftView);
        box->addSpacing(15);
        box->addWidget(rightView);
    }
    // The stacked arrangement has no place for the merge pane; it is hidden there and keeps its
    // contents.
    if (middleView)
        middleView->setVisible(sideBySide);
    box->addSpacing(5);
    auto* legend = new QHBoxLayout;
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(10);
    for (QLabel* label : legendLabels)
        legend->addWidget(label);
    legend->addStretch(10);
    legend->addWidget(statusLabel);
    box->addLayout(legend);
    for (DiffTextView* pane : {leftView, middleView, rightView}) {
        if (pane)
            pane->updateGeometry();
    }
}

// The text must already have passed through shownText() or shownLine(): a line feed left in it
// would add a row and shift this pane against the other.
void DiffDisplayWidget::appendLine(DiffTextView* pane, int lineNumber, int colorCode, const QString& text)
{
    pane->append(QString::asprintf("% *d", pane->lineNumberWidth, lineNumber) + QLatin1Char(' ') + sgr(colorCode) +
                 text + sgr(30) + QLatin1Char('\n'));
}

void DiffDisplayWidget::appendBlankLine(DiffTextView* pane)
{
    pane->append(QStringLiteral("\n"));
}

// cl and cr are the next unit of each side not yet written, counted from 1 like the marks. Either
// both lines are marked or neither is, and both outcomes append exactly one row per pane, as
// compare() counts them.
void DiffDisplayWidget::appendChangedLinePair(int leftNumber, const QString& leftText, int rightNumber,
                                              const QString& rightText)
{
    QString left;
    QString right;
    // Of the 524288 units in all, 26 pairs of two 10000-unit lines use 520000; a 27th no longer
    // fits, while a later pair of up to 4288 units still does.
    bool marked = leftText.size() <= kMaxMarkedLength && rightText.size() <= kMaxMarkedLength &&
                  leftText.size() + rightText.size() <= markRoom;
    if (marked) {
        markRoom -= leftText.size() + rightText.size();
        LineDiffEngine characters;
        int cl = 1;
        int cr = 1;
        // For cat against cart, a mark inserting the r has first1 2, and first2 and last2 3:
        // leftFrom becomes 3, both sides first get ca, then the right side gets the marked r, and
        // the tail adds t to each.
        for (const DiffHunk& mark : characters.compareCharacters(leftText, rightText)) {
            // The side without characters in the mark has its insertion point
            // there, the unit before them (0 at the very start): the text up
            // to and including it comes first.
            const int leftFrom = mark.kind == DiffHunk::Inserted ? mark.first1 + 1 : mark.first1;
            const int rightFrom = mark.kind == DiffHunk::Deleted ? mark.first2 + 1 : mark.first2;
            // The lengths are held at 0 or more because -1 would make mid() return the whole rest
            // of the line.
            left += shownText(leftText, cl - 1, std::max(0, leftFrom - cl));
            right += shownText(rightText, cr - 1, std::max(0, rightFrom - cr));
            cl = std::max(cl, leftFrom);
            cr = std::max(cr, rightFrom);
            if (mark.kind != DiffHunk::Inserted) {
                left += sgr(31) + shownText(leftText, cl - 1, std::max(0, mark.last1 - cl + 1)) + sgr(30);
                cl = std::max(cl, mark.last1 + 1);
            }
            if (mark.kind != DiffHunk::Deleted) {
                // Marks on the right also get a background, so both attributes are reset after
                // them: 20 units of escapes a mark, against 10 on the left.
                right += sgr(31) + sgr(45) + shownText(rightText, cr - 1, std::max(0, mark.last2 - cr + 1)) + sgr(30) +
                         sgr(47);
                cr = std::max(cr, mark.last2 + 1);
            }
        }
        left += shownText(leftText, cl - 1);
        right += shownText(rightText, cr - 1);
        // The escapes count here: a 10000-unit right line with 2501 marks grows to 60020 units and
        // falls back to the unmarked form. The room taken above is not given back.
        marked = left.size() <= kMaxMarkedRowLength && right.size() <= kMaxMarkedRowLength;
    }
    if (marked) {
        appendLine(leftView, leftNumber, 30, left);
        appendLine(rightView, rightNumber, 30, right);
    } else {
        // Too long to mark: the whole pair in the colour of changed lines.
        appendLine(leftView, leftNumber, 31, shownLine(leftText));
        appendLine(rightView, rightNumber, 31, shownLine(rightText));
    }
}

// Walks the hunks once, with nextLeft and nextRight as the next line to write on each side and row
// as the row reached. After each hunk, fillers on the shorter side bring both panes level again.
// Line numbers start at 1; first2 of a deletion and first1 of an insertion name the line before
// the gap, or 0 at the start of the text.
void DiffDisplayWidget::compare(const QStringList& first, const QStringList& second)
{
    engine.reset(new LineDiffEngine);
    hunks = engine->computeLineDiff(first, second);
    leftLines = first;
    rightLines = second;
    leftView->clear();
    rightView->clear();
    if (hunks.isEmpty())
        statusLabel->setText(QStringLiteral("Files are identical"));
    else if (hunks.size() == 1)
        statusLabel->setText(QStringLiteral("Files have 1 difference"));
    else
        statusLabel->setText(QStringLiteral("Files have %1 differences").arg(hunks.size()));
    leftView->setFollowEnd(false);
    rightView->setFollowEnd(false);
    differences.clear();
    differenceColors.clear();
    markRoom = kMaxMarkedTotal;

    leftView->beginUpdate();
    rightView->beginUpdate();
    leftLineRows = QVector<qint32>(leftLines.size() + 1, 0);
    rightLineRows = QVector<qint32>(rightLines.size() + 1, 0);
    int leftRows = 0;
    int rightRows = 0;
    auto left = [&](int line, int code) {
        leftLineRows[line] = leftRows++;
        appendLine(leftView, line, code, shownLine(leftLines.at(line - 1)));
    };
    auto right = [&](int line, int code) {
        rightLineRows[line] = rightRows++;
        appendLine(rightView, line, code, shownLine(rightLines.at(line - 1)));
    };
    // Fillers have to advance the row counters, or the row tables would be wrong for the lines
    // below them.
    auto fill = [&](DiffTextView* pane, int count) {
        (pane == leftView ? leftRows : rightRows) += count;
        for (int i = 0; i < count; ++i)
            appendBlankLine(pane);
    };
    int nextLeft = 1;
    int nextRight = 1;
    int row = 0;
    for (const DiffHunk& hunk : qAsConst(hunks)) {
        differenceColors.append(kindColor(hunk.kind));
        // Only this loop counts row, since the common lines on the right fall on the same rows. On
        // the side with the gap the loop stops one line short, and the branch below writes that
        // line.
        for (; nextLeft < hunk.first1; ++nextLeft, ++row)
            left(nextLeft, 30);
        for (; nextRight < hunk.first2; ++nextRight)
            right(nextRight, 30);
        const int start = row;
        // Left A B C against right A C has first1 and last1 2 and first2 1. The left pane shows A,
        // B, C on rows 0 to 2, the right A, a filler and C; the difference runs from row 1 to 2,
        // the end excluded.
        if (hunk.kind == DiffHunk::Deleted) {
            const int n = hunk.last1 - hunk.first1 + 1;
            for (; nextLeft <= hunk.last1; ++nextLeft)
                left(nextLeft, 34);
            row += n;
            differences.append(qMakePair(start, row));
            if (hunk.first2 != 0) {
                // The common line the left pane shows before the deleted ones.
                right(hunk.first2, 30);
                nextRight = hunk.first2 + 1;
            }
            fill(rightView, n);
        } else if (hunk.kind == DiffHunk::Inserted) {
            const int n = hunk.last2 - hunk.first2 + 1;
            for (; nextRight <= hunk.last2; ++nextRight)
                right(nextRight, 32);
            if (hunk.first1 != 0) {
                left(hunk.first1, 30);
                // The common line before the insertion is counted only now, so the difference
                // begins at row, not at start. For left A C against right A B C, row goes from 0
                // to 1 and the difference is 1 to 2.
                ++row;
                nextLeft = hunk.first1 + 1;
            }
            fill(leftView, n);
            differences.append(qMakePair(row, row + n));
            row += n;
        } else {
            int l = hunk.first1;
            int r = hunk.first2;
            for (; l <= hunk.last1 && r <= hunk.last2; ++l, ++r, ++row) {
                leftLineRows[l] = leftRows++;
                rightLineRows[r] = rightRows++;
                appendChangedLinePair(l, leftLines.at(l - 1), r, rightLines.at(r - 1));
            }
            for (; l <= hunk.last1; ++l, ++row)
                left(l, 31);
            for (; r <= hunk.last2; ++r)
                right(r, 31);
            // Both are one less than the line counts, which cancels out below. Two lines changed
            // to four give dl 1 and dr 3: two pairs, two more right lines and two left fillers.
            // The extra right lines did not advance row, so the left fillers do.
            const int dl = hunk.last1 - hunk.first1;
            const int dr = hunk.last2 - hunk.first2;
            const int rows = std::max(dl, dr);
            fill(leftView, rows - dl);
            row += rows - dl;
            fill(rightView, rows - dr);
            nextLeft = hunk.last1 + 1;
            nextRight = hunk.last2 + 1;
            differences.append(qMakePair(start, row));
        }
    }
    for (; nextLeft <= leftLines.size(); ++nextLeft)
        left(nextLeft, 30);
    for (; nextRight <= rightLines.size(); ++nextRight)
        right(nextRight, 30);
    leftView->endUpdate(TextLogWidget::UpdateRepaint);
    rightView->endUpdate(TextLogWidget::UpdateRepaint);

    currentDifference = 0;
    // No right side is kept at first, so the merge starts as the left text. rebuildMergePane()
    // reads this list and the row tables, so both must be ready for the new hunks.
    keptRight = QVector<bool>(hunks.size(), false);
    rebuildMergePane();
    if (differences.isEmpty())
        emit note(QStringLiteral("Files are identical"));
    else
        QTimer::singleShot(0, this, &DiffDisplayWidget::locateDifference);
}

// Returns the full lines, unlike the merge pane, where long lines are cut and control characters
// replaced. Before the first comparison the result is empty.
QStringList DiffDisplayWidget::mergedLines() const
{
    QStringList merged;
    int nextLeft = 1;
    for (int i = 0; i < hunks.size(); ++i) {
        const DiffHunk& hunk = hunks.at(i);
        // An insertion's first1 is itself an unchanged line. For left A C against right A B C it
        // is 1: A is added here, then B if the right side is kept, and nextLeft becomes 2 for C.
        // With first1 0 the stretch is empty.
        const int unchangedTo = hunk.kind == DiffHunk::Inserted ? hunk.first1 : hunk.first1 - 1;
        merged += leftLines.mid(nextLeft - 1, unchangedTo - nextLeft + 1);
        if (keptRight.value(i)) {
            if (hunk.kind != DiffHunk::Deleted)
                merged += rightLines.mid(hunk.first2 - 1, hunk.last2 - hunk.first2 + 1);
        } else if (hunk.kind != DiffHunk::Inserted) {
            merged += leftLines.mid(hunk.first1 - 1, hunk.last1 - hunk.first1 + 1);
        }
        nextLeft = hunk.kind == DiffHunk::Inserted ? hunk.first1 + 1 : hunk.last1 + 1;
    }
    merged += leftLines.mid(nextLeft - 1);
    return merged;
}

// Takes the same stretches as mergedLines(), so the bounds in the two must stay alike.
void DiffDisplayWidget::rebuildMergePane()
{
    if (!middleView)
        return;
    mergeRowToRow.clear();
    differenceMergeRows.clear();
    QString text;
    // One map entry per row keeps mergeRowToRow.size() equal to the next merge row, from which the
    // ranges below are taken. If from is past to, nothing is added.
    auto add = [&](const QStringList& lines, const QVector<qint32>& rows, int from, int to) {
        for (int line = from; line <= to; ++line) {
            text += shownLine(lines.at(line - 1));
            text += QLatin1Char('\n');
            mergeRowToRow.append(rows.at(line));
        }
    };
    int nextLeft = 1;
    for (int i = 0; i < hunks.size(); ++i) {
        const DiffHunk& hunk = hunks.at(i);
        add(leftLines, leftLineRows, nextLeft, hunk.kind == DiffHunk::Inserted ? hunk.first1 : hunk.first1 - 1);
        const int first = mergeRowToRow.size();
        if (keptRight.at(i)) {
            if (hunk.kind != DiffHunk::Deleted)
                add(rightLines, rightLineRows, hunk.first2, hunk.last2);
        } else if (hunk.kind != DiffHunk::Inserted) {
            add(leftLines, leftLineRows, hunk.first1, hunk.last1);
        }
        differenceMergeRows.append(qMakePair(first, mergeRowToRow.size()));
        nextLeft = hunk.kind == DiffHunk::Inserted ? hunk.first1 + 1 : hunk.last1 + 1;
    }
    add(leftLines, leftLineRows, nextLeft, leftLines.size());

    // Clearing and scrolling this pane could otherwise reach setContentsPos() and move the two
    // compared panes.
    const QSignalBlocker blocker(middleView);
    middleView->beginUpdate();
    const int top = middleView->contentsY();
    middleView->clear();
    middleView->setFollowEnd(false);
    middleView->append(text);
    middleView->setContentsPos(0, top);
    middleView->endUpdate(TextLogWidget::UpdateRepaint);
}

// Does nothing without a merge pane or differences. The rebuild can change the merged rows of this
// difference and shift later ones, so it is located again from the new ranges.
void DiffDisplayWidget::keepChange(bool right)
{
    if (!middleView || differences.isEmpty())
        return;
    keptRight[currentDifference] = right;
    rebuildMergePane();
    locateDifference();
}

void DiffDisplayWidget::keepLeftChange()
{
    keepChange(false);
}

void DiffDisplayWidget::keepRightChange()
{
    keepChange(true);
}

// The end row is excluded, so two selection points at column 0 cover whole rows: for rows 10 to 14
// the selection ends where row 14 begins, and row 12 is centred.
void DiffDisplayWidget::locateDifference()
{
    if (differences.isEmpty())
        return;
    const QPair<qint32, qint32> rows = differences.at(currentDifference);
    for (DiffTextView* pane : {leftView, rightView}) {
        pane->beginUpdate();
        pane->setSelectionPoint(0, rows.first, 0);
        pane->setSelectionPoint(1, rows.second, 0);
        pane->setContentsCenterLine((rows.first + rows.second) / 2);
        pane->endUpdate();
    }
    if (middleView) {
        // The merged lines of the difference, without moving the other panes.
        const QSignalBlocker blocker(middleView);
        const QPair<qint32, qint32> merged = differenceMergeRows.at(currentDifference);
        middleView->beginUpdate();
        middleView->setSelectionPoint(0, merged.first, 0);
        middleView->setSelectionPoint(1, merged.second, 0);
        middleView->setContentsCenterLine((merged.first + merged.second) / 2);
        middleView->endUpdate();
    }
    const QColor color = differenceColors.at(currentDifference);
    if (color == QColor(Qt::blue))
        emit message(QStringLiteral("Lines deleted"));
    else if (color == QColor(Qt::darkGreen))
        emit message(QStringLiteral("Lines inserted"));
    else if (color == QColor(Qt::red))
        emit message(QStringLiteral("Lines changed"));
    else
        emit message(QString());
}

void DiffDisplayWidget::nextDifference()
{
    if (currentDifference + 1 < differences.size()) {
        ++currentDifference;
        locateDifference();
    } else {
        emit note(QStringLiteral("No more differences"));
    }
}

void DiffDisplayWidget::prevDifference()
{
    if (currentDifference > 0) {
        --currentDifference;
        locateDifference();
    } else {
        emit note(QStringLiteral("No previous differences"));
    }
}

// Brings the other panes to the position of the one that moved. Signals of the panes set here are
// blocked, or their own moves could call this slot again.
void DiffDisplayWidget::setContentsPos(int x, int y)
{
    QObject* source = sender();
    leftView->beginUpdate();
    rightView->beginUpdate();
    // Without a merge pane middleView is null, so the second test asks for a sender first;
    // otherwise a plain call would be taken for the merge pane.
    if (source == rightView) {
        const QSignalBlocker blocker(leftView);
        leftView->setContentsPos(x, y);
    } else if (source && source == middleView) {
        // The merge pane has no filler rows: the two panes go to the row of
        // the merged line at its top.
        const int row = mergeRowToRow.value(y, y);
        // If B of A B C is deleted on the right and that side is kept, the map holds 0 and 2: with
        // merge row 1 at the top, the panes go to row 2. A row past the map is used as it is.
        const QSignalBlocker leftBlocker(leftView);
        const QSignalBlocker rightBlocker(rightView);
        rightView->setContentsPos(x, row);
        leftView->setContentsPos(x, row);
    } else {
        const QSignalBlocker blocker(rightView);
        rightView->setContentsPos(x, y);
    }
    leftView->endUpdate(TextLogWidget::UpdateRepaint | TextLogWidget::UpdateImmediate);
    rightView->endUpdate(TextLogWidget::UpdateRepaint | TextLogWidget::UpdateImmediate);
}

void DiffDisplayWidget::selectionChanged()
{
    DiffTextView* other = sender() == rightView ? leftView : rightView;
    const QSignalBlocker blocker(other);
    other->viewport()->update();
}
