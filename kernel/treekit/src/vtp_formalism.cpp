// Formalisms, operators, phyla and frames, the kit's exceptions and its start-up.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vtp_internal.h"

namespace {

// Builds and looks up the records that describe the grammar of trees. A formalism is made first
// and listed for the whole program; phyla, operators and frames are then appended to the formalism
// they are given, and a phylum's number or an operator's index is its position there. An
// operator's arity decides the layout of its record, on which the setters and getters base their
// casts. Lookups scan by name and give null when nothing matches. Frames without a formalism share
// one list, where VTP_Init puts the coordinates frame.
const char* FileErrorText(const Exception_ObjectS*, const void* value) {
  // One buffer, released and made anew at each call.
  static char* buffer = nullptr;
  // Kept between calls because vtp_Free needs the size the block was taken with.
  static std::size_t bufferSize = 0;
  if (buffer != nullptr) vtp_Free(buffer, bufferSize);
  buffer = nullptr;
  const char* file = value != nullptr ? static_cast<const char*>(value) : "";
  const char* format = "input/output error, file %s";
  // The two characters of %s are counted but not printed, so the sum covers the text and its final
  // zero: for "a.c" it gives 27 + 3 + 1 = 31 bytes, of which 29 are used.
  bufferSize = std::strlen(format) + std::strlen(file) + 1;
  buffer = static_cast<char*>(vtp_Alloc(bufferSize));
  std::snprintf(buffer, bufferSize, format, file);
  return buffer;
}

const Exception_HandlerTableS kFileHandlers[] = {{EX_HANDLER_STRING, FileErrorText},
                                                 {nullptr, nullptr}};

TListS formalisms;    // every formalism made, in creation order
TListS globalFrames;  // frames made without a formalism

bool initialised;

// A null name matches nothing, not even another null, so a record made without a name is not found
// by name.
bool SameName(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

VTP_OperatorP NewOperator(const char* name, VTP_FormalismP formalism, unsigned short arity,
                          std::size_t size) {
  auto* op = static_cast<VTP_OperatorP>(vtp_Alloc(size));
  op->name = vtp_StrDup(name);
  op->formalism = formalism;
  op->arity = arity;
  // Read before the append, so the first operator gets 0. VTP_PhylumAddOperator uses this index as
  // a bit number.
  op->index = static_cast<unsigned short>(formalism->operators.count);
  TList_Append(&formalism->operators, op);
  return op;
}

VTP_FrameP FindFrame(const TListS& frames, const char* name) {
  for (int i = 0; i < frames.count; ++i) {
    auto* frame = static_cast<VTP_FrameP>(frames.items[i]);
    if (SameName(frame->name, name)) return frame;
  }
  return nullptr;
}

}  // namespace

EXCEPTION_DEFINE(EX_VTP, ExceptionFunc_EX_ANY, nullptr)
EXCEPTION_DEFINE(EX_VTP_TREE, ExceptionFunc_EX_VTP, nullptr)
EXCEPTION_DEFINE(EX_VTP_TREE_SHARED, ExceptionFunc_EX_VTP_TREE, nullptr)
EXCEPTION_DEFINE(EX_VTP_TREE_NO_PARENT, ExceptionFunc_EX_VTP_TREE, nullptr)
EXCEPTION_DEFINE(EX_VTP_TREE_IS_ATOMIC, ExceptionFunc_EX_VTP_TREE, nullptr)
EXCEPTION_DEFINE(EX_VTP_TREE_NOT_LIST, ExceptionFunc_EX_VTP_TREE, nullptr)
EXCEPTION_DEFINE(EX_VTP_TREE_RANK, ExceptionFunc_EX_VTP_TREE, nullptr)
EXCEPTION_DEFINE(EX_VTP_OP_MISMATCH, ExceptionFunc_EX_VTP_TREE, nullptr)
EXCEPTION_DEFINE(EX_VTP_FILE, ExceptionFunc_EX_VTP, kFileHandlers)
// Not exported: used by the description-file reader and the placeholder atom types.
extern const Exception_ObjectS EX_VTP_SYNTAX;
// A const at namespace scope is local to its source in C++; the extern declaration above is what
// lets other sources link to this one.
const Exception_ObjectS EX_VTP_SYNTAX = {"EX_VTP_SYNTAX", ExceptionFunc_EX_VTP, nullptr};
const Exception_ObjectS EX_VTP_TMP_ATOM_TYPE = {"EX_VTP_TMP_ATOM_TYPE", ExceptionFunc_EX_VTP,
                                                nullptr};

// Null until VTP_Init has run; VTP_TreeSetCoord tests for that and starts the kit itself.
VTP_FrameP vtp_frame_coord;

void VTP_Init() {
  if (initialised) return;
  // Set before the work, so that a nested call returns at once.
  initialised = true;
  _VTP_AtomTypeInit();
  vtp_frame_coord = VTP_FrameMake("VTP_COORD", nullptr);
  VTP_FrameSetAtomType(vtp_frame_coord, vtp_at_coord);
  // With no control bits, VTP_TreeCopy leaves coordinates out of the copy and VTP_TreeEqual
  // ignores them.
  VTP_FrameSetControls(vtp_frame_coord, 0);
}

VTP_FormalismP VTP_FormalismMake(const char* name, int version) {
  auto* formalism = static_cast<VTP_FormalismP>(vtp_Alloc(sizeof(VTP_FormalismS)));
  formalism->name = vtp_StrDup(name);
  formalism->version = version;
  TList_Append(&formalisms, formalism);
  return formalism;
}

// An exact version wins. Failing that, a version of 0 or less asks for the highest one: with 1 and
// 3 registered, 3 and 0 both give 3, while 2 gives null.
VTP_FormalismP VTP_FormalismFind(const char* name, int version) {
  VTP_FormalismP best = nullptr;
  int bestVersion = -1;
  for (int i = 0; i < formalisms.count; ++i) {
    auto* formalism = static_cast<VTP_FormalismP>(formalisms.items[i]);
    if (!SameName(formalism->name, name)) continue;
    if (formalism->version == version) return formalism;
    if (formalism->version > bestVersion) {
      bestVersion = formalism->version;
      best = formalism;
    }
  }
  return version <= 0 ? best : nullptr;
}

// Only takes the formalism off the list; its record, phyla and operators are not freed, so
// pointers to them stay valid.
void VTP_FormalismDrop(VTP_FormalismP formalism) {
  for (int i = 0; i < formalisms.count; ++i)
    if (formalisms.items[i] == formalism) {
      TList_Remove(&formalisms, i);
      return;
    }
}

// Runs build for a formalism already registered. If build raises, the formalism is unlisted first,
// so that VTP_FormalismFind can't return it half built, then undo runs if given and the exception
// goes on to the caller.
void VTP_FormalismComplete(VTP_FormalismP formalism, void (*build)(), void (*undo)()) {
  Exception_Protect(build, [&] {
    VTP_FormalismDrop(formalism);
    if (undo != nullptr) undo();
    Exception_Reraise();
  });
}

VTP_PhylumP VTP_PhylumMake(const char* name, VTP_FormalismP formalism) {
  auto* phylum = static_cast<VTP_PhylumP>(vtp_Alloc(sizeof(VTP_PhylumS)));
  phylum->name = vtp_StrDup(name);
  phylum->formalism = formalism;
  phylum->number = static_cast<unsigned short>(formalism->phyla.count);
  TList_Append(&formalism->phyla, phylum);
  return phylum;
}

VTP_PhylumP VTP_PhylumByName(const char* name, VTP_FormalismP formalism) {
  if (formalism == nullptr) return nullptr;
  for (int i = 0; i < formalism->phyla.count; ++i) {
    auto* phylum = static_cast<VTP_PhylumP>(formalism->phyla.items[i]);
    if (SameName(phylum->name, name)) return phylum;
  }
  return nullptr;
}

// Keeps the operator list and the bit set in step; adding an operator twice changes nothing.
// Indexes are unique only within one formalism, so the bits tell operators apart only if all come
// from the same one.
void VTP_PhylumAddOperator(VTP_PhylumP phylum, VTP_OperatorP op) {
  if (VTP_PhylumHasOperator(phylum, op)) return;
  TList_Append(&phylum->operators, op);
  // Index 130 needs 130 / 64 + 1 = 3 words and sets bit 130 % 64 = 2 of word 2.
  int words = op->index / 64 + 1;
  if (words > phylum->memberWords) {
    std::size_t wordSize = sizeof(*phylum->memberBits);  // new words come zeroed
    phylum->memberBits = static_cast<unsigned long long*>(Mem_ReallocSpace(
        phylum->memberBits, phylum->memberWords * wordSize, words * wordSize, _mem_space));
    phylum->memberWords = words;
  }
  phylum->memberBits[op->index / 64] |= 1ull << (op->index % 64);
}

VTP_OperatorP VTP_OperatorMakeAtom(const char* name, VTP_FormalismP formalism) {
  return NewOperator(name, formalism, 0, sizeof(VTP_AtomOperatorS));
}

VTP_OperatorP VTP_OperatorMakeList(const char* name, VTP_FormalismP formalism,
                                   unsigned short arity) {
  return NewOperator(name, formalism, arity, sizeof(VTP_ListOperatorS));
}

// The record ends in one phylum pointer per child, so its size follows the arity; the pointers
// stay null until VTP_OperatorSetNthPhylum fills them.
VTP_OperatorP VTP_OperatorMakeFixArity(const char* name, VTP_FormalismP formalism,
                                       unsigned short arity) {
  return NewOperator(name, formalism, arity,
                     offsetof(VTP_FixArityOperatorS, phyla) + arity * sizeof(VTP_PhylumP));
}

VTP_OperatorP VTP_OperatorMake(const char* name, VTP_FormalismP formalism, unsigned short arity) {
  if (arity == 0) return VTP_OperatorMakeAtom(name, formalism);
  if (arity >= VTP_LIST0_ARITY) return VTP_OperatorMakeList(name, formalism, arity);
  return VTP_OperatorMakeFixArity(name, formalism, arity);
}

VTP_OperatorP VTP_OperatorByName(const char* name, VTP_FormalismP formalism) {
  if (formalism == nullptr) return nullptr;
  for (int i = 0; i < formalism->operators.count; ++i) {
    auto* op = static_cast<VTP_OperatorP>(formalism->operators.items[i]);
    if (SameName(op->name, name)) return op;
  }
  return nullptr;
}

// The cast is unchecked: the operator must be an atom, as other kinds have a different record.
void VTP_OperatorSetAtomType(VTP_OperatorP atomOperator, VTP_AtomTypeP type) {
  reinterpret_cast<VTP_AtomOperatorP>(atomOperator)->atomType = type;
}

void VTP_OperatorSetPhylum(VTP_OperatorP listOperator, VTP_PhylumP phylum) {
  reinterpret_cast<VTP_ListOperatorP>(listOperator)->phylum = phylum;
}

// n must lie in 0 to arity - 1, since the slots end with the record.
void VTP_OperatorSetNthPhylum(VTP_OperatorP fixedOperator, VTP_PhylumP phylum, int n) {
  VTP_FixPhyla(fixedOperator)[n] = phylum;
}

VTP_AtomTypeP VTP_OperatorAtomType(VTP_OperatorP op) {
  return op != nullptr && VTP_OperatorIsAtom(op) ? reinterpret_cast<VTP_AtomOperatorP>(op)->atomType
                                                 : nullptr;
}

VTP_PhylumP VTP_OperatorPhylum(VTP_OperatorP listOperator) {
  return listOperator != nullptr && VTP_OperatorIsList(listOperator)
             ? reinterpret_cast<VTP_ListOperatorP>(listOperator)->phylum
             : nullptr;
}

// A rank out of range gives null, which VTP_TreePhylum relies on when FindChild returns -1.
VTP_PhylumP VTP_OperatorNthPhylum(VTP_OperatorP fixedOperator, int n) {
  if (fixedOperator == nullptr || !VTP_OperatorIsFixed(fixedOperator) || n < 0 ||
      n >= fixedOperator->arity)
    return nullptr;
  return VTP_FixPhyla(fixedOperator)[n];
}

VTP_FrameP VTP_FrameMake(const char* name, VTP_FormalismP formalism) {
  auto* frame = static_cast<VTP_FrameP>(vtp_Alloc(sizeof(VTP_FrameS)));
  frame->name = vtp_StrDup(name);
  if (formalism != nullptr) {
    // Looked up once, here: the phylum must exist before the frame is made, or the field stays
    // null.
    frame->phylum = VTP_PhylumByName("EVERY", formalism);
    TList_Append(&formalism->frames, frame);
  } else {
    TList_Append(&globalFrames, frame);
  }
  return frame;
}

// The formalism's own frames come first, so one of them hides a global frame of the same name.
VTP_FrameP VTP_FrameByName(const char* name, VTP_FormalismP formalism) {
  if (formalism != nullptr) {
    if (VTP_FrameP frame = FindFrame(formalism->frames, name)) return frame;
  }
  return FindFrame(globalFrames, name);
}

// The type supplies the free, copy and equal functions for the frame's annotation values; without
// one, values are not freed, copies share the pointer and equality compares pointers.
void VTP_FrameSetAtomType(VTP_FrameP frame, VTP_AtomTypeP type) { frame->atomType = type; }
// Replaces the whole set of bits, whereas the two functions after it change only the bits given.
void VTP_FrameSetControls(VTP_FrameP frame, unsigned int bits) { frame->controls = bits; }
void VTP_FrameAddControl(VTP_FrameP frame, unsigned int bits) { frame->controls |= bits; }
void VTP_FrameRemoveControl(VTP_FrameP frame, unsigned int bits) { frame->controls &= ~bits; }
