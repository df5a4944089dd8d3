#pragma once

// Messages of the property classes from a table, installed for one scope.

#include "project/options/PropertyClass.h"

#include <QHash>
#include <QString>

// Messages from a table; a null text for a key it does not hold.
class TableStringProvider : public StringProvider {
public:
    QString message(const QString& key) override { return messages.value(key); }
    QHash<QString, QString> messages;
};

// Installs a provider (or none) until the end of the scope.
class ScopedStringProvider {
public:
    explicit ScopedStringProvider(StringProvider* provider) : saved(stringProvider) { stringProvider = provider; }
    ~ScopedStringProvider() { stringProvider = saved; }
    ScopedStringProvider(const ScopedStringProvider&) = delete;
    ScopedStringProvider& operator=(const ScopedStringProvider&) = delete;

private:
    StringProvider* saved;
};
