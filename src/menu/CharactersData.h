// The fighters' shop entries: one record per fighter on show in the menu, in the menu's order
// (which is also the order of the level scene's fighter templates). Data only.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Describe.h"

class CharactersData : public wb::Component {
  WB_TYPE(CharactersData, wb::Component)
 public:
  // Field names keep the content's spelling (`_Stamina` included).
  struct Data {
    static constexpr const char* typeName = "CharactersData.Data";
    std::string name;  // shown under the fighter
    int price = 0;     // in cash
    float _power = 0;  // target fills of the three stat bars, 0..1
    float _health = 0;
    float _Stamina = 0;

    static void describe(wb::Describe<Data>& d) {
      d.field("name", &Data::name)
          .field("price", &Data::price)
          .field("_power", &Data::_power)
          .field("_health", &Data::_health)
          .field("_Stamina", &Data::_Stamina);
    }
  };

  std::vector<Data> data;

  static void describe(wb::Describe<CharactersData>& d) { d.field("data", &CharactersData::data); }

  // The record at `index`, or nullptr outside the list.
  const Data* at(int index) const {
    return index >= 0 && index < int(data.size()) ? &data[std::size_t(index)] : nullptr;
  }
};
