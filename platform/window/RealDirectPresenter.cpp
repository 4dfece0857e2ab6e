#include "platform/window/RealDirectPresenter.h"
#include "platform/window/Letterbox.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace plat {

namespace {

// The longest a put may take to be read out of the segment before the
// segment is written again anyway (a server that stopped answering; a frame
// torn once is better than a program that hangs).
constexpr int kPutLimitMs = 200;

// Whether the window's pixels are the frame's own: 24-bit colour, red, green
// and blue bytes from high to low in a 32-bit pixel of this machine's byte
// order. A direct-colour window is taken as SDL's surface takes it: SDL
// gives such a window a colour map that passes each byte on as it is.
bool FrameLayout(xcb_connection_t* c, uint32_t visual, uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint16_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const uint8_t*>(&probe) == 1;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian)
        return false;
    bool bits32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            bits32 = f.data->bits_per_pixel == 32;
    if (!bits32)
        return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return d.data->depth == depth &&
                           (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                            v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
                           v.data->red_mask == 0xFF0000u && v.data->green_mask == 0xFF00u &&
                           v.data->blue_mask == 0xFFu;
    return false;
}

} // namespace

std::unique_ptr<RealDirectPresenter> RealDirectPresenter::Open(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    std::unique_ptr<RealDirectPresenter> p(new RealDirectPresenter);
    p->mConnection = xcb_connect(XDisplayString(info.info.x11.display), nullptr);
    xcb_connection_t* c = p->mConnection;
    if (xcb_connection_has_error(c))
        return nullptr;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return nullptr;
    p->mCompletion = uint8_t(shm->first_event + XCB_SHM_COMPLETION);
    p->mWindow = uint32_t(info.info.x11.window);
    // Both asked before either answer is waited for: one round trip.
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(c, p->mWindow);
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(c, p->mWindow);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryAsked, nullptr);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, attributesAsked, nullptr);
    const bool fits = geometry && attributes && FrameLayout(c, attributes->visual, geometry->depth);
    if (geometry) {
        p->mDepth = geometry->depth;
        p->mOutputWidth = geometry->width;
        p->mOutputHeight = geometry->height;
    }
    free(geometry);
    free(attributes);
    if (!fits)
        return nullptr;
    p->mGc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, p->mGc, p->mWindow, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // A server on another machine cannot read this machine's memory: it
    // refuses the segment here.
    if (!p->MakeSegment(p->mOutputWidth, p->mOutputHeight))
        return nullptr;
    return p;
}

RealDirectPresenter::~RealDirectPresenter()
{
    if (!mConnection)
        return;
    WaitForPut();
    DropSegment();
    if (mGc && !mBroken)
        xcb_free_gc(mConnection, mGc);
    xcb_disconnect(mConnection); // flushes what is left
}

void RealDirectPresenter::SetOutputSize(int width, int height)
{
    mOutputWidth = width;
    mOutputHeight = height;
}

bool RealDirectPresenter::MakeSegment(int width, int height)
{
    DropSegment();
    if (width <= 0 || height <= 0)
        return true; // nothing to show into yet
    const size_t bytes = size_t(width) * size_t(height) * 4;
    const int shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmId < 0)
        return false;
    mPixels = shmat(shmId, nullptr, 0);
    if (mPixels == reinterpret_cast<void*>(-1)) {
        mPixels = nullptr;
        shmctl(shmId, IPC_RMID, nullptr);
        return false;
    }
    mSegment = xcb_generate_id(mConnection);
    xcb_generic_error_t* refused =
        xcb_request_check(mConnection, xcb_shm_attach_checked(mConnection, mSegment, uint32_t(shmId), 1));
    // Attached (or refused): the segment goes with the last detach, also
    // when the program ends without one.
    shmctl(shmId, IPC_RMID, nullptr);
    if (refused || xcb_connection_has_error(mConnection)) {
        free(refused);
        shmdt(mPixels);
        mPixels = nullptr;
        mSegment = 0;
        return false;
    }
    mWidth = width;
    mHeight = height;
    mSurface = SDL_CreateRGBSurfaceWithFormatFrom(mPixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
    return mSurface != nullptr;
}

void RealDirectPresenter::DropSegment()
{
    if (mSurface)
        SDL_FreeSurface(mSurface);
    mSurface = nullptr;
    if (mSegment && !mBroken)
        xcb_shm_detach(mConnection, mSegment);
    mSegment = 0;
    if (mPixels)
        shmdt(mPixels);
    mPixels = nullptr;
    mWidth = mHeight = 0;
}

void RealDirectPresenter::WaitForPut()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(kPutLimitMs);
    while (mPutPending) {
        // Only the last put of a frame asks for its completion; an error
        // (the window went away) means it will never come. The socket is
        // read once; what that read brought is then taken from the queue
        // without asking the socket again, which would only find it empty.
        for (xcb_generic_event_t* e = xcb_poll_for_event(mConnection); e;
             e = xcb_poll_for_queued_event(mConnection)) {
            const uint8_t type = e->response_type & 0x7F;
            if (type == mCompletion || type == 0)
                mPutPending = false;
            free(e);
        }
        if (!mPutPending)
            return;
        if (xcb_connection_has_error(mConnection)) {
            mBroken = true;
            mPutPending = false;
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0) {
            mPutPending = false;
            return;
        }
        pollfd fd{xcb_get_file_descriptor(mConnection), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
}

bool RealDirectPresenter::Show(const uint32_t* frame, int width, int height, const std::vector<RowRun>& runs,
                               bool whole, int left, int right)
{
    if (mBroken || xcb_connection_has_error(mConnection)) {
        mBroken = true;
        return false;
    }
    WaitForPut();
    if (mBroken)
        return false;
    if (mOutputWidth != mWidth || mOutputHeight != mHeight) {
        if (!MakeSegment(mOutputWidth, mOutputHeight)) {
            mBroken = true;
            return false;
        }
        whole = true;
    }
    if (!mSurface || width <= 0 || height <= 0)
        return true;
    const Letterbox box(mWidth, mHeight, width, height);
    int x0 = 0, x1 = 0;
    OutputColumns(box, mWidth, width, left, right, x0, x1);
    const std::vector<RowRun> written = StretchRows(mSurface, frame, width, height, box, runs, whole, left, right);
    // Each run of rows is put; only the last asks for its completion.
    const int x = whole ? 0 : box.X() + x0;
    const int w = whole ? mWidth : x1 - x0;
    const RowRun* lastRun = nullptr;
    for (const RowRun& rows : written)
        if (w > 0 && rows.last > rows.first)
            lastRun = &rows;
    for (const RowRun& rows : written) {
        if (w <= 0 || rows.last <= rows.first)
            continue;
        xcb_shm_put_image(mConnection, mWindow, mGc, uint16_t(mWidth), uint16_t(mHeight), int16_t(x),
                          int16_t(rows.first), uint16_t(w), uint16_t(rows.last - rows.first), int16_t(x),
                          int16_t(rows.first), mDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, &rows == lastRun ? 1 : 0, mSegment, 0);
    }
    mPutPending = lastRun != nullptr;
    xcb_flush(mConnection);
    if (xcb_connection_has_error(mConnection)) {
        mBroken = true;
        mPutPending = false;
        return false;
    }
    return true;
}

} // namespace plat
