// The screen as the game sees it: size in pixels, orientation, layout-change notices, and the
// pointer's lock and visibility. It draws nothing; the window and renderer report to it.
#pragma once

#include <memory>

#include "core/Engine.h"

namespace wb {

// How far the screen's edges are unsafe for content (a phone's notch, rounded corners, the home
// bar), in the screen's pixels from each side. The platform layer reports them; zero on a desktop.
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
const EnumTable& enumTable(ScreenOrientation);

class Screen : public EngineModule {
 public:
  // The engine's screen, or nullptr when none was installed (a step that needs it skips).
  static Screen* current();

  Screen(int width = 1280, int height = 720);
  ~Screen() override;

  int width() const { return width_; }
  int height() const { return height_; }
  ScreenOrientation orientation() const { return orientation_; }
  bool landscape() const;

  // The window reports its new size. The orientation follows the shape: a wide screen keeps a
  // landscape orientation it already had, or becomes LandscapeLeft; a tall one, Portrait.
  void setSize(int width, int height);
  // A device rotation: width and height swap when the new orientation has the other shape.
  void setOrientation(ScreenOrientation orientation);
  // The safe area's insets (negative and non-finite values count as 0). A change is a layout
  // change like a new size.
  void setSafeInsets(ScreenInsets insets);
  const ScreenInsets& safeInsets() const { return insets_; }

  // Pointer lock (relative motion, the pointer kept in the window) and visibility. Applied to
  // the window when one exists; headless they are only remembered.
  void setPointerLocked(bool locked);
  void setPointerVisible(bool visible);
  bool pointerLocked() const { return pointerLocked_; }
  bool pointerVisible() const { return pointerVisible_; }
  // The window reports its keyboard focus. A window without focus never holds the pointer: a
  // person who switched to another program gets it back, and the lock returns with the focus.
  void setFocused(bool focused);
  bool focused() const { return focused_; }
  // Whether the pointer is held now: locked and focused. Mouse motion turns the view only then.
  bool pointerCaptured() const { return pointerLocked_ && focused_; }

  // Step 1 of the frame: a change of size or orientation since the last frame calls
  // onLayoutChanged on every active and enabled component, in creation order. Deferred to
  // the frame's start so that no component is called back from inside a window event.
  void deliverEvents() override;

 private:
  void changed();
  void applyPointer() const;
  int width_;
  int height_;
  ScreenOrientation orientation_;
  ScreenInsets insets_;
  bool pointerLocked_ = false;
  bool pointerVisible_ = true;
  bool focused_ = true;
  bool layoutPending_ = false;
};

}  // namespace wb
