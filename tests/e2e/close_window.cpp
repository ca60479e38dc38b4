// Asks a window to close as a window manager does, with WM_DELETE_WINDOW:
// flagwave-close-window WINDOW_ID
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

// Builds one ClientMessage and sends it straight to the window it names, so the program behind
// that window decides for itself how to close.
int main(int argc, char** argv)
{
    Display* x = argc == 2 ? XOpenDisplay(nullptr) : nullptr;
    if (!x) {
        fprintf(stderr, "usage: flagwave-close-window WINDOW_ID, with DISPLAY set\n");
        return 2;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(strtoul(argv[1], nullptr, 0));
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    // XSendEvent only queues its request; closing the display is what sends it to the server.
    XCloseDisplay(x);
    return 0;
}
