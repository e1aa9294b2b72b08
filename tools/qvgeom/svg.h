// A small SVG writer for the tool: a figure of panels, each drawn in its own world coordinates
// at one scale in x and y, with axes and ticks, a legend that explains every colour, dash and
// mark of the panel, and labels set in free space (tested against the drawn curves, marks and
// the other labels, with a leader line when a label had to move away from its point).
#pragma once

#include <qvgeom2d/base.h>

#include <string>
#include <vector>

namespace qvgeom {

// The kinds of mark; each kind used in a panel is explained by an entry of its legend.
enum class Mark { dot, ring, square, cross, diamond };

struct Pen {
  std::string colour;
  bool dashed = false;
  double width = 1.6;
};

class Svg {
 public:
  // Starts a new panel; later shapes go into it. The plot area is 334 by 290 pixels unless
  // given.
  void panel(std::string title);
  void panel(std::string title, double plot_width, double plot_height);
  // A curve through the points. `legend` is the text of its legend entry: shapes given the
  // same text share one entry, whose sample shows each of their pens and marks. An `arrow`
  // above 0 puts an arrowhead (the curve's direction) at that fraction of its drawn length.
  // A `title` is shown when the pointer rests on the shape (an SVG <title>).
  void curve(const std::vector<GPosition2d>& points, const Pen& pen, const std::string& legend,
             bool closed = false, double arrow = 0, const std::string& title = "");
  void box(const GBox2d& box, const Pen& pen, const std::string& legend);
  void mark(GPosition2d at, Mark kind, const std::string& colour, const std::string& legend,
            const std::string& title = "");
  // Names a point: the text is set in free space near it.
  void label(GPosition2d at, const std::string& text);
  void caption(std::string text) { caption_ = std::move(text); }
  // Writes the figure; false when the file cannot be written.
  bool write(const std::string& path) const;

 private:
  struct Shape {
    enum Kind { line, point } kind;
    std::vector<GPosition2d> points;
    Pen pen;
    Mark mark = Mark::dot;
    bool closed = false;
    double arrow = 0;
    std::string title;
  };
  // One item of a legend entry's sample: a stroke (with its arrowhead) or a mark.
  struct Sample {
    bool is_mark;
    Pen pen;
    Mark mark;
    bool arrow;
  };
  struct Entry {
    std::string text;
    std::vector<Sample> samples;
  };
  struct Label {
    GPosition2d at;
    std::string text;
  };
  struct Panel {
    std::string title;
    std::vector<Shape> shapes;
    std::vector<Entry> legend;
    std::vector<Label> labels;
    double plot_width;
    double plot_height;
  };
  Panel& current();
  void enter(const std::string& text, const Sample& sample);
  static double frame_width(const Panel& p);
  static double legend_top(const Panel& p);
  static void write_panel(std::string& out, const Panel& p, double ox, double oy, double height);
  std::vector<Panel> panels_;
  std::string caption_;
};

// The estimated width in pixels of a text in the figure's sans-serif face at `size` pixels.
double text_width(const std::string& text, double size);

}  // namespace qvgeom
