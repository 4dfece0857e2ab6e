#pragma once
// The frame a window system keeps of the last present: its pixels, its size
// and the window it was for, written a band of rows at a time.
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plat {

struct KeptFrame {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    WindowHandle window = 0; // the window presented to last

    // Whether it is a frame of w, width x height (the next rows written to
    // it do not start it anew).
    bool Holds(WindowHandle w, int frameWidth, int frameHeight) const
    {
        return w == window && frameWidth == width && frameHeight == height &&
               pixels.size() == size_t(std::max(frameWidth, 0)) * size_t(std::max(frameHeight, 0));
    }

    // Rows first to last (exclusive), columns left to right, of a frame of
    // w, width x height, written by fill: a frame of another window or size
    // starts anew, black, and is written whole. The four become the part
    // written; true when it started anew.
    bool Write(WindowHandle w, int frameWidth, int frameHeight, int& first, int& last, int& left, int& right,
               const WindowSystem::RowFill& fill)
    {
        frameWidth = std::max(frameWidth, 0);
        frameHeight = std::max(frameHeight, 0);
        const bool anew = w != window || frameWidth != width || frameHeight != height ||
                          pixels.size() != size_t(frameWidth) * size_t(frameHeight);
        if (anew) {
            pixels.assign(size_t(frameWidth) * size_t(frameHeight), 0);
            first = 0;
            last = frameHeight;
            left = 0;
            right = frameWidth;
        }
        first = std::clamp(first, 0, frameHeight);
        last = std::clamp(last, first, frameHeight);
        left = std::clamp(left, 0, frameWidth);
        right = std::clamp(right, left, frameWidth);
        window = w;
        width = frameWidth;
        height = frameHeight;
        fill(pixels.data(), first, last, left, right);
        return anew;
    }
};

} // namespace plat
