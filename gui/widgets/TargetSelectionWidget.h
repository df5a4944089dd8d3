#pragma once

// TargetSelectionWidget: a type-to-narrow list of target names grouped under
// title rows, with an optional search box above it.

#include "gui/style/RezovoFrame.h"

#include <QStringList>

class Q3ListBoxItem;
class RezovoListBox;
class SearchBox;

class TargetSelectionWidget : public RezovoFrame {
    Q_OBJECT
public:
    // The n-th title groups the n-th name; without titles all names form one
    // untitled group. framed gives a one-pixel frame; showSearch puts a search
    // box and a separator line above the list. The two option flags are kept
    // for the callers and change nothing.
    TargetSelectionWidget(bool framed, bool option2, bool option3, bool showSearch, const QStringList& names,
                          const QStringList& groupTitles, QWidget* parent = nullptr, const char* name = nullptr,
                          unsigned flags = 0);
    ~TargetSelectionWidget() override;

    // Names whose lower-cased text contains the lower-cased, simplified text,
    // their groups ordered by title and the names sorted and indented within
    // a group; an empty text shows all.
    void updateMatches(const QString& text);

    // The current row simplified; empty for a title row or no row.
    QString selectedText() const;
    QString searchText() const;

    int visibleRows() const { return m_visibleRows; }
    // The list's height follows at most this many rows (20 by default).
    void setVisibleRows(int rows);

    SearchBox* searchBox() const { return m_searchBox; }
    RezovoListBox* listBox() const { return m_listBox; }

signals:
    // A name row was clicked or Return pressed on it.
    void selected(const QString& name);
    void doubleClicked(QString name);
    void returnPressed(QString name);
    void highlighted(int index);

private:
    QString nameOf(Q3ListBoxItem* item) const;
    void fitListHeight();

    QStringList m_names;
    QStringList m_titles;
    SearchBox* m_searchBox = nullptr;
    RezovoListBox* m_listBox = nullptr;
    int m_visibleRows = 20;
};
