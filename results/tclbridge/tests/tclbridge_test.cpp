// The bridge on a small context of its own: handles, their lifetime, conversions, lists, the
// object commands and the output hook.
#include "tclbridge/tclbridge.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <cinttypes>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "mrv_test/support.h"

namespace {

// Kinds: 1 Shape (abstract), 2 Circle, 3 Box.
struct Shape {
  explicit Shape(int kind) : kind(kind) {}
  // Dropping the bridge's record here is what makes a handle to this object unknown once the
  // object is gone; without it a script could still reach freed memory. Entries in `parts` are
  // borrowed pointers and are not deleted.
  ~Shape() { TclForgetObject(this); }
  Shape(const Shape&) = delete;
  Shape& operator=(const Shape&) = delete;
  int kind;
  int size = 0;
  bool watchable = true;
  std::vector<Shape*> parts;
};

Shape* AsShape(void* object) { return static_cast<Shape*>(object); }

int KindOfShape(void* object) { return AsShape(object)->kind; }
// Ignores the kind and answers from the object alone. A shape with `watchable` false gets an empty
// string instead of a handle.
bool Watch(void* object, int) { return AsShape(object)->watchable; }

TclValue GetSize(void* object) {
  TclValue v;
  v.integer = AsShape(object)->size;
  return v;
}
// A nonzero return tells the bridge that the value was refused. The check comes before the store,
// so `size -1` leaves the old size in place.
int SetSize(void* object, const TclValue& value) {
  if (value.integer < 0) return 1;
  AsShape(object)->size = value.integer;
  return 0;
}
// Stops at the first callback that returns nonzero and hands that value back; 0 means every part
// was visited. The callback must not add or remove parts, since that would invalidate the running
// loop.
long MapParts(void* object, TclMapCallback callback, void* data) {
  for (Shape* part : AsShape(object)->parts) {
    if (long r = callback(part, data)) return r;
  }
  return 0;
}
// Null stands for "no part", which a script sees as an empty result rather than an error.
void* FirstPart(void* object) {
  auto* shape = AsShape(object);
  return shape->parts.empty() ? nullptr : shape->parts.front();
}
// Refuses a direct self link only: the same part may be linked twice, and longer cycles are not
// looked for. A null target would be appended here, so the refusal of `{}` that the script test
// expects has to happen before this call.
int LinkPart(void* object, void* target) {
  if (object == target) return 1;
  AsShape(object)->parts.push_back(AsShape(target));
  return 0;
}

const _AttributeStruct kShapeAttributes[] = {
    {"size", 0, kTclTypeInteger, SetSize, GetSize, CvtFrominteger, 0},
    {},
};
// "first" has a getter but no link function, hence "cannot be set" when a script tries to link it.
// "parts" is read through the map function and written through `LinkPart`. The class rows count
// these two entries without the empty one that ends the table.
const TclAssociation kShapeAssociations[] = {
    {"first", 1, nullptr, FirstPart, nullptr},
    {"parts", 1, MapParts, nullptr, LinkPart},
    {},
};
// Method "Grow" adds its integer word to the size and answers the shape itself.
const TclMethod kShapeMethods[] = {
    {"Grow", 0, 0, 1, nullptr},
    {},
};

// `argv` starts after the method name, so "Grow 3 ignored" arrives as two words, of which the
// second is never read. The work does not depend on which method was named; `method` supplies just
// the usage text and the result kind.
int Invoke(Tcl_Interp* interp, const TclMethod* method, void* object, int argc,
           const char* const argv[]) {
  if (argc < 1) return TclUsage(interp, method->name, " <amount>");
  TclValue amount;
  // The conversion has already left its message in the interpreter, so the error is passed on
  // without a new one, and the size is still untouched.
  if (Tcl2Cpp(interp, argv[0], kTclTypeInteger, amount) != TCL_OK) return TCL_ERROR;
  AsShape(object)->size += amount.integer;
  TclValue result;
  result.object = object;
  return Cpp2Tcl(interp, kTclTypeObject, result, method->resultKind);
}

// Points at the running fixture's `created` between SetUp and TearDown and is null otherwise.
// `Create` dereferences it unchecked, so creation must stay within that span.
std::vector<Shape*>* g_created = nullptr;  // what the creator made, for the test to free

int Create(Tcl_Interp* interp, const TclClass* cls, void* parent, int, int kindOffset) {
  auto* shape = new Shape(cls->kind);
  // Recorded before anything else can fail, so the shape is freed in TearDown even if the
  // conversion below returns an error. The parent merely borrows the pointer.
  g_created->push_back(shape);
  if (parent) AsShape(parent)->parts.push_back(shape);
  TclValue value;
  value.object = shape;
  // A class row holds the kind as numbered within its own context; adding the offset gives the
  // kind the bridge expects.
  return Cpp2Tcl(interp, kTclTypeObject, value, kindOffset + cls->kind);
}

// The empty first row makes each row's index equal its kind. `KindOfShape` on the Shape row lets
// an object passed as kind 1 be reported as what it is: a box becomes kind 3. The final 1 on that
// row goes with "cannot create a Shape"; the other two rows have 0.
const TclClass kShapeClasses[] = {
    {},
    {"Shape", KindOfShape, 2, kShapeAssociations, 1, kShapeAttributes, 1, kShapeMethods, 1, 1},
    {"Circle", nullptr, 2, kShapeAssociations, 1, kShapeAttributes, 1, kShapeMethods, 2, 0},
    {"Box", nullptr, 2, kShapeAssociations, 1, kShapeAttributes, 1, kShapeMethods, 3, 0},
};

// The 4 is the length of the class table including its empty row, so valid kinds run from 1 to 3.
const TclContext kShapes{"SHAPES", kShapeClasses, 0, 4, 2, Invoke, Create, Watch};

// Lower-case digits with no "0x" and no padding, matching the last part of a handle. An address of
// 64 bits needs at most 16 digits, well within the buffer.
std::string Hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIxPTR, reinterpret_cast<std::uintptr_t>(p));
  return text;
}

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    interp = Tcl_CreateInterp();
    ASSERT_EQ(TclApiInit(interp), TCL_OK);
    context = TclRegisterContext(&kShapes);
    ASSERT_GE(context, 0);
    g_created = &created;
  }
  // Created shapes are deleted after the context and interpreter are gone, so their destructors
  // call `TclForgetObject` for a context already released. The output hook is global and must be
  // cleared, or a later test would write through `Capture` to a string that no longer exists.
  void TearDown() override {
    TclReleaseContext(context);
    Tcl_DeleteInterp(interp);
    for (Shape* shape : created) delete shape;
    g_created = nullptr;
    pfnTclApiOutput = nullptr;
  }
  int Eval(const std::string& script) { return TclApiEvalString(interp, script.c_str()); }
  std::string Result() const { return Tcl_GetStringResult(interp); }
  // Uses EXPECT, so a failing script is reported with its message and the test carries on with
  // whatever result the interpreter holds.
  std::string Ok(const std::string& script) {
    EXPECT_EQ(Eval(script), TCL_OK) << script << ": " << Result();
    return Result();
  }

  Tcl_Interp* interp = nullptr;
  int context = -1;
  std::vector<Shape*> created;
};

TEST_F(Bridge, HandlesNameTheActualClassAndResolveWhileTheObjectLives) {
  Shape box(3);
  // Asked for as kind 1, Shape, yet the handle starts with "i.3." because the Shape row's kind
  // function is consulted.
  const std::string handle = TclApiGetAbsoluteId(&box, 1, context);
  EXPECT_EQ(handle, "i.3." + Hex(&box));
  void* object = nullptr;
  const TclClass* cls = nullptr;
  const TclContext* ctx = nullptr;
  ASSERT_EQ(TclGetObject(interp, handle.c_str(), &object, &cls, &ctx), TCL_OK);
  EXPECT_EQ(object, &box);
  EXPECT_STREQ(cls->name, "Box");
  EXPECT_EQ(ctx, &kShapes);
  // No handle for no object, an unknown kind or context, or an object the context cannot watch.
  Shape unwatched(2);
  unwatched.watchable = false;
  EXPECT_EQ(TclApiGetAbsoluteId(nullptr, 2, context), "");
  // Kind 4 is one past the last row and kind 0 is the empty row, so these two calls cover both
  // ends of the range.
  EXPECT_EQ(TclApiGetAbsoluteId(&box, 4, context), "");
  EXPECT_EQ(TclApiGetAbsoluteId(&box, 0, context), "");
  EXPECT_EQ(TclApiGetAbsoluteId(&box, 2, context + 1000), "");
  EXPECT_EQ(TclApiGetAbsoluteId(&unwatched, 2, context), "");
}

TEST_F(Bridge, ForgedDeadAndReleasedHandlesAreUnknown) {
  std::string dead;
  {
    Shape circle(2);
    dead = TclApiGetAbsoluteId(&circle, 2, context);
    EXPECT_EQ(TclGetObject(interp, dead.c_str(), nullptr, nullptr, nullptr), TCL_OK);
  }
  Shape kept(2);
  const std::string live = TclApiGetAbsoluteId(&kept, 2, context);
  // Drops the first hex digit and appends a zero, e.g. 7ffd10 becomes ffd100: well formed and of
  // the same length, but never issued.
  const std::string forged = "i.2." + Hex(&kept).substr(1) + "0";
  // The last entries differ from a real handle by a capital letter or a trailing space, so lookup
  // has to match the text exactly.
  for (const std::string& handle : {dead, std::string("i.4.deadbeef"), forged, std::string(""),
                                    std::string("i.2"), "I.2." + Hex(&kept), live + " "}) {
    EXPECT_EQ(TclGetObject(interp, handle.c_str(), nullptr, nullptr, nullptr), 1) << handle;
    EXPECT_EQ(Result(), "unknown object handle \"" + handle + "\"");
  }
  // A second registration keeps the handle alive when the first goes.
  const int second = TclRegisterContext(&kShapes);
  // Both registrations give the same text, as a handle holds the kind and address but not the
  // context. It stays known until the second release below.
  EXPECT_EQ(TclApiGetAbsoluteId(&kept, 2, second), live);
  TclReleaseContext(context);
  EXPECT_EQ(TclGetObject(interp, live.c_str(), nullptr, nullptr, nullptr), TCL_OK);
  TclReleaseContext(second);
  EXPECT_EQ(TclGetObject(interp, live.c_str(), nullptr, nullptr, nullptr), 1);
  // Gives TearDown a current registration to release, the original one having been released above.
  context = TclRegisterContext(&kShapes);
}

TEST_F(Bridge, ListsBecomeGlobalVariables) {
  Shape a(2), b(3);
  TclApiList list = TclApiCreateList();
  EXPECT_EQ(TclApiAddListItem(list, &a, 2, context), TCL_OK);
  EXPECT_EQ(TclApiAddListItem(list, &b, 1, context), TCL_OK);
  // A failed add does not spoil the list: the two earlier items still come out below.
  EXPECT_EQ(TclApiAddListItem(list, &b, 3, context + 1000), TCL_ERROR);
  ASSERT_EQ(TclApiValidateList(list, interp, "shapes"), TCL_OK);
  // Reading `$::shapes` inside a proc shows that the variable is global. The box was added as kind
  // 1 but is listed under its kind 3 handle.
  EXPECT_EQ(Ok("proc p {} { return $::shapes }; p"),
            TclApiGetAbsoluteId(&a, 2, context) + " " + TclApiGetAbsoluteId(&b, 3, context));
  TclApiList bad = TclApiCreateList();
  // The result of this add is not checked; what matters is that validating the list afterwards
  // fails.
  TclApiAddListItem(bad, nullptr, 2, context);
  EXPECT_EQ(TclApiValidateList(bad, interp, "none"), TCL_ERROR);
}

TEST_F(Bridge, ScriptsReadSetFollowAndCall) {
  Shape circle(2), box(3);
  circle.size = 5;
  const std::string c = TclApiGetAbsoluteId(&circle, 2, context);
  const std::string b = TclApiGetAbsoluteId(&box, 3, context);
  EXPECT_EQ(Ok("tclapi::get " + c + " size"), "5");
  Ok("tclapi::set " + c + " size 7");
  EXPECT_EQ(circle.size, 7);
  EXPECT_EQ(Ok("tclapi::assoc " + c + " first"), "");
  Ok("tclapi::link " + c + " parts " + b);
  EXPECT_EQ(Ok("tclapi::assoc " + c + " parts"), b);
  EXPECT_EQ(Ok("tclapi::assoc " + c + " first"), b);
  EXPECT_EQ(Ok("tclapi::call " + c + " Grow 3 ignored"), c);
  EXPECT_EQ(circle.size, 10);
  EXPECT_EQ(Ok("tclapi::class " + b), "Box");

  struct Case {
    std::string script;
    std::string message;
  };
  // Two different layers report missing words: `tclapi::call` itself when there is no method name,
  // and `Invoke` when Grow lacks its amount.
  const Case cases[] = {
      {"tclapi::get " + c, "wrong # args: should be \"tclapi::get <object> <attribute>\""},
      {"tclapi::get " + c + " colour", "no attribute \"colour\" in class Circle"},
      {"tclapi::set " + c + " size big", "expected integer but got \"big\""},
      {"tclapi::set " + c + " size -1", "attribute \"size\" refuses the value"},
      {"tclapi::assoc " + c + " owner", "no association \"owner\" in class Circle"},
      {"tclapi::link " + c + " first " + b, "association \"first\" cannot be set"},
      {"tclapi::link " + c + " parts " + c, "association \"parts\" refuses the target"},
      {"tclapi::link " + c + " parts {}", "association \"parts\" refuses the target"},
      {"tclapi::call " + c + " Shrink", "no method \"Shrink\" in class Circle"},
      {"tclapi::call " + c + " Grow", "wrong # args: should be \"Grow <amount>\""},
      {"tclapi::call " + c,
       "wrong # args: should be \"tclapi::call <object> <method> ?<word> ...?\""},
      {"tclapi::new SHAPES Shape", "cannot create a Shape"},
      {"tclapi::new OTHER Box", "unknown context \"OTHER\""},
      {"tclapi::new SHAPES Triangle", "unknown class \"Triangle\""},
      {"tclapi::class i.2.0", "unknown object handle \"i.2.0\""},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Eval(k.script), TCL_ERROR) << k.script;
    EXPECT_EQ(Result(), k.message) << k.script;
  }
  // Still 7 + 3 from the successful Grow, so none of the refused commands changed the size.
  EXPECT_EQ(circle.size, 10);
}

int CreateOnlyBoxes(Tcl_Interp* interp, const TclClass* cls, void* parent, int parentKind,
                    int kindOffset) {
  if (cls->kind != 3) return TclUsage(interp, "cannot create a ", cls->name);
  return Create(interp, cls, parent, parentKind, kindOffset);
}

TEST_F(Bridge, CreatorsMakeObjectsUnderAParent) {
  // Static because the bridge keeps the pointer to the descriptor, as `TclGetObject` returning
  // `&kShapes` shows; it must outlive its registration.
  static const TclContext boxes{"BOXES", kShapeClasses, 0, 4, 2, Invoke, CreateOnlyBoxes, Watch};
  const int id = TclRegisterContext(&boxes);
  Shape circle(2);
  const std::string c = TclApiGetAbsoluteId(&circle, 2, id);
  const std::string made = Ok("tclapi::new BOXES Box " + c);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(made, "i.3." + Hex(created[0]));
  EXPECT_EQ(circle.parts, std::vector<Shape*>{created[0]});
  // Both contexts share one class table, yet a handle issued under BOXES does not count as an
  // object of SHAPES. Membership follows the registration, not the class.
  EXPECT_EQ(Eval("tclapi::new SHAPES Box " + c), TCL_ERROR);
  EXPECT_EQ(Result(), "the parent is not an object of SHAPES");
  TclReleaseContext(id);
}

TEST_F(Bridge, ObjectWordsMustBelongToTheServingContext) {
  static const TclContext others{"OTHERS", kShapeClasses, 0, 4, 2, Invoke, nullptr, Watch};
  const int id = TclRegisterContext(&others);
  Shape mine(2), theirs(3);
  const std::string m = TclApiGetAbsoluteId(&mine, 2, context);
  const std::string t = TclApiGetAbsoluteId(&theirs, 3, id);
  EXPECT_EQ(Eval("tclapi::link " + m + " parts " + t), TCL_ERROR);
  EXPECT_EQ(Result(), "\"" + t + "\" is an object of another context");
  // The foreign target is rejected before `LinkPart` can store it.
  EXPECT_TRUE(mine.parts.empty());
  TclReleaseContext(id);
}

TEST_F(Bridge, ConversionsReadWordsOfEachType) {
  struct Case {
    int type;
    const char* word;
    int code;
  };
  const Case cases[] = {
      {kTclTypeInteger, "42", TCL_OK},
      {kTclTypeInteger, "4.2", TCL_ERROR},
      {kTclTypeBoolean, "yes", TCL_OK},
      {kTclTypeBoolean, "maybe", TCL_ERROR},
      {kTclTypeReal, "2.5", TCL_OK},
      {kTclTypeReal, "x", TCL_ERROR},
      {kTclTypeString, "\xc3\xa9", TCL_OK},
      {kTclTypeStringW, "\xc3\xa9t\xc3\xa9", TCL_OK},
      {kTclTypeUnknown, "12", TCL_OK},
      {kTclTypeUnknown, "twelve", TCL_ERROR},
      {kTclTypeObject, "{}", TCL_OK},
      {kTclTypeObject, "i.9.1", TCL_ERROR},
      {99, "1", TCL_ERROR},
  };
  for (const Case& c : cases) {
    TclValue value;
    EXPECT_EQ(Tcl2Cpp(interp, c.word, c.type, value), c.code) << c.type << " " << c.word;
    // Failed conversions leave nothing to convert back, and the accepted object word is the
    // literal two characters `{}`, which would return as an empty string.
    if (c.code != TCL_OK || c.type == kTclTypeObject) continue;
    // What was read converts back to the same text.
    ASSERT_EQ(Cpp2Tcl(interp, c.type, value, -1), TCL_OK);
    const std::string back = Result();
    // Booleans come back in one normal form, so "yes" returns as "1" and cannot be compared with
    // its source word.
    if (c.type == kTclTypeBoolean)
      EXPECT_EQ(back, "1");
    else
      EXPECT_EQ(back, c.word) << c.type;
  }
  TclValue text;
  text.textW = u"\u00e9t\u00e9";
  ASSERT_EQ(CvtFromstringW(interp, text), TCL_OK);
  EXPECT_EQ(Result(), "\xc3\xa9t\xc3\xa9");
  // The previous result was non-empty, so this also shows that a void conversion clears it.
  EXPECT_EQ(Cpp2Tcl(interp, kTclTypeVoid, text, -1), TCL_OK);
  EXPECT_EQ(Result(), "");
  TclValue none;
  EXPECT_EQ(Cpp2Tcl(interp, kTclTypeObject, none, 2), TCL_OK);
  EXPECT_EQ(Result(), "");
}

std::string* g_output = nullptr;
// Prefixes each call with its stream number, which makes both the order and the grouping of writes
// visible in one string.
void Capture(int stream, const char* text) { *g_output += std::to_string(stream) + ":" + text; }

TEST_F(Bridge, StandardStreamsGoThroughTheOutputHook) {
  std::string output;
  g_output = &output;
  pfnTclApiOutput = Capture;
  mrv::test::ScratchDir dir;
  const std::string file = dir / "out.txt";
  Ok("puts hello; puts -nonewline stderr oops; puts stdout {a b}");
  Ok("set f [open {" + file + "} w]; puts $f kept; puts -nonewline $f more; close $f");
  // One hook call per `puts`, with the newline already in the text: "hello" arrives as
  // "1:hello\n", while `-nonewline` leaves "2:oops" directly followed by the next "1:". Writes to
  // the file channel do not appear here.
  EXPECT_EQ(output, "1:hello\n2:oops1:a b\n");
  EXPECT_EQ(mrv::test::ReadFile(file), "kept\nmore");
  EXPECT_EQ(Eval("puts a b c d"), TCL_ERROR);
  g_output = nullptr;
}

// Needs its own interpreter, since the fixture would run `TclApiInit` before `puts` could be
// removed. Initialization must succeed without `puts`, must not bring it back, and must still add
// the `tclapi` commands.
TEST(BridgeInit, SafeInterpretersWithoutPutsStayWithout) {
  Tcl_Interp* safe = Tcl_CreateInterp();
  ASSERT_EQ(Tcl_MakeSafe(safe), TCL_OK);
  ASSERT_EQ(Tcl_Eval(safe, "rename puts {}"), TCL_OK);
  EXPECT_EQ(TclApiInit(safe), TCL_OK);
  EXPECT_NE(Tcl_Eval(safe, "puts x"), TCL_OK);
  EXPECT_EQ(Tcl_Eval(safe, "namespace which tclapi::get"), TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(safe), "::tclapi::get");
  Tcl_DeleteInterp(safe);
}

TEST_F(Bridge, UsageAndEvaluation) {
  // The two pieces are joined and wrapped in the standard message. The return value is TCL_ERROR,
  // which lets a command end with `return TclUsage(...)`.
  EXPECT_EQ(TclUsage(interp, "Settings", " <list of page_ns>"), TCL_ERROR);
  EXPECT_EQ(Result(), "wrong # args: should be \"Settings <list of page_ns>\"");
  EXPECT_EQ(TclApiEvalString(interp, "expr {6 * 7}"), TCL_OK);
  EXPECT_EQ(Result(), "42");
  mrv::test::ScratchDir dir;
  const std::string script = dir.Write("s.tcl", "set ::sourced yes\n");
  EXPECT_EQ(TclApiEvalFile(interp, script.c_str()), TCL_OK);
  EXPECT_EQ(Ok("set ::sourced"), "yes");
  // A path is a file name, never a command to run.
  const std::string marker = dir / "ran";
  // Tcl's `open` treats a leading "|" as a command pipeline. Had the path gone through it, `touch`
  // would have created the marker.
  EXPECT_EQ(TclApiEvalFile(interp, ("|touch " + marker).c_str()), TCL_ERROR);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// A context registered for automation: member names ignore case, writing a read-only attribute
// is "not supported"; the same classes in a plain context keep exact names.
const _AttributeStruct kFixedAttributes[] = {
    {"size", 0, kTclTypeInteger, nullptr, GetSize, CvtFrominteger, 0},
    {},
};
const TclClass kFixedClasses[] = {
    {},
    {"Fixed", nullptr, 2, kShapeAssociations, 1, kFixedAttributes, 1, kShapeMethods, 1, 0},
};

TEST_F(Bridge, FlagsMakeNamesCaselessAndPropertyWritesUnsupported) {
  static const TclContext fixed{"FIXED", kFixedClasses, 0, 2, 1, Invoke, nullptr, Watch};
  // Flags belong to the registration, not the descriptor, so the same `fixed` behaves differently
  // under the two ids. Each shape gets its handle from one of them and follows that one's rules.
  const int caseless = TclRegisterContext(&fixed, kTclNamesIgnoreCase | kTclSetNotSupported);
  const int plain = TclRegisterContext(&fixed);
  Shape a(1), b(1);
  a.size = 4;
  b.size = 4;
  const std::string ha = TclApiGetAbsoluteId(&a, 1, caseless);
  const std::string hb = TclApiGetAbsoluteId(&b, 1, plain);
  EXPECT_EQ(Ok("tclapi::get " + ha + " SIZE"), "4");
  EXPECT_EQ(Ok("tclapi::call " + ha + " grow 2"), ha);
  EXPECT_EQ(a.size, 6);
  EXPECT_EQ(Eval("tclapi::set " + ha + " Size 1"), TCL_ERROR);
  // The message uses the table's spelling "size", not the "Size" that was typed.
  EXPECT_EQ(Result(), "setting \"size\" is not supported");
  EXPECT_EQ(Eval("tclapi::call " + hb + " grow 2"), TCL_ERROR);
  EXPECT_EQ(Result(), "no method \"grow\" in class Fixed");
  EXPECT_EQ(Eval("tclapi::set " + hb + " size 1"), TCL_ERROR);
  EXPECT_EQ(Result(), "attribute \"size\" is read-only");
  TclReleaseContext(caseless);
  TclReleaseContext(plain);
}

}  // namespace
