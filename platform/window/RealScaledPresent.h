#pragma once
// The present of a frame through an SDL renderer: the frame's pixels go into
// a streaming texture and from there, scaled, into the letterbox of the
// renderer's output. A renderer whose output keeps its pixels from one
// present to the next (the software renderer over the window's own surface)
// needs only the rows that changed since the frame shown before.
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

class Letterbox;

// The rows [first, last) in which two frames of width x height pixels differ;
// first == last when they are the same.
void ChangedRows(const uint32_t* a, const uint32_t* b, int width, int height, int& first, int& last);

// Widens rows [first, last) of a scene of sceneHeight rows, shown boxHeight
// rows high, to rows whose top edges the scale maps onto whole output rows:
// the output rows of such rows are those a copy of the whole scene gives them.
void AlignRows(int sceneHeight, int boxHeight, int& first, int& last);

// Rows [first, last) of a frame.
struct RowRun {
    int first = 0, last = 0;
};

// The streaming texture a frame of width x height is presented from: its
// pixels are opaque, so it is copied, never blended, and its layout is that of
// the desktop's surfaces (the frame's alpha byte is ignored), which the
// software renderer copies and scales without converting pixel by pixel.
SDL_Texture* CreateFrameTexture(SDL_Renderer* renderer, int width, int height);

// Uploads the rows of each run of the frame (width x height, 0xAARRGGBB) into
// the texture, copies them scaled into the box and presents once. Whole: every
// row of the frame, with the bars cleared where there are any; otherwise only
// the rows of the runs (each widened by AlignRows, runs that then meet taken
// as one), the rest of the output as it was.
void PresentRows(SDL_Renderer* renderer, SDL_Texture* texture, const uint32_t* frame, int width, int height,
                 const Letterbox& box, std::vector<RowRun> runs, bool whole);

} // namespace plat
