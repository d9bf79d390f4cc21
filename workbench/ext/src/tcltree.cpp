/*
 * Puts three kinds of tree behind script options: plain text items, items that stand for models,
 * and items with a check state. Setters read Tcl lists word by word, and getters build text from
 * the tree, quoted by Tcl's list code or by MrvBracedWord. Item and selection changes made through
 * the setters run under a CQuiet, which the selection handlers test, so a script's own change does
 * not run its selection command. Clicks and keys come without one and do run the commands. The
 * root item kTreeRoot doubles as the answer for no item found.
 */
#include "mvplugin/tcltree.h"

#include <tcl.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <cstdlib>
#include <cstring>

#include "hostcommon/ateler.h"
#include "hostcommon/interfaces.h"
#include "hostcommon/models.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/tclwndinterp.h"
#include "nubbase/format.h"

namespace {

constexpr uint32_t kTreeStyle = 0x50831037;
constexpr uint32_t kObjTreeStyle = 0x50830033;
const QRect kTreeRect(20, 20, 10, 30);  // left 20, top 20, right 30, bottom 50
constexpr winkit::Color kGreen = winkit::Rgb(0, 255, 0);
constexpr winkit::Color kRed = winkit::Rgb(255, 0, 0);

// The words of a Tcl list; false when it is no list.
bool WordsOf(Tcl_Obj* list, std::vector<std::string>& words) { return MrvTextsOfList(list, words); }

// The word after position i of an option scan, when there is one.
const std::string* ValueAfter(const std::vector<std::string>& words, size_t& i) {
  // Stepping i onto the value keeps the caller's loop from reading that value as an option. At the
  // last word i stays where it is, and null reports the missing value.
  if (i + 1 >= words.size()) return nullptr;
  return &words[++i];
}

// A Tcl list of the words as its string form.
std::string ListText(const std::vector<std::string>& words) {
  Tcl_Obj* list = MrvListOfTexts(words);
  // The reference keeps the list alive while it is read. Dropping it may free the list and its
  // string, which is why the text is copied out first.
  Tcl_IncrRefCount(list);
  std::string text = Tcl_GetString(list);
  Tcl_DecrRefCount(list);
  return text;
}

// One answer a tree item, in answer order, each the list of the words wordsOf gives.
template <class WordsOf>
std::vector<std::string> ItemAnswers(const winkit::TreeCtrl* tree, WordsOf wordsOf) {
  std::vector<std::string> out;
  if (!tree) return out;
  for (winkit::TreeItem item : MrvTreeAnswerOrder(*tree)) out.push_back(ListText(wordsOf(item)));
  return out;
}

// Goes through a list of one model and takes its first word; a list that yields no word gives
// empty text.
std::string ModelId(IStdModel* model) {
  Tcl_Obj* ids = MrvModelIdList({model});
  Tcl_IncrRefCount(ids);
  std::vector<std::string> words;
  MrvTextsOfList(ids, words);
  Tcl_DecrRefCount(ids);
  return words.empty() ? std::string() : words[0];
}

std::string Utf8Name(IStdModel* model) {
  return nub::ToUtf8(nub::FromWide(WkxGetModelName(model)));
}

// The control's selection changes (the tree control's own selection model, not the one
// QTreeWidget was made with).
template <class F>
void ConnectSelection(winkit::TreeCtrl& tree, F changed) {
  // The tree is the connection's context object, so Qt drops the connection together with the
  // tree. Whatever the callback captures must live until then.
  QObject::connect(tree.selectionModel(), &QItemSelectionModel::selectionChanged, &tree,
                   [changed](const QItemSelection&, const QItemSelection&) { changed(); });
}

// Lines at the root: top-level items get their expand buttons.
void ShowTreeStyle(winkit::TreeCtrl* tree, uint32_t style) {
  if (!tree) return;
  tree->setRootIsDecorated((style & mrvstyle::kTreeLinesAtRoot) != 0);
  tree->viewport()->update();
}

Qt::Alignment HeaderAlignment(int align) {
  switch (align) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// The check tree's control: a click on an item's box or label and the space key flip the item.
class CCheckTreeCtrl : public winkit::TreeCtrl {
 public:
  CCheckTreeCtrl(QWidget* parent, CTclTreeCheck& owner) : TreeCtrl(parent), owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The base class handles the press first, so any selection change it makes, with its script,
    // comes before the toggle. The hit test then sees the tree as that script left it.
    TreeCtrl::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    Hit hit = HitTest(event->position().toPoint());
    if (hit.item != winkit::kTreeRoot &&
        (hit.where == HitWhere::kIcon || hit.where == HitWhere::kLabel))
      owner_.UserToggle(hit.item);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Space && Caret() != winkit::kTreeRoot) {
      // The key is used up here, so the base class does not act on it as well.
      owner_.UserToggle(Caret());
      return;
    }
    TreeCtrl::keyPressEvent(event);
  }

 private:
  CTclTreeCheck& owner_;
};

}  // namespace

QImage MrvWorkbenchImageStrip() {
  IAtelerImage* images = WkxGetAtelerImageInterface();
  IAtelerImageList* list = images ? images->GetImageList() : nullptr;
  const int count = list ? list->GetCount() : 0;
  // At least one cell is made, so that without any picture the strip is still a valid, transparent
  // 16 by 16 image.
  QImage strip(16 * std::max(count, 1), 16, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  std::uint32_t pixels[256];
  for (int i = 0; i < count; ++i) {
    // A picture that cannot be read leaves its cell transparent but keeps its place, so the later
    // indices still match the image list.
    if (!list->GetPixels(i, pixels)) continue;
    // Picture i starts at x = 16 * i. For i = 2, pixels[19] is x = 3, y = 1 in the picture and
    // lands at (35, 1) in the strip.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) strip.setPixel(16 * i + x, y, pixels[16 * y + x]);
  }
  return strip;
}

// Makes text a single list word, in braces whenever they can hold it. That needs text without a
// backslash whose own braces balance and do not close early: "a b" gives "{a b}" and empty text
// gives "{}". "a}{b" has as many opening as closing braces but dips to depth -1, so it takes the
// fallback, which escapes with backslashes instead.
std::string MrvBracedWord(const std::string& text) {
  int depth = 0;
  bool braceable = true;
  for (char c : text) {
    if (c == '\\') braceable = false;
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) braceable = false;
    if (!braceable) break;
  }
  if (braceable && depth == 0) return "{" + text + "}";
  int flags = 0;
  const int size = Tcl_ScanElement(text.c_str(), &flags);
  // Tcl_ScanElement gives an upper bound that leaves out the closing NUL, hence the extra byte.
  // The resize below cuts the text to the length really written.
  std::string out(static_cast<size_t>(size) + 1, '\0');
  const int written = Tcl_ConvertElement(text.c_str(), out.data(), flags | TCL_DONT_USE_BRACES);
  out.resize(static_cast<size_t>(written));
  return out;
}

// Reads one header element. The column starts from its defaults with its place in the list as its
// number; unknown words are skipped, and an option without a value changes nothing. At index 2,
// "-name Size -w 80" gives column 2, name Size and width 80. An element that is no list gives
// false and leaves column untouched.
bool MrvReadTreeColumn(Tcl_Obj* element, int index, CTclTreeColumn& column) {
  std::vector<std::string> words;
  if (!WordsOf(element, words)) return false;
  column = CTclTreeColumn{};
  column.col = index;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const std::string* value = nullptr;
    if (word == "-col" || word == "-name" || word == "-w" || word == "-align")
      value = ValueAfter(words, i);
    if (!value) continue;
    // atoi turns text that is no number into 0, so such a -col names the first column.
    if (word == "-col") column.col = std::atoi(value->c_str());
    if (word == "-name") column.name = *value;
    if (word == "-w") column.width = std::atoi(value->c_str());
    if (word == "-align") column.align = std::atoi(value->c_str());
  }
  return true;
}

// The test refuses each item, so the search runs through the whole tree instead of stopping at a
// match. The visits are then returned in reverse, and this is the order in which ItemAnswers
// reports items.
std::vector<winkit::TreeItem> MrvTreeAnswerOrder(const winkit::TreeCtrl& tree) {
  std::vector<winkit::TreeItem> visits;
  MrvTreeFind(tree, winkit::kTreeRoot, [&](winkit::TreeItem item) {
    visits.push_back(item);
    return false;
  });
  return {visits.rbegin(), visits.rend()};
}

// ---- Tree

CTclTree::CTclTree(IStdTclEnv* env) : CTclTree(env, kTreeStyle) {}

CTclTree::CTclTree(IStdTclEnv* env, uint32_t style) : CTclWnd(env, style, 0, kTreeRect) {}

QWidget* CTclTree::MakeControl(QWidget* parent) {
  auto* tree = new winkit::TreeCtrl(parent);
  tree->setDragEnabled(false);
  tree->setAcceptDrops(false);
  tree->setDragDropMode(QAbstractItemView::NoDragDrop);
  // A script sizes the columns itself ("-headers ... -w"), and the last one fills the tree.
  tree->header()->setSectionResizeMode(QHeaderView::Interactive);
  tree->header()->setStretchLastSection(true);
  ConnectSelection(*tree, [this] {
    // Tested when the signal arrives, so it covers the changes a setter makes while its CQuiet
    // lives.
    if (!IsQuiet()) OnSelChanged();
  });
  return tree;
}

void CTclTree::ApplyStyle() { ShowTreeStyle(GetTree(), GetStyle()); }

void CTclTree::DescribeOwn(std::string& out) const {
  out += " -type " + MrvBracedWord(GetType()) + " -sort " + GetSort();
  // Quoted twice: ListText makes each item one word of the list, and MrvBracedWord makes the whole
  // list one word of the description.
  out += " -insert " + MrvBracedWord(ListText(GetInsert()));
}

void CTclTree::OnSelChanged() { RunScript(m_selChangeCmd); }

void CTclTree::ShowColumns() {
  winkit::TreeCtrl* tree = GetTree();
  // Without columns the header keeps the state it has.
  if (!tree || m_columns.empty()) return;
  tree->setHeaderHidden(false);
  // The count is set before the loop, because a width can be set just for a section that exists.
  tree->setColumnCount(static_cast<int>(m_columns.size()));
  tree->header()->setSectionResizeMode(QHeaderView::Interactive);
  tree->header()->setStretchLastSection(true);
  QTreeWidgetItem* header = tree->headerItem();
  for (size_t i = 0; i < m_columns.size(); ++i) {
    const int c = static_cast<int>(i);
    header->setText(c, QString::fromStdString(m_columns[i].name));
    header->setTextAlignment(c, HeaderAlignment(m_columns[i].align));
    tree->setColumnWidth(c, m_columns[i].width);
  }
}

// A column numbered 0 replaces the first entry, and any other number adds an entry at the end, so
// places follow the order of the list and not the numbers. On a tree without columns, the elements
// "-name A" and "-name B" get the numbers 0 and 1 and give the columns A and B. Elements that are
// no list are skipped.
void CTclTree::SetHeaders(Tcl_Interp* /*interp*/, Tcl_Obj* list) {
  int count = 0;
  Tcl_Obj** elements = nullptr;
  if (Tcl_ListObjGetElements(nullptr, list, &count, &elements) != TCL_OK) return;
  for (int n = 0; n < count; ++n) {
    CTclTreeColumn column;
    if (!MrvReadTreeColumn(elements[n], n, column)) continue;
    if (column.col == 0) {
      if (m_columns.empty()) m_columns.emplace_back();
      m_columns[0] = column;
    } else {
      m_columns.push_back(column);
    }
  }
  ShowColumns();
}

std::vector<std::string> CTclTree::GetHeaders() const {
  std::vector<std::string> out;
  winkit::TreeCtrl* tree = GetTree();
  if (!tree || !GetShow()) return out;
  // The width is asked of the control, since the user can drag a column after "-w" was applied.
  // Name and alignment come from the stored column.
  for (size_t i = 0; i < m_columns.size(); ++i)
    out.push_back(ListText({"-name", m_columns[i].name, "-w",
                            std::to_string(tree->columnWidth(static_cast<int>(i))), "-align",
                            std::to_string(m_columns[i].align)}));
  return out;
}

// In m_listStyle the words are added to what is set: a word left out clears nothing there. Unknown
// words are ignored.
void CTclTree::SetType(Tcl_Interp* /*interp*/, Tcl_Obj* value) {
  std::vector<std::string> words;
  if (!WordsOf(value, words)) return;
  for (const std::string& word : words) {
    if (word == "linesatroot") ChangeStyle(0, mrvstyle::kTreeLinesAtRoot);
    if (word == "linesbetweenitems") m_listStyle |= mrvstyle::kTreeLinesBetweenItems;
    if (word == "linesbetweencolumns") m_listStyle |= mrvstyle::kTreeLinesBetweenColumns;
  }
  ApplyStyle();
}

// Each word brings its own space, so an answer that is not empty ends in one.
std::string CTclTree::GetType() const {
  std::string out;
  if (GetStyle() & mrvstyle::kTreeLinesAtRoot) out += "linesatroot ";
  if (m_listStyle & mrvstyle::kTreeLinesBetweenItems) out += "linesbetweenitems ";
  if (m_listStyle & mrvstyle::kTreeLinesBetweenColumns) out += "linesbetweencolumns ";
  return out;
}

winkit::TreeItem CTclTree::InsertText(const std::string& text, int image, winkit::TreeItem parent) {
  winkit::TreeCtrl* tree = GetTree();
  if (!tree) return winkit::kTreeRoot;
  return m_bSort ? tree->InsertItemSorted(text, image, image, parent)
                 : tree->InsertItem(text, image, image, parent);
}

// An empty list clears the tree; otherwise each element can add one item. The parent and image
// options must stand before "-text", because that option takes the next word as the item's text
// and all the rest as further columns, and so ends the element. An element without "-text" adds
// nothing.
void CTclTree::SetInsert(Tcl_Interp* /*interp*/, Tcl_Obj* list) {
  winkit::TreeCtrl* tree = GetTree();
  int count = 0;
  Tcl_Obj** elements = nullptr;
  if (!tree || Tcl_ListObjGetElements(nullptr, list, &count, &elements) != TCL_OK) return;
  CQuiet quiet(*this);
  if (count == 0) {
    tree->DeleteAllItems();
    return;
  }
  for (int n = 0; n < count; ++n) {
    std::vector<std::string> words;
    if (!WordsOf(elements[n], words)) continue;
    winkit::TreeItem parent = winkit::kTreeRoot;
    int image = -1;
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& word = words[i];
      if (word == "-text") {
        if (i + 1 >= words.size()) break;
        winkit::TreeItem item = InsertText(words[i + 1], image, parent);
        // Column 0 got its text from the insertion, so the rest start at column 1. With "-text" at
        // i = 2, word 4 goes to column 1 and word 5 to column 2.
        for (size_t c = i + 2; c < words.size(); ++c)
          tree->SetItemText(item, static_cast<int>(c - i - 1), words[c]);
        break;
      }
      const std::string* value = nullptr;
      if (word == "-parentitem" || word == "-imageindex") value = ValueAfter(words, i);
      if (!value) continue;
      // The parent is looked up by text among the items already there, so parents have to be
      // inserted before their children. When several items share the text, the first one the
      // search meets is used; without a match the new item goes to the top level.
      if (word == "-parentitem")
        parent = MrvTreeFind(*tree, winkit::kTreeRoot,
                             [&](winkit::TreeItem item) { return tree->ItemText(item) == *value; });
      else
        image = std::atoi(value->c_str());
    }
  }
}

std::vector<std::string> CTclTree::GetInsert() const {
  winkit::TreeCtrl* tree = GetTree();
  return ItemAnswers(tree, [tree](winkit::TreeItem item) {
    std::vector<std::string> words;
    winkit::TreeItem parent = tree->Parent(item);
    // A top-level item gets no parent option, which SetInsert reads as the top level again.
    if (parent != winkit::kTreeRoot) {
      words.emplace_back("-parentitem");
      words.push_back(tree->ItemText(parent));
    }
    words.emplace_back("-text");
    words.push_back(tree->ItemText(item));
    for (int c = 1; c < tree->columnCount(); ++c) {
      std::string text = tree->ItemText(item, c);
      // Columns are listed up to the first empty one, which keeps unused trailing columns out of
      // the answer.
      if (text.empty()) break;
      words.push_back(text);
    }
    return words;
  });
}

void CTclTree::SetSelected(const std::string& text) {
  winkit::TreeCtrl* tree = GetTree();
  if (!tree) return;
  CQuiet quiet(*this);
  // The old selection goes before the search, so a text that no item has leaves nothing selected.
  tree->ClearSelection();
  winkit::TreeItem item = MrvTreeFind(
      *tree, winkit::kTreeRoot, [&](winkit::TreeItem i) { return tree->ItemText(i) == text; });
  if (item == winkit::kTreeRoot) return;
  tree->SelectItem(item);
  tree->SetSelected(item, true);
  tree->scrollToItem(tree->currentItem());
}

// With several items selected, the first that SelectedItems lists is the answer.
std::string CTclTree::GetSelected() const {
  winkit::TreeCtrl* tree = GetTree();
  if (!tree) return {};
  std::vector<winkit::TreeItem> selected = tree->SelectedItems();
  return selected.empty() ? std::string() : tree->ItemText(selected.front());
}

// Lays the files side by side as 16 by 16 cells, whose numbers are the image indices of the items.
// An empty list of files keeps the present pictures.
void CTclTree::SetImageList(const std::vector<std::string>& files) {
  winkit::TreeCtrl* tree = GetTree();
  if (!tree || files.empty()) return;
  std::vector<QImage> images;
  for (const std::string& file : files) {
    QImage image(QString::fromStdString(file));
    // A file that cannot be loaded takes no cell, so later pictures move down: if the second of
    // three files fails, the third gets index 1.
    if (image.isNull()) continue;
    // QImage's scaling ignores the aspect ratio by default, so a 32 by 16 picture is squeezed to
    // half its width.
    if (image.width() != 16 || image.height() != 16) image = image.scaled(16, 16);
    images.push_back(image.convertToFormat(QImage::Format_ARGB32));
  }
  QImage strip(16 * static_cast<int>(std::max<size_t>(images.size(), 1)), 16,
               QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  for (size_t i = 0; i < images.size(); ++i)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        strip.setPixel(16 * static_cast<int>(i) + x, y, images[i].pixel(x, y));
  tree->SetImages(images.empty() ? QImage() : strip, kGreen);
}

// ---- ObjTree

CTclObjTree::CTclObjTree(IStdTclEnv* env) : CTclTree(env, kObjTreeStyle) {}

QWidget* CTclObjTree::MakeControl(QWidget* parent) {
  // The cast holds because the base class makes a winkit::TreeCtrl, and it must go on doing so.
  auto* tree = static_cast<winkit::TreeCtrl*>(CTclTree::MakeControl(parent));
  tree->SetMultipleSelection(true);
  tree->SetImages(MrvWorkbenchImageStrip(), kGreen);
  tree->onExpanded = [this](winkit::TreeItem item, bool) { UpdateFolderImage(item); };
  return tree;
}

// Item data is a 1-based place in m_models, which leaves 0 for an item without a model: data 1 is
// At(0). Data past the end gives null too.
IStdModel* CTclObjTree::ModelOf(winkit::TreeItem item) const {
  winkit::TreeCtrl* tree = GetTree();
  const uint64_t data = tree ? tree->ItemData(item) : 0;
  return data > 0 && data <= m_models.Size() ? m_models.At(static_cast<size_t>(data - 1)) : nullptr;
}

// Pictures 4 and 5 are a pair chosen by the item's expansion, whichever of them the model names: a
// model that gives 4 on a collapsed item is shown with 5. A model that answers -1 gets picture 0.
void CTclObjTree::UpdateFolderImage(winkit::TreeItem item) {
  winkit::TreeCtrl* tree = GetTree();
  IStdModel* model = ModelOf(item);
  if (!tree || !model) return;
  int image = model->GetImage();
  if (image == -1) image = 0;
  if (image == 4 || image == 5) image = tree->IsExpanded(item) ? 4 : 5;
  tree->SetItemImage(item, image, image);
}

// Each element names a model by its handle, with a parent model if wanted, in either order. Unlike
// SetInsert, an empty list leaves the tree as it is. An element whose model is missing or not
// found is skipped.
void CTclObjTree::SetInsertModel(Tcl_Interp* interp, Tcl_Obj* list) {
  winkit::TreeCtrl* tree = GetTree();
  int count = 0;
  Tcl_Obj** elements = nullptr;
  if (!tree || Tcl_ListObjGetElements(nullptr, list, &count, &elements) != TCL_OK) return;
  CQuiet quiet(*this);
  for (int n = 0; n < count; ++n) {
    std::vector<std::string> words;
    if (!WordsOf(elements[n], words)) continue;
    IStdModel* parentModel = nullptr;
    IStdModel* model = nullptr;
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& word = words[i];
      const std::string* value = nullptr;
      if (word == "-parentmodel" || word == "-modelitem") value = ValueAfter(words, i);
      if (!value) continue;
      IStdModel* named = TsoModelOfTclHandle(interp, value->c_str());
      if (word == "-parentmodel")
        parentModel = named;
      else
        model = named;
    }
    if (!model) continue;
    winkit::TreeItem parent = winkit::kTreeRoot;
    // The parent is found by its model pointer among the items present. If it has none yet, the
    // new item lands at the top level, so parents come first.
    if (parentModel)
      parent = MrvTreeFind(*tree, winkit::kTreeRoot,
                           [&](winkit::TreeItem item) { return ModelOf(item) == parentModel; });
    // The model is stored before the item data is set, because the new size is the 1-based place
    // that ModelOf reads. With two models stored, the third gives data 3 and is found at At(2).
    // This needs stored models to keep their places while items refer to them.
    m_models.Add(model);
    winkit::TreeItem item = InsertText(Utf8Name(model), 0, parent);
    tree->SetItemData(item, m_models.Size());
    // Replaces the picture 0 given at insertion, and needs the item data just set to find the
    // model.
    UpdateFolderImage(item);
  }
}

std::vector<std::string> CTclObjTree::GetInsertModel() const {
  winkit::TreeCtrl* tree = GetTree();
  return ItemAnswers(tree, [this, tree](winkit::TreeItem item) {
    std::vector<std::string> words;
    if (IStdModel* parent = ModelOf(tree->Parent(item))) {
      words.emplace_back("-parent");
      words.push_back(ModelId(parent));
    }
    words.emplace_back("-modelitem");
    words.push_back(ModelId(ModelOf(item)));
    return words;
  });
}

void CTclObjTree::DescribeOwn(std::string& out) const {
  out += " -type " + MrvBracedWord(GetType()) + " -sort " + GetSort();
  out += " -insertmodel " + MrvBracedWord(ListText(GetInsertModel()));
}

// Adds to the selection already there instead of replacing it, and selects every item of a model
// that was inserted more than once.
void CTclObjTree::SetSelectedModels(const std::vector<IStdModel*>& models) {
  winkit::TreeCtrl* tree = GetTree();
  if (!tree) return;
  CQuiet quiet(*this);
  for (IStdModel* model : models)
    MrvTreePreOrder(*tree, winkit::kTreeRoot, [&](winkit::TreeItem item) {
      if (ModelOf(item) == model) tree->SetSelected(item, true);
    });
}

// Items without a model are left out, and no reference is added to the models returned.
std::vector<IStdModel*> CTclObjTree::GetSelectedModels() const {
  std::vector<IStdModel*> out;
  winkit::TreeCtrl* tree = GetTree();
  if (!tree) return out;
  for (winkit::TreeItem item : tree->SelectedItems())
    if (IStdModel* model = ModelOf(item)) out.push_back(model);
  return out;
}

// ---- TreeCheck

CTclTreeCheck::CTclTreeCheck(IStdTclEnv* env) : CTclWnd(env, kObjTreeStyle, 0, kTreeRect) {}

QWidget* CTclTreeCheck::MakeControl(QWidget* parent) {
  // The control keeps a reference to this object and calls it on clicks and keys, so it must not
  // outlive it.
  auto* tree = new CCheckTreeCtrl(parent, *this);
  tree->setDragEnabled(false);
  tree->setAcceptDrops(false);
  tree->setDragDropMode(QAbstractItemView::NoDragDrop);
  tree->header()->setSectionResizeMode(QHeaderView::Interactive);
  tree->header()->setStretchLastSection(true);
  tree->SetImages(QImage(QString::fromStdString(MrvResource("1001.png"))), kRed);
  ConnectSelection(*tree, [this] {
    if (!IsQuiet()) OnSelChanged();
  });
  return tree;
}

void CTclTreeCheck::ApplyStyle() { ShowTreeStyle(GetTree(), GetStyle()); }

// Goes down one level for each text, taking the first child that has it: {"A", "B"} finds A at the
// top level and then B among A's children. A path that breaks off gives kTreeRoot, as an empty
// path does, so callers cannot tell the two apart.
winkit::TreeItem CTclTreeCheck::FindPath(const std::vector<std::string>& path) const {
  winkit::TreeCtrl* tree = GetTree();
  if (!tree) return winkit::kTreeRoot;
  winkit::TreeItem current = winkit::kTreeRoot;
  for (const std::string& text : path) {
    winkit::TreeItem child = tree->FirstChild(current);
    while (child != winkit::kTreeRoot && tree->ItemText(child) != text)
      child = tree->NextSibling(child);
    if (child == winkit::kTreeRoot) return winkit::kTreeRoot;
    current = child;
  }
  return current;
}

// The picture is itself the check state: 1 is checked and anything else is not. The image strip
// must therefore keep its first two cells in this order.
bool CTclTreeCheck::IsChecked(winkit::TreeItem item) const {
  winkit::TreeCtrl* tree = GetTree();
  return tree && tree->ItemImage(item, false) == 1;
}

void CTclTreeCheck::SetChecked(winkit::TreeItem item, bool checked) {
  if (winkit::TreeCtrl* tree = GetTree())
    tree->SetItemImage(item, checked ? 1 : 0, checked ? 1 : 0);
}

// Climbs to the root and puts each text in front, so the path reads from the top level down, as
// FindPath expects it. An item with an earlier sibling of the same text has that sibling's path.
std::vector<std::string> CTclTreeCheck::PathOf(winkit::TreeItem item) const {
  std::vector<std::string> path;
  winkit::TreeCtrl* tree = GetTree();
  for (; tree && item != winkit::kTreeRoot; item = tree->Parent(item))
    path.insert(path.begin(), tree->ItemText(item));
  return path;
}

// The first word is the state, the last is the new item's text, and those between are the path of
// its parent. "check A B" puts a checked B under A. No words at all clear the tree, and a first
// word other than "check" gives an unchecked item.
void CTclTreeCheck::Insert(const std::vector<std::string>& words) {
  winkit::TreeCtrl* tree = GetTree();
  if (!tree) return;
  CQuiet quiet(*this);
  if (words.empty()) {
    tree->DeleteAllItems();
    return;
  }
  const bool checked = words.front() == "check";
  winkit::TreeItem parent = winkit::kTreeRoot;
  std::string text;
  if (words.size() > 1) {
    // For "check B" the path is empty, so B goes to the top level; so does an item whose parent
    // path is not found.
    parent = FindPath({words.begin() + 1, words.end() - 1});
    text = words.back();
  }
  winkit::TreeItem item = tree->InsertItem(text, checked ? 1 : 0, checked ? 1 : 0, parent);
  tree->SetItemData(item, 0);
}

// Leaves out the leading mode word. Empty input gives kTreeRoot, and the callers' test for that is
// what lets them read words.front() afterwards.
winkit::TreeItem CTclTreeCheck::ItemAfterMode(const std::vector<std::string>& words) const {
  return words.empty() ? winkit::kTreeRoot : FindPath({words.begin() + 1, words.end()});
}

void CTclTreeCheck::Toggle(const std::vector<std::string>& words) {
  winkit::TreeCtrl* tree = GetTree();
  winkit::TreeItem item = ItemAfterMode(words);
  if (!tree || item == winkit::kTreeRoot) return;
  CQuiet quiet(*this);
  // The mode "node" flips this one item. Any other mode keeps the item's own state and copies it
  // to the items below.
  if (words.front() == "node") {
    SetChecked(item, !IsChecked(item));
    return;
  }
  const bool checked = IsChecked(item);
  MrvTreePreOrder(*tree, item, [&](winkit::TreeItem below) { SetChecked(below, checked); });
}

void CTclTreeCheck::ExpandPath(const std::vector<std::string>& words) {
  winkit::TreeCtrl* tree = GetTree();
  winkit::TreeItem item = ItemAfterMode(words);
  if (!tree || item == winkit::kTreeRoot) return;
  CQuiet quiet(*this);
  // Any mode word other than "expand" collapses the item.
  tree->Expand(item, words.front() == "expand");
}

// One line of text for each item, the state followed by its braced path. An unchecked A with a
// checked child B gives "unchecked {A}" and "checked {A} {B}".
std::vector<std::string> CTclTreeCheck::GetCheckStates() const {
  std::vector<std::string> out;
  winkit::TreeCtrl* tree = GetTree();
  if (!tree) return out;
  MrvTreePreOrder(*tree, winkit::kTreeRoot, [&](winkit::TreeItem item) {
    std::string text = IsChecked(item) ? "checked" : "unchecked";
    for (const std::string& part : PathOf(item)) text += " " + MrvBracedWord(part);
    out.push_back(text);
  });
  return out;
}

void CTclTreeCheck::DescribeOwn(std::string& out) const {
  // One -insert per item, each after its parent: the words make the same tree again.
  winkit::TreeCtrl* tree = GetTree();
  if (!tree) return;
  // Pre-order puts a parent's words before those of its children, which Insert needs because it
  // looks the parent up in the tree built so far.
  MrvTreePreOrder(*tree, winkit::kTreeRoot, [&](winkit::TreeItem item) {
    std::vector<std::string> words = PathOf(item);
    words.insert(words.begin(), IsChecked(item) ? "check" : "uncheck");
    out += " -insert " + MrvBracedWord(ListText(words));
  });
}

void CTclTreeCheck::UserToggle(winkit::TreeItem item) {
  winkit::TreeCtrl* tree = GetTree();
  if (!tree || !tree->Exists(item)) return;
  const bool checked = !IsChecked(item);
  // The picture changes before the command runs, so a script that asks for the check states sees
  // the new one.
  SetChecked(item, checked);
  if (m_checkCmd.empty()) return;
  std::string path;
  // The path is a list of its own, passed as a single argument: B under A gives "{A} {B}". It is
  // complete before the command runs, and the tree is not touched after that.
  for (const std::string& part : PathOf(item))
    path += (path.empty() ? "" : " ") + MrvBracedWord(part);
  RunPrefixed(m_checkCmd, {checked ? "checked" : "unchecked", path});
}

void CTclTreeCheck::OnSelChanged() {
  winkit::TreeCtrl* tree = GetTree();
  if (!tree || m_selChangeCmd.empty()) return;
  std::string path;
  winkit::TreeItem item = tree->Caret();
  // Without a current item the command still runs, with an empty path.
  if (item != winkit::kTreeRoot)
    for (const std::string& part : PathOf(item))
      path += (path.empty() ? "" : " ") + MrvBracedWord(part);
  RunPrefixed(m_selChangeCmd, {path});
}
