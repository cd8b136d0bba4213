// Data assets: plain game data with a field table, loaded from a file whose "kind" is the
// class name ({"kind": "EnemyHit", "demage": 10, ...}). The game derives its data classes from this.
#pragma once

#include "core/Asset.h"
#include "core/Describe.h"

namespace wb {

class DataAsset : public Asset, public Reflected {
 public:
  using Base = void;
  static constexpr const char* typeName = "DataAsset";
  static constexpr const char* assetKind = "DataAsset";
  const TypeInfo& type() const override { return typeOf<DataAsset>(); }
};

// Makes a data class loadable by its name; call from the registering function of its library.
void registerDataAsset(const TypeInfo& type);

}  // namespace wb
