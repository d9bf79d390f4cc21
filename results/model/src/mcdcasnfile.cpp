// Reading the MC/DC descriptions of a static results archive into decision trees.
#include "mvdata/mcdcasnfile.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/diagnostics.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/stafile.h"
#include "mvdata/statement.h"
#include "mvdata/testvector.h"

namespace {

// The handlers read fields by position, so Int(0) is "num" and Text(1) is "pathname"; a change of
// order here must be made there too.
constexpr std::array<AsnAttribute, 2> kSourceAttributes = {{
    {"num", kAsnInteger},
    {"pathname", kAsnString},
}};
constexpr std::array<AsnAttribute, 2> kComponentAttributes = {{
    {"num", kAsnInteger},
    {"name", kAsnString},
}};
constexpr std::array<AsnAttribute, 3> kDescriptionAttributes = {{
    {"source", kAsnInteger},
    {"component", kAsnInteger},
    {"description", kAsnString},
}};

// The context is the reader itself, which Load passes to Read along with the table.
CMcdcAsnFile& Self(void* context) { return *static_cast<CMcdcAsnFile*>(context); }

// Sources and components are remembered under their numbers, and a description names them by
// number. Both records must therefore have been handled before the description that uses them.
const std::array<AsnEntity, 3> kMcdcTable = {{
    {"source_description", kSourceAttributes,
     [](const AsnRecord& r, void* c) { return Self(c).OnSource(r); }},
    {"component_description", kComponentAttributes,
     [](const AsnRecord& r, void* c) { return Self(c).OnComponent(r); }},
    {"mcdc_description", kDescriptionAttributes,
     [](const AsnRecord& r, void* c) { return Self(c).OnDescription(r); }},
}};

// Conditions and expression both pass through here, so differences in spacing cannot stop a
// condition from being found. Only the space character is removed, not tabs.
SString WithoutBlanks(std::u16string_view text) {
  SString out;
  for (char16_t c : text)
    if (c != u' ') out += c;
  return out;
}

// The fields of a description: ':' (unless a backslash precedes it, which then stays) and '$'
// separate; runs of separators count as one.
std::vector<SString> SplitFields(const SString& text) {
  std::vector<SString> fields;
  SString field;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // The test for i == 0 keeps text[i - 1] inside the text. For example, "a\:b:c" splits into
    // "a\:b" and "c".
    const bool separator = c == u'$' || (c == u':' && (i == 0 || text[i - 1] != u'\\'));
    if (!separator) {
      field += c;
    } else if (!field.empty()) {
      fields.push_back(std::exchange(field, SString()));
    }
  }
  if (!field.empty()) fields.push_back(std::move(field));
  return fields;
}

bool ToInt(const SString& text, int& value) {
  std::u16string_view digits(text);
  bool negative = false;
  if (!digits.empty() && digits.front() == u'-') {
    negative = true;
    digits.remove_prefix(1);
  }
  // At most nine digits are accepted, so the largest value is 999999999 and the sum below cannot
  // overflow a 32-bit int.
  if (digits.empty() || digits.size() > 9) return false;
  value = 0;
  for (char16_t c : digits) {
    // By now value may hold the leading digits, 12 for "12x", so callers must not use it after a
    // false return.
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  if (negative) value = -value;
  return true;
}

// One decision of the tree: a condition or an operator node.
struct Node {
  SString text;
  std::size_t parentheses = 0;  // closed around the text, put there when the text is shown
  // Counted apart from the text: Shown leaves the "!" out, and the parent node writes them in
  // front when it builds its own text.
  int negations = 0;
  // Indexes into the node list; -1 in a condition, which has no children.
  int left = -1;
  int right = -1;
  int op = -1;  // 0 "&&", 1 "||"
};

// The node's text within its parentheses. Wrapping the text at each ")" instead would copy it
// once a level of nesting.
SString Shown(const Node& node) {
  const std::size_t n = node.parentheses;
  if (n == 0) return node.text;
  return std::u16string(n, u'(') + node.text + std::u16string(n, u')');
}

enum : int { kOpen = 0, kClose = 1, kOr = 2, kAnd = 3, kNot = 4 };

// A condition found in the expression becomes one character of a private-use range, so that its
// index can neither merge with a neighbour nor be taken for a number of the expression.
constexpr char16_t kIndexMark = 0xE000;
// Keeps the marks within U+E000 to U+EFFF, which lies inside Unicode's private-use area.
constexpr std::size_t kMaxConditions = 0x1000;
// Indexed by the operator codes above. The open parenthesis ranks below every real operator, so
// reduction by precedence stops at it; "!" binds tightest, then "&&", then "||".
constexpr int kPrecedence[] = {0, 0, 1, 2, 3};

// Parses the rewritten expression (conditions as their index marks) into nodes in creation order,
// the last one the root. False when it is not a balanced, complete expression.
bool ParseExpression(std::u16string_view text, const std::vector<SString>& conditions,
                     std::vector<Node>& nodes) {
  // Operands are held as indexes rather than pointers, because the node list may move in memory as
  // it grows.
  std::vector<int> operands;
  std::vector<int> operators;
  // Reduces one operator over the top operands and returns false when there are too few. A "!"
  // makes no node of its own; it only raises the count on its operand.
  auto apply = [&](int op) {
    if (op == kNot) {
      if (operands.empty()) return false;
      ++nodes[static_cast<std::size_t>(operands.back())].negations;
      return true;
    }
    if (operands.size() < 2) return false;
    const int right = operands.back();
    operands.pop_back();
    const int left = operands.back();
    operands.pop_back();
    // These references point into the node list, so they may be used only until the push_back
    // below, which can reallocate it.
    const Node& l = nodes[static_cast<std::size_t>(left)];
    const Node& r = nodes[static_cast<std::size_t>(right)];
    Node node;
    node.text = std::u16string(static_cast<std::size_t>(l.negations), u'!') + Shown(l) +
                (op == kAnd ? u"&&" : u"||") +
                std::u16string(static_cast<std::size_t>(r.negations), u'!') + Shown(r);
    node.left = left;
    node.right = right;
    node.op = op == kAnd ? 0 : 1;
    nodes.push_back(std::move(node));
    operands.push_back(static_cast<int>(nodes.size()) - 1);
    return true;
  };
  for (std::size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c >= kIndexMark && c < kIndexMark + kMaxConditions) {
      const auto index = static_cast<std::size_t>(c - kIndexMark);
      // A private-use character that was already in the expression can fall in the mark range; one
      // beyond the known conditions is refused here.
      if (index >= conditions.size()) return false;
      ++i;
      nodes.push_back(Node{conditions[index]});
      operands.push_back(static_cast<int>(nodes.size()) - 1);
      continue;
    }
    int op = -1;
    if (c == u'(') op = kOpen;
    if (c == u')') op = kClose;
    if (c == u'!') op = kNot;
    // At the last character substr yields a single character, which matches neither pair, so a
    // lone "&" or "|" leaves op at -1 and fails.
    if (text.substr(i, 2) == u"&&") op = kAnd;
    if (text.substr(i, 2) == u"||") op = kOr;
    if (op < 0) return false;
    i += op == kAnd || op == kOr ? 2 : 1;
    // Both are prefixes whose operand has yet to be read, so they are stacked without reducing
    // anything.
    if (op == kOpen || op == kNot) {
      operators.push_back(op);
    } else if (op == kClose) {
      while (!operators.empty() && operators.back() != kOpen) {
        if (!apply(operators.back())) return false;
        operators.pop_back();
      }
      // An operator stack that ran empty means a ")" without its "(".
      if (operators.empty() || operands.empty()) return false;
      operators.pop_back();
      ++nodes[static_cast<std::size_t>(operands.back())].parentheses;
    } else {
      // Equal precedence also reduces, which groups to the left: in "(a&&b&&c)" the second "&&"
      // first turns a and b into one node, then joins that node with c. For "(a||b&&c)" the "||"
      // stays stacked, and the nodes come out as a, b, c, b&&c, a||b&&c.
      while (!operators.empty() && kPrecedence[operators.back()] >= kPrecedence[op]) {
        if (!apply(operators.back())) return false;
        operators.pop_back();
      }
      operators.push_back(op);
    }
  }
  // Nothing is reduced at the end of the text, so operators must lie within parentheses: "(a&&b)"
  // passes, while "a&&b" still has "&&" on the stack and fails.
  return operators.empty() && operands.size() == 1 && !nodes.empty();
}

}  // namespace

int CMcdcAsnFile::Load() {
  // Numbers are valid for one load only, so entries from an earlier load are dropped before
  // reading.
  m_sources.clear();
  m_components.clear();
  return Read(kMcdcTable, this) == 1 ? 0 : -1;
}

int CMcdcAsnFile::OnSource(const AsnRecord& record) {
  if (!m_pProject) return 0;
  const char16_t* written = record.Text(1) ? record.Text(1) : u"";
  const SPathName path = MvArchiveSourcePath(*m_pProject, SString(written));
  if (CMvSourceFile* file = m_pProject->FindSourceFile(path.c_str())) {
    m_sources[record.Int(0)] = file;
  } else {
    // An unknown file is a warning and its number stays unmapped, so descriptions that refer to it
    // are passed over in OnDescription.
    SString text;
    text.Format(u"Undefined \"%s\" source file in mcdc part", SString(written));
    ReportDiagnostic(MV_DIAG_WARNING, 226, GetShownPath().c_str(), -1, 0, text.c_str());
  }
  return 0;
}

int CMcdcAsnFile::OnComponent(const AsnRecord& record) {
  if (!m_pProject) return 0;
  const char16_t* name = record.Text(1) ? record.Text(1) : u"";
  if (CMvComponent* component = m_pProject->FindComponent(name)) {
    m_components[record.Int(0)] = component;
  } else {
    SString text;
    text.Format(u"Undefined \"%s\" component in mcdc part", SString(name));
    ReportDiagnostic(MV_DIAG_WARNING, 227, GetShownPath().c_str(), -1, 0, text.c_str());
  }
  return 0;
}

int CMcdcAsnFile::OnDescription(const AsnRecord& record) {
  const auto source = m_sources.find(record.Int(0));
  const auto component = m_components.find(record.Int(1));
  if (source == m_sources.end() || component == m_components.end()) return 0;
  CMvComponent* c = component->second;
  // The component was found by name across the project, so its file is checked against the one the
  // record names. The function test also makes the cast below valid.
  if (c->GetSourceFile() != source->second || !c->IsFctComponent()) return 0;
  BuildDecision(static_cast<CMvFctComponent*>(c), SString(record.Text(2) ? record.Text(2) : u""));
  return 0;
}

// The fields are decision number, line, DDP number, three lists each led by its count, then the
// expression. In "1:12:0:2:a:b:1:v:0:(a&&b)" that gives conditions a and b, one true vector v, no
// false vectors, and "(a&&b)". No decision is created until the whole text has been checked, so a
// bad description leaves the function unchanged.
void CMcdcAsnFile::BuildDecision(CMvFctComponent* function, const SString& text) {
  auto bad = [&] {
    SString message;
    message.Format(u"For \"%s\" component bad \"%s\" decision description. Decision not loaded.",
                   function->GetName(), text);
    ReportDiagnostic(MV_DIAG_ERROR, 230, GetShownPath().c_str(), -1, 0, message.c_str());
  };
  const std::vector<SString> fields = SplitFields(text);
  std::size_t at = 0;
  // A field is used up even when it is not a number; a missing field counts as a failure.
  auto number = [&](int& value) { return at < fields.size() && ToInt(fields[at++], value); };
  int decisionNumber = 0;
  int line = 0;
  int ddp = 0;
  if (!number(decisionNumber) || !number(line) || !number(ddp)) return bad();

  CMvStatement* statement = function->FindDecisionStatement(line, ddp);
  if (!statement) {
    SString message;
    message.Format(u"For \"%s\" component cannot find the statement from \"%d\" line",
                   function->GetName(), line);
    ReportDiagnostic(MV_DIAG_WARNING, 228, GetShownPath().c_str(), -1, 0, message.c_str());
    return;
  }
  if (ddp != 0 && !statement->IsStmtCtrl()) {
    SString message;
    message.Format(
        u"For \"%s\" component cannot find the statement from \"%d\" line with DDP = \"%d\"",
        function->GetName(), line, ddp);
    ReportDiagnostic(MV_DIAG_WARNING, 229, GetShownPath().c_str(), -1, 0, message.c_str());
    return;
  }

  auto texts = [&](std::vector<SString>& out) {
    int count = 0;
    // Comparing with what remains, before any field is read, keeps the loop in range whatever the
    // count. The subtraction cannot wrap, since at moves only past fields that exist.
    if (!number(count) || count < 0 || fields.size() - at < static_cast<std::size_t>(count))
      return false;
    for (int i = 0; i < count; ++i) out.push_back(fields[at++]);
    return true;
  };
  std::vector<SString> conditions;
  std::vector<SString> trueVectors;
  std::vector<SString> falseVectors;
  if (!texts(conditions) || !texts(trueVectors) || !texts(falseVectors) || at >= fields.size())
    return bad();
  for (SString& condition : conditions) condition = WithoutBlanks(condition);
  const SString& expression = fields[at];

  // Each condition, in order, becomes its index in the expression.
  if (conditions.size() > kMaxConditions) return bad();
  SString rewritten = WithoutBlanks(expression);
  std::size_t position = 0;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const auto found =
        conditions[i].empty() ? SString::npos : rewritten.find(conditions[i], position);
    // An empty condition, or one not found after the previous one, ends the replacement. Letters
    // or digits still in the expression then make ParseExpression fail.
    if (found == SString::npos) break;
    rewritten.replace(found, conditions[i].size(), 1, static_cast<char16_t>(kIndexMark + i));
    // Searching resumes after the mark, so a condition listed twice takes two successive places
    // and an earlier mark is not touched again.
    position = found + 1;
  }
  std::vector<Node> nodes;
  if (!ParseExpression(rewritten, conditions, nodes)) return bad();

  std::vector<CMvDecision*> decisions;
  for (const Node& node : nodes) {
    auto* d = new CMvDecision(Shown(node).c_str(), 0, 0, 0, node.negations, 0);
    if (node.op >= 0) {
      // Nodes come in creation order, children before their parent, so both decisions already
      // exist at these indexes.
      CMvDecision* left = decisions[static_cast<std::size_t>(node.left)];
      CMvDecision* right = decisions[static_cast<std::size_t>(node.right)];
      auto* op = new CMvBooleanOperator(node.op);
      // The parent links down to the left operand only; the right one is reached through the
      // operator placed between the two.
      d->LinkDown(left);
      left->LinkNext(op);
      right->LinkPrevious(op);
    }
    decisions.push_back(d);
  }
  // A successful parse guarantees at least one node, and the last one created is the root.
  CMvDecision* root = decisions.back();
  root->decisionNumber = decisionNumber;
  root->SetDDPNumber(ddp);
  root->SetLine(line);
  // The root shows the expression as it was written, blanks included, in place of the rebuilt
  // text.
  root->SetText(expression.c_str());
  statement->LinkDecision(root);
  for (const SString& v : trueVectors) root->LinkTestTrue(new CMvTestVectorTrue(v.c_str()));
  for (const SString& v : falseVectors) root->LinkTestFalse(new CMvTestVectorFalse(v.c_str()));
}

int MvLoadStaticArchive(const SPathName& path, CMvProject* project) {
  CStaFile archive(path);
  archive.SetProject(project);
  int result = archive.Load();
  // The descriptions are read even when the archive itself returned an error, as long as it has a
  // path for them.
  if (!archive.GetAsnPath().IsEmpty()) {
    CMcdcAsnFile descriptions(archive.GetAsnPath().c_str());
    descriptions.SetShownSource(path, u"MC/DC descriptions");
    descriptions.SetProject(project);
    const int read = descriptions.Load();
    // The first failure is kept: a result from the descriptions cannot hide an error of the
    // archive.
    if (result == 0) result = read;
  }
  // The reader above has gone out of scope by now, so the file is removed only after its last use.
  archive.RemoveAsnFile();
  return result;
}
