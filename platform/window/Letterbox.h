#pragma once
#include <cstdint>

namespace plat {

// Where a scene (the frame the program presents) is shown in a window: scaled
// to the window with its aspect kept and centred, with black bars on the two
// sides or above and below. The present places the frame with it, and every
// mouse position crosses it, so a point of the window and the scene pixel
// shown there always agree.
class Letterbox {
public:
    // A scene of no size (none presented yet) fills the window one to one.
    Letterbox(int windowWidth, int windowHeight, int sceneWidth, int sceneHeight);

    // The scaled scene's place in the window.
    int X() const { return mX; }
    int Y() const { return mY; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // A window point to the scene pixel shown there: the one under the
    // point's centre, as a scaling to the nearest pixel shows it. A point
    // on a bar is clamped to the scene's nearest edge; a point beyond the window (only
    // while the mouse is captured) keeps going at the same scale, as the
    // desktop reports a drag out of the window.
    void ToScene(int& x, int& y) const;
    // A scene pixel to the first window point that shows it, so ToScene gives
    // the pixel back; a point beyond the scene is clamped to its edge first.
    void ToWindow(int& x, int& y) const;

    // One axis of the scaling, the box's pixels counted from its edge: the
    // scene pixel under the centre of box pixel v (v may lie outside the
    // box), and the first box pixel whose centre lies over scene pixel p (p
    // from 0 to scene, the end). The present stretches by the same rule.
    static int SceneAt(int64_t v, int box, int scene);
    static int FirstBoxPixelOver(int64_t p, int box, int scene);

private:
    int mWindowWidth, mWindowHeight;
    int mSceneWidth, mSceneHeight;
    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
};

} // namespace plat
