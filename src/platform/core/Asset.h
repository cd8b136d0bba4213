// The base of every asset: content that is loaded once and shared (templates, clips, sprites,
// animator controllers, data assets). Loading lives in content/AssetLibrary.h.
#pragma once

#include <string>

namespace wb {

class Asset {
 public:
  virtual ~Asset() = default;
  // The path under content/ without ".json": "clips/punch", "templates/Enemy".
  const std::string& id() const { return id_; }
  void setId(std::string id) { id_ = std::move(id); }

 private:
  std::string id_;
};

}  // namespace wb
