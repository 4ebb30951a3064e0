#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace engine {
class ReadContext;
}

// A pod as its author draws it: the inside of its walls as one outline, from the top of the left
// wall down and round to the top of the right wall, and how thick the walls are. Everything the
// pod template holds is made from it: a box collider and a drawn box (or one drawn outline) per
// wall piece, the back panel, the rim trims, the spawn point and the camera's framing.
// Points are in the pod's own frame: x across, y up, the floor's inside usually at y 0.
class PodOutline {
 public:
  struct Point {
    double x = 0;
    double y = 0;
  };

  // A round stretch of the outline, drawn as straight pieces. Angles are directions from the
  // centre in degrees (-90 is straight down), walked from `from` to `to`.
  struct Arc {
    Point center;
    double radius = 0;  // of the inside face
    double from = 0;
    double to = 0;
    int pieces = 0;
    std::string name;  // the pieces are NAME0, NAME1, ...
    // How long each piece is drawn; by default the pieces' outer faces just meet.
    std::optional<double> pieceLength;
    // The collider's share of a piece's length.
    double colliderLength = 1;

    template <class F>
    static void Fields(F& f) {
      f.Field("center", &Arc::center);
      f.Field("radius", &Arc::radius);
      f.Field("from", &Arc::from);
      f.Field("to", &Arc::to);
      f.Field("pieces", &Arc::pieces);
      f.Field("name", &Arc::name);
      f.Field("pieceLength", &Arc::pieceLength);
      f.Field("colliderLength", &Arc::colliderLength);
    }
  };

  // One stop of the outline: a corner, or an arc that the walls on either side end beside.
  struct Stop {
    std::optional<Point> point;
    std::optional<Arc> arc;
  };

  // The straight wall between two corners of the outline, in outline order.
  struct Wall {
    std::string name;
    // How far the wall reaches past its start and its end corner. By default it reaches one
    // thickness past a corner where another straight wall meets it (so the outside corner is
    // filled) and not at all past a free end.
    std::optional<std::vector<double>> reach;
    // No piece here: something else (a part) stands in for this stretch.
    bool skip = false;

    template <class F>
    static void Fields(F& f) {
      f.Field("name", &Wall::name);
      f.Field("reach", &Wall::reach);
      f.Field("skip", &Wall::skip);
    }
  };

  // A plate that stands inside the pod (a ledge, a pillar, a step), centred on the line from
  // `from` to `to`.
  struct Part {
    std::string name;
    Point from;
    Point to;
    std::optional<double> thickness;

    template <class F>
    static void Fields(F& f) {
      f.Field("name", &Part::name);
      f.Field("from", &Part::from);
      f.Field("to", &Part::to);
      f.Field("thickness", &Part::thickness);
    }
  };

  // A trim in front of the pod (the rims, or a pillar's top), `width` across.
  struct Trim {
    std::string name;
    Point position;
    double width = 0.34;

    template <class F>
    static void Fields(F& f) {
      f.Field("name", &Trim::name);
      f.Field("position", &Trim::position);
      f.Field("width", &Trim::width);
    }
  };

  struct Back {
    Point position;
    Point size;

    template <class F>
    static void Fields(F& f) {
      f.Field("position", &Back::position);
      f.Field("size", &Back::size);
    }
  };

  struct Camera {
    double height = 0;
    double fieldOfView = 0;

    template <class F>
    static void Fields(F& f) {
      f.Field("height", &Camera::height);
      f.Field("fieldOfView", &Camera::fieldOfView);
    }
  };

  std::string maker;
  std::string name;
  std::string comment;
  double thickness = 0.22;
  double depth = 1.5;
  // Degrees the whole pod leans about its origin (negative: to the right).
  double lean = 0;
  std::vector<Stop> outline;
  std::vector<Wall> walls;
  // The order the pieces are made in, by name; by default from the middle of the outline out,
  // a piece on the left before its partner on the right, then the parts.
  std::vector<std::string> order;
  std::vector<Part> parts;
  // "boxes": each piece is drawn as a rounded box; "outline": the walls are drawn as one outline
  // along the pieces' faces, so a curve shows no notch at its joints.
  std::string wallMesh = "boxes";
  // Where the two rim trims sit; by default on top of the outline's two ends.
  std::optional<std::vector<Point>> rims;
  std::vector<Trim> trims;
  std::optional<Back> back;
  std::optional<Camera> camera;
  std::optional<Point> spawnPoint;

  template <class F>
  static void Fields(F& f) {
    f.Field("maker", &PodOutline::maker);
    f.Field("name", &PodOutline::name);
    f.Field("comment", &PodOutline::comment);
    f.Field("thickness", &PodOutline::thickness);
    f.Field("depth", &PodOutline::depth);
    f.Field("lean", &PodOutline::lean);
    f.Field("outline", &PodOutline::outline);
    f.Field("walls", &PodOutline::walls);
    f.Field("order", &PodOutline::order);
    f.Field("parts", &PodOutline::parts);
    f.Field("wallMesh", &PodOutline::wallMesh);
    f.Field("rims", &PodOutline::rims);
    f.Field("trims", &PodOutline::trims);
    f.Field("back", &PodOutline::back);
    f.Field("camera", &PodOutline::camera);
    f.Field("spawnPoint", &PodOutline::spawnPoint);
  }

  // Reads a pod file and makes the template it describes; a fault names the file and the field.
  static engine::Json MakeTemplate(const engine::Json& source, engine::ReadContext& ctx);
};
