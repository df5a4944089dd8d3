#pragma once

// RezovoLineEdit: the line edit of the environment's combo boxes and entry
// fields. This is its least form: a QLineEdit with a badge text.

#include <QLineEdit>
#include <QString>

class RezovoLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit RezovoLineEdit(QWidget* parent = nullptr, const char* name = nullptr);
    ~RezovoLineEdit() override;

    QString badgeText() const { return m_badgeText; }
    // Stores the text and repaints when it changed.
    void setBadgeText(const QString& text);

private:
    QString m_badgeText;
};
