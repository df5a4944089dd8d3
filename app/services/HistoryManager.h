#pragma once

// HistoryManager: a store of bookmark records, optionally kept in one
// environment setting.

#include <QObject>
#include <QString>

class EnvironmentPropertyValue;

class HistoryManager : public QObject {
    Q_OBJECT
public:
    HistoryManager(const QString& key, int duplicateRule);
    ~HistoryManager() override;

    void setEnabled(bool enabled);
    EnvironmentPropertyValue* settingValue() const;
    bool isEmpty() const;
    void save();
    static void saveAll();

public slots:
    void clear();

signals:
    void changed();

private:
    QString m_key;
    int m_rule;
    bool m_enabled = true;
};
