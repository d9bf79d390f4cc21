// The meta-model against an independent transcription of its class, family and role tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ccrules/meta.h"

namespace {

// Compares the generated meta-model with tables kept here as plain text, so that a change on one
// side alone makes a test fail. The helpers cut the text into names, kinds, roles and attributes;
// the tests then look up each class by name and compare its number, family, kind and rows with the
// text. Class numbers run from 1 to 146 in name order, and 0 stands for no class, which is why
// lookups are checked for 0 before their result is used. The last two tests cover lookup by role
// name and the shared name entries.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t p = s.find(sep, start);
    // The piece after the last separator is kept as well, so the result has at least one element:
    // "a, b" gives a and b, while an empty string gives one empty piece. Callers that want no
    // elements for empty text must test for that first.
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    // Progress depends on a separator of at least one character; with an empty one, start would
    // stay where it is and the loop would not end.
    start = p + sep.size();
  }
  return out;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  size_t e = s.find_last_not_of(' ');
  // Text of spaces alone has no first character to find, so b is npos and must be caught before
  // substr, which would throw. For "  a b " b is 2 and e is 4, giving the three characters "a b";
  // inner spaces stay.
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A name's position is its class number, counting from 1, so a new class must be inserted at its
// sorted place and shifts the numbers after it. The literals are joined by the compiler, and the
// space that ends each line but the last keeps two names from running together.
const char* const kClassNames =
    "Application Comment EnumValue Expression ExpressionComplex ExpressionConstant "
    "ExpressionInstruction ExpressionSimple ExpressionSymbol ExpressionType File FileInclusion "
    "Function FunctionAdd FunctionAddAssign FunctionAddress FunctionAlignof FunctionAnd "
    "FunctionAssign FunctionBand FunctionBandAssign FunctionBnot FunctionBor FunctionBorAssign "
    "FunctionBuiltin FunctionBuiltout FunctionBxor FunctionBxorAssign FunctionCall FunctionCast "
    "FunctionCompoundInit FunctionDesignatedInit FunctionDiv FunctionDivAssign FunctionEq "
    "FunctionGe FunctionGt FunctionIndex FunctionLe FunctionLsh FunctionLshAssign FunctionLt "
    "FunctionMacro FunctionMinus FunctionMod FunctionModAssign FunctionMul FunctionMulAssign "
    "FunctionNe FunctionNot FunctionOr FunctionPlus FunctionPointerSelect FunctionPostDec "
    "FunctionPostInc FunctionPreDec FunctionPreInc FunctionRef FunctionRsh FunctionRshAssign "
    "FunctionSelect FunctionSequence FunctionSizeof FunctionSub FunctionSubAssign FunctionTernary "
    "Instruction InstructionBlock InstructionBreak InstructionContinue InstructionDeclaration "
    "InstructionDefinition InstructionDoWhile InstructionExpression InstructionFor InstructionGoto "
    "InstructionIf InstructionReturn InstructionSwitch InstructionSymbol "
    "InstructionTentativeDefinition InstructionWhile Label LabelCase LabelDefault LabelIdent "
    "Origin Qualifier QualifierConst QualifierRestrict QualifierVolatile Scope ScopeBlock "
    "ScopeFunction ScopeGlobal ScopeStructure ScopeTranslationUnit Symbol SymbolEnum SymbolField "
    "SymbolFunction SymbolLabel SymbolMacro SymbolObject SymbolTag SymbolType SymbolVariable Type "
    "TypeArray TypeBitField TypeBool TypeBuiltIn TypeChar TypeDouble TypeDoubleComplex "
    "TypeDoubleImaginary TypeEnum TypeField TypeFloat TypeFloatComplex TypeFloatImaginary "
    "TypeFunction TypeInt TypeLong TypeLongDouble TypeLongDoubleComplex TypeLongDoubleImaginary "
    "TypeLongLong TypeMeta TypePointer TypeShort TypeSignedChar TypeStruct TypeStructured "
    "TypeSymbol TypeTagged TypeTypeof TypeUnion TypeUnsignedChar TypeUnsignedInt TypeUnsignedLong "
    "TypeUnsignedLongLong TypeUnsignedShort TypeVararg TypeVoid Variable";

// Ties together the ways of reaching a class, which must agree on one numbering: the Tcl name
// list, the table indexed by number and the search by name.
TEST(MetaModel, ClassListHasTheNamesInNumberOrder) {
  std::istringstream in(kClassNames);
  std::vector<std::string> expected;
  for (std::string w; in >> w;) expected.push_back(w);
  // Has to stop the test on failure, since the loop below indexes expected up to 145 and would
  // read past a shorter list.
  ASSERT_EQ(expected.size(), 146u);
  ASSERT_EQ(NORMS_CLASS_COUNT, 146);
  Tcl_Obj* list = norms_meta_class_names();
  int n = 0;
  Tcl_Obj** items = nullptr;
  // The null interpreter means that a failed conversion leaves no message, just the return code.
  // The items array belongs to the list object and must not be freed here.
  ASSERT_EQ(Tcl_ListObjGetElements(nullptr, list, &n, &items), TCL_OK);
  ASSERT_EQ(n, 146);
  for (int i = 0; i < 146; ++i) {
    EXPECT_EQ(Tcl_GetString(items[i]), expected[i]) << "class " << i + 1;
    // List positions start at 0 and class numbers at 1: item 0 is Application, which is class 1.
    EXPECT_STREQ(norms_meta_class(i + 1).name, expected[i].c_str());
    EXPECT_EQ(norms_meta_find_class(expected[i]), i + 1);
    if (i > 0) {
      // Being strict, the comparison also rejects a name listed twice. A name that is a prefix of
      // another comes first, as with Expression before ExpressionComplex.
      EXPECT_LT(expected[i - 1], expected[i]) << "binary search needs byte order";
    }
  }
  // The three misses are an unknown name, a known name in the wrong case and the empty string. All
  // give 0, which no class uses as its number.
  EXPECT_EQ(norms_meta_find_class("Nothing"), 0);
  EXPECT_EQ(norms_meta_find_class("expression"), 0);
  EXPECT_EQ(norms_meta_find_class(""), 0);
}

// family (general classes) | kind codes
const char* const kFamilies[] = {
    "Instruction (Instruction, InstructionSymbol) | 1 InstructionBreak, 2 InstructionContinue, 3 "
    "InstructionGoto, 4 InstructionExpression, 5 InstructionFor, 6 InstructionDoWhile, 7 "
    "InstructionIf, 8 InstructionReturn, 9 InstructionSwitch, 10 InstructionWhile, 11 "
    "InstructionBlock, 12 InstructionDeclaration, 13 InstructionDefinition, 14 "
    "InstructionTentativeDefinition",
    "Label (Label) | 1 LabelCase, 2 LabelIdent, 3 LabelDefault",
    "Scope (Scope) | 1 ScopeFunction, 2 ScopeGlobal, 3 ScopeBlock, 4 ScopeTranslationUnit, 5 "
    "ScopeStructure",
    "Expression (Expression, ExpressionSimple) | 1 ExpressionComplex, 2 ExpressionConstant, 3 "
    "ExpressionSymbol, 4 ExpressionType, 5 ExpressionInstruction",
    "Symbol (Symbol, SymbolFunction, SymbolObject) | 1 SymbolTag, 2 SymbolEnum, 3 SymbolFunction, "
    "4 SymbolMacro, 5 SymbolVariable, 6 SymbolLabel, 7 SymbolType, 8 SymbolField",
    "Qualifier (Qualifier) | 1 QualifierConst, 2 QualifierVolatile, 3 QualifierRestrict",
    "TypeField (TypeField) | 1 TypeField, 2 TypeBitField",
    "Type (Type, TypeBuiltIn, TypeStructured, TypeTagged) | 1 TypeInt, 2 TypeDouble, 3 TypeFloat, "
    "4 TypeVoid, 5 TypeLongDouble, 6 TypeUnsignedInt, 7 TypeShort, 8 TypeUnsignedShort, 9 "
    "TypeLong, 10 TypeUnsignedLong, 11 TypeChar, 12 TypeSignedChar, 13 TypeUnsignedChar, 14 "
    "TypeArray, 15 TypePointer, 16 TypeSymbol, 17 TypeUnion, 18 TypeStruct, 19 TypeEnum, 20 "
    "TypeMeta, 21 TypeFunction, 22 TypeVararg, 23 TypeTypeof, 24 TypeBool, 25 TypeFloatComplex, "
    "26 TypeDoubleComplex, 27 TypeLongDoubleComplex, 28 TypeFloatImaginary, 29 "
    "TypeDoubleImaginary, 30 TypeLongDoubleImaginary, 31 TypeLongLong, 32 TypeUnsignedLongLong",
    "Function (Function, FunctionBuiltin) | 1 FunctionAdd, 2 FunctionMul, 3 FunctionDiv, 4 "
    "FunctionSub, 5 FunctionMinus, 6 FunctionMod, 7 FunctionPlus, 8 FunctionBnot, 9 FunctionBand, "
    "10 FunctionBor, 11 FunctionBxor, 12 FunctionLsh, 13 FunctionRsh, 14 FunctionAnd, 15 "
    "FunctionOr, 16 FunctionNot, 17 FunctionLe, 18 FunctionLt, 19 FunctionGe, 20 FunctionGt, 21 "
    "FunctionEq, 22 FunctionNe, 23 FunctionAssign, 24 FunctionAddAssign, 25 FunctionSubAssign, 26 "
    "FunctionMulAssign, 27 FunctionDivAssign, 28 FunctionModAssign, 29 FunctionPostInc, 30 "
    "FunctionPreInc, 31 FunctionPostDec, 32 FunctionPreDec, 33 FunctionBandAssign, 34 "
    "FunctionBorAssign, 35 FunctionBxorAssign, 36 FunctionRshAssign, 37 FunctionLshAssign, 38 "
    "FunctionSizeof, 39 FunctionCast, 40 FunctionAddress, 41 FunctionRef, 42 FunctionTernary, 43 "
    "FunctionIndex, 44 FunctionSelect, 45 FunctionPointerSelect, 46 FunctionCall, 47 "
    "FunctionSequence, 48 FunctionCompoundInit, 49 FunctionAlignof, 50 FunctionMacro, 51 "
    "FunctionBuiltout, 52 FunctionDesignatedInit",
};

// Takes each row apart and checks it in both directions. The text before the bar gives the family
// and, in parentheses, its general classes, which must be marked refined; the text after it gives
// the kind codes. The two lists may overlap: SymbolFunction is a general class and also kind 3 of
// its family, and TypeField is both in its own row.
TEST(MetaModel, FamiliesKindsAndRefinementFollowTheTable) {
  std::set<int> refinedSeen;
  for (const char* row : kFamilies) {
    auto parts = split(row, " | ");
    // A row without the " | " separator would yield one part, and parts[1] below would be out of
    // range.
    ASSERT_EQ(parts.size(), 2u);
    std::string head = parts[0];
    std::string familyName = head.substr(0, head.find(' '));
    // Takes everything after the opening parenthesis; pop_back then drops the closing one. This
    // works because split has removed the space before the bar, so the parenthesis is the last
    // character.
    std::string generals = head.substr(head.find('(') + 1);
    generals.pop_back();
    const int familyClass = norms_meta_find_class(familyName);
    ASSERT_NE(familyClass, 0) << familyName;
    // The family is read from the class that names the row and serves as the reference for the
    // other classes in it, so no family constant is spelled out here.
    const norms_family fam = norms_class_family(familyClass);
    for (const std::string& g : split(generals, ", ")) {
      int c = norms_meta_find_class(g);
      ASSERT_NE(c, 0) << g;
      // The refined mark is reachable through a function and through the class table, and both
      // must agree.
      EXPECT_TRUE(norms_class_refined(c)) << g;
      EXPECT_TRUE(norms_meta_class(c).refined) << g;
      EXPECT_EQ(norms_class_family(c), fam) << g;
      refinedSeen.insert(c);
    }
    for (const std::string& kc : split(parts[1], ", ")) {
      // stoi stops at the first character that is not a digit, so "14 TypeArray" gives 14; the
      // class name is then whatever follows the first space.
      int kind = std::stoi(kc);
      std::string cls = kc.substr(kc.find(' ') + 1);
      int c = norms_meta_find_class(cls);
      ASSERT_NE(c, 0) << cls;
      EXPECT_EQ(norms_class_family(c), fam) << cls;
      EXPECT_EQ(norms_class_kind(c), kind) << cls;
      // The reverse lookup needs the family as well, because codes start again at 1 in each one:
      // kind 1 is LabelCase among labels but ScopeFunction among scopes.
      EXPECT_EQ(norms_class_of_kind(fam, kind), c) << cls;
    }
    EXPECT_EQ(norms_class_of_kind(fam, 0), 0) << "kind 0 is not valid";
  }
  // No other class is refined.
  for (int c = 1; c <= NORMS_CLASS_COUNT; ++c)
    if (!refinedSeen.count(c)) {
      // The rows name 17 general classes, so this runs for the other 129. Among them are kinds
      // such as LabelCase and classes outside any family, such as File.
      EXPECT_FALSE(norms_class_refined(c)) << norms_meta_class(c).name;
    }
}

// The roles and attributes table, one row per class group; "as X" rows are spelled out.
struct RoleRow {
  const char* classes;
  const char* roles;
  const char* attrs;
};
// The shared role lists are std::string objects so that rows can extend them with +, which two
// plain literals would not allow.
const std::string kExprRoles =
    "allExpression many Expression; file File; subExpression many Expression";
// Carries a many-valued expression role. InstructionExpression and InstructionReturn add a
// single-valued role of the same name, so those two classes end up with two rows called
// expression.
const std::string kInstrRoles =
    "allInstruction many Instruction; expression many Expression; file File; subInstruction many "
    "Instruction; tag many Label";
// Starts with a separator because it is appended to kInstrRoles and does not stand alone.
const std::string kSymInstrRoles =
    "; definedIn Scope; sameInstruction many InstructionSymbol; symbol SymbolObject";
const std::string kScopeRoles =
    "allScope many Scope; file File; functionDef many Function; instructionDef many "
    "InstructionSymbol; subScope many Scope; superScope Scope; symbolDef many Symbol; variableDef "
    "many Variable";
const std::string kSymRoles = "definedIn Scope; file File";
// Also a continuation, added after kSymRoles, hence the leading separator.
const std::string kSymObjRoles =
    "; declaration many InstructionDeclaration; definition InstructionDefinition; instruction many "
    "InstructionSymbol; tentativeDefinition many InstructionTentativeDefinition";
const std::string kTypeRoles = "file File; qualifier many Qualifier";

// Each tuple holds the classes that share a row, their roles and their attributes. A role reads
// "name Target" when it leads to one object and "name many Target" when it is walked; roles are
// separated by semicolons, classes and attributes by commas.
std::vector<std::tuple<std::string, std::string, std::string>> role_table() {
  std::string functions;
  // Relies on the function classes having consecutive numbers, which name order gives them: from
  // Function to FunctionTernary there are 54. A class whose name sorted between these two would
  // join the row by itself. The comma goes before each name except the first, so splitting yields
  // no empty name.
  for (int c = NC_Function; c <= NC_FunctionTernary; ++c)
    functions += std::string(c == NC_Function ? "" : ", ") + norms_meta_class(c).name;
  return {
      {"Application",
       "comment many Comment; expression many Expression; file many File; fileInclusion many "
       "FileInclusion; function many Function; instruction many Instruction; label many Label; "
       "scope many Scope; scopeGlobal ScopeGlobal; symbol many Symbol; type many Type; variable "
       "many Variable; relayType many Type",
       ""},
      {"Comment", "file File", "line, lineCount"},
      {"EnumValue", "symbol SymbolEnum; typeEnum TypeEnum; value Expression", ""},
      {"Expression, ExpressionSimple", kExprRoles, "line, parenCount"},
      {"ExpressionComplex", kExprRoles + "; function Function; operand many Expression",
       "line, parenCount"},
      {"ExpressionConstant", kExprRoles + "; type Type", "line, value, parenCount"},
      {"ExpressionInstruction", kExprRoles + "; instruction InstructionBlock", "line, parenCount"},
      {"ExpressionSymbol", kExprRoles + "; symbol Symbol", "line, parenCount"},
      {"ExpressionType", kExprRoles + "; type Type", "line, parenCount"},
      {"File", "comment many Comment", "pathname"},
      {"FileInclusion", "file File; included File", "line"},
      {functions,
       "definedIn Scope; scopeFunction ScopeFunction; symbol many SymbolFunction; typeFunction "
       "TypeFunction; variable many Variable",
       ""},
      {"Instruction, InstructionBreak, InstructionContinue", kInstrRoles, "line"},
      {"InstructionBlock", kInstrRoles + "; scopeBlock ScopeBlock; sequence many Instruction",
       "line"},
      {"InstructionDeclaration, InstructionTentativeDefinition, InstructionSymbol",
       kInstrRoles + kSymInstrRoles, "line, storage"},
      {"InstructionDefinition", kInstrRoles + kSymInstrRoles + "; initialization Expression",
       "line, storage"},
      {"InstructionDoWhile, InstructionSwitch, InstructionWhile",
       kInstrRoles + "; body Instruction; condition Expression", "line"},
      {"InstructionExpression, InstructionReturn", kInstrRoles + "; expression Expression", "line"},
      {"InstructionFor",
       kInstrRoles + "; body Instruction; condition Expression; increment Expression; "
                     "initialization Expression; scopeBlock ScopeBlock",
       "line"},
      {"InstructionGoto", kInstrRoles + "; target LabelIdent", "line"},
      {"InstructionIf",
       kInstrRoles + "; condition Expression; ifFalse Instruction; ifTrue Instruction", "line"},
      {"Label, LabelDefault", "file File; instruction Instruction", "line"},
      {"LabelCase", "file File; instruction Instruction; target Expression", "line"},
      {"LabelIdent", "file File; instruction Instruction; symbol SymbolLabel", "line"},
      {"Origin", "file File", "line"},
      {"Qualifier, QualifierConst, QualifierRestrict, QualifierVolatile", "", ""},
      {"Scope, ScopeTranslationUnit", kScopeRoles, "line"},
      {"ScopeBlock", kScopeRoles + "; instruction Instruction; instructionBlock Instruction",
       "line"},
      {"ScopeFunction", kScopeRoles + "; function Function", "line"},
      {"ScopeGlobal", kScopeRoles + "; application Application", "line"},
      {"ScopeStructure", kScopeRoles + "; typeStructured TypeStructured", "line"},
      {"Symbol", kSymRoles, "line, name"},
      {"SymbolEnum", kSymRoles + "; enumValue EnumValue", "line, name"},
      {"SymbolField", kSymRoles + "; typeField TypeField", "line, name"},
      {"SymbolFunction, SymbolMacro", kSymRoles + kSymObjRoles + "; function Function",
       "line, name"},
      {"SymbolObject", kSymRoles + kSymObjRoles, "line, name"},
      {"SymbolVariable", kSymRoles + kSymObjRoles + "; variable Variable", "line, name"},
      {"SymbolLabel", kSymRoles + "; labelIdent LabelIdent", "line, name"},
      {"SymbolTag", kSymRoles + "; typeTagged TypeTagged", "line, name"},
      {"SymbolType", kSymRoles + "; typeSymbol many TypeSymbol", "line, name"},
      {"Type, TypeBuiltIn, TypeBool, TypeChar, TypeDouble, TypeDoubleComplex, "
       "TypeDoubleImaginary, TypeFloat, TypeFloatComplex, TypeFloatImaginary, TypeLongDouble, "
       "TypeLongDoubleComplex, TypeLongDoubleImaginary, TypeSignedChar, TypeUnsignedChar, "
       "TypeVararg, TypeVoid",
       kTypeRoles, "line"},
      {"TypeInt, TypeLong, TypeLongLong, TypeShort, TypeUnsignedInt, TypeUnsignedLong, "
       "TypeUnsignedLongLong, TypeUnsignedShort",
       kTypeRoles, "line, implicit"},
      {"TypeArray", kTypeRoles + "; size Expression; type Type", "line"},
      {"TypeEnum", kTypeRoles + "; enumValue many EnumValue; tag SymbolTag", "line"},
      {"TypeFunction", kTypeRoles + "; parameter many Type; type Type", "arity, line"},
      {"TypeMeta, TypePointer", kTypeRoles + "; type Type", "line"},
      {"TypeStruct, TypeUnion, TypeStructured",
       kTypeRoles + "; scopeStructure ScopeStructure; tag SymbolTag; typeField many TypeField",
       "line"},
      {"TypeTagged", kTypeRoles + "; tag SymbolTag", "line"},
      {"TypeSymbol", kTypeRoles + "; ancestor Type; expansion Type; symbol SymbolType", "line"},
      {"TypeTypeof", kTypeRoles + "; expression Expression", "line"},
      {"TypeField", "symbol SymbolField; type Type; typeStructured TypeStructured", ""},
      {"TypeBitField",
       "symbol SymbolField; type Type; typeStructured TypeStructured; length Expression", ""},
      {"Variable", "definedIn Scope; function Function; symbol many SymbolVariable; type Type",
       "persistent"},
  };
}

// Rebuilds each class's rows in the notation of the text table and compares them as multisets. The
// order within a table row is therefore free, while a role listed twice by mistake still shows up
// as a difference.
TEST(MetaModel, RolesAndAttributesFollowTheTable) {
  std::set<int> covered;
  for (const auto& [classes, roles, attrs] : role_table()) {
    // Expected rows as "name many? Target", sorted as the class's rows must be.
    std::multiset<std::string> expectRoles;
    // The qualifier classes have no roles. Splitting their empty text would give one empty string,
    // which would then be expected as a role.
    if (!roles.empty())
      for (const std::string& r : split(roles, "; ")) expectRoles.insert(trim(r));
    std::multiset<std::string> expectAttrs;
    // The same guard for attributes, which are empty for Application and EnumValue, for example.
    if (!attrs.empty())
      for (const std::string& a : split(attrs, ", ")) expectAttrs.insert(trim(a));
    for (const std::string& cname : split(classes, ", ")) {
      int c = norms_meta_find_class(cname);
      // Must end the test on a miss, because 0 is not a class number and is used as one right
      // below.
      ASSERT_NE(c, 0) << cname;
      covered.insert(c);
      const meta_class& mc = norms_meta_class(c);
      std::multiset<std::string> gotRoles;
      for (const meta_role& r : mc.roles) {
        // Comparing the two null tests with != demands that exactly one accessor is set. The line
        // below looks at walk alone to tell many from single, so a row with both or neither would
        // be described wrongly.
        ASSERT_TRUE((r.walk != nullptr) != (r.get != nullptr)) << cname << "." << r.name;
        // For example, the role tag with a walk function and target Label becomes "tag many
        // Label", the spelling used in kInstrRoles.
        gotRoles.insert(std::string(r.name) + (r.walk ? " many " : " ") +
                        norms_meta_class(r.target).name);
      }
      EXPECT_EQ(gotRoles, expectRoles) << cname;
      std::multiset<std::string> gotAttrs;
      for (const meta_attr& a : mc.attrs) gotAttrs.insert(a.name);
      EXPECT_EQ(gotAttrs, expectAttrs) << cname;
      // Role names may repeat within a class, so neighbours can be equal here, while attribute
      // names below must strictly increase. Wrapping the left side in std::string makes this a
      // comparison of text, not of pointers. Starting at 1 leaves classes with no rows or a single
      // one unchecked, as they have no neighbours.
      for (size_t i = 1; i < mc.roles.size(); ++i)
        EXPECT_LE(std::string(mc.roles[i - 1].name), mc.roles[i].name) << cname;
      for (size_t i = 1; i < mc.attrs.size(); ++i)
        EXPECT_LT(std::string(mc.attrs[i - 1].name), mc.attrs[i].name) << cname;
    }
  }
  // Class numbers go from 1 to 146 and the set drops repeats, so this size means that no class was
  // left out of the table.
  EXPECT_EQ(covered.size(), 146u) << "every class is in the table once";
}

// Where a class has two rows of the same name, lookup by name has to choose between them. For
// these two instructions it must pick the single expression they own, not the walk over many
// expressions that they share with other instructions.
TEST(MetaModel, DuplicatedExpressionRoleResolvesToTheSingleRow) {
  for (int c : {NC_InstructionExpression, NC_InstructionReturn}) {
    const meta_class& mc = norms_meta_class(c);
    std::vector<const meta_role*> rows;
    // Keeps addresses of the rows themselves, so that the result of the lookup can be matched by
    // identity below.
    for (const meta_role& r : mc.roles)
      if (std::string(r.name) == "expression") rows.push_back(&r);
    // Guards the access to rows[1], which would be out of range if the two rows were ever merged.
    ASSERT_EQ(rows.size(), 2u);
    // The sort by name does not settle the order of equal names, so it is fixed here. A lookup
    // that stopped at the first match would return this row, which is the wrong one.
    EXPECT_NE(rows[0]->walk, nullptr) << "the many-valued row sorts first";
    EXPECT_NE(rows[1]->get, nullptr);
    EXPECT_EQ(norms_meta_role(c, "expression"), rows[1]);
  }
  // InstructionIf has no single-valued expression role, so the same lookup must return the
  // many-valued row and not null.
  const meta_role* r = norms_meta_role(NC_InstructionIf, "expression");
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r->walk, nullptr);
}

// Checks the name entries, which are shared between classes: one entry stands for a role or
// attribute name wherever it occurs.
TEST(MetaModel, NameEntriesAreSortedAndIndexEveryClass) {
  const auto& roles = norms_meta_role_entries();
  const auto& attrs = norms_meta_attr_entries();
  for (size_t i = 1; i < roles.size(); ++i) EXPECT_LT(roles[i - 1]->name, roles[i]->name);
  for (size_t i = 1; i < attrs.size(); ++i) EXPECT_LT(attrs[i - 1]->name, attrs[i]->name);
  std::vector<std::string> attrNames;
  for (const name_entry* e : attrs) attrNames.push_back(e->name);
  // These ten are the distinct attribute names of the whole role table. A name such as line, which
  // many classes have, appears once, so an attribute with a new name must be added here in sorted
  // place.
  EXPECT_EQ(attrNames,
            (std::vector<std::string>{"arity", "implicit", "line", "lineCount", "name",
                                      "parenCount", "pathname", "persistent", "storage", "value"}));
  EXPECT_EQ(norms_meta_role_entry("nonsense"), nullptr);
  // The name line has an entry, but File does not carry that attribute, so a lookup within a class
  // can fail for a name known elsewhere.
  EXPECT_EQ(norms_meta_attr(NC_File, "line"), nullptr);
  ASSERT_NE(norms_meta_attr(NC_File, "pathname"), nullptr);
  // Compares pointers: the class's attribute row must refer to the very entry that the search by
  // name returns, not to a copy with equal text.
  EXPECT_EQ(norms_meta_attr(NC_File, "pathname")->entry, norms_meta_attr_entry("pathname"));
}

}  // namespace
