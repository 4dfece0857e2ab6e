/*
 * Measures layouts, texts and pictures for what a player would see: text that does not fit, labels
 * out of line with their controls, covered rims, glaring hover pictures, lost transparency, wrong
 * picture sizes, faint icons and pictures too much alike. CheckPresentation builds a Rules object,
 * which works out the font metrics first, and runs it once. The walk over the layouts must come
 * before the picture checks, because it records the widgets that those look up by path. A font,
 * text or picture that cannot be found makes a check pass over its subject without a finding.
 */
#include "PresentationRules.h"

#include "FontDescReader.h"
#include "ReadabilityRule.h"
#include "UiBox.h"
#include "XmlRead.h"
#include "framework/base/Utf16.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace contentgen {

namespace {

const std::string kUi = "cfg\\ui.xml";

std::string Size(long w, long h) { return std::to_string(w) + " x " + std::to_string(h); }

// Rounds to whole percents, so a share of 0.204 reads "20%".
std::string Percent(double share)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", share * 100);
    return text;
}

// The advance widths and line height an image font's description gives its
// first layer, times the font's scale; a system font's height in pixels.
struct Metrics {
    std::map<wchar_t, double> widths;
    double height = 0;
    double widest = 0;
    // Tells whether the character widths are known. A system font has none, so its texts cannot be
    // measured and CheckFit leaves them alone.
    bool image = false;

    // Adds the advance widths without kerning. A character the description gives no width for
    // counts as 0: with A at 10 and B at 12, "AB?" measures 22 if "?" is not listed.
    double Width(const std::wstring& text) const
    {
        double sum = 0;
        for (wchar_t c : text) {
            const auto found = widths.find(c);
            if (found != widths.end())
                sum += found->second;
        }
        return sum;
    }
};

// Picks two commands out of a font description, the character widths and the height, and passes
// over the others. The first value found for each is kept, which is how the figures come from the
// first layer that gives them.
class MetricsReader : public FontDescReader {
public:
    std::map<wchar_t, double> widths;
    double height = 0;

private:
    bool HandleOther(const std::wstring& word, const Zelk::ListDataElement& params) override
    {
        const auto& values = params.mElementVector;
        // The size test guards the reads of elements 2 and 3, the characters and their widths; the
        // empty test keeps a later layer from mixing its widths in.
        if (word == L"LAYERSETCHARWIDTHS" && values.size() >= 4 && widths.empty()) {
            Zelk::ListDataElement chars, numbers;
            if (!ResolveList(values[2], chars) || !ResolveList(values[3], numbers))
                return true;
            // A resolved list carries the wanted list as its first element, hence the step through
            // front().
            const auto& c = static_cast<const Zelk::ListDataElement*>(chars.mElementVector.front())->mElementVector;
            const auto& n = static_cast<const Zelk::ListDataElement*>(numbers.mElementVector.front())->mElementVector;
            // Characters and widths are paired by position until the shorter list ends. Nested
            // lists and entries of more than one character are passed over.
            for (size_t i = 0; i < c.size() && i < n.size(); ++i) {
                if (c[i]->mIsList || n[i]->mIsList)
                    continue;
                const std::wstring& ch = static_cast<const Zelk::SingleDataElement*>(c[i])->mString;
                if (ch.size() == 1)
                    widths[ch[0]] = std::wcstod(static_cast<const Zelk::SingleDataElement*>(n[i])->mString.c_str(), nullptr);
            }
        } else if (word == L"LAYERSETHEIGHT" && height == 0 && !values[2]->mIsList) {
            height = std::wcstod(static_cast<const Zelk::SingleDataElement*>(values[2])->mString.c_str(), nullptr);
        }
        return true;
    }
};

// Metrics by font name, with the widths and the height already multiplied by the font's scale, so
// that callers compare them directly with box sizes in pixels.
std::map<std::string, Metrics> FontMetrics(const DataSet& data, const plat::XmlNode& ui)
{
    std::map<std::string, Metrics> fonts;
    for (const plat::XmlNode& font : Elements(ui, L"font")) {
        Metrics m;
        if (Attr(font, L"type") == "System") {
            // Points at 96 dots an inch; the broadest letters are about as
            // wide as the font is high.
            m.height = Int(Attr(font, L"size"), 0) * 96.0 / 72.0;
            m.widest = m.height;
        } else {
            const auto file = data.files.find(Lower(Attr(font, L"face")));
            // A font whose description is not in the data gets no entry, and the checks then pass
            // over the widgets that use it.
            if (file == data.files.end())
                continue;
            MetricsReader reader;
            reader.Read(Zelk::Utf16LEToWide(file->second.data(), file->second.size()));
            const double scale = Float(Attr(font, L"scale"), 1.0);
            for (const auto& w : reader.widths) {
                m.widths[w.first] = w.second * scale;
                m.widest = std::max(m.widest, w.second * scale);
            }
            m.height = reader.height * scale;
            m.image = true;
        }
        fonts[Attr(font, L"name")] = m;
    }
    return fonts;
}

// The font of the first text layer with the id "normal", or an empty name if the widget has no
// such layer.
std::string NormalFont(const plat::XmlNode& widget)
{
    for (const plat::XmlNode& layer : Elements(widget, L"textattr"))
        if (Attr(layer, L"id") == "normal")
            return Attr(layer, L"font");
    return std::string();
}

// Empty pieces are kept, so n separators give n + 1 parts and an empty text gives one.
// CheckColumnFilled relies on this to count a blank line between paragraphs as a line.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t at)
{
    std::vector<std::wstring> parts(1);
    for (wchar_t c : text) {
        if (c == at)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The widget types a label can stand beside; CheckLevel looks for its control among these only.
bool IsControl(const std::string& type)
{
    return type == "quorbutton" || type == "quorslider" || type == "quorcheckbox" || type == "quoredit";
}

// A title's share of its band at most; a help text's share of its column at
// the least.
constexpr double kTitleShare = 0.85;
constexpr double kLeastColumnShare = 0.5;

// Hexadecimal, as the layouts give line spacings.
long Hex(const std::string& text) { return text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 16); }

// Holds references to the caller's data and appends to the caller's findings, so all of these must
// outlive it. Its own state is the font metrics, made on construction, and the table of widgets by
// path, which Walk fills.
class Rules {
public:
    Rules(const DataSet& data, const plat::XmlNode& ui, const std::map<std::string, std::wstring>& texts,
          const TexturePicture& picture, std::vector<Finding>& findings)
        : mData(data), mUi(ui), mTexts(texts), mPicture(picture), mFindings(findings), mFonts(FontMetrics(data, ui))
    {
    }

    void Run()
    {
        for (const plat::XmlNode& layout : Elements(mUi, L"element"))
            Walk(layout, Attr(layout, L"name"));
        // A picture with a separate alpha image is left out, since its colour file is opaque by
        // design and black corners there say nothing.
        for (const plat::XmlNode& texture : Elements(mUi, L"texture"))
            if (!HasAlphaImage(Attr(texture, L"file")))
                CheckTransparency(Attr(texture, L"id"));
        CheckRunTimePictures();
        CheckIcons();
        CheckApart();
    }

private:
    // Whether a picture takes its transparency from a separate alpha image
    // ("_" before its name, beside it), as the image library joins them.
    bool HasAlphaImage(std::string file) const
    {
        file = Lower(file);
        const size_t slash = file.rfind('\\');
        const size_t dot = file.rfind('.');
        const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? file.substr(0, dot) : file;
        const size_t cut = slash == std::string::npos ? 0 : slash + 1;
        return mData.Has(stem.substr(0, cut) + "_" + stem.substr(cut) + ".png");
    }

    void Report(const std::string& id, const std::string& message) { mFindings.push_back({kUi, id, message}); }

    // Null for a path that Walk has not recorded. The pointer leads into the map itself and stays
    // good as more paths are added, because a std::map does not move its entries.
    const plat::XmlNode* Find(const std::string& path)
    {
        auto found = mPaths.find(path);
        return found == mPaths.end() ? nullptr : &found->second;
    }

    // Visits a widget before its children and names each by its path from the layout, as in
    // "briefing/day_cell0". If two widgets share a path, the first one stays in the table.
    void Walk(const plat::XmlNode& element, const std::string& path)
    {
        mPaths.emplace(path, element);
        CheckRim(element, path);
        CheckFit(element, path);
        CheckHover(element, path);
        const std::vector<plat::XmlNode> children = Elements(element, L"element");
        // Run from the parent, because a label can be judged only beside its siblings. A top
        // layout therefore never gets this check itself.
        for (const plat::XmlNode& child : children)
            CheckLevel(child, children, path + "/" + Attr(child, L"name"));
        for (const plat::XmlNode& child : children)
            Walk(child, path + "/" + Attr(child, L"name"));
    }

    // The panel's gold line along its top, between the corners, has the
    // colour the line has halfway down its left side.
    void CheckRim(const plat::XmlNode& dialog, const std::string& path)
    {
        std::string panel;
        // A layer counts if its texture's name starts with "panel_"; if several do, the last one
        // is used.
        for (const plat::XmlNode& texture : Elements(dialog, L"texture"))
            if (Attr(texture, L"id") == "normal" && Attr(texture, L"texture").rfind("panel_", 0) == 0)
                panel = Attr(texture, L"texture");
        const DecodedPicture* p = panel.empty() ? nullptr : mPicture(panel);
        if (!p)
            return;
        // The bounds start inside out and close in on the fully opaque pixels. That leaves out a
        // translucent shadow around the body, and right stays -1 if no pixel is opaque.
        long left = p->width, top = p->height, right = -1, bottom = -1;
        for (int y = 0; y < p->height; ++y)
            for (int x = 0; x < p->width; ++x)
                if ((p->At(x, y) >> 24) == 0xFF) {
                    left = std::min<long>(left, x);
                    right = std::max<long>(right, x);
                    top = std::min<long>(top, y);
                    bottom = std::max<long>(bottom, y);
                }
        if (right < 0)
            return;
        // The panel was drawn 3 x 4 pixels larger than its body (its shadow);
        // its line lies inset from the edge, as wide as 0.9 of the inset.
        const double w = double(right - left + 1 + 3), h = double(bottom - top + 1 + 4);
        // For an opaque body of 397 x 296, w and h are 400 and 300, so the inset is 300 / 40 = 7.5
        // and the corner 18.
        const double inset = std::max(1.5, std::min(w, h) / 40);
        const double corner = std::min(18.0, std::min(w, h) / 4);
        // An inset under 3 means a shorter side under 120 pixels, where the line is too thin to
        // sample.
        if (inset < 3)
            return;
        const int row = int(top + inset);
        // The left side at half height serves as the sample of the line's colour, so the rule
        // needs no fixed gold.
        const uint32_t rim = p->At(int(left + inset), int(top + h / 2));
        long covered = 0, first = -1;
        // Starts and ends a little inside the corners, where the line bends away from the row and
        // would differ without being covered.
        for (long x = long(left + corner + inset) + 2; x < long(right - 3 - corner - inset) - 2; ++x) {
            const uint32_t c = p->At(int(x), row);
            int diff = 0;
            // Takes the greatest difference among blue, green and red, and ignores alpha. Up to 40
            // of 255 passes as shading of the same line.
            for (int shift = 0; shift <= 16; shift += 8)
                diff = std::max(diff, std::abs(int((c >> shift) & 0xFF) - int((rim >> shift) & 0xFF)));
            if (diff > 40) {
                ++covered;
                if (first < 0)
                    first = x;
            }
        }
        if (covered > 0)
            Report(path, "the gold rim of its panel " + panel + " is covered along its top: " + std::to_string(covered) +
                             " pixels of row " + std::to_string(row) + " from x " + std::to_string(first) +
                             " differ from the rim's colour (a title band or picture lies over the line)");
    }

    // A one-line label's middle, down the screen, as the text widget draws it.
    bool LineMiddle(const plat::XmlNode& text, const Box& box, double& middle)
    {
        const auto label = mTexts.find(Attr(text, L"label"));
        const auto font = mFonts.find(NormalFont(text));
        // Without a known text or font height there is no middle to find, and a text with line
        // breaks has no single line to compare.
        if (label == mTexts.end() || font == mFonts.end() || font->second.height <= 0 ||
            label->second.find(L'\n') != std::wstring::npos)
            return false;
        const double line = font->second.height;
        const long valign = Int(Attr(text, L"valign"), -1);
        // A valign of 0 centres the line, 1 sets it at the bottom, and other values, a missing one
        // included, set it at the top. In a box at y 100, 40 high, with a line of 16, the middles
        // are 120, 132 and 108.
        middle = valign == 0 ? box.y + box.h / 2.0 : valign == 1 ? box.y + box.h - line / 2 : box.y + line / 2;
        return true;
    }

    // Compares the label with its nearest control by their middles. Both are children of one
    // parent, so their places can be compared directly.
    void CheckLevel(const plat::XmlNode& text, const std::vector<plat::XmlNode>& siblings, const std::string& path)
    {
        if (Attr(text, L"type") != "quortext" || !HasAttr(text, L"label"))
            return;
        const Box t = Place(text);
        double middle = 0;
        if (!LineMiddle(text, t, middle))
            return;
        // The control right beside it: overlapping it down the screen, at most
        // 40 pixels to its right, the nearest.
        const plat::XmlNode* control = nullptr;
        // One more than the greatest gap allowed, so that the test "g < gap" lets 40 through and
        // then accepts only nearer controls.
        long gap = 41;
        for (const plat::XmlNode& other : siblings) {
            if (!IsControl(Attr(other, L"type")))
                continue;
            const Box c = Place(other);
            const long g = c.x - (t.x + t.w);
            // A label at x 100, 80 wide, with a control at x 190 has a gap of 10. Down to -4 the
            // two may overlap slightly, and they must share some height on the screen.
            if (g >= -4 && g < gap && c.y < t.y + t.h && c.y + c.h > t.y) {
                gap = g;
                control = &other;
            }
        }
        if (!control)
            return;
        const Box c = Place(*control);
        // Negative when the text stands higher than its control, since y grows down the screen.
        const double off = middle - (c.y + c.h / 2.0);
        if (std::fabs(off) > 6)
            Report(path, "the middle of its line stands " + std::to_string(long(std::lround(std::fabs(off)))) +
                             " pixels " + (off < 0 ? "above" : "below") + " the middle of its control " +
                             Attr(*control, L"name") + " beside it (at most 6)");
    }

    // Chooses the width rules by widget type. An edit field needs only a font, so it is handled
    // before the label is looked up.
    void CheckFit(const plat::XmlNode& widget, const std::string& path)
    {
        const std::string type = Attr(widget, L"type");
        const Box box = Place(widget);
        const auto font = mFonts.find(NormalFont(widget));
        if (font == mFonts.end())
            return;
        const Metrics& m = font->second;
        if (type == "quoredit") {
            // The field takes 13 characters.
            const long most = long(std::lround(13 * m.widest)) + 24, least = long(std::lround(13 * m.widest / 2));
            if (m.widest > 0 && (box.w > most || box.w < least))
                Report(path, "the field is " + std::to_string(box.w) + " pixels wide for the 13 characters it takes (" +
                                 std::to_string(least) + " to " + std::to_string(most) + " in its font " + font->first +
                                 ")");
            return;
        }
        const auto label = mTexts.find(Attr(widget, L"label"));
        // Everything below measures text, which needs both the text and the character widths.
        if (!m.image || label == mTexts.end())
            return;
        if (type == "quorbutton") {
            // Each line of the label must fit by itself, with 8 pixels left over. A line with a
            // "%" is passed over, because a placeholder's written length is not the length the
            // player sees.
            for (const std::wstring& line : Split(label->second, L'\n')) {
                const double wide = m.Width(line);
                if (line.find(L'%') == std::wstring::npos && wide > box.w - 8)
                    Report(path, "its label " + label->first + " is " + std::to_string(long(std::lround(wide))) +
                                     " pixels wide in its font " + font->first + ", wider than the button's " +
                                     std::to_string(box.w) + " less its margins");
            }
        } else if (type == "quortext") {
            CheckTitleMargins(widget, path, box, m, font->first, label->first, label->second);
            CheckColumnFilled(widget, path, box, m, font->first, label->first, label->second);
            CheckCounterLine(path, box, m, font->first, label->first, label->second);
            // Text is wrapped at spaces, so a single word wider than the box has no place to
            // break. Words with a placeholder are left out here as well.
            for (const std::wstring& line : Split(label->second, L'\n'))
                for (const std::wstring& word : Split(line, L' ')) {
                    const double wide = m.Width(word);
                    if (word.find(L'%') == std::wstring::npos && wide > box.w)
                        Report(path, "the word \"" + Narrow(word) + "\" of its text " + label->first + " is " +
                                         std::to_string(long(std::lround(wide))) + " pixels wide in its font " +
                                         font->first + ", wider than its box's " + std::to_string(box.w));
                }
        }
    }

    // A one-line text that counts the days or the stages keeps its number on
    // its line up to two digits: a line wider than its box wraps, and the
    // number goes to a second line the box cuts off ("Stage 10" in the HUD).
    void CheckCounterLine(const std::string& path, const Box& box, const Metrics& m, const std::string& font,
                          const std::string& id, const std::wstring& text)
    {
        static const std::wstring kCounter = L"%currentday%";
        const size_t at = text.find(kCounter);
        // A box at least two lines high has room for a wrapped number, and a text with its own
        // line breaks is not a one-line counter.
        if (at == std::wstring::npos || text.find(L'\n') != std::wstring::npos || m.height <= 0 ||
            box.h >= 2 * m.height)
            return;
        std::wstring rest = text;
        rest.erase(at, kCounter.size());
        // A "%" still left means another placeholder, or the counter a second time, so the width
        // cannot be told.
        if (rest.find(L'%') != std::wstring::npos)
            return;
        // The widest digit stands for both places, so the result covers every number of two
        // digits. If the rest of the line is 60 wide and the widest digit 9, the line counts as
        // 78.
        double digit = 0;
        for (wchar_t c = L'0'; c <= L'9'; ++c)
            digit = std::max(digit, m.Width(std::wstring(1, c)));
        const double wide = m.Width(rest) + 2 * digit;
        if (wide > box.w)
            Report(path, "its line " + id + " with a two-digit number is " + std::to_string(long(std::lround(wide))) +
                             " pixels wide in its font " + font + ", wider than its box's " + std::to_string(box.w) +
                             ": the number wraps onto a line the box cuts off");
    }

    // A panel's title leaves room at both ends of its band: a title from
    // edge to edge reads as a band of letters.
    void CheckTitleMargins(const plat::XmlNode& widget, const std::string& path, const Box& box, const Metrics& m,
                           const std::string& font, const std::string& id, const std::wstring& text)
    {
        // Goes by the widget's name. A title with a placeholder is left out, as its final width is
        // not known here.
        if (Attr(widget, L"name") != "title" || text.find(L'%') != std::wstring::npos)
            return;
        const double wide = m.Width(text);
        // In a band of 200 pixels a title may take up to 170.
        if (wide > box.w * kTitleShare)
            Report(path, "its title " + id + " is " + std::to_string(long(std::lround(wide))) + " pixels wide in its font " +
                             font + ", more than " + Percent(kTitleShare) + " of its band's " + std::to_string(box.w));
    }

    // A help page's text fills at least half of its column: the player reads
    // a page, not a line at the top of an empty column.
    void CheckColumnFilled(const plat::XmlNode& widget, const std::string& path, const Box& box, const Metrics& m,
                           const std::string& font, const std::string& id, const std::wstring& text)
    {
        if (path.rfind("help/page", 0) != 0 || box.h <= 0 || m.height <= 0)
            return;
        // The layout's spacing is hexadecimal, so "14" means 20 pixels. The larger of spacing and
        // font height is the step from line to line.
        const double line = std::max(m.height, double(Hex(Attr(widget, L"line_spacing"))));
        const double space = m.Width(L" ");
        long lines = 0;
        // Wraps greedily as a text box would. In a column of 100 with a space of 5, words of 60,
        // 30 and 40 give 60, then 95, and the third would reach 140, so it opens a second line at
        // 40.
        for (const std::wstring& paragraph : Split(text, L'\n')) {
            double at = 0;
            ++lines;
            for (const std::wstring& word : Split(paragraph, L' ')) {
                const double wide = m.Width(word);
                // The test for at > 0 keeps a word wider than the column from leaving an empty
                // line before it.
                if (at > 0 && at + space + wide > box.w) {
                    ++lines;
                    at = wide;
                } else {
                    at += (at > 0 ? space : 0) + wide;
                }
            }
        }
        // Ten lines of 18 pixels in a column of 400 give 45%, which is reported.
        const double share = lines * line / box.h;
        if (share < kLeastColumnShare)
            Report(path, "its text " + id + " takes " + std::to_string(lines) + " lines in its font " + font + ", " +
                             Percent(share) + " of its column's " + std::to_string(box.h) + " pixels (at least " +
                             Percent(kLeastColumnShare) + ")");
    }

    // What an additive hover picture adds: its alpha times its light.
    void CheckHover(const plat::XmlNode& widget, const std::string& path)
    {
        const Box box = Place(widget);
        for (const plat::XmlNode& texture : Elements(widget, L"texture")) {
            if (Attr(texture, L"id") != "over" || Attr(texture, L"mode") != "additive")
                continue;
            const DecodedPicture* p = mPicture(Attr(texture, L"texture"));
            // The hover picture is cut from its texture at u, v in the widget's size. A cut that
            // leaves the texture is passed over, so the loop below reads only pixels that exist.
            const long u = Int(Attr(texture, L"u"), 0), v = Int(Attr(texture, L"v"), 0);
            if (!p || box.w <= 0 || box.h <= 0 || u < 0 || v < 0 || u + box.w > p->width || v + box.h > p->height)
                continue;
            // The mean over the widget's area, so a small bright spot is allowed while an even
            // glow is not. White at alpha 128 over the whole widget adds about 0.5 and is
            // reported; over a quarter of it, about 0.13, which passes.
            double added = 0;
            for (long y = 0; y < box.h; ++y)
                for (long x = 0; x < box.w; ++x) {
                    const uint32_t c = p->At(int(u + x), int(v + y));
                    added += (c >> 24) / 255.0 * Brightness(c);
                }
            added /= double(box.w * box.h);
            if (added > 0.2)
                Report(path, "hovering adds " + Percent(added) + " of white over the picture below it (at most 20%): "
                                                                   "it washes the picture out");
        }
    }

    // Weighted luma from 0 to 1: the three weights add up to 1, so white gives 1.
    static double Brightness(uint32_t c)
    {
        return (0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF)) / 255.0;
    }

    void CheckTransparency(const std::string& id)
    {
        const DecodedPicture* p = mPicture(id);
        if (!p || p->width < 16 || p->height < 16)
            return;
        // All four corners must be exactly opaque black; one corner of another colour or with any
        // transparency clears the picture.
        const uint32_t corners[] = {p->At(0, 0), p->At(p->width - 1, 0), p->At(0, p->height - 1),
                                    p->At(p->width - 1, p->height - 1)};
        for (uint32_t c : corners)
            if (c != 0xFF000000u)
                return;
        // A black centre suggests a picture that is dark throughout, where black corners prove
        // nothing.
        if ((p->At(p->width / 2, p->height / 2) & 0xFFFFFF) == 0)
            return;
        Report(id, "its four corners are opaque black around a picture that is not: it has lost the transparency it "
                   "was drawn with (JPEG and JPEG-2000 pictures read opaque)");
    }

    // The screens put these pictures into these widgets, cut at the
    // widget's size.
    void CheckRunTimePictures()
    {
        // Pairs the prefix of a picture's id with the widget that shows it. The first row that
        // matches decides, so prefixes that overlap need care: "db07_boss" shuts out the
        // "db07_bosspanel" names, which have a row of their own. Where a screen has several day
        // cells, the first gives the size.
        const struct {
            std::function<bool(const std::string&)> is;
            const char* widget;
        } kShown[] = {
            {[](const std::string& id) { return id.rfind("brief_calendar", 0) == 0 || id.rfind("brief_l", 0) == 0; },
             "briefing/context_help"},
            {[](const std::string& id) { return id.rfind("db06_boss", 0) == 0; }, "briefing/boss"},
            {[](const std::string& id) { return id.rfind("db07_calendar", 0) == 0; }, "debriefing/calendar"},
            {[](const std::string& id) { return id.rfind("brief_day_", 0) == 0; }, "briefing/day_cell0"},
            {[](const std::string& id) { return id.rfind("db07_day_", 0) == 0; }, "debriefing/day_cell0"},
            {[](const std::string& id) { return id.rfind("db07_bosspanel_", 0) == 0; }, "debriefing/bosspanel"},
            {[](const std::string& id) { return id.rfind("db07_moneypanel_", 0) == 0; }, "debriefing/moneypanel"},
            {[](const std::string& id) { return id.rfind("db07_boss", 0) == 0 && id.rfind("db07_bosspanel", 0) != 0; },
             "debriefing/boss"},
            {[](const std::string& id) { return id.rfind("db08_", 0) == 0; }, "upgrade/pic1/pic"},
            {[](const std::string& id) { return id.rfind("mn04_boss", 0) == 0; }, "career/boss_icon"},
            {[](const std::string& id) { return id.rfind("comix", 0) == 0; }, "comix/comix1"},
        };
        for (const plat::XmlNode& texture : Elements(mUi, L"texture")) {
            const std::string id = Attr(texture, L"id");
            for (const auto& shown : kShown) {
                if (!shown.is(id))
                    continue;
                const plat::XmlNode* widget = Find(shown.widget);
                const DecodedPicture* p = mPicture(id);
                // The row has matched already, so no other is tried when its widget or its picture
                // is missing.
                if (!widget || !p)
                    break;
                const Box b = Place(*widget);
                // Both sides must match exactly. One side too large is enough for the message to
                // speak of a cut edge, even if the other is too small.
                if (p->width != b.w || p->height != b.h)
                    Report(id, "the screen shows it in " + std::string(shown.widget) + ", which is " + Size(b.w, b.h) +
                                   ", but it is " + Size(p->width, p->height) +
                                   (p->width > b.w || p->height > b.h ? ": its edge is cut" : ": a margin stays empty"));
                break;
            }
        }
    }

    // The message box's icons against its panel: the pixels of their outline
    // (opaque, with a clear neighbour) over the panel pixels under them.
    void CheckIcons()
    {
        // Both were recorded by Walk. Without the box or its icon widget there is nothing to
        // compare.
        const plat::XmlNode* box = Find("dialogbox_2button");
        const plat::XmlNode* icon = Find("dialogbox_2button/icon");
        if (!box || !icon)
            return;
        std::string panelId;
        for (const plat::XmlNode& texture : Elements(*box, L"texture"))
            if (Attr(texture, L"id") == "normal")
                panelId = Attr(texture, L"texture");
        const DecodedPicture* panel = panelId.empty() ? nullptr : mPicture(panelId);
        if (!panel)
            return;
        const Box at = Place(*icon);
        for (const plat::XmlNode& texture : Elements(mUi, L"texture")) {
            const std::string id = Attr(texture, L"id");
            const DecodedPicture* p = id.rfind("db01_icon_", 0) == 0 ? mPicture(id) : nullptr;
            if (!p || at.w <= 0 || at.h <= 0)
                continue;
            // Outside the picture counts as clear, so an opaque pixel on the picture's border
            // belongs to the outline.
            auto alpha = [&](int x, int y) {
                return x < 0 || y < 0 || x >= p->width || y >= p->height ? 0u : p->At(x, y) >> 24;
            };
            std::vector<double> contrasts;
            for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x) {
                    // Half opacity divides solid from clear. A pixel with solid neighbours on all
                    // four sides is inside the shape and says nothing about how its edge stands
                    // out.
                    if (alpha(x, y) < 128 ||
                        (alpha(x - 1, y) >= 128 && alpha(x + 1, y) >= 128 && alpha(x, y - 1) >= 128 && alpha(x, y + 1) >= 128))
                        continue;
                    // Maps the icon's pixel to the panel as the widget scales it: at x 20, with an
                    // icon 32 wide shown 64 wide, pixel 8 falls on 20 + 8 * 64 / 32 = 36. Pixels
                    // that land outside the panel are not counted.
                    const long px = at.x + x * at.w / p->width, py = at.y + y * at.h / p->height;
                    if (px < 0 || py < 0 || px >= panel->width || py >= panel->height)
                        continue;
                    // Both colours are made opaque first, so that only the colours are compared.
                    contrasts.push_back(Contrast(p->At(x, y) | 0xFF000000u, panel->At(int(px), int(py)) | 0xFF000000u));
                }
            if (contrasts.empty())
                continue;
            // Puts the middle value in its place without sorting the rest; for an even count it is
            // the upper of the two. The median keeps a few very bright or very dim pixels from
            // deciding.
            std::nth_element(contrasts.begin(), contrasts.begin() + long(contrasts.size() / 2), contrasts.end());
            const double median = contrasts[contrasts.size() / 2];
            if (median < 3) {
                char ratio[16];
                std::snprintf(ratio, sizeof ratio, "%.1f", median);
                Report(id, std::string("its outline reads at ") + ratio + ":1 against the panel of dialogbox_2button "
                                                                            "under it, below 3:1: it does not stand out");
            }
        }
    }

    // The numbered pictures a player chooses between or reads one for
    // another (the months of the survival and career screens, the calendar
    // pages) are not one picture in other frames: inside a margin of a tenth
    // of their shorter side, each two differ in at least 1% of their pixels.
    void CheckApart()
    {
        static const char* const kSets[] = {"sv_month", "mn04_month", "brief_calendar", "db07_calendar"};
        for (const std::string stem : kSets) {
            std::vector<std::pair<std::string, const DecodedPicture*>> members;
            for (const plat::XmlNode& texture : Elements(mUi, L"texture")) {
                const std::string id = Attr(texture, L"id");
                // Only the stem followed by digits counts: "sv_month7" is a member, while
                // "sv_month" and "sv_month7_over" are not.
                if (id.rfind(stem, 0) != 0 || id.size() == stem.size() ||
                    id.find_first_not_of("0123456789", stem.size()) != std::string::npos)
                    continue;
                if (const DecodedPicture* p = mPicture(id))
                    members.emplace_back(id, p);
            }
            // Each pair is taken once and reported on the later picture, naming the earlier. The
            // pointers from mPicture are held across the whole comparison.
            for (size_t i = 0; i < members.size(); ++i)
                for (size_t j = i + 1; j < members.size(); ++j) {
                    const DecodedPicture& a = *members[i].second;
                    const DecodedPicture& b = *members[j].second;
                    const int margin = std::min(a.width, a.height) / 10;
                    // Pictures of different sizes are not compared. The margin test keeps the
                    // inner area, by which the count is divided, above zero.
                    if (a.width != b.width || a.height != b.height || a.width <= 2 * margin || a.height <= 2 * margin)
                        continue;
                    long differing = 0;
                    for (int y = margin; y < a.height - margin; ++y)
                        for (int x = margin; x < a.width - margin; ++x) {
                            const uint32_t c = a.At(x, y), d = b.At(x, y);
                            int diff = 0;
                            // Alpha counts here as well as the colours. A difference of up to 48
                            // in the strongest channel passes as noise or shading.
                            for (int shift = 0; shift <= 24; shift += 8)
                                diff = std::max(diff, std::abs(int((c >> shift) & 0xFF) - int((d >> shift) & 0xFF)));
                            if (diff > 48)
                                ++differing;
                        }
                    // At 120 x 90 the margin is 9 and the inner area 102 x 72 = 7344 pixels, so 74
                    // differing pixels are enough and 73 are not.
                    const double share = double(differing) / (double(a.width - 2 * margin) * double(a.height - 2 * margin));
                    if (share < 0.01)
                        Report(members[j].first, "inside its frame it differs from " + members[i].first + " in only " +
                                                     Percent(share) +
                                                     " of its pixels (at least 1%): a player cannot tell the two apart");
                }
        }
    }

    const DataSet& mData;
    const plat::XmlNode& mUi;
    const std::map<std::string, std::wstring>& mTexts;
    const TexturePicture& mPicture;
    std::vector<Finding>& mFindings;
    std::map<std::string, Metrics> mFonts;
    // Widgets by path, filled by Walk and read through Find; empty until the layouts have been
    // walked.
    std::map<std::string, plat::XmlNode> mPaths;
};

} // namespace

// The Rules object lives only for this call, so its references to the arguments need not last
// longer. Findings are appended, and those already in the vector are kept.
void CheckPresentation(const DataSet& data, const plat::XmlNode& ui, const std::map<std::string, std::wstring>& texts,
                       const TexturePicture& picture, std::vector<Finding>& findings)
{
    Rules(data, ui, texts, picture, findings).Run();
}

} // namespace contentgen
