// Printing rules of the grammar-description formalism, one per operator, exported as
// RAROD_1_PP_Dispatch. Each rule first tries its prelude (focus, holophrast, prefix and
// postfix comments, precedence), then its layout, and falls back to the kit's default rule
// when the node lacks the shape the layout needs.
#include <string>

#include <treekit/ppmlrt.h>
#include <treekit/ziror.h>

namespace {

// Contexts in declaration order; prefix, postfix, focus, ifclause and prec are local.
enum : PP_Context {
  // The first three bits mark a prelude already run for this node: Focus, Prefix and Postfix each
  // set their own bit before dispatching the node again and do nothing when they find it set. Each
  // value must stay a separate power of two, since contexts are combined with |.
  kPrefix = 1,
  kPostfix = 2,
  kFocus = 4,
  kIfclause = 8,
  kPrec = 16,
  // Hides the yacc head and the rules. It is a global bit, so setting it at the root of a
  // description is enough for it to reach the yacc_head and rules nodes further down.
  kAbssyn = 32,
  kSymbol = 64,
  kKeyword = 128,
  kComment = 256,
};
// 32 + 64 + 128 + 256 = 480. Anding with this on the way to a child drops the local bits. If
// kPrefix leaked down, a child's own prefix comments would be skipped; if kPrec did, parts of the
// node would be wrapped in "%[PREC" too.
constexpr PP_Context contextMask0 = kAbssyn | kSymbol | kKeyword | kComment;

const PP_ContextDatumS kContexts[] = {
    {"prefix", kPrefix},     {"postfix", kPostfix}, {"focus", kFocus},
    {"ifclause", kIfclause}, {"prec", kPrec},       {"abssyn", kAbssyn},
    {"symbol", kSymbol},     {"keyword", kKeyword}, {"comment", kComment}};

// For H separators the first number is the blanks, for V the indentation of the new line, and for
// HV the blanks followed by the indentation used if the line breaks. A B in the name adds a blank
// line. H0 serves mainly to cancel a box's own separator, as before a ";".
const PP_HSepS H0{PP_H_SEP, 0, 0, 0};
const PP_HSepS H1{PP_H_SEP, 1, 0, 0};
const PP_HSepS H3{PP_H_SEP, 3, 0, 0};
const PP_VSepS V0{PP_V_SEP, 0, 0, 0};
const PP_VSepS V0B{PP_V_SEP, 0, 1, 0};
const PP_VSepS V4{PP_V_SEP, 4, 0, 0};
const PP_VSepS V4B{PP_V_SEP, 4, 1, 0};
const PP_HVSepS HV0{PP_HV_SEP, 1, 0, 0};
const PP_HVSepS HV4{PP_HV_SEP, 1, 4, 0};

}  // namespace

// Listed for displayers that map contexts to attributes; not part of the library's exports.
[[gnu::visibility("hidden")]] extern const PP_ContextDataS RAROD_1_PP_ContextData = {
    static_cast<int>(sizeof kContexts / sizeof kContexts[0]), kContexts};

namespace {

const PP_ContextDataS& contextData = RAROD_1_PP_ContextData;

// ---------------------------------------------------------------- what rules print with

// Records the printed span of one applied rule's node.
class Span {
 public:
  // The start is the stream's length before the node prints. In "x := y 'k';" followed by
  // ":op<z>;", the syntax node starts at 0 with length 7, the ";" takes position 7, and the action
  // starts at 8. The recorder in udata may be null when no spans are wanted.
  Span(PP_StreamP out, VTP_TreeP tree) : out_(out) {
    PP_TreeCoordPush(static_cast<PP_TreeCoordP>(out->udata), tree, out->length);
  }
  // Popping in the destructor closes the span on whichever return leaves the scope. Pushes and
  // pops must nest like the tree, so a Span has to stay a local variable.
  ~Span() { PP_TreeCoordPop(static_cast<PP_TreeCoordP>(out_->udata), out_->length); }
  // A copy would pop a second time and unbalance the recorder's stack; Box forbids copies for the
  // same reason.
  Span(const Span&) = delete;
  Span& operator=(const Span&) = delete;

 private:
  PP_StreamP out_;
};

// A box for the rest of the scope.
class Box {
 public:
  // The separator given here goes between the items printed in the box, unless an explicit Sep
  // call puts another one in that place.
  Box(PP_StreamP out, const PP_SepS& sep, PP_Context cont) : out_(out) {
    PP_StartBox(out, &sep, cont, &contextData);
  }
  ~Box() { PP_EndBox(out_); }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

 private:
  PP_StreamP out_;
};

// The arguments of one rule call, bundled for the helpers. It owns nothing and lives no longer
// than the call.
struct Printer {
  PP_StreamP out;
  // Recursion goes through this table, the one the rule was called with, rather than through
  // kRules directly.
  PP_DispatchP pp;
  VTP_TreeP tree;
  PP_Context cont;
  // Levels still to print. At 0 a node with a holophrast is abbreviated; a negative value such as
  // -1 prints without a depth limit.
  int holo;

  void Text(const char* text) const { PP_Terminal(out, text, cont, &contextData); }
  void Text(const std::string& text) const { Text(text.c_str()); }
  // The keyword bit is added for this one terminal; cont itself is unchanged for what follows.
  void Kw(const char* text) const { PP_Terminal(out, text, cont | kKeyword, &contextData); }
  void Sep(const PP_SepS& sep) const { PP_PutSep(out, &sep, cont, &contextData); }
  // A child: the global contexts only, one level less.
  void Child(VTP_TreeP t) const { PP_Reccall(out, pp, t, cont & contextMask0, holo - 1); }
  // Like Child, but with the depth chosen by the caller, for lists that abbreviate their elements.
  void ChildAt(VTP_TreeP t, int depth) const { PP_Reccall(out, pp, t, cont & contextMask0, depth); }
  // Dispatches the same node again with the context unmasked, so the local bits survive. The
  // caller must change the bit that led here, or the rule would take the same prelude again
  // without end.
  void Self(PP_Context c, int depth) const { PP_Reccall(out, pp, tree, c, depth); }
  // Puts no separators itself: they come from the box the caller has opened. An empty list prints
  // nothing.
  void Elements() const {
    for (int i = 0; i < VTP_TreeLength(tree); ++i) Child(VTP_TreeDown(tree, i));
  }
};

// Gives a pointer into the tree's own atom, so it is good only while the tree lives. An atom of
// another type, or one with a null value, yields "" and never null, which Quoted and the string
// concatenations rely on.
const char* AtomText(VTP_TreeP t) {
  if (VTP_TreeAtomType(t) != vtp_at_string) return "";
  const char* text = static_cast<const char*>(VTP_TreeAtomValue(t));
  return text ? text : "";
}

// The text between quote characters, each quote inside written twice, so that the scanner
// reads the same text back.
std::string Quoted(const char* text, char quote) {
  // With a single quote, it's becomes 'it''s'. Only the quote character passed in is doubled: say
  // "hi" becomes "say ""hi""" between double quotes, but would keep its inner quotes as they are
  // between single ones.
  std::string s(1, quote);
  for (const char* p = text; *p; ++p) {
    s += *p;
    if (*p == quote) s += quote;
  }
  s += quote;
  return s;
}

// ---------------------------------------------------------------- preludes

bool Focus(const Printer& p) {
  // The bit stops the second run from finding the same annotation and raising the depth again.
  if ((p.cont & kFocus) || !PP_CheckAnnot(p.tree, RAROD_1_fr_focus)) return false;
  Span span(p.out, p.tree);
  // At depth 2, ":a<b>, :c<d>" with the second factor focused prints ":a<...>, :c<d>": both
  // factors arrive with depth 1, the focused one is raised to 2, and so its inner list gets 1
  // instead of 0.
  p.Self(p.cont | kFocus, p.holo + 1);
  return true;
}

// Only exactly 0 abbreviates. Starting from -1, children get -2, -3 and so on, so counting down
// does not reach 0.
bool Holophrast(const Printer& p, const char* text) {
  if (p.holo != 0) return false;
  Span span(p.out, p.tree);
  PP_Terminal(p.out, text, p.cont | kSymbol, &contextData);
  return true;
}

// The comments go on the lines above the node. They are printed as a child, with the local bits
// removed, while the node itself keeps its depth, since a comment is not a level of the tree.
bool Prefix(const Printer& p) {
  VTP_AtomP comments;
  if ((p.cont & kPrefix) || !PP_AnnotValue(p.tree, RAROD_1_fr_prefix, comments)) return false;
  Span span(p.out, p.tree);
  Box box(p.out, V0, p.cont);
  p.Child(static_cast<VTP_TreeP>(comments));
  p.Self(p.cont | kPrefix, p.holo);
  return true;
}

// Mirrors Prefix, with the node first and its comments after it on the same line.
bool Postfix(const Printer& p) {
  VTP_AtomP comments;
  if ((p.cont & kPostfix) || !PP_AnnotValue(p.tree, RAROD_1_fr_postfix, comments)) return false;
  Span span(p.out, p.tree);
  Box box(p.out, V0, p.cont);
  p.Self(p.cont | kPostfix, p.holo);
  // Overrides the box's line break: the comment follows its node after three blanks, as in "x   --
  // after".
  p.Sep(H3);
  p.Child(static_cast<VTP_TreeP>(comments));
  // An empty terminal makes the box put its line break after the comment. Without it, the text
  // that follows would land on the comment's line and be read back as part of the comment.
  p.Text("");
  return true;
}

// Wraps the node as "%[PREC node ]%". The bit is cleared for the inner run, which then prints the
// node plainly; the other local bits stay, so comments already printed outside are not repeated.
bool Prec(const Printer& p) {
  if (!(p.cont & kPrec)) return false;
  Span span(p.out, p.tree);
  Box box(p.out, H1, p.cont);
  p.Text("%[");
  // Keeps "%[" and PREC together; the box would otherwise put a blank between them.
  p.Sep(H0);
  p.Kw("PREC");
  p.Self(p.cont & ~kPrec, p.holo);
  p.Text("]%");
  return true;
}

// The prelude sequences: A (with "#" or, for lists, "..."), B (A then prec), C (no
// holophrast), D (neither holophrast nor prec).
enum class Seq { A, AList, B, BList, C, D };

// True means the node is completely printed, usually by a second run of its own rule inside the
// prelude, and the caller must print nothing more. Focus comes first, so that a focused node
// arriving at depth 0 is raised to 1 before the holophrast test.
bool Prelude(Seq seq, const Printer& p) {
  if (Focus(p)) return true;
  if (seq == Seq::A || seq == Seq::B) {
    if (Holophrast(p, "#")) return true;
  } else if (seq == Seq::AList || seq == Seq::BList) {
    if (Holophrast(p, "...")) return true;
  }
  // Holophrasts were tried before this, so an abbreviated node loses its comments too. For a node
  // with both kinds, Prefix runs the rule again, that run takes Postfix, and the third run reaches
  // the layout.
  if (Prefix(p) || Postfix(p)) return true;
  if (seq == Seq::B || seq == Seq::BList || seq == Seq::C) return Prec(p);
  return false;
}

// Without the shape its layout needs: A tries the prec rule first, then the default rule.
void Fallback(Seq seq, const Printer& p) {
  // B, BList and C have already tried Prec in the prelude. Here a syntax node without elements and
  // with kPrec set gives "%[PREC <<< syntax x >>> ]%": Prec runs the rule again without the bit,
  // and that run ends in the default rule.
  if ((seq == Seq::A || seq == Seq::AList) && Prec(p)) return;
  PP_Default(p.out, p.pp, p.tree, p.cont, p.holo);
}

// Defines PP_Rule_<op>: prelude, then the layout body, which returns true when it printed
// the node (inside the node's span) and false when the node lacks its shape.
#define ZIROR_RULE(op, seq, ...)                                                                  \
  void PP_Rule_##op(PP_StreamP out, PP_DispatchP pp, VTP_TreeP tree, PP_Context cont, int holo) { \
    const Printer p{out, pp, tree, cont, holo};                                                   \
    if (Prelude(seq, p)) return;                                                                  \
    auto layout = [&]() -> bool __VA_ARGS__;                                                      \
    if (!layout()) Fallback(seq, p);                                                              \
  }

// Goes after the shape checks, so that a layout returning false has recorded nothing, and before
// any Box, so that the box is closed before the span is.
#define SPAN Span span(p.out, p.tree)

// ---------------------------------------------------------------- atoms

ZIROR_RULE(meta, Seq::C, {
  SPAN;
  p.Text(std::string("$") + AtomText(tree));
  return true;
})
ZIROR_RULE(errortree, Seq::B, { return false; })
ZIROR_RULE(edited_text, Seq::B, { return false; })
ZIROR_RULE(void, Seq::B, { return false; })
ZIROR_RULE(comment, Seq::D, {
  SPAN;
  PP_Terminal(out, AtomText(tree), cont | kComment, &contextData);
  return true;
})
ZIROR_RULE(c_code, Seq::C, {
  SPAN;
  p.Text(std::string("%") + AtomText(tree) + "%");
  return true;
})

#define PLAIN_ATOM(op)      \
  ZIROR_RULE(op, Seq::C, {  \
    SPAN;                   \
    p.Text(AtomText(tree)); \
    return true;            \
  })
#define QUOTED_ATOM(op, quote)             \
  ZIROR_RULE(op, Seq::C, {                 \
    SPAN;                                  \
    p.Text(Quoted(AtomText(tree), quote)); \
    return true;                           \
  })
PLAIN_ATOM(non_terminal)
PLAIN_ATOM(ident)
PLAIN_ATOM(integer)
QUOTED_ATOM(terminal, '"')
QUOTED_ATOM(string, '"')
QUOTED_ATOM(keyword, '\'')
QUOTED_ATOM(xident, '\'')

ZIROR_RULE(entry, Seq::C, {
  SPAN;
  Box box(out, H0, cont);
  p.Text("'[");
  p.Text(AtomText(tree));
  p.Text("]'");
  return true;
})
ZIROR_RULE(generic, Seq::C, {
  SPAN;
  Box box(out, H0, cont);
  p.Text("%");
  p.Text(AtomText(tree));
  return true;
})
ZIROR_RULE(cblock_begin, Seq::A, {
  SPAN;
  Box box(out, H0, cont);
  p.Text("%[");
  p.Kw("CBLOCK_BEGIN");
  p.Text("]%");
  return true;
})
ZIROR_RULE(cblock_end, Seq::A, {
  SPAN;
  Box box(out, H0, cont);
  p.Text("%[");
  p.Kw("CBLOCK_END");
  p.Text("]%");
  return true;
})

// ---------------------------------------------------------------- lists

ZIROR_RULE(comment_s, Seq::A, {
  SPAN;
  Box box(out, V0, cont);
  p.Elements();
  return true;
})
ZIROR_RULE(zones, Seq::AList, {
  SPAN;
  if (holo == 1) {
    // At depth 1 each zone would be a holophrast, so they are run together on a line instead of
    // being set apart by blank lines.
    Box box(out, HV0, cont);
    for (int i = 0; i < VTP_TreeLength(tree); ++i) p.ChildAt(VTP_TreeDown(tree, i), 0);
  } else {
    Box box(out, V0B, cont);
    p.Elements();
  }
  return true;
})
ZIROR_RULE(yacc_head, Seq::A, {
  SPAN;
  if (cont & kAbssyn) return true;
  Box box(out, V0, cont);
  p.Elements();
  return true;
})
ZIROR_RULE(tokens, Seq::A, {
  if (VTP_TreeLength(tree) < 1) return false;
  SPAN;
  Box box(out, HV4, cont);
  p.Child(VTP_TreeDown(tree, 0));
  for (int i = 1; i < VTP_TreeLength(tree); ++i) {
    // Cancels the box's separator so that the comma sticks to the token before it. The box's own
    // HV4 then follows the comma, which gives 'a', "b" and lets long lists break after a comma.
    p.Sep(H0);
    p.Text(",");
    p.Child(VTP_TreeDown(tree, i));
  }
  return true;
})
ZIROR_RULE(rules, Seq::AList, {
  SPAN;
  if (cont & kAbssyn) return true;
  if (holo == 1) {
    // The depth 1 form: the keyword and the abbreviated rules share lines, where the full form
    // below gives each rule its own indented block.
    Box box(out, HV4, cont);
    p.Kw("rules");
    for (int i = 0; i < VTP_TreeLength(tree); ++i) p.ChildAt(VTP_TreeDown(tree, i), 0);
  } else {
    Box box(out, V4B, cont);
    p.Kw("rules");
    p.Elements();
  }
  return true;
})
ZIROR_RULE(elems, Seq::AList, {
  SPAN;
  if (VTP_TreeLength(tree) == 0) return true;
  Box box(out, HV4, cont);
  p.Elements();
  return true;
})
ZIROR_RULE(factors, Seq::BList, {
  SPAN;
  if (VTP_TreeLength(tree) == 0) return true;
  Box box(out, H0, cont);
  p.Child(VTP_TreeDown(tree, 0));
  for (int i = 1; i < VTP_TreeLength(tree); ++i) {
    // The reverse of tokens: this box separates with nothing, so the comma needs no H0 but the
    // blank or break after it must be put explicitly.
    p.Text(",");
    p.Sep(HV4);
    p.Child(VTP_TreeDown(tree, i));
  }
  return true;
})
ZIROR_RULE(abs_syn, Seq::BList, {
  SPAN;
  Box box(out, V4, cont);
  p.Kw("abstract syntax");
  p.Text("");
  p.Elements();
  return true;
})
ZIROR_RULE(idents, Seq::BList, {
  SPAN;
  Box box(out, HV0, cont);
  p.Elements();
  return true;
})
ZIROR_RULE(frames, Seq::BList, {
  SPAN;
  Box box(out, V4, cont);
  p.Kw("frames");
  p.Elements();
  return true;
})

// ---------------------------------------------------------------- fixed-arity nodes

void Header(const Printer& p, const char* head) {
  // A box of its own keeps the header's words on a line; directly in Definition's box they would
  // be separated by blank lines.
  Box box(p.out, HV0, p.cont);
  // Fetched without a check: Definition calls this only after finding all four children.
  VTP_TreeP name = PP_Child(p.tree, 0), version = PP_Child(p.tree, 1);
  p.Kw(head);
  p.Child(name);
  p.Kw("version");
  p.Child(version);
  p.Kw("is");
}

// All four children are fetched before anything is printed, so a false return leaves the output
// untouched for the default rule.
bool Definition(const Printer& p, const char* head) {
  VTP_TreeP name, version, yacc, zones;
  if (!(PP_Down(p.tree, 0, name) && PP_Down(p.tree, 1, version) && PP_Down(p.tree, 2, yacc) &&
        PP_Down(p.tree, 3, zones)))
    return false;
  Span span(p.out, p.tree);
  Box box(p.out, V0B, p.cont);
  Header(p, head);
  // An empty yacc head is passed over entirely, so that it takes no place between the header and
  // the zones. Even at depth 1, where a filled one shows as "#", nothing is printed for it.
  if (!(PP_CheckOper(yacc, RAROD_1_op_yacc_head) && VTP_TreeLength(yacc) == 0)) p.Child(yacc);
  p.Child(zones);
  p.Kw("end definition");
  return true;
}

ZIROR_RULE(language, Seq::A, { return Definition(p, "definition of"); })
ZIROR_RULE(extension, Seq::A, { return Definition(p, "rules definition of"); })

ZIROR_RULE(chapter, Seq::A, {
  VTP_TreeP name, zones;
  if (!(PP_Down(tree, 0, name) && PP_Down(tree, 1, zones))) return false;
  SPAN;
  Box box(out, V0B, cont);
  p.Kw("chapter");
  p.Sep(HV0);
  p.Child(name);
  p.Child(zones);
  p.Kw("end chapter");
  p.Sep(H0);
  p.Text(";");
  return true;
})

bool Assoc(const Printer& p, const char* word) {
  VTP_TreeP tokens;
  if (!PP_Down(p.tree, 0, tokens)) return false;
  Span span(p.out, p.tree);
  // H1 supplies the blank between the word and the tokens; the H0 separators remove it inside the
  // brackets, giving "%[NONASSOC 'a']%".
  Box box(p.out, H1, p.cont);
  p.Text("%[");
  PP_PutSep(p.out, &H0, p.cont | kKeyword, &contextData);
  p.Kw(word);
  p.Child(tokens);
  p.Sep(H0);
  p.Text("]%");
  return true;
}
ZIROR_RULE(left_assoc, Seq::A, { return Assoc(p, "LEFT"); })
ZIROR_RULE(right_assoc, Seq::A, { return Assoc(p, "RIGHT"); })
ZIROR_RULE(non_assoc, Seq::A, { return Assoc(p, "NONASSOC"); })

ZIROR_RULE(rule, Seq::A, {
  VTP_TreeP syntax, action;
  if (!(PP_Down(tree, 0, syntax) && PP_Down(tree, 1, action))) return false;
  SPAN;
  Box box(out, V4, cont);
  p.Child(syntax);
  p.Sep(H0);
  p.Text(";");
  p.Child(action);
  p.Sep(H0);
  p.Text(";");
  return true;
})
ZIROR_RULE(prec_rule, Seq::A, {
  VTP_TreeP syntax, prec, action;
  if (!(PP_Down(tree, 0, syntax) && PP_Down(tree, 1, prec) && PP_Down(tree, 2, action)))
    return false;
  SPAN;
  Box box(out, V4, cont);
  p.Child(syntax);
  p.Sep(H0);
  p.Text(";");
  PP_Reccall(out, pp, prec, (cont & contextMask0) | kPrec, holo - 1);
  p.Child(action);
  p.Sep(H0);
  p.Text(";");
  return true;
})
ZIROR_RULE(recover, Seq::A, {
  VTP_TreeP nonTerminal, end;
  if (!(PP_Down(tree, 0, nonTerminal) && PP_Down(tree, 1, end))) return false;
  SPAN;
  Box box(out, HV4, cont);
  p.Kw("recover");
  p.Sep(H1);
  p.Child(nonTerminal);
  p.Sep(H1);
  if (!PP_CheckOper(end, RAROD_1_op_void)) {
    // With a void end this is skipped and the H1 already put stands before the ";", giving
    // "recover x ;". Otherwise the end brings its own blank, as in "recover x as y ;".
    p.Child(end);
    p.Sep(H1);
  }
  p.Text(";");
  return true;
})
ZIROR_RULE(recover_as, Seq::A, {
  VTP_TreeP nonTerminal;
  if (!PP_Down(tree, 0, nonTerminal)) return false;
  SPAN;
  Box box(out, H1, cont);
  p.Kw("as");
  p.Child(nonTerminal);
  return true;
})
ZIROR_RULE(syntax, Seq::A, {
  VTP_TreeP nonTerminal, elems;
  if (!(PP_Down(tree, 0, nonTerminal) && PP_Down(tree, 1, elems))) return false;
  SPAN;
  Box box(out, HV4, cont);
  p.Child(nonTerminal);
  p.Sep(H1);
  p.Text(":=");
  p.Child(elems);
  return true;
})
ZIROR_RULE(singop, Seq::B, {
  VTP_TreeP name;
  if (!PP_Down(tree, 0, name)) return false;
  SPAN;
  Box box(out, H0, cont);
  p.Text(":");
  p.Child(name);
  return true;
})
ZIROR_RULE(atomop, Seq::B, {
  VTP_TreeP name, arg;
  if (!(PP_Down(tree, 0, name) && PP_Down(tree, 1, arg))) return false;
  SPAN;
  Box box(out, H0, cont);
  p.Text(":");
  p.Child(name);
  p.Text("[");
  p.Child(arg);
  p.Text("]");
  return true;
})
ZIROR_RULE(nodeop, Seq::B, {
  VTP_TreeP name, factors;
  if (!(PP_Down(tree, 0, name) && PP_Down(tree, 1, factors))) return false;
  SPAN;
  Box box(out, H0, cont);
  p.Text(":");
  p.Child(name);
  p.Text("<");
  p.Child(factors);
  p.Text(">");
  return true;
})
ZIROR_RULE(postop, Seq::B, {
  VTP_TreeP nonTerminal, factor;
  if (!(PP_Down(tree, 0, nonTerminal) && PP_Down(tree, 1, factor))) return false;
  SPAN;
  Box box(out, H0, cont);
  p.Child(nonTerminal);
  p.Text(":<..,");
  p.Sep(HV4);
  p.Child(factor);
  p.Text(">");
  return true;
})
ZIROR_RULE(preop, Seq::B, {
  VTP_TreeP nonTerminal, factor;
  if (!(PP_Down(tree, 0, nonTerminal) && PP_Down(tree, 1, factor))) return false;
  SPAN;
  Box box(out, H0, cont);
  p.Child(nonTerminal);
  p.Text(":<");
  p.Child(factor);
  p.Text(",");
  p.Sep(HV4);
  p.Text("..>");
  return true;
})
ZIROR_RULE(dot_non_terminal, Seq::B, {
  VTP_TreeP nonTerminal, integer;
  if (!(PP_Down(tree, 0, nonTerminal) && PP_Down(tree, 1, integer))) return false;
  SPAN;
  Box box(out, H0, cont);
  p.Child(nonTerminal);
  p.Text(".");
  p.Child(integer);
  return true;
})
ZIROR_RULE(operator, Seq::B, {
  VTP_TreeP name, childhood;
  if (!(PP_Down(tree, 0, name) && PP_Down(tree, 1, childhood))) return false;
  SPAN;
  Box box(out, HV4, cont);
  p.Child(name);
  p.Text("->");
  p.Child(childhood);
  p.Sep(H0);
  p.Text(";");
  return true;
})
bool Suffixed(const Printer& p, const char* suffix) {
  VTP_TreeP name;
  if (!PP_Down(p.tree, 0, name)) return false;
  Span span(p.out, p.tree);
  // The blank keeps the suffix apart from the name, as in "B *".
  Box box(p.out, H1, p.cont);
  p.Child(name);
  p.Text(suffix);
  return true;
}
ZIROR_RULE(star, Seq::B, { return Suffixed(p, "*"); })
ZIROR_RULE(plus, Seq::B, { return Suffixed(p, "+"); })
ZIROR_RULE(atom, Seq::B, {
  VTP_TreeP name;
  if (!PP_Down(tree, 0, name)) return false;
  SPAN;
  Box box(out, HV4, cont);
  p.Kw("implemented as");
  p.Child(name);
  return true;
})
ZIROR_RULE(phylum, Seq::B, {
  VTP_TreeP name, names;
  if (!(PP_Down(tree, 0, name) && PP_Down(tree, 1, names))) return false;
  SPAN;
  Box box(out, HV4, cont);
  p.Child(name);
  p.Text(":=");
  p.Child(names);
  p.Sep(H0);
  p.Text(";");
  return true;
})
ZIROR_RULE(frame, Seq::B, {
  VTP_TreeP name, value, controls;
  if (!(PP_Down(tree, 0, name) && PP_Down(tree, 1, value) && PP_Down(tree, 2, controls)))
    return false;
  SPAN;
  Box box(out, HV4, cont);
  p.Child(name);
  p.Text("->");
  p.Child(value);
  p.Sep(H0);
  p.Text(";");
  p.Sep(V4);
  p.Child(controls);
  p.Sep(H0);
  p.Text(";");
  return true;
})
ZIROR_RULE(frame_controls, Seq::B, {
  VTP_TreeP names;
  if (!PP_Down(tree, 0, names)) return false;
  SPAN;
  Box box(out, HV4, cont);
  p.Kw("controls");
  p.Child(names);
  return true;
})

// Indexed by operator index, in the order of the formalism table.
#define ENTRY(op) reinterpret_cast<PP_VoidFunc>(PP_Rule_##op),
PP_VoidFunc kRules[] = {RAROD_1_OPERATORS(ENTRY)};
#undef ENTRY
// Checks the count alone; the order comes from RAROD_1_OPERATORS. An operator added to that list
// without a PP_Rule_ function of its name fails to compile in the table above.
static_assert(sizeof kRules / sizeof kRules[0] == RAROD_1_OPERATOR_COUNT);

}  // namespace

// The single way into these rules from outside: kRules and the rule functions are local to the
// unnamed namespace.
PP_DispatchP RAROD_1_PP_Dispatch = kRules;
