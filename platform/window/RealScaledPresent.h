#pragma once
// The present of a frame, scaled into the letterbox of a window: through an
// SDL renderer (the frame's pixels go into a streaming texture and from there
// into the renderer's output), or, where the window's own surface is the
// cheapest way (no GPU), straight into that surface. An output that keeps its
// pixels from one present to the next needs only the rows that changed since
// the frame shown before.
#include <cstdint>
#include <climits>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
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
// the texture: whole, every row of the frame; otherwise only the rows of the
// runs, each widened by AlignRows, runs that then meet taken as one. Returns
// the runs uploaded.
std::vector<RowRun> UploadRows(SDL_Texture* texture, const uint32_t* frame, int width, int height, const Letterbox& box,
                              std::vector<RowRun> runs, bool whole);

// Copies the uploaded rows from the texture scaled into the box and presents
// once; whole: the frame, with the bars cleared where there are any, otherwise
// the rest of the output as it was. Nothing when none were uploaded.
void ShowRows(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, const Letterbox& box,
              const std::vector<RowRun>& uploaded, bool whole);

// The surface's columns [x0, x1) that show the scene's columns [left, right)
// of a frame `width` pixels wide scaled into the box (clipped to a surface
// `surfaceWidth` wide).
void OutputColumns(const Letterbox& box, int surfaceWidth, int width, int left, int right, int& x0, int& x1);

// Writes the rows of each run of the frame (width x height, 0xAARRGGBB),
// scaled, into the box on the surface, each output pixel the scene pixel
// Letterbox::ToScene gives for it (so no run needs widening); only the
// scene's columns [left, right) of them, the rest of each row as it was;
// whole: every row and column, with the bars made black. The alpha byte is
// not taken over: the surface's pixels are opaque. Returns the surface's rows
// written (in the columns OutputColumns gives; whole: all of the surface), to
// be put on the screen.
std::vector<RowRun> StretchRows(SDL_Surface* surface, const uint32_t* frame, int width, int height,
                                const Letterbox& box, std::vector<RowRun> runs, bool whole, int left = 0,
                                int right = INT_MAX);

} // namespace plat
