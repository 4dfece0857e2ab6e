#pragma once
// Frames put on an X window straight from the thread that presents them,
// through a connection to the X server of the presenter's own and a shared
// memory segment (MIT-SHM): no other thread is woken to show a frame, and no
// reply is waited for. A put's completion is looked for only before the
// segment is written again, a frame later, when it has long come.
//
// Used where the frame would otherwise go into SDL's window surface (no
// GPU): SDL's own put wakes the event thread and then waits there for a
// round trip to the server, two wakes a frame.
#include "platform/window/RealScaledPresent.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;
struct SDL_Window;
struct xcb_connection_t;

namespace plat {

class RealDirectPresenter {
public:
    // A presenter for the window, or null where there is none to be had (not
    // an X11 window, a server without shared memory or on another machine,
    // a window that is not 24-bit colour at 32 bits a pixel). On the
    // event thread.
    static std::unique_ptr<RealDirectPresenter> Open(SDL_Window* window);
    ~RealDirectPresenter();
    RealDirectPresenter(const RealDirectPresenter&) = delete;
    RealDirectPresenter& operator=(const RealDirectPresenter&) = delete;

    // The window's size in pixels, as the event thread last saw it; the next
    // Show fills that much.
    void SetOutputSize(int width, int height);
    // Writes the rows of each run of the frame (width x height, 0xAARRGGBB)
    // scaled into the letterbox, only the scene's columns [left, right) of
    // them (whole: everything, the bars black) and puts what was written on
    // the window (a frame of another size comes whole). False once the
    // connection is broken: nothing is shown by this presenter any more.
    bool Show(const uint32_t* frame, int width, int height, const std::vector<RowRun>& runs, bool whole, int left,
              int right);

private:
    RealDirectPresenter() = default;
    // A segment of the output's size, attached to the server; false when
    // the server would not take it.
    bool MakeSegment(int width, int height);
    void DropSegment();
    // Waits, a bounded while, until the server has read the last put out of
    // the segment.
    void WaitForPut();

    xcb_connection_t* mConnection = nullptr;
    uint32_t mWindow = 0;
    uint32_t mGc = 0;
    uint8_t mDepth = 0;
    uint8_t mCompletion = 0; // the type of the shared memory extension's completion event
    bool mBroken = false;
    bool mPutPending = false;
    int mOutputWidth = 0, mOutputHeight = 0;
    // The segment, its size and the surface over its pixels.
    uint32_t mSegment = 0;
    void* mPixels = nullptr;
    int mWidth = 0, mHeight = 0;
    SDL_Surface* mSurface = nullptr;
};

} // namespace plat
