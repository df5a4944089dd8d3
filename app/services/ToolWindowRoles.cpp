/*
 * Expands the role table twice, into the string constants and into the list that all() returns and
 * isRole() searches.
 */
#include "ToolWindowRoles.h"

namespace ToolWindowRoles {

#define ZQ_DEFINE_ROLE(name) const char* const name = #name;
ZQ_TOOL_WINDOW_ROLES(ZQ_DEFINE_ROLE)
#undef ZQ_DEFINE_ROLE

QStringList all()
{
    // Built once, on the first call.
    static const QStringList roles = {
#define ZQ_ROLE_TEXT(name) QStringLiteral(#name),
        ZQ_TOOL_WINDOW_ROLES(ZQ_ROLE_TEXT)
#undef ZQ_ROLE_TEXT
    };
    return roles;
}

bool isRole(const QString& name)
{
    return all().contains(name);
}

} // namespace ToolWindowRoles
