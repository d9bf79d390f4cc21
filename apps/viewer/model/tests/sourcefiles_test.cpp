/*
 * Checks source files with the registry that lists them, the object set and the block registry. A
 * source file enters the registry given to its constructor and leaves it when destroyed, so the
 * registry is declared before the files. Components reach a file from either side, and the
 * registry's lists by kind follow from what the files hold.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mvviewer/components.h"
#include "mvviewer/sourcefiles.h"
#include "strings_env.h"

namespace {

TEST(SourceFiles, NameOfAPath) {
  // A slash wins over a backslash: p\q/r\s.c is cut after the slash and gives r\s.c. A separator
  // at position 0 does not cut, so /c.c stays whole, while one at the end leaves an empty name.
  const struct {
    const wchar_t* path;
    const wchar_t* name;
  } rows[] = {{L"src\\a.c", L"a.c"}, {L"x/y/b.c", L"b.c"}, {L"/c.c", L"/c.c"},
              {L"d.c", L"d.c"},      {L"", L""},           {L"p\\q/r\\s.c", L"r\\s.c"},
              {L"\\e.c", L"\\e.c"},  {L"dir/", L""}};
  CSourceFileRegistry registry;
  for (const auto& row : rows) {
    EXPECT_EQ(CViewerSourceFile::NameOf(row.path), row.name) << Utf8(row.path);
    CViewerSourceFile item(registry, row.path);
    EXPECT_EQ(item.GetName(), row.name);
    EXPECT_EQ(item.GetAlias(), row.path);
  }
  // Every item was destroyed at the end of its pass and took itself out.
  EXPECT_EQ(registry.Size(), 0u);
}

// Takes ownership of the iterator. Null gives an empty vector, so a caller that must tell null
// from no elements has to test the pointer itself.
std::vector<CViewerSourceFile*> Items(CIterator<CViewerSourceFile*>* raw) {
  std::unique_ptr<CIterator<CViewerSourceFile*>> it(raw);
  std::vector<CViewerSourceFile*> out;
  while (it && it->HasNext()) out.push_back(it->Next());
  return out;
}

TEST(SourceFiles, ComponentsAndTheListsByKind) {
  CSourceFileRegistry registry;
  EXPECT_EQ(registry.NewSourceFileList(6), nullptr);
  auto shared = std::make_unique<CViewerSourceFile>(registry, L"src/a.c");
  auto classesOnly = std::make_unique<CViewerSourceFile>(registry, L"src/b.c");
  auto empty = std::make_unique<CViewerSourceFile>(registry, L"src/c.c");
  CFunction function;
  CClass cls, other;
  EXPECT_EQ(shared->AddComponent(&function), 1);
  EXPECT_EQ(shared->AddComponent(&cls), 1);
  EXPECT_EQ(classesOnly->AddComponent(&other), 1);
  // A component records its file itself.
  CFunction second;
  second.SetSourceFile(shared.get());
  EXPECT_EQ(second.GetSourceFile(), shared.get());
  // The two are function, added through the file, and second, which was given the file; cls does
  // not count.
  EXPECT_EQ(shared->GetFunctionCount(), 2);

  EXPECT_EQ(Items(registry.NewSourceFileList(kComponentKindFunction)),
            (std::vector<CViewerSourceFile*>{shared.get()}));
  EXPECT_EQ(Items(registry.NewSourceFileList(kComponentKindClass)),
            (std::vector<CViewerSourceFile*>{shared.get(), classesOnly.get()}));
  EXPECT_TRUE(Items(registry.NewSourceFileList(0)).empty());

  std::unique_ptr<CIterator<CComponent*>> components(shared->NewComponentIterator());
  EXPECT_EQ(components->Count(), 3);
  EXPECT_TRUE(components->Contains(&cls));
  EXPECT_EQ(components->Next(), &function);

  // The results match the components of that kind still left, not success: second remains after
  // function goes, which gives 1, but no class remains after cls.
  EXPECT_EQ(shared->RemoveComponent(&function), 1);
  EXPECT_EQ(shared->RemoveComponent(&cls), 0);
  EXPECT_EQ(shared->RemoveComponent(&cls), 0);  // not there any more
  EXPECT_EQ(registry.FindSourceFile(L"src/b.c"), classesOnly.get());
  // The lookup is case-sensitive.
  EXPECT_EQ(registry.FindSourceFile(L"SRC/b.c"), nullptr);
  empty.reset();
  EXPECT_EQ(registry.Size(), 2u);
}

TEST(ObjectSet, InsertionOrderWithoutOwnership) {
  CFunction a, b;
  CObjectSet set;
  set.Add(&a);
  set.Add(&b);
  // A repeated object is a further entry: the set is now a, b, a. Remove takes the first a, which
  // leaves b, a.
  set.Add(&a);
  EXPECT_TRUE(set.Contains(&b));
  set.Remove(&a);
  std::unique_ptr<CIterator<CObject*>> it(set.NewIterator());
  EXPECT_EQ(it->Count(), 2);
  EXPECT_EQ(it->Next(), &b);
  EXPECT_EQ(it->Next(), &a);
  set.RemoveAll();
  EXPECT_FALSE(set.Contains(&b));
}

TEST(BlockRegistry, EveryBlockIsFreedOnce) {
  CBlockRegistry registry;
  registry.FreeRegisteredBlocks();  // nothing recorded: nothing happens
  void* kept = registry.Allocate(16);
  void* freedByOwner = registry.Allocate(8);
  void* freedHere = registry.Allocate(4);
  ASSERT_TRUE(kept && freedByOwner && freedHere);
  EXPECT_EQ(registry.SizeOf(kept), 16u);
  // Byte 15 is the last of the 16, so the block was cleared to its end.
  EXPECT_EQ(static_cast<unsigned char*>(kept)[15], 0);
  // A block freed and forgotten is not freed again (ASan reports a double free).
  registry.ForgetBlock(freedByOwner);
  std::free(freedByOwner);
  registry.Free(freedHere);
  // The first call dropped the record, so this one finds nothing to free.
  registry.Free(freedHere);
  int onTheStack = 0;
  registry.ForgetBlock(&onTheStack);
  registry.Free(&onTheStack);  // never recorded: left alone
  EXPECT_EQ(registry.Size(), 1u);
  registry.FreeRegisteredBlocks();
  EXPECT_EQ(registry.Size(), 0u);
  registry.FreeRegisteredBlocks();
  // What is still recorded when the registry goes is freed then.
  std::memset(registry.Allocate(32), 1, 32);
}

}  // namespace
