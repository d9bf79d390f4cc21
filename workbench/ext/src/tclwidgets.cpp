/*
 * Puts Qt controls behind a Tcl-facing widget layer that keeps Windows-like style bits. A widget
 * registers a handle when constructed; CreateWnd then builds the Qt control through the kind's
 * MakeControl and applies text, place, style and visibility. Later changes go through ChangeStyle,
 * or through Recreate where the style decides which control gets built or how its items are
 * ordered. User actions travel back as Qt signals whose handlers run scripts in the widget's Tcl
 * environment, while changes made by code hold those handlers back with CQuiet. Controls that show
 * models keep counted references and store list indexes in their rows.
 */
#include "mvplugin/tclwidgets.h"

#include <tcl.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <memory>

#include "hostcommon/ateler.h"
#include "hostcommon/interfaces.h"
#include "hostcommon/models.h"
#include "mvplugin/tclexec.h"
#include "mvplugin/tclglue.h"
#include "tclbridge/tclbridge.h"
#include "winkit/controls.h"
#include "winkit/dc.h"
#include "winkit/form.h"
#include "winkit/qt_dc.h"

namespace {

// Dialog units of 8-point "MS Sans Serif": 6 pixels a character across, 13 down.
constexpr winkit::DialogUnits kPageUnits{6, 13};

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string U(const QString& text) { return text.toStdString(); }

// Windows rectangles are left, top, right, bottom.
QRect RectOf(int left, int top, int right, int bottom) {
  // QRect wants a width and a height, so the edges are subtracted: 20, 20, 70, 40 becomes a
  // rectangle 50 wide and 20 high at (20, 20).
  return {left, top, right - left, bottom - top};
}

// Where a sorting control puts a new item: after the items that do not sort after it (case
// ignored), as a sorted Windows control does.
int SortedPosition(const std::vector<QString>& shown, const QString& text) {
  // The binary search relies on the shown texts being sorted by this same comparison already,
  // which holds when each item since the last clear was added this way. With "apple" and "Pear"
  // shown, "pear" gets position 2, behind its equal.
  const auto at =
      std::upper_bound(shown.begin(), shown.end(), text, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
      });
  return static_cast<int>(at - shown.begin());
}

// The texts a combo or list shows, in its order.
std::vector<QString> ShownTexts(const QComboBox& combo) {
  std::vector<QString> shown;
  for (int i = 0; i < combo.count(); ++i) shown.push_back(combo.itemText(i));
  return shown;
}
std::vector<QString> ShownTexts(const QListWidget& list) {
  std::vector<QString> shown;
  for (int i = 0; i < list.count(); ++i) shown.push_back(list.item(i)->text());
  return shown;
}

// The row of the first item beginning with the text (case ignored); -1 for none.
template <class Control>
int FindBeginning(const Control& control, const QString& text) {
  // The first match in shown order wins, so the answer can change with sorting. An empty text
  // counts as a beginning of the items and so finds the first row.
  const std::vector<QString> shown = ShownTexts(control);
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i].startsWith(text, Qt::CaseInsensitive)) return static_cast<int>(i);
  return -1;
}

// Adds the item last, or in place when the control sorts; answers its row.
template <class Control>
int AddItem(Control& control, const QString& text, bool sorted) {
  // The row is worked out before the insertion and handed back because a sorted item may land
  // anywhere, and callers attach their data to that row.
  const int row = sorted ? SortedPosition(ShownTexts(control), text) : control.count();
  control.insertItem(row, text);
  return row;
}

// The texts as one Tcl list word.
std::string ListWord(const std::vector<std::string>& items) {
  // A new Tcl object starts with a reference count of zero. Taking one reference here makes the
  // matching decrement below free it.
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(list);
  for (const std::string& item : items)
    Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(item.c_str(), -1));
  // The string belongs to the list object, so it must be turned into the word before the reference
  // is dropped. The list quotes its elements, and TclWord then quotes the list as a whole.
  std::string word = TclWord(Tcl_GetString(list));
  Tcl_DecrRefCount(list);
  return word;
}

// Swallows what a control in design mode must not see.
class DesignFilter : public QObject {
 public:
  using QObject::QObject;
  // Returning true ends delivery, so the control takes no clicks, keys or focus changes. Other
  // events, painting and resizing among them, go on to the control.
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel: return true;
      default: return false;
    }
  }
};

// The fonts owner-drawn lists draw with.
struct KitFonts {
  // Must stay declared before the metrics, which are constructed from it.
  winkit::QtFonts fonts;
  winkit::QtFontMetrics metrics{fonts};
};
KitFonts& Fonts() {
  // Built on the first call and kept until the program ends, so the references given to the lists'
  // drawing setup stay valid for as long as the lists live.
  static KitFonts fonts;
  return fonts;
}

winkit::Color ColorOf(const QColor& c) {
  return winkit::Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue()));
}

std::string NameOf(IStdModel* model) { return U(QString::fromStdWString(WkxGetModelName(model))); }

}  // namespace

int MrvDialogUnitsToPixelsX(int x) { return kPageUnits.X(x); }
int MrvDialogUnitsToPixelsY(int y) { return kPageUnits.Y(y); }

// ---- models

void CTclModelList::Clear() {
  // The references move to a local list first, so code that comes back to this object during a
  // Release finds an empty list and not one that is half released. The clear is needed because a
  // moved-from vector has no guaranteed content.
  std::vector<IStdModel*> models = std::move(m_models);
  m_models.clear();
  for (IStdModel* model : models) model->Release();
}

void CTclModelList::Assign(const std::vector<IStdModel*>& models) {
  // The new models are held before the old ones are let go: the lists may share models.
  std::vector<IStdModel*> old = std::move(m_models);
  m_models.clear();
  for (IStdModel* model : models) Add(model);
  for (IStdModel* model : old) model->Release();
}

// Null models are dropped, so positions here can differ from those in the caller's list. A model
// added twice is held twice and gets two releases.
void CTclModelList::Add(IStdModel* model) {
  if (!model) return;
  model->AddRef();
  m_models.push_back(model);
}

// Elements that yield no model are skipped, so the result may be shorter than the list. No
// reference is taken here for the returned pointers; a holder such as CTclModelList takes its own.
std::vector<IStdModel*> MrvModelsOfHandles(Tcl_Interp* interp, Tcl_Obj* list) {
  std::vector<IStdModel*> models;
  int count = 0;
  Tcl_Obj** elements = nullptr;
  // With no interpreter passed, a malformed list leaves no error message and simply gives an empty
  // result.
  if (!list || Tcl_ListObjGetElements(nullptr, list, &count, &elements) != TCL_OK) return models;
  for (int i = 0; i < count; ++i)
    if (IStdModel* model = TsoModelOfTclHandle(interp, Tcl_GetString(elements[i])))
      models.push_back(model);
  return models;
}

// The new list has a reference count of zero, so it is the caller's to keep or to set as a result.
// Models without a Tcl id are left out, and positions need not match the input.
Tcl_Obj* MrvModelIdList(const std::vector<IStdModel*>& models) {
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  for (IStdModel* model : models) {
    std::string id;
    if (GetModelTclId(model, id) && !id.empty())
      Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(id.c_str(), -1));
  }
  return list;
}

// ---- the Tcl face

CTclWnd::CTclWnd(IStdTclEnv* env, uint32_t style, uint32_t exStyle, QRect defaultRect)
    : m_pEnv(env),
      m_style(style),
      m_exStyle(exStyle),
      m_defaultRect(defaultRect),
      m_handle(mrvtcl::AddHandle(mrvtcl::HandleKind::kWidget, this)) {}

// The handle goes first, so that lookups stop finding an object that is being taken apart; the Tcl
// command, the filter and the control follow.
CTclWnd::~CTclWnd() {
  mrvtcl::RemoveHandle(m_handle);
  if (m_command && m_pCommandInterp) {
    // Deleting a command runs its delete procedure, if it has one, inside the call. The member is
    // cleared beforehand so that such code does not see a command still waiting to be deleted.
    Tcl_Command command = m_command;
    m_command = nullptr;
    Tcl_DeleteCommandFromToken(m_pCommandInterp, command);
  }
  m_designFilter.reset();
  if (QWidget* control = m_wnd.data()) {
    // The kind's own data is gone already: nothing the control says while it goes may reach it.
    control->blockSignals(true);
    delete control;
  }
}

void CTclWnd::SetCommand(Tcl_Interp* interp, Tcl_Command command) {
  m_pCommandInterp = interp;
  m_command = command;
}

// For a command that goes away before the widget: with both fields null the destructor makes no
// attempt to delete it.
void CTclWnd::ForgetCommand() {
  m_pCommandInterp = nullptr;
  m_command = nullptr;
}

// The cast must name CTclWnd, the type under which the constructor registered the pointer, and not
// a derived kind.
CTclWnd* CTclWnd::FromHandle(std::string_view handle) {
  return static_cast<CTclWnd*>(mrvtcl::FindHandle(mrvtcl::HandleKind::kWidget, handle));
}

int CTclWnd::Create(int id, QWidget* parent, Tcl_Interp* /*interp*/, int /*objc*/,
                    Tcl_Obj* const /*objv*/[]) {
  return CreateWnd(id, parent);
}

// The order matters: the control must be stored before Place, SetText and ApplyStyle, which reach
// it through GetWnd. The text starts as the window class name until a caller sets another, and the
// result is 1 in all cases.
int CTclWnd::CreateWnd(int id, QWidget* parent) {
  m_nId = id;
  m_parent = parent;
  QWidget* control = MakeControl(parent);
  m_wnd = control;
  // Lets code that has just a Qt widget get back to its CTclWnd; the radio buttons find the group
  // starts among their siblings this way.
  control->setProperty("mrvHandle", Q(m_handle));
  if (parent) control->setFont(parent->font());
  Place(m_defaultRect);
  SetText(GetWndClass());
  ApplyStyle();
  // Set explicitly either way, because Qt does not show a child that is added to a parent already
  // on screen.
  control->setVisible((m_style & mrvstyle::kVisible) != 0);
  return 1;
}

// Replaces the Qt control by a new one built from the current style. What must survive is read
// into plain values while the old control still exists and put back on the new one; without a
// control there is nothing to do.
void CTclWnd::Recreate() {
  QWidget* old = GetWnd();
  if (!old) return;
  const QRect place = Geometry();
  const bool enabled = GetState();
  const bool shown = GetShow();
  const std::string text = GetName();
  QWidget* parent = m_parent.data();
  QWidget* below = nullptr;  // the control after it in the stacking order
  if (parent) {
    const QObjectList& siblings = parent->children();
    // If the old control is not among the children the index is -1 and the loop is skipped.
    // Children that are not widgets are passed over, since the cast gives null for them.
    const qsizetype at = siblings.indexOf(old);
    for (qsizetype i = at + 1; at >= 0 && i < siblings.size() && !below; ++i)
      below = qobject_cast<QWidget*>(siblings[i]);
  }
  m_designFilter.reset();
  // Deleting a control can change its selection or focus, and this keeps such signals from running
  // scripts.
  old->blockSignals(true);
  delete old;
  CreateWnd(m_nId, parent);
  QWidget* made = GetWnd();
  // A new child goes to the end of its parent's list. For children A, B, C, replacing B first
  // gives A, C, B, and this restores A, B, C. The radio button groups depend on that order. If the
  // old control was last, the new one is in the right place already.
  if (below) made->stackUnder(below);
  // CreateWnd has just given the control its parent's font, so a font chosen through SetBold must
  // be put back after it.
  if (m_font) made->setFont(*m_font);
  SetRect(place);
  SetState(enabled);
  SetShow(shown);
  // The text goes back before the items. A combo of the drop-down-list type is still empty here,
  // so its SetName keeps the text as pending and ReloadItems then selects the matching item.
  SetName(text);
  ReloadItems();
}

void CTclWnd::Enable() { SetState(true); }
void CTclWnd::Disable() { SetState(false); }

// The widget's class decides where its text lives. Check boxes, radio buttons and push buttons
// share the QAbstractButton branch, and a combo that is not editable keeps its text unchanged.
void CTclWnd::SetText(const std::string& text) {
  QWidget* w = GetWnd();
  if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(Q(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(Q(text));
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(Q(text));
  } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->setText(Q(text));
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
    edit->setPlainText(Q(text));
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // While this object lives the combo's handlers see IsQuiet and call no Tcl command, so that a
    // text set by code is not reported as a user's change.
    CQuiet quiet(*this);
    if (combo->isEditable()) combo->setEditText(Q(text));
  } else if (w) {
    w->setWindowTitle(Q(text));  // lists keep a window text nobody sees
  }
}

std::string CTclWnd::GetName() const {
  QWidget* w = GetWnd();
  if (auto* label = qobject_cast<QLabel*>(w)) return U(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return U(button->text());
  if (auto* group = qobject_cast<QGroupBox*>(w)) return U(group->title());
  if (auto* line = qobject_cast<QLineEdit*>(w)) return U(line->text());
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return U(edit->toPlainText());
  if (auto* combo = qobject_cast<QComboBox*>(w)) return U(combo->currentText());
  return w ? U(w->windowTitle()) : std::string();
}

void CTclWnd::SetName(const std::string& text) { SetText(text); }

// Overwrites the given string and also returns a copy of it. Positions and sizes are in pixels: a
// label at its default place gives "-x 20 -y 20 -w 50 -h 20".
std::string CTclWnd::Describe(std::string& out) const {
  out = GetKindName();
  out += " -x " + std::to_string(GetX()) + " -y " + std::to_string(GetY());
  out += " -w " + std::to_string(GetW()) + " -h " + std::to_string(GetH());
  out += " -name " + TclWord(GetName());
  out += GetState() ? " -state 1" : " -state 0";
  DescribeOwn(out);
  return out;
}

// Kinds with options of their own append them here, each with a leading space, because Describe
// puts in no separator.
void CTclWnd::DescribeOwn(std::string& /*out*/) const {}

// The filter's existence is the record of design mode, so repeating a call with the same value
// changes nothing.
void CTclWnd::SetDesignMode(bool on) {
  QWidget* w = GetWnd();
  if (!w) return;
  if (on && !m_designFilter) {
    m_designFilter = std::make_unique<DesignFilter>();
    w->installEventFilter(m_designFilter.get());
    // The page's cursor shows over the control.
    if (m_parent) w->setCursor(m_parent->cursor());
  } else if (!on && m_designFilter) {
    w->removeEventFilter(m_designFilter.get());
    m_designFilter.reset();
    w->unsetCursor();
  }
}

void CTclWnd::Place(const QRect& rect) {
  QWidget* w = GetWnd();
  if (!w) return;
  // A combo's height is that of its box with the list dropped down: the box is one line high,
  // so that it covers nothing below it.
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // The Qt widget gets just the box height, so the full height has to be remembered here for
    // Geometry to answer.
    m_listHeight = rect.height();
    w->setGeometry(rect.x(), rect.y(), rect.width(),
                   std::min(rect.height(), combo->sizeHint().height()));
    return;
  }
  w->setGeometry(rect);
}

QRect CTclWnd::Geometry() const {
  QWidget* w = GetWnd();
  if (!w) return QRect();
  QRect r = w->geometry();
  // Puts the dropped height back in place of the box height. A combo's default rectangle is 130
  // high and stays so when SetX reads it, moves it and places it again; otherwise each move would
  // shrink the remembered height to the box.
  if (qobject_cast<QComboBox*>(w)) r.setHeight(m_listHeight);
  return r;
}

void CTclWnd::SetRect(const QRect& rect) { Place(rect); }

// This and the next three setters take dialog units, while SetRect and the getters work in pixels.
// Moving an edge keeps the size, and changing the size keeps the top left corner.
void CTclWnd::SetX(int x) {
  QRect r = Geometry();
  r.moveLeft(kPageUnits.X(x));
  Place(r);
}

void CTclWnd::SetY(int y) {
  QRect r = Geometry();
  r.moveTop(kPageUnits.Y(y));
  Place(r);
}

void CTclWnd::SetW(int w) {
  QRect r = Geometry();
  r.setWidth(kPageUnits.X(w));
  Place(r);
}

void CTclWnd::SetH(int h) {
  QRect r = Geometry();
  r.setHeight(kPageUnits.Y(h));
  Place(r);
}

int CTclWnd::GetX() const { return Geometry().x(); }
int CTclWnd::GetY() const { return Geometry().y(); }
int CTclWnd::GetW() const { return Geometry().width(); }
int CTclWnd::GetH() const { return Geometry().height(); }

void CTclWnd::SetState(bool enabled) {
  if (QWidget* w = GetWnd()) w->setEnabled(enabled);
}

bool CTclWnd::GetState() const {
  QWidget* w = GetWnd();
  // isEnabled would also be false when just the parent is disabled. This attribute tells whether
  // the control itself was disabled, which is what Recreate has to carry over.
  return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

void CTclWnd::SetShow(bool shown) {
  if (QWidget* w = GetWnd()) w->setVisible(shown);
}

bool CTclWnd::GetShow() const {
  QWidget* w = GetWnd();
  // isVisible would be false for as long as the parent is not on screen. isHidden tells whether
  // this control itself is hidden.
  return w && !w->isHidden();
}

void CTclWnd::SetBold(bool bold) {
  QWidget* w = GetWnd();
  if (!w) return;
  QFont font = w->font();
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  // The copy is kept for Recreate, which would otherwise leave the new control with the parent's
  // font.
  m_font = std::make_unique<QFont>(font);
  w->setFont(font);
}

// An unknown word changes nothing.
void CTclWnd::SetAlign(const std::string& align) {
  uint32_t bits = 0;
  if (align == "left") {
    bits = 0;
  } else if (align == "center") {
    bits = 1;
  } else if (align == "right") {
    bits = 2;
  } else {
    return;
  }
  // The old alignment bits must be cleared first: adding right (2) to center (1) would give 3,
  // which GetAlign answers as "center".
  ChangeStyle(mrvstyle::kAlignMask, bits);
}

std::string CTclWnd::GetAlign() const {
  if (m_style & 1) return "center";
  if (m_style & 2) return "right";
  return "left";
}

void CTclWnd::SetVCenter(bool on) {
  ChangeStyle(mrvstyle::kCenterImage, on ? mrvstyle::kCenterImage : 0);
}

// Removal comes before adding, so a bit named in both ends up set. Before there is a control the
// bits are just stored, and CreateWnd applies them later. Callers whose change needs another
// control call Recreate themselves.
void CTclWnd::ChangeStyle(uint32_t remove, uint32_t add) {
  m_style = (m_style & ~remove) | add;
  if (GetWnd()) ApplyStyle();
}

void CTclWnd::RunScript(const std::string& script) const {
  if (!script.empty()) EvalInEnv(m_pEnv, script);
}

// Calls the command with exactly one argument. Both are passed as ready words, so spaces, brackets
// or dollar signs in the argument are not interpreted; for the same reason the command must be a
// single name, not a name with arguments.
void CTclWnd::CallCommand(const std::string& command, const std::string& argument) const {
  Tcl_Interp* interp = m_pEnv ? m_pEnv->GetInterp() : nullptr;
  if (command.empty() || !interp) return;
  IAtelerTcl* tcl = WkxGetAtelerTclInterface();
  // Each entry into the environment needs the matching LeaveEnv after the call, so nothing in
  // between may return early.
  if (tcl) tcl->EnterEnv(m_pEnv);
  Tcl_Obj* words[2] = {Tcl_NewStringObj(command.c_str(), -1),
                       Tcl_NewStringObj(argument.c_str(), -1)};
  // The new objects have no owner yet, so they are held across the evaluation and let go
  // afterwards.
  for (Tcl_Obj* word : words) Tcl_IncrRefCount(word);
  Tcl_EvalObjv(interp, 2, words, TCL_EVAL_GLOBAL);
  for (Tcl_Obj* word : words) Tcl_DecrRefCount(word);
  if (tcl) tcl->LeaveEnv(m_pEnv);
}

void CTclWnd::RunPrefixed(const std::string& prefix, const std::vector<std::string>& words) const {
  if (prefix.empty()) return;
  // The prefix goes in unquoted and may itself hold several words, unlike the command in
  // CallCommand. With the prefix "show a" and the word "x y", the script calls show with two
  // arguments, a and x y.
  std::string script = prefix;
  for (const std::string& word : words) script += ' ' + TclWord(word);
  EvalInEnv(m_pEnv, script);
}

// ---- labels and images

CTclStatic::CTclStatic(IStdTclEnv* env, bool image)
    : CTclWnd(env, 0x50000200, 0, RectOf(20, 20, 70, 40)), m_bImage(image) {}

QWidget* CTclStatic::MakeControl(QWidget* parent) { return new QLabel(parent); }

void CTclStatic::ApplyStyle() {
  auto* label = qobject_cast<QLabel*>(GetWnd());
  if (!label) return;
  const uint32_t style = GetStyle();
  Qt::Alignment align = Qt::AlignLeft;
  // The picture types are compared as whole values of the low four bits before the single
  // alignment bits are tested, because those values use the same bits. Going from an icon to an
  // image adds the new type to the old one: with the Windows values, 3 | 0xE is 0xF, hence the
  // third comparison.
  const uint32_t type = style & 0xF;
  if (type == mrvstyle::kStaticIcon || type == mrvstyle::kStaticBitmap || type == 0xF) {
    align = Qt::AlignHCenter;
  } else if (style & 1) {
    align = Qt::AlignHCenter;
  } else if (style & 2) {
    align = Qt::AlignRight;
  }
  align |= (style & mrvstyle::kCenterImage) ? Qt::AlignVCenter : Qt::AlignTop;
  label->setAlignment(align);
}

// A label shows either an image or an icon, so each setter clears the other's name. The style is
// changed before the picture is shown.
void CTclStatic::SetImageFile(const std::string& file) {
  m_imageFile = file;
  m_iconFile.clear();
  ChangeStyle(0, mrvstyle::kStaticBitmap | mrvstyle::kCenterImage);
  ShowPicture();
}

void CTclStatic::SetIconFile(const std::string& name) {
  m_iconFile = name;
  m_imageFile.clear();
  // Icons lose the vertical centering and sit at the top, where image files are centered.
  ChangeStyle(mrvstyle::kCenterImage, mrvstyle::kStaticIcon);
  ShowPicture();
}

void CTclStatic::ShowPicture() {
  auto* label = qobject_cast<QLabel*>(GetWnd());
  if (!label) return;
  QPixmap picture;
  if (!m_imageFile.empty()) {
    // Stretched to the control's size.
    QPixmap file(Q(m_imageFile));
    // Uses the label's size at the time of this call and does not keep the proportions. A file
    // that cannot be read leaves the picture empty.
    if (!file.isNull()) picture = file.scaled(label->size());
  } else if (!m_iconFile.empty()) {
    static const std::pair<const char*, QStyle::StandardPixmap> kSystem[] = {
        {"error", QStyle::SP_MessageBoxCritical},
        {"warning", QStyle::SP_MessageBoxWarning},
        {"information", QStyle::SP_MessageBoxInformation},
        {"question", QStyle::SP_MessageBoxQuestion}};
    bool system = false;
    for (const auto& [name, which] : kSystem) {
      // The names must match exactly. Anything else is taken as a file name, so a picture file
      // called just "error" cannot be reached under that name.
      if (m_iconFile != name) continue;
      system = true;
      picture = label->style()->standardIcon(which).pixmap(32, 32);
    }
    if (!system) picture = QPixmap(Q(m_iconFile));  // at its own size
  }
  // An empty picture is set as well, which takes away what the label showed before.
  label->setPixmap(picture);
}

void CTclStatic::DescribeOwn(std::string& out) const {
  if (!m_imageFile.empty()) out += " -imagefile " + TclWord(m_imageFile);
  if (!m_iconFile.empty()) out += " -iconfile " + TclWord(m_iconFile);
}

// ---- group boxes

CTclGroupBox::CTclGroupBox(IStdTclEnv* env) : CTclWnd(env, 0x50000007, 0, RectOf(20, 20, 70, 40)) {}

QWidget* CTclGroupBox::MakeControl(QWidget* parent) { return new QGroupBox(parent); }

// ---- edit fields

CTclEdit::CTclEdit(IStdTclEnv* env)
    : CTclWnd(env, 0x50830080, mrvstyle::kExClientEdge, RectOf(20, 20, 70, 40)) {}

QWidget* CTclEdit::MakeControl(QWidget* parent) {
  if (GetMultiline()) return new QPlainTextEdit(parent);
  return new QLineEdit(parent);
}

void CTclEdit::SetMultiline(bool on) {
  // Read before the style changes, for the comparison below. The style in turn must change before
  // Recreate, because MakeControl chooses the Qt class from it.
  const bool was = GetMultiline();
  ChangeStyle(mrvstyle::kEditMultilineStyles, on ? mrvstyle::kEditMultilineStyles : 0);
  // One line and several lines are different controls.
  if (was != on) Recreate();
}

void CTclEdit::DescribeOwn(std::string& out) const {
  if (GetMultiline()) out += " -multiline 1";
}

// ---- buttons

CTclButton::CTclButton(IStdTclEnv* env)
    : CTclButton(env, 0x50030000, mrvstyle::kExNoParentNotify) {}

CTclButton::CTclButton(IStdTclEnv* env, uint32_t style, uint32_t exStyle)
    : CTclWnd(env, style, exStyle, RectOf(20, 20, 70, 40)) {}

QWidget* CTclButton::MakeControl(QWidget* parent) {
  auto* button = new QPushButton(parent);
  // The clicked signal comes from the user and not from setChecked, so SetCheck runs no script.
  // Naming the button as context ends the connection together with the control.
  QObject::connect(button, &QAbstractButton::clicked, button, [this] { OnClicked(); });
  return button;
}

// This m_command is the button's script text and hides the base class's Tcl command token of the
// same name.
void CTclButton::OnClicked() const { RunScript(m_command); }

// Takes 0 for clear, 2 for partly checked and other values for checked. A 2 also turns on the
// third state, which then stays available to the user. A radio button has two states, and setting
// one here leaves the others of its group alone; push buttons ignore the call.
void CTclButton::SetCheck(int state) {
  if (auto* box = qobject_cast<QCheckBox*>(GetWnd())) {
    if (state == 2) box->setTristate(true);
    box->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
  } else if (auto* radio = qobject_cast<QRadioButton*>(GetWnd())) {
    radio->setChecked(state != 0);
  }
}

int CTclButton::GetCheck() const {
  if (auto* box = qobject_cast<QCheckBox*>(GetWnd())) {
    switch (box->checkState()) {
      case Qt::Checked: return 1;
      case Qt::PartiallyChecked: return 2;
      default: return 0;
    }
  }
  if (auto* radio = qobject_cast<QRadioButton*>(GetWnd())) return radio->isChecked() ? 1 : 0;
  return 0;
}

void CTclButton::DescribeOwn(std::string& out) const {
  if (qobject_cast<QCheckBox*>(GetWnd()) || qobject_cast<QRadioButton*>(GetWnd()))
    out += " -check " + std::to_string(GetCheck());
}

CTclCheckBox::CTclCheckBox(IStdTclEnv* env)
    : CTclButton(env, 0x50010C03, mrvstyle::kExNoParentNotify) {}

QWidget* CTclCheckBox::MakeControl(QWidget* parent) {
  auto* box = new QCheckBox(parent);
  QObject::connect(box, &QAbstractButton::clicked, box, [this] { OnClicked(); });
  return box;
}

CTclRadioButton::CTclRadioButton(IStdTclEnv* env)
    : CTclButton(env, 0x50030C09, mrvstyle::kExNoParentNotify) {}

QWidget* CTclRadioButton::MakeControl(QWidget* parent) {
  auto* radio = new QRadioButton(parent);
  // A click checks the button and clears the other radio buttons of its group: the controls
  // from the last group start before it up to the next group start.
  radio->setAutoExclusive(false);
  QObject::connect(radio, &QAbstractButton::clicked, radio, [this, radio] {
    // Without Qt's own exclusiveness a click toggles the button, so clicking one that is already
    // checked would clear it. This sets it again.
    radio->setChecked(true);
    if (QWidget* parent = radio->parentWidget()) {
      std::vector<std::pair<QRadioButton*, bool>> siblings;  // button (or null), group start
      // The parent's child list gives the order in which groups are counted, so the order of the
      // controls decides which buttons belong together.
      for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        CTclWnd* wnd = w ? CTclWnd::FromHandle(U(w->property("mrvHandle").toString())) : nullptr;
        if (!wnd) continue;
        // Controls that are not radio buttons stay in the list as null, because a group may start
        // at a label or another kind of control.
        siblings.emplace_back(qobject_cast<QRadioButton*>(w),
                              (wnd->GetStyle() & mrvstyle::kGroup) != 0);
      }
      const auto self = std::find_if(siblings.begin(), siblings.end(),
                                     [radio](const auto& s) { return s.first == radio; });
      if (self != siblings.end()) {
        // With R1 (start), R2, R3, L (start), R4, a click on R2 walks back to R1 and forward to L,
        // which is not included. R1 and R3 are cleared and R4 keeps its state.
        auto first = self;
        while (first != siblings.begin() && !first->second) --first;
        auto last = self + 1;
        while (last != siblings.end() && !last->second) ++last;
        for (auto it = first; it != last; ++it)
          if (it->first && it->first != radio) it->first->setChecked(false);
      }
    }
    // The script runs last, so that it finds the whole group already settled.
    OnClicked();
  });
  return radio;
}

// ---- combo boxes

CTclComboGeneric::CTclComboGeneric(IStdTclEnv* env, uint32_t style)
    : CTclWnd(env, style, 0, RectOf(20, 20, 70, 150)) {}

// Only the exact word "true" turns sorting on. Items get their place when inserted, so a change
// needs a rebuild, while an unchanged value returns early and spares it.
void CTclComboGeneric::SetSort(const std::string& value) {
  const uint32_t want = value == "true" ? mrvstyle::kComboSort : 0;
  if ((GetStyle() & mrvstyle::kComboSort) == want) return;
  ChangeStyle(mrvstyle::kComboSort, want);
  Recreate();
}

std::string CTclComboGeneric::GetSort() const {
  return (GetStyle() & mrvstyle::kComboSort) ? "true" : "false";
}

CTclCombo::CTclCombo(IStdTclEnv* env) : CTclComboGeneric(env, 0x50230043) {}

QWidget* CTclCombo::MakeControl(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setEditable((GetStyle() & mrvstyle::kComboTypeMask) == mrvstyle::kComboDropDown);
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, combo](int row) {
    // The command gets the text of the new row, or an empty text when no row is selected.
    if (!IsQuiet()) CallCommand(GetSelChangeCmd(), row >= 0 ? U(combo->itemText(row)) : "");
  });
  // What the user types, not what a selection puts in the field.
  if (QLineEdit* field = combo->lineEdit()) {
    QObject::connect(field, &QLineEdit::textEdited, combo, [this, combo](const QString&) {
      if (!IsQuiet()) CallCommand(GetEditChangeCmd(), U(combo->currentText()));
    });
  }
  return combo;
}

// Drops a text still waiting from an earlier SetName, so that the next SetStringList selects the
// first item instead.
void CTclCombo::BeginOptions() { m_bPending = false; }

void CTclCombo::SetStringList(const std::vector<std::string>& items) {
  // The items are stored in the order given, even without a control and even when the combo sorts.
  // Turning sorting off can therefore bring back the original order.
  m_items = items;
  auto* combo = qobject_cast<QComboBox*>(GetWnd());
  if (!combo) return;
  CQuiet quiet(*this);
  combo->clear();
  const bool sorted = (GetStyle() & mrvstyle::kComboSort) != 0;
  for (const std::string& item : items) AddItem(*combo, Q(item), sorted);
  // A pending text that matches no item sets no row here. Without one, row 0 is chosen explicitly
  // because Qt's current item moves with its row: adding "b" and then "a" to a sorting combo
  // leaves "b" current in row 1, and this selects "a".
  if (m_bPending) {
    const int row = FindBeginning(*combo, Q(m_pending));
    if (row >= 0) combo->setCurrentIndex(row);
  } else if (combo->count() > 0) {
    combo->setCurrentIndex(0);
  }
}

// For a combo without an edit field a name means selecting the first item that begins with it. If
// there is none yet, the text waits for the next SetStringList, so name and items may be given in
// either order. An editable combo just takes the text.
void CTclCombo::SetName(const std::string& text) {
  auto* combo = qobject_cast<QComboBox*>(GetWnd());
  if (!combo) return;
  if ((GetStyle() & mrvstyle::kComboTypeMask) == mrvstyle::kComboDropDownList) {
    const int row = FindBeginning(*combo, Q(text));
    if (row >= 0) {
      CQuiet quiet(*this);
      combo->setCurrentIndex(row);
    } else {
      m_pending = text;
      m_bPending = true;
    }
    return;
  }
  SetText(text);
}

void CTclCombo::SetSelected(const std::string& text) {
  auto* combo = qobject_cast<QComboBox*>(GetWnd());
  if (!combo) return;
  // Unlike SetName, a text that is not found is not remembered, and the selection stays as it was.
  const int row = FindBeginning(*combo, Q(text));
  CQuiet quiet(*this);
  if (row >= 0) combo->setCurrentIndex(row);
}

std::string CTclCombo::GetSelected() const {
  auto* combo = qobject_cast<QComboBox*>(GetWnd());
  return combo && combo->currentIndex() >= 0 ? U(combo->itemText(combo->currentIndex())) : "";
}

void CTclCombo::SetEdit(const std::string& value) {
  const uint32_t want = value == "true" ? mrvstyle::kComboDropDown : mrvstyle::kComboDropDownList;
  if ((GetStyle() & mrvstyle::kComboTypeMask) == want) return;
  // The new type must be in the style before Recreate, since MakeControl reads it to decide
  // whether the combo is editable.
  ChangeStyle(mrvstyle::kComboTypeMask, want);
  Recreate();
}

std::string CTclCombo::GetEdit() const {
  return (GetStyle() & mrvstyle::kComboTypeMask) == mrvstyle::kComboDropDown ? "true" : "false";
}

void CTclCombo::ReloadItems() {
  // SetStringList assigns its argument to m_items, so it is given a copy and not the member
  // itself.
  const std::vector<std::string> items = m_items;
  SetStringList(items);
}

void CTclCombo::DescribeOwn(std::string& out) const {
  out += " -stringlist " + ListWord(m_items);
  out += " -edit " + GetEdit() + " -sort " + GetSort();
}

CTclObjCombo::CTclObjCombo(IStdTclEnv* env) : CTclComboGeneric(env, 0x50230213) {}

QWidget* CTclObjCombo::MakeControl(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int) {
    // The script gets no argument; it has to ask for the selected model itself.
    if (!IsQuiet()) RunScript(GetSelChangeCmd());
  });
  return combo;
}

void CTclObjCombo::SetModelList(const std::vector<IStdModel*>& models) {
  m_models.Assign(models);
  ReloadItems();
}

void CTclObjCombo::ReloadItems() {
  auto* combo = qobject_cast<QComboBox*>(GetWnd());
  if (!combo) return;
  CQuiet quiet(*this);
  combo->clear();
  const bool sorted = (GetStyle() & mrvstyle::kComboSort) != 0;
  for (size_t i = 0; i < m_models.Size(); ++i) {
    const QString name = QString::fromStdWString(WkxGetEditableModelEditName(m_models.At(i)));
    const int row = AddItem(*combo, name, sorted);
    // Sorting separates rows from model positions, so each row carries its index in m_models.
    // Models "b" (0) and "a" (1) are shown as row 0 with index 1 and row 1 with index 0.
    combo->setItemData(row, QVariant::fromValue<qulonglong>(i));
  }
  // Qt makes the first item added to an empty combo current. This undoes it, so a freshly filled
  // combo has no selected model.
  combo->setCurrentIndex(-1);
}

void CTclObjCombo::SetSelected(const std::vector<IStdModel*>& models) {
  auto* combo = qobject_cast<QComboBox*>(GetWnd());
  if (!combo) return;
  // Stays -1 for an empty list or a model that is not shown, which clears the selection. Only the
  // first model given counts.
  int row = -1;
  for (int i = 0; !models.empty() && i < combo->count() && row < 0; ++i)
    if (m_models.At(combo->itemData(i).toULongLong()) == models.front()) row = i;
  CQuiet quiet(*this);
  combo->setCurrentIndex(row);
}

// Answers null when nothing is selected. No reference is added here for the caller; the widget's
// own list holds the model until it is replaced.
IStdModel* CTclObjCombo::GetSelected() const {
  auto* combo = qobject_cast<QComboBox*>(GetWnd());
  if (!combo || combo->currentIndex() < 0) return nullptr;
  return m_models.At(combo->itemData(combo->currentIndex()).toULongLong());
}

// ---- list boxes

CTclListGeneric::CTclListGeneric(IStdTclEnv* env, uint32_t style)
    : CTclWnd(env, style, mrvstyle::kExClientEdge, RectOf(20, 20, 70, 150)) {}

// The text stays pending after a match, so reloading the items or resizing the list box selects
// and scrolls again, until BeginOptions ends it. A text without a match leaves the selection
// alone.
void CTclListGeneric::SelectPending() {
  auto* list = qobject_cast<QListWidget*>(GetWnd());
  if (!list || !m_bPending) return;
  const int row = FindBeginning(*list, Q(m_pending));
  if (row < 0) return;
  CQuiet quiet(*this);
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  // How far the list can scroll depends on its size, which is why CTclListBox calls this again
  // after a new width or height.
  list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
}

void CTclListGeneric::SetName(const std::string& text) {
  m_pending = text;
  m_bPending = true;
  SelectPending();
}

void CTclListGeneric::BeginOptions() { m_bPending = false; }

void CTclListGeneric::SetSort(const std::string& value) {
  const uint32_t want = value == "true" ? mrvstyle::kListSort : 0;
  if ((GetStyle() & mrvstyle::kListSort) == want) return;
  ChangeStyle(mrvstyle::kListSort, want);
  Recreate();
}

std::string CTclListGeneric::GetSort() const {
  return (GetStyle() & mrvstyle::kListSort) ? "true" : "false";
}

CTclListBox::CTclListBox(IStdTclEnv* env) : CTclListGeneric(env, 0x50230801) {}

QWidget* CTclListBox::MakeControl(QWidget* parent) {
  auto* list = new winkit::ListBox(parent);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
    if (!IsQuiet()) RunScript(GetSelChangeCmd());
  });
  return list;
}

void CTclListBox::SetW(int w) {
  CTclListGeneric::SetW(w);
  SelectPending();
}

void CTclListBox::SetH(int h) {
  CTclListGeneric::SetH(h);
  SelectPending();
}

void CTclListBox::SetStringList(const std::vector<std::string>& items) {
  m_items = items;
  ReloadItems();
}

void CTclListBox::ReloadItems() {
  auto* list = qobject_cast<QListWidget*>(GetWnd());
  if (!list) return;
  {
    CQuiet quiet(*this);
    list->clear();
    const bool sorted = (GetStyle() & mrvstyle::kListSort) != 0;
    // The items are added again from m_items in their given order, and the sort bit alone decides
    // whether they are rearranged.
    for (const std::string& item : m_items) AddItem(*list, Q(item), sorted);
  }
  SelectPending();
}

void CTclListBox::SetSelected(const std::vector<std::string>& texts) {
  auto* list = qobject_cast<QListWidget*>(GetWnd());
  if (!list) return;
  CQuiet quiet(*this);
  list->clearSelection();
  // Each text selects the first row beginning with it, and texts without a match are skipped. With
  // "alpha" as the only item, "a" and "al" select the same row.
  for (const std::string& text : texts) {
    const int row = FindBeginning(*list, Q(text));
    if (row >= 0) list->item(row)->setSelected(true);
  }
}

std::vector<std::string> CTclListBox::GetSelected() const {
  std::vector<std::string> texts;
  auto* list = qobject_cast<QListWidget*>(GetWnd());
  // Goes from the last row to the first, so the texts come out bottom row first. Without a control
  // the start at -1 skips the loop.
  for (int i = list ? list->count() - 1 : -1; i >= 0; --i)
    if (list->item(i)->isSelected()) texts.push_back(U(list->item(i)->text()));
  return texts;
}

void CTclListBox::DescribeOwn(std::string& out) const {
  out += " -stringlist " + ListWord(m_items);
  out += " -sort " + GetSort();
}

CTclObjList::CTclObjList(IStdTclEnv* env) : CTclListGeneric(env, 0x50230051) {}

QWidget* CTclObjList::MakeControl(QWidget* parent) {
  auto* list = new winkit::ListBox(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->SetOwnerDraw(
      Fonts().fonts, Fonts().metrics, [this](winkit::DC& dc, const winkit::DrawItem& item) {
        // The list reports a row's condition as bits, which are split here into the two flags
        // DrawItem takes.
        DrawItem(dc, item.row, item.rect, (item.state & winkit::ListBox::kSelected) != 0,
                 (item.state & winkit::ListBox::kFocused) != 0);
      });
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
    if (!IsQuiet()) RunScript(GetSelChangeCmd());
  });
  return list;
}

void CTclObjList::SetModelList(const std::vector<IStdModel*>& models) {
  m_models.Assign(models);
  ReloadItems();
}

void CTclObjList::ReloadItems() {
  auto* list = qobject_cast<QListWidget*>(GetWnd());
  if (!list) return;
  {
    CQuiet quiet(*this);
    list->clear();
    const bool sorted = (GetStyle() & mrvstyle::kListSort) != 0;
    for (size_t i = 0; i < m_models.Size(); ++i) {
      // The rows are drawn from the models, but the text is still needed: sorting and the search
      // for a pending name compare it.
      const int row = AddItem(*list, Q(NameOf(m_models.At(i))), sorted);
      list->item(row)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(i));
      // The row height matches the 15 lines of the icon that DrawItem paints.
      list->item(row)->setSizeHint(QSize(0, 15));
    }
  }
  SelectPending();
}

void CTclObjList::SetSelected(const std::vector<IStdModel*>& models) {
  auto* list = qobject_cast<QListWidget*>(GetWnd());
  if (!list) return;
  CQuiet quiet(*this);
  // Clearing the selection alone would leave a current row behind, so both are reset.
  if (models.empty()) {
    list->clearSelection();
    list->setCurrentRow(-1);
    return;
  }
  for (int i = 0; i < list->count(); ++i) {
    // Rows are matched through the stored index, as sorting may have moved them. Only the first
    // model given counts, and one that is not shown leaves the selection as it was.
    if (m_models.At(list->item(i)->data(Qt::UserRole).toULongLong()) != models.front()) continue;
    list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
    return;
  }
}

// Null when no row is selected. As in the combo, no reference is added here for the caller.
IStdModel* CTclObjList::GetSelected() const {
  auto* list = qobject_cast<QListWidget*>(GetWnd());
  if (!list) return nullptr;
  const QList<QListWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return nullptr;
  return m_models.At(selected.front()->data(Qt::UserRole).toULongLong());
}

void CTclObjList::DrawItem(winkit::DC& dc, int row, const winkit::Rect& rect, bool selected,
                           bool focused) const {
  auto* list = qobject_cast<QListWidget*>(GetWnd());
  if (!list || list->count() == 0 || row < 0 || row >= list->count()) return;
  IStdModel* model = m_models.At(list->item(row)->data(Qt::UserRole).toULongLong());
  const std::string name = NameOf(model);
  const QPalette& palette = list->palette();
  winkit::Rect text = rect;
  // The icon starts 1 pixel in and is 16 wide, so it ends at 17 and leaves a gap of 4 before the
  // text area.
  text.left += 21;
  const winkit::Color back =
      ColorOf(palette.color(selected ? QPalette::Highlight : QPalette::Base));
  const winkit::Color fore =
      ColorOf(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  // Fills just the text area, so the highlight does not reach under the icon. It has to come
  // before the focus frame and the text, which are drawn on top of it.
  dc.FillSolidRect(text, back);
  if (focused) dc.DrawFocusRect(text);
  const int image = model ? model->GetImage() : -1;
  IAtelerImage* images = WkxGetAtelerImageInterface();
  IAtelerImageList* strip = images ? images->GetImageList() : nullptr;
  // Room for 16 x 16 pixels, of which the first 15 rows, 240 values, are used.
  uint32_t pixels[256];
  if (image != -1 && strip && strip->GetPixels(image, pixels)) {
    // 16 x 15 of the image; its transparent pixels show the list's background.
    winkit::Bitmap icon;
    icon.width = 16;
    icon.height = 15;
    const winkit::Color base = ColorOf(palette.color(QPalette::Base));
    for (int i = 0; i < 16 * 15; ++i) {
      const uint32_t p = pixels[i];
      // The top byte is the opacity, followed by red, green and blue. Only a value of 0 counts as
      // transparent: 0x80FF0000 is drawn as full red, without blending.
      icon.pixels.push_back((p >> 24) == 0 ? base
                                           : winkit::Rgb(static_cast<uint8_t>(p >> 16),
                                                         static_cast<uint8_t>(p >> 8),
                                                         static_cast<uint8_t>(p)));
    }
    dc.DrawBitmap({rect.left + 1, rect.top}, icon);
  }
  // The old colors are kept and put back at the end, so that later drawing on the same DC is not
  // affected.
  const winkit::Color oldText = dc.SetTextColor(fore);
  const winkit::Color oldBack = dc.SetBkColor(back);
  const winkit::Size extent = dc.GetTextExtent(name);
  // Centers the text in the row: a text 13 high in a row of 15 starts 1 pixel below the top.
  const int32_t y = rect.top + static_cast<int32_t>((rect.Height() - extent.cy) / 2);
  dc.ExtTextOut({text.left, y}, 0, &text, name);
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBack);
}
