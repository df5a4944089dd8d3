#pragma once

// BookmarkEditDialog: the modal dialog that edits one history record (title,
// URL, category, importance, rating, channel, content and two dates); with a
// store, OK puts the edited record in place of the caller's.

#include "gui/widgets/RezovoDialog.h"
#include "project/builder/Bookmark.h"

class HistoryManager;
class QComboBox;
class QDateTimeEdit;
class QTextEdit;
class RezovoLineEdit;

class BookmarkEditDialog : public RezovoDialog {
    Q_OBJECT
public:
    // The record stays the caller's and must outlive the dialog; the store may
    // be null.
    BookmarkEditDialog(HistoryManager* store, Bookmark* record, QWidget* parent, const char* name);
    ~BookmarkEditDialog() override;

    // The caller's record with the dialog's fields written in.
    Bookmark bookmark() const;

    RezovoLineEdit* titleEdit() const { return m_titleEdit; }
    RezovoLineEdit* categoryEdit() const { return m_categoryEdit; }
    RezovoLineEdit* urlEdit() const { return m_urlEdit; }
    RezovoLineEdit* channelEdit() const { return m_channelEdit; }
    QTextEdit* contentEdit() const { return m_contentEdit; }
    QDateTimeEdit* publishedDateEdit() const { return m_publishedDateEdit; }
    QComboBox* importanceCombo() const { return m_importanceCombo; }
    QComboBox* ratingCombo() const { return m_ratingCombo; }
    QDateTimeEdit* createDateEdit() const { return m_createDateEdit; }

public slots:
    void accept() override;
    void buttonClicked() override;

private slots:
    void titleTextChanged(const QString& text);

private:
    HistoryManager* m_store;
    Bookmark* m_record;
    RezovoLineEdit* m_titleEdit = nullptr;
    RezovoLineEdit* m_urlEdit = nullptr;
    RezovoLineEdit* m_categoryEdit = nullptr;
    RezovoLineEdit* m_channelEdit = nullptr;
    QComboBox* m_importanceCombo = nullptr;
    QComboBox* m_ratingCombo = nullptr;
    QTextEdit* m_contentEdit = nullptr;
    QDateTimeEdit* m_createDateEdit = nullptr;
    QDateTimeEdit* m_publishedDateEdit = nullptr;
};
