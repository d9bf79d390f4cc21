// The metrics the viewer knows itself: built-in indexes, their mnemonics and descriptions.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

class CMvQualityModel;

// Built-in metric indexes: 0..55 the function metrics the viewer computes or shows, then the
// stand-ins for whole classes of metrics.
inline constexpr int kBuiltinFunctionMetricCount = 56;
inline constexpr int kBuiltinDDP = 34;
inline constexpr int kBuiltinIB = 35;
inline constexpr int kBuiltinPPP = 36;
inline constexpr int kBuiltinUser = 56;
inline constexpr int kBuiltinClass = 57;
inline constexpr int kBuiltinApplication = 58;
inline constexpr int kBuiltinUnknown = 59;
// The size of a component's table of built-in values.
inline constexpr int kBuiltinValueCount = 60;

// Families of built-in indexes (bit values).
inline constexpr int kFamilyOther = 1;
inline constexpr int kFamilyCount = 2;
inline constexpr int kFamilyControlGraph = 4;
inline constexpr int kFamilyCallGraph = 8;
inline constexpr int kFamilyDerivedText = 16;
inline constexpr int kFamilyCoverage = 32;

int GetBuiltinFamily(int index);

// The tables of built-in metrics, rebuilt from a project's quality model when the project is
// opened. The viewer keeps one for its whole run.
class CBuiltinMetrics {
 public:
  // Rebuilds the tables; model may be null. The first build also gives the three coverage rates
  // the mnemonics of the string table.
  void Init(const CMvQualityModel* model);

  // Whether the tables hold the index (none does before the first Init).
  bool Knows(int index) const { return mnemonics_.count(index) != 0; }
  // kBuiltinUnknown for a mnemonic outside the tables (and before the first Init).
  int GetIndex(std::wstring_view mnemonic) const;
  // "UNKNOWN" for an index outside the tables.
  std::wstring GetMnemonic(int index) const;
  // The description from the string table; "UNKNOWN" for an index outside the tables.
  std::wstring GetDescription(int index) const;

 private:
  bool renamed_ = false;
  std::wstring coverageMnemonics_[3];
  std::unordered_map<std::wstring, int> indexes_;
  std::map<int, std::wstring> mnemonics_;
  std::map<int, unsigned> textIds_;
};
