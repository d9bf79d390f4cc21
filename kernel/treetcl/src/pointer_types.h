// The package's pointer types: the kinds of object a handle can denote.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane {

// The order is part of the contract: each value indexes kPtrTypeNames and is the bit position in
// the registry's 32-bit type masks. A new kind needs its suffix at the same position, and iterator
// kinds must stay last because IsIterator is a single comparison.
enum class PtrType : std::uint8_t {
  kAtomType,
  kAtom,
  kFormalism,
  kPhylum,
  kOperator,
  kFrame,
  kTree,
  kAnnot,
  kPosition,
  kFormalismPhylumIter,
  kFormalismFrameIter,
  kFormalismOperatorIter,
  kPhylumOperatorIter,
  kTreeChildIter,
  kTreeRChildIter,
  kTreeAnnotIter,
};

// Must match the number of enumerators. A larger value would leave empty names at the end of
// kPtrTypeNames, and PtrTypeByName would then accept an empty suffix.
inline constexpr std::size_t kPtrTypeCount = 16;

// Handle suffixes, indexed by PtrType.
inline constexpr std::array<std::string_view, kPtrTypeCount> kPtrTypeNames = {
    "_VTP_AtomTypeP",
    "_VTP_AtomP",
    "_VTP_FormalismP",
    "_VTP_PhylumP",
    "_VTP_OperatorP",
    "_VTP_FrameP",
    "_VTP_TreeP",
    "_VTP_AnnotP",
    "_CIO_PositionP",
    "_VTP_FormalismPhylum_IteratorQ",
    "_VTP_FormalismFrame_IteratorQ",
    "_VTP_FormalismOperator_IteratorQ",
    "_VTP_PhylumOperator_IteratorQ",
    "_VTP_TreeChild_IteratorQ",
    "_VTP_TreeRChild_IteratorQ",
    "_VTP_TreeAnnot_IteratorQ",
};

constexpr std::string_view PtrTypeName(PtrType type) {
  return kPtrTypeNames[static_cast<std::size_t>(type)];
}

constexpr bool IsIterator(PtrType type) { return type >= PtrType::kFormalismPhylumIter; }

// Exact match only; an unknown suffix gives nullopt.
inline std::optional<PtrType> PtrTypeByName(std::string_view name) {
  for (std::size_t i = 0; i < kPtrTypeCount; ++i)
    if (kPtrTypeNames[i] == name) return static_cast<PtrType>(i);
  return std::nullopt;
}

}  // namespace morvane
