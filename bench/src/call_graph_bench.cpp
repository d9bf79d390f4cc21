// Laying out and drawing the call graph of every function of one static archive's model to an
// SVG document, beside Graphviz dot laying out and writing the same graph, written as DOT, to
// SVG; round by round in one process.
//   mrv_call_graph_bench <archive.sta> <work dir> [rounds (3)]
// Ours: the graph builder (Build, BuildViewGraph), the graph view's layout (sizes, one box per
// placed node, labels), its drawing as a picture and the picture written as SVG. dot: the
// DOT text written, then "dot -Tsvg". Prints both median times, the ratio and peak memory.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive_functions.h"
#include "bench_support.h"
#include "mvlayout/graph_builder.h"
#include "mvshell/call_graph_view.h"
#include "mvshell/paths.h"
#include "mvviewer/elements.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "winkit/qt_dc.h"

namespace {

using mrv::bench::Clock;
using mrv::bench::Seconds;

// The graph view over one builder, without document: the options' defaults.
class BenchGraphView : public mvshell::CCallGraphView {
 public:
  explicit BenchGraphView(CGraphBuilder& builder) : builder_(builder) {}
  CGraphBuilder* GetGraphBuilder() const override { return &builder_; }

 private:
  CGraphBuilder& builder_;
};

// The drawing as the view's picture, written as an SVG document; its size in bytes, 0 when it
// could not be written.
std::size_t DrawSvg(BenchGraphView& view, const winkit::QtFonts& fonts,
                    const winkit::FontMetrics& metrics, const std::string& path) {
  const std::optional<winkit::Picture> picture = view.CreateMetafile();
  if (!picture) return 0;
  const winkit::Size size = mvshell::ShrinkExtent(
      mvshell::NormalizeExtent({view.GetDrawingRect().right, view.GetDrawingRect().bottom}));
  std::string error;
  if (!winkit::SavePictureSvg(*picture, size, fonts, metrics, path, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 0;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

// The same graph for dot: one node per view node (by element number), one edge per view arc.
void WriteDot(const CGraphBuilder& builder, const std::string& path) {
  std::ofstream out(path);
  out << "digraph calls {\n  node [shape=box];\n";
  const std::unique_ptr<CIterator<CCallNode*>> nodes(builder.NewViewNodeIterator());
  while (nodes && nodes->HasNext()) {
    const CCallNode* node = nodes->Next();
    const CDomainElement* e = node->GetElement();
    if (!e) continue;
    out << "  n" << e->GetNumber() << " [label=\"" << mvshell::Narrow(e->GetName()) << "\"];\n";
  }
  const std::unique_ptr<CIterator<CGraphArc*>> arcs(builder.NewViewArcIterator());
  while (arcs && arcs->HasNext()) {
    const CGraphArc* arc = arcs->Next();
    const CDomainElement* a = arc->GetSource() ? arc->GetSource()->GetElement() : nullptr;
    const CDomainElement* b = arc->GetTarget() ? arc->GetTarget()->GetElement() : nullptr;
    if (a && b) out << "  n" << a->GetNumber() << " -> n" << b->GetNumber() << ";\n";
  }
  out << "}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <archive.sta> <work dir> [rounds]\n", argv[0]);
    return 2;
  }
  const std::string work = argv[2];
  const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 3;
  QApplication app(argc, argv);
  NubModule* strings = mvviewer::LoadViewerStrings();
  (void)strings;
  const winkit::QtFonts fonts;
  const winkit::QtFontMetrics metrics(fonts);

  mrv::test::FunctionProject project;
  if (!mrv::bench::LoadArchiveFunctions(project, argv[1])) return 1;
  std::vector<CComponent*> functions = project.Functions();
  CVectorIterator<CComponent*> all(functions);
  CWorkSpace workspace(&project, &all, kWorkspaceKindFunction);
  std::printf("%zu functions, %d calls\n", functions.size(), project.GetCallRelationCount());

  std::vector<double> ours;
  std::vector<double> dots;
  double dotPeak = 0;
  bool dotOk = true;
  std::size_t svgBytes = 0;
  int levels = 0;
  std::size_t boxes = 0;
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    CGraphBuilder builder;
    builder.Build(workspace);
    builder.BuildViewGraph();
    {
      BenchGraphView view(builder);
      view.resize(1000, 800);
      view.RefreshView();
      svgBytes = DrawSvg(view, fonts, metrics, work + "/ours.svg");
      boxes = view.GetShapes().size();
    }
    ours.push_back(Seconds(start));
    levels = builder.GetMaxLevel();

    start = Clock::now();
    WriteDot(builder, work + "/graph.dot");
    const mrv::bench::Child dot =
        mrv::bench::RunChild({"dot", "-Tsvg", work + "/graph.dot"}, work + "/dot.svg");
    dots.push_back(Seconds(start));
    dotPeak = std::max(dotPeak, dot.peakMb);
    dotOk = dotOk && dot.ok;
  }
  const double mine = mrv::bench::Median(ours);
  const double theirs = mrv::bench::Median(dots);
  std::printf("graph: %zu boxes on %d levels, our SVG %zu bytes\n", boxes, levels, svgBytes);
  std::printf("ours (layout and SVG): %.3f s median of %d, peak %.1f MB\n", mine, rounds,
              mrv::bench::PeakMegabytes());
  std::printf("dot -Tsvg (DOT written and laid out): %.3f s median, peak %.1f MB%s\n", theirs,
              dotPeak, dotOk ? "" : " (dot failed)");
  std::printf("ratio ours/dot: %.3f (target: at most 1)\n", theirs > 0 ? mine / theirs : 0.0);
  return dotOk ? 0 : 1;
}
