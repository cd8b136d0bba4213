// Recast's voxel pipeline, tile by tile, into a tiled Detour mesh; obstacles are carved
// into a tile as unwalkable area before erosion, so agents keep their radius clear of them.
// What each tile is built with is decided here; the build itself is the backend's.
#include "navigation/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <glm/gtx/component_wise.hpp>

#include "core/Log.h"
#include "navigation/NavBackend.h"

namespace wb {
namespace {

constexpr float kMaxNavCoordinate = 20000;  // metres; float steps there are 2 mm, a voxel is 200
constexpr int kMaxNavTiles = 1 << 14;

// What a nav surface's agent may be: past these its size in cells overflows an int, or one
// tile's border needs gigabytes. A setting outside is brought inside, and a line says so.
void bound(float& value, float low, float high, const char* name) {
  if (value >= low && value <= high) return;
  const float used = value > high ? high : low;  // NaN too becomes the low end
  char why[160];
  std::snprintf(why, sizeof why, "nav mesh: %s %g is outside %g to %g; %g is used", name, double(value),
                double(low), double(high), double(used));
  log::line(why);
  value = used;
}

unsigned nextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}

unsigned log2u(unsigned v) {
  unsigned r = 0;
  while (v >>= 1) ++r;
  return r;
}

struct Footprint {
  std::vector<float> hull;  // x, y, z per corner (y unused by Recast's test)
  float minX, maxX, minZ, maxZ, minY, maxY;
};

// The box seen from above: the convex hull of its corners, and its height range.
Footprint footprint(const NavObstacleBox& box) {
  std::vector<glm::vec2> pts;
  Footprint f{{}, 1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
  for (int i = 0; i < 8; ++i) {
    glm::vec3 corner((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
    glm::vec3 p = box.center + box.rotation * (corner * box.halfExtents);
    pts.emplace_back(p.x, p.z);
    f.minX = std::min(f.minX, p.x);
    f.maxX = std::max(f.maxX, p.x);
    f.minZ = std::min(f.minZ, p.z);
    f.maxZ = std::max(f.maxZ, p.z);
    f.minY = std::min(f.minY, p.y);
    f.maxY = std::max(f.maxY, p.y);
  }
  std::sort(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<glm::vec2> hull(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  hull.resize(k > 1 ? k - 1 : k);
  for (glm::vec2 p : hull) f.hull.insert(f.hull.end(), {p.x, 0.f, p.y});
  return f;
}

// What carving one obstacle into a tile depends on, exactly as Recast uses it: the outline
// seen from above, and which of the tile's floor heights its height range takes in (as a range
// of indexes into the tile's sorted heights).
struct CarvedPrint {
  std::vector<float> hull;
  std::size_t firstHeight, endHeight;
  friend bool operator==(const CarvedPrint&, const CarvedPrint&) = default;
};

// A tile's floor: the voxel row of every span of its compact heightfield, sorted, once. It does
// not depend on the obstacles (they are carved into the finished heightfield).
struct TileFloor {
  bool known = false;
  std::vector<int> rows;
};

}  // namespace

struct NavMesh::Impl {
  NavGeometry geometry;
  std::uint64_t fingerprint = 0;
  glm::vec3 bmin{0.f}, bmax{0.f};
  int tilesX = 0, tilesZ = 0;
  float tileWorld = 1.f;
  std::vector<glm::vec3> triMin, triMax;
  std::unique_ptr<navbackend::TileMesh> tiles;
  // Per tile, what its obstacles carved when it was last built: an obstacle that moves without
  // changing that (a fence sinking into the floor) leaves the tile as it is.
  std::vector<std::vector<CarvedPrint>> carved;
  std::vector<TileFloor> floors;  // per tile
  std::uint64_t changes = 0;

  // The bottom of the voxel columns. Recast rounds a surface up to the next voxel boundary.
  // Authored heights are mostly round numbers, so starting the voxels just short of one puts
  // them 0.1 voxel above, not 1.
  float voxelBottom() const { return bmin.y - 0.9f * geometry.settings.cellHeight; }

  // An obstacle blocks floor up to an agent's height below its bottom (the head would hit it).
  float carveBottom(const Footprint& f) const { return f.minY - geometry.settings.agentHeight; }

  // Nullopt when the tile's floor is not known (its last build stopped short): it is rebuilt.
  std::optional<CarvedPrint> carvedPrint(const Footprint& f, const TileFloor& floor) const {
    if (!floor.known) return std::nullopt;
    // The same arithmetic as Recast's, so that the rows here are the rows it marks.
    const float ch = geometry.settings.cellHeight;
    const int minRow = int((carveBottom(f) - voxelBottom()) / ch);
    const int maxRow = int((f.maxY - voxelBottom()) / ch);
    auto first = std::lower_bound(floor.rows.begin(), floor.rows.end(), minRow);
    auto end = std::upper_bound(floor.rows.begin(), floor.rows.end(), maxRow);
    if (first >= end) return CarvedPrint{f.hull, 0, 0};
    return CarvedPrint{f.hull, std::size_t(first - floor.rows.begin()), std::size_t(end - floor.rows.begin())};
  }

  float borderWorld() const {
    const NavBuildSettings& s = geometry.settings;
    return float(int(std::ceil(s.agentRadius / s.cellSize)) + 3) * s.cellSize;
  }

  void tileRect(int tx, int tz, float& x0, float& z0, float& x1, float& z1, float grow) const {
    x0 = bmin.x + float(tx) * tileWorld - grow;
    z0 = bmin.z + float(tz) * tileWorld - grow;
    x1 = bmin.x + float(tx + 1) * tileWorld + grow;
    z1 = bmin.z + float(tz + 1) * tileWorld + grow;
  }

  // The footprints that reach into a tile.
  std::vector<Footprint> reaching(int tx, int tz, const std::vector<Footprint>& footprints) const {
    float x0, z0, x1, z1;
    tileRect(tx, tz, x0, z0, x1, z1, borderWorld());
    std::vector<Footprint> here;
    for (const Footprint& f : footprints) {
      if (f.maxX < x0 || f.minX > x1 || f.maxZ < z0 || f.minZ > z1) continue;
      here.push_back(f);
    }
    return here;
  }

  // What those footprints carve into the tile as its floor stands now; false when that floor
  // is not known (the prints of an unknown floor are left out).
  bool carvesOf(std::size_t tile, const std::vector<Footprint>& here, std::vector<CarvedPrint>& carves) const {
    bool known = true;
    for (const Footprint& f : here) {
      const auto print = carvedPrint(f, floors[tile]);
      known = known && print;
      if (print) carves.push_back(*print);
    }
    return known;
  }

  // What building one tile from scratch takes, with the obstacles that reach into it (which
  // must outlive the job: the carves point into them).
  navbackend::TileJob tileJob(int tx, int tz, const std::vector<Footprint>& obstacles) const {
    const NavBuildSettings& s = geometry.settings;
    navbackend::TileJob job;
    navbackend::TileConfig& cfg = job.config;
    cfg.tileX = tx;
    cfg.tileZ = tz;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.agentHeight = s.agentHeight;
    cfg.agentRadius = s.agentRadius;
    cfg.maxClimb = s.maxClimb;
    float x0, z0, x1, z1;
    tileRect(tx, tz, x0, z0, x1, z1, float(cfg.borderSize) * cfg.cs);
    cfg.bmin[0] = x0;
    cfg.bmin[1] = voxelBottom();
    cfg.bmin[2] = z0;
    cfg.bmax[0] = x1;
    cfg.bmax[1] = bmax.y + cfg.ch;
    cfg.bmax[2] = z1;

    for (std::size_t t = 0; t < triMin.size(); ++t) {
      if (triMax[t].x < x0 || triMin[t].x > x1 || triMax[t].z < z0 || triMin[t].z > z1) continue;
      for (int k = 0; k < 3; ++k) job.triangles.push_back(int(geometry.triangles[t * 3 + std::size_t(k)]));
    }
    // With no floor at all, every obstacle carves nothing here.
    if (!job.triangles.empty()) {
      for (const Footprint& f : obstacles) job.carves.push_back({&f.hull, carveBottom(f), f.maxY});
    }
    return job;
  }

  // The tiles built from scratch and swapped in, and their floors recorded.
  void rebuild(std::vector<navbackend::TileJob>& jobs) {
    tiles->rebuildTiles(jobs);
    for (navbackend::TileJob& job : jobs) {
      TileFloor& floor = floors[std::size_t(job.config.tileZ * tilesX + job.config.tileX)];
      floor.known = job.known;
      floor.rows = std::move(job.floorRows);
      std::sort(floor.rows.begin(), floor.rows.end());
      floor.rows.erase(std::unique(floor.rows.begin(), floor.rows.end()), floor.rows.end());
    }
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

std::vector<Footprint> footprints(const std::vector<NavObstacleBox>& obstacles) {
  std::vector<Footprint> out;
  out.reserve(obstacles.size());
  for (const NavObstacleBox& b : obstacles) out.push_back(footprint(b));
  return out;
}

std::shared_ptr<NavMesh> NavMesh::build(NavGeometry geometry, const std::vector<NavObstacleBox>& obstacles) {
  std::shared_ptr<NavMesh> mesh(new NavMesh());
  Impl& m = *mesh->impl_;
  NavBuildSettings& s = geometry.settings;
  s.cellSize = std::max(s.cellSize, 0.01f);
  s.cellHeight = std::max(s.cellHeight, 0.01f);
  s.tileSize = std::clamp(s.tileSize, 8, 256);
  bound(s.agentRadius, 0.f, 5.f, "agentRadius");
  bound(s.agentHeight, 0.f, 20.f, "agentHeight");
  bound(s.maxClimb, 0.f, 20.f, "maxClimb");
  bound(s.maxSlope, 0.f, 90.f, "maxSlope");
  m.fingerprint = geometry.fingerprint();
  m.geometry = std::move(geometry);
  m.tileWorld = float(m.geometry.settings.tileSize) * m.geometry.settings.cellSize;

  const auto& v = m.geometry.vertices;
  const auto& t = m.geometry.triangles;
  if (!t.empty()) {
    m.bmin = glm::vec3(1e30f);
    m.bmax = glm::vec3(-1e30f);
    // A NaN would slip past min and max (every comparison with it fails) and into Recast.
    bool finite = true;
    for (glm::vec3 p : v) {
      m.bmin = glm::min(m.bmin, p);
      m.bmax = glm::max(m.bmax, p);
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    // Recast's voxels need the coordinates' precision, and a nav mesh holds 2^14 tiles: past
    // either, the scene gets no nav mesh and says why, instead of a cut or broken one.
    const double spanX = double(m.bmax.x) - m.bmin.x, spanZ = double(m.bmax.z) - m.bmin.z;
    const double tileCount = (std::ceil(spanX / m.tileWorld) + 1) * (std::ceil(spanZ / m.tileWorld) + 1);
    const float reach = std::max(glm::compMax(glm::abs(m.bmin)), glm::compMax(glm::abs(m.bmax)));
    if (!finite) {
      log::line("nav mesh: the walkable geometry has a point that is not a finite number (scales nested too "
                "deep?): this scene has none");
      return mesh;
    }
    if (!(reach <= kMaxNavCoordinate) || tileCount > double(kMaxNavTiles)) {
      char why[200];
      std::snprintf(why, sizeof why,
                    "nav mesh: the walkable geometry spans %.0f x %.0f m and reaches %.0f m from the origin; "
                    "a nav mesh covers at most %d tiles within %.0f m: this scene has none",
                    spanX, spanZ, double(reach), kMaxNavTiles, double(kMaxNavCoordinate));
      log::line(why);
      return mesh;
    }
    m.tilesX = int(std::ceil((m.bmax.x - m.bmin.x) / m.tileWorld)) + (m.bmax.x == m.bmin.x ? 1 : 0);
    m.tilesZ = int(std::ceil((m.bmax.z - m.bmin.z) / m.tileWorld)) + (m.bmax.z == m.bmin.z ? 1 : 0);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      glm::vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
      m.triMin.push_back(glm::min(a, glm::min(b, c)));
      m.triMax.push_back(glm::max(a, glm::max(b, c)));
    }
  }
  // Polygon references hold the tile and polygon numbers in 22 bits (the rest is a salt).
  const unsigned tiles = nextPow2(unsigned(std::max(1, m.tilesX * m.tilesZ)));
  const unsigned tileBits = std::min(14u, log2u(tiles));
  m.tiles = navbackend::TileMesh::create(m.geometry.vertices, m.bmin, m.tileWorld, int(1u << tileBits),
                                        int(1u << (22 - tileBits)));
  if (!m.tiles) return mesh;
  m.carved.assign(std::size_t(m.tilesX * m.tilesZ), {});
  m.floors.assign(std::size_t(m.tilesX * m.tilesZ), {});
  const std::vector<Footprint> prints = footprints(obstacles);
  std::vector<std::vector<Footprint>> reaching;
  std::vector<navbackend::TileJob> jobs;
  reaching.reserve(m.carved.size());
  jobs.reserve(m.carved.size());
  for (int z = 0; z < m.tilesZ; ++z) {
    for (int x = 0; x < m.tilesX; ++x) {
      reaching.push_back(m.reaching(x, z, prints));
      jobs.push_back(m.tileJob(x, z, reaching.back()));
    }
  }
  m.rebuild(jobs);
  // The floor is known only once built, and carving does not change it: what is recorded is
  // what applyObstacles, finding the tile built bare, would record on carving it.
  for (std::size_t tile = 0; tile < reaching.size(); ++tile) m.carvesOf(tile, reaching[tile], m.carved[tile]);
  return mesh;
}

const NavBuildSettings& NavMesh::settings() const { return impl_->geometry.settings; }
std::uint64_t NavMesh::fingerprint() const { return impl_->fingerprint; }
navbackend::TileMesh* NavMesh::backend() const { return impl_->tiles.get(); }
int NavMesh::tileCount() const { return impl_->tiles ? impl_->tiles->tileCount() : 0; }
std::uint64_t NavMesh::changes() const { return impl_->changes; }
int NavMesh::polygonCount() const { return impl_->tiles ? impl_->tiles->polygonCount() : 0; }

int NavMesh::applyObstacles(const std::vector<NavObstacleBox>& obstacles) {
  Impl& m = *impl_;
  if (!m.tiles) return 0;
  const std::vector<Footprint> prints = footprints(obstacles);
  std::vector<std::vector<Footprint>> reaching;
  std::vector<navbackend::TileJob> jobs;
  reaching.reserve(m.carved.size());
  for (int z = 0; z < m.tilesZ; ++z) {
    for (int x = 0; x < m.tilesX; ++x) {
      const std::size_t tile = std::size_t(z * m.tilesX + x);
      std::vector<Footprint> here = m.reaching(x, z, prints);
      std::vector<CarvedPrint> carves;
      const bool known = m.carvesOf(tile, here, carves);
      auto& was = m.carved[tile];
      if (known && carves == was) continue;
      reaching.push_back(std::move(here));
      jobs.push_back(m.tileJob(x, z, reaching.back()));
      was = std::move(carves);
    }
  }
  if (jobs.empty()) return 0;
  m.rebuild(jobs);
  ++m.changes;
  return int(jobs.size());
}

}  // namespace wb
