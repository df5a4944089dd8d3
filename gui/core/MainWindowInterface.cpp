/*
 * Builds defaults for main-window operations from the class's other virtual calls, so overriding
 * activePerspective, openTextFile or mainBuildLog changes them too.
 */
#include "MainWindowInterface.h"

#include "project/builder/BuildLogInterface.h"

#include <QWidget>

Edit::~Edit() = default;

Edit* editOf(QWidget* window)
{
    return dynamic_cast<Edit*>(window);
}

QStringList MainWindowInterface::perspectiveNames() const
{
    QStringList names = {QStringLiteral("Standard"), QStringLiteral("Debug")};
    const QString active = activePerspective();
    if (!active.isEmpty() && !names.contains(active))
        names.append(active);
    return names;
}

Edit* MainWindowInterface::openTextDocument(const QString& path, Edit::ModState mode, const QString& codec,
                                            const QPixmap& pixmap, WindowGroup* group)
{
    (void)codec;
    (void)pixmap;
    (void)group;
    // Two arguments select the virtual openTextFile; the longer overload would call back into this
    // method. A null widget stays null through editOf.
    return editOf(openTextFile(path, mode == Edit::ReadOnly));
}

void MainWindowInterface::clearAndShowBuildLog()
{
    if (BuildLogInterface* log = mainBuildLog())
        log->clear();
}
