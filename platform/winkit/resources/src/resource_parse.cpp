// The resource notation's reader: tokens with their line, then one block at a time.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "winkit/resource.h"

namespace winkit {

namespace {

constexpr std::array<std::string_view, kControlKindCount> kKindNames = {
    "label",        "edit box",  "list box",  "combo box", "button",      "check box",
    "radio button", "group box", "tree view", "slider",    "report list", "picture"};

struct StateName {
  std::string_view name;
  uint32_t bit;
};
constexpr std::array<StateName, 13> kStateNames = {{{"hidden", kStateHidden},
                                                    {"disabled", kStateDisabled},
                                                    {"default", kStateDefault},
                                                    {"group", kStateGroup},
                                                    {"owner-drawn", kStateOwnerDrawn},
                                                    {"sorted", kStateSorted},
                                                    {"multiple selection", kStateMultipleSelection},
                                                    {"no header", kStateNoHeader},
                                                    {"single selection", kStateSingleSelection},
                                                    {"centred", kStateCentred},
                                                    {"manual", kStateManual},
                                                    {"multiple lines", kStateMultiLine},
                                                    {"read-only", kStateReadOnly}}};

struct Token {
  enum Kind { kNumber, kString, kWord, kPunct, kEnd, kEof };
  Kind kind = kEof;
  std::string text;  // a word, a punctuation mark, a string's value
  int64_t number = 0;
  int line = 0;
};

// A fault at a line: caught by ParseResources and turned into its message.
struct Fault {
  int line;
  std::string message;
};

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '_' ||
         c == '.';
}

// The first character of the next line that holds something other than blanks and comments.
char NextLineStart(std::string_view text, size_t i) {
  bool lineStart = true;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      lineStart = true;
    } else if (c == '#' && lineStart) {
      while (i < text.size() && text[i] != '\n') ++i;
      --i;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      return c;
    }
  }
  return 0;
}

// Line ends are tokens (kEnd) except where a list goes on: after a comma, inside parentheses, and
// after a separator "/" when the next line starts with an item's number.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> out;
  int line = 1;
  int depth = 0;
  size_t i = 0;
  auto endLine = [&] {
    bool afterPunct = !out.empty() && out.back().kind == Token::kPunct;
    bool goesOn = depth > 0 || (afterPunct && out.back().text == ",") ||
                  (afterPunct && out.back().text == "/" &&
                   std::isdigit(static_cast<unsigned char>(NextLineStart(text, i + 1))));
    if (!goesOn && !out.empty() && out.back().kind != Token::kEnd)
      out.push_back({Token::kEnd, "", 0, line});
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      endLine();
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      Token t{Token::kString, "", 0, line};
      ++i;
      for (;;) {
        if (i >= text.size() || text[i] == '\n') throw Fault{line, "unclosed text"};
        char d = text[i++];
        if (d == '"') break;
        if (d != '\\') {
          t.text += d;
          continue;
        }
        if (i >= text.size()) throw Fault{line, "unclosed text"};
        switch (text[i++]) {
          case 'n': t.text += '\n'; break;
          case 't': t.text += '\t'; break;
          case 'r': t.text += '\r'; break;
          case '\\': t.text += '\\'; break;
          case '"': t.text += '"'; break;
          default: throw Fault{line, "unknown escape in text"};
        }
      }
      out.push_back(std::move(t));
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '-' && i + 1 < text.size() &&
                std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      size_t start = i++;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
      std::string digits(text.substr(start, i - start));
      if (digits.size() > 11) throw Fault{line, "number out of range: " + digits};
      out.push_back({Token::kNumber, digits, std::strtoll(digits.c_str(), nullptr, 10), line});
    } else if (IsWordChar(c)) {
      size_t start = i;
      while (i < text.size() && IsWordChar(text[i])) ++i;
      out.push_back({Token::kWord, std::string(text.substr(start, i - start)), 0, line});
    } else if (std::string_view(":;,/()").find(c) != std::string_view::npos) {
      if (c == '(') ++depth;
      if (c == ')' && depth > 0) --depth;
      out.push_back({Token::kPunct, std::string(1, c), 0, line});
      ++i;
    } else {
      throw Fault{line, std::string("unexpected character '") + c + "'"};
    }
  }
  endLine();
  out.push_back({Token::kEof, "", 0, line});
  return out;
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  void File(ResourceSet& set) {
    while (Peek().kind != Token::kEof) {
      if (Peek().kind == Token::kEnd) {
        ++pos_;
        continue;
      }
      const Token& head = Next();
      if (head.kind != Token::kWord) throw Fault{head.line, "a resource starts with its kind"};
      if (head.text == "menu")
        Menu(set, head.line);
      else if (head.text == "accelerators")
        Accelerators(set, head.line);
      else if (head.text == "toolbar")
        Toolbar(set, head.line);
      else if (head.text == "dialog")
        Dialog(set, head.line);
      else if (head.text == "bitmap")
        Picture(set, PictureKind::kBitmap, head.line);
      else if (head.text == "icon")
        Picture(set, PictureKind::kIcon, head.line);
      else
        throw Fault{head.line, "unknown resource kind '" + head.text + "'"};
    }
  }

 private:
  const Token& Peek() const { return tokens_[pos_]; }
  const Token& Next() { return tokens_[pos_ == tokens_.size() - 1 ? pos_ : pos_++]; }
  bool IsPunct(const char* p) const { return Peek().kind == Token::kPunct && Peek().text == p; }
  bool IsWord(const char* w) const { return Peek().kind == Token::kWord && Peek().text == w; }
  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case Token::kEnd: return "the line's end";
      case Token::kEof: return "the file's end";
      case Token::kString: return "a text";
      default: return "'" + t.text + "'";
    }
  }
  void Expect(const char* punct) {
    if (!IsPunct(punct))
      throw Fault{Peek().line, std::string("expected '") + punct + "', found " + Describe(Peek())};
    ++pos_;
  }
  void ExpectEnd() {
    if (Peek().kind == Token::kEof) return;
    if (Peek().kind != Token::kEnd)
      throw Fault{Peek().line, "expected the line's end, found " + Describe(Peek())};
    ++pos_;
  }
  int64_t Number(int64_t low, int64_t high, const char* what) {
    const Token& t = Peek();
    if (t.kind != Token::kNumber)
      throw Fault{t.line, std::string("expected ") + what + ", found " + Describe(t)};
    if (t.number < low || t.number > high)
      throw Fault{t.line, std::string(what) + " out of range: " + t.text};
    ++pos_;
    return t.number;
  }
  std::string Text(const char* what) {
    const Token& t = Peek();
    if (t.kind != Token::kString)
      throw Fault{t.line, std::string("expected ") + what + ", found " + Describe(t)};
    ++pos_;
    return t.text;
  }
  // Words up to a non-word, joined by one blank.
  std::string Words() {
    std::string out;
    while (Peek().kind == Token::kWord) {
      if (!out.empty()) out += ' ';
      out += Next().text;
    }
    return out;
  }
  bool AtBlockEnd() {
    while (Peek().kind == Token::kEnd) ++pos_;
    if (IsWord("end")) {
      ++pos_;
      ExpectEnd();
      return true;
    }
    if (Peek().kind == Token::kEof) throw Fault{Peek().line, "missing 'end'"};
    return false;
  }

  // "22", "22 25", "317 and 318"; each number once per kind of resource in a file.
  std::vector<uint32_t> Ids(std::map<uint32_t, int>& seen, const char* kind) {
    std::vector<uint32_t> ids;
    do {
      if (!ids.empty() && IsWord("and")) ++pos_;
      int line = Peek().line;
      auto id = static_cast<uint32_t>(Number(1, 65535, "a resource number"));
      auto [it, fresh] = seen.emplace(id, line);
      if (!fresh)
        throw Fault{line, std::string("duplicate ") + kind + " " + std::to_string(id) +
                              " (first at line " + std::to_string(it->second) + ")"};
      ids.push_back(id);
    } while (Peek().kind == Token::kNumber || IsWord("and"));
    return ids;
  }

  // Items separated by "," or "/" (a separator line), a "/" at the end for a closing separator.
  std::vector<MenuItem> Items(bool inParens) {
    std::vector<MenuItem> items;
    for (;;) {
      if (IsPunct("/")) {
        ++pos_;
        items.push_back(MenuItem::Separator());
        if (Peek().kind == Token::kEnd || Peek().kind == Token::kEof || IsPunct(")")) break;
        continue;
      }
      items.push_back(Item());
      if (IsPunct(",")) {
        ++pos_;
        continue;
      }
      if (IsPunct("/")) continue;
      break;
    }
    if (inParens) Expect(")");
    return items;
  }

  MenuItem Item() {
    int line = Peek().line;
    if (Peek().kind == Token::kString) {
      std::string text = Next().text;
      if (!IsPunct("(")) throw Fault{line, "command without number: \"" + text + "\""};
      ++pos_;
      return MenuItem::Popup(std::move(text), Items(true));
    }
    if (Peek().kind != Token::kNumber)
      throw Fault{line, "expected a menu item, found " + Describe(Peek())};
    auto id = static_cast<uint32_t>(Number(1, 65535, "a command number"));
    MenuItem item = MenuItem::Command(id, Text("the item's text"));
    if (IsPunct("(")) {
      ++pos_;
      for (;;) {
        std::string state = Words();
        if (state == "checked")
          item.checked = true;
        else if (state == "grayed")
          item.grayed = true;
        else
          throw Fault{line, "unknown menu item state '" + state + "'"};
        if (!IsPunct(",")) break;
        ++pos_;
      }
      Expect(")");
    }
    return item;
  }

  void Menu(ResourceSet& set, int /*line*/) {
    MenuResource res;
    res.ids = Ids(menus_, "menu");
    ExpectEnd();
    while (!AtBlockEnd()) {
      if (Peek().kind == Token::kString && tokens_[pos_ + 1].kind == Token::kPunct &&
          tokens_[pos_ + 1].text == ":") {
        std::string title = Next().text;
        ++pos_;
        res.menu.items.push_back(MenuItem::Popup(std::move(title), Items(false)));
      } else {
        for (MenuItem& item : Items(false)) res.menu.items.push_back(std::move(item));
      }
      ExpectEnd();
    }
    set.menus.push_back(std::move(res));
  }

  void Accelerators(ResourceSet& set, int /*line*/) {
    AcceleratorResource res;
    res.ids = Ids(accelerators_, "accelerator table");
    ExpectEnd();
    while (!AtBlockEnd()) {
      const Token& key = Peek();
      if (key.kind != Token::kWord) throw Fault{key.line, "expected a key, found " + Describe(key)};
      ++pos_;
      auto command = static_cast<uint32_t>(Number(1, 65535, "a command number"));
      res.keys.push_back({key.text, command});
      ExpectEnd();
    }
    set.accelerators.push_back(std::move(res));
  }

  void Toolbar(ResourceSet& set, int /*line*/) {
    ToolbarResource res;
    res.ids = Ids(toolbars_, "toolbar");
    Expect(":");
    for (;;) {
      if (IsPunct("/")) {
        ++pos_;
        res.buttons.push_back(0);
        continue;
      }
      res.buttons.push_back(static_cast<uint32_t>(Number(1, 65535, "a command number")));
      if (IsPunct(",")) ++pos_;
      if (Peek().kind == Token::kEnd || Peek().kind == Token::kEof) break;
    }
    ExpectEnd();
    set.toolbars.push_back(std::move(res));
  }

  // `bitmap 285: "about.png"`: the file is read later, from the notation file's directory.
  void Picture(ResourceSet& set, PictureKind kind, int line) {
    PictureResource res;
    res.kind = kind;
    res.line = line;
    res.ids = kind == PictureKind::kBitmap ? Ids(bitmaps_, "bitmap") : Ids(icons_, "icon");
    Expect(":");
    res.file = Text("the picture's file");
    if (res.file.empty()) throw Fault{line, "a picture needs its file"};
    ExpectEnd();
    set.pictures.push_back(std::move(res));
  }

  void Dialog(ResourceSet& set, int /*line*/) {
    DialogTemplate dlg;
    dlg.ids = Ids(templates_, "dialog");
    Expect(":");
    int line = Peek().line;
    if (Peek().kind == Token::kString) {
      dlg.caption = Next().text;
    } else if (Words() != "no caption") {
      throw Fault{line, "expected a caption or 'no caption'"};
    }
    Expect(";");
    line = Peek().line;
    std::string kind = Words();
    if (kind == "child form")
      dlg.childForm = true;
    else if (kind != "modal")
      throw Fault{line, "expected 'modal' or 'child form', found '" + kind + "'"};
    Expect(";");
    dlg.width = static_cast<int32_t>(Number(1, 32767, "a width"));
    if (Words() != "x") throw Fault{Peek().line, "expected 'x' between width and height"};
    dlg.height = static_cast<int32_t>(Number(1, 32767, "a height"));
    Expect(";");
    dlg.font = Peek().kind == Token::kString ? Next().text : Words();
    if (dlg.font.empty()) throw Fault{Peek().line, "expected a font name"};
    dlg.pointSize = static_cast<int32_t>(Number(1, 200, "a point size"));
    ExpectEnd();
    std::map<int32_t, int> numbers;
    bool unplaced = false;
    while (!AtBlockEnd()) {
      int at = Peek().line;
      ControlTemplate control = Control();
      if (control.id != -1) {
        auto [it, fresh] = numbers.emplace(control.id, at);
        if (!fresh)
          throw Fault{at, "duplicate control " + std::to_string(control.id) + " (first at line " +
                              std::to_string(it->second) + ")"};
      }
      if (control.cx == 0) unplaced = true;
      dlg.controls.push_back(std::move(control));
      ExpectEnd();
    }
    if (unplaced) LayOutControls(dlg);
    set.templates.push_back(std::move(dlg));
  }

  // [state words] kind words number ["text"] [(states)] [at x y cx cy]
  ControlTemplate Control() {
    ControlTemplate c;
    int line = Peek().line;
    std::string words = Words();
    // Leading state words ("default button", "owner-drawn button", "centred label").
    size_t start = 0;
    auto found = kKindNames.end();
    for (;;) {
      found = std::find(kKindNames.begin(), kKindNames.end(), words.substr(start));
      size_t blank = words.find(' ', start);
      if (found != kKindNames.end() || blank == std::string::npos) break;
      uint32_t bit = ControlStateBit(std::string_view(words).substr(start, blank - start));
      if (!bit) break;
      c.states |= bit;
      start = blank + 1;
    }
    std::string kind = words.substr(start);
    if (found == kKindNames.end())
      throw Fault{line, "unknown control kind '" + (kind.empty() ? Describe(Peek()) : kind) + "'"};
    c.kind = static_cast<ControlKind>(found - kKindNames.begin());
    c.id = static_cast<int32_t>(Number(-1, 65535, "a control number"));
    if (Peek().kind == Token::kString) c.text = Next().text;
    if (IsPunct("(")) {
      ++pos_;
      for (;;) {
        std::string state = Words();
        uint32_t bit = ControlStateBit(state);
        if (!bit) throw Fault{line, "unknown control state '" + state + "'"};
        c.states |= bit;
        if (!IsPunct(",")) break;
        ++pos_;
      }
      Expect(")");
    }
    if (IsWord("at")) {
      ++pos_;
      c.x = static_cast<int32_t>(Number(0, 32767, "a position"));
      c.y = static_cast<int32_t>(Number(0, 32767, "a position"));
      c.cx = static_cast<int32_t>(Number(1, 32767, "a width"));
      c.cy = static_cast<int32_t>(Number(1, 32767, "a height"));
    }
    return c;
  }

  std::vector<Token> tokens_;
  size_t pos_ = 0;
  std::map<uint32_t, int> menus_, accelerators_, toolbars_, templates_, bitmaps_, icons_;
};

// A control's size in dialog units when the notation gives none; width 0 takes the column's.
void DefaultSize(ControlKind kind, int32_t* cx, int32_t* cy) {
  static constexpr std::array<std::array<int32_t, 2>, kControlKindCount> kSizes = {{
      {0, 8},    // label
      {0, 12},   // edit box
      {0, 40},   // list box
      {0, 12},   // combo box
      {50, 14},  // button
      {0, 10},   // check box
      {0, 10},   // radio button
      {0, 10},   // group box: its title line
      {0, 50},   // tree view
      {0, 15},   // slider
      {0, 50},   // report list
      {20, 20},  // picture
  }};
  *cx = kSizes[static_cast<size_t>(kind)][0];
  *cy = kSizes[static_cast<size_t>(kind)][1];
}

}  // namespace

uint32_t ControlStateBit(std::string_view word) {
  for (const StateName& s : kStateNames)
    if (s.name == word) return s.bit;
  return 0;
}

std::string ControlStateText(uint32_t states) {
  std::string out;
  for (const StateName& s : kStateNames)
    if (states & s.bit) out += (out.empty() ? "" : ", ") + std::string(s.name);
  return out.empty() ? out : " (" + out + ")";
}

std::string_view ControlKindName(ControlKind kind) {
  auto index = static_cast<size_t>(kind);
  return index < kKindNames.size() ? kKindNames[index] : "?";
}

namespace {

constexpr int32_t kLayoutMargin = 7;
constexpr int32_t kLayoutGap = 3;
constexpr int32_t kLabelLine = 8;
// Beside its text: a check box's or radio button's mark with its gap, a button's frame.
constexpr int32_t kMarkWidth = 12;
constexpr int32_t kButtonFrame = 10;

// A text's width in dialog units: a character is about four units wide, capitals and blanks
// taken at their average; the mnemonic marks are not shown.
int32_t TextWidth(std::string_view text) {
  int32_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    if ((c & 0xC0) != 0x80) ++chars;  // one per UTF-8 character
  }
  return (chars * 9 + 1) / 2;
}

// The lines a label's text takes when wrapped at width (its own line breaks included).
int32_t LabelLines(std::string_view text, int32_t width) {
  int32_t lines = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const int32_t w = TextWidth(text.substr(start, end - start));
    lines += std::max<int32_t>(1, (w + width - 1) / std::max(width, 1));
    if (end >= text.size()) break;
    start = end + 1;
  }
  return lines;
}

bool Stretches(ControlKind kind) {
  return kind == ControlKind::kListBox || kind == ControlKind::kTreeView ||
         kind == ControlKind::kReportList;
}

bool NamedByLabel(ControlKind kind) {
  return kind == ControlKind::kEditBox || kind == ControlKind::kComboBox ||
         kind == ControlKind::kSlider || kind == ControlKind::kButton || Stretches(kind);
}

// Controls placed together: a label with the control it names stays beside it, above it or,
// for a button, on its left.
struct LayoutUnit {
  size_t first = 0;
  size_t count = 1;
  bool row = false;  // a label and its button side by side
  bool stretch = false;
  int32_t height = 0;
};

// A button as wide as its text needs, at least the standard width (a button beside its label
// only a small one), at most the column's.
int32_t ButtonWidth(const ControlTemplate& c, int32_t width, bool besideLabel) {
  int32_t cx = 0;
  int32_t cy = 0;
  DefaultSize(c.kind, &cx, &cy);
  return std::min(std::max(TextWidth(c.text) + kButtonFrame, besideLabel ? 20 : cx), width);
}

// The units of the unplaced controls, their heights at a column's width.
std::vector<LayoutUnit> LayoutUnits(const std::vector<ControlTemplate*>& controls,
                                    int32_t colWidth) {
  std::vector<LayoutUnit> units;
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlTemplate& c = *controls[i];
    LayoutUnit unit;
    unit.first = i;
    int32_t cx = 0;
    int32_t cy = 0;
    DefaultSize(c.kind, &cx, &cy);
    const bool label = c.kind == ControlKind::kLabel;
    const ControlTemplate* next = i + 1 < controls.size() ? controls[i + 1] : nullptr;
    if (label && next && NamedByLabel(next->kind)) {
      int32_t nx = 0;
      int32_t ny = 0;
      DefaultSize(next->kind, &nx, &ny);
      unit.count = 2;
      if (next->kind == ControlKind::kButton) {
        unit.row = true;
        const int32_t labelWidth = colWidth - ButtonWidth(*next, colWidth, true) - kLayoutGap;
        unit.height = std::max(kLabelLine * LabelLines(c.text, labelWidth), ny);
      } else {
        unit.stretch = Stretches(next->kind);
        unit.height = kLabelLine * LabelLines(c.text, colWidth) + kLayoutGap + ny;
      }
      ++i;
    } else {
      unit.stretch = Stretches(c.kind);
      unit.height = label ? kLabelLine * LabelLines(c.text, colWidth) : cy;
    }
    units.push_back(unit);
  }
  return units;
}

// How many columns filling them unit by unit takes.
int32_t FilledColumns(const std::vector<LayoutUnit>& units, int32_t room) {
  int32_t columns = 1;
  int32_t y = 0;
  for (const LayoutUnit& unit : units) {
    if (y > 0 && y + unit.height > room) {
      ++columns;
      y = 0;
    }
    y += unit.height + kLayoutGap;
  }
  return columns;
}

}  // namespace

void LayOutControls(DialogTemplate& dialog) {
  std::vector<ControlTemplate*> controls;
  for (ControlTemplate& c : dialog.controls)
    if (c.cx <= 0) controls.push_back(&c);
  if (controls.empty()) return;
  const int32_t room = std::max(dialog.height - 2 * kLayoutMargin, 1);
  constexpr int32_t kNarrowest = 10;
  const auto widthOf = [&dialog](int32_t columns) {
    return (dialog.width - 2 * kLayoutMargin - (columns - 1) * kLayoutGap) / columns;
  };
  // As few columns as hold the units, each unit whole in one column; more columns make the
  // labels wrap, so the count is found again at each width. Buttons, check boxes and radio
  // buttons do not wrap: no more columns than leave the widest of them its text, the template
  // growing in height instead.
  int32_t most = std::clamp<int32_t>(static_cast<int32_t>(controls.size()), 1, 8);
  int32_t widest = 0;
  for (const ControlTemplate* c : controls) {
    if (c->kind == ControlKind::kCheckBox || c->kind == ControlKind::kRadioButton)
      widest = std::max(widest, TextWidth(c->text) + kMarkWidth);
    else if (c->kind == ControlKind::kButton)
      widest = std::max(widest, TextWidth(c->text) + kButtonFrame);
  }
  while (most > 1 && widthOf(most) < widest) --most;
  int32_t columns = 1;
  std::vector<LayoutUnit> units = LayoutUnits(controls, std::max(widthOf(columns), kNarrowest));
  while (columns < most && widthOf(columns + 1) >= kNarrowest &&
         FilledColumns(units, room) > columns) {
    ++columns;
    units = LayoutUnits(controls, widthOf(columns));
  }
  const int32_t colWidth = std::max(widthOf(columns), kNarrowest);

  // The columns' units, then each column's spare height shared by its lists and trees.
  std::vector<std::vector<LayoutUnit*>> placed(1);
  int32_t y = 0;
  for (LayoutUnit& unit : units) {
    if (y > 0 && y + unit.height > room && static_cast<int32_t>(placed.size()) < columns) {
      placed.emplace_back();
      y = 0;
    }
    placed.back().push_back(&unit);
    y += unit.height + kLayoutGap;
  }
  int32_t bottom = 0;
  int32_t x = kLayoutMargin;
  for (const std::vector<LayoutUnit*>& column : placed) {
    int32_t used = -kLayoutGap;
    int32_t stretching = 0;
    for (const LayoutUnit* unit : column) {
      used += unit->height + kLayoutGap;
      if (unit->stretch) ++stretching;
    }
    int32_t spare = std::max(room - used, 0);
    y = kLayoutMargin;
    for (LayoutUnit* unit : column) {
      if (unit->stretch && stretching > 0) {
        const int32_t more = spare / stretching;
        unit->height += more;
        spare -= more;
        --stretching;
      }
      ControlTemplate& first = *controls[unit->first];
      if (unit->count == 1) {
        int32_t cx = 0;
        int32_t cy = 0;
        DefaultSize(first.kind, &cx, &cy);
        first.x = x;
        first.y = y;
        first.cx = first.kind == ControlKind::kButton ? ButtonWidth(first, colWidth, false)
                   : cx                               ? std::min(cx, colWidth)
                                                      : colWidth;
        first.cy = unit->height;
      } else {
        ControlTemplate& named = *controls[unit->first + 1];
        first.x = x;
        first.y = y;
        if (unit->row) {
          named.cx = ButtonWidth(named, colWidth, true);
          named.cy = unit->height;
          first.cx = std::max(colWidth - named.cx - kLayoutGap, 1);
          first.cy = unit->height;
          named.x = x + first.cx + kLayoutGap;
          named.y = y;
        } else {
          int32_t cx = 0;
          int32_t cy = 0;
          DefaultSize(named.kind, &cx, &cy);
          first.cx = colWidth;
          first.cy = kLabelLine * LabelLines(first.text, colWidth);
          named.x = x;
          named.y = y + first.cy + kLayoutGap;
          named.cx = cx ? std::min(cx, colWidth) : colWidth;
          named.cy = unit->height - first.cy - kLayoutGap;
        }
      }
      bottom = std::max(bottom, y + unit->height);
      y += unit->height + kLayoutGap;
    }
    x += colWidth + kLayoutGap;
  }
  // Too many controls for the width's columns: the template grows to show the last ones.
  if (bottom > dialog.height) dialog.height = bottom + kLayoutMargin;
}

bool ParseResources(std::string_view text, const std::string& origin, ResourceSet& out,
                    std::string* error) {
  try {
    ResourceSet set;
    set.name = out.name;
    Parser parser(Tokenize(text));
    parser.File(set);
    out = std::move(set);
    return true;
  } catch (const Fault& fault) {
    if (error) *error = origin + ":" + std::to_string(fault.line) + ": " + fault.message;
    return false;
  }
}

}  // namespace winkit
