// The default looks. The level's content names its pieces plainly (Floor, LeftWall, Fence1,
// CheckPoint2, SwordDummy0, BloodEffect), so the name picks the colour; an Appearance on the
// object overrides all of it. Unknown props get a muted colour chosen by their name, so one prop
// keeps its colour from run to run.
#include "render/SceneLooks.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <string>

#include "animation/Animator.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"

namespace wb {

const EnumTable& enumTable(Primitive) {
  static const EnumTable table("Primitive", {{"Auto", 0},
                                             {"Box", 1},
                                             {"Sphere", 2},
                                             {"Capsule", 3},
                                             {"Cylinder", 4},
                                             {"Plane", 5},
                                             {"Figure", 6},
                                             {"Burst", 7},
                                             {"Star", 8},
                                             {"Hidden", 9}});
  return table;
}

const EnumTable& enumTable(BurstStyle) {
  static const EnumTable table("BurstStyle", {{"Sparks", 0}, {"Blood", 1}, {"Dust", 2}, {"Flash", 3}});
  return table;
}

namespace {

std::string lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool endsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A stable pick from a small palette: the same name gives the same colour on every run.
glm::vec3 propColour(const std::string& name) {
  static const glm::vec3 palette[] = {{0.55f, 0.45f, 0.35f}, {0.45f, 0.5f, 0.55f}, {0.6f, 0.55f, 0.4f},
                                      {0.4f, 0.45f, 0.38f},  {0.58f, 0.4f, 0.32f}, {0.5f, 0.5f, 0.5f}};
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    if (std::isdigit(static_cast<unsigned char>(c))) continue;  // Crate1 and Crate2 match
    h = (h ^ std::uint8_t(c)) * 16777619u;
  }
  return palette[h % std::size(palette)];
}

glm::vec3 weaponColour(const std::string& n) {
  if (has(n, "sword")) return {0.78f, 0.8f, 0.86f};
  if (has(n, "bunt") || has(n, "bat")) return {0.6f, 0.4f, 0.2f};
  if (has(n, "torch")) return {0.5f, 0.32f, 0.16f};
  if (has(n, "hammar") || has(n, "hammer")) return {0.35f, 0.35f, 0.38f};
  return {0.7f, 0.7f, 0.7f};
}

bool isFighter(const SceneObject& o) {
  if (o.get<Animator>()) return true;
  const std::string& tag = o.tag();
  return (tag == "Player" || tag == "Enemy" || tag == "died") && o.get<CapsuleCollider>();
}

// A part: an object with nothing on it but a scale other than one, which is how content sketches
// the small pieces of a thing (a pick-up's cross, an arrow's shaft, a loose sword's blade).
bool isPart(const SceneObject& o) {
  if (!o.components().empty() || !o.parent() || isFighter(*o.parent())) return false;
  const glm::vec3 s = o.localScale();
  return std::abs(s.x - 1.f) + std::abs(s.y - 1.f) + std::abs(s.z - 1.f) > 1e-3f;
}

bool hasCollider(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (dynamic_cast<const Collider*>(c.get())) return true;
  }
  return false;
}

}  // namespace

Look lookOf(const SceneObject& o) {
  Look look;
  if (const Appearance* a = o.get<Appearance>()) {
    look.primitive = a->primitive;
    look.colour = a->colour;
    look.alpha = a->alpha;
    look.size = a->size;
    look.offset = a->offset;
    look.lit = a->lit;
    look.shadow = a->shadow;
    look.showTriggers = a->showTriggers;
    look.burst = a->burst;
    look.lifetime = a->lifetime;
    return look;
  }
  const std::string n = lower(o.name());
  const std::string parent = o.parent() ? lower(o.parent()->name()) : std::string();

  if (isFighter(o)) {
    look.primitive = Primitive::Figure;
    look.shadow = true;
    return look;
  }
  if (endsWith(n, "effect") || has(n, "particle") || has(n, "partical")) {
    look.primitive = Primitive::Burst;
    look.lit = false;
    if (has(n, "blood")) look.burst = BurstStyle::Blood, look.colour = {0.55f, 0.02f, 0.02f}, look.lit = true;
    else if (has(n, "dust") || has(n, "ground") || has(n, "jump")) look.burst = BurstStyle::Dust, look.colour = {0.6f, 0.55f, 0.45f};
    else if (has(n, "block")) look.burst = BurstStyle::Flash, look.colour = {0.55f, 0.8f, 1.f};
    else if (has(n, "power")) look.burst = BurstStyle::Sparks, look.colour = {1.f, 0.55f, 0.15f};
    else look.burst = BurstStyle::Sparks, look.colour = {1.f, 0.85f, 0.3f};
    return look;
  }
  if (has(n, "shuriken")) {
    look.primitive = Primitive::Star;
    look.colour = {0.75f, 0.77f, 0.82f};
    look.size = glm::vec3(0.3f);
    return look;
  }
  if (isPart(o)) {
    if (has(parent, "shuriken")) return look;  // the star draws its own blade
    look.primitive = Primitive::Box;
    if (parent == "arrow") {
      look.colour = {1.f, 0.78f, 0.1f};
      look.lit = false;
    } else if (has(parent, "health") || has(parent, "heath")) {
      look.colour = {0.25f, 0.95f, 0.4f};
      look.lit = false;
    } else if (has(n, "hilt") || has(n, "handle") || has(n, "grip")) {
      look.colour = {0.3f, 0.2f, 0.12f};
    } else {
      look.colour = weaponColour(has(n, "blade") ? "sword" : parent);
    }
    return look;
  }
  if (!hasCollider(o)) return look;
  // An object sketched from parts shows its parts; its colliders only say where it touches.
  for (const SceneObject* child : o.children()) {
    if (isPart(*child)) return look;
  }

  look.primitive = Primitive::Auto;
  if (has(n, "checkpoint") || has(n, "check point")) {
    look.colour = {0.25f, 1.f, 0.45f};
    look.alpha = 0.22f;
    look.lit = false;
    look.showTriggers = true;
  } else if (has(n, "floor") || has(n, "ground")) {
    look.colour = {0.36f, 0.38f, 0.35f};
  } else if (has(n, "wall")) {
    look.colour = {0.62f, 0.57f, 0.5f};
  } else if (has(n, "fence")) {
    look.colour = {0.8f, 0.3f, 0.12f};
  } else if (has(n, "dummy") || has(n, "weapon") || has(n, "pickup") || has(n, "health")) {
    look.colour = has(n, "health") ? glm::vec3(0.2f, 0.85f, 0.3f) : weaponColour(n);
    look.shadow = true;
  } else {
    look.colour = propColour(n);
  }
  return look;
}

FigureColours figureColoursOf(const SceneObject& fighter, const Look& look) {
  FigureColours c;
  c.skin = {0.85f, 0.66f, 0.5f};
  c.bottom = {0.13f, 0.13f, 0.17f};
  c.accent = {0.95f, 0.95f, 0.92f};
  c.hair = {0.16f, 0.11f, 0.08f};
  const std::string n = lower(fighter.name());
  if (fighter.get<Appearance>()) {
    c.top = look.colour;
  } else if (fighter.tag() == "Player") {
    const bool heroine = n.rfind("scifi", 0) == 0;
    c.top = heroine ? glm::vec3(0.1f, 0.62f, 0.62f) : glm::vec3(0.16f, 0.36f, 0.82f);
    c.accent = heroine ? glm::vec3(0.9f, 0.25f, 0.6f) : glm::vec3(0.95f, 0.8f, 0.2f);
    if (heroine) c.hair = {0.55f, 0.15f, 0.35f};
  } else if (has(n, "boss")) {
    c.top = {0.12f, 0.12f, 0.12f}, c.accent = {0.9f, 0.72f, 0.2f}, c.hair = {0.05f, 0.05f, 0.05f};
    c.build = 1.25f, c.height = 1.95f;
  } else if (has(n, "mutant")) {
    c.top = {0.3f, 0.42f, 0.22f}, c.skin = {0.45f, 0.62f, 0.35f}, c.hair = {0.2f, 0.3f, 0.12f};
    c.build = 1.2f, c.height = 1.9f;
  } else if (has(n, "hammar") || has(n, "hammer")) {
    c.top = {0.42f, 0.42f, 0.47f}, c.build = 1.15f, c.height = 1.88f;
  } else if (has(n, "sword")) {
    c.top = {0.45f, 0.2f, 0.55f};
  } else if (has(n, "bunt")) {
    c.top = {0.88f, 0.5f, 0.1f};
  } else if (has(n, "torch")) {
    c.top = {0.7f, 0.56f, 0.15f};
  } else {
    c.top = {0.75f, 0.18f, 0.14f};
  }
  if (fighter.tag() == "died") {
    // The fallen fade towards grey, so the living stand out in a crowd.
    for (glm::vec3* part : {&c.top, &c.bottom, &c.skin, &c.accent, &c.hair}) *part = glm::mix(*part, glm::vec3(0.4f), 0.5f);
  }
  return c;
}

}  // namespace wb
