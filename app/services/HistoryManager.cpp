#include "HistoryManager.h"

HistoryManager::HistoryManager(const QString& key, int duplicateRule) : m_key(key), m_rule(duplicateRule) {}

HistoryManager::~HistoryManager() = default;

void HistoryManager::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

EnvironmentPropertyValue* HistoryManager::settingValue() const
{
    return nullptr;
}

bool HistoryManager::isEmpty() const
{
    return true;
}

void HistoryManager::save() {}

void HistoryManager::saveAll() {}

void HistoryManager::clear()
{
    emit changed();
}
