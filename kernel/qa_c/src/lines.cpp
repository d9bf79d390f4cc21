// Line-count metrics: lines, syntactic items, statements, comments, preprocessor directives,
// embedded SQL and unparsed lines of every module, function and C++ class, from one walk.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include <syn_c/c_formalism.h>

#include "operator_masks.h"
#include "qa_c/item_index.h"
#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace {

// Asked about every statement of a module: a bit per operator.
using OpSet = qa_c::OperatorSet;

// The counts of one module, function or class. The fields decl and algo count syntax nodes, comm
// and parse count lines, and bcob and bcom count comment blocks, so the numbers are not comparable
// with each other.
struct LineCount {
  VTP_TreeP item = nullptr;
  int level = 0;
  int lines = 0, decl = 0, algo = 0, comm = 0, bcob = 0, bcom = 0, stat = 0, cpp = 0, proC = 0,
      parse = 0;
};

// Shared by every metric of the family: one walk per module serves them all.
struct LinesFamily {
  std::vector<std::unique_ptr<LineCount>> records;  // module, functions as met, then classes
  qa_c::ItemIndex index;                            // of records
  // True means that a walk is still due: Compute clears it just before filling the records, and
  // Release sets it again once they are dropped.
  bool computed = true;
  int noNullStat[4][2] = {};  // per level: current, default
  OpSet directives{}, tokens{}, statements{};
  qa_c::OperatorMasks masks;  // the shapes of Walker::Statement's tests an operator has
};

// The operator tests of Walker::Statement, a bit each.
enum ShapeBit : std::uint32_t {
  kDeclaration = 1u << 0,    // extdecl, decl
  kDefinition = 1u << 1,     // fndef, subfndef
  kLabelled = 1u << 2,       // label, case, compound
  kNullStatement = 1u << 3,  // empty_stmt, default
  kJump = 1u << 4,           // break, continue
  kStatement = 1u << 5,      // the statements set
  kConditional = 1u << 6,    // pp_conditional
  kDirective = 1u << 7,      // the directives set
  kSql = 1u << 8,            // sql_stmt
  kError = 1u << 9,          // errortree
  kToken = 1u << 10,         // the tokens set
  kTemplateLike = 1u << 11,  // template_def, explicit_instanciation, explicit_specialization
};

struct LinesMetric : AuditMetricS {
  LinesFamily* family;
};

// The downcast holds because AuditCLines_Declare allocates its records as LinesMetric; the
// callbacks below must not be registered on a plain AuditMetricS.
LinesFamily* Family(AuditMetricS* record) { return static_cast<LinesMetric*>(record)->family; }

bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }
bool HasSons(VTP_TreeP node) { return node != nullptr && !VTP_OperatorIsAtom(node->op); }
// Null nodes and atoms give 0, so callers can loop over the sons without testing first and
// VTP_TreeLength is not asked about an atom.
int Sons(VTP_TreeP node) { return HasSons(node) ? VTP_TreeLength(node) : 0; }
VTP_TreeP Son(VTP_TreeP node, int rank) { return VTP_TreeDown(node, rank); }

void FillLists(LinesFamily& f) {
  f.directives = {&C_1_op_pp_none,  &C_1_op_pp_define, &C_1_op_pp_undef,  &C_1_op_pp_line,
                  &C_1_op_pp_error, &C_1_op_pp_pragma, &C_1_op_pp_include};
  f.tokens = {&C_1_op_op_mult,
              &C_1_op_op_div,
              &C_1_op_op_mod,
              &C_1_op_op_plus,
              &C_1_op_op_minus,
              &C_1_op_op_bwor,
              &C_1_op_op_bwand,
              &C_1_op_op_bwxor,
              &C_1_op_op_bwnot,
              &C_1_op_op_comma,
              &C_1_op_op_eq,
              &C_1_op_op_less,
              &C_1_op_op_greater,
              &C_1_op_op_leq,
              &C_1_op_op_geq,
              &C_1_op_op_neq,
              &C_1_op_op_ass_plus,
              &C_1_op_op_ass_minus,
              &C_1_op_op_ass_mult,
              &C_1_op_op_ass_div,
              &C_1_op_op_ass_mod,
              &C_1_op_op_ass_bwxor,
              &C_1_op_op_ass_bwand,
              &C_1_op_op_ass_bwor,
              &C_1_op_op_ass_lshift,
              &C_1_op_op_ass_rshift,
              &C_1_op_op_ass,
              &C_1_op_op_lshift,
              &C_1_op_op_rshift,
              &C_1_op_op_incr,
              &C_1_op_op_decr,
              &C_1_op_op_and,
              &C_1_op_op_or,
              &C_1_op_op_not,
              &C_1_op_op_cond,
              &C_1_op_op_arrow,
              &C_1_op_op_pmap,
              &C_1_op_op_parenth,
              &C_1_op_op_croch,
              &C_1_op_op_new,
              &C_1_op_op_new_array,
              &C_1_op_op_delete,
              &C_1_op_op_delete_array,
              &C_1_op_identifier,
              &C_1_op_operator,
              &C_1_op_string,
              &C_1_op_integer,
              &C_1_op_float,
              &C_1_op_character,
              &C_1_op_true,
              &C_1_op_false,
              &C_1_op_this,
              &C_1_op_typespec,
              &C_1_op_storage_class,
              &C_1_op_type_qualifier,
              &C_1_op_access_specifier,
              &C_1_op_pp_external_file,
              &C_1_op_pp_local_file,
              &C_1_op_pp_text_line};
  f.statements = {&C_1_op_expr_stmt,
                  &C_1_op_if,
                  &C_1_op_while,
                  &C_1_op_do,
                  &C_1_op_for,
                  &C_1_op_loop,
                  &C_1_op_switch,
                  &C_1_op_return,
                  &C_1_op_goto,
                  &C_1_op_macro_call,
                  &C_1_op_asm,
                  &C_1_op_namespace_def,
                  &C_1_op_using_declaration,
                  &C_1_op_using_directive,
                  &C_1_op_block,
                  &C_1_op_meta,
                  &C_1_op_edited_text};
}

bool Coords(VTP_TreeP node, CIO_PositionS* start, CIO_PositionS* end) {
  return qa_c::TreeCoords(node, start, end);
}

int SpanLines(const CIO_PositionS& start, const CIO_PositionS& end) {
  return end.line - start.line + (end.column != 0 ? 1 : 0);
}

VTP_TreeP Block(VTP_TreeP node, VTP_FrameP frame) {
  return static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(node, frame));
}

int LinesWithComments(VTP_TreeP node) {
  return AuditC_ItemLines(node, C_1_fr_prefix, C_1_fr_postfix);
}

int CommentLines(VTP_TreeP comment) { return AuditC_CommentLines(comment); }

// The comment's lines go to comm, but the whole block adds just one to bcob or bcom. A block of
// three comments of 1, 2 and 1 lines adds 4 to comm and 1 to the block count. Null or another kind
// of node adds nothing.
void CountBlock(VTP_TreeP block, LineCount& r, bool before) {
  if (!Is(block, C_1_op_comment_s)) return;
  for (int i = 0; i < Sons(block); ++i) r.comm += CommentLines(Son(block, i));
  (before ? r.bcob : r.bcom) += 1;
}

// Asked of every node: both blocks from one look at its annotations.
void CountComments(VTP_TreeP node, LineCount& r, bool before) {
  VTP_TreeP prefix = nullptr, postfix = nullptr;
  bool prefixFound = false, postfixFound = false;
  for (int i = 0, n = VTP_TreeAnnotCount(node); i < n; ++i) {
    VTP_AnnotP annot = VTP_TreeAnnotAt(node, i);
    // The first annotation of each frame wins; later ones of the same frame are ignored.
    if (annot->frame == C_1_fr_prefix && !prefixFound) {
      prefix = static_cast<VTP_TreeP>(annot->value);
      prefixFound = true;
    } else if (annot->frame == C_1_fr_postfix && !postfixFound) {
      postfix = static_cast<VTP_TreeP>(annot->value);
      postfixFound = true;
    }
  }
  CountBlock(prefix, r, before);
  // A postfix block comes after its node, so it goes to bcom whatever the caller passed for
  // before.
  CountBlock(postfix, r, false);
}

struct Walker {
  LinesFamily& f;
  bool cxx;

  std::uint32_t Shape(VTP_TreeP node) {
    // The bits depend on the operator and the family's sets alone, not on the node, its sons or
    // its place. Tests such as the number of sons must therefore stay in Statement.
    return f.masks.Of(node, [this](VTP_OperatorP op) {
      auto any = [op](std::initializer_list<VTP_OperatorP> ops) {
        // A null operator variable in the list is skipped, so it cannot match.
        for (VTP_OperatorP o : ops)
          if (o != nullptr && o == op) return true;
        return false;
      };
      std::uint32_t bits = 0;
      if (any({C_1_op_extdecl, C_1_op_decl})) bits |= kDeclaration;
      if (any({C_1_op_fndef, C_1_op_subfndef})) bits |= kDefinition;
      if (any({C_1_op_label, C_1_op_case, C_1_op_compound})) bits |= kLabelled;
      if (any({C_1_op_empty_stmt, C_1_op_default})) bits |= kNullStatement;
      if (any({C_1_op_break, C_1_op_continue})) bits |= kJump;
      if (qa_c::SetHasOperator(f.statements, op)) bits |= kStatement;
      if (any({C_1_op_pp_conditional})) bits |= kConditional;
      if (qa_c::SetHasOperator(f.directives, op)) bits |= kDirective;
      if (any({C_1_op_sql_stmt})) bits |= kSql;
      if (any({C_1_op_errortree})) bits |= kError;
      if (qa_c::SetHasOperator(f.tokens, op)) bits |= kToken;
      if (any({C_1_op_template_def, C_1_op_explicit_instanciation, C_1_op_explicit_specialization}))
        bits |= kTemplateLike;
      return bits;
    });
  }

  // Each record is allocated on its own, so the references held by outer calls stay valid when a
  // nested function makes the vector grow. The index stores the position, which holds because
  // records are only appended until Release clears them all.
  LineCount* Add(VTP_TreeP item, int level, int lines) {
    f.records.push_back(
        std::make_unique<LineCount>(LineCount{.item = item, .level = level, .lines = lines}));
    f.index.Add(item, f.records.size() - 1);
    return f.records.back().get();
  }

  // The option is looked up by the level of the record being filled. Statements inside a function
  // thus follow the function level's setting, and reach the module's total already filtered by it.
  // A level outside 0 to 3 counts null statements.
  bool NoNull(const LineCount& r) const {
    return r.level >= 0 && r.level < 4 && f.noNullStat[r.level][0] != 0;
  }

  // The fields lines, bcob and bcom are not passed on: spans overlap, and comment blocks are kept
  // for the item they were counted on.
  static void AddInto(LineCount& to, const LineCount& from) {
    to.decl += from.decl;
    to.algo += from.algo;
    to.comm += from.comm;
    to.stat += from.stat;
    to.cpp += from.cpp;
    to.proC += from.proC;
    to.parse += from.parse;
  }

  // A function is counted into a record of its own, which is then added to the enclosing record r.
  // A nested function therefore counts in its outer function and, through that, in the module.
  void Item(VTP_TreeP node, LineCount& r, bool decl) {
    if (!Is(node, C_1_op_fndef) && !Is(node, C_1_op_subfndef)) {
      Statement(node, r, decl, false);
      return;
    }
    LineCount* fr = Add(node, auditC_functionLevel, LinesWithComments(node));
    VTP_TreeP parent = VTP_TreeUp(node);
    if (Is(parent, C_1_op_template_def) || Is(parent, C_1_op_explicit_instanciation) ||
        Is(parent, C_1_op_explicit_specialization)) {
      // Statement skipped these comments when it met the parent, so they are counted here, before
      // AddInto, to reach the enclosing record as well. They go to bcom, while a prefix on the
      // function node itself goes to bcob.
      CountComments(parent, *fr, false);
      Statement(node, *fr, decl, true);
      AddInto(r, *fr);
      return;
    }
    Statement(node, *fr, decl, true);
    // The totals are passed on before the steps below, which change the function's record only.
    // The outer comment block found there is counted for r when the walk visits the node that
    // carries it.
    AddInto(r, *fr);
    // A function next to an error tree may have lost its end to it, or be a piece of a
    // function that lost its head: it is flagged, without counting the lines twice.
    if (fr->parse == 0 && qa_c::NextToErrorTree(node)) fr->parse = 1;
    // The comment above a first son may be attached to a node around it. The climb takes the
    // nearest prefix block, looking at the parent whatever its kind and going further up only
    // through class member lists and sections.
    if (parent != nullptr && Son(parent, 0) == node) {
      for (VTP_TreeP up = parent; up != nullptr; up = VTP_TreeUp(up)) {
        if (VTP_TreeP block = Block(up, C_1_fr_prefix)) {
          CountBlock(block, *fr, true);
          break;
        }
        if (!Is(up, C_1_op_component_decl_list) && !Is(up, C_1_op_class_decls_section)) break;
      }
    }
  }

  // The comments of a template or explicit instantiation around a function are the function's.
  static bool CommentsBelongToFunction(VTP_TreeP node) {
    // Only these exact forms qualify: three sons with the function last for a template, a single
    // son for the explicit forms. Otherwise Statement counts the comments on the template node
    // itself.
    if (Is(node, C_1_op_template_def) && Sons(node) == 3 && Is(Son(node, 2), C_1_op_fndef))
      return true;
    return (Is(node, C_1_op_explicit_instanciation) || Is(node, C_1_op_explicit_specialization)) &&
           Sons(node) == 1 && Is(Son(node, 0), C_1_op_fndef);
  }

  // Both callers check that the node has five sons, which the fixed ranks below rely on. One
  // directive is counted for the opening, each elif, the else and the closing: with two elif parts
  // and an else, cpp grows by 1 + 2 + 1 + 1 = 5. With commentsOnly the same path is walked, but
  // only comments are counted.
  void Conditional(VTP_TreeP node, LineCount& r, bool decl, bool commentsOnly) {
    auto body = [&](VTP_TreeP part) {
      if (commentsOnly) {
        ClassComments(part, r, false);
      } else {
        Statement(part, r, decl, false);
      }
    };
    if (!commentsOnly) r.cpp += 1;
    CountComments(Son(node, 0), r, false);
    // The comments on a body are not counted here, because both functions that body calls count
    // those of the node they are given.
    body(Son(node, 1));
    VTP_TreeP elifs = Son(node, 2);
    CountComments(elifs, r, false);
    if (Is(elifs, C_1_op_pp_elif_parts)) {
      for (int i = 0; i < Sons(elifs); ++i) {
        VTP_TreeP elif = Son(elifs, i);
        CountComments(elif, r, false);
        if (!commentsOnly) r.cpp += 1;
        // An elif of another form still counts as a directive, but its sons are not walked.
        if (Sons(elif) == 2) {
          CountComments(Son(elif, 0), r, false);
          body(Son(elif, 1));
        }
      }
    }
    VTP_TreeP otherwise = Son(node, 3);
    CountComments(otherwise, r, false);
    // Unlike an elif, an else part counts as a directive only when it has its two sons.
    if (Is(otherwise, C_1_op_pp_else_part) && Sons(otherwise) == 2) {
      if (!commentsOnly) r.cpp += 1;
      CountComments(Son(otherwise, 0), r, false);
      body(Son(otherwise, 1));
    }
    if (!commentsOnly) r.cpp += 1;
    CountComments(Son(node, 4), r, false);
  }

  // The order of the branches decides what a node counts as, since the first match wins. Branches
  // that ask for n > 0 let an empty node fall through: an empty compound adds one to decl or algo
  // in the general branch and nothing to stat. The loop repeats only for the last son of a
  // function definition.
  void Statement(VTP_TreeP node, LineCount& r, bool decl, bool before) {
    for (;;) {
      if (node == nullptr) return;
      std::uint32_t shape = Shape(node);
      if ((shape & kTemplateLike) == 0 || !CommentsBelongToFunction(node))
        CountComments(node, r, before);
      int n = Sons(node);
      if ((shape & kDeclaration) != 0 && n > 0) {
        r.decl += 1;
        r.stat += 1;
        for (int i = 0; i < n; ++i) Statement(Son(node, i), r, true, false);
      } else if ((shape & kDefinition) != 0 && n > 0) {
        r.decl += 1;
        r.stat += 1;
        // The sons before the last are the declaring part; the last one is walked by the next turn
        // of the loop as algorithm. With three sons, two are walked with decl true and the third
        // with decl false.
        for (int i = 0; i + 1 < n; ++i) Statement(Son(node, i), r, true, false);
        node = Son(node, n - 1);
        decl = false;
        before = false;
        continue;
      } else if ((shape & kLabelled) != 0 && n > 0) {
        r.algo += 1;
        // The option affects stat alone; the node still counts in algo and its sons are still
        // walked. A compound holding two expression statements gives 3 statements without the
        // option and 2 with it.
        if (!NoNull(r)) r.stat += 1;
        for (int i = 0; i < n; ++i) Statement(Son(node, i), r, false, false);
      } else if ((shape & kNullStatement) != 0) {
        // No sons are required or visited here, so these nodes count even when they are atoms.
        r.algo += 1;
        if (!NoNull(r)) r.stat += 1;
      } else if ((shape & kJump) != 0) {
        r.algo += 1;
        r.stat += 1;
      } else if ((shape & kStatement) != 0 && n > 0) {
        r.algo += 1;
        r.stat += 1;
        for (int i = 0; i < n; ++i) Statement(Son(node, i), r, false, false);
      } else if ((shape & kConditional) != 0 && n == 5) {
        Conditional(node, r, decl, false);
      } else if ((shape & kDirective) != 0) {
        // The sons of a directive are not visited, so its tokens add nothing to decl or algo.
        r.cpp += 1;
      } else if ((shape & kSql) != 0) {
        r.proC += 1;
      } else if ((shape & kError) != 0) {
        CIO_PositionS s{}, e{};
        // An error tree counts by the lines it spans, not by its nodes, and its sons are not
        // visited. Without coordinates it adds nothing.
        if (Coords(node, &s, &e)) r.parse += SpanLines(s, e);
      } else if (HasSons(node)) {
        (decl ? r.decl : r.algo) += 1;
        // Within the walk, this is the only branch that hands sons to Item. A function directly
        // below a node of this kind gets its own record; one met directly below a declaration or
        // statement is counted into r without a record.
        for (int i = 0; i < n; ++i) Item(Son(node, i), r, decl);
      } else if ((shape & kToken) != 0) {
        (decl ? r.decl : r.algo) += 1;
      }
      return;
    }
  }

  // Fills only comm, bcob and bcom. The prefix of the starting node alone can count as a block
  // before the class; everything deeper is passed false. Directives and SQL are not entered, and a
  // conditional goes through Conditional so that its parts are visited in the same way.
  void ClassComments(VTP_TreeP node, LineCount& r, bool before) {
    if (node == nullptr) return;
    CountComments(node, r, before);
    if (Is(node, C_1_op_pp_conditional) && Sons(node) == 5) {
      Conditional(node, r, false, true);
    } else if (f.directives.Has(node) || Is(node, C_1_op_sql_stmt)) {
      return;
    } else {
      for (int i = 0; i < Sons(node); ++i) ClassComments(Son(node, i), r, false);
    }
  }
};

void Compute(AuditMetricS* record) {
  LinesFamily& f = *Family(record);
  // Each metric of the family has this callback, so the first call for a module does the walk and
  // the others return here.
  if (!f.computed) return;
  f.computed = false;
  VTP_TreeP tree = auditC_contents.tree;
  Walker w{f, auditC_Language == 1};
  // A root of any other kind gets no module record, and Value then answers 0 for it.
  if (Is(tree, C_1_op_program)) {
    LineCount* m = w.Add(tree, 0, auditC_contents.lastLine);
    w.Item(tree, *m, false);
  } else if (Is(tree, C_1_op_errortree)) {
    LineCount* m = w.Add(tree, 0, auditC_contents.lastLine);
    CIO_PositionS s{}, e{};
    // When the whole module is an error tree, only its line count and unparsed lines are known;
    // statements and comments stay 0.
    if (Coords(tree, &s, &e)) m->parse = SpanLines(s, e);
  }
  // Class records come after the walk of the module and are not added to it: the same comments
  // have already been counted there.
  if (!w.cxx) return;
  const TListS& classes = auditC_contents.classItems;
  for (int i = 0; i < classes.count; ++i) {
    auto* c = static_cast<VTP_TreeP>(classes.items[i]);
    LineCount* cr = w.Add(c, auditC_classLevel, LinesWithComments(c));
    VTP_TreeP parent = VTP_TreeUp(c);
    // When the class is its parent's first son, the comment above it may sit on the declaration
    // around it, so the walk starts at the grandparent and covers all that lies below that.
    // Without a grandparent it starts at the class. The lines field still spans the class alone.
    VTP_TreeP from = parent != nullptr && Son(parent, 0) == c ? VTP_TreeUp(parent) : c;
    w.ClassComments(from != nullptr ? from : c, *cr, true);
  }
}

// The first call drops the shared records and later ones return at once. EndModule destroys the
// tree or passes it on before it releases the metrics, so nothing added here may read a record's
// item.
void Release(AuditMetricS* record) {
  LinesFamily& f = *Family(record);
  if (f.computed) return;
  f.computed = true;
  f.records.clear();
  f.index.Clear();
}

Audit_Word Value(AuditMetricS* record, void* item) {
  const char* name = record->name;
  if (std::strlen(name) < 3) return 0;
  // The three-character level prefix is skipped and the rest is matched by its beginning:
  // "md_line_old" gives "line_old", which matches "line". No entry of the table begins another, so
  // their order does not matter.
  const char* key = name + 3;
  LinesFamily& f = *Family(record);
  if (const std::size_t* at = f.index.Find(item)) {
    const LineCount* r = f.records[*at].get();
    struct Counter {
      const char* prefix;
      int LineCount::*field;
    };
    static const Counter counters[] = {{"line", &LineCount::lines}, {"decl", &LineCount::decl},
                                       {"algo", &LineCount::algo},  {"comm", &LineCount::comm},
                                       {"bcob", &LineCount::bcob},  {"bcom", &LineCount::bcom},
                                       {"stat", &LineCount::stat},  {"cpp", &LineCount::cpp},
                                       {"pro_c", &LineCount::proC}, {"parse", &LineCount::parse}};
    // This value has no field: it is the sum of both node counts, so 12 in decl and 30 in algo
    // give 42.
    if (std::strncmp(key, "synt", 4) == 0) return r->decl + r->algo;
    for (const Counter& c : counters)
      if (std::strncmp(key, c.prefix, std::strlen(c.prefix)) == 0) return (*r).*c.field;
    return 0;
  }
  return 0;
}

int Parameter(AuditMetricS* record, const char* format, TListS* value, int phase) {
  // The setting is stored per level, the same row that NoNull reads for records of that level. A
  // level outside 0 to 3 shares row 0 here.
  int level = record->level >= 0 && record->level < 4 ? record->level : 0;
  return AuditC_ResetMinmaxFlag(record, format, value, phase, "no_null_stat",
                                Family(record)->noNullStat[level]);
}

}  // namespace

int AuditC_ItemLines(VTP_TreeP node, VTP_FrameP prefix, VTP_FrameP postfix) {
  CIO_PositionS start{}, end{}, s{}, e{};
  if (!Coords(node, &start, &end)) return 0;
  if (Coords(Block(node, prefix), &s, &e)) start = s;
  if (Coords(Block(node, postfix), &s, &e)) end = e;
  return SpanLines(start, end);
}

int AuditC_SpanLines(VTP_TreeP node) {
  CIO_PositionS s{}, e{};
  return Coords(node, &s, &e) ? SpanLines(s, e) : 0;
}

// Line breaks are counted and one is added for an unfinished last line. A block comment with one
// break inside gives 1 + 1 = 2; "// a" gives 1 with or without its final break. An empty text also
// gives 1.
int AuditC_CommentLines(VTP_TreeP comment) {
  std::string_view text = qa_c::AtomChars(comment);
  int lines = 0;
  for (char c : text)
    if (c == '\n') ++lines;
  // A line comment ends with its own line break.
  bool lineComment = text.substr(0, 2) == "//" && !text.empty() && text.back() == '\n';
  return lines + (lineComment ? 0 : 1);
}

void AuditCLines_Declare() {
  // The family and its records live for the whole process.
  auto* f = new LinesFamily;
  FillLists(*f);
  struct Member {
    const char* name;
    int level;  // 0 module, 1 function, 2 class
    bool option, always;
  };
  static const Member members[] = {
      {"md_line_old", 0, false, false}, {"md_synt", 0, false, false},
      {"md_decl", 0, false, false},     {"md_algo", 0, false, false},
      {"md_comm_old", 0, false, false}, {"md_cpp_old", 0, false, false},
      {"md_pro_c", 0, false, false},    {"md_stat_old", 0, true, false},
      {"md_parse", 0, false, true},     {"lc_line", 1, false, false},
      {"lc_synt", 1, false, false},     {"lc_decl", 1, false, false},
      {"lc_algo", 1, false, false},     {"lc_comm", 1, false, false},
      {"lc_bcob", 1, false, false},     {"lc_bcom", 1, false, false},
      {"lc_cpp", 1, false, false},      {"lc_pro_c", 1, false, false},
      {"lc_stat", 1, true, false},      {"lc_parse", 1, false, true},
      {"cl_bcob", 2, false, false},     {"cl_bcom", 2, false, false}};
  for (const Member& m : members) {
    // The language and the levels are read once, here, so they must be set before the metrics are
    // declared.
    if (m.level == 2 && auditC_Language != 1) continue;
    int level = m.level == 0 ? 0 : m.level == 1 ? auditC_functionLevel : auditC_classLevel;
    // Every record points to the same family, which is what lets one walk serve all of them.
    auto* record = new LinesMetric{};
    record->family = f;
    // The null-statement option is accepted only by the two statement metrics, and only the two
    // parse metrics use the bounds check that AuditCMetric_AlwaysCheckBounds provides.
    AuditMetric_Declare(record, m.name, AuditCMetric_String,
                        m.option ? Parameter : AuditCMetric_ResetMinmax, Compute, Release, Value,
                        m.always ? AuditCMetric_AlwaysCheckBounds : AuditCMetric_CheckBounds, level,
                        query_IntegerType);
  }
}
