/*
 * Builds the narrowing lists that the search service is asked for: a floating popup with an
 * editor's functions or include files, the same list as a plain child widget, or the build
 * configuration chooser. The popups delete themselves on closing and take the focus last, while
 * the embedded list is handed back without being placed or shown.
 */
#include "NarrowingPopupsInstaller.h"

#include "NarrowingPopups.h"

#include "editor/CodeEdit.h"

#include "app/services/SearchService.h"
#include "app/services/Services.h"

namespace {

const int kPopupWidth = 350;
const int kPopupRise = 380;

// Shows a popup at the given place, focused; it goes when closed.
void showPopupAt(ChoiceNarrowingWidget* popup, const QPoint& place)
{
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedWidth(kPopupWidth);
    popup->move(place);
    popup->show();
    popup->activateWindow();
    popup->setFocus();
}

// Shows a popup of the anchor's top right corner, focused; it goes when
// closed.
void showPopup(ChoiceNarrowingWidget* popup, QWidget* anchor)
{
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedWidth(kPopupWidth);
    // With a width of 350 the left edge lands 380 pixels left of the anchor's right edge, so the
    // popup ends 30 pixels inside it.
    if (anchor)
        popup->move(anchor->mapToGlobal(anchor->rect().topRight()) - QPoint(kPopupWidth + 30, 0));
    popup->show();
    popup->activateWindow();
    popup->setFocus();
}

class NarrowingPopupsService : public SearchService {
public:
    void showNarrowingPopup(QWidget* editor, int kind) override
    {
        auto* code = dynamic_cast<CodeEdit*>(editor);
        if (!code)
            return;
        // At the editor's bottom left corner, raised by 380 pixels.
        const QPoint place = code->mapToGlobal(code->rect().bottomLeft()) - QPoint(0, kPopupRise);
        showPopupAt(new CodeEditFindMethodDialog(kind == 1, code, code, "find-method-popup", Qt::Popup), place);
    }
    QWidget* createFindMethodList(QWidget* editor, int kind, QWidget* parent) override
    {
        // The cast gives null for a widget that is no CodeEdit, so callers must expect a null
        // list.
        auto* code = dynamic_cast<CodeEdit*>(editor);
        return code ? new CodeEditFindMethodDialog(kind == 1, code, parent, "find-method-list") : nullptr;
    }
    void chooseConfiguration(QWidget* parent) override
    {
        showPopup(new ConfigurationSelector(parent, "configuration-selector", Qt::Popup), parent);
    }
};

} // namespace

void installNarrowingPopups(RezovoWindow* window)
{
    (void)window;
    // The registry gets only the address, so the service has to outlive this call.
    static NarrowingPopupsService service;
    services().setSearch(&service);
}
