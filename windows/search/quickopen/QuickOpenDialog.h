#pragma once

// QuickOpenDialog: the popup that opens a file by typing part of its name
// over a virtual store (the solution's files, macro folders, real
// directories), with place buttons, Up, Back and Forward.
// QuickOpenDynamicTip shows a row's full path; ConfigurationIterator narrows
// the active project's build configurations with the same rule.

#include "windows/search/core/VirtualStore.h"

#include "gui/style/RezovoFrame.h"
#include "gui/widgets/ChoiceNarrowingWidget.h"
#include "qtx/widgets/ToolTip.h"

#include <QVector>

#include <array>

class QToolButton;
class RezovoAction;
class RezovoLineEdit;
class RezovoListBox;
class SearchBox;
class WidgetStrip;

class QuickOpenDynamicTip : public QTx::ToolTip {
    Q_OBJECT
public:
    explicit QuickOpenDynamicTip(QWidget* viewport);

protected:
    void maybeTip(const QPoint& position) override;
};

class ConfigurationIterator : public MatchIterator {
public:
    QList<MatchEntry> match(const QString& text) override;
};

class QuickOpenDialog : public RezovoFrame {
    Q_OBJECT
public:
    QuickOpenDialog(const VirtualLocation& initialLocation, QWidget* parent, const char* name, unsigned flags);
    ~QuickOpenDialog() override;

    VirtualStore& store() { return m_store; }
    RezovoLineEdit* lineEdit() const { return m_lineEdit; }
    // The list holds rows for the matches seen so far; matchCount() counts
    // all of them.
    RezovoListBox* matchList() const { return m_matchList; }
    int matchCount() const { return int(m_matched.size()); }
    // Makes the rows of the first count matches.
    void ensureRows(int count);
    QToolButton* backButton() const { return m_backButton; }
    QToolButton* forwardButton() const { return m_forwardButton; }
    RezovoAction* upAction() const { return m_upAction; }
    // The place actions by kind; only four kinds hold one.
    const std::array<RezovoAction*, 18>& placeActions() const { return m_placeActions; }
    QString filterText() const { return m_filterText; }
    int chromeHeight() const { return m_chromeHeight; }

    // Narrows the store's entries to the typed text and sizes the popup.
    void applyFilter();

protected slots:
    void textChanged();
    void matchActivated(int index);
    void itemClicked(Q3ListBoxItem* item);
    void syncItem(int index);
    void listBoxOnItem(Q3ListBoxItem* item);
    bool close();
    void refreshVisuals();
    void actionSelected();
    void cdUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearLineEdit();
    void clearBadge();
    void setCurrentRow(int row);
    void scrolled(int value);

    VirtualStore m_store;
    SearchBox* m_searchBox = nullptr;
    RezovoLineEdit* m_lineEdit = nullptr;
    RezovoListBox* m_matchList = nullptr;
    WidgetStrip* m_strip = nullptr;
    QString m_filterText;
    // The store's entries that match the filter, in order.
    QVector<int> m_matched;
    std::array<RezovoAction*, 18> m_placeActions{};
    RezovoAction* m_upAction = nullptr;
    QToolButton* m_backButton = nullptr;
    QToolButton* m_forwardButton = nullptr;
    int m_chromeHeight = 0;
    QuickOpenDynamicTip* m_tip = nullptr;
};

// The main window's quick-open command: the popup over the location's kind,
// placed at the top right of the anchor, shown and focused.
void openQuickOpenPopup(int kind, QWidget* anchor);
