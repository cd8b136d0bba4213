// The scene fixture with input, the screen and the UI installed, and helpers that feed device
// events the way the window's event pump would. Not a test by itself.
#pragma once

#include <gtest/gtest.h>

#include "input/Input.h"
#include "input/InputSetup.h"
#include "services/ServicesSetup.h"
#include "ui/Layout.h"
#include "ui/UiSetup.h"
#include "TestKit.h"

namespace wb::test {

class InputFixture : public SceneFixture {
 protected:
  InputFixture() {
    registerInputTypes();
    registerUiTypes();
    installServices(engine());
    installUi(engine());
    installInput(engine());
    input_ = engine().find<Input>();
  }

  Input& input() { return *input_; }

  void key(const char* name, bool down) { feed(InputEvent::Kind::Key, name, down ? 1.f : 0.f); }
  void pad(const char* control, float value) { feed(InputEvent::Kind::Gamepad, control, value); }
  void pointer(InputEvent::Kind kind, int id, glm::vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.pointer = id;
    e.position = at;
    input().feed(e);
  }
  void mouseMove(glm::vec2 delta) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseMotion;
    e.delta = delta;
    input().feed(e);
  }

  // A UI object covering a box of the screen (x, y from the top-left, in pixels).
  template <class Widget>
  Widget& widgetAt(const char* name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
    SceneObject& o = world().create(name, parent);
    ScreenRect* r = o.add<ScreenRect>();
    r->anchorMin = r->anchorMax = glm::vec3(0.f);
    r->offsetMin = {x, y, 0.f};
    r->offsetMax = {x + w, y + h, 0.f};
    return *o.add<Widget>();
  }

 private:
  void feed(InputEvent::Kind kind, const char* name, float value) {
    InputEvent e;
    e.kind = kind;
    e.name = name;
    e.value = value;
    input().feed(e);
  }
  Input* input_ = nullptr;
};

}  // namespace wb::test
