#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"

namespace eng {
namespace {

// How far the mesh may reach across and (in cells of the heightfield) up: a collider
// kilometres deep or wide, whether a slip or hostile, would otherwise make the build take
// minutes or overflow the span heights of the heightfield.
constexpr float kMaxWalkExtent = 2000.0f;
constexpr int kMaxHeightCells = 8000; // below the heightfield's 13-bit span heights

struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    glm::vec3 lo{1e30f}, hi{-1e30f};

    void addBox(const glm::vec3& centre, const glm::quat& rot, const glm::vec3& half) {
        int base = static_cast<int>(verts.size() / 3);
        glm::vec3 corners[8];
        for (int i = 0; i < 8; ++i) {
            glm::vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
            corners[i] = centre + rot * local;
            verts.insert(verts.end(), {corners[i].x, corners[i].y, corners[i].z});
            lo = glm::min(lo, corners[i]);
            hi = glm::max(hi, corners[i]);
        }
        static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            for (int t = 0; t < 2; ++t) {
                int a = f[0], b = f[1 + t], c = f[2 + t];
                // Recast reads a triangle's up side from its winding: make every face point out.
                glm::vec3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
                glm::vec3 out = (corners[a] + corners[b] + corners[c]) / 3.0f - centre;
                if (glm::dot(n, out) < 0.0f) std::swap(b, c);
                tris.insert(tris.end(), {base + a, base + b, base + c});
            }
        }
    }
};

// Keeps [lo, hi] within the limits above, centred on the median vertex so that one stray
// collider cannot pull the window away from where everything else stands. False when it had
// to cut.
bool boundedExtent(const Geometry& geo, float cellHeight, glm::vec3& lo, glm::vec3& hi) {
    const float maxUp = static_cast<float>(kMaxHeightCells) * cellHeight;
    const float limits[3] = {kMaxWalkExtent, maxUp, kMaxWalkExtent};
    bool whole = true;
    for (int axis = 0; axis < 3; ++axis) {
        if (hi[axis] - lo[axis] <= limits[axis]) continue;
        whole = false;
        std::vector<float> values;
        values.reserve(geo.verts.size() / 3);
        for (size_t v = static_cast<size_t>(axis); v < geo.verts.size(); v += 3) values.push_back(geo.verts[v]);
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        const float middle = values[values.size() / 2];
        lo[axis] = std::max(lo[axis], middle - limits[axis] / 2);
        hi[axis] = std::min(hi[axis], middle + limits[axis] / 2);
    }
    return whole;
}

Geometry gather() {
    Geometry g;
    for (Collider* c : GameObject::findObjectsOfType<Collider>()) {
        if (!c->isEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        // Whatever walks on the mesh is no part of it: an enemy standing where the mesh is
        // built would otherwise cut a hole under its own feet.
        if (c->getComponentInParent<NavMeshAgent>()) continue;
        ColliderGeometry cg = c->geometry();
        if (cg.kind == ShapeKind::Box) {
            g.addBox(cg.center, cg.rotation, cg.halfExtents);
        } else {
            // Round shapes enter as the box around them: a slightly larger obstacle.
            Bounds b = c->bounds();
            g.addBox(b.center, glm::quat(1, 0, 0, 0), b.extents);
        }
    }
    return g;
}

struct NavSystem {
    NavMesh mesh;
};

[[maybe_unused]] const bool section = [] {
    registerSceneSection("navigation", [](const json& j, LoadContext& ctx) {
        if (!j.is_object()) ctx.fail("the navigation section must be an object");
        NavMeshSettings s;
        auto num = [&](const char* key, float& out, float min) {
            if (!j.contains(key)) return;
            ctx.fieldPath.push_back(key);
            FieldTraits<float>::read(out, j[key], ctx);
            if (!(out >= min)) ctx.fail(std::string(key) + " is too small");
            ctx.fieldPath.pop_back();
        };
        num("agentRadius", s.agentRadius, 0.01f);
        num("agentHeight", s.agentHeight, 0.05f);
        num("agentClimb", s.agentClimb, 0.0f);
        num("agentSlope", s.agentSlope, 0.0f);
        num("cellSize", s.cellSize, 0.0f);
        num("cellHeight", s.cellHeight, 0.01f);
        NavMesh::current().requestBuild(s);
    });
    return true;
}();

} // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

NavMesh& NavMesh::current() { return World::current().extension<NavSystem>().mesh; }

void NavMesh::requestBuild(const NavMeshSettings& s) {
    settings_ = s;
    pending_ = true;
}

void NavMesh::ensure() {
    if (pending_) build(settings_);
}

bool NavMesh::isBuilt() {
    ensure();
    return mesh_ != nullptr;
}

namespace {

// One square tile of the mesh, built on its own: Recast works on the tile's cells plus a border
// as wide as the agent (so erosion and regions see past the edge) and Detour stitches the tiles.
// Tiles keep each step's working set small and let the build run on several threads.
struct TileJob {
    int tx = 0, tz = 0;
    unsigned char* data = nullptr; // Detour tile data, or null when the tile has no walkable area
    int size = 0;
    std::string error;             // set when Recast failed
};

struct TileInput {
    const Geometry& geo;
    const std::vector<unsigned char>& areas;
    const rcConfig& base; // the whole mesh's, with the tile and border sizes
    const NavMeshSettings& settings;
    float tileWorld;
};

void buildTile(const TileInput& in, TileJob& job) {
    rcConfig cfg = in.base;
    cfg.bmin[0] = in.base.bmin[0] + static_cast<float>(job.tx) * in.tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] = in.base.bmin[2] + static_cast<float>(job.tz) * in.tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = in.base.bmin[0] + static_cast<float>(job.tx + 1) * in.tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] = in.base.bmin[2] + static_cast<float>(job.tz + 1) * in.tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;

    rcContext ctx(false);
    struct Owned {
        rcHeightfield* hf = nullptr;
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        ~Owned() {
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } o;
    auto fail = [&](const char* why) { job.error = why; };
    const Geometry& geo = in.geo;
    const int nverts = static_cast<int>(geo.verts.size() / 3);
    const int ntris = static_cast<int>(geo.tris.size() / 3);
    o.hf = rcAllocHeightfield();
    if (!o.hf || !rcCreateHeightfield(&ctx, *o.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return fail("out of memory");
    // Triangles outside the tile are dropped by their bounds at once.
    if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nverts, geo.tris.data(), in.areas.data(), ntris, *o.hf, cfg.walkableClimb))
        return fail("the colliders could not be rasterised");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *o.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *o.hf);
    o.chf = rcAllocCompactHeightfield();
    if (!o.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.hf, *o.chf)) return fail("out of memory");
    rcFreeHeightField(o.hf);
    o.hf = nullptr;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *o.chf)) return fail("erosion failed");
    // Layer partitioning: made for tiles (no distance field, no long thin polygons at tile
    // edges the way monotone partitioning leaves them) and much quicker than watershed.
    if (!rcBuildLayerRegions(&ctx, *o.chf, cfg.borderSize, cfg.minRegionArea)) return fail("regions could not be built");
    o.cset = rcAllocContourSet();
    if (!o.cset || !rcBuildContours(&ctx, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset)) return fail("contours failed");
    if (o.cset->nconts == 0) return; // nothing walkable here
    o.pmesh = rcAllocPolyMesh();
    if (!o.pmesh || !rcBuildPolyMesh(&ctx, *o.cset, cfg.maxVertsPerPoly, *o.pmesh)) return fail("polygons failed");
    o.dmesh = rcAllocPolyMeshDetail();
    if (!o.dmesh || !rcBuildPolyMeshDetail(&ctx, *o.pmesh, *o.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *o.dmesh))
        return fail("detail mesh failed");
    if (o.pmesh->npolys == 0) return;
    if (o.pmesh->nverts >= 0xffff) return fail("a tile has too many vertices");
    for (int i = 0; i < o.pmesh->npolys; ++i) {
        if (o.pmesh->areas[i] == RC_WALKABLE_AREA) o.pmesh->areas[i] = 0;
        o.pmesh->flags[i] = 1;
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = o.pmesh->verts;
    params.vertCount = o.pmesh->nverts;
    params.polys = o.pmesh->polys;
    params.polyAreas = o.pmesh->areas;
    params.polyFlags = o.pmesh->flags;
    params.polyCount = o.pmesh->npolys;
    params.nvp = o.pmesh->nvp;
    params.detailMeshes = o.dmesh->meshes;
    params.detailVerts = o.dmesh->verts;
    params.detailVertsCount = o.dmesh->nverts;
    params.detailTris = o.dmesh->tris;
    params.detailTriCount = o.dmesh->ntris;
    params.walkableHeight = in.settings.agentHeight;
    params.walkableRadius = in.settings.agentRadius;
    params.walkableClimb = in.settings.agentClimb;
    params.tileX = job.tx;
    params.tileY = job.tz;
    params.tileLayer = 0;
    std::memcpy(params.bmin, o.pmesh->bmin, sizeof(float) * 3);
    std::memcpy(params.bmax, o.pmesh->bmax, sizeof(float) * 3);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &job.data, &job.size)) return fail("Detour could not take a tile");
}

int bitsFor(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

} // namespace

bool NavMesh::build(const NavMeshSettings& s) {
    settings_ = s;
    pending_ = false;
    ++generation_;
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;

    Geometry geo = gather();
    auto fail = [](const std::string& why) {
        Log::error("Navigation mesh: " + why + "; agents stay where they are");
        return false;
    };
    if (geo.tris.empty()) return fail("the scene has no static colliders to walk on");

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize > 0.0f ? s.cellSize : std::max(0.1f, s.agentRadius * 0.5f);
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;
    // Tiles of 48 m: small enough to spread over threads and stay in cache, large enough
    // that the border (the agent's radius and a few cells) is a small part of the work.
    cfg.tileSize = std::max(16, static_cast<int>(48.0f / cfg.cs));
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    glm::vec3 lo = geo.lo - glm::vec3(1.0f), hi = geo.hi + glm::vec3(1.0f);
    if (!boundedExtent(geo, cfg.ch, lo, hi))
        Log::warning("Navigation mesh: the static colliders reach far beyond the playable area; the mesh covers only " +
                     std::to_string(static_cast<int>(kMaxWalkExtent)) + " m round the middle of the scene");
    std::memcpy(cfg.bmin, &lo.x, sizeof(float) * 3);
    std::memcpy(cfg.bmax, &hi.x, sizeof(float) * 3);
    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    const int tilesX = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesZ = (gh + cfg.tileSize - 1) / cfg.tileSize;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;

    rcContext ctx(false);
    const int nverts = static_cast<int>(geo.verts.size() / 3);
    const int ntris = static_cast<int>(geo.tris.size() / 3);
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.verts.data(), nverts, geo.tris.data(), ntris, areas.data());

    std::vector<TileJob> jobs;
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) jobs.push_back(TileJob{tx, tz});
    const TileInput input{geo, areas, cfg, s, tileWorld};
    // The tiles are independent: worker threads take the next one until none are left.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) buildTile(input, jobs[i]);
    };
    unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, static_cast<unsigned>(jobs.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    auto freeAll = [&] {
        for (TileJob& j : jobs) dtFree(j.data);
    };
    for (const TileJob& j : jobs)
        if (!j.error.empty()) {
            freeAll();
            return fail(j.error);
        }
    int polys = 0, withData = 0;
    for (const TileJob& j : jobs)
        if (j.data) {
            polys = std::max(polys, reinterpret_cast<const dtMeshHeader*>(j.data)->polyCount);
            ++withData;
        }
    if (withData == 0) return fail("no walkable area");

    // A polygon reference holds the tile and the polygon within it in 22 bits (the rest is
    // the salt that tells a stale reference).
    dtNavMeshParams mp;
    std::memset(&mp, 0, sizeof(mp));
    std::memcpy(mp.orig, cfg.bmin, sizeof(float) * 3);
    mp.tileWidth = tileWorld;
    mp.tileHeight = tileWorld;
    const int tileBits = bitsFor(static_cast<int>(jobs.size()));
    const int polyBits = bitsFor(polys);
    if (tileBits + polyBits > 22) {
        freeAll();
        return fail("the scene is too large for one mesh at this cell size");
    }
    mp.maxTiles = 1 << tileBits;
    mp.maxPolys = 1 << (22 - tileBits);
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(&mp))) {
        freeAll();
        dtFreeNavMesh(mesh_);
        mesh_ = nullptr;
        return fail("Detour could not take the mesh");
    }
    for (TileJob& j : jobs) {
        if (!j.data) continue;
        if (dtStatusFailed(mesh_->addTile(j.data, j.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            freeAll();
            dtFreeNavMesh(mesh_);
            mesh_ = nullptr;
            return fail("Detour could not take a tile");
        }
        j.data = nullptr; // the mesh owns it now
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, 4096))) {
        dtFreeNavMesh(mesh_);
        mesh_ = nullptr;
        return fail("the query could not start");
    }
    return true;
}

dtNavMesh* NavMesh::detourMesh() {
    ensure();
    return query_ ? mesh_ : nullptr;
}

int NavMesh::polygonCount() {
    ensure();
    if (!mesh_) return 0;
    const dtNavMesh* mesh = mesh_;
    int n = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh->getTile(i); tile && tile->header) n += tile->header->polyCount;
    return n;
}

std::optional<glm::vec3> NavMesh::samplePosition(const glm::vec3& point, float radius) {
    ensure();
    if (!query_ || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !(radius > 0.0f)) return std::nullopt;
    dtQueryFilter filter;
    const float ext[3] = {radius, radius, radius};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&point.x, ext, &filter, &ref, nearest)) || !ref) return std::nullopt;
    glm::vec3 p(nearest[0], nearest[1], nearest[2]);
    if (glm::length(p - point) > radius) return std::nullopt; // the box reaches past the sphere
    return p;
}

std::vector<glm::vec3> NavMesh::findPath(const glm::vec3& start, const glm::vec3& end) {
    ensure();
    std::vector<glm::vec3> out;
    if (!query_) return out;
    dtQueryFilter filter;
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef from = 0, to = 0;
    float a[3], b[3];
    if (dtStatusFailed(query_->findNearestPoly(&start.x, ext, &filter, &from, a)) || !from) return out;
    if (dtStatusFailed(query_->findNearestPoly(&end.x, ext, &filter, &to, b)) || !to) return out;
    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    query_->findPath(from, to, a, b, &filter, polys, &npolys, kMaxPolys);
    if (npolys == 0) return out;
    float straight[kMaxPolys * 3];
    int ncorners = 0;
    float target[3] = {b[0], b[1], b[2]};
    if (polys[npolys - 1] != to) query_->closestPointOnPoly(polys[npolys - 1], b, target, nullptr); // partial path: its nearest end
    query_->findStraightPath(a, target, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxPolys);
    for (int i = 0; i < ncorners; ++i) out.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return out;
}

} // namespace eng
