#pragma once

// Names shared by the readers of option values through configurations
// (ProjectSystem::inheritedPropertyValue and its relatives).

#include <QString>

// The configuration whose values apply to every configuration.
inline QString commonConfigurationName()
{
    return QStringLiteral("Common");
}

namespace optionvalues {

// The value of a yes/no option that is set.
inline const QString kYes = QStringLiteral("Yes");

} // namespace optionvalues

// Flags of ProjectSystem::collectConfigurationNames and configurationNames.
enum ConfigurationListFlag : int {
    ListCommon = 1,          // "Common" first, before anything is collected
    ListHidden = 2,          // configurations whose "hidden" is "Yes"
    ListPlatformVisible = 4, // visible configurations of the project system's platform
};
