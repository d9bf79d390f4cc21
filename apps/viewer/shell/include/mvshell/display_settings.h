// The display settings: the one store of what changes how results are drawn. It maps view
// commands to view classes, keeps the display options (keyed by the control id of their check box
// or radio button; -1 when unset), the display fields of component lists, the suite
// configuration and one pen-and-brush record per drawn element kind. The profile holds options
// and colours as text under the viewer's key; only the Display options dialog's Save writes them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mvshell/suite_config.h"
#include "winkit/dc.h"
#include "winkit/profile.h"
#include "winkit/runtime.h"

namespace mvshell {

// How one drawn element kind is drawn: a pen, a brush, both or neither. Pen styles: 0 solid,
// 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none; brush styles 0 solid, 1 hollow, 2 hatched;
// hatches 0 to 5. Widths in hundredths of a millimetre (0: the thinnest line); colours 0x00BBGGRR.
struct CDrawAttribute {
  struct LogPen {
    uint32_t style = 0;
    int32_t widthX = 0;
    int32_t widthY = 0;
    winkit::Color color = 0;
  };
  struct LogBrush {
    uint32_t style = 0;
    winkit::Color color = 0;
    int32_t hatch = 0;
  };
  LogPen m_logPen;
  int32_t m_bHasPen = 0;
  LogBrush m_logBrush;
  int32_t m_bHasBrush = 0;

  static CDrawAttribute PenOnly(uint32_t style, int32_t widthX, int32_t widthY,
                                winkit::Color color);
  static CDrawAttribute BrushOnly(uint32_t style, winkit::Color color, int32_t hatch);
  static CDrawAttribute PenAndBrush(const LogPen& pen, const LogBrush& brush);
  // Each part is replaced only where the record has one (false: refused).
  bool ReplacePen(const LogPen& pen);
  bool ReplaceBrush(const LogBrush& brush);
  // "[Pen]:%u,%u,%u; [Brush]:%u,%u,%u": pen style, width and colour, brush style, colour, hatch.
  std::string ToText() const;
  // Reads the fields up to the first that does not read; the others and both flags are kept.
  void ReadText(const std::string& text);
};

// One row of the display options: the page that shows it, its ids (a radio group when several
// share one control kind), the control texts, and the member the page shows on while the options
// are unset (-1: none). The option pages are built from it.
struct DisplayOptionRow {
  const char* page;
  std::vector<uint32_t> ids;
  std::vector<const char*> texts;
  bool radio;
  int shownWhenUnset;
};
// In the order the pages list them.
const std::vector<DisplayOptionRow>& DisplayOptionTable();

// The view command of a View menu or View As page and the class of the view it opens.
struct ViewClassEntry {
  uint16_t command;
  const char* viewClass;
};
// The 30 entries, in command groups as the menus list them.
const std::vector<ViewClassEntry>& ViewClassTable();

// The "&Warning Messages" option: projects open with the results model's warnings when it is on.
inline constexpr uint32_t kOptionWarningMessages = 1018;

// String ids of the default display fields.
inline constexpr unsigned kStringFieldName = 15001;    // "Name"
inline constexpr unsigned kStringFieldNumber = 15002;  // "No."

class CDisplaySettings {
 public:
  static constexpr const char* kFunctionFields = "ShowFunctionFields";
  static constexpr const char* kClassFields = "ShowClassFields";
  static constexpr const char* kOptionsSection = "Options";
  static constexpr const char* kColorsSection = "Colors";

  // classes: where view classes register themselves by name; profileKey: the viewer's key,
  // above the sections; programDir: the running program's directory.
  CDisplaySettings(const winkit::ClassRegistry& classes, std::string profileKey,
                   std::string programDir);

  // The view class of a view command, or null (also while the class is not registered).
  const winkit::RuntimeClass* GetViewClass(uint32_t command) const;
  // The mapped view class of that name (case ignored), or null.
  const winkit::RuntimeClass* FindEntryByName(const std::wstring& name) const;

  void SetOption(uint32_t id, int32_t value) { options_[id] = value; }
  int32_t GetOption(uint32_t id) const;
  // The position of the first id whose value is 1 or more, or -1.
  int FindSetOption(const std::vector<uint32_t>& ids) const;
  const std::map<uint32_t, int32_t>& Options() const { return options_; }

  // The record of an attribute id, or the one shared empty record. A record lives as long as the
  // store and is edited in place (FindDrawAttribute: null for an id without a record), so one
  // obtained earlier sees later changes.
  const CDrawAttribute& GetDrawAttribute(uint32_t id) const;
  CDrawAttribute* FindDrawAttribute(uint32_t id);
  const std::map<uint16_t, std::unique_ptr<CDrawAttribute>>& Colors() const { return colors_; }
  static const CDrawAttribute& EmptyAttribute();

  // The function display fields for kind 4, the class display fields for any other.
  std::vector<std::string>& GetColumnNameList(int workspaceKind);

  CSuiteConfiguration& SuiteConfiguration() { return suite_; }
  const CSuiteConfiguration& SuiteConfiguration() const { return suite_; }
  const std::string& ProgramDir() const { return programDir_; }
  // Set for an automation client: drawn views use their black-and-white attributes.
  bool blackAndWhite = false;

  void SaveOptions(winkit::Profile& profile, const std::string& section) const;
  void LoadOptions(const winkit::Profile& profile, const std::string& section);
  void SaveColors(winkit::Profile& profile, const std::string& section) const;
  void LoadColors(const winkit::Profile& profile, const std::string& section);

 private:
  std::string SectionKey(const std::string& section) const { return profileKey_ + "\\" + section; }

  const winkit::ClassRegistry& classes_;
  std::string profileKey_;
  std::string programDir_;
  std::map<uint32_t, int32_t> options_;
  std::vector<std::string> functionFields_;
  std::vector<std::string> classFields_;
  CSuiteConfiguration suite_;
  std::map<uint16_t, std::unique_ptr<CDrawAttribute>> colors_;
};

}  // namespace mvshell
