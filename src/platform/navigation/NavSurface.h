// NavSurface: the marker that puts an object's static colliders (and its children's) into the
// nav mesh, with the build settings as fields. The build itself is NavMesh's.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"
#include "navigation/NavGeometry.h"

namespace wb {

// The mesh is rebuilt (at the next navigation step, or when a query needs it) whenever a
// NavSurface appears or goes, so a scene's mesh is made when the scene comes alive. Geometry
// that is shown and hidden during play belongs on a NavObstacle instead.
class NavSurface : public Component {
  WB_TYPE(NavSurface, Component)
 public:
  float agentRadius = NavBuildSettings{}.agentRadius;
  float agentHeight = NavBuildSettings{}.agentHeight;
  float maxClimb = NavBuildSettings{}.maxClimb;
  float maxSlope = NavBuildSettings{}.maxSlope;
  float cellSize = NavBuildSettings{}.cellSize;
  float cellHeight = NavBuildSettings{}.cellHeight;
  int tileSize = NavBuildSettings{}.tileSize;

  static void describe(Describe<NavSurface>& d) {
    d.field("agentRadius", &NavSurface::agentRadius)
        .field("agentHeight", &NavSurface::agentHeight)
        .field("maxClimb", &NavSurface::maxClimb)
        .field("maxSlope", &NavSurface::maxSlope)
        .field("cellSize", &NavSurface::cellSize)
        .field("cellHeight", &NavSurface::cellHeight)
        .field("tileSize", &NavSurface::tileSize);
  }

  NavBuildSettings buildSettings() const;

 protected:
  void onEnabled() override;
  void onDisabled() override;
};

}  // namespace wb
