// The formalism-definition code writer: C source that recreates a formalism at run time (one
// exported handle per operator, phylum and frame, and <F>_<v>_Init) and the header declaring it.
#include <string>
#include <vector>

#include "rarodc_internal.h"

namespace rarodc {
namespace {

// Copies an untyped list into a typed vector in list order. The cast is unchecked, so T must be
// the type the list really holds.
template <class T>
std::vector<T*> Items(const TListS& list) {
  std::vector<T*> out;
  for (int i = 0; i < list.count; ++i) out.push_back(static_cast<T*>(list.items[i]));
  return out;
}

// A missing type, or one without a name, becomes "void", so the generated line then names
// vtp_at_void.
const char* TypeName(VTP_AtomTypeP type) {
  return type != nullptr && type->name != nullptr ? type->name : "void";
}

// Control bits in octal, with a leading 0 from 8 on so that C reads the number meant.
std::string Controls(unsigned int bits) {
  // 7 is written as 7 and 8 as 010; without the leading 0, C would read the octal digits 10 as
  // ten.
  return Format(bits >= 8 ? "0%lo" : "%lo", static_cast<unsigned long>(bits));
}

// A function split into parts of 100 units: the first holds 99, each later one 100.
class SplitFunction {
 public:
  // Part 0 is opened at once, so it exists even when no unit follows. Callers append the bodies
  // straight to the same string, so one split function must be closed before other top-level text
  // is written.
  SplitFunction(std::string& out, const char* name) : out_(out), name_(name) {
    out_ += Format("static void %s0()\n{\n", name_);
  }
  // Called before each unit.
  void Unit() {
    // The 100th unit closes part 0 and opens part 1 before its own text is appended, and the 200th
    // opens part 2. Calling this after the text would leave that unit in the earlier part.
    if (++count_ % 100 == 0) out_ += Format("\n}\nstatic void %s%d()\n{\n", name_, count_ / 100);
  }
  void Close() { out_ += "}\n\n"; }
  // 0 or 99 units give 1 part, 100 give 2. The count is final only after the last Unit.
  int Parts() const { return count_ / 100 + 1; }

 private:
  std::string& out_;
  const char* name_;
  int count_ = 0;
};

// Builds the C file top down: handle definitions, the static functions that fill them, then the
// Init function that uses those. Operators and phyla refer to each other, so operators are first
// made bare and get their phyla only once all phyla exist.
std::string Source(VTP_FormalismP f, const char* dll) {
  const std::string c = CName(f);
  // n points into c, which must stay alive and unchanged while n is used.
  const char* n = c.c_str();
  const bool lib = dll != nullptr;
  const auto ops = Items<VTP_OperatorS>(f->operators);
  const auto phyla = Items<VTP_PhylumS>(f->phyla);
  const auto frames = Items<VTP_FrameS>(f->frames);
  std::string out;
  if (lib) out += Format("#define %s 1\n", dll);
  out += "#include <stdvm.h>\n#include <vtp.h>\n\n";
  out += Format("GLOBALDEF VTP_FormalismP %s_formalism;\n\n", n);
  const char* def = lib ? "EXPORT GLOBALDEF" : "GLOBALDEF";
  for (auto* op : ops) out += Format("%s VTP_OperatorP %s_op_%s;\n", def, n, op->name);
  out += "\n";
  for (auto* ph : phyla) out += Format("%s VTP_PhylumP %s_ph_%s;\n", def, n, ph->name);
  out += "\n";
  for (auto* fr : frames) out += Format("%s VTP_FrameP %s_fr_%s;\n", def, n, fr->name);
  out += "\n";

  SplitFunction makeOps(out, "InitOperators");
  for (auto* op : ops) {
    makeOps.Unit();
    out += Format("%s_op_%s=(VTP_OperatorP)", n, op->name);
    // For a list operator the arity macro's name is written, not its value, so the number comes
    // from the headers the generated file is compiled with.
    if (VTP_OperatorIsAtom(op))
      out += Format("VTP_OperatorMakeAtom(\"%s\", %s_formalism);\n", op->name, n);
    else if (VTP_OperatorIsList(op))
      out += Format("VTP_OperatorMakeList(\"%s\", %s_formalism, %s);\n", op->name, n,
                    op->arity == VTP_LIST0_ARITY ? "VTP_LIST0_ARITY" : "VTP_LIST1_ARITY");
    else
      out +=
          Format("VTP_OperatorMakeFixArity(\"%s\", %s_formalism, %d);\n", op->name, n, op->arity);
  }
  makeOps.Close();

  SplitFunction makePhyla(out, "InitPhylums");
  for (auto* ph : phyla) {
    makePhyla.Unit();
    out += Format("%s_ph_%s=VTP_PhylumMake(\"%s\", %s_formalism);\n", n, ph->name, ph->name, n);
    for (auto* op : Items<VTP_OperatorS>(ph->operators)) {
      // Each added operator is a unit too, so one phylum may run across parts: a first phylum with
      // 150 operators takes 151 units, 99 in part 0 and 52 in part 1. This works because the
      // handles are globals.
      makePhyla.Unit();
      out += Format("VTP_PhylumAddOperator(%s_ph_%s, %s_op_%s);\n", n, ph->name, n, op->name);
    }
  }
  makePhyla.Close();

  out += "static void InitFrames()\n{\n";
  for (auto* fr : frames) {
    out += Format("%s_fr_%s=VTP_FrameMake(\"%s\", %s_formalism);\n", n, fr->name, fr->name, n);
    out +=
        Format("VTP_FrameSetAtomType(%s_fr_%s, vtp_at_%s);\n", n, fr->name, TypeName(fr->atomType));
    out += Format("VTP_FrameSetControls(%s_fr_%s, %s);\n", n, fr->name,
                  Controls(fr->controls).c_str());
  }
  out += "}\n\n";

  SplitFunction fill(out, "InitFillOperators");
  for (auto* op : ops) {
    // One unit covers the whole operator, so a fixed-arity operator with three children puts three
    // lines in one unit.
    fill.Unit();
    if (VTP_OperatorIsAtom(op)) {
      out += Format("VTP_OperatorSetAtomType((%s)%s_op_%s, vtp_at_%s);\n", "VTP_AtomOperatorP", n,
                    op->name, TypeName(VTP_OperatorAtomType(op)));
    } else if (VTP_OperatorIsList(op)) {
      VTP_PhylumP ph = VTP_OperatorPhylum(op);
      out += Format("VTP_OperatorSetPhylum((%s)%s_op_%s, %s_ph_%s);\n", "VTP_ListOperatorP", n,
                    op->name, n, ph != nullptr ? ph->name : "");
    } else {
      for (int k = 0; k < op->arity; ++k) {
        VTP_PhylumP ph = VTP_OperatorNthPhylum(op, k);
        out += Format("VTP_OperatorSetNthPhylum((%s)%s_op_%s, %s_ph_%s, %d);\n",
                      "VTP_FixArityOperatorP", n, op->name, n, ph != nullptr ? ph->name : "", k);
      }
    }
  }
  fill.Close();

  // Handles of a formalism made elsewhere are bound by name; a failed build leaves every
  // handle null and no formalism behind.
  out += "static void BindHandles()\n{\n";
  for (auto* op : ops)
    out += Format("%s_op_%s=VTP_OperatorByName(\"%s\", %s_formalism);\n", n, op->name, op->name, n);
  for (auto* ph : phyla)
    out += Format("%s_ph_%s=VTP_PhylumByName(\"%s\", %s_formalism);\n", n, ph->name, ph->name, n);
  for (auto* fr : frames)
    out += Format("%s_fr_%s=VTP_FrameByName(\"%s\", %s_formalism);\n", n, fr->name, fr->name, n);
  out += "}\n\n";
  out += "static void ClearHandles()\n{\n";
  out += Format("%s_formalism=0;\n", n);
  for (auto* op : ops) out += Format("%s_op_%s=0;\n", n, op->name);
  for (auto* ph : phyla) out += Format("%s_ph_%s=0;\n", n, ph->name);
  for (auto* fr : frames) out += Format("%s_fr_%s=0;\n", n, fr->name);
  out += "}\n\n";
  out += "static void InitAll()\n{\n";
  // The parts are called in number order, and the groups in order of need: phyla take operator
  // handles, and the fill step takes operator and phylum handles.
  for (int k = 0; k < makeOps.Parts(); ++k) out += Format("InitOperators%d();\n", k);
  for (int k = 0; k < makePhyla.Parts(); ++k) out += Format("InitPhylums%d();\n", k);
  out += "InitFrames();\n";
  for (int k = 0; k < fill.Parts(); ++k) out += Format("InitFillOperators%d();\n", k);
  out += "}\n\n";

  out += Format(lib ? "EXPORT void %s_Init()\n" : "void %s_Init()\n", n);
  out += "{\n";
  // Looking up name and version first makes repeated Init calls harmless: a formalism that is
  // found only has its handles bound again. RIRI_Parse relies on this, calling RIRI_1_Init on
  // every parse.
  out += Format("%s_formalism=VTP_FormalismFind(\"%s\", %d);\n", n, f->name, f->version);
  out += Format("if (%s_formalism) {\nBindHandles();\nreturn;\n}\n\n", n);
  out += Format("%s_formalism=VTP_FormalismMake(\"%s\", %d);\n", n, f->name, f->version);
  out += "\n";
  // The formalism handle is assigned before this call because the statements InitAll runs pass it
  // to the make functions.
  out += Format("VTP_FormalismComplete(%s_formalism, InitAll, ClearHandles);\n", n);
  out += "}\n\n";
  return out;
}

// Takes names from the same CName and lists as Source, so each declaration matches a definition
// there; a change to one naming pattern must be made in both.
std::string Header(VTP_FormalismP f, const char* dll) {
  const std::string c = CName(f);
  const char* n = c.c_str();
  const bool lib = dll != nullptr;
  std::string out;
  // FAST_H_DLL has to be set before fastdll.h is read, and the #undef lets one file include the
  // headers of several such formalisms.
  if (lib)
    out += Format(
        "#include <stdvm.h>\n#undef FAST_H_DLL\n#define FAST_H_DLL %s\n#include <fastdll.h>\n",
        dll);
  // The VTP types are used without including vtp.h, so a file must include that before this
  // header.
  out += Format("void %s_Init();\n\nGLOBALREF VTP_FormalismP %s_formalism;\n\n", n, n);
  const char* ref = lib ? "IMPORT GLOBALREF" : "GLOBALREF";
  for (auto* op : Items<VTP_OperatorS>(f->operators))
    out += Format("%s VTP_OperatorP %s_op_%s;\n", ref, n, op->name);
  out += "\n";
  for (auto* ph : Items<VTP_PhylumS>(f->phyla))
    out += Format("%s VTP_PhylumP %s_ph_%s;\n", ref, n, ph->name);
  out += "\n";
  for (auto* fr : Items<VTP_FrameS>(f->frames))
    out += Format("%s VTP_FrameP %s_fr_%s;\n", ref, n, fr->name);
  out += "\n";
  return out;
}

}  // namespace
}  // namespace rarodc

int ASTC_CreateCode(VTP_FormalismP formalism, const char* base, const char* dll) {
  using namespace rarodc;
  // A null base gives the names _f.c and _f.h; a base of Riri gives Riri_f.c and Riri_f.h.
  const std::string prefix = base != nullptr ? base : "";
  // Each text is built in full before its file is written. The result is 0 whenever this function
  // returns, so a failed write does not show in it.
  WriteWhole(prefix + "_f.c", Source(formalism, dll));
  WriteWhole(prefix + "_f.h", Header(formalism, dll));
  return 0;
}
