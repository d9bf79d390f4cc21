// The resource notation's reader: tokens with their line, then one block at a time.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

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

void LayOutControls(DialogTemplate& dialog) {
  constexpr int32_t kMargin = 7;
  constexpr int32_t kGap = 3;
  const int32_t room = std::max(dialog.height - 2 * kMargin, 1);
  // A column takes whole controls, so it may hold less than its room: the columns are as many as
  // the heights' sum asks for, or as filling them control by control takes when that is more.
  int64_t total = 0;
  int64_t unplaced = 0;
  int64_t filled = 1;
  int32_t fill = kMargin;
  for (const ControlTemplate& c : dialog.controls) {
    if (c.cx > 0) continue;
    ++unplaced;
    int32_t cx = 0;
    int32_t cy = 0;
    DefaultSize(c.kind, &cx, &cy);
    total += cy + kGap;
    if (fill > kMargin && fill + cy > kMargin + room) {
      ++filled;
      fill = kMargin;
    }
    fill += cy + kGap;
  }
  const int64_t bySum =
      std::clamp<int64_t>((total + room - 1) / room, 1, std::clamp<int64_t>(unplaced, 1, 8));
  auto columns = static_cast<int32_t>(std::max(bySum, filled));
  int32_t colWidth = std::max((dialog.width - 2 * kMargin - (columns - 1) * kGap) / columns, 10);
  int32_t x = kMargin;
  int32_t y = kMargin;
  int32_t bottom = 0;
  for (ControlTemplate& c : dialog.controls) {
    if (c.cx > 0) continue;
    int32_t cx = 0;
    int32_t cy = 0;
    DefaultSize(c.kind, &cx, &cy);
    if (y > kMargin && y + cy > kMargin + room && x + 2 * colWidth + kGap <= dialog.width) {
      x += colWidth + kGap;
      y = kMargin;
    }
    c.x = x;
    c.y = y;
    c.cx = cx ? std::min(cx, colWidth) : colWidth;
    c.cy = cy;
    y += cy + kGap;
    bottom = std::max(bottom, c.y + c.cy);
  }
  // Too many controls for the width's columns: the template grows to show the last ones.
  if (bottom > dialog.height) dialog.height = bottom + kMargin;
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
