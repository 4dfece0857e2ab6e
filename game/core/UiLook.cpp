/*
 * Turns images, rectangles, colors and texts into the plain values whose bytes a look compares.
 */
#include "game/core/UiLook.h"

#include "framework/graphics/Color.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"

#include <algorithm>

void UiLook::AddImage(const Zelk::Image* image)
{
    // A null image still writes two values, so what follows keeps its place.
    Add(image ? image->GetSerial() : uint64_t(0));
    const auto* memory = dynamic_cast<const Zelk::MemoryImage*>(image);
    Add(memory ? memory->mChangeCount : 0);
}

void UiLook::Add(const Zelk::Rect& rect)
{
    Add(rect.mX);
    Add(rect.mY);
    Add(rect.mWidth);
    Add(rect.mHeight);
}

void UiLook::Add(const Zelk::Color& color)
{
    Add(color.GetRed());
    Add(color.GetGreen());
    Add(color.GetBlue());
    Add(color.GetAlpha());
}

void UiLook::Add(const std::wstring& text)
{
    Add(uint64_t(text.size()));
    if (!text.empty())
        Append(text.data(), text.size() * sizeof(wchar_t));
}

// At least doubles: with 60 of 64 bytes used, 8 more need 68 and the array becomes 128.
void UiLook::Grow(size_t count) { mBytes.resize(std::max(mSize + count, std::max<size_t>(64, mBytes.size() * 2))); }
