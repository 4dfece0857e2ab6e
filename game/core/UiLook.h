#pragma once
// What an element's drawing reads, written down value by value: two looks
// with the same bytes draw the same pixels. An element compares the look it
// has now with the one it had at the last check and asks for a redraw only
// when they differ.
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
    // A number, a flag or a pointer to an object that draws the same while
    // it lives (a font).
    template <class T>
    void Add(T value)
    {
        static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>, "plain values only");
        static_assert(!std::is_convertible_v<T, const Zelk::Image*>, "images through AddImage");
        const size_t at = mBytes.size();
        mBytes.resize(at + sizeof(T));
        std::memcpy(mBytes.data() + at, &value, sizeof(T));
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
        mBytes.clear();
        mUnique = false;
    }
    bool operator==(const UiLook& other) const { return !mUnique && !other.mUnique && mBytes == other.mBytes; }
    bool operator!=(const UiLook& other) const { return !(*this == other); }
    void Swap(UiLook& other)
    {
        mBytes.swap(other.mBytes);
        std::swap(mUnique, other.mUnique);
    }

private:
    std::vector<uint8_t> mBytes;
    bool mUnique = false;
};
