// Contact sheets: every picture of a data set, read back through the
// framework's loaders, on one sheet per folder with its name, on a
// checkerboard so transparency shows; each at a size a person can judge.
#include "assets/Assets.h"
#include "assets/ArtKit.h"
#include "assets/ImageFiles.h"
#include "assets/Scratch.h"

#include "MediaRules.h"
#include "framework/resources/ImageLib.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace contentgen {

namespace {

// The sheet's grid: a picture takes one cell or a block of them.
const int kCellW = 170, kCellH = 150, kColumns = kContactSheetWidth / kCellW;
// Room in a cell: a margin round the picture and the label's line under it.
const int kMargin = 5, kLabelLine = 16;
const int kTop = 30; // the folder's name above the grid
const double kLabelSize = 10;

bool IsPicture(const std::string& path)
{
    for (const char* ext : {".png", ".jpg", ".gif", ".tga", ".jp2"})
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0)
            return true;
    return false;
}

std::string DiskPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The picture's bands at its place, each under the one before.
void Thumbnail(cairo_t* cr, const ImageLib::Image& image, const SheetPlace& place)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            uint32_t c = image.GetBits()[size_t(py) * size_t(w) + size_t(px)], a = c >> 24;
            auto pre = [&](int shift) { return ((c >> shift & 0xFF) * a + 127) / 255 << shift; };
            reinterpret_cast<uint32_t*>(data + py * stride)[px] = a << 24 | pre(16) | pre(8) | pre(0);
        }
    cairo_surface_mark_dirty(s);
    const double bandH = h * place.scale;
    const double shownW = std::min(w, place.bandWidth) * place.scale;
    const double areaW = place.w - 2 * kMargin, areaH = place.h - 2 * kMargin - kLabelLine;
    const double left = place.x + kMargin + (areaW - shownW) / 2;
    const double top = place.y + kMargin + (areaH - (bandH + kMargin) * place.bands + kMargin) / 2;
    for (int band = 0; band < place.bands; ++band) {
        cairo_save(cr);
        const double y = top + band * (bandH + kMargin);
        cairo_rectangle(cr, left, y, std::min(w - band * place.bandWidth, place.bandWidth) * place.scale, bandH);
        cairo_clip(cr);
        cairo_translate(cr, left - band * place.bandWidth * place.scale, y);
        cairo_scale(cr, place.scale, place.scale);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), place.scale >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(s);
}

} // namespace

std::vector<SheetPlace> PlaceOnSheet(const std::vector<std::pair<int, int>>& sizes,
                                     const std::vector<std::string>& labels, int& sheetHeight)
{
    std::vector<SheetPlace> places;
    const int widest = kColumns * kCellW - 2 * kMargin;
    int column = 0, rowTop = kTop, rowCells = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int w = std::max(1, sizes[i].first), h = std::max(1, sizes[i].second);
        SheetPlace place{};
        // As large as one cell allows, never below the least scale: a
        // larger picture takes a block of cells.
        place.scale = std::min({1.0, double(kCellW - 2 * kMargin) / w, double(kCellH - 2 * kMargin - kLabelLine) / h});
        place.scale = std::max(place.scale, std::min(1.0, kLeastSheetScale));
        // Wider than the sheet even so: cut into bands one under the other.
        place.bandWidth = std::min(w, int(widest / place.scale));
        place.bands = (w + place.bandWidth - 1) / place.bandWidth;
        const double shownW = place.bandWidth * place.scale;
        const double shownH = place.bands * (h * place.scale + kMargin) - kMargin;
        const int cellsW = std::min(kColumns, int(std::ceil((shownW + 2 * kMargin) / kCellW)));
        const int cellsH = std::max(1, int(std::ceil((shownH + 2 * kMargin + kLabelLine) / kCellH)));
        if (column + cellsW > kColumns) {
            rowTop += rowCells * kCellH;
            column = 0;
            rowCells = 0;
        }
        place.x = column * kCellW;
        place.y = rowTop;
        place.w = cellsW * kCellW;
        place.h = cellsH * kCellH;
        column += cellsW;
        rowCells = std::max(rowCells, cellsH);
        const std::string& label = i < labels.size() ? labels[i] : std::string();
        place.labelSize = FittedTextSize(label, kLabelSize, false, place.w - 2 * kMargin);
        places.push_back(place);
    }
    sheetHeight = rowTop + rowCells * kCellH;
    return places;
}

std::vector<OutFile> DrawContactSheets(const std::map<std::string, std::vector<uint8_t>>& files)
{
    LoadPictureCodecs();
    // The loaders read files: lay the pictures out as in the game folder.
    const std::string root = ScratchPath("-sheets");
    std::map<std::string, std::vector<std::string>> byFolder;
    for (const auto& f : files) {
        if (!IsPicture(f.first))
            continue;
        std::filesystem::path disk = root + "/" + DiskPath(f.first);
        std::filesystem::create_directories(disk.parent_path());
        std::ofstream(disk, std::ios::binary).write(reinterpret_cast<const char*>(f.second.data()),
                                                     std::streamsize(f.second.size()));
        std::string name = disk.filename().string();
        if (name[0] != '_')
            byFolder[f.first.substr(0, f.first.rfind('\\'))].push_back(f.first);
    }
    std::vector<OutFile> sheets;
    for (const auto& folder : byFolder) {
        std::vector<std::unique_ptr<ImageLib::Image>> images;
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::string> labels;
        for (const std::string& path : folder.second) {
            // A picture with a separate alpha image is named without extension,
            // as the game names it, so the loader pairs them.
            const size_t slash = path.rfind('\\') + 1, dot = path.rfind('.');
            const std::string mask = path.substr(0, slash) + "_" + path.substr(slash, dot - slash) + ".png";
            const std::string name = files.count(mask) ? path.substr(0, dot) : path;
            images.emplace_back(ImageLib::GetImage(root + "/" + DiskPath(name)));
            const ImageLib::Image* image = images.back().get();
            sizes.push_back(image ? std::make_pair(image->GetWidth(), image->GetHeight()) : std::make_pair(1, 1));
            labels.push_back(path.substr(slash) +
                             (image ? " " + std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight())
                                    : " (does not load)"));
        }
        int height = 0;
        const std::vector<SheetPlace> places = PlaceOnSheet(sizes, labels, height);
        Canvas canvas(kContactSheetWidth, height);
        cairo_t* cr = canvas.cr();
        // The glyph sheets are white: they show on a dark board.
        const bool dark = folder.first.rfind("fonts", 0) == 0;
        for (int y = 0; y < canvas.Height(); y += 10)
            for (int x = 0; x < canvas.Width(); x += 10) {
                cairo_rectangle(cr, x, y, 10, 10);
                SetColor(cr, (x / 10 + y / 10) % 2 ? (dark ? 0xFF303848 : 0xFFD0D0D0) : (dark ? 0xFF202830 : 0xFFF0F0F0));
                cairo_fill(cr);
            }
        const uint32_t ink = dark ? palette::kCream : palette::kText;
        Text(cr, folder.first, 8, 20, 14, true, ink);
        for (size_t i = 0; i < places.size(); ++i) {
            const SheetPlace& place = places[i];
            // Each cell framed, so a person sees which label is whose.
            cairo_rectangle(cr, place.x + 1.5, place.y + 1.5, place.w - 3, place.h - 3);
            cairo_set_line_width(cr, 1);
            SetColor(cr, dark ? 0xFF505868 : 0xFFB0B0B0);
            cairo_stroke(cr);
            if (images[i])
                Thumbnail(cr, *images[i], place);
            cairo_save(cr);
            cairo_rectangle(cr, place.x, place.y, place.w, place.h);
            cairo_clip(cr);
            Text(cr, labels[i], place.x + kMargin, place.y + place.h - kMargin - 3, place.labelSize, false,
                 images[i] ? ink : palette::kRed);
            cairo_restore(cr);
        }
        std::string stem = folder.first;
        std::replace(stem.begin(), stem.end(), '\\', '_');
        sheets.push_back(OutFile{"sheet_" + stem + ".png", EncodePng(canvas.Take())});
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return sheets;
}

} // namespace contentgen
