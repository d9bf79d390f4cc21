// Tree-coordinate recorder: the span of printed text that each node produced, as a tree of
// packed span records, with lookups from positions to nodes and back.
//
// A span record is {header, node, children...} in the compact form (relative start and length
// below 4096, fewer than 64 children): header = length << 20 | start << 8 | count << 2.
// Otherwise the long form: header = count << 2 | 2, then node, start, length, children.
#include <cstdint>
#include <vector>

#include <treekit/pp.h>
#include <vmcore/mem.h>

namespace {

typedef std::uintptr_t Word;

struct Span {
  Word* words;
  std::size_t size;
};

bool IsLong(const Word* r) { return (r[0] & 2) != 0; }
int Count(const Word* r) {
  return IsLong(r) ? static_cast<int>(r[0] >> 2) : static_cast<int>((r[0] >> 2) & 0x3F);
}
VTP_TreeP Node(const Word* r) { return reinterpret_cast<VTP_TreeP>(r[1]); }
int Start(const Word* r) {
  return IsLong(r) ? static_cast<int>(r[2]) : static_cast<int>((r[0] >> 8) & 0xFFF);
}
int Length(const Word* r) {
  return IsLong(r) ? static_cast<int>(r[3]) : static_cast<int>((r[0] >> 20) & 0xFFF);
}
const Word* Child(const Word* r, int i) {
  return reinterpret_cast<const Word*>(r[(IsLong(r) ? 4 : 2) + static_cast<std::size_t>(i)]);
}

}  // namespace

struct PP_TreeCoordS {
  std::vector<Span> finished;
  std::vector<int> starts;
  std::vector<std::size_t> marks;
  std::vector<VTP_TreeP> nodes;
  std::vector<Span> all;  // every record made, for destruction
  const Word* root = nullptr;
  int base = 0;

  ~PP_TreeCoordS() {
    for (Span& s : all) delete[] s.words;
  }
};

PP_TreeCoordP PP_TreeCoordCreate() { return new PP_TreeCoordS(); }

void PP_TreeCoordStartStack(PP_TreeCoordP r, int position) {
  r->finished.clear();
  r->starts.clear();
  r->marks.clear();
  r->nodes.clear();
  for (Span& s : r->all) delete[] s.words;
  r->all.clear();
  r->root = nullptr;
  r->base = position;
  PP_TreeCoordPush(r, nullptr, position);
}

void PP_TreeCoordPush(void* recorder, VTP_TreeP node, int position) {
  if (recorder == nullptr) return;
  auto* r = static_cast<PP_TreeCoordP>(recorder);
  r->starts.push_back(position);
  r->marks.push_back(r->finished.size());
  r->nodes.push_back(node);
}

void PP_TreeCoordPop(void* recorder, int position) {
  if (recorder == nullptr) return;
  auto* r = static_cast<PP_TreeCoordP>(recorder);
  if (r->nodes.empty()) return;  // more pops than pushes: nothing open
  VTP_TreeP node = r->nodes.back();
  int start = r->starts.back();
  std::size_t mark = r->marks.back();
  r->nodes.pop_back();
  r->starts.pop_back();
  r->marks.pop_back();
  int parentStart = r->starts.empty() ? r->base : r->starts.back();
  Word relative = static_cast<Word>(start - parentStart);
  Word length = static_cast<Word>(position - start);
  std::size_t count = r->finished.size() - mark;
  bool compact = relative < 4096 && length < 4096 && count < 64;
  std::size_t head = compact ? 2 : 4;
  Span span{new Word[head + count], head + count};
  Word* w = span.words;
  if (compact) {
    w[0] = length << 20 | relative << 8 | static_cast<Word>(count) << 2;
  } else {
    w[0] = static_cast<Word>(count) << 2 | 2;
    w[2] = relative;
    w[3] = length;
  }
  w[1] = reinterpret_cast<Word>(node);
  for (std::size_t i = 0; i < count; ++i)
    w[head + i] = reinterpret_cast<Word>(r->finished[mark + i].words);
  r->finished.resize(mark);
  r->all.push_back(span);
  r->finished.push_back(span);
}

void PP_TreeCoordEndStack(PP_TreeCoordP r) {
  r->root = r->finished.empty() ? nullptr : r->finished.back().words;
  r->finished = {};
  r->starts = {};
  r->marks = {};
  r->nodes = {};
}

void PP_TreeCoordDestroy(PP_TreeCoordP r) { delete r; }

PP_TreeCoordPathP PP_TreeCoordPathCreate(int count) {
  if (count < 0) count = 0;
  std::size_t size =
      sizeof(PP_TreeCoordPathS) + sizeof(VTP_TreeP) * static_cast<std::size_t>(count);
  auto* path = static_cast<PP_TreeCoordPathP>(Mem_AllocSizeSpace(size, _mem_space));
  path->count = count;
  return path;
}

void PP_TreeCoordPathDestroy(PP_TreeCoordPathP path) {
  if (path == nullptr) return;
  std::size_t size =
      sizeof(PP_TreeCoordPathS) + sizeof(VTP_TreeP) * static_cast<std::size_t>(path->count);
  Mem_FreeSizeSpace(path, size, _mem_space);
}

PP_TreeCoordPathP PP_TreeCoordPathFromPos(PP_TreeCoordP r, int position, int length) {
  if (r->root == nullptr) return nullptr;
  int at = position - r->base;
  if (at < 0) return nullptr;
  at -= Start(r->root);
  if (at < 0 || at + length > Length(r->root)) return nullptr;
  std::vector<const Word*> chain{r->root};
  const Word* span = r->root;
  for (;;) {
    const Word* into = nullptr;
    for (int i = 0; i < Count(span); ++i) {
      const Word* c = Child(span, i);
      int cs = Start(c), ce = cs + Length(c);
      if (cs > at) break;
      if (ce < at || (ce == at && length > 0)) continue;
      if (at + length <= ce) into = c;
      break;
    }
    if (into == nullptr) break;
    at -= Start(into);
    span = into;
    chain.push_back(span);
  }
  // Only the separate trees along the chain are named, then the innermost node.
  std::vector<VTP_TreeP> nodes;
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    VTP_TreeP n = Node(chain[i]), below = Node(chain[i + 1]);
    if (n == nullptr) continue;
    if (below == n || VTP_TreeIsParent(n, below)) continue;
    nodes.push_back(n);
  }
  if (Node(chain.back()) != nullptr) nodes.push_back(Node(chain.back()));
  PP_TreeCoordPathP path = PP_TreeCoordPathCreate(static_cast<int>(nodes.size()));
  for (std::size_t i = 0; i < nodes.size(); ++i) path->nodes[i] = nodes[i];
  return path;
}

int PP_TreeCoordPathToPos(PP_TreeCoordP r, PP_TreeCoordPathP path, int* position, int* length) {
  if (r->root == nullptr || path == nullptr || path->count <= 0) return 0;
  const Word* span = r->root;
  int at = Start(span);
  for (int k = 0; k < path->count; ++k) {
    VTP_TreeP target = path->nodes[k];
    while (Node(span) != target) {
      const Word* next = nullptr;
      for (int i = 0; i < Count(span) && next == nullptr; ++i) {
        const Word* c = Child(span, i);
        VTP_TreeP n = Node(c);
        if (n == target || (n != nullptr && VTP_TreeIsParent(n, target))) next = c;
      }
      if (next == nullptr) return 0;
      at += Start(next);
      span = next;
    }
  }
  *position = r->base + at;
  *length = Length(span);
  return 1;
}
