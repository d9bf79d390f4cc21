// Records, lifetime, role walks and attribute values of the source model.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ccrules/helpers.h"
#include "ccrules/lifetime.h"
#include "ccrules/meta.h"
#include "ctutil/msg.h"

namespace {

// Gives each test a new model and checks on the way out that freeing it leaves no live record in
// any family up to Variable. Tests may therefore make records and leave them unlinked or half
// built: the teardown demands that the model finds and frees those as well.
class Model : public ::testing::Test {
 protected:
  void SetUp() override { norms_model_init(); }
  void TearDown() override {
    // Called for every test, also for those that began no unit or have popped all scopes, so
    // ending a unit has to work from such states. It comes before the model that owns the unit's
    // records is freed.
    norms_unit_end();
    norms_model_free();
    // Walks the families by number and relies on them being numbered from 0 without gaps, with
    // Variable as the last. A family added behind Variable would need this bound moved.
    for (int f = 0; f <= static_cast<int>(norms_family::Variable); ++f)
      EXPECT_EQ(norms_live_count(static_cast<norms_family>(f)), 0u) << "family " << f;
  }
};

// Visitor for norms_role_visit that appends each record to the vector behind d. It returns 0
// because any other value ends the walk, as WalkStopsAtTheFirstNonZeroVisit shows.
int collect(MRecord* r, void* d) {
  static_cast<std::vector<MRecord*>*>(d)->push_back(r);
  return 0;
}

// Gives the records of a role in visiting order, so callers check order and content at once. The
// class picks the row: "expression" is one record for InstructionExpression but several for
// InstructionFor.
std::vector<MRecord*> walk(int classId, const char* role, MRecord* rec) {
  std::vector<MRecord*> out;
  const meta_role* row = norms_meta_role(classId, role);
  EXPECT_NE(row, nullptr) << role;
  norms_role_visit(row, rec, collect, &out);
  return out;
}

// Reads an attribute the way a script would see it, as text.
std::string attr_text(int classId, const char* name, MRecord* rec) {
  const meta_attr* row = norms_meta_attr(classId, name);
  EXPECT_NE(row, nullptr) << name;
  Tcl_Obj* v = norms_attr_get(rec, row);
  // Kept apart from an empty string, so that a missing value cannot pass where a test expects "".
  if (!v) return "<none>";
  // A new Tcl object starts with no references. Taking one and dropping it frees such an object,
  // while one shared with a cache keeps its other references. The text is copied before the drop,
  // as it lives in the object.
  Tcl_IncrRefCount(v);
  std::string s = Tcl_GetString(v);
  Tcl_DecrRefCount(v);
  return s;
}

// Checks what norms_model_init alone provides: the builtin functions, the builtin types and the
// global scope linked with the application.
TEST_F(Model, InitMakesTheFixedRecords) {
  std::vector<MRecord*> fns = walk(NC_ScopeGlobal, "functionDef", norms_global_scope);
  // The 50 are the classes of kinds 1 to 49 and FunctionDesignatedInit, the same condition as
  // builtin below.
  EXPECT_EQ(fns.size(), 50u);
  std::vector<int> classes;
  for (MRecord* r : fns) classes.push_back(norms_refine_class(NC_Function, r));
  // Steps through class numbers, so the function classes have to be numbered in one run from
  // NC_Function to NC_FunctionTernary.
  for (int c = NC_Function; c <= NC_FunctionTernary; ++c) {
    int k = norms_class_kind(c);
    bool builtin = (k >= 1 && k <= 49) || c == NC_FunctionDesignatedInit;
    // Counting, rather than searching, also catches a builtin made twice and a record made for a
    // class that should have none, such as one for user functions.
    EXPECT_EQ(std::count(classes.begin(), classes.end(), c), builtin ? 1 : 0)
        << norms_meta_class(c).name;
    // The lookup by class must lead to a record that refines back to that class, so table and
    // records agree.
    if (builtin) {
      EXPECT_EQ(norms_refine_class(NC_Function, norms_builtin_function(c)), c);
    }
  }
  EXPECT_EQ(walk(NC_Application, "type", norms_application).size(), 11u);
  // Must stop the test on null, since the next line reads through the pointer.
  ASSERT_NE(norms_builtin_type(NC_TypeUnsignedLong), nullptr);
  EXPECT_EQ(norms_builtin_type(NC_TypeUnsignedLong)->kind, K_TypeUnsignedLong);
  // The link is checked from both ends: application to global scope here, and back again just
  // below.
  EXPECT_EQ(walk(NC_Application, "scopeGlobal", norms_application),
            std::vector<MRecord*>{norms_global_scope});
  EXPECT_EQ(walk(NC_ScopeGlobal, "application", norms_global_scope),
            std::vector<MRecord*>{norms_application});
}

// The class shown comes from the kind stored in the record, not from the class it is asked as: a
// constant gives ExpressionConstant whether viewed as Expression or as ExpressionSimple.
TEST_F(Model, RefinementShowsTheConcreteClass) {
  MExpression* c = norms_new_ExpressionConstant();
  EXPECT_EQ(norms_refine_class(NC_Expression, c), NC_ExpressionConstant);
  EXPECT_EQ(norms_refine_class(NC_ExpressionSimple, c), NC_ExpressionConstant);
  // A macro's symbol may be viewed as SymbolFunction and still shows itself as SymbolMacro.
  MSymbol* m = norms_new_SymbolMacro();
  EXPECT_EQ(norms_refine_class(NC_SymbolFunction, m), NC_SymbolMacro);
  // A class that is not refined is shown as declared.
  EXPECT_EQ(norms_refine_class(NC_InstructionBlock, norms_new_InstructionBlock()),
            NC_InstructionBlock);
  MExpression* bad = norms_new_ExpressionConstant();
  // Kind 0 belongs to no concrete class, and refinement answers 0 instead of falling back to the
  // declared class. The teardown still expects this record to be freed, so freeing must not hang
  // on a valid kind.
  bad->kind = 0;
  EXPECT_EQ(norms_refine_class(NC_Expression, bad), 0);
}

TEST_F(Model, FileTableGrowsBy256AndReusesFreedNumbersFirst) {
  std::vector<MFile*> files;
  // Numbers start at 1, so 255 files take 1 to 255 and fill a table of 256 slots whose slot 0 no
  // file gets.
  for (int i = 0; i < 255; ++i) files.push_back(norms_new_File());
  EXPECT_EQ(norms_file_table_size(), 256u);
  EXPECT_EQ(files.front()->fileNumber, 1);
  EXPECT_EQ(files.back()->fileNumber, 255);
  // Number 256 lies just past the last slot, 255, so this one file makes the table grow by another
  // 256 to 512.
  MFile* f256 = norms_new_File();  // the 256th file needs slot 256
  EXPECT_EQ(f256->fileNumber, 256);
  EXPECT_EQ(norms_file_table_size(), 512u);
  // Index and number differ by one: files[16] carries number 17.
  EXPECT_EQ(norms_file_by_number(17), files[16]);
  norms_destroy(norms_family::File, files[16]);
  // Numbers 17 and then 4 are now free. The next two files get 4 and 17, and the third gets 257,
  // the first number not yet used, once no freed one is left.
  norms_destroy(norms_family::File, files[3]);
  EXPECT_EQ(norms_file_by_number(17), nullptr);
  EXPECT_EQ(norms_new_File()->fileNumber, 4);
  EXPECT_EQ(norms_new_File()->fileNumber, 17);
  EXPECT_EQ(norms_new_File()->fileNumber, 257);
  // A path that was never set reads as empty text. The file is still valid after the table grew
  // and other files were destroyed.
  EXPECT_EQ(norms_text(f256->pathname), "");
}

// File numbers are 16-bit: the file past the last number is a fatal error of the program, with
// its message, summary and status, not an exit of its own.
TEST_F(Model, FileTableFullIsAFatalError) {
  // The statement runs in a child process, so the fixture's own model is not filled. With numbers
  // from 1 to 65535, the 65536th file is the first without a number, and the loop makes exactly
  // that many. The pattern is anchored at both ends, so any further output on the error stream
  // would fail the test too.
  EXPECT_EXIT(
      {
        cc_set_program_name("mrv_norms_c");
        for (int i = 0; i < 65536; ++i) norms_new_File();
      },
      testing::ExitedWithCode(2),
      "^mrv_norms_c: Error: too many files in the source model\nmrv_norms_c: 1 error\\(s\\)\\.\n$");
}

// Records are found by address only while live, only at their start and only in their own
// family; tens of thousands of records (many chunks of slots, past the first ones also those cut
// from blocks of large pages, over more than one block) all stay findable.
TEST_F(Model, LiveRecordsAreFoundByTheirExactAddress) {
  // Counts are compared with this start value, so the test does not depend on the model holding no
  // expressions after its start.
  const size_t before = norms_live_count(norms_family::Expression);
  std::vector<MExpression*> made;
  // As many records as fill two blocks of 2 MiB, that is 4 MiB divided by the record size. The
  // 3000 added in the loop cover the first chunks, which do not come from such blocks.
  const size_t blocks = 2 * (size_t{2} << 20) / sizeof(MExpression);
  for (size_t i = 0; i < 3000 + blocks; ++i) made.push_back(norms_new_ExpressionSymbol());
  EXPECT_EQ(norms_live_count(norms_family::Expression), before + made.size());
  for (MExpression* e : made) {
    // Cast to the base first, so that the number is the address of the MRecord part, which the
    // lookup works with.
    const auto at = reinterpret_cast<uintptr_t>(static_cast<MRecord*>(e));
    // Stops at the first miss, as otherwise one broken chunk could report thousands of failures.
    // The two checks that follow show that an address inside the record and the right address in
    // another family both find nothing.
    ASSERT_EQ(norms_live_record(norms_family::Expression, at), e);
    EXPECT_EQ(norms_live_record(norms_family::Expression, at + 8), nullptr);
    EXPECT_EQ(norms_live_record(norms_family::Instruction, at), nullptr);
  }
  // Taken from the middle, so the freed slot has live neighbours. Its address is saved first,
  // because the record must not be read after the destroy.
  MExpression* freed = made[1500];
  const auto freedAt = reinterpret_cast<uintptr_t>(static_cast<MRecord*>(freed));
  norms_destroy(norms_family::Expression, freed);
  EXPECT_EQ(norms_live_record(norms_family::Expression, freedAt), nullptr);
  EXPECT_EQ(norms_live_count(norms_family::Expression), before + made.size() - 1);
  // Whether this record reuses the freed slot is left open. It must be found at its own address
  // either way.
  MExpression* again = norms_new_ExpressionSymbol();
  EXPECT_EQ(norms_live_record(norms_family::Expression,
                              reinterpret_cast<uintptr_t>(static_cast<MRecord*>(again))),
            again);
  EXPECT_EQ(norms_live_record(norms_family::Expression, 0), nullptr);
}

// A room given back takes the next chunks of records before fresh memory; its earlier content is
// no record's: each record is made zeroed.
TEST_F(Model, RecordsGoFirstIntoMemoryGivenBack) {
  norms_mapping room(size_t{2} << 20);
  // Start and size are noted before the mapping is moved away. Afterwards they serve only to tell
  // whether a record lies inside the room.
  auto* const from = static_cast<char*>(room.data());
  const size_t size = room.size();
  // The filling is not zero, so a member the constructor and the allocator both left alone would
  // show up as a non-null pointer or a wrong kind.
  std::memset(from, 0x5a, size);
  norms_records_recycle(std::move(room));
  // Slots freed by earlier models are taken again first; then a chunk is cut from the room.
  std::vector<MExpression*> made;
  MExpression* inside = nullptr;
  // Ends with the first record found in the room. The limit keeps the loop finite if the room is
  // never used; the assertion after it then reports that.
  for (int i = 0; i < 200000 && !inside; ++i) {
    MExpression* e = norms_new_ExpressionSymbol();
    made.push_back(e);
    const auto* at = reinterpret_cast<const char*>(static_cast<MRecord*>(e));
    if (at >= from && at < from + size) inside = e;
  }
  // The reads below need a real record, so the test stops here on null.
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->symbol, nullptr);
  EXPECT_EQ(inside->nextApp, nullptr);
  EXPECT_EQ(inside->kind, K_ExpressionSymbol);
  for (MExpression* e : made) norms_destroy(norms_family::Expression, e);
}

// A record of any family taken from memory given back holds nothing of what the memory held: no
// whole word of it is left as the filling, as a member without its initialiser would be.
TEST_F(Model, RecordsOfEveryFamilyStartEmptyInMemoryGivenBack) {
  // The family is stored beside the class because norms_destroy has to be told it, and the size
  // because the check goes over the raw bytes of the whole record.
  struct Case {
    int classId;
    norms_family family;
    size_t size;
  };
  // One concrete class stands for its family, as the records of a family share one struct.
  const Case cases[] = {
      {NC_Comment, norms_family::Comment, sizeof(MComment)},
      {NC_EnumValue, norms_family::EnumValue, sizeof(MEnumValue)},
      {NC_ExpressionComplex, norms_family::Expression, sizeof(MExpression)},
      {NC_FileInclusion, norms_family::FileInclusion, sizeof(MFileInclusion)},
      {NC_FunctionBuiltout, norms_family::Function, sizeof(MFunction)},
      {NC_InstructionFor, norms_family::Instruction, sizeof(MInstruction)},
      {NC_LabelIdent, norms_family::Label, sizeof(MLabel)},
      {NC_Origin, norms_family::Origin, sizeof(MOrigin)},
      {NC_QualifierConst, norms_family::Qualifier, sizeof(MQualifier)},
      {NC_ScopeBlock, norms_family::Scope, sizeof(MScope)},
      {NC_SymbolVariable, norms_family::Symbol, sizeof(MSymbol)},
      {NC_TypeStruct, norms_family::Type, sizeof(MType)},
      {NC_TypeBitField, norms_family::TypeField, sizeof(MTypeField)},
      {NC_Variable, norms_family::Variable, sizeof(MVariable)},
  };
  // Larger than the room of the test before, as the families of the table all draw their chunks
  // from it in turn.
  norms_mapping room(size_t{4} << 20);
  auto* const from = static_cast<unsigned char*>(room.data());
  const size_t size = room.size();
  std::memset(from, 0x5a, size);
  norms_records_recycle(std::move(room));
  for (const Case& c : cases) {
    std::vector<MRecord*> made;
    bool inside = false;
    for (int i = 0; i < 200000 && !inside; ++i) {
      MRecord* r = norms_new(c.classId);
      ASSERT_NE(r, nullptr) << c.classId;
      made.push_back(r);
      const auto* at = reinterpret_cast<const unsigned char*>(r);
      // Records from slots freed earlier lie outside the room and prove nothing, so they are
      // passed over until one lies within. They stay in made and are destroyed with the rest.
      if (at < from || at >= from + size) continue;
      inside = true;
      // Goes in steps of 8 bytes and fails a word only if all eight still hold the filling.
      // Padding next to a written member may keep it without harm, while an untouched pointer or
      // long is caught.
      for (size_t w = 0; w + 8 <= c.size; w += 8)
        EXPECT_FALSE(std::all_of(at + w, at + w + 8, [](unsigned char b) { return b == 0x5a; }))
            << "class " << c.classId << ", bytes " << w << " to " << w + 8;
    }
    // Without this, a family that never reached the room would pass with no word checked.
    EXPECT_TRUE(inside) << "class " << c.classId;
    for (MRecord* r : made) norms_destroy(c.family, r);
  }
}

// Equality here is of pointers: equal small integers and equal interned texts must give the very
// same Tcl object, not just the same content.
TEST_F(Model, SharedValues) {
  EXPECT_EQ(norms_value_int(7), norms_value_int(7));
  EXPECT_EQ(norms_value_interned("abc"), norms_value_interned("abc"));
  EXPECT_NE(norms_value_interned("abc"), norms_value_interned("abd"));
  // The index is the storage number kept in an instruction, so 0 is no storage class and 5 is
  // "static inline". AttributeConversions reads the same mapping through an attribute.
  const char* storage[] = {"",       "static",        "extern",       "register",
                           "inline", "static inline", "extern inline"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(Tcl_GetString(norms_storage_text(i)), storage[i]);
  // A number past the seven known texts reads as empty instead of running off the table.
  EXPECT_STREQ(Tcl_GetString(norms_storage_text(9)), "");
  Tcl_Obj* big = norms_value_int(1L << 30);  // no cache of a billion objects
  // The object may be held by nobody else, so the test takes a reference of its own while it reads
  // the text, then drops it.
  Tcl_IncrRefCount(big);
  EXPECT_STREQ(Tcl_GetString(big), "1073741824");
  Tcl_DecrRefCount(big);
}

// Each attribute is read first unset and then set where both matter. Unset members still give a
// value: texts and storage read "", booleans 0.
TEST_F(Model, AttributeConversions) {
  MInstruction* d = norms_new_InstructionDeclaration();
  d->line = 12;
  EXPECT_EQ(attr_text(NC_InstructionDeclaration, "storage", d), "");
  // Storage number 5 is turned into words on reading; the record keeps the plain number.
  d->storage = 5;
  EXPECT_EQ(attr_text(NC_InstructionDeclaration, "storage", d), "static inline");
  EXPECT_EQ(attr_text(NC_InstructionDeclaration, "line", d), "12");
  MType* t = norms_new_TypeInt();
  EXPECT_EQ(attr_text(NC_TypeInt, "implicit", t), "0") << "unset boolean reads 0";
  // The setters take the address of the member, since what is stored is not a plain bool, int or
  // char pointer but a form the conversion reads back.
  norms_set_bool(&t->implicit, true);
  EXPECT_EQ(attr_text(NC_TypeInt, "implicit", t), "1");
  MExpression* c = norms_new_ExpressionConstant();
  EXPECT_EQ(attr_text(NC_ExpressionConstant, "value", c), "");
  norms_set_text(&c->value, "0x1F");
  norms_set_int(&c->parenCount, 2);
  EXPECT_EQ(attr_text(NC_ExpressionConstant, "value", c), "0x1F");
  EXPECT_EQ(attr_text(NC_ExpressionConstant, "parenCount", c), "2");
  MSymbol* s = norms_new_SymbolVariable();
  EXPECT_EQ(attr_text(NC_SymbolVariable, "name", s), "");
  MVariable* v = norms_new_Variable();
  EXPECT_EQ(attr_text(NC_Variable, "persistent", v), "0");
}

// A null ifFalse is skipped, not handed to the visitor, so a script sees one statement rather than
// one and a null object.
TEST_F(Model, IfWithoutElseVisitsOnlyIfTrue) {
  MInstruction* i = norms_new_InstructionIf();
  MInstruction* t = norms_new_InstructionBreak();
  i->ifTrue = t;
  EXPECT_EQ(walk(NC_InstructionIf, "subInstruction", i), std::vector<MRecord*>{t});
  MInstruction* f = norms_new_InstructionContinue();
  i->ifFalse = f;
  EXPECT_EQ(walk(NC_InstructionIf, "subInstruction", i), (std::vector<MRecord*>{t, f}));
  // For allInstruction the branches come first and the if itself last, the same children-first
  // order as allExpression and allScope.
  EXPECT_EQ(walk(NC_InstructionIf, "allInstruction", i), (std::vector<MRecord*>{t, f, i}));
}

// Adding an operand puts it in front: b is added before a, yet the walk gives a, b. Code that
// builds an expression must therefore add its operands from right to left.
TEST_F(Model, AllExpressionVisitsOperandsBeforeTheParent) {
  MExpression* sum = norms_new_ExpressionComplex();
  sum->function = norms_builtin_function(NC_FunctionAdd);
  MExpression* a = norms_new_ExpressionSymbol();
  MExpression* b = norms_new_ExpressionSymbol();
  norms_expression_add_operand(sum, b);
  norms_expression_add_operand(sum, a);
  EXPECT_EQ(walk(NC_ExpressionComplex, "allExpression", sum), (std::vector<MRecord*>{a, b, sum}));
  EXPECT_EQ(walk(NC_ExpressionComplex, "subExpression", sum), (std::vector<MRecord*>{a, b}));
  // An expression without operands gives an empty walk. The role exists for it all the same, or
  // walk would report the missing row.
  EXPECT_TRUE(walk(NC_ExpressionSymbol, "subExpression", a).empty());
}

TEST_F(Model, ExpressionRoleOfStatements) {
  MInstruction* e = norms_new_InstructionExpression();
  MExpression* x = norms_new_ExpressionSymbol();
  e->expression = x;
  // The name resolves to the single-valued row for InstructionExpression.
  EXPECT_EQ(walk(NC_InstructionExpression, "expression", e), std::vector<MRecord*>{x});
  // With no condition set, the walk gives the initialization and the increment only, in that
  // order. Parts that are null are left out.
  MInstruction* f = norms_new_InstructionFor();
  MExpression* init = norms_new_ExpressionSymbol();
  MExpression* inc = norms_new_ExpressionSymbol();
  f->initialization = init;
  f->increment = inc;
  EXPECT_EQ(walk(NC_InstructionFor, "expression", f), (std::vector<MRecord*>{init, inc}));
}

TEST_F(Model, SameInstructionRingStopsOnReturn) {
  MInstruction* a = norms_new_InstructionDeclaration();
  MInstruction* b = norms_new_InstructionDefinition();
  MInstruction* c = norms_new_InstructionTentativeDefinition();
  // The three form a closed ring, a to b to c and back to a. The walk begins after the starting
  // record and ends on meeting it again, so a itself is not among the results.
  a->same = b;
  b->same = c;
  c->same = a;
  EXPECT_EQ(walk(NC_InstructionDeclaration, "sameInstruction", a), (std::vector<MRecord*>{b, c}));
  c->same = nullptr;  // a missing link ends the walk too
  EXPECT_EQ(walk(NC_InstructionDefinition, "sameInstruction", b), std::vector<MRecord*>{c});
}

// Links a function by hand as the front end would: unit scope, function scope, block, and in the
// block a variable with its symbol. Roles that cross several of these links are then read in both
// directions.
TEST_F(Model, SymbolInstructionsByKindAndTheVariablesFunction) {
  MFile* file = norms_file_for_path("m.c");
  // Must come before the scopes are built, as it provides norms_unit_scope, to which the function
  // scope is attached below.
  norms_unit_begin(file);
  MFunction* fn = norms_new_FunctionBuiltout();
  MScope* fs = norms_new_ScopeFunction();
  // Function and scope point at each other. Both links are set here because the way up from a
  // block ends at the scope's function, and the way down starts at the function's scope.
  fs->function = fn;
  fn->scopeFunction = fs;
  norms_scope_add_subscope(norms_unit_scope, fs);
  MScope* block = norms_new_ScopeBlock();
  norms_scope_add_subscope(fs, block);
  MVariable* var = norms_new_Variable();
  norms_scope_add_variable(block, var);
  MSymbol* sym = norms_new_SymbolVariable();
  norms_set_name(&sym->name, "x");
  norms_scope_add_symbol(block, sym);
  norms_variable_add_symbol(var, sym);
  MInstruction* decl = norms_new_InstructionDeclaration();
  MInstruction* def = norms_new_InstructionDefinition();
  // Both instructions hang on one list of the symbol. The roles declaration, definition and
  // tentativeDefinition each pick their kind from it, and a kind with no entry gives an empty
  // walk.
  norms_symbol_add_instruction(sym, def);
  norms_symbol_add_instruction(sym, decl);
  EXPECT_EQ(walk(NC_SymbolVariable, "declaration", sym), std::vector<MRecord*>{decl});
  EXPECT_EQ(walk(NC_SymbolVariable, "definition", sym), std::vector<MRecord*>{def});
  EXPECT_TRUE(walk(NC_SymbolVariable, "tentativeDefinition", sym).empty());
  EXPECT_TRUE(walk(NC_Variable, "function", var).empty()) << "the definition is in no scope yet";
  // This link completes the path from the variable to its function: symbol, definition, the block
  // holding the definition, then the scope around it with its function. Before it, the same role
  // gave nothing.
  norms_scope_add_instruction(block, def);
  EXPECT_EQ(walk(NC_Variable, "function", var), std::vector<MRecord*>{fn});
  EXPECT_EQ(walk(NC_FunctionBuiltout, "variable", fn), std::vector<MRecord*>{var});
  EXPECT_EQ(walk(NC_Application, "variable", norms_application), std::vector<MRecord*>{var});
  // allScope: children before parents.
  EXPECT_EQ(walk(NC_ScopeFunction, "allScope", fs), (std::vector<MRecord*>{block, fs}));
}

TEST_F(Model, TypeFieldsFollowRelayCopies) {
  MType* st = norms_new_TypeStruct();
  MTypeField* f1 = norms_new_TypeField();
  norms_type_add_field(st, f1);
  MType* relay = norms_new_TypeStruct();
  // A relay copy has no fields of its own. With relayMark set, the walk follows copied to st and
  // gives its field, so fields have to be added to the original type.
  relay->relayMark = true;
  relay->copied = st;
  EXPECT_EQ(walk(NC_TypeStruct, "typeField", relay), std::vector<MRecord*>{f1});
  MType* fnType = norms_new_TypeFunction();
  // Parameters go in front like operands: char is added first and read last. The builtin types are
  // used directly, so the same type record can be a parameter here and elsewhere.
  norms_type_add_parameter(fnType, norms_builtin_type(NC_TypeChar));
  norms_type_add_parameter(fnType, norms_builtin_type(NC_TypeInt));
  EXPECT_EQ(
      walk(NC_TypeFunction, "parameter", fnType),
      (std::vector<MRecord*>{norms_builtin_type(NC_TypeInt), norms_builtin_type(NC_TypeChar)}));
}

// A visitor's non-zero value both ends the walk and comes back unchanged from norms_role_visit, so
// a caller can tell a search that hit from a walk that ran out.
TEST_F(Model, WalkStopsAtTheFirstNonZeroVisit) {
  for (int i = 0; i < 3; ++i)
    norms_app_add_instruction(norms_application, norms_new_InstructionBreak());
  int seen = 0;
  // Returns 42 on the second call. With three instructions to visit, a count of 2 afterwards
  // proves that the third was not reached.
  auto stopAtTwo = [](MRecord*, void* d) { return ++*static_cast<int*>(d) == 2 ? 42 : 0; };
  EXPECT_EQ(norms_role_visit(norms_meta_role(NC_Application, "instruction"), norms_application,
                             stopAtTwo, &seen),
            42);
  EXPECT_EQ(seen, 2);
}

TEST_F(Model, ForScopeIsKeptWhenItDeclaresAndDissolvedOtherwise) {
  norms_unit_begin(norms_file_for_path("f.c"));
  // Kept to compare with later: closing a for scope has to bring the stack back to exactly this
  // scope.
  MScope* unit = norms_current_scope;
  // for (int i = 0; ;) ;
  MScope* forScope = norms_block_scope_push(nullptr, 3);
  // The symbol is what makes the scope worth keeping. Without one, as in the second loop below,
  // the scope is dissolved.
  MSymbol* i = norms_new_SymbolVariable();
  norms_scope_add_symbol(forScope, i);
  MInstruction* f1 = norms_new_InstructionFor();
  // Closing pops the scope, links it with the statement in both directions and returns it. A null
  // return means that it was dissolved.
  EXPECT_EQ(norms_block_scope_close(f1), forScope);
  EXPECT_EQ(f1->scopeBlock, forScope);
  EXPECT_EQ(forScope->instruction, f1);
  EXPECT_EQ(norms_current_scope, unit);
  // for (;;) { }
  norms_block_scope_push(nullptr, 5);
  // Nested in the still open scope of the for, which at this point nobody can know to be empty of
  // declarations.
  MScope* inner = norms_block_scope_push(nullptr, 5);
  // Belongs to the current scope, inner, and leaves it on the stack: the pop that follows still
  // returns inner.
  MInstruction* block = norms_block_make(nullptr);
  EXPECT_EQ(norms_scope_pop(), inner);
  MInstruction* f2 = norms_new_InstructionFor();
  // Nothing was declared in the for scope, so it vanishes. Its child must not vanish with it:
  // inner moves up to the unit scope, as the next checks show.
  EXPECT_EQ(norms_block_scope_close(f2), nullptr);
  EXPECT_EQ(f2->scopeBlock, nullptr);
  EXPECT_EQ(inner->superScope, unit);
  EXPECT_EQ(block->scopeBlock, inner);
  // Newest first, and with the dissolved scope gone: inner has taken a place among the direct
  // children of the unit.
  EXPECT_EQ(walk(NC_ScopeTranslationUnit, "subScope", unit),
            (std::vector<MRecord*>{inner, forScope}));
}

TEST_F(Model, BlockMakeKeepsWrittenOrderAndGivesTheFunctionItsBody) {
  norms_unit_begin(norms_file_for_path("b.c"));
  MScope* fs = norms_new_ScopeFunction();
  norms_scope_add_subscope(norms_current_scope, fs);
  // The function scope must be on the stack when the block scope is pushed, so that the block lies
  // directly in it and can become the function's body.
  norms_scope_push(fs);
  norms_block_scope_push(nullptr, 9);
  MInstruction* s1 = norms_new_InstructionBreak();
  MInstruction* s2 = norms_new_InstructionContinue();
  // Appending to a null chain starts one, and each call returns the head. Statements are thus
  // appended in written order, unlike operands and parameters, which go in front.
  MInstruction* chain =
      norms_chain_append(norms_chain_append(static_cast<MInstruction*>(nullptr), s1), s2);
  MInstruction* block = norms_block_make(chain);
  EXPECT_EQ(walk(NC_InstructionBlock, "sequence", block), (std::vector<MRecord*>{s1, s2}));
  // The line was given to norms_block_scope_push, so the block takes its line from its scope and
  // not from its first statement.
  EXPECT_EQ(block->line, 9);
  EXPECT_EQ(fs->body, block);
}

TEST_F(Model, ScopeStackCursorAndPoppingPastTheBottom) {
  norms_unit_begin(norms_file_for_path("s.c"));
  // Puts the cursor on the innermost scope, here that of the unit. Each next goes one scope
  // outwards until none is left, and asking again past the end stays false.
  ASSERT_TRUE(norms_scope_first());
  EXPECT_EQ(norms_scope_cursor(), norms_unit_scope);
  EXPECT_TRUE(norms_scope_next());
  EXPECT_EQ(norms_scope_cursor(), norms_global_scope);
  EXPECT_FALSE(norms_scope_next());
  EXPECT_FALSE(norms_scope_next());
  // Walking the cursor has not changed the stack: the pops still give unit, then global. A further
  // pop returns null and leaves no current scope, a state the teardown then has to end the unit
  // from.
  EXPECT_EQ(norms_scope_pop(), norms_unit_scope);
  EXPECT_EQ(norms_scope_pop(), norms_global_scope);
  EXPECT_EQ(norms_scope_pop(), nullptr);
  EXPECT_EQ(norms_current_scope, nullptr);
}

// Two spellings are the same file if they give the same record, so pointers are compared. The
// stored path is the normal form, not the first spelling.
TEST_F(Model, FilesByPathAreFoundThroughTheNormalForm) {
  struct Case {
    const char* first;
    const char* second;
    bool same;
    const char* stored;
  } cases[] = {
      {"src\\a.h", "src/./a.h", true, "src/a.h"},
      {"dir//x.c", "dir/sub/../x.c", true, "dir/x.c"},
      {"Src/A.h", "src/a.h", false, "Src/A.h"},  // case-sensitive file system
  };
  // All rows share one model. When "Src/A.h" is asked for, "src/a.h" is already there from the
  // first row, and the two must still get separate records.
  for (const Case& c : cases) {
    MFile* a = norms_file_for_path(c.first);
    MFile* b = norms_file_for_path(c.second);
    EXPECT_EQ(a == b, c.same) << c.first << " / " << c.second;
    EXPECT_EQ(norms_text(a->pathname), c.stored);
  }
}

TEST_F(Model, CommentsAreSortedAndDeduplicated) {
  MFile* f = norms_file_for_path("c.c");
  struct Add {
    int line, count;
  } adds[] = {{10, 1}, {3, 2}, {10, 1}, {10, 3}, {7, 1}, {0, 5}, {3, 2}, {12, 1}};
  for (const Add& a : adds) norms_comment_add(f, a.line, a.count);
  // A comment without a file is ignored, and it must not turn up in the application's list either.
  norms_comment_add(nullptr, 4, 1);
  std::vector<std::pair<int, long>> got;
  for (MComment* c = f->comment; c; c = c->next) got.emplace_back(c->line, norms_int(c->lineCount));
  EXPECT_EQ(got, (std::vector<std::pair<int, long>>{{3, 2}, {7, 1}, {10, 1}, {10, 3}, {12, 1}}));
  // The application lists the same five, so a dropped add leaves no stray record behind.
  EXPECT_EQ(walk(NC_Application, "comment", norms_application).size(), 5u);
}

TEST_F(Model, MacroWithParametersListsThemInWrittenOrder) {
  MFile* f = norms_file_for_path("m.h");
  norms_unit_begin(f);
  // New macro symbols take their file and line from this global position, so it has to be set
  // before norms_macro_symbol is called.
  norms_lex_position = {f, 4};
  MSymbol* m = norms_macro_symbol("M");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->line, 4);
  EXPECT_EQ(m->fileNumber, f->fileNumber);
  // The number limits how many of the names are used: with 2, "a" and "b" become parameters and
  // "c" is left out.
  MFunction* fn = norms_macro_function(m, {"a", "b", "c"}, 2);
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn->kind, K_FunctionMacro);
  EXPECT_EQ(m->function, fn);
  std::vector<std::string> params;
  for (MRecord* r : walk(NC_ScopeFunction, "symbolDef", fn->scopeFunction))
    params.push_back(norms_text(static_cast<MSymbol*>(r)->name));
  EXPECT_EQ(params, (std::vector<std::string>{"a", "b"}));
  // The visitor accepts just the symbol m itself, so a result of 1 shows that this very record,
  // and not another of the same name, is listed in the unit scope.
  int found = norms_scope_find(
      norms_unit_scope, "M",
      [](MSymbol* s, void* d) { return s == static_cast<MSymbol*>(d) ? 1 : 0; }, m);
  EXPECT_EQ(found, 1);
}

// Needs no model, as the function works on text alone. A ".." removes the name before it but stays
// where there is none, as in "../../x" or "/../x", and at the end of a path. Just a whole "." is
// dropped, so ".b" survives, and a leading double slash is kept.
TEST(PathNormalise, Cases) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\\.\\b\\\\c", "a/b/c"}, {"xy/../z", "z"},       {"a/../z", "z"},
      {"./x.c", "x.c"},          {"a/b/../c", "a/c"},    {"//server/share/x", "//server/share/x"},
      {"../x/y", "../x/y"},      {"../../x", "../../x"}, {"/../x", "/../x"},
      {"a/.b/c", "a/.b/c"},      {"a/b/..", "a/b/.."},   {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(path_normalise(c.in), c.out) << c.in;
}

// A mapping is whole pages, large ones from a large page's boundary when it is that large; it
// keeps what was written through a shrink and a move, and gives back whole units only.
TEST(Mapping, SizesAlignmentAndShrink) {
  constexpr size_t kLarge = size_t{2} << 20;
  // Asked from the system, since page sizes differ between machines and the expected sizes are
  // multiples of it.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  struct Case {
    size_t bytes, size, shrinkTo, shrunk;
  };
  // Sizes are rounded up to pages below 2 MiB and to units of 2 MiB from there on: 5 units and 3
  // bytes take 6 units, and shrinking that to 1 unit and 1 byte leaves 2. One unit cannot shrink
  // further, even when just 1 byte is wanted.
  const Case cases[] = {
      {1, page, 1, page},
      {page + 1, 2 * page, page, page},
      {kLarge - 1, kLarge, 1, kLarge},
      {kLarge, kLarge, 1, kLarge},
      {5 * kLarge + 3, 6 * kLarge, kLarge + 1, 2 * kLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    norms_mapping m(c.bytes);
    ASSERT_EQ(m.size(), c.size);
    if (c.bytes >= kLarge) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(m.data()) % kLarge, 0u);
    }
    auto* bytes = static_cast<unsigned char*>(m.data());
    // The pattern repeats only after 256 bytes, so content that had been shifted by less than that
    // would be noticed.
    for (size_t i = 0; i < c.bytes; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    m.shrink(c.shrinkTo);
    EXPECT_EQ(m.size(), c.shrunk);
    // The new mapping takes over memory and size. From here on the content is read through moved
    // and no longer through m.
    norms_mapping moved(std::move(m));
    EXPECT_EQ(moved.size(), c.shrunk);
    auto* kept = static_cast<unsigned char*>(moved.data());
    // Only bytes that were written and lie within the size asked of the shrink have to survive,
    // hence the smaller of the two.
    for (size_t i = 0; i < std::min(c.shrinkTo, c.bytes); ++i)
      ASSERT_EQ(kept[i], static_cast<unsigned char>(i * 7)) << i;
  }
  // Zero bytes give an empty mapping with a null pointer rather than one page.
  EXPECT_EQ(norms_mapping(0).data(), nullptr);
}

}  // namespace
