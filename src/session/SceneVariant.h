// Objects that belong to some level-flow variants only. One level scene serves scene indices
// 1, 2 and 3, whose endings need different pieces (the stage flow's last stage has no
// checkpoint; the last-stage marker sits in another group); when the layout comes alive, the
// pieces of the other variants are removed before any of them runs.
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

  static void describe(wb::Describe<SceneVariant>& d) { d.field("pieces", &SceneVariant::pieces); }

 protected:
  void onWake() override;
};
