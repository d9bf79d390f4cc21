/*
 * Answers look-ups over the components of a source file and over the source files of a static file
 * by walking their position lists, and puts both lists in name order. The component searches share
 * one walker that returns the first match in list order, so later duplicates go unseen. The MC/DC
 * test and the sort of a static file call the source file's own versions on the files they walk.
 */
#include "exchange_sort.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/rule.h"
#include "mvdata/sourcefile.h"
#include "mvdata/staticfile.h"
#include "span.h"

namespace {

// A null name compares as empty text, so a search for null matches a component whose name is
// empty.
bool Same(const SString& a, const char16_t* b) { return a == std::u16string_view(b ? b : u""); }

template <class Pred>
CMvComponent* FirstComponent(const CMvSourceFile& file, Pred pred) {
  for (MvPosition p = file.GetFirstComponentPosition(); p;) {
    CMvComponent* c = file.GetNextComponent(p);
    if (pred(*c)) return c;
  }
  return nullptr;
}

}  // namespace

// Returns 0 without a call when no language is linked, so the caller cannot tell that from a
// callback that returned 0.
int CMvSourceFile::MapLanguage(int (*callback)(CEntity*, void*), void* data) {
  return m_pLanguage ? callback(m_pLanguage, data) : 0;
}

CMvComponent* CMvSourceFile::FindComponent(const char16_t* name) const {
  return FirstComponent(*this, [&](const CMvComponent& c) { return Same(c.GetName(), name); });
}

CMvComponent* CMvSourceFile::FindComponent(const char16_t*, int start, int end) const {
  // The name is ignored: the span alone decides, and only functions and classes can match.
  return FirstComponent(*this, [&](const CMvComponent& c) {
    return (c.IsFctComponent() || c.IsClass()) && c.GetStart() == start &&
           c.GetLength() == MvSpanLength(start, end);
  });
}

CMvComponent* CMvSourceFile::FindComponent(int ordinal) const {
  return FirstComponent(*this, [&](const CMvComponent& c) { return c.GetOrdinal() == ordinal; });
}

CMvComponent* CMvSourceFile::FindSigComponent(const char16_t* signature) const {
  return FirstComponent(*this, [&](const CMvComponent& c) {
    // IsClass must be tested first, because the cast holds only for a class.
    return c.IsClass() && Same(static_cast<const CMvClass&>(c).GetSignature(), signature);
  });
}

int CMvSourceFile::GetFctComponentCount() const {
  int count = 0;
  for (MvPosition p = GetFirstComponentPosition(); p;)
    count += GetNextComponent(p)->IsFctComponent();
  return count;
}

bool CMvSourceFile::HasMcdc() const {
  return FirstComponent(*this, [](const CMvComponent& c) {
           return c.IsFctComponent() && static_cast<const CMvFctComponent&>(c).HasMcdc();
         }) != nullptr;
}

bool CMvStaticFile::HasMcdc() const {
  for (MvPosition p = GetFirstSourceFilePosition(); p;)
    if (GetNextSourceFile(p)->HasMcdc()) return true;
  return false;
}

void CMvSourceFile::SortComponent() {
  ExchangeSort(m_lComponent, [](const CMvComponent* c) -> const SString& { return c->GetName(); });
}

void CMvStaticFile::SortSourceFile() {
  for (MvPosition p = GetFirstSourceFilePosition(); p;) GetNextSourceFile(p)->SortComponent();
  // Files are ordered by what follows the last slash, so a tail of "b/a.c" sorts as "a.c".
  ExchangeSort(m_lSourceFile, [](const CMvSourceFile* f) {
    std::u16string_view tail(f->pathName.GetTail());
    if (auto slash = tail.rfind(u'/'); slash != tail.npos) tail.remove_prefix(slash + 1);
    return tail;
  });
}

int CMvRule::MapBasicRule(int (*callback)(CEntity*, void*), void* data) {
  return m_pBasicRule ? callback(m_pBasicRule, data) : 0;
}
