// Recast and Detour in the page: the WebAssembly build of them from npm (@recast-navigation/wasm),
// driven the way NativeNavBackend.cpp drives the libraries on the desktop. WebNavBackend.cpp
// calls these through Module.wbNav with views of the game's memory; meshes and crowds are kept
// here under numbers (0 is none).
//
// The package's interface leaves out a few of Detour's members the game's crowd relies on (an
// agent's `partial` flag, its path corridor's polygons and ends, and the corridor's two "move"
// operations): those are read and written in the module's memory at the places DetourCrowd.h
// and DetourPathCorridor.h give them, and the corridor's moves are Detour's own, over the
// query functions the package does offer. `check()` confirms the layout once, on a live agent.

const kMaxVisited = 16;  // as Detour's corridor moves use

export function makeNavBridge(R) {
  const rc = new R.Recast();
  const detour = new R.Detour();
  const builder = new R.DetourNavMeshBuilder();
  const ctx = new R.rcContext();
  const meshes = new Map();
  const crowds = new Map();
  let next = 1;
  let lastRows = new Int32Array(0);
  let layoutChecked = false;

  // Scratch objects, reused call to call.
  const ref = new R.UnsignedIntRef();
  const point = new R.Vec3();
  const over = new R.BoolRef();
  const height = new R.FloatRef();
  const count = new R.IntRef();
  const visited = new R.UnsignedIntArray();
  const agentParams = new R.dtCrowdAgentParams();
  const pathScratch = new R.UnsignedIntArray();
  const cornerScratch = new R.FloatArray();
  const cornerFlags = new R.UnsignedCharArray();
  const cornerRefs = new R.UnsignedIntArray();

  const ok = (status) => detour.statusSucceed(status);
  const vec = (v) => [v.get_x(), v.get_y(), v.get_z()];
  const put3 = (out, v) => {
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
  };

  // A crowd agent's members the interface leaves out (DetourCrowd.h, DetourPathCorridor.h; a
  // polygon reference is 32 bits, a pointer 4 bytes): `partial` is the third byte of the agent,
  // the corridor follows at 4: position (3 floats), target (3 floats), the path's pointer, its
  // length and its room.
  const agentAt = (crowd, i) => R.getPointer(crowd.getEditableAgent(i));
  const corridorOf = (agentPtr) => agentPtr + 4;
  const corridor = {
    pos: (c) => Array.from(R.HEAPF32.subarray(c >> 2, (c >> 2) + 3)),
    target: (c) => Array.from(R.HEAPF32.subarray((c >> 2) + 3, (c >> 2) + 6)),
    setPos: (c, p) => R.HEAPF32.set(p, c >> 2),
    setTarget: (c, p) => R.HEAPF32.set(p, (c >> 2) + 3),
    pathPtr: (c) => R.HEAPU32[(c + 24) >> 2],
    count: (c) => R.HEAP32[(c + 28) >> 2],
    setCount: (c, n) => {
      R.HEAP32[(c + 28) >> 2] = n;
    },
    room: (c) => R.HEAP32[(c + 32) >> 2],
    path: (c) => R.HEAPU32.subarray(corridor.pathPtr(c) >> 2, (corridor.pathPtr(c) >> 2) + corridor.count(c)),
    writablePath: (c) => R.HEAPU32.subarray(corridor.pathPtr(c) >> 2, (corridor.pathPtr(c) >> 2) + corridor.room(c)),
  };

  // Detour's dtMergeCorridorStartMoved: the visited polygons replace the path up to the
  // furthest one they share.
  function mergeStartMoved(path, npath, maxPath, seen) {
    let furthestPath = -1, furthestVisited = -1;
    for (let i = npath - 1; i >= 0 && furthestPath < 0; --i) {
      for (let j = seen.length - 1; j >= 0; --j) {
        if (path[i] === seen[j]) {
          furthestPath = i;
          furthestVisited = j;
        }
      }
    }
    if (furthestPath < 0) return npath;
    const req = seen.length - furthestVisited;
    const orig = Math.min(furthestPath + 1, npath);
    let size = Math.max(0, npath - orig);
    if (req + size > maxPath) size = maxPath - req;
    if (size) path.copyWithin(req, orig, orig + size);
    for (let i = 0; i < req; ++i) path[i] = seen[seen.length - 1 - i];
    return req + size;
  }

  // Detour's dtMergeCorridorEndMoved: the path is cut at the first polygon it shares with the
  // visited ones, which are appended.
  function mergeEndMoved(path, npath, maxPath, seen) {
    let furthestPath = -1, furthestVisited = -1;
    for (let i = 0; i < npath && furthestPath < 0; ++i) {
      for (let j = seen.length - 1; j >= 0; --j) {
        if (path[i] === seen[j]) {
          furthestPath = i;
          furthestVisited = j;
        }
      }
    }
    if (furthestPath < 0) return npath;
    const ppos = furthestPath + 1, vpos = furthestVisited + 1;
    const n = Math.min(seen.length - vpos, maxPath - ppos);
    for (let k = 0; k < n; ++k) path[ppos + k] = seen[vpos + k];
    return ppos + n;
  }

  // moveAlongSurface from a corridor polygon; the polygons passed, or null.
  function moveAlong(c, from, startRef, to, result) {
    visited.resize(0);
    if (!ok(c.query.moveAlongSurface(startRef, from, to, c.filter, point, visited, kMaxVisited))) return null;
    put3(result, vec(point));
    const seen = [];
    for (let i = 0; i < visited.get_size(); ++i) seen.push(visited.get(i));
    return seen;
  }

  function check(crowd, i) {
    if (layoutChecked) return;
    const agent = crowd.getEditableAgent(i);
    const at = agentAt(crowd, i);
    const cor = corridorOf(at);
    const npos = [0, 1, 2].map((k) => agent.get_npos(k));
    const fits =
      R.getPointer(agent.get_corridor()) === cor && R.HEAPU8[at + 1] === agent.get_state() &&
      corridor.pos(cor).every((v, k) => Math.abs(v - npos[k]) < 1e-4) && corridor.count(cor) >= 1 &&
      corridor.room(cor) >= corridor.count(cor);
    if (!fits) throw new Error("recast-bridge: this build of Detour lays out its crowd agents differently");
    layoutChecked = true;
  }

  function setParams(p) {
    agentParams.set_radius(p[0]);
    agentParams.set_height(p[1]);
    agentParams.set_maxAcceleration(p[2]);
    agentParams.set_maxSpeed(p[3]);
    agentParams.set_collisionQueryRange(p[4]);
    agentParams.set_pathOptimizationRange(p[5]);
    agentParams.set_separationWeight(p[6]);
    agentParams.set_updateFlags(p[7]);
    agentParams.set_obstacleAvoidanceType(p[8]);
    agentParams.set_queryFilterType(0);
    return agentParams;
  }

  return {
    // Meshes -----------------------------------------------------------------------------------

    meshCreate(vertices, origin, tileWorld, maxTiles, maxPolys) {
      const nav = new R.NavMesh();
      const params = new R.dtNavMeshParams();
      for (let k = 0; k < 3; ++k) params.set_orig(k, origin[k]);
      params.set_tileWidth(tileWorld);
      params.set_tileHeight(tileWorld);
      params.set_maxTiles(maxTiles);
      params.set_maxPolys(maxPolys);
      const made = nav.initTiled(params);
      R.destroy(params);
      if (!made) {
        nav.destroy();
        return 0;
      }
      const verts = new R.FloatArray();
      verts.copy(vertices, vertices.length);
      meshes.set(next, { nav, verts, nverts: vertices.length / 3 });
      return next++;
    },

    meshFree(id) {
      const m = meshes.get(id);
      if (!m) return;
      m.nav.destroy();
      R.destroy(m.verts);
      meshes.delete(id);
    },

    removeTile(id, tx, tz) {
      const m = meshes.get(id);
      const tile = m.nav.getTileRefAt(tx, tz, 0);
      if (tile) m.nav.removeTile(tile);
    },

    // The same steps as NativeNavBackend.cpp's TileMesh::buildTile; `c` is the tile's
    // configuration in WebNavBackend.cpp's order. Returns how many floor rows lastRows() holds,
    // or -1 when the build stopped before they were known.
    buildTile(id, c, triangles, carves) {
      const m = meshes.get(id);
      const [tileX, tileZ, cs, ch, slope, walkableHeight, walkableClimb, walkableRadius, maxEdgeLen, maxSimplification,
        minRegionArea, mergeRegionArea, maxVertsPerPoly, , borderSize, width, heightCells, detailSampleDist,
        detailSampleMaxError, bminX, bminY, bminZ, bmaxX, bmaxY, bmaxZ, agentHeight, agentRadius, maxClimb] = c;
      const bmin = [bminX, bminY, bminZ], bmax = [bmaxX, bmaxY, bmaxZ];
      const ntris = triangles.length / 3;
      const tris = new R.IntArray();
      tris.copy(triangles, triangles.length);
      const areas = new R.UnsignedCharArray();
      areas.copy(new Uint8Array(ntris), ntris);  // all unwalkable until marked
      const solid = rc.allocHeightfield();
      let compact = null, contours = null, polys = null, detail = null;
      // (Destroying one of the package's arrays frees its data too.)
      const free = () => {
        R.destroy(tris);
        R.destroy(areas);
        if (solid) rc.freeHeightfield(solid);
        if (compact) rc.freeCompactHeightfield(compact);
        if (contours) rc.freeContourSet(contours);
        if (polys) rc.freePolyMesh(polys);
        if (detail) rc.freePolyMeshDetail(detail);
      };
      let rows = -1;
      try {
        if (!rc.createHeightfield(ctx, solid, width, heightCells, bmin, bmax, cs, ch)) return rows;
        rc.markWalkableTriangles(ctx, slope, m.verts, m.nverts, tris, ntris, areas);
        if (!rc.rasterizeTriangles(ctx, m.verts, m.nverts, tris, areas, ntris, solid, walkableClimb)) return rows;
        rc.filterLowHangingWalkableObstacles(ctx, walkableClimb, solid);
        rc.filterLedgeSpans(ctx, walkableHeight, walkableClimb, solid);
        rc.filterWalkableLowHeightSpans(ctx, walkableHeight, solid);
        compact = rc.allocCompactHeightfield();
        if (!rc.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, solid, compact)) return rows;
        // A compact span is 8 bytes, its voxel row the first 16 bits.
        const spans = compact.get_spanCount();
        lastRows = new Int32Array(spans);
        if (spans) {
          const first = R.getPointer(compact.get_spans(0)) >> 1;
          for (let i = 0; i < spans; ++i) lastRows[i] = R.HEAPU16[first + i * 4];
        }
        rows = spans;
        let at = 0;
        while (at < carves.length) {
          const n = carves[at], bottom = carves[at + 1], top = carves[at + 2];
          const hull = new R.FloatArray();
          hull.copy(carves.subarray(at + 3, at + 3 + n * 3), n * 3);
          rc.markConvexPolyArea(ctx, hull, n, bottom, top, rc.NULL_AREA, compact);
          R.destroy(hull);
          at += 3 + n * 3;
        }
        if (!rc.erodeWalkableArea(ctx, walkableRadius, compact)) return rows;
        if (!rc.buildDistanceField(ctx, compact)) return rows;
        if (!rc.buildRegions(ctx, compact, borderSize, minRegionArea, mergeRegionArea)) return rows;
        contours = rc.allocContourSet();
        if (!rc.buildContours(ctx, compact, maxSimplification, maxEdgeLen, contours, R.RC_CONTOUR_TESS_WALL_EDGES)) {
          return rows;
        }
        if (contours.get_nconts() === 0) return rows;
        polys = rc.allocPolyMesh();
        if (!rc.buildPolyMesh(ctx, contours, maxVertsPerPoly, polys)) return rows;
        detail = rc.allocPolyMeshDetail();
        if (!rc.buildPolyMeshDetail(ctx, polys, compact, detailSampleDist, detailSampleMaxError, detail)) return rows;
        const npolys = polys.get_npolys();
        if (npolys === 0) return rows;
        // Detour's default filter passes only polygons with some flag set.
        for (let i = 0; i < npolys; ++i) {
          if (polys.get_areas(i) === rc.WALKABLE_AREA) polys.set_areas(i, 0);
          polys.set_flags(i, 1);
        }
        const params = new R.dtNavMeshCreateParams();
        builder.setPolyMeshCreateParams(params, polys);
        builder.setPolyMeshDetailCreateParams(params, detail);
        params.set_offMeshConCount(0);
        params.set_userId(0);
        params.set_walkableHeight(agentHeight);
        params.set_walkableRadius(agentRadius);
        params.set_walkableClimb(maxClimb);
        params.set_tileX(tileX);
        params.set_tileY(tileZ);
        params.set_tileLayer(0);
        for (let k = 0; k < 3; ++k) {
          params.set_bmin(k, polys.get_bmin(k));
          params.set_bmax(k, polys.get_bmax(k));
        }
        params.set_cs(cs);
        params.set_ch(ch);
        params.set_buildBvTree(true);
        const made = builder.createNavMeshData(params);
        R.destroy(params);
        if (made.get_success()) {
          // The mesh owns the tile's data once it takes it; the array holding it goes.
          const data = made.get_navMeshData();
          if (ok(m.nav.addTile(data, R.DT_TILE_FREE_DATA, 0, ref))) data.set_isView(true);
          R.destroy(data);
        }
        R.destroy(made);
        return rows;
      } finally {
        free();
      }
    },

    lastRows: () => lastRows,

    counts(id) {
      const m = meshes.get(id);
      let tiles = 0, polygons = 0;
      for (let i = 0; i < m.nav.getMaxTiles(); ++i) {
        const header = m.nav.getTile(i).get_header();
        if (R.getPointer(header) === 0) continue;
        ++tiles;
        polygons += header.get_polyCount();
      }
      return [tiles, polygons];
    },

    // Queries and crowds -----------------------------------------------------------------------

    crowdCreate(meshId, nodes) {
      const m = meshes.get(meshId);
      const query = new R.NavMeshQuery();
      if (!ok(query.init(m.nav, nodes))) {
        query.destroy();
        return 0;
      }
      crowds.set(next, { mesh: m, query, filter: new R.dtQueryFilter(), crowd: null });
      return next++;
    },

    crowdFree(id) {
      const c = crowds.get(id);
      if (!c) return;
      if (c.crowd) detour.freeCrowd(c.crowd);
      c.query.destroy();
      R.destroy(c.filter);
      crowds.delete(id);
    },

    nearest(id, p, extents, out) {
      const c = crowds.get(id);
      ref.set_value(0);
      if (!ok(c.query.findNearestPoly(Array.from(p), Array.from(extents), c.filter, ref, point, over))) return 0;
      const poly = ref.get_value();
      if (poly) put3(out, vec(point));
      return poly;
    },

    // The polygons, into `out`; their count, and `partial[0]` set when the search ended short.
    findPath(id, start, end, from, to, maxPolys, out, partial) {
      const c = crowds.get(id);
      const status = c.query.findPath(start, end, Array.from(from), Array.from(to), c.filter, pathScratch, maxPolys);
      partial[0] = detour.statusDetail(status, detour.PARTIAL_RESULT) ? 1 : 0;
      let n = 0;
      if (!detour.statusFailed(status)) {
        n = Math.min(pathScratch.get_size(), maxPolys);
        for (let i = 0; i < n; ++i) out[i] = pathScratch.get(i);
      }
      return n;
    },

    closestPointOnPoly(id, poly, p, out) {
      const c = crowds.get(id);
      if (ok(c.query.closestPointOnPoly(poly, Array.from(p), point, over))) put3(out, vec(point));
      else put3(out, p);
    },

    // The corners, x, y, z each, into `out`; their count.
    straightPath(id, from, to, polys, maxCorners, out) {
      const c = crowds.get(id);
      pathScratch.copy(polys, polys.length);
      count.set_value(0);
      c.query.findStraightPath(Array.from(from), Array.from(to), pathScratch, cornerScratch, cornerFlags, cornerRefs, count,
        maxCorners, 0);
      const n = Math.min(count.get_value(), maxCorners);
      for (let i = 0; i < n * 3; ++i) out[i] = cornerScratch.get(i);
      return n;
    },

    makeCrowd(id, agents, maxAgentRadius) {
      const c = crowds.get(id);
      if (c.crowd) detour.freeCrowd(c.crowd);
      c.crowd = detour.allocCrowd();
      if (!c.crowd.init(agents, maxAgentRadius, c.mesh.nav.getNavMesh())) {
        detour.freeCrowd(c.crowd);
        c.crowd = null;
        return 0;
      }
      // Detour's four usual avoidance settings, from coarse to fine.
      const usual = c.crowd.getObstacleAvoidanceParams(0);
      const divs = [5, 5, 7, 7], rings = [2, 2, 2, 3], depth = [1, 2, 3, 3];
      const fields = ["weightDesVel", "weightCurVel", "weightSide", "weightToi", "horizTime", "gridSize"];
      const p = new R.dtObstacleAvoidanceParams();
      for (const f of fields) p["set_" + f](usual["get_" + f]());
      for (let i = 0; i < 4; ++i) {
        p.set_velBias(0.5);
        p.set_adaptiveDivs(divs[i]);
        p.set_adaptiveRings(rings[i]);
        p.set_adaptiveDepth(depth[i]);
        c.crowd.setObstacleAvoidanceParams(i, p);
      }
      R.destroy(p);
      return 1;
    },

    addAgent(id, p, params) {
      return crowds.get(id).crowd.addAgent(Array.from(p), setParams(params));
    },
    removeAgent: (id, i) => crowds.get(id).crowd.removeAgent(i),
    updateAgent: (id, i, params) => crowds.get(id).crowd.updateAgentParameters(i, setParams(params)),
    requestMoveTarget: (id, i, poly, p) => crowds.get(id).crowd.requestMoveTarget(i, poly, Array.from(p)),
    resetMoveTarget: (id, i) => crowds.get(id).crowd.resetMoveTarget(i),
    update: (id, dt) => crowds.get(id).crowd.update(dt, undefined),

    // Into `out`: position, velocity, target position, then walking, invalid, partial, target
    // valid, target pending, the corridor's polygon count.
    agentState(id, i, out) {
      const crowd = crowds.get(id).crowd;
      const a = crowd.getAgent(i);
      for (let k = 0; k < 3; ++k) {
        out[k] = a.get_npos(k);
        out[3 + k] = a.get_vel(k);
        out[6 + k] = a.get_targetPos(k);
      }
      const state = a.get_state(), target = a.get_targetState();
      const at = agentAt(crowd, i);
      if (state === R.DT_CROWDAGENT_STATE_WALKING) check(crowd, i);
      out[9] = state === R.DT_CROWDAGENT_STATE_WALKING ? 1 : 0;
      out[10] = state === R.DT_CROWDAGENT_STATE_INVALID ? 1 : 0;
      out[11] = R.HEAPU8[at + 2];
      out[12] = target === R.DT_CROWDAGENT_TARGET_VALID ? 1 : 0;
      out[13] = target === R.DT_CROWDAGENT_TARGET_REQUESTING || target === R.DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        target === R.DT_CROWDAGENT_TARGET_WAITING_FOR_PATH ? 1 : 0;
      out[14] = corridor.count(corridorOf(at));
    },

    // Detour's dtPathCorridor::moveTargetPosition; 1 with the corridor's new end in `out`.
    moveCorridorTarget(id, i, p, out) {
      const c = crowds.get(id);
      const cor = corridorOf(agentAt(c.crowd, i));
      const n = corridor.count(cor);
      if (!n) return 0;
      const result = [0, 0, 0];
      const seen = moveAlong(c, corridor.target(cor), corridor.path(cor)[n - 1], Array.from(p), result);
      if (!seen) return 0;
      corridor.setCount(cor, mergeEndMoved(corridor.writablePath(cor), n, corridor.room(cor), seen));
      corridor.setTarget(cor, result);
      put3(out, result);
      return 1;
    },

    adoptCorridorTarget(id, i, p) {
      const crowd = crowds.get(id).crowd;
      const a = crowd.getEditableAgent(i);
      const cor = corridorOf(agentAt(crowd, i));
      for (let k = 0; k < 3; ++k) a.set_targetPos(k, p[k]);
      const n = corridor.count(cor);
      a.set_targetRef(n ? corridor.path(cor)[n - 1] : 0);
    },

    // Detour's dtPathCorridor::movePosition; the corridor's start, moved or not, into `out`.
    moveCorridorStart(id, i, p, out) {
      const c = crowds.get(id);
      const cor = corridorOf(agentAt(c.crowd, i));
      const n = corridor.count(cor);
      const result = [0, 0, 0];
      const seen = n ? moveAlong(c, corridor.pos(cor), corridor.path(cor)[0], Array.from(p), result) : null;
      if (seen) {
        corridor.setCount(cor, mergeStartMoved(corridor.writablePath(cor), n, corridor.room(cor), seen));
        height.set_value(corridor.pos(cor)[1]);
        c.query.getPolyHeight(corridor.path(cor)[0], result, height);
        result[1] = height.get_value();
        corridor.setPos(cor, result);
      }
      put3(out, corridor.pos(cor));
    },

    restartAgent(id, i, poly, p) {
      const crowd = crowds.get(id).crowd;
      const a = crowd.getEditableAgent(i);
      const at = Array.from(p);
      a.get_corridor().reset(poly, at);
      a.get_boundary().reset();
      R.HEAPU8[agentAt(crowd, i) + 2] = 0;  // partial
      a.set_topologyOptTime(0);
      a.set_targetReplanTime(0);
      a.set_nneis(0);
      a.set_ncorners(0);
      a.set_state(R.DT_CROWDAGENT_STATE_WALKING);
      for (let k = 0; k < 3; ++k) a.set_npos(k, at[k]);
      this.stopAgent(id, i);
    },

    holdAgent(id, i, p) {
      const a = crowds.get(id).crowd.getEditableAgent(i);
      for (let k = 0; k < 3; ++k) a.set_npos(k, p[k]);
    },

    stopAgent(id, i) {
      const a = crowds.get(id).crowd.getEditableAgent(i);
      for (let k = 0; k < 3; ++k) {
        a.set_vel(k, 0);
        a.set_nvel(k, 0);
        a.set_dvel(k, 0);
      }
      a.set_desiredSpeed(0);
    },

    // The corners of the agent's corridor from where it stands, into `out`; their count.
    corridorCorners(id, i, maxCorners, out) {
      const crowd = crowds.get(id).crowd;
      const a = crowd.getAgent(i);
      const cor = corridorOf(agentAt(crowd, i));
      const n = corridor.count(cor);
      if (!n) return 0;
      const npos = [0, 1, 2].map((k) => a.get_npos(k));
      return this.straightPath(id, npos, corridor.target(cor), Array.from(corridor.path(cor)), maxCorners, out);
    },
  };
}
