// Settings from the drivers and the names the engine, the contexts and the rules give nodes.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include <syn_c/c_formalism.h>
#include <syn_c/c_print.h>
#include <syn_c/c_query.h>
#include <vmcore/exception.h>
#include <vmcore/fast.h>

#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"

namespace qa_c {

namespace {

// Texts handed out by the name operations live until the next call of the same family on the
// same thread: the engine names items on several.
struct Buffers {
  std::string measure;   // measure strings, metric strings, joined texts
  std::string name;      // class and function names
  std::string dataFile;  // installation data files
  // The printed first line of a valueless atom (break, continue…) by operator: it depends on
  // the operator alone.
  std::unordered_map<VTP_OperatorP, std::string> plainAtoms;
};

Buffers& B() {
  thread_local Buffers buffers;
  return buffers;
}

bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }

VTP_TreeP Kid(VTP_TreeP node, int rank) {
  if (node == nullptr || rank < 0 || rank >= VTP_TreeLength(node)) return nullptr;
  return VTP_TreeDown(node, rank);
}

bool IsValuelessAtom(VTP_TreeP node) {
  if (!VTP_OperatorIsAtom(node->op)) return false;
  VTP_AtomTypeP type = VTP_OperatorAtomType(node->op);
  return type == nullptr || type == vtp_at_void;
}

bool IsFunctionDefinition(VTP_TreeP node) {
  return Is(node, C_1_op_fndef) || Is(node, C_1_op_subfndef);
}

}  // namespace

// Leading blank lines dropped, then the text up to the next line end; at most this many
// characters are looked at.
constexpr std::size_t kFirstLineScan = 2048;

}  // namespace qa_c

using namespace qa_c;

namespace {

// The printing state, made at the first use and kept for the run.
struct Printer {
  PP_DisplayerP displayer = nullptr;
  PP_StreamP stream = nullptr;
  std::string text;
};

Printer& P() {
  static Printer printer;
  if (printer.stream == nullptr) {
    printer.displayer = PP_StringDisplayerMake();
    printer.stream = PP_QuickStreamMake();
    PP_QuickStreamSetDisplayer(printer.stream, printer.displayer);
  }
  return printer;
}

// A printed first line reaching this length keeps it and ends with "...".
constexpr std::size_t kMeasureLength = 77;

}  // namespace

namespace {

// The node printed without comments down to that depth (the printer's buffer).
const char* Printed(PP_DispatchP dispatch, VTP_TreeP node, int depth) {
  Printer& p = P();
  PP_StringDisplayerReset(p.displayer);
  PP_StreamP s = p.stream;
  s->udata = nullptr;
  s->operations->begin(s);
  PP_CallRule(dispatch, s, node, 1, depth);
  s->operations->display(s, s->operations->end(s));
  const char* printed = PP_StringDisplayerGetString(p.displayer);
  return printed != nullptr ? printed : "";
}

}  // namespace

const char* AuditC_PrintedLine(PP_DispatchP dispatch, VTP_TreeP node) {
  const char* printed = Printed(dispatch, node, 9);
  std::string& out = P().text;
  out = AuditC_FirstLine(printed);
  if (out.size() >= kMeasureLength) {
    const std::size_t dots = std::min<std::size_t>(3, out.size() - kMeasureLength);
    out.resize(kMeasureLength + dots);
    out.replace(kMeasureLength, dots, dots, '.');
  }
  return out.c_str();
}

std::string AuditC_PrintedText(PP_DispatchP dispatch, VTP_TreeP node) {
  std::string out = Printed(dispatch, node, 999);
  std::replace(out.begin(), out.end(), '\n', ' ');
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\r'))
    out.pop_back();
  return out;
}

const char* AuditC_FirstLine(const char* text) {
  std::string& out = B().measure;
  out.clear();
  if (text == nullptr) return out.c_str();
  // Line by line (a name is mostly one short line): the first line with more than blanks.
  const char* end = text + strnlen(text, kFirstLineScan);
  const char* start = text;
  for (;;) {
    auto* newline = static_cast<const char*>(std::memchr(start, '\n', end - start));
    const char* lineEnd = newline != nullptr ? newline : end;
    const char* p = start;
    while (p != lineEnd && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    if (p != lineEnd || newline == nullptr) {
      out.assign(start, static_cast<std::size_t>(lineEnd - start));
      return out.c_str();
    }
    start = newline + 1;
  }
}

const char* AuditC_MeasureString(void* item) {
  auto* node = static_cast<VTP_TreeP>(item);
  if (node == nullptr) return "";
  if (Is(node, C_1_op_program)) return "module";
  if (Is(node, C_1_op_errortree) && node->parent == nullptr) return "unparsed module";
  if (Is(node, C_1_op_class)) return AuditC_FirstLine(AuditC_ClassName(node));
  if (C_IsFunction(node) || IsFunctionDefinition(node))
    return AuditC_FirstLine(AuditC_FunctionName(node));
  const char* name = C_TreeName(node);
  if (name == nullptr && IsValuelessAtom(node)) {
    auto& plain = B().plainAtoms;
    auto known = plain.find(node->op);
    if (known == plain.end()) {
      const char* printed = C_TreeString(node, 9);
      if (printed == nullptr) return "...";
      known = plain.emplace(node->op, AuditC_FirstLine(printed)).first;
    }
    return known->second.c_str();
  }
  if (name == nullptr) name = C_TreeString(node, 9);
  if (name == nullptr) return "...";
  return AuditC_FirstLine(name);
}

const char* AuditC_ClassName(VTP_TreeP node) {
  std::string& out = B().name;
  VTP_TreeP id = C_TreeId(node);
  if (id != nullptr) {
    const char* text = Is(id, C_1_op_identifier) ? C_TreeName(id) : C_TreeString(id, 9);
    if (text != nullptr) return out.assign(text).c_str();
  }
  if (const char* name = C_TreeName(node)) return out.assign(name).c_str();
  const char* printed = C_TreeString(node, 9);
  out = "'";
  out += printed != nullptr ? printed : "";
  out += "'";
  return out.c_str();
}

const char* AuditC_FunctionShortName(VTP_TreeP node) {
  std::string& out = B().name;
  if (Is(C_TreeId(node), C_1_op_errortree)) return "<error>";
  const char* name = C_TreeName(node);
  if (name == nullptr) {
    const char* printed = C_TreeString(node, 9);
    return out.assign(printed != nullptr ? printed : "").c_str();
  }
  std::string plain = name;
  if (auditC_Language == 1 && AuditC_IsDestructorDecl(node)) {
    out = "~" + plain;
  } else if (auditC_Language == 1 && AuditC_IsConstructorDecl(node)) {
    out = plain + "::" + plain;
  } else {
    out = plain;
  }
  return out.c_str();
}

// A C++ function is named by its signature, so that overloads keep apart.
const char* AuditC_FunctionName(VTP_TreeP node) {
  if (auditC_Language == 1) {
    std::string signature = AuditC_Signature(node);
    if (!signature.empty()) return B().name.assign(signature).c_str();
  }
  return AuditC_FunctionShortName(node);
}

const char* AuditC_FunctionType(VTP_TreeP node) {
  VTP_TreeP specifiers = Kid(node, 0);
  VTP_TreeP up = node;
  for (int i = 0; i < 4 && up != nullptr; ++i) up = VTP_TreeUp(up);
  if ((specifiers != nullptr && C_HasStorageClass(specifiers, "inline")) ||
      (IsFunctionDefinition(node) && Is(up, C_1_op_class)))
    return "inline";
  if (specifiers != nullptr && C_HasStorageClass(specifiers, "static")) return "static";
  return "extern";
}

const char* AuditC_ClassType(VTP_TreeP node) {
  if (Is(node, C_1_op_class)) {
    VTP_TreeP key = Kid(Kid(node, 0), 0);
    if (Is(key, C_1_op_struct_kw)) return "struct";
    if (Is(key, C_1_op_union_kw)) return "union";
    return "class";
  }
  if (Is(node, C_1_op_struct)) return "struct";
  if (Is(node, C_1_op_union)) return "union";
  return "";
}

void AuditC_TreeCoords(VTP_TreeP node, int* first, int* last) {
  CIO_PositionS start{}, end{};
  if (TreeCoords(node, &start, &end)) {
    *first = static_cast<int>(start.offset);
    *last = static_cast<int>(end.offset);
  } else {
    *first = *last = 0;
  }
}

void AuditC_TreeLines(VTP_TreeP node, int* first, int* last) {
  CIO_PositionS start{}, end{};
  if (TreeCoords(node, &start, &end)) {
    *first = start.line;
    *last = end.line;
  } else {
    *first = *last = 0;
  }
}

char* AuditC_JoinTexts(const char* first, const char* second, const char* third) {
  std::string& out = B().measure;
  out.clear();
  for (const char* text : {first, second, third})
    if (text != nullptr) out += text;
  return Audit_StrDup(out.c_str());
}

void AuditC_KeepCommand(int count, const char* const* arguments, int* keptCount, char*** kept) {
  for (int i = 0; i < *keptCount && *kept != nullptr; ++i) Keep(&(*kept)[i], nullptr);
  delete[] * kept;
  *keptCount = count > 0 ? count : 0;
  *kept = *keptCount > 0 ? new char*[*keptCount]() : nullptr;
  for (int i = 0; i < *keptCount; ++i) Keep(&(*kept)[i], arguments[i]);
}

void AuditC_KeepText(char** field, const char* text) { Keep(field, text); }

void AuditC_SetCommand(int count, const char* const* arguments, const char* selectionFile,
                       const char* parserConfiguration) {
  AuditC_ContentsS& c = auditC_contents;
  AuditC_KeepCommand(count, arguments, &c.argumentCount, &c.arguments);
  Keep(&c.selectionFile, selectionFile);
  Keep(&c.parserConfiguration, parserConfiguration);
}

const char* AuditC_InstallDataFile(const char* name) {
  return AuditC_InstallDataFileIn(DataSubdirectory(), name);
}

const char* AuditC_InstallDataFileIn(const char* subdirectory, const char* name) {
  std::string& out = B().dataFile;
  out.clear();
  Exception_Protect([&] { out = Fast_GetInstalSubDir("data"); }, [] {});
  // Joined with the platform's separator: a backslash would be part of a Linux file name.
  out += "/";
  out += subdirectory;
  out += "/";
  out += name != nullptr ? name : "";
  return out.c_str();
}
