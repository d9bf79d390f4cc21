// The widgets that Tcl page scripts create: Qt controls with a Tcl face (CTclWnd) through which
// the widget commands make, place, read and change them. Each widget keeps the window style of
// its kind (the Windows bits) and answers queries from it; the Qt control is made from the
// stored style and made again when a style change needs another control. Positions given by
// scripts are dialog units of the page (base units 6 x 13 pixels), answers are pixels. Events run
// the scripts the page gave, in the widget's Tcl environment between EnterEnv and LeaveEnv.
// Texts are UTF-8.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IStdModel;
class IStdTclEnv;
class QFont;
struct Tcl_Command_;
struct Tcl_Interp;
struct Tcl_Obj;
using Tcl_Command = Tcl_Command_*;

namespace winkit {
class DC;
struct Rect;
}  // namespace winkit

// Window style bits the widgets keep (values of the Windows constants).
namespace mrvstyle {
inline constexpr uint32_t kChild = 0x40000000;
inline constexpr uint32_t kVisible = 0x10000000;
inline constexpr uint32_t kBorder = 0x00800000;
inline constexpr uint32_t kVScroll = 0x00200000;
inline constexpr uint32_t kGroup = 0x00020000;
inline constexpr uint32_t kTabStop = 0x00010000;
inline constexpr uint32_t kAlignMask = 0x3;  // left 0, center 1, right 2
inline constexpr uint32_t kCenterImage = 0x200;
inline constexpr uint32_t kStaticIcon = 0x3;
inline constexpr uint32_t kStaticBitmap = 0xE;
inline constexpr uint32_t kEditMultiline = 0x4;
inline constexpr uint32_t kEditMultilineStyles = 0x10C4;
inline constexpr uint32_t kComboTypeMask = 0x3;  // drop-down 2, drop-down list 3
inline constexpr uint32_t kComboDropDown = 0x2;
inline constexpr uint32_t kComboDropDownList = 0x3;
inline constexpr uint32_t kComboSort = 0x100;
inline constexpr uint32_t kListSort = 0x2;
inline constexpr uint32_t kExClientEdge = 0x200;
inline constexpr uint32_t kExNoParentNotify = 0x4;
}  // namespace mrvstyle

// Dialog units of a page in pixels (base units 6 x 13: 8-point "MS Sans Serif").
int MrvDialogUnitsToPixelsX(int x);
int MrvDialogUnitsToPixelsY(int y);

// Models that a widget shows, each held with a reference while listed.
class CTclModelList {
 public:
  CTclModelList() = default;
  CTclModelList(const CTclModelList&) = delete;
  CTclModelList& operator=(const CTclModelList&) = delete;
  ~CTclModelList() { Clear(); }
  void Clear();
  void Add(IStdModel* model);
  // The models instead of the held ones.
  void Assign(const std::vector<IStdModel*>& models);
  size_t Size() const { return m_models.size(); }
  IStdModel* At(size_t index) const { return m_models[index]; }
  const std::vector<IStdModel*>& Models() const { return m_models; }

 private:
  std::vector<IStdModel*> m_models;
};

// The workbench models that a Tcl list of object handles names, in order; elements that name no
// object, or an object no Tcl server of the workbench has a model for, are skipped. No reference
// is added. A value that is no list gives none.
std::vector<IStdModel*> MrvModelsOfHandles(Tcl_Interp* interp, Tcl_Obj* list);
// The Tcl identifiers of the models as a new Tcl list (models without identity are left out).
Tcl_Obj* MrvModelIdList(const std::vector<IStdModel*>& models);

// The Tcl face of every widget. The widget owns its Qt control (a child of the page window,
// which may destroy it first: the widget then forgets it), its handle and its command.
class CTclWnd {
 public:
  CTclWnd(const CTclWnd&) = delete;
  CTclWnd& operator=(const CTclWnd&) = delete;
  // Forgets the handle, deletes the widget's command and its control.
  virtual ~CTclWnd();

  // Makes the control (CreateWnd); the interpreter and words are not used. 1.
  virtual int Create(int id, QWidget* parent, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
  // Makes the control from the stored style at the kind's default rectangle (pixels) as a child
  // of parent with the parent's font; a fresh control shows its window class as its text. 1.
  virtual int CreateWnd(int id, QWidget* parent);
  // The Qt control; null before creation or once its window was destroyed.
  QWidget* GetWnd() const { return m_wnd.data(); }
  int GetControlId() const { return m_nId; }
  IStdTclEnv* GetEnv() const { return m_pEnv; }

  virtual void Enable();
  virtual void Disable();
  virtual void SetText(const std::string& text);
  virtual uint32_t GetStyle() const { return m_style; }
  virtual uint32_t GetExStyle() const { return m_exStyle; }
  // The Windows class of the kind ("Static", "Button", "Edit", "ComboBox", "ListBox" ...).
  virtual const char* GetWndClass() const = 0;
  // The kind's name: the window class unless the kind names itself.
  virtual std::string GetKindName() const { return GetWndClass(); }
  // The widget as a creation command: kind name, the common options with their values
  // (pixels), then the kind's own (DescribeOwn).
  virtual std::string Describe(std::string& out) const;
  // On: the control takes no focus, mouse or activation (an event filter); cursor requests go to
  // the parent. Off: the control behaves again.
  virtual void SetDesignMode(bool on);
  // Around the option words of one widget command.
  virtual void BeginOptions() {}
  virtual void EndOptions() {}

  virtual void SetVariable(const std::string& name) { m_variable = name; }
  // Pixels, relative to the parent's client area; the stacking position stays.
  virtual void SetRect(const QRect& rect);
  // Dialog units: one edge or extent changes, the others stay.
  virtual void SetX(int x);
  virtual void SetY(int y);
  virtual void SetW(int w);
  virtual void SetH(int h);
  virtual void SetName(const std::string& text);
  virtual void SetState(bool enabled);
  virtual void SetShow(bool shown);
  // A copy of the control's font with weight 700 (on) or 400 (off).
  virtual void SetBold(bool bold);
  // "left", "center", "right" replace the two lowest style bits by 0, 1, 2; others do nothing.
  virtual void SetAlign(const std::string& align);
  virtual void SetParentName(const std::string& text) { m_parentName = text; }
  // Sets or clears style bit 0x200 (vertical centring of labels and images).
  virtual void SetVCenter(bool on);

  virtual std::string GetVariable() const { return m_variable; }
  virtual int GetX() const;
  virtual int GetY() const;
  virtual int GetW() const;
  virtual int GetH() const;
  virtual std::string GetAlign() const;
  virtual std::string GetName() const;
  virtual bool GetState() const;
  virtual bool GetShow() const;
  virtual std::string GetParentName() const { return m_parentName; }
  virtual bool GetVCenter() const { return (m_style & mrvstyle::kCenterImage) != 0; }

  // Removes the bits, then adds the others, in the stored style and on the control.
  void ChangeStyle(uint32_t remove, uint32_t add);

  // The handle scripts name the widget by ("0x" and a serial in lower-case hexadecimal), also
  // the name of its command.
  const std::string& GetHandle() const { return m_handle; }
  // The live widget of a handle; null for anything else.
  static CTclWnd* FromHandle(std::string_view handle);
  // The widget's command, deleted with the widget; ForgetCommand when the interpreter deleted it
  // first.
  void SetCommand(Tcl_Interp* interp, Tcl_Command command);
  void ForgetCommand();

 protected:
  CTclWnd(IStdTclEnv* env, uint32_t style, uint32_t exStyle, QRect defaultRect);

  // The kind's Qt control for the stored style (not yet placed).
  virtual QWidget* MakeControl(QWidget* parent) = 0;
  // Shows the stored style on the control (alignment, images ...); nothing by default.
  virtual void ApplyStyle() {}
  // The kind's own options for Describe, each " -option value".
  virtual void DescribeOwn(std::string& out) const;
  // Items kept across making the control again (combo and list kinds).
  virtual void ReloadItems() {}
  // Makes the control again with the stored style: same parent, identifier, place, size,
  // enabled state and text (through SetName), then the items.
  void Recreate();
  // The click script: evaluated whole when not empty.
  void RunScript(const std::string& script) const;
  // The command called with one argument word at global level, when not empty.
  void CallCommand(const std::string& command, const std::string& argument) const;
  // The script prefix followed by each word as a proper Tcl word, when the prefix is not empty.
  void RunPrefixed(const std::string& prefix, const std::vector<std::string>& words) const;
  // While set, changes made by the widget itself do not count as the user's (no scripts run).
  bool IsQuiet() const { return m_nQuiet > 0; }
  class CQuiet {
   public:
    explicit CQuiet(const CTclWnd& wnd) : m_wnd(wnd) { ++m_wnd.m_nQuiet; }
    ~CQuiet() { --m_wnd.m_nQuiet; }
    CQuiet(const CQuiet&) = delete;
    CQuiet& operator=(const CQuiet&) = delete;

   private:
    const CTclWnd& m_wnd;
  };

 private:
  void Place(const QRect& rect);
  QRect Geometry() const;

  IStdTclEnv* m_pEnv = nullptr;
  uint32_t m_style = 0;
  uint32_t m_exStyle = 0;
  QRect m_defaultRect;
  std::string m_variable;
  std::string m_parentName;
  std::unique_ptr<QFont> m_font;
  QPointer<QWidget> m_wnd;
  QPointer<QWidget> m_parent;
  std::unique_ptr<QObject> m_designFilter;
  int m_nId = 0;
  // A combo's height as asked: its list's; the box shows one line.
  int m_listHeight = 0;
  mutable int m_nQuiet = 0;
  std::string m_handle;
  Tcl_Interp* m_pCommandInterp = nullptr;
  Tcl_Command m_command = nullptr;
};

// Label and Image: text, a bitmap file stretched to the control, or an icon (the four system
// names or a file).
class CTclStatic : public CTclWnd {
 public:
  explicit CTclStatic(IStdTclEnv* env, bool image = false);
  const char* GetWndClass() const override { return "Static"; }
  std::string GetKindName() const override { return m_bImage ? "Image" : "Label"; }
  void SetImageFile(const std::string& file);
  const std::string& GetImageFile() const { return m_imageFile; }
  void SetIconFile(const std::string& name);
  const std::string& GetIconFile() const { return m_iconFile; }

 protected:
  QWidget* MakeControl(QWidget* parent) override;
  void ApplyStyle() override;
  void DescribeOwn(std::string& out) const override;

 private:
  void ShowPicture();
  bool m_bImage = false;
  std::string m_imageFile;
  std::string m_iconFile;
};

class CTclGroupBox : public CTclWnd {
 public:
  explicit CTclGroupBox(IStdTclEnv* env);
  const char* GetWndClass() const override { return "Button"; }
  std::string GetKindName() const override { return "GroupBox"; }

 protected:
  QWidget* MakeControl(QWidget* parent) override;
};

// One line, or several with -multiline (the control is made again for the other kind).
class CTclEdit : public CTclWnd {
 public:
  explicit CTclEdit(IStdTclEnv* env);
  const char* GetWndClass() const override { return "Edit"; }
  void SetMultiline(bool on);
  bool GetMultiline() const { return (GetStyle() & mrvstyle::kEditMultiline) != 0; }

 protected:
  QWidget* MakeControl(QWidget* parent) override;
  void DescribeOwn(std::string& out) const override;
};

// Push buttons, check boxes and radio buttons: a click runs the -command script.
class CTclButton : public CTclWnd {
 public:
  explicit CTclButton(IStdTclEnv* env);
  const char* GetWndClass() const override { return "Button"; }
  void SetCommand(const std::string& script) { m_command = script; }
  const std::string& GetCommand() const { return m_command; }
  // 0 clear, 1 set, 2 indeterminate.
  void SetCheck(int state);
  int GetCheck() const;

 protected:
  CTclButton(IStdTclEnv* env, uint32_t style, uint32_t exStyle);
  QWidget* MakeControl(QWidget* parent) override;
  void DescribeOwn(std::string& out) const override;
  void OnClicked() const;

 private:
  std::string m_command;
};

class CTclCheckBox : public CTclButton {
 public:
  explicit CTclCheckBox(IStdTclEnv* env);
  std::string GetKindName() const override { return "CheckBox"; }

 protected:
  QWidget* MakeControl(QWidget* parent) override;
};

class CTclRadioButton : public CTclButton {
 public:
  explicit CTclRadioButton(IStdTclEnv* env);
  std::string GetKindName() const override { return "RadioButton"; }

 protected:
  QWidget* MakeControl(QWidget* parent) override;
};

// What the two combo kinds share: the selection text pending for the -stringlist of the same
// command and the change commands.
class CTclComboGeneric : public CTclWnd {
 public:
  const char* GetWndClass() const override { return "ComboBox"; }
  void SetSelChangeCmd(const std::string& command) { m_selChangeCmd = command; }
  const std::string& GetSelChangeCmd() const { return m_selChangeCmd; }
  void SetEditChangeCmd(const std::string& command) { m_editChangeCmd = command; }
  const std::string& GetEditChangeCmd() const { return m_editChangeCmd; }
  // "true" sets the sort style, anything else clears it; made again when it changed.
  void SetSort(const std::string& value);
  std::string GetSort() const;

 protected:
  CTclComboGeneric(IStdTclEnv* env, uint32_t style);
  std::string m_pending;
  bool m_bPending = false;

 private:
  std::string m_selChangeCmd;
  std::string m_editChangeCmd;
};

// A combo box of texts; choice-only (drop-down list) or one the user may type in (-edit).
class CTclCombo : public CTclComboGeneric {
 public:
  explicit CTclCombo(IStdTclEnv* env);
  std::string GetKindName() const override { return "ComboBox"; }
  void SetName(const std::string& text) override;
  void BeginOptions() override;
  void SetStringList(const std::vector<std::string>& items);
  const std::vector<std::string>& GetStringList() const { return m_items; }
  // Selects the first item beginning with the text (case ignored).
  void SetSelected(const std::string& text);
  std::string GetSelected() const;
  // "true": the user may type; anything else: choice only; made again when it changed.
  void SetEdit(const std::string& value);
  std::string GetEdit() const;

 protected:
  QWidget* MakeControl(QWidget* parent) override;
  void ReloadItems() override;
  void DescribeOwn(std::string& out) const override;

 private:
  std::vector<std::string> m_items;
};

// A combo box of workbench models, shown by their edit names.
class CTclObjCombo : public CTclComboGeneric {
 public:
  explicit CTclObjCombo(IStdTclEnv* env);
  std::string GetKindName() const override { return "ObjComboBox"; }
  void SetModelList(const std::vector<IStdModel*>& models);
  const std::vector<IStdModel*>& GetModelList() const { return m_models.Models(); }
  // Selects the item of the first model; an empty list or an unlisted model clears it.
  void SetSelected(const std::vector<IStdModel*>& models);
  // The selected item's model; null for none.
  IStdModel* GetSelected() const;

 protected:
  QWidget* MakeControl(QWidget* parent) override;
  void ReloadItems() override;

 private:
  CTclModelList m_models;
};

// What the two list kinds share: the pending selection text and the selection-change script.
class CTclListGeneric : public CTclWnd {
 public:
  const char* GetWndClass() const override { return "ListBox"; }
  // Selects the first item beginning with the text and scrolls it to the top; the text stays
  // pending for the rest of the command.
  void SetName(const std::string& text) override;
  void BeginOptions() override;
  void SetSelChangeCmd(const std::string& script) { m_selChangeCmd = script; }
  const std::string& GetSelChangeCmd() const { return m_selChangeCmd; }
  void SetSort(const std::string& value);
  std::string GetSort() const;

 protected:
  CTclListGeneric(IStdTclEnv* env, uint32_t style);
  void SelectPending();
  std::string m_pending;
  bool m_bPending = false;

 private:
  std::string m_selChangeCmd;
};

// A list box of texts with extended selection.
class CTclListBox : public CTclListGeneric {
 public:
  explicit CTclListBox(IStdTclEnv* env);
  std::string GetKindName() const override { return "ListBox"; }
  void SetW(int w) override;
  void SetH(int h) override;
  void SetStringList(const std::vector<std::string>& items);
  const std::vector<std::string>& GetStringList() const { return m_items; }
  // Clears the selection, then selects for each text the first item beginning with it.
  void SetSelected(const std::vector<std::string>& texts);
  // The selected items' texts, the highest position first.
  std::vector<std::string> GetSelected() const;

 protected:
  QWidget* MakeControl(QWidget* parent) override;
  void ReloadItems() override;
  void DescribeOwn(std::string& out) const override;

 private:
  std::vector<std::string> m_items;
};

// A list box of workbench models drawn with their icons (items 15 pixels high, the text 21
// pixels in).
class CTclObjList : public CTclListGeneric {
 public:
  explicit CTclObjList(IStdTclEnv* env);
  std::string GetKindName() const override { return "ObjListBox"; }
  void SetModelList(const std::vector<IStdModel*>& models);
  const std::vector<IStdModel*>& GetModelList() const { return m_models.Models(); }
  // Selects the item of the first model; an empty list clears the selection, an unlisted model
  // leaves it.
  void SetSelected(const std::vector<IStdModel*>& models);
  IStdModel* GetSelected() const;
  // Draws item row at rect (its state: selected, focused).
  void DrawItem(winkit::DC& dc, int row, const winkit::Rect& rect, bool selected,
                bool focused) const;

 protected:
  QWidget* MakeControl(QWidget* parent) override;
  void ReloadItems() override;

 private:
  CTclModelList m_models;
};
