#pragma once
// The element a UI effect plays on, as the effect's callbacks see it: the UI
// kit's element (UiElement) fills these parameters of its effect and is the
// target, so the effects reach the UI only through this contract.
#include <cstdint>

// The effect parameter ids a UI element fills (the callbacks read them).
enum : int32_t {
    UI_PARAM_OPACITY = 1,     // float*
    UI_PARAM_OFFSET = 3,      // UiPoint*
    UI_PARAM_SCALE = 4,       // float*
    UI_PARAM_SCALE_POINT = 5, // UiPoint*
    UI_PARAM_ELEMENT = 6,     // EffectTarget* (the UiElement)
    UI_PARAM_GRAPHICS = 0x106 // Zelk::Graphics*, only while the element draws
};

// Two signed 32-bit integers, as effect callbacks write them.
struct UiPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// What the dialog callbacks do to the element: show or hide it, read its
// layout rectangle and whether the mouse is over it or it is disabled, and
// lock or unlock the input of its application's widgets (the full-screen
// blocker on top and shown, or hidden).
class EffectTarget {
public:
    virtual void SetVisible(bool visible) = 0;
    virtual int GetLayoutX() const = 0;
    virtual int GetLayoutY() const = 0;
    virtual int GetLayoutWidth() const = 0;
    virtual int GetLayoutHeight() const = 0;
    virtual bool IsMouseOver() const = 0;
    virtual bool IsDisabled() const = 0;
    virtual void LockWidgets() = 0;
    virtual void UnlockWidgets() = 0;

protected:
    ~EffectTarget() = default;
};
