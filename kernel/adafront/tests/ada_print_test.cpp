// ADA_4_PP_Dispatch: the rule of every operator, whole units in context 0 (as files are written),
// measure strings in context 1 at depth 9, comments at their places, trees built by hand as the
// instrumenter builds them, and the round trip over the fixtures (real code: real/).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <treekit/vtp_make.h>

#include "ada_print_util.h"
#include "ada_test_util.h"

namespace {

// The text of a measure string: leading blank lines skipped, the first line, and from the 78th
// character on three "." (as far as the line goes on) ending it.
std::string ShortText(const std::string& text) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos || text.find_first_not_of(" \t\r", at) < nl) break;
    at = nl + 1;
  }
  std::string line = text.substr(at, text.find('\n', at) - at);
  if (line.size() > 77)
    line = line.substr(0, 77) + std::string(std::min<std::size_t>(3, line.size() - 77), '.');
  return line;
}

VTP_TreeP At(VTP_TreeP t, std::initializer_list<int> path) {
  for (int rank : path) t = t != nullptr ? VTP_TreeDown(t, rank) : nullptr;
  return t;
}

VTP_TreeP Atom(VTP_OperatorP op, const char* text = "") {
  return Parser_AtomTreeCreate(op, VTP_OperatorAtomType(op), text);
}

VTP_TreeP Make(VTP_OperatorP op, std::vector<VTP_TreeP> children) {
  return VTP_TreeMakeWith(op, children.data(), static_cast<int>(children.size()));
}

VTP_TreeP Id(const char* text) { return Atom(ADA_4_op_identifier, text); }

// Every entry of the table, in the formalism's operator order, is the rule of its operator: a
// node of each operator (atoms with a text, fixed nodes and lists with identifiers as children)
// prints without the kit's default rule.
TEST(AdaPrint, EveryOperatorHasItsRule) {
  VTP_Init();
  ADA_4_Init();
  VTP_FormalismP f = ADA_4_op_compilation->formalism;
  ASSERT_NE(f, nullptr);
  ASSERT_GT(f->operators.count, 180);
  for (int i = 0; i < f->operators.count; ++i) {
    auto* op = static_cast<VTP_OperatorP>(f->operators.items[i]);
    SCOPED_TRACE(op->name);
    ASSERT_EQ(op->index, i);
    ASSERT_NE(ADA_4_PP_Dispatch[i], nullptr);
    VTP_TreeP node;
    if (VTP_OperatorIsAtom(op)) {
      node = Atom(op, "X");
    } else if (VTP_OperatorIsList(op)) {
      node = Make(op, {Id("A"), Id("B")});
    } else {
      std::vector<VTP_TreeP> children;
      for (int k = 0; k < op->arity; ++k) children.push_back(Id("C"));
      node = Make(op, children);
    }
    for (PP_Context context : {0u, 1u}) {
      const std::string text = ada_test::Print(node, context, 999);
      EXPECT_EQ(text.find("<<<"), std::string::npos) << text;
    }
    VTP_TreeDestroy(node);
  }
}

// Context 1 is the first context, the one without comments.
TEST(AdaPrint, ContextOneIsTheCommentFreeContext) {
  ASSERT_GE(ADA_4_PP_ContextData.count, 1);
  EXPECT_STREQ(ADA_4_PP_ContextData.data[0].name, "nocomment");
  EXPECT_EQ(ADA_4_PP_ContextData.data[0].value, 1u);
}

struct Golden {
  const char* source;
  const char* printed;           // context 0, depth 999, box stream
  const char* depth9 = nullptr;  // context 1, depth 9, quick stream (when given)
};

// Whole units as the instrumenter writes them: identifiers as written, literals as stored,
// every parenthesis of the tree, "end" repeating the unit's name; and, for some, as a measure
// string sees them (nodes nine levels down shown as "...").
TEST(AdaPrint, UnitsInContextZeroAndAtDepthNine) {
  const Golden rows[] = {
      {"separate (Outer.Inner) procedure P is begin null; end;",
       "separate (Outer.Inner)\n"
       "procedure P is\n"
       "begin\n"
       "   null;\n"
       "end P;\n",
       "separate (Outer.Inner)\nprocedure P is\nbegin\n   null;\nend P;\n\n"},
      {"with Ada.Unchecked_Deallocation;\n"
       "package Q is procedure Free is new Ada.Unchecked_Deallocation (T, Ref); end Q;",
       "with Ada.Unchecked_Deallocation;\n"
       "package Q is\n"
       "   procedure Free is new Ada.Unchecked_Deallocation (T, Ref);\n"
       "end Q;\n",
       "with Ada.Unchecked_Deallocation;\npackage Q is\n"
       "   procedure Free is new Ada.Unchecked_Deallocation (T, Ref);\nend Q;\n\n"},
      {"generic type T is private; with procedure Put (X : T) is <>; "
       "package G is end G; package I is new G (Integer, Put => Show);",
       "generic\n"
       "   type T is private;\n"
       "   with procedure Put (X : T) is <>;\n"
       "package G is\n"
       "end G;\n"
       "package I is new G (Integer, Put => Show);\n"},
      {"task body T is begin loop select when Ready => accept E (X : Integer) do Y := X; end E; "
       "or delay 1.0; Stop; end select; end loop; end T;",
       "task body T is\n"
       "begin\n"
       "   loop\n"
       "      select\n"
       "         when Ready =>\n"
       "            accept E (X : Integer) do\n"
       "               Y := X;\n"
       "            end E;\n"
       "      or\n"
       "         delay 1.0;\n"
       "         Stop;\n"
       "      end select;\n"
       "   end loop;\n"
       "end T;\n",
       "task body T is\nbegin\n   loop\n      select\n         ...\n      or\n         ...\n"
       "      end select;\n   end loop;\nend T;\n\n"},
      {"procedure P is begin select E.Call; X := 1; else null; end select; "
       "select delay until T; then abort Work; end select; end P;",
       "procedure P is\n"
       "begin\n"
       "   select\n"
       "      E.Call;\n"
       "      X := 1;\n"
       "   else\n"
       "      null;\n"
       "   end select;\n"
       "   select\n"
       "      delay until T;\n"
       "   then abort\n"
       "      Work;\n"
       "   end select;\n"
       "end P;\n"},
      {"procedure P is A : V := (1 | 2 => 0, 3 .. 5 => -1, others => +(2 ** N)); "
       "S : String := \"say \"\"hi\"\"\" & 'x'; begin null; end P;",
       "procedure P is\n"
       "   A : V := (1 | 2 => 0, 3 .. 5 => -1, others => +(2 ** N));\n"
       "   S : String := \"say \"\"hi\"\"\" & 'x';\n"
       "begin\n"
       "   null;\n"
       "end P;\n",
       "procedure P is\n   A : V := (1 | 2 => 0, ... => -1, others => +...);\n"
       "   S : String := \"say \"\"hi\"\"\" & 'x';\nbegin\n   null;\nend P;\n\n"},
      {"private package P.C is type R (D : Boolean) is record case D is when True => X : "
       "Integer; when False => null; end case; end record; private type H is null record; "
       "end P.C;",
       "private package P.C is\n"
       "   type R (D : Boolean) is record\n"
       "      case D is\n"
       "         when True =>\n"
       "            X : Integer;\n"
       "         when False =>\n"
       "            null;\n"
       "      end case;\n"
       "   end record;\n"
       "private\n"
       "   type H is null record;\n"
       "end P.C;\n"},
      {"package body B is begin if X then Y; elsif Z then null; else W (1) := F (A)'Last; "
       "end if; end B;",
       "package body B is\n"
       "begin\n"
       "   if X then\n"
       "      Y;\n"
       "   elsif Z then\n"
       "      null;\n"
       "   else\n"
       "      W (1) := F (A)'Last;\n"
       "   end if;\n"
       "end B;\n"},
      {"package body B is X : Integer; end B;",
       "package body B is\n"
       "   X : Integer;\n"
       "end B;\n"},
      // Lines longer than the displayer's 80 columns break before an actual part or a value.
      {"procedure P is begin Some_Long_Procedure_Name (First_Argument_Value, "
       "Second_Argument_Value, Third_Argument); Result_Variable := Compute (Alpha) + Compute "
       "(Beta) * Compute (Gamma) - Compute (Epsilon); end P;",
       "procedure P is\n"
       "begin\n"
       "   Some_Long_Procedure_Name\n"
       "     (First_Argument_Value, Second_Argument_Value, Third_Argument);\n"
       "   Result_Variable :=\n"
       "     Compute (Alpha) + Compute (Beta) * Compute (Gamma) - Compute (Epsilon);\n"
       "end P;\n"},
  };
  for (const Golden& row : rows) {
    SCOPED_TRACE(row.source);
    ada_test::Parsed p = ada_test::Parse(row.source);
    ASSERT_FALSE(p.error) << p.where.line << ":" << p.where.column;
    EXPECT_EQ(ada_test::Print(p.tree, 0, 999), row.printed);
    if (row.depth9 != nullptr) {
      EXPECT_EQ(ada_test::Print(p.tree, 1, 9, ada_test::Stream::Quick), row.depth9);
    }
    VTP_TreeDestroy(p.tree);
  }
}

struct Measure {
  const char* source;
  std::initializer_list<int> path;  // from the compilation to the measured node
  const char* text;                 // its measure string's text (context 1, depth 9)
};

// Measure strings: one line per statement or header, the nodes below the depth shown as "...",
// a long line cut by the measure-string rule.
TEST(AdaPrint, MeasureStringsInContextOneAtDepthNine) {
  // compilation > comp_unit > subprogram_body > block > statements_list > statement
  const Measure rows[] = {
      {"procedure P is begin if Alpha_Value > 1 and then Beta_Value < 2 and then Gamma_Value "
       "/= 3 and then Delta_Value = 4 then null; end if; end P;",
       {0, 2, 1, 1, 0},
       "if Alpha_Value > 1 and then Beta_Value < 2 and then Gamma_Value /= 3 and then..."},
      {"procedure P is begin X := F (G (H (I (J (K (L (1))))))); end P;",
       {0, 2, 1, 1, 0},
       "X := F (G (H (I (...))));"},
      {"procedure Long_Name (A : Integer; B : in out String) is begin null; end Long_Name;",
       {0, 2},
       "procedure Long_Name (A : Integer; B : in out String) is"},
      {"-- header\nprocedure P is begin loop X := 1; -- one\n end loop; end P;",
       {0, 2, 1, 1, 0},
       "loop"},
      {"procedure P is begin Outer : for I in 1 .. N loop null; end loop Outer; end P;",
       {0, 2, 1, 1, 0, 1},
       "for I in 1 .. N loop"},
      {"package body Q is procedure R is separate; end Q;",
       {0, 2, 1, 0, 0},
       "procedure R is separate;"},
  };
  for (const Measure& row : rows) {
    SCOPED_TRACE(row.source);
    ada_test::Parsed p = ada_test::Parse(row.source);
    ASSERT_FALSE(p.error) << p.where.line << ":" << p.where.column;
    VTP_TreeP node = At(p.tree, row.path);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(ShortText(ada_test::Print(node, 1, 9, ada_test::Stream::Quick)), row.text);
    VTP_TreeDestroy(p.tree);
  }
}

// Condition and decision texts of control-graph files: context 1 at depth 999 through a quick
// stream, the whole expression on one line and no comment.
TEST(AdaPrint, ControlGraphTextsAreWholeExpressions) {
  ada_test::Parsed p = ada_test::Parse(
      "procedure P is begin if (A > 1 and then B (C (D (E (F (G (H (I (J))))))))) -- why\n"
      " or else not Ready then null; end if; end P;");
  ASSERT_FALSE(p.error);
  VTP_TreeP condition = At(p.tree, {0, 2, 1, 1, 0, 0, 0});
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(ada_test::Print(condition, 1, 999, ada_test::Stream::Quick),
            "(A > 1 and then B (C (D (E (F (G (H (I (J))))))))) or else not Ready\n");
  VTP_TreeDestroy(p.tree);
}

// A comment before a subprogram and one after its last statement come back at their places in
// context 0, and a reparse hangs them where they were; context 1 prints none.
TEST(AdaPrint, CommentsReappearAtTheirPlaces) {
  ada_test::Parsed p = ada_test::Parse(ada_test::kCommentedUnit);
  ASSERT_FALSE(p.error);
  const std::string printed = ada_test::Print(p.tree, 0, 999);
  EXPECT_EQ(printed,
            "-- Header of P\n"
            "procedure P is\n"
            "begin\n"
            "   X := 1; -- after the assignment\n"
            "\n"
            "   null;\n"
            "-- after the last statement\n"
            "\n"
            "end P;\n");
  const std::string bare = ada_test::Print(p.tree, 1, 999);
  EXPECT_EQ(bare.find("--"), std::string::npos) << bare;
  ada_test::Parsed again = ada_test::Parse(printed);
  ASSERT_FALSE(again.error);
  EXPECT_EQ(ada_test::RoundTripDifference(p.tree, again.tree), "");
  VTP_TreeDestroy(again.tree);
  VTP_TreeDestroy(p.tree);
}

// Trees as the instrumenter builds them: a with clause put first in a context clause, a
// four-part object declaration of Boolean with an initial call, a call statement with an empty
// parameter list, a block with a declarative part and no handlers, an if with an appended else
// clause, Boolean (E), and a meta placeholder that never reaches the output.
TEST(AdaPrint, TreesBuiltByHand) {
  VTP_Init();
  ADA_4_Init();
  VTP_TreeP context =
      Make(ADA_4_op_context_clause,
           {Make(ADA_4_op_with_clause, {Id("Audit_Instrum")}), Atom(ADA_4_op_meta, "$x")});
  VTP_TreeP decl = Make(ADA_4_op_object_declaration,
                        {Make(ADA_4_op_identifiers_list, {Id("Adt_Dummy_1")}), Atom(ADA_4_op_void),
                         Make(ADA_4_op_subtype_indication, {Id("Boolean"), Atom(ADA_4_op_void)}),
                         Make(ADA_4_op_indexed_component_or_function_call,
                              {Id("Audit_Start"), Make(ADA_4_op_actual_parameter_part,
                                                       {Atom(ADA_4_op_numeric_literal, "3")})})});
  VTP_TreeP call = Make(ADA_4_op_procedure_or_entry_call_statement,
                        {Id("Audit_Mark"), Make(ADA_4_op_actual_parameter_part, {})});
  VTP_TreeP cond = Make(ADA_4_op_indexed_component_or_function_call,
                        {Id("Boolean"), Make(ADA_4_op_actual_parameter_part, {Id("E")})});
  VTP_TreeP ifs =
      Make(ADA_4_op_if_statement,
           {Make(ADA_4_op_conditional_clause,
                 {cond, Make(ADA_4_op_statements_list, {Atom(ADA_4_op_null_statement)})})});
  VTP_TreeAdopt(ifs,
                Make(ADA_4_op_conditional_clause,
                     {Atom(ADA_4_op_void), Make(ADA_4_op_statements_list, {call})}),
                -1);
  VTP_TreeP block =
      Make(ADA_4_op_block_statement,
           {Make(ADA_4_op_declarative_part, {decl}),
            Make(ADA_4_op_statements_list, {ifs, Atom(ADA_4_op_meta, "$s")}), Atom(ADA_4_op_void)});
  VTP_TreeP body =
      Make(ADA_4_op_subprogram_body,
           {Make(ADA_4_op_procedure_header, {Id("P"), Make(ADA_4_op_procedure_formal_part, {})}),
            Make(ADA_4_op_block_statement,
                 {Make(ADA_4_op_declarative_part, {}), Make(ADA_4_op_statements_list, {block}),
                  Atom(ADA_4_op_void)})});
  VTP_TreeP unit =
      Make(ADA_4_op_compilation, {Make(ADA_4_op_comp_unit, {context, Atom(ADA_4_op_void), body})});
  EXPECT_EQ(ada_test::Print(unit, 0, 999),
            "with Audit_Instrum;\n"
            "procedure P is\n"
            "begin\n"
            "   declare\n"
            "      Adt_Dummy_1 : Boolean := Audit_Start (3);\n"
            "   begin\n"
            "      if Boolean (E) then\n"
            "         null;\n"
            "      else\n"
            "         Audit_Mark;\n"
            "      end if;\n"
            "   end;\n"
            "end P;\n");
  VTP_TreeDestroy(unit);
}

// The fixtures print, parse again into equal trees with their comments, and compile as the
// originals do.
TEST(AdaPrint, FixturesRoundTrip) {
  const std::filesystem::path dir = std::filesystem::path(MRV_TEST_SOURCE_DIR) / "tests/data/print";
  const ada_test::RoundTripReport r = ada_test::RoundTrip(dir, "fixtures", "-gnat95");
  EXPECT_EQ(r.files, 3);
  for (const std::string& f : r.failures) ADD_FAILURE() << f;
}

}  // namespace
