#pragma once

// The settings store's values by key, shown and internal ones alike; null
// (or the fallback) while there is no store or no such setting.

#include <QString>

class EnvironmentPropertyValue;

EnvironmentPropertyValue* windowSetting(const QString& key);
bool windowBoolSetting(const QString& key, bool fallback);
