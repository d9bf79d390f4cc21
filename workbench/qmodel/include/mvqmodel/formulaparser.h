// The formula parser of the quality-model editor: formula text as the user types it, turned into
// the results model's formula trees, with every name resolved against the quality model and
// checked for its scope at once. One parse at a time: the result is the library's own record.
#pragma once

class CMvBaseExpr;
class CMvQualityModel;
class CMvQualityObject;

// What the parsed formula is the formula of.
inline constexpr int kFormulaOfMetric = 0;
inline constexpr int kFormulaOfCriteria = 1;
inline constexpr int kFormulaOfFactor = 2;

struct FormulaParseResult {
  // -1 after the reset; the parse leaves it alone.
  int status = -1;
  // Empty, or the first error ("<text>: <token>"), cut on a character boundary.
  char message[512] = {};
  // The tree of a successful parse, owned by nobody yet: the caller attaches it to the edited
  // object or deletes it. Null after a failure.
  CMvBaseExpr* formula = nullptr;
};

// Empties the result (without deleting a tree it still names).
void ResetFormulaParse();
// Parses text (UTF-8, without the leading "=") as the formula of object, a metric, criterion or
// factor of model as kind says. Reset before, free the scanner after.
FormulaParseResult& ParseFormula(const char* text, int kind, CMvQualityModel* model,
                                 CMvQualityObject* object);
// Lets the scanner's copy of the last text go.
void FreeFormulaScanner();
