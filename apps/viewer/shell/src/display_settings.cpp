/*
 * Holds the shell's display options, column lists and drawing attributes in memory, and moves them
 * to and from named profile sections. The constructor fills the attribute store from a fixed
 * table, and loading then overwrites single values in it, so the defaults stand wherever the
 * profile says nothing. Values are written as text with a readable label behind them, and the
 * reading side parses only the leading part. Two static tables serve the option rows and the link
 * from menu commands to view classes, which are resolved through the class registry.
 */
#include "mvshell/display_settings.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

#include "mvshell/paths.h"
#include "mvviewer/text.h"

namespace mvshell {

namespace {

using winkit::Rgb;

// The first line of a string resource; empty when there is none.
std::string FirstLine(unsigned id) {
  std::string text = Narrow(mvviewer::LoadViewerString(id));
  const std::size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

// A whole decimal number; nothing otherwise.
std::optional<uint32_t> DecimalName(const std::string& text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no sign, blank or prefix for an unsigned value and reports overflow as an
  // error. Comparing ptr with the end rejects trailing text, so "41" passes while "41x" and " 41"
  // do not.
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The number a value's text begins with; 0 when it begins otherwise.
int32_t LeadingNumber(const std::string& text) {
  int32_t value = 0;
  // On failure from_chars leaves value untouched, which is where the 0 comes from; a number too
  // large for 32 bits also ends as 0. Text after the digits is ignored, so "1 (Groups)" gives 1.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The comma is added only once something has been written, so a leading empty field vanishes,
// while one in the middle leaves two commas in a row.
std::string JoinFields(const std::vector<std::string>& fields) {
  std::string joined;
  for (const std::string& field : fields) {
    if (!joined.empty()) joined += ',';
    joined += field;
  }
  return joined;
}

// Empty pieces are dropped, so "a,,b" gives a and b. Text without a comma is one field, and empty
// text leaves the list empty.
void SplitFields(const std::string& text, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) fields.push_back(text.substr(start, comma - start));
    // After the last piece comma equals the text size, so start moves one past it and the loop
    // ends.
    start = comma + 1;
  }
}

// A plain literal form of a drawing attribute, so that the table below can be constexpr. Where a
// has flag is false the matching values are zero and merely copied along.
struct DefaultAttribute {
  uint16_t id;
  bool hasPen;
  uint32_t penStyle;
  winkit::Color pen;
  bool hasBrush;
  winkit::Color brush;
};

// Pen styles, with the numbers GDI uses for solid and dotted lines.
constexpr uint32_t kSolid = 0;
constexpr uint32_t kDot = 2;

// The records the store is built with (ids 40, 45, 49 to 52 have none).
constexpr DefaultAttribute kDefaultAttributes[] = {
    {41, false, 0, 0, true, Rgb(128, 128, 0)},
    {42, false, 0, 0, true, Rgb(255, 255, 0)},
    {43, true, kSolid, Rgb(0, 255, 0), true, Rgb(0, 255, 0)},
    {44, true, kSolid, Rgb(255, 0, 0), true, Rgb(255, 0, 0)},
    {46, true, kSolid, Rgb(0, 0, 0), false, 0},
    {47, true, kSolid, Rgb(0, 0, 255), false, 0},
    {48, true, kSolid, Rgb(255, 0, 0), false, 0},
    {53, true, kSolid, Rgb(0, 0, 0), false, 0},
    {54, true, kDot, Rgb(255, 0, 0), false, 0},
    {55, true, kSolid, Rgb(0, 0, 0), false, 0},
    {56, true, kDot, Rgb(255, 0, 0), false, 0},
    {57, true, kSolid, Rgb(0, 255, 0), false, 0},
    {58, true, kSolid, Rgb(0, 255, 0), false, 0},
    {59, true, kSolid, Rgb(0, 255, 0), false, 0},
    {60, true, kSolid, Rgb(0, 255, 0), false, 0},
    {61, true, kSolid, Rgb(255, 0, 0), false, 0},
    {62, true, kSolid, Rgb(255, 0, 0), false, 0},
    {63, true, kSolid, Rgb(255, 0, 0), false, 0},
    {64, true, kSolid, Rgb(0, 0, 0), false, 0},
    {65, true, kSolid, Rgb(0, 0, 0), false, 0},
    {66, true, kSolid, Rgb(0, 0, 0), false, 0},
    {67, true, kDot, Rgb(0, 0, 0), false, 0},
    {68, false, 0, 0, true, Rgb(255, 255, 255)},
    {69, true, kSolid, Rgb(0, 0, 0), true, Rgb(0, 0, 0)},
    {70, true, kSolid, Rgb(0, 0, 255), true, Rgb(0, 0, 255)},
};

// Shared by ToText and ReadText, so it must stay valid for both printf and scanf. The pen numbers
// are style, width and color, the brush numbers style, color and hatch. Changing the order or the
// fixed text makes values already stored in a profile unreadable or puts them in the wrong fields.
constexpr char kColorFormat[] = "[Pen]:%u,%u,%u; [Brush]:%u,%u,%u";

}  // namespace

// Within a row the ids and labels run in parallel, the first label naming the first id. The ids
// need not ascend (32920 comes last in its row), so reorder both lists together. The table is
// built on the first call and shared afterwards.
const std::vector<DisplayOptionRow>& DisplayOptionTable() {
  static const std::vector<DisplayOptionRow> kRows = {
      {"Call Graph", {32902, 32903, 32904}, {"&Long Names", "&Names", "N&ode Numbers"}, true, 1},
      {"Call Graph", {32905}, {"&PPP Numbers"}, false, -1},
      {"Call Graph", {32906}, {"&Coverage"}, false, -1},
      {"Call Graph", {32901}, {"&External Components"}, false, -1},
      {"Comp. List", {32907}, {"&Long Names"}, false, -1},
      {"Comp. List", {32908}, {"&Groups"}, false, -1},
      {"Comp. List", {32909}, {"&External Components"}, false, -1},
      {"Control Graph",
       {32911, 32912, 32913, 32914},
       {"&Graphic Nodes", "&Source Line Numbers", "&Instruction Numbers", "I&B Numbers"},
       true,
       0},
      {"Control Graph", {32915}, {"&DDP Numbers"}, false, -1},
      {"Control Graph", {32910}, {"&Coverage"}, false, -1},
      {"Dist. Metric", {32916, 32917}, {"&Scale", "&Limits"}, true, 1},
      {"Control Graph Results",
       {32918, 32919, 32921, 32922, 32920},
       {"&Source code structure", "Structured &view", "&Complete reduction",
        "Structured view then &full reduction", "&Reduction then structured view"},
       true,
       0},
      {"Pseudo Code",
       {59456, 32153, 32150},
       {"&No Numbers", "&Instruction Numbers", "&Line Numbers"},
       true,
       0},
      {"Inheritance Graph",
       {1008, 1009, 1010},
       {"&Long Names", "&Names", "N&ode Numbers"},
       true,
       1},
      {"Inheritance Graph", {1011}, {"&CIR Numbers"}, false, -1},
      {"Inheritance Graph", {1012}, {"&External Components"}, false, -1},
      {"Class List", {1015}, {"&Long Names"}, false, -1},
      {"Class List", {1016}, {"&External Components"}, false, -1},
      {"Global Options", {1017}, {"&Standard List Selection Mode"}, false, 0},
      {"Global Options", {1018}, {"&Warning Messages"}, false, -1},
      {"Global Options",
       {1035, 1036},
       {"Use graph selection", "Inheritance graph selection"},
       true,
       1},
  };
  return kRows;
}

// Each command appears once, but a class may serve several commands, as CDomainCallGraphView does
// for 32812 and 32823. The class is kept as a name and looked up in the registry on use.
const std::vector<ViewClassEntry>& ViewClassTable() {
  static const std::vector<ViewClassEntry> kEntries = {
      {32810, "CAppReport"},
      {32811, "CDomainComponentListTable"},
      {32820, "CDomainComponentListTable"},
      {32812, "CDomainCallGraphView"},
      {32823, "CDomainCallGraphView"},
      {32827, "CDomainUseGraphView"},
      {32813, "CDomainMetricKiviatView"},
      {32814, "CDomainMetricTable"},
      {32817, "CDomainMetricDistributionView"},
      {32826, "CDomainMetricDistributionView"},
      {32815, "CDomainCritDistributionView"},
      {32825, "CDomainCritDistributionView"},
      {32816, "CDomainQualityReportView"},
      {32821, "CCompControlGraphView"},
      {32822, "CCompPseudoCodeView"},
      {32841, "CCompMetricKiviatView"},
      {32842, "CCompMetricKiviatTable"},
      {32831, "CCompRelativeCallView"},
      {32837, "CCompRelativeCallView"},
      {32832, "CCompRelativeCallTable"},
      {32838, "CCompRelativeCallTable"},
      {32858, "CCompRelativeUseView"},
      {32859, "CCompRelativeUseTable"},
      {32851, "CCompCoverageIBView"},
      {32852, "CCompCoverageDDPView"},
      {32836, "CCompCoveragePPPView"},
      {32854, "CAppMetricKiviatView"},
      {32855, "CAppMetricKiviatTable"},
      {32856, "CAppCritKiviatView"},
      {32857, "CAppCritKiviatTable"},
  };
  return kEntries;
}

CDisplaySettings::CDisplaySettings(const winkit::ClassRegistry& classes, std::string profileKey,
                                   std::string programDir)
    : classes_(classes), profileKey_(std::move(profileKey)), programDir_(std::move(programDir)) {
  // These are the records LoadColors can change; it adds none, so an id left out of the table gets
  // no record from a profile. Pen widths and brush styles are not in the table and keep what a new
  // CDrawAttribute holds.
  for (const DefaultAttribute& d : kDefaultAttributes) {
    auto record = std::make_unique<CDrawAttribute>();
    record->m_bHasPen = d.hasPen ? 1 : 0;
    record->m_logPen.style = d.penStyle;
    record->m_logPen.color = d.pen;
    record->m_bHasBrush = d.hasBrush ? 1 : 0;
    record->m_logBrush.color = d.brush;
    colors_.emplace(d.id, std::move(record));
  }
}

// Returns null for a command that is not in the table, so callers must check the result.
const winkit::RuntimeClass* CDisplaySettings::GetViewClass(uint32_t command) const {
  for (const ViewClassEntry& entry : ViewClassTable())
    if (entry.command == command) return classes_.Find(entry.viewClass);
  return nullptr;
}

// Only classes named in the view table are considered, so a class that is registered but not
// listed there is not found. The comparison uses the name held by the registered class and ignores
// case.
const winkit::RuntimeClass* CDisplaySettings::FindEntryByName(const std::wstring& name) const {
  for (const ViewClassEntry& entry : ViewClassTable()) {
    const winkit::RuntimeClass* found = classes_.Find(entry.viewClass);
    if (found && SameIgnoringCase(Wide(found->name), name)) return found;
  }
  return nullptr;
}

// An option without a stored value gives -1, which keeps it apart from one stored as 0.
int32_t CDisplaySettings::GetOption(uint32_t id) const {
  const auto it = options_.find(id);
  return it == options_.end() ? -1 : it->second;
}

// Returns the position of the first option whose value is at least 1, not its id. With 32902,
// 32903, 32904 and only 32903 set to 1 the result is 1. An id of 0 ends the list early, and -1
// means that none is set.
int CDisplaySettings::FindSetOption(const std::vector<uint32_t>& ids) const {
  for (std::size_t i = 0; i < ids.size() && ids[i] != 0; ++i)
    if (GetOption(ids[i]) >= 1) return static_cast<int>(i);
  return -1;
}

// One shared constant record, which lets GetDrawAttribute return a reference even when an id has
// no record.
const CDrawAttribute& CDisplaySettings::EmptyAttribute() {
  static const CDrawAttribute kEmpty;
  return kEmpty;
}

const CDrawAttribute& CDisplaySettings::GetDrawAttribute(uint32_t id) const {
  // The range test must come before the cast to 16 bits; otherwise 65536 + 43 would wrap round and
  // find record 43.
  const auto it = id <= 0xffff ? colors_.find(static_cast<uint16_t>(id)) : colors_.end();
  return it == colors_.end() ? EmptyAttribute() : *it->second;
}

// Unlike GetDrawAttribute this gives null for an unknown id, because callers may write through the
// result and the shared empty record must stay unchanged. The store keeps ownership.
CDrawAttribute* CDisplaySettings::FindDrawAttribute(uint32_t id) {
  const auto it = id <= 0xffff ? colors_.find(static_cast<uint16_t>(id)) : colors_.end();
  return it == colors_.end() ? nullptr : it->second.get();
}

// Kind 4 selects the function columns and any other kind the class columns. The list is returned
// by reference, so changes made to it are what SaveOptions writes.
std::vector<std::string>& CDisplaySettings::GetColumnNameList(int workspaceKind) {
  return workspaceKind == 4 ? functionFields_ : classFields_;
}

void CDisplaySettings::SaveOptions(winkit::Profile& profile, const std::string& section) const {
  const std::string key = SectionKey(section);
  profile.SetString(key, kFunctionFields, JoinFields(functionFields_));
  profile.SetString(key, kClassFields, JoinFields(classFields_));
  for (const auto& [id, value] : options_) {
    // The number goes first because LeadingNumber reads it back from there; the label in
    // parentheses only helps a person reading the profile.
    const std::string text = std::to_string(value) + " (" + FirstLine(id) + ")";
    profile.SetString(key, std::to_string(id), text);
  }
  suite_.Save(profile);
}

// Column lists are replaced on each call, whereas options and the suite are loaded only if the
// user's section holds values. Options the section does not name are left as they were.
void CDisplaySettings::LoadOptions(const winkit::Profile& profile, const std::string& section) {
  const std::string key = SectionKey(section);
  for (auto [name, fields] :
       {std::pair{kFunctionFields, &functionFields_}, std::pair{kClassFields, &classFields_}}) {
    std::string text = profile.GetString(key, name).value_or("");
    // A missing value and an empty one are treated alike and give the two default columns. Text
    // made up of commas alone is not empty here and so yields an empty list.
    if (text.empty())
      text = Narrow(mvviewer::LoadViewerString(kStringFieldNumber)) + "," +
             Narrow(mvviewer::LoadViewerString(kStringFieldName));
    SplitFields(text, *fields);
  }
  // The user's section; none there means nothing stored yet.
  const std::vector<std::string> names = profile.UserValueNames(key);
  // Leaving here keeps the present options and also skips the suite.
  if (names.empty()) return;
  for (const std::string& name : names) {
    // The display fields and any other value whose name is no number are not options.
    const std::optional<uint32_t> id = DecimalName(name);
    if (!id) continue;
    // A value that is missing or does not start with a number is passed on as 0, not skipped.
    SetOption(*id, LeadingNumber(profile.GetString(key, name).value_or("")));
  }
  suite_.Load(profile, programDir_);
}

// The brush half keeps the values of a new record.
CDrawAttribute CDrawAttribute::PenOnly(uint32_t style, int32_t widthX, int32_t widthY,
                                       winkit::Color color) {
  CDrawAttribute record;
  record.m_logPen = {style, widthX, widthY, color};
  record.m_bHasPen = 1;
  return record;
}

CDrawAttribute CDrawAttribute::BrushOnly(uint32_t style, winkit::Color color, int32_t hatch) {
  CDrawAttribute record;
  record.m_logBrush = {style, color, hatch};
  record.m_bHasBrush = 1;
  return record;
}

// Sets both flags, so ReplacePen and ReplaceBrush will both accept changes to the result.
CDrawAttribute CDrawAttribute::PenAndBrush(const LogPen& pen, const LogBrush& brush) {
  CDrawAttribute record;
  record.m_logPen = pen;
  record.m_bHasPen = 1;
  record.m_logBrush = brush;
  record.m_bHasBrush = 1;
  return record;
}

// A record without a pen refuses one, so replacing can't turn a brush-only record into one that
// also has a pen. False means nothing was changed.
bool CDrawAttribute::ReplacePen(const LogPen& pen) {
  if (!m_bHasPen) return false;
  m_logPen = pen;
  return true;
}

bool CDrawAttribute::ReplaceBrush(const LogBrush& brush) {
  if (!m_bHasBrush) return false;
  m_logBrush = brush;
  return true;
}

// The longest result is 20 fixed characters plus six numbers of up to 10 digits, 80 in all, which
// fits the buffer. Signed values are written as unsigned, so -1 appears as 4294967295 and the cast
// in ReadText restores it. The vertical pen width and the two has flags are not part of the text.
std::string CDrawAttribute::ToText() const {
  char text[128];
  std::snprintf(text, sizeof text, kColorFormat, m_logPen.style,
                static_cast<unsigned>(m_logPen.widthX), m_logPen.color, m_logBrush.style,
                m_logBrush.color, static_cast<unsigned>(m_logBrush.hatch));
  return text;
}

void CDrawAttribute::ReadText(const std::string& text) {
  // Starting from the current values is what makes a partial read harmless: "[Pen]:0,2,255"
  // changes the three pen numbers and leaves the brush as it was. A label after the last number is
  // not read.
  unsigned fields[6] = {m_logPen.style,   static_cast<unsigned>(m_logPen.widthX),
                        m_logPen.color,   m_logBrush.style,
                        m_logBrush.color, static_cast<unsigned>(m_logBrush.hatch)};
  // The fields read up to the first mismatch; the others keep their values.
  std::sscanf(text.c_str(), kColorFormat, &fields[0], &fields[1], &fields[2], &fields[3],
              &fields[4], &fields[5]);
  m_logPen.style = fields[0];
  m_logPen.widthX = static_cast<int32_t>(fields[1]);
  m_logPen.color = fields[2];
  m_logBrush.style = fields[3];
  m_logBrush.color = fields[4];
  m_logBrush.hatch = static_cast<int32_t>(fields[5]);
}

// Writes every record, changed or not. Keys are plain decimal ids, just as for options, so colors
// need a section of their own: LoadOptions would take a color's key for an option id.
void CDisplaySettings::SaveColors(winkit::Profile& profile, const std::string& section) const {
  const std::string key = SectionKey(section);
  for (const auto& [id, record] : colors_)
    profile.SetString(key, std::to_string(id), record->ToText() + " (" + FirstLine(id) + ")");
}

// Records are updated in place, so references and pointers handed out earlier stay valid and show
// the new values.
void CDisplaySettings::LoadColors(const winkit::Profile& profile, const std::string& section) {
  const std::string key = SectionKey(section);
  for (const std::string& name : profile.UserValueNames(key)) {
    // An id past 16 bits names no record (65577 is not 41).
    const std::optional<uint32_t> id = DecimalName(name);
    CDrawAttribute* record = id ? FindDrawAttribute(*id) : nullptr;
    const std::string text = profile.GetString(key, name).value_or("");
    if (!record || text.empty()) continue;
    record->ReadText(text);
  }
}

}  // namespace mvshell
