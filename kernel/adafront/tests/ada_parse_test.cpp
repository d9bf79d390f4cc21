// Ada sources and the trees ADA_Parse makes of them, one table per construct family: whole
// units, statements (inside a procedure body), declarations (inside a package specification)
// and expressions (the right side of an assignment).
#include <gtest/gtest.h>

#include <string>

#include "ada_test_util.h"

namespace {

// One case of a table: a piece of Ada and the exact text expected for its tree. Both members are
// string literals, so a row owns nothing and the tables need no set-up. The type says nothing
// about the construct family; that is settled by the helper handed to Check along with the table,
// which decides what is wrapped around the source and which node is printed.
struct Row {
  // Must fit the wrapper of the helper that reads it. A row for Statements or Declarations brings
  // its own final semicolon, as in "goto L;", because only " end;" is added behind it. A row for
  // Expression has none, since the wrapper adds the semicolon itself. A row for Unit is parsed as
  // it stands and has to be a complete compilation.
  const char* source;
  // The notation has three shapes. A node with children stands in parentheses, and so does a list
  // without elements, as (declarative_part); an atom without text is a bare name, as void or
  // null_statement; an atom with text has it in quotes right behind its name. Quotes that belong
  // to the source are kept inside that pair without escaping, so the Ada string "x" is expected as
  // string_literal""x"".
  const char* tree;
};

// The S-expression of the node that path leads to from the root (child ranks), or the error.
std::string Part(const std::string& text, std::initializer_list<int> path) {
  // The text is a whole compilation by now, wrapper included, so the positions and child ranks
  // used below count from the start of that wrapped source and not from the row. The tree that
  // comes back has to be destroyed here.
  ada_test::Parsed p = ada_test::Parse(text);
  // An error becomes an ordinary result, so a row that fails to parse shows up as a mismatch with
  // the position in it; each expected tree starts with a parenthesis and cannot be confused with
  // it. Columns count from 0 and include the wrapper: 21 characters for Statements, 13 for
  // Declarations, 26 for Expression. The expression "1 $ 2" would give "error 1:28", 26 plus the 2
  // characters before the bad sign. Leaving early skips the destroy, which fits a failed parse
  // having a null tree.
  if (p.error)
    return "error " + std::to_string(p.where.line) + ":" + std::to_string(p.where.column);
  // A second pointer does the descending, because p.tree has to keep the root for the destroy at
  // the end. The node t ends on belongs to that tree and is never freed by itself.
  VTP_TreeP t = p.tree;
  // Ranks count children from 0, and each one is applied to the node the previous one reached. For
  // {0, 2, 1, 1} the steps are: comp_unit; its third child, the unit, behind the context clause
  // and the private mark; the block, behind the procedure header; the statements, behind the
  // declarative part. Once t is null it stays null for the remaining ranks, so a path that leads
  // nowhere ends quietly.
  for (int rank : path) t = t != nullptr ? VTP_TreeDown(t, rank) : nullptr;
  // The word "missing" is the result for a path that found no node. It tells a tree of another
  // shape apart from a source that did not parse, which has already returned its "error
  // line:column" above.
  std::string out = t != nullptr ? "" : "missing";
  // Only the subtree under t is printed, which keeps the wrapper's procedure or package out of the
  // expected strings.
  if (t != nullptr) ada_test::Sexp(t, out);
  // This has to come after the printing, since t points into the tree destroyed here. The root is
  // given and not t, so that the wrapper's nodes go as well. The string in out is a copy of its
  // own and outlives the tree.
  VTP_TreeDestroy(p.tree);
  return out;
}

// Prints from the compilation node down, with no wrapper and no path, so context clauses, the
// private mark and the kind of unit are all visible. It has the same signature as the three
// helpers below, which is what lets Check take any of the four.
std::string Unit(const std::string& text) { return ada_test::ParseSexp(text); }
// compilation > comp_unit > subprogram_body > block_statement > statements_list
std::string Statements(const std::string& text) {
  // The result is the whole statements_list, so a row may hold several statements and their order
  // is compared too. Handlers written directly in a row would belong to the wrapper's own block,
  // as its third child, and would not be in the printed text; a row that needs handlers puts them
  // inside a block or an accept statement of its own.
  return Part("procedure P is begin " + text + " end;", {0, 2, 1, 1});
}
// compilation > comp_unit > package_declaration > package_specification > visible part
std::string Declarations(const std::string& text) {
  // The last rank, 0, picks the visible part of the specification. Its sibling at rank 1 is the
  // private part, so declarations behind a "private" of the wrapper's package would be left out of
  // the result. The "private" in the protected type row is no such case: it belongs to that type
  // and stays within its node.
  return Part("package P is " + text + " end;", {0, 2, 1, 0});
}
// ... > statements_list > assignment_statement > expression
std::string Expression(const std::string& text) {
  // Goes two steps further than Statements: rank 0 is the assignment, the only statement of the
  // body, and rank 1 its right side, with the target X at rank 0. A row therefore holds exactly
  // one expression, and its tree appears without any list around it.
  return Part("procedure P is begin X := " + text + "; end;", {0, 2, 1, 1, 0, 1});
}

// Runs a table through one helper. The helper comes as a plain function pointer, so each of the
// four functions above fits without a template, and the table comes as a pointer with a count,
// since the length of an array is lost once it is passed this way. A new construct family needs
// only a helper with this signature and a table.
void Check(std::string (*parse)(const std::string&), const Row* rows, std::size_t count) {
  // A mismatch does not end the loop, because the check inside is an EXPECT and not an ASSERT: one
  // run reports all rows that differ.
  for (std::size_t i = 0; i < count; ++i) {
    // Adds the Ada source to a failure message, which would otherwise point to the same line of
    // Check for each row. The trace lasts until the end of the loop body, so a message names its
    // own row only.
    SCOPED_TRACE(rows[i].source);
    // The left side is a std::string, so the contents are compared and not the pointers. The match
    // is exact to the last blank: an expected tree split over several literals needs its
    // separating space at the end of one piece or the start of the next, as the compiler joins
    // them with nothing between.
    EXPECT_EQ(parse(rows[i].source), rows[i].tree);
  }
}

// The second child of a declaration tells its forms apart. For a subprogram it is void when there
// is only a header, box for "is <>", or an instantiation or renaming node; a package has a
// specification, an instantiation or a renaming there. A body that is "separate" has the atom stub
// in place of its block, while the text of the separate body itself comes as a subunit, with the
// parent's name first.
TEST(AdaParse, Units) {
  const Row rows[] = {
      {"", "(compilation)"},
      {"procedure P is begin null; end P;",
       "(compilation (comp_unit (context_clause) void (subprogram_body (procedure_header "
       "identifier\"P\" (procedure_formal_part)) (block_statement (declarative_part) "
       "(statements_list null_statement) void))))"},
      {"with Ada.Text_IO, B; use Ada.Text_IO; use type B.T;\nprocedure P;",
       "(compilation (comp_unit (context_clause (with_clause (selected_component identifier\"Ada\" "
       "identifier\"Text_IO\") identifier\"B\") (use_package_clause (selected_component "
       "identifier\"Ada\" identifier\"Text_IO\")) (use_type_clause (selected_component "
       "identifier\"B\" identifier\"T\"))) void (subprogram_declaration (procedure_header "
       "identifier\"P\" (procedure_formal_part)) void)))"},
      {"function F (A, B : Integer; C : in out Float) return Boolean is begin return True; end;",
       "(compilation (comp_unit (context_clause) void (subprogram_body (function_header "
       "identifier\"F\" (function_formal_part (parameter (identifiers_list identifier\"A\" "
       "identifier\"B\") identifier\"Integer\" void) (in_out_parameter (identifiers_list "
       "identifier\"C\") identifier\"Float\")) identifier\"Boolean\") (block_statement "
       "(declarative_part) (statements_list (return_statement identifier\"True\")) void))))"},
      {"package body P is procedure Q is separate; task body T is separate; "
       "package body R is separate; protected body S is separate; end P;",
       "(compilation (comp_unit (context_clause) void (package_body identifier\"P\" "
       "(block_statement (declarative_part (subprogram_body (procedure_header identifier\"Q\" "
       "(procedure_formal_part)) stub) (task_body identifier\"T\" stub) (package_body "
       "identifier\"R\" stub) (protected_body identifier\"S\" stub)) (statements_list "
       "null_statement) void))))"},
      {"separate (P) procedure Q is begin null; end Q;",
       "(compilation (comp_unit (context_clause) void (subunit identifier\"P\" (subprogram_body "
       "(procedure_header identifier\"Q\" (procedure_formal_part)) (block_statement "
       "(declarative_part) (statements_list null_statement) void)))))"},
      {"package P.Q is X : Integer; private Y : Integer; end P.Q;",
       "(compilation (comp_unit (context_clause) void (package_declaration (compound_name "
       "identifier\"P\" identifier\"Q\") (package_specification (basic_declarative_part "
       "(object_declaration (identifiers_list identifier\"X\") void (subtype_indication "
       "identifier\"Integer\" void) void)) (basic_declarative_part (object_declaration "
       "(identifiers_list identifier\"Y\") void (subtype_indication identifier\"Integer\" void) "
       "void))))))"},
      {"package body P is X : Integer; begin X := 1; exception when others => null; end;",
       "(compilation (comp_unit (context_clause) void (package_body identifier\"P\" "
       "(block_statement (declarative_part (object_declaration (identifiers_list identifier\"X\") "
       "void (subtype_indication identifier\"Integer\" void) void)) (statements_list "
       "(assignment_statement identifier\"X\" numeric_literal\"1\")) (exception_alternatives_list "
       "(exception_alternative void (choices_list others) (statements_list null_statement)))))))"},
      {"task body T is begin accept E (X : Integer) do null; end E; end T;",
       "(compilation (comp_unit (context_clause) void (task_body identifier\"T\" (block_statement "
       "(declarative_part) (statements_list (accept_statement identifier\"E\" "
       "(procedure_formal_part (parameter (identifiers_list identifier\"X\") identifier\"Integer\" "
       "void)) (statements_list null_statement) void)) void))))"},
      {"protected body PT is procedure P is begin null; end; "
       "entry E when V > 0 is begin null; end E; end PT;",
       "(compilation (comp_unit (context_clause) void (protected_body identifier\"PT\" "
       "(protected_operation_items_list (subprogram_body (procedure_header identifier\"P\" "
       "(procedure_formal_part)) (block_statement (declarative_part) (statements_list "
       "null_statement) void)) (entry_body identifier\"E\" void (procedure_formal_part) (greater "
       "identifier\"V\" numeric_literal\"0\") (block_statement (declarative_part) (statements_list "
       "null_statement) void))))))"},
      {"generic type T is private; with function \"<\" (L, R : T) return Boolean is <>; "
       "package G is end G;",
       "(compilation (comp_unit (context_clause) void (generic_declaration (generic_formal_part "
       "(generic_type identifier\"T\" void (private_type void void)) (subprogram_declaration "
       "(function_header operator\"\"<\"\" (function_formal_part (parameter (identifiers_list "
       "identifier\"L\" identifier\"R\") identifier\"T\" void)) identifier\"Boolean\") box)) "
       "(package_declaration identifier\"G\" (package_specification (basic_declarative_part) "
       "void)))))"},
      {"generic X : in Integer := 0; procedure G (Y : T);",
       "(compilation (comp_unit (context_clause) void (generic_declaration (generic_formal_part "
       "(in_parameter (identifiers_list identifier\"X\") identifier\"Integer\" "
       "numeric_literal\"0\")) (subprogram_declaration (procedure_header identifier\"G\" "
       "(procedure_formal_part (parameter (identifiers_list identifier\"Y\") identifier\"T\" "
       "void))) void))))"},
      {"package I is new G (Integer, \"<\" => Less);",
       "(compilation (comp_unit (context_clause) void (package_declaration identifier\"I\" "
       "(instantiation identifier\"G\" (actual_parameter_part identifier\"Integer\" "
       "(named_association (choices_list string_literal\"\"<\"\") identifier\"Less\"))))))"},
      {"procedure J is new G;",
       "(compilation (comp_unit (context_clause) void (subprogram_declaration (procedure_header "
       "identifier\"J\" (procedure_formal_part)) (instantiation identifier\"G\" void))))"},
      {"function To_A is new Ada.Unchecked_Conversion (S, T);",
       "(compilation (comp_unit (context_clause) void (subprogram_declaration (function_header "
       "identifier\"To_A\" (function_formal_part) void) (instantiation (selected_component "
       "identifier\"Ada\" identifier\"Unchecked_Conversion\") (actual_parameter_part "
       "identifier\"S\" identifier\"T\")))))"},
      {"package R renames Ada.Text_IO;",
       "(compilation (comp_unit (context_clause) void (package_declaration identifier\"R\" "
       "(renaming (selected_component identifier\"Ada\" identifier\"Text_IO\")))))"},
      {"procedure S (X : T) renames Q.R;",
       "(compilation (comp_unit (context_clause) void (subprogram_declaration (procedure_header "
       "identifier\"S\" (procedure_formal_part (parameter (identifiers_list identifier\"X\") "
       "identifier\"T\" void))) (renaming (selected_component identifier\"Q\" "
       "identifier\"R\")))))"},
      {"private package P.C is end;",
       "(compilation (comp_unit (context_clause) private (package_declaration (compound_name "
       "identifier\"P\" identifier\"C\") (package_specification (basic_declarative_part) void))))"},
      {"pragma Pure;",
       "(compilation (comp_unit (context_clause (pragma identifier\"Pure\" void)) void void))"},
      {"protected body PT is entry E (for I in 1 .. 3) when True is begin null; end E; end PT;",
       "(compilation (comp_unit (context_clause) void (protected_body identifier\"PT\" "
       "(protected_operation_items_list (entry_body identifier\"E\" (entry_index identifier\"I\" "
       "(range numeric_literal\"1\" numeric_literal\"3\")) (procedure_formal_part) "
       "identifier\"True\" (block_statement (declarative_part) (statements_list null_statement) "
       "void))))))"},
      {"generic with package P is new G (<>); with procedure Q; type T (<>) is limited private; "
       "type I is range <>; type A is array (I) of T; package H is end;",
       "(compilation (comp_unit (context_clause) void (generic_declaration (generic_formal_part "
       "(package_declaration identifier\"P\" (instantiation identifier\"G\" formal_package_box)) "
       "(subprogram_declaration (procedure_header identifier\"Q\" (procedure_formal_part)) void) "
       "(generic_type identifier\"T\" box (private_type void limited)) (generic_type "
       "identifier\"I\" void formal_signed_integer_type) (generic_type identifier\"A\" void (array "
       "(index_definitions_list (subtype_indication identifier\"I\" void)) void "
       "(subtype_indication identifier\"T\" void)))) (package_declaration identifier\"H\" "
       "(package_specification (basic_declarative_part) void)))))"},
  };
  // std::size counts the rows at compile time, so a row can be added without touching a number. It
  // has to be called here, where rows is still an array; inside Check it is a mere pointer.
  Check(Unit, rows, std::size(rows));
}

// The four select statements share a keyword and are told apart by what follows. Accept
// alternatives give a selective_accept; an entry call with "or delay" gives a timed_entry_call,
// with "else" a conditional_entry_call; "then abort" gives an asynchronous_select. Names repeated
// after "end" leave no trace in a tree: "end loop Outer" adds nothing to the named_statement,
// which has the name from the front.
TEST(AdaParse, Statements) {
  // An "else" is a conditional_clause whose condition is void, so an if statement is a flat list
  // of clauses: three for if, elsif and else, one for a lone if. Of several argument groups the
  // last belongs to the call: in T.E (1) (X) the X is the actual parameter and T.E (1) the called
  // name. An accept statement has its entry index as the last child, behind the body, though the
  // source has it right after the name. With no child for handlers, an accept body that has them
  // is wrapped in a block_statement.
  const Row rows[] = {
      {"if A then null; elsif B then X := 1; else Q; end if;",
       "(statements_list (if_statement (conditional_clause identifier\"A\" (statements_list "
       "null_statement)) (conditional_clause identifier\"B\" (statements_list "
       "(assignment_statement identifier\"X\" numeric_literal\"1\"))) (conditional_clause void "
       "(statements_list (procedure_or_entry_call_statement identifier\"Q\" void)))))"},
      {"if A then null; end if;",
       "(statements_list (if_statement (conditional_clause identifier\"A\" (statements_list "
       "null_statement))))"},
      {"case X is when 1 | 2 => null; when 3 .. 5 => null; when others => null; end case;",
       "(statements_list (case_statement identifier\"X\" (alternatives_list (alternative "
       "(choices_list numeric_literal\"1\" numeric_literal\"2\") (statements_list null_statement)) "
       "(alternative (choices_list (range numeric_literal\"3\" numeric_literal\"5\")) "
       "(statements_list null_statement)) (alternative (choices_list others) (statements_list "
       "null_statement)))))"},
      {"loop exit; end loop; while C loop exit when D; end loop;",
       "(statements_list (loop_statement void (statements_list (exit_statement void void))) "
       "(loop_statement (while identifier\"C\") (statements_list (exit_statement void "
       "identifier\"D\"))))"},
      {"for I in 1 .. 10 loop null; end loop; for J in reverse T'Range loop null; end loop;",
       "(statements_list (loop_statement (for identifier\"I\" (range numeric_literal\"1\" "
       "numeric_literal\"10\")) (statements_list null_statement)) (loop_statement (reverse "
       "identifier\"J\" (subtype_indication (attribute identifier\"T\" identifier\"Range\" void) "
       "void)) (statements_list null_statement)))"},
      {"Outer : for I in T loop exit Outer when I > 3; end loop Outer;",
       "(statements_list (named_statement identifier\"Outer\" (loop_statement (for identifier\"I\" "
       "(subtype_indication identifier\"T\" void)) (statements_list (exit_statement "
       "identifier\"Outer\" (greater identifier\"I\" numeric_literal\"3\"))))))"},
      {"<<L>> goto L;",
       "(statements_list (labeled_statement identifier\"L\" (goto_statement identifier\"L\")))"},
      {"B : declare X : Integer; begin raise E; exception when E : C.Err | Foo => raise; "
       "when others => null; end B;",
       "(statements_list (named_statement identifier\"B\" (block_statement (declarative_part "
       "(object_declaration (identifiers_list identifier\"X\") void (subtype_indication "
       "identifier\"Integer\" void) void)) (statements_list (raise_statement identifier\"E\")) "
       "(exception_alternatives_list (exception_alternative identifier\"E\" (choices_list "
       "(selected_component identifier\"C\" identifier\"Err\") identifier\"Foo\") (statements_list "
       "(raise_statement void))) (exception_alternative void (choices_list others) "
       "(statements_list null_statement))))))"},
      {"return; return X + 1;",
       "(statements_list (return_statement void) (return_statement (plus identifier\"X\" "
       "numeric_literal\"1\")))"},
      {"P; Q (1, Y => 2); R.S (X); T.E (1) (X);",
       "(statements_list (procedure_or_entry_call_statement identifier\"P\" void) "
       "(procedure_or_entry_call_statement identifier\"Q\" (actual_parameter_part "
       "numeric_literal\"1\" (named_association (choices_list identifier\"Y\") "
       "numeric_literal\"2\"))) (procedure_or_entry_call_statement (selected_component "
       "identifier\"R\" identifier\"S\") (actual_parameter_part identifier\"X\")) "
       "(procedure_or_entry_call_statement (indexed_component_or_function_call (selected_component "
       "identifier\"T\" identifier\"E\") (actual_parameter_part numeric_literal\"1\")) "
       "(actual_parameter_part identifier\"X\")))"},
      {"select accept A; X := 1; or when C => accept B (Y : T) do null; end B; "
       "or delay 1.0; null; or terminate; end select;",
       "(statements_list (selective_accept (select_clauses_list (select_clause void "
       "(accept_alternative (accept_statement identifier\"A\" (procedure_formal_part) void void) "
       "(statements_list (assignment_statement identifier\"X\" numeric_literal\"1\")))) "
       "(select_clause identifier\"C\" (accept_alternative (accept_statement identifier\"B\" "
       "(procedure_formal_part (parameter (identifiers_list identifier\"Y\") identifier\"T\" "
       "void)) (statements_list null_statement) void) void)) (select_clause void "
       "(delay_alternative (delay_relative_statement numeric_literal\"1.0\") (statements_list "
       "null_statement))) (select_clause void terminate_alternative)) void))"},
      {"select T.E (1); or delay until Z; end select;",
       "(statements_list (timed_entry_call (procedure_or_entry_call_statement (selected_component "
       "identifier\"T\" identifier\"E\") (actual_parameter_part numeric_literal\"1\")) void "
       "(delay_alternative (delay_until_statement identifier\"Z\") void)))"},
      {"select T.E; else null; end select;",
       "(statements_list (conditional_entry_call (procedure_or_entry_call_statement "
       "(selected_component identifier\"T\" identifier\"E\") void) void (statements_list "
       "null_statement)))"},
      {"select delay 5.0; then abort Long; end select;",
       "(statements_list (asynchronous_select (delay_relative_statement numeric_literal\"5.0\") "
       "void (statements_list (procedure_or_entry_call_statement identifier\"Long\" void))))"},
      {"accept E (I) (X : T); requeue F with abort; abort T1, T2; delay 0.5;",
       "(statements_list (accept_statement identifier\"E\" (procedure_formal_part (parameter "
       "(identifiers_list identifier\"X\") identifier\"T\" void)) void identifier\"I\") "
       "(requeue_statement identifier\"F\" with_abort) (abort_statement identifier\"T1\" "
       "identifier\"T2\") (delay_relative_statement numeric_literal\"0.5\"))"},
      {"pragma Assert (X > 0, \"x\"); Machine_Code'(Op => 1);",
       "(statements_list (pragma identifier\"Assert\" (expressions_list (greater identifier\"X\" "
       "numeric_literal\"0\") string_literal\"\"x\"\")) (assembly_code identifier\"Machine_Code\" "
       "(record_or_array_aggregate (named_association (choices_list identifier\"Op\") "
       "numeric_literal\"1\"))))"},
      {"accept E do X := 1; exception when others => null; end E;",
       "(statements_list (accept_statement identifier\"E\" (procedure_formal_part) "
       "(statements_list (block_statement (declarative_part) (statements_list "
       "(assignment_statement identifier\"X\" numeric_literal\"1\")) (exception_alternatives_list "
       "(exception_alternative void (choices_list others) (statements_list null_statement))))) "
       "void))"},
      {"L1 : begin null; end L1; X.all := Y.Z (1 .. 2);",
       "(statements_list (named_statement identifier\"L1\" (block_statement (declarative_part) "
       "(statements_list null_statement) void)) (assignment_statement (selected_component "
       "identifier\"X\" all) (slice (selected_component identifier\"Y\" identifier\"Z\") (range "
       "numeric_literal\"1\" numeric_literal\"2\"))))"},
  };
  // Each source is parsed as the body of a procedure without declarations. Names such as A, Q or
  // Outer need not be declared anywhere: these trees record syntax alone, and a plain name is an
  // identifier atom whatever it might denote.
  Check(Statements, rows, std::size(rows));
}

// Parts left out of a declaration are void at a fixed rank, so the ranks of the others do not
// move. An object_declaration is always names, then aliased, constant or void, then the type, then
// the initial value, a renaming or void. A constant without a type is the exception: it becomes a
// number_declaration with just the names and the value.
TEST(AdaParse, Declarations) {
  // Several rows show one spelling leading to different nodes. String (1 .. 10) has an
  // index_constraint but Rec (D => 2) a discriminant_constraint, as the association is named.
  // "task T" is a task_declaration, while "task type TT" is a type_declaration around the same
  // task_specification. After "for ... use" the node depends on the parts: an attribute on the
  // left, "at", an aggregate or a record each give a clause of their own. An incomplete "type I;"
  // has void as its definition, and an empty variant holds a null_statement in its
  // components_list.
  const Row rows[] = {
      {"X, Y : Integer; Z : aliased Integer := 0; C : constant Integer := 1; N : constant := 10;",
       "(basic_declarative_part (object_declaration (identifiers_list identifier\"X\" "
       "identifier\"Y\") void (subtype_indication identifier\"Integer\" void) void) "
       "(object_declaration (identifiers_list identifier\"Z\") aliased (subtype_indication "
       "identifier\"Integer\" void) numeric_literal\"0\") (object_declaration (identifiers_list "
       "identifier\"C\") constant (subtype_indication identifier\"Integer\" void) "
       "numeric_literal\"1\") (number_declaration (identifiers_list identifier\"N\") "
       "numeric_literal\"10\"))"},
      {"A : array (1 .. 3) of Integer; S : String (1 .. 10); R : Rec (D => 2);",
       "(basic_declarative_part (object_declaration (identifiers_list identifier\"A\") void (array "
       "(index_definitions_list (range numeric_literal\"1\" numeric_literal\"3\")) void "
       "(subtype_indication identifier\"Integer\" void)) void) (object_declaration "
       "(identifiers_list identifier\"S\") void (subtype_indication identifier\"String\" "
       "(index_constraint (range numeric_literal\"1\" numeric_literal\"10\"))) void) "
       "(object_declaration (identifiers_list identifier\"R\") void (subtype_indication "
       "identifier\"Rec\" (discriminant_constraint (named_association (choices_list "
       "identifier\"D\") numeric_literal\"2\"))) void))"},
      {"E : exception; F : exception renames E; V : T renames W.X;",
       "(basic_declarative_part (exception_declaration (identifiers_list identifier\"E\") void) "
       "(exception_declaration (identifiers_list identifier\"F\") (renaming identifier\"E\")) "
       "(object_declaration (identifiers_list identifier\"V\") void (subtype_indication "
       "identifier\"T\" void) (renaming (selected_component identifier\"W\" identifier\"X\"))))"},
      {"type Color is (Red, Green, 'x'); type Int is range 1 .. 10; type M is mod 2 ** 8;",
       "(basic_declarative_part (type_declaration identifier\"Color\" void "
       "(enumeration_type_definition identifier\"Red\" identifier\"Green\" "
       "character_literal\"'x'\")) (type_declaration identifier\"Int\" void (integer_type (range "
       "numeric_literal\"1\" numeric_literal\"10\"))) (type_declaration identifier\"M\" void "
       "(modular_type (power numeric_literal\"2\" numeric_literal\"8\"))))"},
      {"type F is digits 6 range 0.0 .. 1.0; type D is delta 0.01 digits 8; "
       "subtype S is Integer range 1 .. N;",
       "(basic_declarative_part (type_declaration identifier\"F\" void (floating_point_constraint "
       "numeric_literal\"6\" (range numeric_literal\"0.0\" numeric_literal\"1.0\"))) "
       "(type_declaration identifier\"D\" void (decimal_fixed_point_constraint "
       "numeric_literal\"0.01\" numeric_literal\"8\" void)) (subtype_declaration identifier\"S\" "
       "(subtype_indication identifier\"Integer\" (range numeric_literal\"1\" identifier\"N\"))))"},
      {"type R (D : Boolean := False) is tagged limited record X : Integer; "
       "case D is when True => Y : Float; when False => null; end case; end record;",
       "(basic_declarative_part (type_declaration identifier\"R\" (discriminant_part (parameter "
       "(identifiers_list identifier\"D\") identifier\"Boolean\" identifier\"False\")) "
       "(record_type tagged limited (components_list (object_declaration (identifiers_list "
       "identifier\"X\") void (subtype_indication identifier\"Integer\" void) void) (variant_part "
       "identifier\"D\" (variants_list (variant (choices_list identifier\"True\") (components_list "
       "(object_declaration (identifiers_list identifier\"Y\") void (subtype_indication "
       "identifier\"Float\" void) void))) (variant (choices_list identifier\"False\") "
       "(components_list null_statement))))))))"},
      {"type N is new R with null record; type P is abstract tagged private; "
       "type Q is new R with private;",
       "(basic_declarative_part (type_declaration identifier\"N\" void (derived_type void "
       "(subtype_indication identifier\"R\" void) null_record)) (type_declaration identifier\"P\" "
       "void (private_type abstract_tagged void)) (type_declaration identifier\"Q\" void "
       "(derived_type void (subtype_indication identifier\"R\" void) with_private)))"},
      {"type A is access all T; type F is access function (X : T) return U; type I;",
       "(basic_declarative_part (type_declaration identifier\"A\" void (access_to_object_type all "
       "(subtype_indication identifier\"T\" void))) (type_declaration identifier\"F\" void "
       "(access_to_subprogram_type void (function_header void (function_formal_part (parameter "
       "(identifiers_list identifier\"X\") identifier\"T\" void)) identifier\"U\"))) "
       "(type_declaration identifier\"I\" void void))"},
      {"type U is array (Positive range <>) of aliased Character;",
       "(basic_declarative_part (type_declaration identifier\"U\" void (array "
       "(index_definitions_list (index_subtype_definition identifier\"Positive\")) aliased "
       "(subtype_indication identifier\"Character\" void))))"},
      {"for T'Size use 8; for X'Address use A; for X use at Y; for C use (Red => 1, Green => 2);",
       "(basic_declarative_part (attribute_definition_clause (attribute identifier\"T\" "
       "identifier\"Size\" void) numeric_literal\"8\") (attribute_definition_clause (attribute "
       "identifier\"X\" identifier\"Address\" void) identifier\"A\") (at_clause identifier\"X\" "
       "identifier\"Y\") (enumeration_representation_clause identifier\"C\" "
       "(record_or_array_aggregate (named_association (choices_list identifier\"Red\") "
       "numeric_literal\"1\") (named_association (choices_list identifier\"Green\") "
       "numeric_literal\"2\"))))"},
      {"for R use record at mod 4; X at 0 range 0 .. 7; end record;",
       "(basic_declarative_part (record_representation_clause identifier\"R\" numeric_literal\"4\" "
       "(component_clauses_list (component_clause identifier\"X\" numeric_literal\"0\" (range "
       "numeric_literal\"0\" numeric_literal\"7\")))))"},
      {"task T is entry E (X : Integer); entry F (1 .. 3); end T; task type TT (D : Integer);",
       "(basic_declarative_part (task_declaration identifier\"T\" (task_specification "
       "(task_items_list (entry_declaration identifier\"E\" void (procedure_formal_part (parameter "
       "(identifiers_list identifier\"X\") identifier\"Integer\" void))) (entry_declaration "
       "identifier\"F\" (range numeric_literal\"1\" numeric_literal\"3\") "
       "(procedure_formal_part))) void)) (type_declaration identifier\"TT\" (discriminant_part "
       "(parameter (identifiers_list identifier\"D\") identifier\"Integer\" void)) "
       "(task_specification (task_items_list) void)))"},
      {"protected type PT is procedure P; entry E; private V : Integer := 0; end PT;",
       "(basic_declarative_part (type_declaration identifier\"PT\" void (protected_specification "
       "(protected_element_declarations_list (subprogram_declaration (procedure_header "
       "identifier\"P\" (procedure_formal_part)) void) (entry_declaration identifier\"E\" void "
       "(procedure_formal_part))) (protected_element_declarations_list (object_declaration "
       "(identifiers_list identifier\"V\") void (subtype_indication identifier\"Integer\" void) "
       "numeric_literal\"0\")))))"},
  };
  // The printed node is the whole visible part, so a row with several declarations also checks
  // that they stay separate and in source order, and "X, Y : Integer" that names declared together
  // share one node.
  Check(Declarations, rows, std::size(rows));
}

// Covers grouping, and the choice between nodes that begin with the same characters. Operators of
// one rank group to the left: a sum of three has the first two as its left operand. The operators
// and, and then, or, or else and xor have no rank among themselves, so "not A and then B or else C
// xor D" has xor at the top; only "not" binds tighter. A membership test is complete before the
// "and" beside it.
TEST(AdaParse, Expressions) {
  // The long operator row reads from the inside out: A ** 2 first, then *, /, mod and rem from
  // left to right, then the leading minus over that whole product, and last & and the binary
  // minus, again from left to right. One plain value in parentheses is a parenthesis, but several
  // values or any association make an aggregate, also behind T'. The first group after an
  // attribute is its argument, so T'Image (V) (1 .. 2) is a slice of the attribute. A name with
  // arguments stays indexed_component_or_function_call, as syntax cannot tell the two apart.
  const Row rows[] = {
      {"(1, 2, 3)",
       "(record_or_array_aggregate numeric_literal\"1\" numeric_literal\"2\" "
       "numeric_literal\"3\")"},
      {"(A => 1, B => 2)",
       "(record_or_array_aggregate (named_association (choices_list identifier\"A\") "
       "numeric_literal\"1\") (named_association (choices_list identifier\"B\") "
       "numeric_literal\"2\"))"},
      {"(1, others => 0)",
       "(record_or_array_aggregate numeric_literal\"1\" (named_association (choices_list others) "
       "numeric_literal\"0\"))"},
      {"(others => 0)",
       "(record_or_array_aggregate (named_association (choices_list others) "
       "numeric_literal\"0\"))"},
      {"(P with X => 1)",
       "(extension_aggregate identifier\"P\" (record_or_array_aggregate (named_association "
       "(choices_list identifier\"X\") numeric_literal\"1\")))"},
      {"T'COUNT + X'ADDRESS",
       "(plus (attribute identifier\"T\" identifier\"COUNT\" void) (attribute identifier\"X\" "
       "identifier\"ADDRESS\" void))"},
      {"A'First (2) + T'Image (V) (1 .. 2)",
       "(plus (attribute identifier\"A\" identifier\"First\" numeric_literal\"2\") (slice "
       "(attribute identifier\"T\" identifier\"Image\" identifier\"V\") (range "
       "numeric_literal\"1\" numeric_literal\"2\")))"},
      {"T'(X) + T'(1, 2) + Character'('a')",
       "(plus (plus (qualified_expression identifier\"T\" (parenthesis identifier\"X\")) "
       "(qualified_expression identifier\"T\" (record_or_array_aggregate numeric_literal\"1\" "
       "numeric_literal\"2\"))) (qualified_expression identifier\"Character\" (parenthesis "
       "character_literal\"'a'\")))"},
      {"A.B.C + P.\"+\" (1, 2) + \"*\" (3, 4) + X.all",
       "(plus (plus (plus (selected_component (selected_component identifier\"A\" identifier\"B\") "
       "identifier\"C\") (indexed_component_or_function_call (selected_component identifier\"P\" "
       "operator\"\"+\"\") (actual_parameter_part numeric_literal\"1\" numeric_literal\"2\"))) "
       "(function_call operator\"\"*\"\" (actual_parameter_part numeric_literal\"3\" "
       "numeric_literal\"4\"))) (selected_component identifier\"X\" all))"},
      {"not A and then B or else C xor D",
       "(xor (or_else (and_then (not identifier\"A\") identifier\"B\") identifier\"C\") "
       "identifier\"D\")"},
      {"X in 1 .. 10 and Y not in T",
       "(and (member identifier\"X\" (range numeric_literal\"1\" numeric_literal\"10\")) "
       "(not_member identifier\"Y\" identifier\"T\"))"},
      {"-A ** 2 * B / C mod D rem E & \"s\"\"q\" - abs F",
       "(minus (concatenation (unary_minus (rem (mod (divide (times (power identifier\"A\" "
       "numeric_literal\"2\") identifier\"B\") identifier\"C\") identifier\"D\") identifier\"E\")) "
       "string_literal\"\"s\"\"q\"\") (abs identifier\"F\"))"},
      {"new T'(1) = new U",
       "(equal (allocator (qualified_expression identifier\"T\" (parenthesis "
       "numeric_literal\"1\"))) (allocator (subtype_indication identifier\"U\" void)))"},
      {"16#FF# + 2#1010#E2 + 1_000.5E-3 + (null record) + null",
       "(plus (plus (plus (plus numeric_literal\"16#FF#\" numeric_literal\"2#1010#E2\") "
       "numeric_literal\"1_000.5E-3\") null_record) null)"},
  };
  // Literals and attribute names are compared as spelled: 1_000.5E-3 keeps its underscore and
  // T'COUNT its capitals, so a change that normalised either would fail here.
  Check(Expression, rows, std::size(rows));
}

}  // namespace
