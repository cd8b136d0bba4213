// Objects that belong to some level-flow variants only. One level scene serves scene indices
// 1, 2 and 3, which open stages differently (the black fade of index 1 only switches a group on
// and never opens a fence; the stage flow opens fences and wakes a group at its checkpoint); when
// the layout comes alive, the pieces of the other variants are removed before any of them runs,
// and the groups that no checkpoint will wake in this variant get their brains switched on.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Describe.h"

class SceneVariant : public wb::Component {
  WB_TYPE(SceneVariant, wb::Component)
 public:
  struct Piece {
    static constexpr const char* typeName = "VariantPiece";
    wb::Ref<wb::SceneObject> object;
    std::vector<int> sceneIndices;  // the variants it belongs to
    static void describe(wb::Describe<Piece>& d) {
      d.field("object", &Piece::object).field("sceneIndices", &Piece::sceneIndices);
    }
  };
  std::vector<Piece> pieces;
  // Enemy groups whose brains start switched on in the listed variants.
  std::vector<Piece> awake;

  static void describe(wb::Describe<SceneVariant>& d) {
    d.field("pieces", &SceneVariant::pieces).field("awake", &SceneVariant::awake);
  }

 protected:
  void onWake() override;
};
