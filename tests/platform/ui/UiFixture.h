// The scene fixture with the screen and the UI installed, a component that hears button and
// scroll bar calls, and helpers that place widgets. Not a test by itself.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Commands.h"
#include "services/ServicesSetup.h"
#include "ui/Layout.h"
#include "ui/NamedCall.h"
#include "ui/Pointer.h"
#include "core/Log.h"
#include "ui/UiSetup.h"
#include "TestKit.h"

namespace wb::test {

// Stands for a panel's controller: every call it hears becomes one line in `heard`.
class PanelHandler : public Component {
  WB_TYPE(PanelHandler, Component)
 public:
  std::vector<std::string> heard;
  void PausePanel(int btn) { heard.push_back("PausePanel " + std::to_string(btn)); }
  void Continue() { heard.push_back("Continue"); }
  void OpenLink(std::string link) { heard.push_back("OpenLink " + link); }
  void ValueChanged() { heard.push_back("ValueChanged"); }
  void Moved(float v) { heard.push_back("Moved " + std::to_string(v).substr(0, 4)); }
  static void describe(Describe<PanelHandler>& d) {
    d.op("PausePanel", &PanelHandler::PausePanel)
        .op("Continue", &PanelHandler::Continue)
        .op("OpenLink", &PanelHandler::OpenLink)
        .op("ValueChanged", &PanelHandler::ValueChanged)
        .op("Moved", &PanelHandler::Moved);
  }
};

class UiFixture : public SceneFixture {
 protected:
  UiFixture() {
    registerUiTypes();
    types::add(typeOf<PanelHandler>());
    installServices(engine());
    installUi(engine());
    handler_ = world().create("GameManager").add<PanelHandler>();
  }

  PanelHandler& handler() { return *handler_; }
  std::vector<std::string>& heard() { return handler_->heard; }

  NamedCall callTo(std::string operation, CallArgument argument = CallArgument::None) {
    NamedCall c;
    c.object = Ref<SceneObject>(&handler_->object());
    c.component = "PanelHandler";
    c.operation = std::move(operation);
    c.argument = argument;
    return c;
  }

  // A UI object covering a box of the screen (x, y from the top-left, in pixels).
  template <class W>
  W& widgetAt(const char* name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
    SceneObject& o = world().create(name, parent);
    ScreenRect* r = o.add<ScreenRect>();
    r->anchorMin = r->anchorMax = glm::vec3(0.f);
    r->offsetMin = {x, y, 0.f};
    r->offsetMax = {x + w, y + h, 0.f};
    return *o.add<W>();
  }

  std::string run(const std::string& command, const commands::Args& args) {
    const commands::Handler* h = commands::find(command);
    return h ? (*h)(args) : "no command " + command;
  }

 private:
  PanelHandler* handler_ = nullptr;
};

}  // namespace wb::test
