// Helpers of generated printing rules: terminals, texts with line feeds, the default rule, and
// the attribute cache.
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <treekit/pp.h>

namespace {

constexpr PP_SepS kSepH1 = {PP_SEP_H, 1, 0, 0};

// One v separator per run length of line feeds, kept for the life of the process. Streams of
// several threads may ask at once; texts with line feeds are few.
PP_SepP LineFeeds(int n) {
  static std::mutex lock;
  static std::map<int, std::unique_ptr<PP_SepS>> made;
  std::lock_guard<std::mutex> guard(lock);
  std::unique_ptr<PP_SepS>& sep = made[n];
  if (sep == nullptr)
    sep = std::make_unique<PP_SepS>(PP_SepS{PP_SEP_V, 0, static_cast<short>(n - 1), 0});
  return sep.get();
}

}  // namespace

void PP_Terminal(PP_StreamP s, const char* text, PP_Context cont, PP_ContextDataP data) {
  s->operations->putSep(s, nullptr, cont, data);
  s->operations->putText(s, text, cont, data);
}

void PP_PutNLString(PP_StreamP s, const char* text, PP_Context cont, PP_ContextDataP data) {
  const char* p = text;
  std::string piece;
  while (*p != '\0') {
    const char* end = std::strchr(p, '\n');
    if (end == nullptr) end = p + std::strlen(p);
    if (end > p) {
      piece.assign(p, static_cast<std::size_t>(end - p));
      s->operations->putText(s, piece.c_str(), cont, data);
    }
    p = end;
    int feeds = 0;
    while (*p == '\n') {
      ++feeds;
      ++p;
    }
    if (feeds == 0) continue;
    s->operations->putSep(s, LineFeeds(feeds), cont, data);
    // A stream that applies separators only when asked (the quick stream) breaks here too;
    // the box stream keeps the line-feed separator pending for the next piece.
    if (*p != '\0') s->operations->putSep(s, nullptr, cont, data);
  }
}

void PP_Default(PP_StreamP s, PP_DispatchP pp, VTP_TreeP tree, PP_Context cont, int holo) {
  PP_TreeCoordPush(s->udata, tree, s->length);
  s->operations->openBox(s, &kSepH1, cont, nullptr);
  PP_Terminal(s, "<<<", cont, nullptr);
  s->operations->putSep(s, &kSepH1, cont, nullptr);
  PP_Terminal(s, VTP_TreeOperator(tree)->name, cont, nullptr);
  VTP_OperatorP op = VTP_TreeOperator(tree);
  if (!VTP_OperatorIsAtom(op)) {
    int n = VTP_TreeLength(tree);
    for (int i = 0; i < n; ++i) {
      VTP_TreeP child = VTP_TreeDown(tree, i);
      if (child != nullptr) PP_CallRule(pp, s, child, 0, holo - 1);
    }
  }
  s->operations->putSep(s, &kSepH1, cont, nullptr);
  PP_Terminal(s, ">>>", cont, nullptr);
  s->operations->closeBox(s);
  PP_TreeCoordPop(s->udata, s->length);
}

// ---- attribute cache ----

struct PP_AttrCacheS {
  struct Entry {
    std::intptr_t valueKey;
    void* datum;
  };
  struct Bucket {
    std::intptr_t key;
    std::list<Entry> chain;
  };
  std::list<Bucket> buckets;

  Bucket* Find(std::intptr_t key) {
    for (Bucket& b : buckets)
      if (b.key == key) return &b;
    return nullptr;
  }
};

PP_AttrCacheP PP_AttrCacheCreate() { return new PP_AttrCacheS(); }

void* PP_AttrCacheGet(PP_AttrCacheP cache, std::intptr_t valueKey, std::intptr_t key,
                      void* defaultValue) {
  PP_AttrCacheS::Bucket* b = cache->Find(key);
  if (b == nullptr) return defaultValue;
  for (auto it = b->chain.begin(); it != b->chain.end(); ++it) {
    if (it->valueKey != valueKey) continue;
    // A hit moves to the front of its chain.
    b->chain.splice(b->chain.begin(), b->chain, it);
    return b->chain.front().datum;
  }
  return defaultValue;
}

void PP_AttrCachePut(PP_AttrCacheP cache, std::intptr_t valueKey, std::intptr_t key, void* datum) {
  PP_AttrCacheS::Bucket* b = cache->Find(key);
  if (b == nullptr) {
    cache->buckets.push_back(PP_AttrCacheS::Bucket{key, {}});
    b = &cache->buckets.back();
  }
  b->chain.push_front(PP_AttrCacheS::Entry{valueKey, datum});
}

void PP_AttrCacheDestroy(PP_AttrCacheP cache, PP_AttrReleaseF release, void* userData) {
  if (cache == nullptr) return;
  if (release != nullptr)
    for (auto& b : cache->buckets)
      for (auto& e : b.chain) release(e.datum, userData);
  delete cache;
}
