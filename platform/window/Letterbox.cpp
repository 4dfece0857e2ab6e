/*
 * Fits a scene into a window and maps points between the two, one axis at a time. The constructor
 * works out the scaled box once, and both directions then use its place and size. They work in
 * 64-bit integers on pixel centres, which keeps the two roundings consistent.
 */
#include "platform/window/Letterbox.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace plat {

namespace {

// Rounds down where C++ division rounds toward zero: FloorDiv(-1, 2) is -1. Without this, points
// just left of or above the box would fall on scene pixel 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int Saturate(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// One axis of ToScene: the window coordinate v, the scaled scene at
// [place, place + size) of a window `window` long, a scene `scene` long.
int AxisToScene(int v, int window, int place, int size, int scene)
{
    if (scene <= 0)
        return v;
    if (size <= 0) // the scene is too thin to show: all of it is its edge
        return 0;
    // Only points inside the window are clamped; a point outside keeps its distance, so a drag can
    // yield negative scene coordinates.
    if (v >= 0 && v < window)
        v = std::clamp(v, place, place + size - 1);
    return Letterbox::SceneAt(int64_t(v) - place, size, scene);
}

int AxisToWindow(int v, int place, int size, int scene)
{
    if (scene <= 0)
        return v;
    if (size <= 0)
        return place;
    v = std::clamp(v, 0, scene - 1);
    return Saturate(int64_t(place) + Letterbox::FirstBoxPixelOver(v, size, scene));
}

} // namespace

// The centre (v + 1/2) * scene / box, doubled to stay whole. The box must not be 0; AxisToScene
// checks that first.
int Letterbox::SceneAt(int64_t v, int box, int scene)
{
    return Saturate(FloorDiv((2 * v + 1) * scene, 2 * int64_t(box)));
}

// With a box of 1440 and a scene of 800, pixel 1 gives ceil(2080 / 1600) = 2, and SceneAt(2) is 1
// while SceneAt(1) is still 0.
int Letterbox::FirstBoxPixelOver(int64_t p, int box, int scene)
{
    // ceil((2 p box - scene) / (2 scene))
    return Saturate(-FloorDiv(int64_t(scene) - 2 * p * box, 2 * int64_t(scene)));
}

Letterbox::Letterbox(int windowWidth, int windowHeight, int sceneWidth, int sceneHeight)
    : mWindowWidth(std::max(windowWidth, 0)), mWindowHeight(std::max(windowHeight, 0)),
      mSceneWidth(sceneWidth > 0 && sceneHeight > 0 ? sceneWidth : mWindowWidth),
      mSceneHeight(sceneWidth > 0 && sceneHeight > 0 ? sceneHeight : mWindowHeight)
{
    mWidth = mWindowWidth;
    mHeight = mWindowHeight;
    if (mSceneWidth <= 0 || mSceneHeight <= 0)
        return;
    // Compares aspects by cross-multiplying. A window of 1920x1080 with a scene of 800x600 is the
    // wider, so the box is 1440 wide and starts at x = 240.
    if (int64_t(mWindowWidth) * mSceneHeight > int64_t(mWindowHeight) * mSceneWidth) {
        mWidth = int(int64_t(mWindowHeight) * mSceneWidth / mSceneHeight);
        mX = (mWindowWidth - mWidth) / 2;
    } else {
        mHeight = int(int64_t(mWindowWidth) * mSceneHeight / mSceneWidth);
        mY = (mWindowHeight - mHeight) / 2;
    }
}

void Letterbox::ToScene(int& x, int& y) const
{
    x = AxisToScene(x, mWindowWidth, mX, mWidth, mSceneWidth);
    y = AxisToScene(y, mWindowHeight, mY, mHeight, mSceneHeight);
}

void Letterbox::ToWindow(int& x, int& y) const
{
    x = AxisToWindow(x, mX, mWidth, mSceneWidth);
    y = AxisToWindow(y, mY, mHeight, mSceneHeight);
}

} // namespace plat
