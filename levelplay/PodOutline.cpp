#include "levelplay/PodOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "platform/FieldReader.h"

namespace engine {

template <>
struct Codec<PodOutline::Point> {
  static void Read(const Json& j, PodOutline::Point& v, ReadContext& ctx) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
      ctx.Fail("expected a point [x, y]");
    CheckDataNumber(j[0].get<double>(), ctx);
    CheckDataNumber(j[1].get<double>(), ctx);
    v.x = j[0].get<double>();
    v.y = j[1].get<double>();
  }
};

template <>
struct Codec<PodOutline::Stop> {
  static void Read(const Json& j, PodOutline::Stop& v, ReadContext& ctx) {
    if (j.is_object()) {
      if (j.size() != 1 || !j.contains("arc"))
        ctx.Fail("expected a point [x, y] or {\"arc\": ...}");
      FieldScope scope(ctx, "arc");
      v.arc.emplace();
      ReadValue(j["arc"], *v.arc, ctx);
      return;
    }
    v.point.emplace();
    ReadValue(j, *v.point, ctx);
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& v, ReadContext& ctx) {
    v.emplace();
    ReadValue(j, *v, ctx);
  }
};

}  // namespace engine

namespace {

using engine::Json;
using Point = PodOutline::Point;

// Pieces are placed on a 0.1 mm grid and turned in steps of a thousandth of a degree, so the
// last bits of the trigonometry (which maths libraries round each their own way) never decide
// where a wall stands, and a pod written to a few decimals is built the same everywhere.
double OnGrid(double v) {
  return std::round(v * 1e4) / 1e4;
}
double OnAngleGrid(double v) {
  return std::round(v * 1e3) / 1e3;
}

// Thickness of the rim trims and how far in front of the walls they stand.
constexpr double kTrimHeight = 0.1;
constexpr double kTrimDepth = 0.06;
constexpr double kTrimZ = -0.78;
// The back panel stands behind the walls.
constexpr double kBackZ = 0.8;
// Where a ball is dropped from by default: this far above the outline's top.
constexpr double kSpawnAbove = 1.0;
constexpr int kMaxArcPieces = 256;
// The camera stands this far in front of the pod.
constexpr double kCameraZ = -10;

// A wall piece: a box `length` long along `angle` (degrees) and `thickness` across.
struct Piece {
  std::string name;
  Point center;
  double angle = 0;
  double length = 0;
  double thickness = 0;
  double colliderLength = 1;
  // The way the outline walks along the piece, outward normal on its right: for the drawn
  // outline along the pieces' faces.
  Point along;
};

Point Add(Point a, Point b) {
  return {a.x + b.x, a.y + b.y};
}
Point Scale(Point a, double k) {
  return {a.x * k, a.y * k};
}
double Degrees(double radians) {
  return radians * 180 / std::numbers::pi;
}
double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

// A box turned half round is the same box: straight pieces take their angle in [0, 180).
double HalfTurn(double angle) {
  angle = OnAngleGrid(angle);
  if (angle < 0) angle += 180;
  if (angle >= 180) angle -= 180;
  return angle;
}

Json Vec(double x, double y, double z) {
  return Json::array({x, y, z});
}

// The wall whose inside face runs from `a` to `b`, reaching `reachA` and `reachB` past them, on
// the outward side (the right, as the outline is walked).
Piece WallPiece(const std::string& name, Point a, Point b, double reachA, double reachB,
                double thickness) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const Point u{(b.x - a.x) / len, (b.y - a.y) / len};
  const Point out{u.y, -u.x};
  Piece p;
  p.name = name;
  const Point mid = Scale(Add(a, b), 0.5);
  const Point c = Add(Add(mid, Scale(u, (reachB - reachA) / 2)), Scale(out, thickness / 2));
  p.center = {OnGrid(c.x), OnGrid(c.y)};
  p.angle = HalfTurn(Degrees(std::atan2(u.y, u.x)));
  p.length = OnGrid(len + reachA + reachB);
  p.thickness = thickness;
  p.along = u;
  return p;
}

// A plate centred on the line from `a` to `b`, turned the way that line runs.
Piece PartPiece(const PodOutline::Part& part, double thickness) {
  const double len = std::hypot(part.to.x - part.from.x, part.to.y - part.from.y);
  Piece p;
  p.name = part.name;
  p.center = {OnGrid((part.from.x + part.to.x) / 2), OnGrid((part.from.y + part.to.y) / 2)};
  p.angle = OnAngleGrid(Degrees(std::atan2(part.to.y - part.from.y, part.to.x - part.from.x)));
  p.length = OnGrid(len);
  p.thickness = part.thickness.value_or(thickness);
  return p;
}

// The pieces of an arc, each turned the way the arc is walked.
void ArcPieces(const PodOutline::Arc& arc, double thickness, std::vector<Piece>& out) {
  const double step = (arc.to - arc.from) / arc.pieces;
  const double mid = arc.radius + thickness / 2;
  const double outer = arc.radius + thickness;
  const double walk = step > 0 ? 90 : -90;
  for (int i = 0; i < arc.pieces; ++i) {
    const double at = arc.from + (i + 0.5) * step;
    Piece p;
    p.name = arc.name + std::to_string(i);
    p.center = {OnGrid(arc.center.x + mid * std::cos(Radians(at))),
                OnGrid(arc.center.y + mid * std::sin(Radians(at)))};
    p.angle = OnAngleGrid(at + walk);
    p.length = OnGrid(arc.pieceLength.value_or(2 * outer * std::sin(Radians(std::abs(step) / 2))));
    p.thickness = thickness;
    p.colliderLength = arc.colliderLength;
    p.along = {std::cos(Radians(at + walk)), std::sin(Radians(at + walk))};
    out.push_back(p);
  }
}

// Where two faces (a point and a direction each) cross; their midpoint where they run parallel.
Point Cross(Point p, Point u, Point q, Point v) {
  const double det = u.x * v.y - u.y * v.x;
  if (std::abs(det) < 1e-9) return Scale(Add(p, q), 0.5);
  const double t = ((q.x - p.x) * v.y - (q.y - p.y) * v.x) / det;
  return Add(p, Scale(u, t));
}

// The walls drawn as one outline: the outside faces from the first piece to the last, then the
// inside faces back, each face ending where it meets its neighbour's.
Json FaceOutline(const std::vector<const Piece*>& chain) {
  std::vector<Point> outside, inside;
  for (int side : {1, -1}) {
    std::vector<Point>& face = side > 0 ? outside : inside;
    const auto facePoint = [&](const Piece& p) {
      const Point out{p.along.y, -p.along.x};
      return Add(p.center, Scale(out, side * p.thickness / 2));
    };
    const Piece& first = *chain.front();
    face.push_back(Add(facePoint(first), Scale(first.along, -first.length / 2)));
    for (size_t i = 1; i < chain.size(); ++i) {
      face.push_back(Cross(facePoint(*chain[i - 1]), chain[i - 1]->along, facePoint(*chain[i]),
                           chain[i]->along));
    }
    const Piece& last = *chain.back();
    face.push_back(Add(facePoint(last), Scale(last.along, last.length / 2)));
  }
  Json points = Json::array();
  for (const Point& p : outside) points.push_back(Json::array({OnGrid(p.x), OnGrid(p.y)}));
  for (auto it = inside.rbegin(); it != inside.rend(); ++it)
    points.push_back(Json::array({OnGrid(it->x), OnGrid(it->y)}));
  return points;
}

Json MeshObject(const std::string& name, Json position, Json scale, const std::string& mesh,
                const std::string& material) {
  return {{"name", name},
          {"layer", "Pod"},
          {"position", std::move(position)},
          {"scale", std::move(scale)},
          {"components", Json::array({Json{{"type", "MeshFilter"}, {"mesh", mesh}},
                                      Json{{"type", "MeshRenderer"}, {"material", material}}})}};
}

Json PieceObject(const Piece& p, double depth, bool drawn) {
  Json components = Json::array();
  if (drawn) {
    components.push_back({{"type", "MeshFilter"}, {"mesh", "roundedbox:0.04"}});
    components.push_back({{"type", "MeshRenderer"}, {"material", "materials/PodWall"}});
  }
  Json collider = {{"type", "BoxCollider"},
                   {"material", {{"dynamicFriction", 0.4}, {"bounciness", 0.1}}}};
  if (p.colliderLength != 1) collider["size"] = Vec(p.colliderLength, 1, 1);
  components.push_back(std::move(collider));
  return {{"name", p.name},
          {"layer", "Pod"},
          {"position", Vec(p.center.x, p.center.y, 0)},
          {"rotation", Vec(0, 0, p.angle)},
          {"scale", Vec(p.length, p.thickness, depth)},
          {"components", std::move(components)}};
}

struct Bounds {
  double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
  void Take(Point p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
};

// A framing that shows the pod, its rims and the strip under it where a ball that falls out
// bursts, clear of the HUD, the coin counter and the ball panel on a 9:16 and a 9:19.5 screen
// (PodFramingTest holds every pod to that). A pod file may frame itself tighter by hand.
PodOutline::Camera DefaultFraming(const Bounds& drawn) {
  // What the screens leave for the pod: the narrower screen's width, and the band of its height
  // between the ball panel and the buttons down the HUD's sides (the coin counter, the market
  // and the challenges), as shares of the picture.
  constexpr double kNarrowAspect = 540.0 / 1170.0;
  constexpr double kWidthShare = 0.96;
  constexpr double kBandBottom = 0.16;
  constexpr double kBandTop = 0.70;
  // A fallen ball bursts on the floor below the pod, this far out past its walls and up to
  // this height; the rim trims stand out in front of the walls by this much.
  constexpr double kFallReach = 0.45;
  constexpr double kFloorTop = -1.0;
  constexpr double kFrontOfTrims = 0.81;
  const double distance = -kCameraZ;
  const double halfWidth = std::max(std::abs(drawn.left), std::abs(drawn.right));
  const double top = drawn.top;
  const double wide =
      std::max((halfWidth + kFallReach) / distance, halfWidth / (distance - kFrontOfTrims)) /
      (kWidthShare * kNarrowAspect);
  const double tall =
      (top - kFloorTop) / ((kBandTop - kBandBottom) * 2 * (distance - kFrontOfTrims));
  const double tanHalf = std::max(wide, tall);
  PodOutline::Camera c;
  // Half a degree more than the tightest fit, on a half-degree step.
  c.fieldOfView = std::ceil(Degrees(2 * std::atan(tanHalf)) * 2) / 2 + 0.5;
  const double viewHeight = 2 * distance * std::tan(Radians(c.fieldOfView / 2));
  const double middle = (top + kFloorTop) / 2;
  c.height = OnGrid(middle + (0.5 - (kBandBottom + kBandTop) / 2) * viewHeight);
  return c;
}

void Check(bool ok, engine::ReadContext& ctx, const std::string& field, const std::string& what) {
  if (ok) return;
  engine::FieldScope scope(ctx, field);
  ctx.Fail(what);
}

}  // namespace

Json PodOutline::MakeTemplate(const Json& source, engine::ReadContext& ctx) {
  PodOutline pod;
  // Faults are told as in the pod object, as a template's are.
  if (auto n = source.find("name"); source.is_object() && n != source.end() && n->is_string())
    ctx.objectPath = n->get<std::string>();
  engine::ReadFields(source, pod, ctx, {"$schema"});
  Check(!pod.name.empty(), ctx, "name", "a pod needs a name");
  Check(pod.thickness > 0, ctx, "thickness", "must be more than 0");
  Check(pod.depth > 0, ctx, "depth", "must be more than 0");
  Check(pod.wallMesh == "boxes" || pod.wallMesh == "outline", ctx, "wallMesh",
        "expected \"boxes\" or \"outline\"");
  const auto& stops = pod.outline;
  Check(stops.size() >= 2 && stops.front().point && stops.back().point, ctx, "outline",
        "an outline needs at least two stops and begins and ends at a point");

  // The straight walls, between each two corners in a row.
  std::vector<std::pair<size_t, size_t>> segments;
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    if (stops[i].point && stops[i + 1].point) segments.emplace_back(i, i + 1);
    if (stops[i].arc && stops[i + 1].arc) {
      engine::FieldScope scope(ctx, "outline");
      engine::FieldScope item(ctx, "[" + std::to_string(i + 1) + "]");
      ctx.Fail("two arcs in a row: put the corner between them");
    }
  }
  Check(pod.walls.empty() || pod.walls.size() == segments.size(), ctx, "walls",
        "expected one entry per straight wall of the outline (" + std::to_string(segments.size()) +
            ")");

  std::vector<Piece> chain;
  std::vector<bool> drawnWall;
  size_t wall = 0;
  for (size_t i = 0; i < stops.size(); ++i) {
    if (const auto& arc = stops[i].arc) {
      engine::FieldScope scope(ctx, "outline");
      engine::FieldScope item(ctx, "[" + std::to_string(i) + "]");
      engine::FieldScope arcScope(ctx, "arc");
      Check(arc->radius > 0, ctx, "radius", "must be more than 0");
      // Far more than a curve needs to look round; a typo of a few digits must not build
      // millions of bodies.
      Check(arc->pieces >= 1 && arc->pieces <= kMaxArcPieces, ctx, "pieces",
            "must be 1 or more and at most " + std::to_string(kMaxArcPieces));
      Check(arc->from != arc->to, ctx, "to", "the arc must turn");
      Check(!arc->name.empty(), ctx, "name", "the arc's pieces need a name");
      Check(arc->colliderLength > 0, ctx, "colliderLength", "must be more than 0");
      Check(arc->pieceLength.value_or(1) > 0, ctx, "pieceLength", "must be more than 0");
      ArcPieces(*arc, pod.thickness, chain);
      continue;
    }
    if (i + 1 >= stops.size() || !stops[i + 1].point) continue;
    const Point a = *stops[i].point;
    const Point b = *stops[i + 1].point;
    if (std::hypot(b.x - a.x, b.y - a.y) <= 1e-6) {
      engine::FieldScope scope(ctx, "outline");
      engine::FieldScope item(ctx, "[" + std::to_string(i + 1) + "]");
      ctx.Fail("two corners in a row at the same place");
    }
    const Wall given = pod.walls.empty() ? Wall{} : pod.walls[wall];
    engine::FieldScope wallScope(ctx, "walls");
    engine::FieldScope wallItem(ctx, "[" + std::to_string(wall) + "]");
    ++wall;
    if (given.skip) continue;
    // A wall reaches past a corner where another straight wall meets it, filling the corner.
    double reachA = i > 0 && stops[i - 1].point ? pod.thickness : 0;
    double reachB = i + 2 < stops.size() && stops[i + 2].point ? pod.thickness : 0;
    if (given.reach) {
      Check(given.reach->size() == 2, ctx, "reach", "expected [at its start, at its end]");
      reachA = (*given.reach)[0];
      reachB = (*given.reach)[1];
    }
    Check(std::hypot(b.x - a.x, b.y - a.y) + reachA + reachB > 1e-6, ctx, "reach",
          "the wall would have no length");
    const std::string name = given.name.empty() ? "Wall" + std::to_string(wall - 1) : given.name;
    chain.push_back(WallPiece(name, a, b, reachA, reachB, pod.thickness));
  }

  // The build order: from the middle of the outline out, then the parts.
  std::vector<const Piece*> built;
  const size_t n = chain.size();
  if (n > 0) {
    size_t lo = (n - 1) / 2;
    size_t hi = n / 2;
    if (lo == hi) {
      built.push_back(&chain[lo]);
      ++hi;
    } else {
      hi = lo + 1;
      ++lo;
    }
    while (lo > 0 || hi < n) {
      if (lo > 0) built.push_back(&chain[--lo]);
      if (hi < n) built.push_back(&chain[hi++]);
    }
  }
  std::vector<Piece> parts;
  parts.reserve(pod.parts.size());
  for (size_t i = 0; i < pod.parts.size(); ++i) {
    engine::FieldScope scope(ctx, "parts");
    engine::FieldScope item(ctx, "[" + std::to_string(i) + "]");
    const Part& part = pod.parts[i];
    Check(!part.name.empty(), ctx, "name", "a part needs a name");
    Check(std::hypot(part.to.x - part.from.x, part.to.y - part.from.y) > 1e-6, ctx, "to",
          "a part must run from one point to another");
    Check(part.thickness.value_or(pod.thickness) > 0, ctx, "thickness", "must be more than 0");
    parts.push_back(PartPiece(part, pod.thickness));
  }
  for (const Piece& p : parts) built.push_back(&p);
  if (!pod.order.empty()) {
    std::vector<const Piece*> ordered;
    std::set<std::string> named;
    for (size_t i = 0; i < pod.order.size(); ++i) {
      engine::FieldScope scope(ctx, "order");
      engine::FieldScope item(ctx, "[" + std::to_string(i) + "]");
      const auto it = std::find_if(built.begin(), built.end(),
                                   [&](const Piece* p) { return p->name == pod.order[i]; });
      if (it == built.end()) ctx.Fail("no wall, arc piece or part named '" + pod.order[i] + "'");
      if (!named.insert(pod.order[i]).second) ctx.Fail("'" + pod.order[i] + "' is named twice");
      ordered.push_back(*it);
    }
    Check(ordered.size() == built.size(), ctx, "order", "must name every piece of the pod");
    built = std::move(ordered);
  }
  {
    std::set<std::string> names;
    for (const Piece* p : built) {
      if (!names.insert(p->name).second) {
        engine::FieldScope scope(ctx, "walls");
        ctx.Fail("two pieces named '" + p->name + "'");
      }
    }
  }

  Bounds inside;
  for (const Stop& s : stops) {
    if (s.point) inside.Take(*s.point);
    if (const auto& arc = s.arc) {
      for (int i = 0; i <= arc->pieces; ++i) {
        const double at = Radians(arc->from + (arc->to - arc->from) * i / arc->pieces);
        inside.Take({arc->center.x + arc->radius * std::cos(at),
                     arc->center.y + arc->radius * std::sin(at)});
      }
    }
  }

  Json model = Json::array();
  const bool drawnOutline = pod.wallMesh == "outline";
  if (drawnOutline) {
    std::vector<const Piece*> faces;
    for (const Piece& p : chain) faces.push_back(&p);
    Check(!faces.empty(), ctx, "wallMesh", "there are no walls to draw as an outline");
    model.push_back({{"name", "Wall"},
                     {"layer", "Pod"},
                     {"components", Json::array({Json{{"type", "MeshFilter"},
                                                      {"mesh", "outline"},
                                                      {"points", FaceOutline(faces)},
                                                      {"depth", pod.depth}},
                                                 Json{{"type", "MeshRenderer"},
                                                      {"material", "materials/PodWall"}}})}});
  }
  for (const Piece* p : built) {
    const bool isPart = p >= parts.data() && p < parts.data() + parts.size();
    model.push_back(PieceObject(*p, pod.depth, !drawnOutline || isPart));
  }

  // Trims: a rim on top of each end of the outline, then any others.
  std::vector<Trim> trims;
  if (pod.rims) {
    Check(pod.rims->size() == 2, ctx, "rims", "expected [left rim, right rim]");
    trims.push_back({"RimLeft", (*pod.rims)[0], 0.34});
    trims.push_back({"RimRight", (*pod.rims)[1], 0.34});
  } else {
    const Point first = *stops.front().point;
    const Point last = *stops.back().point;
    const double half = pod.thickness / 2;
    trims.push_back({"RimLeft", {OnGrid(first.x - half), OnGrid(first.y)}, 0.34});
    trims.push_back({"RimRight", {OnGrid(last.x + half), OnGrid(last.y)}, 0.34});
  }
  trims.insert(trims.end(), pod.trims.begin(), pod.trims.end());
  const Back back = pod.back.value_or(
      Back{{0, OnGrid((inside.bottom + inside.top) / 2)},
           {OnGrid(inside.right - inside.left), OnGrid(inside.top - inside.bottom)}});
  Json paint = Json::array();
  paint.push_back(MeshObject("Back", Vec(back.position.x, back.position.y, kBackZ),
                             Vec(back.size.x, back.size.y, 1), "quad", "materials/PodPaint"));
  for (const Trim& t : trims) {
    paint.push_back(MeshObject(t.name, Vec(t.position.x, t.position.y, kTrimZ),
                               Vec(t.width, kTrimHeight, kTrimDepth), "roundedbox:0.02",
                               "materials/PodTrim"));
  }

  // Everything the pod draws, as it leans, for the camera.
  Bounds drawn;
  const double leanCos = std::cos(Radians(pod.lean));
  const double leanSin = std::sin(Radians(pod.lean));
  const auto takeDrawn = [&](Point p) {
    drawn.Take({p.x * leanCos - p.y * leanSin, p.x * leanSin + p.y * leanCos});
  };
  for (const Piece* p : built) {
    const Point u{std::cos(Radians(p->angle)), std::sin(Radians(p->angle))};
    for (double along : {-0.5, 0.5}) {
      for (double across : {-0.5, 0.5}) {
        takeDrawn({p->center.x + u.x * along * p->length - u.y * across * p->thickness,
                   p->center.y + u.y * along * p->length + u.x * across * p->thickness});
      }
    }
  }
  for (const Trim& t : trims) {
    for (double side : {-0.5, 0.5}) {
      for (double rise : {-0.5, 0.5})
        takeDrawn({t.position.x + side * t.width, t.position.y + rise * kTrimHeight});
    }
  }
  const Camera camera = pod.camera.value_or(DefaultFraming(drawn));
  const Point spawn = pod.spawnPoint.value_or(Point{0, OnGrid(inside.top + kSpawnAbove)});
  const std::string& root = pod.name;
  Json made = {
      {"name", root},
      {"layer", "Pod"},
      {"components", Json::array({Json{{"type", "Pod"},
                                       {"podCamera", root + "/Camera"},
                                       {"spawnPoint", root + "/SpawnPoint"},
                                       {"paintObject", root + "/Paint"},
                                       {"modelObject", root + "/Model"},
                                       {"backPanel", root + "/Paint/Back"}}})},
      {"children",
       Json::array({Json{{"name", "Camera"},
                         {"position", Vec(0, camera.height, kCameraZ)},
                         {"components",
                          Json::array({Json{{"type", "Camera"},
                                            {"fieldOfView", camera.fieldOfView},
                                            {"depth", 1},
                                            {"clearFlags", "Depth"},
                                            {"cullingMask", Json::array({"Default", "Pod", "Ball",
                                                                         "Effect"})}}})}},
                    Json{{"name", "SpawnPoint"}, {"position", Vec(spawn.x, spawn.y, 0)}},
                    Json{{"name", "Paint"},
                         {"layer", "Pod"},
                         {"rotation", Vec(0, 0, pod.lean)},
                         {"children", std::move(paint)}},
                    Json{{"name", "Model"},
                         {"layer", "Pod"},
                         {"rotation", Vec(0, 0, pod.lean)},
                         {"children", std::move(model)}}})}};
  if (!pod.comment.empty()) made["comment"] = pod.comment;
  return made;
}
