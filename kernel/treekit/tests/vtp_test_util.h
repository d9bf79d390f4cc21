// A small formalism and helpers shared by the kit's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <treekit/vtp.h>

// The fields are handles to kit objects that are made once and shared by the tests, so a test can
// compare operators and frames by pointer. A change made to one of them would show in every later
// test of the process.
struct TestFormalism {
  VTP_FormalismP f;
  VTP_OperatorP integer, name, string, empty;  // atoms: integer, name, string, void
  VTP_OperatorP plus, plus2, triple;           // fixed 2, 2, 3
  VTP_OperatorP seq;                           // list *
  VTP_PhylumP every, expr;
  VTP_FrameP focus;  // integer, controls 1
  VTP_FrameP note;   // tree, controls 3
  VTP_FrameP mark;   // integer, controls 4

  static const TestFormalism& Get() {
    // The static is built at the first call, which is also what runs VTP_Init, so helpers that go
    // through Get() need no set-up of their own.
    static TestFormalism t = Make();
    return t;
  }

 private:
  static TestFormalism Make() {
    VTP_Init();
    TestFormalism t{};
    t.f = VTP_FormalismMake("TEST", 1);
    t.integer = VTP_OperatorMake("int", t.f, 0);
    t.name = VTP_OperatorMake("id", t.f, 0);
    t.string = VTP_OperatorMake("str", t.f, 0);
    t.empty = VTP_OperatorMake("nil", t.f, 0);
    t.plus = VTP_OperatorMake("plus", t.f, 2);
    t.plus2 = VTP_OperatorMake("minus", t.f, 2);
    t.triple = VTP_OperatorMake("triple", t.f, 3);
    t.seq = VTP_OperatorMake("seq", t.f, VTP_LIST0_ARITY);
    t.every = VTP_PhylumMake("EVERY", t.f);
    t.expr = VTP_PhylumMake("EXPR", t.f);
    // The loop sees only operators made so far, so a new operator has to be made above it to be in
    // EVERY. EXPR leaves out seq, yet tests put a seq under plus, so they rely on child edits not
    // checking phylum membership.
    for (int i = 0; i < t.f->operators.count; ++i)
      VTP_PhylumAddOperator(t.every, static_cast<VTP_OperatorP>(t.f->operators.items[i]));
    for (VTP_OperatorP op : {t.integer, t.name, t.string, t.empty, t.plus, t.plus2, t.triple})
      VTP_PhylumAddOperator(t.expr, op);
    // The control bits decide how annotations travel: the tests expect focus (1) to be carried to
    // a copy, and mark (4) to be left behind but compared by VTP_TreeEqual.
    t.focus = VTP_FrameMake("focus", t.f);
    VTP_FrameSetAtomType(t.focus, vtp_at_integer);
    VTP_FrameSetControls(t.focus, 1);
    t.note = VTP_FrameMake("note", t.f);
    VTP_FrameSetAtomType(t.note, vtp_at_tree);
    VTP_FrameSetControls(t.note, 3);
    t.mark = VTP_FrameMake("mark", t.f);
    VTP_FrameSetAtomType(t.mark, vtp_at_integer);
    VTP_FrameSetControls(t.mark, 4);
    VTP_OperatorSetAtomType(t.integer, vtp_at_integer);
    VTP_OperatorSetAtomType(t.name, vtp_at_name);
    VTP_OperatorSetAtomType(t.string, vtp_at_string);
    VTP_OperatorSetAtomType(t.empty, vtp_at_void);
    for (VTP_OperatorP op : {t.plus, t.plus2, t.triple})
      for (int i = 0; i < op->arity; ++i) VTP_OperatorSetNthPhylum(op, t.expr, i);
    VTP_OperatorSetPhylum(t.seq, t.expr);
    return t;
  }
};

inline VTP_TreeP MakeInt(int value) {
  VTP_TreeP t = VTP_TreeMake(TestFormalism::Get().integer);
  // The number is stored in the pointer itself, so there is nothing to free and 0 is the same as a
  // null value. IntOf reverses the cast and is meaningful only for integer nodes.
  VTP_TreeSetAtomValue(t, reinterpret_cast<VTP_AtomP>(static_cast<intptr_t>(value)));
  return t;
}
inline VTP_TreeP MakeName(const char* text) {
  VTP_TreeP t = VTP_TreeMake(TestFormalism::Get().name);
  VTP_TreeSetAtomValue(t, vtp_at_name->fromText(text));
  return t;
}
inline VTP_TreeP MakeString(const char* text) {
  VTP_TreeP t = VTP_TreeMake(TestFormalism::Get().string);
  VTP_TreeSetAtomValue(t, vtp_at_string->fromText(text));
  return t;
}
inline VTP_TreeP MakeFixed(VTP_OperatorP op, std::initializer_list<VTP_TreeP> kids) {
  VTP_TreeP t = VTP_TreeMake(op);
  int i = 0;
  // Ranks are filled from 0, so giving fewer kids than the arity leaves the last slots empty.
  for (VTP_TreeP k : kids) VTP_TreeSetChild(t, k, i++);
  return t;
}
inline VTP_TreeP MakeList(std::initializer_list<VTP_TreeP> kids) {
  VTP_TreeP t = VTP_TreeMake(TestFormalism::Get().seq);
  for (VTP_TreeP k : kids) VTP_TreeAdopt(t, k, -1);
  return t;
}
inline int IntOf(VTP_TreeP t) {
  return static_cast<int>(reinterpret_cast<intptr_t>(VTP_TreeAtomValue(t)));
}

// The kernel exception raised by body (null when none), and its value.
template <class Body>
const Exception_ObjectS* RaisedBy(Body&& body, const void** value = nullptr) {
  const Exception_ObjectS* raised = nullptr;
  Exception_Protect(body, [&] {
    // This runs only when body raises. Otherwise *value is left as it was, so a caller that reuses
    // one variable still sees the value of the previous raise.
    raised = _exception_Raised;
    if (value != nullptr) *value = _exception_Value;
  });
  return raised;
}

// Everything written to a stream by body.
template <class Body>
std::string Captured(Body&& body) {
  char* data = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&data, &size);
  body(f);
  // The stream sets data and size when it is flushed or closed, so the close must come before they
  // are read. The buffer then belongs to the caller and is released with free.
  std::fclose(f);
  std::string out(data, size);
  std::free(data);
  return out;
}

// RAII owner of a root, so that failing assertions do not leak trees.
struct TreeHolder {
  VTP_TreeP tree;
  explicit TreeHolder(VTP_TreeP t) : tree(t) {}
  ~TreeHolder() { VTP_TreeDestroy(tree); }
  TreeHolder(const TreeHolder&) = delete;
  TreeHolder& operator=(const TreeHolder&) = delete;
  operator VTP_TreeP() const { return tree; }
};
