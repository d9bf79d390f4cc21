/*
 * Translates between the indexes of the built-in metrics, their mnemonics and their descriptions,
 * and sorts indexes into families. Init builds three maps from one constant table, taking some
 * names from the string table and the quality model, and the lookups read those maps. Init must
 * therefore run first, and again when the model changes; until then the lookups give their unknown
 * results.
 */
#include "mvviewer/builtin_metrics.h"

#include <iterator>

#include "mvdata/qualitymodel.h"
#include "mvviewer/text.h"

namespace {

// The index identifies the metric and is unrelated to the row's position: the first row has index
// 34. The table holds the indexes 0 to 58 once each.
struct BuiltinRow {
  int index;
  const wchar_t* mnemonic;
  unsigned textId;
};

// The built-in rows. Their order decides which row keeps a mnemonic that two rows would share
// (the first one); keep every row here and nowhere else.
constexpr BuiltinRow kRows[] = {
    {34, L"DDP", 16096},         {35, L"IB", 16097},          {36, L"PPP", 16098},
    {0, L"STMT", 16099},         {1, L"N_COM", 16100},        {2, L"N2", 16101},
    {3, L"n2", 16102},           {4, L"N1", 16103},           {5, L"n1", 16104},
    {45, L"PR_LGTH", 16105},     {46, L"VOC_SZ", 16106},      {47, L"PR_SZ", 16107},
    {48, L"PR_VOL", 16108},      {49, L"INTELL", 16109},      {50, L"N_ERRORS", 16110},
    {51, L"PR_LVL", 16111},      {52, L"PR_CPXTY", 16112},    {53, L"EFFORT", 16113},
    {54, L"CODE_T", 16114},      {55, L"LANG_LVL", 16115},    {6, L"N_EDGES", 16116},
    {7, L"N_NODES", 16117},      {8, L"P_NODES", 16118},      {9, L"VG", 16119},
    {10, L"C_DENS", 16120},      {11, L"LEVL", 16121},        {12, L"MAX_DEG", 16122},
    {13, L"PATH", 16123},        {14, L"N_IN", 16124},        {15, L"N_OUT", 16125},
    {16, L"N_STRUCT", 16126},    {17, L"N_SEQ", 16127},       {18, L"N_JUMPS", 16128},
    {19, L"N_EXCEPT", 16129},    {20, L"N_ACCEPT", 16130},    {21, L"MAX_NODES", 16131},
    {22, L"MAX_STMTS", 16132},   {23, L"N_RAISE", 16133},     {24, L"UNDEF_JUMP", 16134},
    {25, L"NB_CAL_EN", 16135},   {26, L"COND_JUMP", 16136},   {27, L"GOTO", 16137},
    {28, L"COND_STRUCT", 16138}, {30, L"RETU", 16158},        {32, L"ESS_CPX", 16139},
    {33, L"DES_CPX", 16140},     {31, L"DRCT_CALLS", 16141},  {37, L"NODES", 16142},
    {38, L"IND_CALLS", 16143},   {39, L"EDGES", 16144},       {40, L"LEVELS", 16145},
    {41, L"HIER_CPX", 16146},    {42, L"STRU_CPX", 16147},    {43, L"TESTBTY", 16148},
    {44, L"ENTROPY", 16149},     {29, L"NB_SACO", 16150},     {56, L"", 16151},
    {57, L"CLASS", 16157},       {58, L"APPLICATION", 16156},
};
static_assert(std::size(kRows) == 59);

// The string ids holding the mnemonics of the three coverage rates.
constexpr unsigned kCoverageMnemonicIds[] = {16153, 16154, 16155};

const std::wstring kUnknown = L"UNKNOWN";

}  // namespace

// Works on the index ranges alone, without the table, so a new index must be fitted in here as
// well. Negative indexes and those from 56 up fall to kFamilyOther.
int GetBuiltinFamily(int index) {
  if (index >= 0 && index <= 5) return kFamilyCount;
  if (index >= 6 && index <= 33) return kFamilyControlGraph;
  if (index >= 34 && index <= 36) return kFamilyCoverage;
  if (index >= 37 && index <= 44) return kFamilyCallGraph;
  if (index >= 45 && index <= 55) return kFamilyDerivedText;
  return kFamilyOther;
}

void CBuiltinMetrics::Init(const CMvQualityModel* model) {
  indexes_.clear();
  mnemonics_.clear();
  textIds_.clear();
  // The coverage names are loaded on the first call and kept for later ones, whatever model these
  // bring.
  if (!renamed_) {
    renamed_ = true;
    // The fallback takes kRows[i], so the three coverage rows must stay first in the table, in the
    // order of their string ids.
    for (int i = 0; i < 3; ++i) {
      // A table without them keeps the words the rows carry.
      coverageMnemonics_[i] = mvviewer::LoadViewerString(kCoverageMnemonicIds[i]);
      if (coverageMnemonics_[i].empty()) coverageMnemonics_[i] = kRows[i].mnemonic;
    }
  }
  for (const BuiltinRow& row : kRows) {
    std::wstring key = row.index >= kBuiltinDDP && row.index <= kBuiltinPPP
                           ? coverageMnemonics_[row.index - kBuiltinDDP]
                           : std::wstring(row.mnemonic);
    // A metric found in the model supplies its own mnemonic as the key. Without a model the names
    // stay as they are.
    if (model) {
      if (const CMvMetric* metric = model->FindMetric(mvviewer::ToModel(key).c_str())) {
        key = mvviewer::FromModel(metric->mnemonic);
      }
    }
    // A skipped row enters none of the three maps. If a coverage rate were named VG, index 34
    // would claim it first, and index 9 would then have neither mnemonic nor description.
    if (indexes_.count(key)) continue;
    indexes_.emplace(key, row.index);
    mnemonics_.emplace(row.index, key);
    textIds_.emplace(row.index, row.textId);
  }
}

// Expects the name as Init stored it, so a metric renamed by the model or the string table is not
// found under its table word.
int CBuiltinMetrics::GetIndex(std::wstring_view mnemonic) const {
  auto found = indexes_.find(std::wstring(mnemonic));
  return found == indexes_.end() ? kBuiltinUnknown : found->second;
}

std::wstring CBuiltinMetrics::GetMnemonic(int index) const {
  auto found = mnemonics_.find(index);
  return found == mnemonics_.end() ? kUnknown : found->second;
}

// The text is loaded on each call; only its id is stored.
std::wstring CBuiltinMetrics::GetDescription(int index) const {
  auto found = textIds_.find(index);
  return found == textIds_.end() ? kUnknown : mvviewer::LoadViewerString(found->second);
}
