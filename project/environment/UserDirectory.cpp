/*
 * Decides where the user's files live and remembers the answer for the process.
 * computeRootUserDir() applies the rule, cachedRootUserDir() holds the result, and the other
 * functions build on that.
 */
#include "UserDirectory.h"

#include "RezovoConfiguration.h"
#include "base/BuildIdentity.h"
#include "qtx/Directories.h"

namespace {

const char kUserDataVersionFolder[] = "/v3";

} // namespace

QString computeRootUserDir()
{
    // The configuration has to be loaded before the first rootUserDir() call, or its setting is
    // missed and another result is kept.
    const QString configured = rezovoConfiguration()->setting(QStringLiteral("root-user-dir"), QString());
    if (!configured.isEmpty())
        return configured;
    const QString overridden = environmentValue(QStringLiteral("HALVENSTOK_ROOT_USER_DIR"));
    // An empty override would put the user's files at the file-system root.
    if (!overridden.isEmpty())
        return overridden;
    const QString owner = QLatin1Char('/') + QString::fromUtf8(ideOwner());
    const QString dataHome = environmentValue(QStringLiteral("XDG_DATA_HOME"));
    if (!dataHome.isEmpty())
        return dataHome + owner;
    return homeDir() + QLatin1String("/.local/share") + owner;
}

QString& cachedRootUserDir()
{
    static QString kept;
    return kept;
}

QString rootUserDir()
{
    QString& kept = cachedRootUserDir();
    // Empty stands for not computed yet, which is how setting an empty path brings the rule back.
    if (kept.isEmpty())
        kept = computeRootUserDir();
    return kept;
}

QString defaultRootUserDir()
{
    return rootUserDir() + QLatin1Char('/') + QString::fromUtf8(ideName()) + QLatin1String(kUserDataVersionFolder);
}
