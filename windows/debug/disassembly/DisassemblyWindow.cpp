/*
 * Connects a locate field and a disassembly view in both directions. Return in the field runs
 * locate, which evaluates the text and moves the view; the view's finished signal runs
 * updateLocation, which writes the caret's symbol and offset back as the field's description. Both
 * need the debugger from DisplayWindow and change no location without one.
 */
#include "DisassemblyWindow.h"

#include "DisassemblyCodeEdit.h"

#include "windows/debug/DisplayWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/NamedObjects.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"

#include <QVBoxLayout>

DisassemblyWindow::DisassemblyWindow(const QString& title, const QIcon& icon, const QString& windowName,
                                     QWidget* parent, const char* name, unsigned flags)
    : RezovoDockWindow(title, icon, windowName, parent, name, flags)
{
    m_locateEdit = new SearchBox(nullptr, "DisassemblyLocateEdit:flat", 2);
    // The field is registered before the toolbar is filled, so that a strip entry can take it.
    registerNamedObject(m_locateEdit);
    if (currentGUIBuilder)
        currentGUIBuilder->populate(dockToolbar(), QStringLiteral("DisassemblyWindowStrip"));
    // Without a strip entry that takes it, the field belongs to the window.
    if (!m_locateEdit->parent())
        m_locateEdit->setParent(this);
    m_view = new DisassemblyCodeEdit(this);
    boxLayout()->addWidget(m_view, 100);
    setFocusProxy(m_view);
    connect(m_view, &CodeEdit::finished, this, &DisassemblyWindow::updateLocation);
    connect(m_locateEdit->lineEdit(), &QLineEdit::returnPressed, this, &DisassemblyWindow::locate);
    reset();
}

DisassemblyWindow::~DisassemblyWindow()
{
    // A field with a parent is deleted by that parent, so only one without is freed here.
    if (!m_locateEdit->parent())
        delete m_locateEdit;
}

QString DisassemblyWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockLeftTop");
}

void DisassemblyWindow::reset()
{
    m_view->setExecutionLine(-1);
    m_view->clear();
    m_locateEdit->setDescription(QStringLiteral("Location"));
}

void DisassemblyWindow::locate()
{
    const QString text = m_locateEdit->text().simplified();
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!text.isEmpty() && debugger) {
        RezovoWindow* window = DisplayWindow::mainWindow();
        EvaluationContext context;
        // The text is evaluated in the main window's current frame; an index below zero counts as
        // frame 0.
        context.frame = window ? debugger->frame(qMax(0, window->currentFrameIndex())) : nullptr;
        ExpressionValue value;
        try {
            // A text that yields no value locates nothing: a jump to address
            // 0 would look like a result.
            if (debugger->evaluateValue(context, text, value) && value.kind() != ExpressionValue::None)
                m_view->locateAddress(quint32(value.rawBits()), false);
        } catch (const ParserException&) {
        }
    }
    // Reached after a parse failure too, so a bad text is also cleared and the focus returns to
    // the view.
    m_locateEdit->lineEdit()->clear();
    m_view->setFocus();
}

void DisassemblyWindow::updateLocation()
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return;
    const int count = m_view->lineCount();
    quint32 address = 0xFFFFFFFF;
    // The caret may stand on a line without an address, such as a label, so the search runs down
    // to the next line that has one. If none follows, the description stays as it was.
    for (int line = m_view->caretLine() - 1; line < count && address == 0xFFFFFFFF; ++line)
        address = m_view->lineAddress(line);
    if (address == 0xFFFFFFFF)
        return;
    QString name;
    quint32 value = 0;
    debugger->symbolAtAddress(address, name, value);
    // With a symbol main at 0x8000, address 0x8000 shows "main" and 0x8010 shows "main + 0x10";
    // without a symbol the bare "0x8010" appears.
    QString text;
    if (name.isEmpty())
        text = QStringLiteral("0x") + QString::number(address, 16);
    else if (address == value)
        text = name;
    else
        text = name + QStringLiteral(" + 0x") + QString::number(address - value, 16);
    m_locateEdit->setDescription(text);
}
