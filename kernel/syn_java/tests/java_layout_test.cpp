// The layouts of units, declarations, statements and expressions in the plain stream: the
// printed text of short sources, whole or at a node, comments on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <syn_java/java.h>

#include "java_parse_util.h"

namespace {

// One row of a table, compared character by character, so odd spacing in printed is part of what
// is tested. The numbers of path sit in an array that lives as long as the table the row was
// written in; a Case copied to somewhere longer lived would be left with a dangling path.
struct Case {
  const char* source;
  // Child indexes count from 0, one for each level. An empty list stays at the unit, {1, 0} is its
  // first import and {2, 0} its first type.
  std::initializer_list<int> path;  // from the unit to the node printed
  const char* printed;
};

// Runs one row from parse to destroy. A mismatch is reported with EXPECT_EQ, which does not
// return, so the tree is still destroyed and the later rows of the table still run. The source is
// added to the message because rows have no names.
void Check(const Case& c) {
  VTP_TreeP tree = java_test::ParseTree(c.source);
  VTP_TreeP node = tree;
  // The walk moves a pointer inside the tree and copies nothing. For {2, 0, 3, 0} it passes the
  // list of types, the first type and its member list, and ends at the first member. Each index
  // must exist in the shape the source parses to, so a change to the grammar's child order means
  // changing the paths too.
  for (int i : c.path) node = VTP_TreeDown(node, i);
  EXPECT_EQ(java_test::Print(node), c.printed) << c.source;
  // Goes by the root and comes after the printing, since node is a part of this tree and has no
  // life of its own.
  VTP_TreeDestroy(tree);
}

// A member of the class A at {2, 0, 3, i}; a statement of f's body at {2, 0, 3, 0, 5, 0, i}; an
// initializer of a field at {2, 0, 3, 0, 2, 0, 2}.
#define MEMBER 2, 0, 3
// A bare list of numbers, usable only inside the braces of a path. Alone it selects the body with
// its braces; one more 0 selects the statement list, printed without them; a further i selects a
// single statement. The method must be the first member of the first class.
#define BODY 2, 0, 3, 0, 5
// Selects just the value, so neither the field's name nor its ";" is printed: "Object o = !done;"
// gives "!done". Child 2 of the field holds the declarators, and child 2 of the first declarator
// is its initializer.
#define INIT 2, 0, 3, 0, 2, 0, 2

// Nodes carry their own blank lines. A method's text begins with a newline, which makes the empty
// line before it in a class or interface, while a field such as "int x;" has none. A whole unit
// ends in two newlines after its last type, and the same type printed as a node ends at its brace.
TEST(JavaLayout, UnitsAndDeclarations) {
  // For the rows with deep indents, count the column of the opening brace from 0. In "RED(1) {" it
  // is 7, so the closing brace gets 7 spaces and the member 9. In "@interface Ann {" it is 15, and
  // there both the element and the closing brace stand at 15. Renaming anything before the brace
  // therefore changes the spaces expected on the following lines.
  const Case cases[] = {
      {"package p; import a.B; import c.D; class A { }",
       {},
       "package p;\n\nimport a.B;\nimport c.D;\n\nclass A\n{\n\n}\n\n"},
      // The empty import list still opens and closes its box: two separators around it.
      {"package p; class A { }", {}, "package p;\n\n\n\nclass A\n{\n\n}\n\n"},
      {"import static java.lang.Math.*;", {1, 0}, "import static java.lang.Math.*;"},
      {"public final class A { int x; }", {2, 0}, "public final class A\n{\n  int x;\n}"},
      {"class A<T> extends B implements I, J { }",
       {2, 0},
       "class A < T > extends B implements I, J\n{\n\n}"},
      {"class A<T> { }", {2, 0}, "class A\n< T >\n{\n\n}"},
      {"interface I extends J, K { void f(); }",
       {2, 0},
       "interface I extends J, K\n{\n\n  void\n  f ();\n}"},
      {"class A { int f(int x) throws E { return x; } }",
       {MEMBER, 0},
       "\nint\nf ( int x )\nthrows E\n{\n  return x;\n}"},
      {"abstract class A { abstract int f(); }", {MEMBER, 0}, "\nabstract int\nf ();"},
      {"class A { public <T> A(T t) { } }", {MEMBER, 0}, "\npublic < T >\nA ( T t )\n{\n}"},
      {"class A { void f(final int... x) { } }", {MEMBER, 0, 3}, "f ( final int ... x )"},
      {"class A { int[] a = {}; }", {MEMBER, 0}, "int[] a = {};"},
      {"class A { int a[] = {1, 2}, b; }", {MEMBER, 0}, "int a[] = { 1, 2 }, b;"},
      {"class A { static { x(); } { y(); } }",
       {MEMBER},
       "{\n  static {\n    x();\n  }\n  {\n    y();\n  }\n}"},
      {"class A<T extends A & B> { }", {2, 0, 1, 0}, "T extends A& B"},
      {"@A(x = 1, y = 2) class C { }", {2, 0, 0, 0}, "@A( x = 1, y = 2 )"},
      {"@A(1) @B @C() class C { }", {2, 0, 0, 0}, "@A(1) @B @C()"},
      // A block's lines start at the column of its brace.
      {"enum E { RED(1) { int v; } }", {2, 0, 2, 0, 0, 0}, "RED(1) {\n         int v;\n       }"},
      // The words of annotation types and enums stand apart, as Java needs them; an element
      // ends with its ";" and the members after the constants stand in the enum's own body.
      {"@interface Ann { int v() default 1; }",
       {2, 0},
       "@interface Ann {\n               int v() default 1;\n               }"},
      {"public enum Color implements I { RED, GREEN; int x; }",
       {2, 0},
       "public enum Color implements I {\n                               RED ,\n"
       "                               GREEN;\n                               int x;\n"
       "                               }"},
      {"@A(s = {\"x\"}) class C { }", {2, 0, 0, 0}, "@A(s = \"x\")"},
      // Several values keep their braces: without them they would read as further pairs.
      {"@A(s = {\"x\", \"y\"}) class C { }", {2, 0, 0, 0}, "@A(s = { \"x\", \"y\" })"},
  };
  for (const Case& c : cases) Check(c);
}

// A body that is a block puts its braces in the column of the header; another body goes on the
// next line, two columns in. An "else if" stays on one line instead of nesting deeper. Parentheses
// written around a returned value are kept in the tree, so "return (x);" and "return x;" print
// differently.
TEST(JavaLayout, Statements) {
  // Most paths end in 0, 0 and print one statement. The rows with {BODY} or {BODY, 0} need the
  // surroundings: the indent of a statement against that of a label is decided by the list, and
  // cannot be seen on a statement printed alone.
  const Case cases[] = {
      // A statement two columns in, a label not; a nested block two in with its braces.
      {"class A { void f() { x = 1; case 1: { y(); } } }",
       {BODY},
       "{\n  x = 1;\ncase 1:\n  {\n    y();\n  }\n}"},
      {"class A { void f() { if (a) b(); } }", {BODY, 0, 0}, "if (a)\n  b();"},
      {"class A { void f() { if (a); } }", {BODY, 0, 0}, "if (a)\n  ;"},
      {"class A { void f() { if (a) { b(); } else if (k) { d(); } else e(); } }",
       {BODY, 0, 0},
       "if (a)\n{\n  b();\n}\nelse if (k)\n{\n  d();\n}\nelse\n  e();"},
      {"class A { void f() { do x++; while (i < 3); } }",
       {BODY, 0, 0},
       "do\n  x++;\nwhile (i < 3);"},
      {"class A { void f() { return (x); } }", {BODY, 0, 0}, "return( x );"},
      {"class A { void f() { return x; } }", {BODY, 0, 0}, "return x;"},
      {"class A { void f() { while (a) { } } }", {BODY, 0, 0}, "while (a)\n{\n}"},
      {"class A { void f() { for (int i = 0; i < n; i++) g(i); } }",
       {BODY, 0, 0},
       "for (int i = 0;i < n; i++)\n  g(i);"},
      {"class A { void f() { for (;;) ; } }", {BODY, 0, 0}, "for (;;)\n  ;"},
      {"class A { void f() { for (String s : l) { } } }", {BODY, 0, 0}, "for (String s: l)\n{\n}"},
      {"class A { void f() { switch (x) { case 1: break; default: continue l; } } }",
       {BODY, 0, 0},
       "switch (x)\n{\ncase 1:\n  break;\ndefault:\n  continue l;\n}"},
      {"class A { void f() { synchronized (this) { throw e; } } }",
       {BODY, 0, 0},
       "synchronized (this)\n{\n  throw e;\n}"},
      {"class A { void f() { l: ; assert a : b; assert c; } }",
       {BODY, 0},
       "l:\n  ;\n  assert a : b;\n  assert c;"},
      {"class A { void f() { try { } finally { } } }", {BODY, 0, 0}, "try\n{\n}\nfinally\n{\n}"},
      {"class A { void f() { try { a(); } catch (E e) { } catch (F f) { } } }",
       {BODY, 0, 0},
       "try\n{\n  a();\n}\ncatch( E e )\n{\n}\ncatch( F f )\n{\n}"},
  };
  for (const Case& c : cases) Check(c);
}

// An empty statement list as a body keeps ";" on the header's line (the parser gives a list of
// an empty statement; a tree may hold an empty list).
TEST(JavaLayout, EmptyBodies) {
  using java_test::Make;
  // Builds a leaf for an identifier without going through the parser. The atom type is looked up
  // from the operator, so the text is stored in the form that operator expects.
  auto name = [](const char* text) {
    return Parser_AtomTreeCreate(JAVA_1_op_identifier, VTP_OperatorAtomType(JAVA_1_op_identifier),
                                 text);
  };
  // In an "if", the operator none means there is no else and prints nothing, while an empty stmts
  // is an else with an empty body and prints "else;". The children follow the order of the source:
  // condition then body for "while", body then condition for "do".
  const struct {
    VTP_TreeP tree;
    const char* printed;
  } cases[] = {
      {Make(JAVA_1_op_if, {name("a"), Make(JAVA_1_op_stmts), Make(JAVA_1_op_none)}), "if (a);"},
      {Make(JAVA_1_op_if, {name("a"), Make(JAVA_1_op_stmts), Make(JAVA_1_op_stmts)}),
       "if (a);\nelse;"},
      {Make(JAVA_1_op_while, {name("a"), Make(JAVA_1_op_stmts)}), "while (a);"},
      {Make(JAVA_1_op_do, {Make(JAVA_1_op_stmts), name("a")}), "do;\nwhile (a);"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(java_test::Print(c.tree), c.printed);
    // Only the root is destroyed; the children handed to Make belong to it by now.
    VTP_TreeDestroy(c.tree);
  }
}

// Unary signs need care: "- -x" keeps its space, since without it the text would read as the
// decrement "--x". Written parentheses survive as "-( -x )", so the two spellings remain different
// trees.
TEST(JavaLayout, Expressions) {
  // The sources only have to parse; names and types need not make sense. For "new B() { }" the
  // brace is at column 8, counted from the start of the expression and not of the field, hence the
  // 8 spaces before the closing brace.
  const Case cases[] = {
      {"class A { Object o = a = b + c * d; }", {INIT}, "a = b + c * d"},
      {"class A { Object o = -(-x); }", {INIT}, "-( -x )"},
      {"class A { Object o = - -x; }", {INIT}, "- -x"},
      {"class A { Object o = - --x; }", {INIT}, "- --x"},
      {"class A { Object o = + ++x + -x + ~x; }", {INIT}, "+ ++x + -x + ~x"},
      {"class A { Object o = (String) o; }", {INIT}, "(String)o"},
      {"class A { Object o = x.y.z(); }", {INIT}, "x.y.z()"},
      {"class A { Object o = f( g(1), 2 ); }", {INIT}, "f(g(1), 2)"},
      {"class A { Object o = new int[3][]; }", {INIT}, "new int[3][]"},
      {"class A { Object o = new int[] {1}; }", {INIT}, "new int[] { 1 }"},
      {"class A { Object o = new <String> Foo(x); }", {INIT}, "new < String > Foo(x)"},
      {"class A { Object o = new Foo(a, b); }", {INIT}, "new Foo(a, b)"},
      {"class A { Object o = a.new B(); }", {INIT}, "a.new B()"},
      {"class A { Object o = new B() { }; }", {INIT}, "new B() {\n\n        }"},
      {"class A { Object o = a[i]++ + b--; }", {INIT}, "a[i]++ + b--"},
      {"class A { Object o = !done; }", {INIT}, "!done"},
      {"class A { Object o = x instanceof Foo; }", {INIT}, "x instanceof Foo"},
      {"class A { Object o = a ? b : c; }", {INIT}, "a ? b : c"},
      {"class A { Object o = a >>>= b ^ c || d != e; }", {INIT}, "a >>>= b ^ c || d != e"},
      {"class A { Object o = int[].class; }", {INIT}, "int[].class"},
      {"class A { Object o = A.this.x; }", {INIT}, "A.this.x"},
      {"class A { Object o = A.super.f(); }", {INIT}, "A.super.f()"},
      {"class A { Object o = <T>f(); }", {INIT}, "<T> f()"},
  };
  for (const Case& c : cases) Check(c);
}

// Printed with its comments, a unit parses again into an equal tree, comments on the same nodes.
TEST(JavaLayout, PrintedUnitParsesAgain) {
  // Each line comment is followed by \n inside its literal, because adjacent literals are joined
  // and the comment would otherwise swallow the next piece. The comments stand at awkward places,
  // such as next to an absent else, finally or class body. The two nested "if" lines differ only
  // in braces: if printing dropped them, the else would move to the inner "if" and the trees would
  // no longer be equal.
  const char* const sources[] = {
      "package p.q; import a.B; import static c.D.*;\n"
      "/** A class. */\n"
      "public final class A<T extends B & C, U> extends D<T> implements I, J<? super U> {\n"
      "  private static final int[] a = {1, 2}, b[] = {}; // two arrays\n"
      "  static { x(); } { y(); }\n"
      "  @Deprecated @S(\"w\") @P(x = 1, y = 2) protected A() throws E, F { super(); }\n"
      "  /* f */ public <V> V f(final int x, String... rest) { return (x); }\n"
      "  abstract void g();\n"
      "  class In { } interface K extends L, M { int c = 1; }\n"
      "}\n",
      "class M { Map.Entry<K, V> e; void f() { Map.Entry<Object, Object> e = g(); } };;\n",
      "class H {\n  void f(int a) // before the body\n  {\n  }\n"
      "  int g(List<E> l, Map<K, V> m) // read ahead\n  {\n    return 1;\n  }\n}\n",
      "class S { void f() {\n"
      "  int i = 0, j; x = 1; ;\n"
      "  if (a) b(); else if (c) { d(); } else { e(); }\n"
      "  if (a) if (b) c(); else d();\n"
      "  if (a) { if (b) c(); } else d();\n"
      "  while (i < 3) i++; do { i--; } while (i > 0);\n"
      "  for (int k = 0; k < n; k++, j--) ; for (;;) break; for (String s : l) continue;\n"
      "  for (i = 0, j = 1; ; ) { }\n"
      "  out: switch (x) { case 1: case 2: break out; default: return; }\n"
      "  synchronized (this) { throw new E(\"m\"); }\n"
      "  throw new E(a // on the absent class body\n  );\n"
      "  assert a : \"b\"; assert c;\n"
      "  try { f(); } catch (E e) { } catch (F e) { } finally { g(); }\n"
      "  try { } finally { }\n"
      "  try { } // before finally\n  finally { }\n"
      "  try { } catch (E e) { } // no finally\n"
      "  if (a) { } // no else\n"
      "  class L { } // local\n"
      "} }\n",
      "class X { Object o[] = {\n"
      "  a = b + c * d - e / f % g, a += 1, a -= 1, a *= 1, a /= 1, a %= 1, a &= 1, a |= 1,\n"
      "  a ^= 1, a <<= 1, a >>= 1, a >>>= 1, a << 1 >> 2 >>> 3, a & b | c ^ d, a && b || !c,\n"
      "  a == b, a != b, a <= b, a >= b, a instanceof B, a ? b : c,\n"
      "  -(-x), - -x, - --x, + ++x, ~x, x++, x--, --x, ++x, (int) x, (String) o, (int[]) p,\n"
      "  f(g(1), 2), x.y.z(), a[i][j], new int[3][], new int[] {1}, new B(1) { int v; },\n"
      "  a.new B(), new <T> C(), o.new <T> C(), int.class, void.class, A.this, A.super.f(),\n"
      "  this.x, super.y, this(1), <T> g(), 'c', 1.5e3, 0x1F, \"s\", true, false, null } ; }\n",
  };
  for (const char* source : sources) {
    VTP_TreeP tree = java_test::ParseTree(source);
    // Fatal, unlike the check below: a source that does not parse cleanly would make the round
    // trip meaningless.
    ASSERT_FALSE(java_test::HasErrorTree(tree)) << source;
    // An empty string stands for success; comparing with "" lets a failure show the text that came
    // back.
    EXPECT_EQ(java_test::RoundTrip(tree, true), "") << source;
    VTP_TreeDestroy(tree);
  }
}

}  // namespace
