#pragma once

struct SDL_Window;

namespace plat {

// A window of the program destroyed by someone else (a desktop's force-close,
// `xdotool windowclose`): Xlib reports the program's next request on it as an
// error through its error handler, whose default prints the error and ends
// the process with exit(), saving nothing. After InstallWindowLossHandler an
// error that names a watched window marks that window lost and is otherwise
// let go (the requests on a window that is gone do nothing); so is every
// error after it, as the requests on what was made for the window (its
// graphics contexts, its pictures) fail under other ids while the program
// closes. Until then every other error goes to the handler installed
// before, as it did. On the thread that makes Xlib calls (the first thread).
void InstallWindowLossHandler();
// Records the X window the window has now; nothing for a window that is not
// on X. SDL makes a window's X window anew when it makes an OpenGL renderer
// (or a surface drawn through one) for it: it is watched again after each.
void WatchWindow(SDL_Window* window);
// The window is about to be destroyed by the program itself.
void ForgetWindow(SDL_Window* window);
// Waits until the X server has answered every request on the windows made
// so far, so that the errors of the last ones (a window destroyed from
// outside, destroyed again) reach the handler above; before SDL leaves its
// video, which puts Xlib's own handler back. On the first thread.
void SyncWindowRequests();
// An error named the window's X window since it was watched.
bool IsWindowLost(SDL_Window* window);
// Any watched window was lost (cheap: asked on every pass of the event loop).
bool AnyWindowLost();

// For the tests of a window lost while the program closes:
// ZELK_TEST_WINDOW_GONE_AT names the step of the close ("hide", "destroy",
// "close") at which the window is destroyed from outside, or at which
// ("unknown") a request on a window nobody has is made.
bool WindowGoneAt(const char* step);
// Destroys the window's X window through a connection of its own, as
// another program does.
void DestroyFromOutside(SDL_Window* window);
// Makes a request on the window's display that fails, naming no window.
void MakeFailingRequest(SDL_Window* window);

} // namespace plat
