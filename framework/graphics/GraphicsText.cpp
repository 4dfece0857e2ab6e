// Colour-coded and word-wrapped text of Graphics.
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

#include <algorithm>

namespace Zelk {

namespace {

// Characters that are not hex digits count as 0, so a malformed code still yields a colour:
// "12G456" reads as 0x120456.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return 0;
}

} // namespace

// Text of one colour collects in a run; each colour code flushes the run at x plus the width so
// far and then switches the colour. When drawing, the last code's colour stays in mColor after the
// call, so a caller that needs the old colour must restore it.
int Graphics::DrawColorCodedString(const std::wstring& text, int x, int y, int boxWidth, int justification,
                                   bool draw, int start, int length, int startColor)
{
    if (!mFont)
        return 0;
    int textLength = int(text.size());
    // Summed in 64 bits so that a large length cannot overflow. The end comes from start before it
    // is raised to 0: start -2 with length 5 covers characters 0 to 2.
    int end = length < 0 ? textLength : int(std::min<int64_t>(int64_t(start) + length, textLength));
    if (start < 0)
        start = 0;
    if (startColor == -1)
        startColor = int(mColor.ToInt());
    // The width must be known before the first run is placed, so a measuring pass comes first; its
    // justification of -1 keeps it from recursing again. Text 60 wide in a box of 100 moves right
    // by 20 centred or 40 right-aligned, and text wider than the box moves left.
    if (draw && (justification == 0 || justification == 1)) {
        int w = DrawColorCodedString(text, x, y, boxWidth, -1, false, start, length, startColor);
        int64_t room = int64_t(boxWidth) - w;
        x = ClampToInt(x + (justification == 0 ? room / 2 : room));
    }

    int width = 0;
    std::wstring run;
    // Must run before mColor changes, since it draws with the current colour. The width grows when
    // only measuring too.
    auto flush = [&]() {
        if (draw && !run.empty())
            mFont->DrawString(this, x + width, y, run, mColor, mClipRect);
        width += mFont->StringWidth(run);
        run.clear();
    };
    for (int i = start; i < end;) {
        wchar_t c = text[i];
        if (c != L'^' || !mColorCodes) {
            run += c;
            ++i;
            continue;
        }
        if (i + 1 < end && text[i + 1] == L'^') {
            run += L'^';
            i += 2;
            continue;
        }
        if (i > end - 8)
            break; // an incomplete code ends the text
        uint32_t value = 0;
        if (text[i + 1] == L'o') {
            // "^oldclr^" returns to the start colour; another code beginning with "o" gives black.
            value = text.compare(size_t(i + 1), 6, L"oldclr") == 0 ? uint32_t(startColor) : 0;
        } else {
            for (int k = 1; k <= 6; ++k)
                value = (value << 4) | uint32_t(HexDigit(text[i + k]));
        }
        flush();
        // Measuring leaves the colour alone, and drawing replaces red, green and blue but keeps
        // alpha.
        if (draw) {
            mColor.mRed = int((value >> 16) & 0xFF);
            mColor.mGreen = int((value >> 8) & 0xFF);
            mColor.mBlue = int(value & 0xFF);
        }
        i += 8;
    }
    flush();
    return width;
}

// Greedy wrapping: characters are measured until the line exceeds the box, then the line ends at
// its last blank or newline and scanning restarts behind it. lastLineWidth works both ways: on
// entry it indents the first line, so text can continue an earlier call's last line, and on return
// it holds the new last line's width.
int Graphics::DrawWrappedText(const Rect& box, const std::wstring& text, int lineSpacing, int justification,
                              int* widest, int maxChars, int* lastLineWidth)
{
    if (!mFont) {
        if (widest)
            *widest = 0;
        return 0;
    }
    Color startColorValue = mColor;
    uint32_t packed = mColor.ToInt();
    if ((packed >> 24) == 0xFF)
        packed &= 0x00FFFFFF; // never -1, which would mean "the current colour"
    int startColor = int(packed);
    if (lineSpacing == -1)
        lineSpacing = mFont->GetLineSpacing();
    int len = int(text.size());
    if (maxChars < 0)
        maxChars = len;

    // Line positions in 64 bits: a layout may give any spacing and box.
    int64_t lineY = mFont->GetAscent() - mFont->GetAscentPadding();
    int xOffset = lastLineWidth ? *lastLineWidth : 0;
    int64_t w = xOffset;
    int lineStart = 0, breakAt = -1, maxWidth = 0;
    wchar_t prev = 0, lastExamined = 0;

    // maxChars is an index into the whole text, colour codes included, not a limit per line. The
    // result -1 means nothing was left to draw.
    auto drawLine = [&](int from, int count) {
        if (from + count > maxChars)
            count = maxChars - from;
        if (count < 1)
            return -1;
        return DrawColorCodedString(text, ClampToInt(int64_t(box.mX) + xOffset), ClampToInt(box.mY + lineY),
                                    box.mWidth, justification, true, from, count, startColor);
    };
    auto nextLine = [&]() {
        lineY += lineSpacing;
        w = 0;
        xOffset = 0;
        prev = 0;
        breakAt = -1;
    };

    int i = 0;
    while (i < len) {
        wchar_t c = text[i];
        if (c == L'^' && mColorCodes && i + 1 < len) {
            if (text[i + 1] != L'^') {
                i += 8; // a colour code is neither measured nor a break point
                continue;
            }
            ++i; // "^^": the second caret is an ordinary character
        }
        lastExamined = c;
        if (c == L' ') {
            breakAt = i;
        } else if (c == L'\n') {
            breakAt = i;
            // A width beyond the box forces the break at this newline.
            w = int64_t(box.mWidth) + 1;
        }
        w += mFont->CharWidthKerned(c, prev);
        prev = c;
        if (w <= box.mWidth) {
            ++i;
            continue;
        }

        if (breakAt == -1) {
            // No blank on this line: break before this character, keeping at
            // least one character on the line.
            int lineEnd = i == lineStart ? i + 1 : i;
            int drawn = drawLine(lineStart, lineEnd - lineStart);
            if (drawn < 0)
                break;
            maxWidth = std::max(maxWidth, drawn);
            if (lastLineWidth)
                *lastLineWidth = drawn;
            lineStart = lineEnd;
        } else {
            int count = breakAt - lineStart;
            // Lines whose baseline lies outside the clip are not drawn. The range reaches one line
            // spacing below the clip because glyphs rise above their baseline.
            int64_t baseline = TruncToInt(float(box.mY + lineY) + mTransY);
            if (baseline >= mClipRect.mY && baseline < int64_t(mClipRect.mY) + mClipRect.mHeight + lineSpacing)
                drawLine(lineStart, count);
            int measured = xOffset + DrawColorCodedString(text, 0, 0, box.mWidth, -1, false, lineStart,
                                                          std::min(count, maxChars - lineStart), startColor);
            maxWidth = std::max(maxWidth, measured);
            lineStart = breakAt + 1;
            // Blanks after a wrapped line are swallowed, but those after a newline stay as
            // indentation.
            if (text[breakAt] != L'\n')
                while (lineStart < len && text[lineStart] == L' ')
                    ++lineStart;
        }
        i = lineStart;
        nextLine();
    }

    if (lineStart < len) {
        int drawn = drawLine(lineStart, len - lineStart);
        if (drawn >= 0) {
            maxWidth = std::max(maxWidth, drawn);
            if (lastLineWidth)
                *lastLineWidth = drawn;
        }
        lineY += lineSpacing;
    } else if (lastExamined == L'\n') {
        // A newline at the very end counts as one more, empty line.
        lineY += lineSpacing;
        if (lastLineWidth)
            *lastLineWidth = 0;
    }

    // Colour codes in the drawn lines have changed mColor.
    mColor = startColorValue;
    if (widest)
        *widest = maxWidth;
    // lineY already stands one spacing past the last line. With a first baseline at 10, spacing 15
    // and descent 3, two lines leave lineY at 40 and give 28.
    return ClampToInt(mFont->GetDescent() + lineY - lineSpacing);
}

// Runs the real layout on a temporary Graphics without a destination, so height and wrapping match
// DrawWrappedText and this object's colour stays untouched. The box height of 0 does not matter,
// as wrapping reads only the width.
int Graphics::GetWrappedTextHeight(int width, const std::wstring& text, int lineSpacing, int* widest)
{
    Graphics g(nullptr);
    g.SetFont(mFont);
    return g.DrawWrappedText(Rect(0, 0, width, 0), text, lineSpacing, -1, widest, -1, nullptr);
}

} // namespace Zelk
