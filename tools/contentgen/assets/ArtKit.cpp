/*
 * Builds small pictures from cairo shapes and hands them back as straight-alpha pixels. A caller
 * makes a Canvas, passes its context to the shape and text functions in back-to-front order, then
 * calls Take to copy the result out. Colours travel as AARRGGBB words, and Shade derives the lit
 * and dark tones of a shape from one base colour. The functions share the context's current path
 * and state: a plain fill or stroke uses up the path, a preserving one keeps it for the next pass,
 * and several functions leave their colour and line width set. The font faces are the one thing
 * shared between canvases.
 */
#include "assets/ArtKit.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace contentgen {

// Alpha passes through untouched and each scaled channel is clamped, so strong light shifts the
// hue once a channel is full. Shade(0xFFF2C230, 1.25): red 302.5 clamps to 255, green 242.5 rounds
// to 243, blue becomes 60, giving 0xFFFFF33C.
uint32_t Shade(uint32_t argb, double light)
{
    auto ch = [&](int shift) {
        double v = double(argb >> shift & 0xFF) * light;
        return uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
    };
    return (argb & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

// Alpha is blended like the colour channels. Mix(0xFF000000, 0xFFFFFFFF, 0.25) gives 63.75,
// rounded to 64, per colour channel: 0xFF404040. A t outside 0 to 1 extrapolates and is clamped.
uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        double v = double(a >> shift & 0xFF) * (1 - t) + double(b >> shift & 0xFF) * t;
        out |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return out;
}

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      mCr(cairo_create(mSurface))
{
    // cairo reports a failed creation through the status of the returned surface, not a null
    // pointer, so the context can be created before this check.
    if (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo (libcairo2-dev) cannot make a surface of " + std::to_string(width) + " x " +
                                 std::to_string(height));
}

Canvas::~Canvas()
{
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
}

// Copies without changing the surface, so drawing may go on afterwards. cairo stores colour
// multiplied by alpha, which is divided out again here.
Picture Canvas::Take()
{
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(mSurface);
    Picture p(mWidth, mHeight);
    const unsigned char* data = cairo_image_surface_get_data(mSurface);
    int stride = cairo_image_surface_get_stride(mSurface);
    for (int y = 0; y < mHeight; ++y) {
        // Rows are stepped by the stride in bytes, which cairo chooses and which need not follow
        // from the width.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < mWidth; ++x) {
            uint32_t px = row[x], a = px >> 24;
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (a == 0) {
                p.At(x, y) = 0;
                continue;
            }
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. The cap keeps a channel from spilling into its neighbour's bits.
            auto un = [&](int shift) { return std::min(255u, ((px >> shift & 0xFF) * 255 + a / 2) / a) << shift; };
            p.At(x, y) = a << 24 | un(16) | un(8) | un(0);
        }
    }
    return p;
}

void SetColor(cairo_t* cr, uint32_t c)
{
    cairo_set_source_rgba(cr, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

namespace {

void AddStop(cairo_pattern_t* p, double at, uint32_t c)
{
    cairo_pattern_add_color_stop_rgba(p, at, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                      (c >> 24) / 255.0);
}

} // namespace

// Uses up the current path. The end points are read in the user space in force at the call, and
// the area beyond them keeps the end colours.
void FillWithGradient(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t from, uint32_t to)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    AddStop(g, 0, from);
    AddStop(g, 1, to);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so only the local one is dropped.
    cairo_pattern_destroy(g);
}

// Only adds to the path; the caller fills or strokes it. The radius is cut to half the shorter
// side, so r = 12 on a height of 10 becomes 5.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides come from such joining lines between the arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void FillRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t argb)
{
    RoundedRect(cr, x, y, w, h, r);
    SetColor(cr, argb);
    cairo_fill(cr);
}

void Panel(cairo_t* cr, double x, double y, double w, double h, uint32_t body, uint32_t rim)
{
    double r = std::min(18.0, std::min(w, h) / 4);
    RoundedRect(cr, x + 3, y + 4, w - 3, h - 4, r);
    SetColor(cr, 0x50000000);
    cairo_fill(cr);
    RoundedRect(cr, x, y, w - 3, h - 4, r);
    FillWithGradient(cr, x, y, x + w * 0.4, y + h, Shade(body, 1.35), body);
    double inset = std::max(1.5, std::min(w, h) / 40);
    RoundedRect(cr, x + inset, y + inset, w - 3 - 2 * inset, h - 4 - 2 * inset, std::max(1.0, r - inset));
    SetColor(cr, rim);
    cairo_set_line_width(cr, std::max(1.0, inset * 0.9));
    cairo_stroke(cr);
}

// The box reaches from y - depth down to y + h, so y is the fold between top and front, not the
// upper edge.
void ShadedBox(cairo_t* cr, double x, double y, double w, double h, double depth, uint32_t c)
{
    cairo_rectangle(cr, x, y, w, h);
    FillWithGradient(cr, x, y, x + w, y, Shade(c, 1.05), Shade(c, 0.8));
    cairo_rectangle(cr, x, y - depth, w, depth);
    FillWithGradient(cr, x, y - depth, x + w, y, Shade(c, 1.35), Shade(c, 1.1));
    SetColor(cr, Shade(c, 0.6));
    cairo_set_line_width(cr, 1);
    // With whole-number coordinates, the half-pixel shift makes the 1 wide line cover whole pixels
    // instead of blurring over two.
    cairo_rectangle(cr, x + 0.5, y - depth + 0.5, w - 1, h + depth - 1);
    cairo_stroke(cr);
}

// The ellipses reach 0.35 * rx above top and below top + height; rx = 20 adds 7 at each end.
void Cylinder(cairo_t* cr, double cx, double top, double rx, double height, uint32_t c)
{
    double ry = rx * 0.35;
    cairo_move_to(cr, cx - rx, top);
    cairo_line_to(cr, cx - rx, top + height);
    cairo_save(cr);
    cairo_translate(cr, cx, top + height);
    cairo_scale(cr, rx, ry);
    // Going backwards from pi to 0 passes through the lowest point, as y grows downwards, and so
    // traces the near edge of the base.
    cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
    // The path keeps its shape after the restore, while the gradient below needs unscaled
    // coordinates.
    cairo_restore(cr);
    cairo_line_to(cr, cx + rx, top);
    cairo_close_path(cr);
    FillWithGradient(cr, cx - rx, 0, cx + rx, 0, Shade(c, 1.25), Shade(c, 0.7));
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, Shade(c, 1.4));
    // The lid goes on last, to hide the flat upper edge of the body.
    cairo_fill(cr);
}

// Unlike in Cylinder, the scale stays in force through the fill, so the round gradient is
// stretched with the outline. Neither radius may be 0: cairo rejects such a scale and the context
// stays in error.
void Ellipsoid(cairo_t* cr, double cx, double cy, double rx, double ry, uint32_t c)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(-0.35, -0.4, 0.05, 0, 0, 1.05);
    AddStop(g, 0, Shade(c, 1.4));
    AddStop(g, 0.6, c);
    AddStop(g, 1, Shade(c, 0.7));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Must be drawn before the object that stands on it, or it darkens the object too.
void FloorShadow(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, 0x40000000);
    cairo_fill(cr);
}

// A width of 4 gives a navy line of 7 under the yellow, so 1.5 shows on each side.
void StrokeAccent(cairo_t* cr, double width)
{
    cairo_set_line_width(cr, width + 3);
    SetColor(cr, palette::kNavy);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    SetColor(cr, palette::kYellow);
    cairo_stroke(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, uint32_t c)
{
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up; even ones lie on the outer radius,
        // odd ones on the inner.
        double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    SetColor(cr, Shade(c, 0.7));
    cairo_set_line_width(cr, std::max(0.5, outer / 12));
    cairo_stroke(cr);
}

namespace {

// Opens each face on first use and keeps it, with the library, for the life of the process, since
// the cairo face goes on using the FreeType one. Callers must not destroy the result. After a
// failed open the slot stays null, so the next call tries again.
cairo_font_face_t* FontFace(bool bold)
{
    static std::mutex lock;
    static FT_Library library = nullptr;
    static cairo_font_face_t* faces[2] = {nullptr, nullptr};
    std::lock_guard<std::mutex> hold(lock);
    if (!faces[bold ? 1 : 0]) {
        if (!library && FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FreeType (libfreetype-dev) does not start");
        const char* file = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        FT_Face face = nullptr;
        if (FT_New_Face(library, file, 0, &face) != 0)
            throw std::runtime_error(std::string("cannot open ") + file + ": install the package fonts-dejavu-core");
        faces[bold ? 1 : 0] = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    return faces[bold ? 1 : 0];
}

} // namespace

void Text(cairo_t* cr, const std::string& utf8, double x, double y, double size, bool bold, uint32_t argb, bool centre,
          double outline)
{
    cairo_save(cr);
    cairo_set_font_face(cr, FontFace(bold));
    cairo_set_font_size(cr, size);
    if (centre) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, utf8.c_str(), &e);
        // Centres by the advance, which includes the space around the glyphs, not by the inked
        // box.
        x -= e.x_advance / 2;
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8.c_str());
    if (outline > 0) {
        SetColor(cr, 0xFF10233A);
        // Doubled because the stroke straddles the glyph edge and the fill then covers its inner
        // half.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, argb);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Measures on a throwaway 1 x 1 surface, so no scale of a caller's context enters the result.
double TextWidth(const std::string& utf8, double size, bool bold)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, FontFace(bold));
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return e.x_advance;
}

// The lower limit wins over the width: at 4 or below the size is returned even if the text is
// still too wide. Every step measures the text anew.
double FittedTextSize(const std::string& utf8, double size, bool bold, double width)
{
    // Hinting keeps the width from scaling with the size exactly: step down
    // until it fits.
    while (size > 4 && TextWidth(utf8, size, bold) > width)
        size -= 0.25;
    return size;
}

void Padlock(cairo_t* cr, double cx, double cy, double size)
{
    // The shackle, then the body with its keyhole.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - size * 0.1, size * 0.26, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + size * 0.26, cy + size * 0.05);
    // The left leg is a separate sub-path, so no line closes the shackle across its foot.
    cairo_move_to(cr, cx - size * 0.26, cy + size * 0.05);
    cairo_line_to(cr, cx - size * 0.26, cy - size * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, size * 0.16);
    SetColor(cr, palette::kNavy);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, size * 0.09);
    SetColor(cr, 0xFFC8CCD0);
    cairo_stroke(cr);
    // Drawn after the shackle so that the body covers the ends of its legs.
    RoundedRect(cr, cx - size * 0.4, cy - size * 0.02, size * 0.8, size * 0.56, size * 0.08);
    SetColor(cr, palette::kNavy);
    cairo_set_line_width(cr, size * 0.06);
    // The rim is stroked before the fill, which hides its inner half and leaves 0.03 * size
    // outside.
    cairo_stroke_preserve(cr);
    FillWithGradient(cr, cx - size * 0.4, 0, cx + size * 0.4, 0, Shade(palette::kYellow, 1.15), Shade(palette::kYellow, 0.8));
    cairo_arc(cr, cx, cy + size * 0.2, size * 0.08, 0, 2 * M_PI);
    SetColor(cr, palette::kNavy);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - size * 0.03, cy + size * 0.22, size * 0.06, size * 0.18);
    cairo_fill(cr);
}

} // namespace contentgen
