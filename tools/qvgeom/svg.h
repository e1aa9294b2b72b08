// A small SVG writer for the tool: a figure of panels, each drawn in its own world
// coordinates and scaled to fit its cell.
#pragma once

#include <qvgeom2d/base.h>

#include <string>
#include <vector>

namespace qvgeom {

class Svg {
 public:
  // Starts a new panel; later shapes go into it.
  void panel(std::string title);
  void polyline(const std::vector<GPosition2d>& points, const std::string& colour,
                bool dashed = false, bool closed = false);
  void marker(GPosition2d at, const std::string& colour);
  void label(GPosition2d at, const std::string& text);
  void box(const GBox2d& box, const std::string& colour);
  void caption(std::string text) { caption_ = std::move(text); }
  // Writes the figure; false when the file cannot be written.
  bool write(const std::string& path) const;

 private:
  struct Shape {
    enum Kind { line, point, words } kind;
    std::vector<GPosition2d> points;
    std::string colour;
    std::string text;
    bool dashed = false;
    bool closed = false;
  };
  struct Panel {
    std::string title;
    std::vector<Shape> shapes;
  };
  Panel& current();
  std::vector<Panel> panels_;
  std::string caption_;
};

}  // namespace qvgeom
