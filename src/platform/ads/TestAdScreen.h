// The picture of the simulated ads: while a network shows a full-screen ad, a dark screen over
// everything with the network and the kind, a countdown and a close button; a strip for each
// banner at its place. Plain UI objects, so the renderer draws them and the console reads them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Describe.h"

namespace wb::ads {

class AdNetworks;

class TestAdScreen : public Component {
  WB_TYPE(TestAdScreen, Component)
 public:
  static void describe(Describe<TestAdScreen>& d) { d.op("Close", &TestAdScreen::Close); }

  // Makes the screen's objects: a persistent root "Test ads" with "FullScreen" (its "Title",
  // "Network", "Countdown" and "Close") and "Banners".
  static SceneObject& create(World& world);
  // Whether a UI root made after `screen` would draw over it.
  static bool coveredBySceneUi(const SceneObject& screen);

  // Shows what the networks show now.
  void refresh(const AdNetworks& ads);
  // The close button: the viewer closes the full-screen ad before its end.
  void Close();

 private:
  std::vector<std::uint64_t> bannersDrawn_;
};

}  // namespace wb::ads
