#pragma once
// Whether an X window has a title: the UTF-8 one a modern client sets
// (_NET_WM_NAME), else the classic WM_NAME. Some clients set only the first.
// Shared by the small X tools of the real-window tests.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

inline bool HasTitle(Display* d, Window w, const std::string& title)
{
    bool match = false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success && data) {
        match = format == 8 && std::string(reinterpret_cast<char*>(data), count) == title;
        XFree(data);
    }
    char* name = nullptr;
    if (!match && XFetchName(d, w, &name) && name) {
        match = title == name;
        XFree(name);
    }
    return match;
}
