#pragma once
// What an element's drawing reads, written down value by value: two looks
// with the same bytes draw the same pixels. An element compares the look it
// has now with the one it had at the last check and asks for a redraw only
// when they differ.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zelk {
class Color;
class Image;
class Rect;
} // namespace Zelk

class UiLook {
public:
    UiLook() = default;
    UiLook(const UiLook&) = delete;
    UiLook& operator=(const UiLook&) = delete;

    // A number, a flag or a pointer to an object that draws the same while
    // it lives (a font).
    template <class T>
    void Add(T value)
    {
        static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>, "plain values only");
        static_assert(!std::is_convertible_v<T, const Zelk::Image*>, "images through AddImage");
        Append(&value, sizeof(T));
    }
    // The image by its serial (an image made later at the same address is
    // another one) and, for a memory image, its count of pixel changes.
    void AddImage(const Zelk::Image* image);
    void Add(const Zelk::Rect& rect);
    void Add(const Zelk::Color& color);
    // The text and its length, so that no two lists of texts look alike.
    void Add(const std::wstring& text);
    // Something no look can hold (living particles): this look matches no
    // other, so the element is drawn again at every check.
    void AddUnique() { mUnique = true; }

    void Clear()
    {
        mSize = 0;
        mUnique = false;
    }
    bool operator==(const UiLook& other) const
    {
        return !mUnique && !other.mUnique && mSize == other.mSize &&
               (mSize == 0 || std::memcmp(mBytes.data(), other.mBytes.data(), mSize) == 0);
    }
    bool operator!=(const UiLook& other) const { return !(*this == other); }
    void Swap(UiLook& other)
    {
        mBytes.swap(other.mBytes);
        std::swap(mSize, other.mSize);
        std::swap(mUnique, other.mUnique);
    }

private:
    // Looks are written down many times a frame: the bytes go on in place
    // while they fit (no zero fill first, no call), and the array grows
    // rarely, kept from one look to the next; its size is what it can hold,
    // mSize what the look holds.
    void Append(const void* bytes, size_t count)
    {
        if (mBytes.size() - mSize < count)
            Grow(count);
        std::memcpy(mBytes.data() + mSize, bytes, count);
        mSize += count;
    }
    void Grow(size_t count);

    std::vector<uint8_t> mBytes;
    size_t mSize = 0;
    bool mUnique = false;
};
