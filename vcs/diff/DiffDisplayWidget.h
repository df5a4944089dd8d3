#pragma once

// DiffDisplayWidget: two texts side by side (or one above the other) with
// aligned rows, coloured lines, marked characters inside changed lines and
// stepping from difference to difference; optionally a third pane with the
// merge of the two, built from the side kept for each difference.

#include "vcs/linediff/LineDiffEngine.h"

#include <QColor>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

class DiffTextView;
class QLabel;

class DiffDisplayWidget : public QWidget {
    Q_OBJECT
public:
    // Longer lines are shown cut, with an ellipsis.
    static constexpr int kMaxShownLength = 16384;
    // Characters are marked only inside changed lines up to this length.
    static constexpr int kMaxMarkedLength = 10000;
    // Characters are marked in the changed lines of one comparison up to this
    // many units of both sides together; the pairs after are shown unmarked.
    static constexpr int kMaxMarkedTotal = 1 << 19;

    // flags: a raw window-flag word.
    explicit DiffDisplayWidget(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0,
                               bool withMergePane = false);
    ~DiffDisplayWidget() override;

    // Compares the two line lists and fills the panes; the first difference
    // is located once the event loop runs.
    void compare(const QStringList& first, const QStringList& second);
    int differenceCount() const { return differences.size(); }
    bool hasMergePane() const { return middleView != nullptr; }

    DiffTextView* leftPane() const { return leftView; }
    DiffTextView* rightPane() const { return rightView; }
    DiffTextView* mergePane() const { return middleView; }
    int currentDifferenceIndex() const { return currentDifference; }
    // Rows first to end (exclusive) of a difference, the same in both panes.
    QPair<qint32, qint32> differenceRows(int index) const { return differences.value(index); }
    QColor differenceColor(int index) const { return differenceColors.value(index); }
    QString statusText() const;
    // The unchanged stretches and, for each difference, the lines of the side
    // kept for it (the left one until the right one is kept).
    QStringList mergedLines() const;

signals:
    void note(const QString& text);
    void message(const QString& text);

public slots:
    void locateDifference();
    void nextDifference();
    void prevDifference();
    // The current difference takes the left (right) side in the merged text.
    void keepLeftChange();
    void keepRightChange();
    void viewSideBySide();
    void viewAboveAndBelow();

protected slots:
    void setContentsPos(int x, int y);
    void selectionChanged();

private:
    void appendLine(DiffTextView* pane, int lineNumber, int colorCode, const QString& text);
    void appendBlankLine(DiffTextView* pane);
    void appendChangedLinePair(int leftNumber, const QString& leftText, int rightNumber, const QString& rightText);
    void connectPane(DiffTextView* pane);
    void arrange(bool sideBySide);
    void keepChange(bool right);
    void rebuildMergePane();
    static void setForegroundColor(QLabel* label, const QColor& color);

    std::unique_ptr<LineDiffEngine> engine;
    DiffTextView* leftView = nullptr;
    DiffTextView* middleView = nullptr;
    DiffTextView* rightView = nullptr;
    QVector<QPair<qint32, qint32>> differences;
    QStringList leftLines;
    QStringList rightLines;
    QVector<QColor> differenceColors;
    // What is left of kMaxMarkedTotal in the comparison being shown.
    int markRoom = 0;
    qint32 currentDifference = 0;
    QLabel* statusLabel = nullptr;
    QLabel* legendLabels[3] = {nullptr, nullptr, nullptr};
    // The hunks of the last comparison and, per hunk, whether the merge
    // keeps its right side.
    QList<DiffHunk> hunks;
    QVector<bool> keptRight;
    // The row of each line of either side in the two panes (index 0 unused).
    QVector<qint32> leftLineRows;
    QVector<qint32> rightLineRows;
    // Per row of the merge pane, the row of the two panes its line shows on;
    // per difference, its rows in the merge pane.
    QVector<qint32> mergeRowToRow;
    QVector<QPair<qint32, qint32>> differenceMergeRows;
};
