// A second X client for the drop tests: drops the files named after the
// screen point (x y) on the window there, through the X drag-and-drop
// protocol (version 5) with its own window as the source: enter, position,
// and once the target accepts, the drop; the file list is served as
// text/uri-list when the target asks for it. Prints the action the target
// finished with ("copy", "move", "link"), or "refused" or "no target", and
// exits 0 when the drop was taken.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One connection shared by all the helpers; main opens it before calling any of them.
Display* display = nullptr;

Atom atom(const char* name)
{
    // False makes the server create a missing name, so a comparison with the result never matches
    // None by accident.
    return XInternAtom(display, name, False);
}

bool isAware(Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A window without the property still yields Success, with type left None, so both checks are
    // needed. The value itself is not read; its presence is enough.
    const bool aware = XGetWindowProperty(display, window, atom("XdndAware"), 0, 1, False, AnyPropertyType, &type,
                                          &format, &count, &after, &data) == Success &&
                       type != None;
    if (data)
        XFree(data);
    return aware;
}

// The innermost window at the root point that takes drops.
Window targetAt(int x, int y)
{
    const Window root = DefaultRootWindow(display);
    Window current = root;
    Window found = None;
    // Each round steps from a window to its child under the point, and a deeper aware window
    // replaces a shallower one. The root itself is not tested, and the descent ends where no child
    // contains the point or after 32 levels.
    for (int depth = 0; depth < 32; ++depth) {
        int childX = 0;
        int childY = 0;
        Window child = None;
        // The source is the root in every round, so x and y stay root coordinates and the
        // translated childX and childY go unused.
        if (!XTranslateCoordinates(display, root, current, x, y, &childX, &childY, &child) || child == None)
            break;
        if (isAware(child))
            found = child;
        current = child;
    }
    return found;
}

void sendMessage(Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    XSendEvent(display, target, False, NoEventMask, &event);
    // main can return right after a message without closing the display, and a message still
    // buffered would then be lost.
    XFlush(display);
}

// A server time: the stamp of a property change on the window.
Time serverTime(Window window)
{
    // The mask must be selected before the property changes, or no event would arrive and
    // XWindowEvent would block.
    XSelectInput(display, window, PropertyChangeMask);
    const unsigned char nothing = 0;
    // Appending zero bytes leaves the name as it is but still raises a PropertyNotify carrying the
    // server's time.
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means the run could not start; 1 means that no drop was taken.
    if (argc < 4)
        return 2;
    display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    std::string uris;
    for (int i = 3; i < argc; ++i)
        uris += std::string("file://") + argv[i] + "\r\n";

    // The window is never mapped, so targetAt cannot find it under the point.
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Time time = serverTime(source);
    // Ownership comes before the first message, since a target may request the data as soon as it
    // is entered. The same time goes into the position and drop messages.
    XSetSelectionOwner(display, atom("XdndSelection"), source, time);
    const Window target = targetAt(x, y);
    if (target == None) {
        std::printf("no target\n");
        return 1;
    }
    const Atom uriList = atom("text/uri-list");
    const Atom copy = atom("XdndActionCopy");
    // The version sits in the top byte: 5 << 24 is 0x05000000. The clear low bit says that the
    // offered types fit in the last three fields, here one type and two None.
    sendMessage(target, atom("XdndEnter"), long(source), 5L << 24, long(uriList), None, None);
    // The root point is packed with x in the high 16 bits: 300, 200 gives 0x012C00C8.
    sendMessage(target, atom("XdndPosition"), long(source), 0, (long(x) << 16) | long(y), long(time), long(copy));

    bool dropped = false;
    // One limit for the whole exchange; arriving events do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // XNextEvent would block past the deadline on an empty queue, so the loop polls every 20
        // ms.
        if (!XPending(display)) {
            struct timespec pause = {0, 20 * 1000 * 1000};
            nanosleep(&pause, nullptr);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply;
            std::memset(&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None tells the requestor that the conversion failed; it stays so for any type other
            // than text/uri-list.
            reply.xselection.property = None;
            if (request.target == uriList && request.property != None) {
                // The data must be on the requestor's window before the notification that sends it
                // there to read.
                XChangeProperty(display, request.requestor, request.property, uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()), int(uris.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
            // Further status messages after the drop are ignored, so the drop is sent once and no
            // leave follows it.
            if (dropped)
                continue;
            // Bit 0 of the second field is the target's acceptance.
            if (!(event.xclient.data.l[1] & 1)) {
                sendMessage(target, atom("XdndLeave"), long(source), 0, 0, 0, 0);
                std::printf("refused\n");
                return 1;
            }
            dropped = true;
            sendMessage(target, atom("XdndDrop"), long(source), 0, long(time), 0, 0);
        } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished")) {
            const Atom action = Atom(event.xclient.data.l[2]);
            const bool taken = event.xclient.data.l[1] & 1;
            std::printf("%s\n", !taken                             ? "refused"
                                : action == copy                   ? "copy"
                                : action == atom("XdndActionMove") ? "move"
                                : action == atom("XdndActionLink") ? "link"
                                                                   : "refused");
            return taken ? 0 : 1;
        }
    }
    // Reached when the deadline passes without a refusal or a finished message.
    std::printf("no answer\n");
    return 1;
}
