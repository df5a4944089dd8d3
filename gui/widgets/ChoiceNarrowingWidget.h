#pragma once

// Type-to-narrow lists: the record of one choice (MatchEntry), the matcher
// that lists the choices for a typed text (MatchIterator), the list-box row
// that shows one (MatchListBoxItem), the frame of a search box over such a
// list (ChoiceNarrowingWidget) and its form over the solution's projects
// (ProjectSelector).

#include "gui/style/RezovoFrame.h"

#include "qtx/q3/Q3ListBox.h"

#include <QList>
#include <QPixmap>
#include <QString>

class RezovoLineEdit;
class RezovoListBox;
class SearchBox;

struct MatchEntry {
    int matchStart = -1;
    int matchLength = 0;
    QString text;
    QString value;
    QString selectText;
    void* data = nullptr;
    QString badge;
    QPixmap icon;
    int line = -1;
    int rank = 0;

    // By rank, then by the lower-cased text.
    bool operator<(const MatchEntry& other) const;
};

class MatchIterator {
public:
    // The entries that match the text (lower-cased and simplified by the
    // caller).
    virtual QList<MatchEntry> match(const QString& text) = 0;
    virtual ~MatchIterator();
};

// Matches the entries it was given: those whose lower-cased text contains the
// text, in the given order, with the found part marked.
class MatchListIterator : public MatchIterator {
public:
    explicit MatchListIterator(const QList<MatchEntry>& entries);
    QList<MatchEntry> match(const QString& text) override;

private:
    QList<MatchEntry> entries;
};

class MatchListBoxItem : public Q3ListBoxItem {
public:
    enum { RTTI = 0x4D41 };

    MatchListBoxItem(Q3ListBox* listbox, const MatchEntry& entry);
    ~MatchListBoxItem() override;

    const MatchEntry& entry() const { return m_entry; }
    // Selected rows in the list's badge style; off leaves the plain highlight.
    void setCustomHighlighting(bool on) { m_customHighlighting = on; }
    bool customHighlighting() const { return m_customHighlighting; }

    QString text() const override { return m_entry.text; }
    const QPixmap* pixmap() const override;
    int height(const Q3ListBox* lb) const override;
    int width(const Q3ListBox* lb) const override;
    int rtti() const override { return RTTI; }

protected:
    void paint(QPainter* p) override;

private:
    MatchEntry m_entry;
    bool m_customHighlighting = true;
};

class ChoiceNarrowingWidget : public RezovoFrame {
    Q_OBJECT
public:
    // Takes the matcher over. In popup mode the search box's button closes
    // the widget and the row under the pointer becomes current.
    ChoiceNarrowingWidget(MatchIterator* matcher, QWidget* parent = nullptr, const char* name = nullptr,
                          unsigned flags = 0, bool popup = false);
    ~ChoiceNarrowingWidget() override;

    // Refills the list for the typed text; without duplicates an entry whose
    // text was already added is skipped. At most 20 rows are shown at once.
    void updateMatches(bool duplicates);
    void setNoMatchText(const QString& text) { m_noMatchText = text; }
    QString noMatchText() const { return m_noMatchText; }

    // A copy of the current row's entry; a default entry when there is none.
    MatchEntry selectedEntry() const;

    SearchBox* searchBox() const { return m_searchBox; }
    RezovoLineEdit* lineEdit() const;
    RezovoListBox* listBox() const { return m_listBox; }
    bool isPopup() const { return m_popup; }

    static constexpr int maximumVisibleRows = 20;

public slots:
    void textChanged();
    void matchActivated(int index);
    virtual void itemClicked(Q3ListBoxItem* item);
    virtual void syncItem(int index);
    void listBoxOnItem(Q3ListBoxItem* item);
    bool close();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // close(), then the open menu when the widget sits in a popup menu.
    void closePopup();

private:
    void clearBadge();
    int visibleRows() const;

    MatchIterator* m_matcher = nullptr;
    SearchBox* m_searchBox = nullptr;
    RezovoListBox* m_listBox = nullptr;
    bool m_popup = false;
    QString m_noMatchText;
};

// The solution's projects; the chosen project's name goes out through
// projectSelected().
class ProjectSelector : public ChoiceNarrowingWidget {
    Q_OBJECT
public:
    explicit ProjectSelector(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~ProjectSelector() override;

    void itemClicked(Q3ListBoxItem* item) override;

signals:
    void projectSelected(const QString& project);
};
