#pragma once

// DisassemblyWindow: the dockable tool window around the debugger's
// disassembly view, with a locate field in its tool strip: Return shows the
// listing at the typed address or expression, and the empty field shows the
// caret's location as a symbol and offset.

#include "gui/docking/RezovoDockWindow.h"

class DisassemblyCodeEdit;
class SearchBox;

class DisassemblyWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    DisassemblyWindow(const QString& title, const QIcon& icon, const QString& windowName, QWidget* parent,
                      const char* name, unsigned flags);
    ~DisassemblyWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    DisassemblyCodeEdit* disassemblyCodeEdit() const { return m_view; }
    SearchBox* locateEdit() const { return m_locateEdit; }
    // Removes the execution mark, empties the view and shows "Location".
    void reset();

private slots:
    void updateLocation();
    void locate();

private:
    SearchBox* m_locateEdit = nullptr;
    DisassemblyCodeEdit* m_view = nullptr;
};
