// The framework's tree observers and folder models: a browser pane is a tree of observers, one
// item each (its text, image and child items), following the models they show through their
// notifications. Items are kept without a window; Dump writes a tree as indented text.
#pragma once

#include <string>
#include <vector>

#include "hostcommon/models.h"

// Changes among a model's children, sent to the owner's observers (TsoChildNotification): a child
// created (1028) or back after its deletion was undone (1033); a child deleted (1029) or taken
// away by the undo of its creation (1031). 1064: a tree level refreshed itself.
inline constexpr int kTsoMsgChildAdded = 1028;
inline constexpr int kTsoMsgChildRemoved = 1029;
inline constexpr int kTsoMsgChildTaken = 1031;
inline constexpr int kTsoMsgChildBack = 1033;
inline constexpr int kTsoMsgRefreshed = 1064;

// A change of the owner's children: the child concerned, held with a reference.
class TsoChildNotification : public TsoNotification {
 public:
  TsoChildNotification(int type, IStdModel* child);
  TsoChildNotification(const TsoChildNotification&) = delete;
  TsoChildNotification& operator=(const TsoChildNotification&) = delete;
  ~TsoChildNotification() override;
  IStdModel* GetChild() const { return m_pChild; }

 private:
  IStdModel* m_pChild;
};

// Tells the observers of owner that its child came or went; nothing without owner.
void TsoNotifyOwner(IStdModel* owner, IStdModel* child, int type);

// Whether child is among the models MapRef(kind) of model reaches.
bool TsoMapRefHas(IStdModel* model, int kind, IStdModel* child);

// One tree item: the observer of the model it shows (added to the model's observers while shown,
// not counted), with its text, image and child items (each observer held with a reference).
class TsoTreeObserver : public IStdObserver {
 public:
  TsoTreeObserver() = default;
  TsoTreeObserver(const TsoTreeObserver&) = delete;
  TsoTreeObserver& operator=(const TsoTreeObserver&) = delete;
  // Stops observing and lets the children go.
  ~TsoTreeObserver() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;

  // Observes the model instead of the previous one (null: none).
  void SetModel(IStdModel* model) override;
  IStdModel* GetModel() override { return m_pModel; }
  // The framework's handling: no message fills the item; the shown model leaving (1035) takes
  // the item out of its parent (a top item loses its children); its properties changed (1030)
  // or back (1036) fill the item again and sort its parent's children; other kinds do nothing.
  void OnUpdate(IStdModel* model, IStdMessage* message) override;
  // The shown model closes: forgotten, with the children.
  void OnCloseModel(IStdModel* model) override;
  void OnActivate(IStdModel*) override {}

  // The item's text and image from GetName and GetImage.
  virtual void FillItem();
  virtual std::wstring GetName();
  virtual int GetImage();
  // A new observer for a model that joins the item's children; null: none is shown.
  virtual TsoTreeObserver* GetNewItem(IStdModel*) { return nullptr; }

  void RemoveChildren();
  // The child joins the item's children (held from now on), shows the model and is refreshed.
  TsoTreeObserver* AddItem(TsoTreeObserver* child, IStdModel* model);
  // The child item goes (released); false when it is not a child of this item.
  bool DeleteChild(TsoTreeObserver* child);
  // The child item that shows the model; null when none.
  TsoTreeObserver* FindChild(IStdModel* model) const;
  // By text, then in the order added.
  void SortChildren();
  const std::vector<TsoTreeObserver*>& GetChildren() const { return m_children; }
  TsoTreeObserver* GetParent() const { return m_pParent; }
  const std::wstring& GetText() const { return m_text; }
  int GetItemImage() const { return m_nImage; }
  // The item and its children, one line each ("<text> [<image>]"), indented by two blanks a level
  // from depth on; UTF-8.
  void Dump(std::string& out, int depth = 0) const;

 protected:
  // The model whose observers the item joins while it shows model: the model itself by default.
  virtual IStdModel* ObservedOf(IStdModel* model) { return model; }
  IStdModel* GetObserved() const { return m_pObserved; }

 private:
  unsigned long m_cRef = 0;
  IStdModel* m_pModel = nullptr;
  IStdModel* m_pObserved = nullptr;
  TsoTreeObserver* m_pParent = nullptr;
  std::vector<TsoTreeObserver*> m_children;
  std::wstring m_text;
  int m_nImage = -1;
};

// An item without children.
class TsoTreeLeafObserver : public TsoTreeObserver {};

// The children the model reaches through association kind, walked by MapRef.
class TsoTreeCompositeBase : public TsoTreeObserver {
 public:
  explicit TsoTreeCompositeBase(int kind) : m_nAssocKind(kind) {}
  int GetAssocKind() const { return m_nAssocKind; }
  // A full refresh (no message) fills the item and shows the children afresh, sorted; a link
  // change (1050) of this model through this association adds or removes the target's item; a
  // child added or back (1028, 1033) that the association reaches gets an item, one removed or
  // taken (1029, 1031) loses its item; any other message gets the framework's handling.
  void OnUpdate(IStdModel* model, IStdMessage* message) override;
  // A new child observer when the association reaches the model.
  TsoTreeObserver* GetNewItem(IStdModel* model) override;

 protected:
  // A new observer of the child class.
  virtual TsoTreeObserver* MakeChild() = 0;
  // Adds an item for the model unless it has one; false when GetNewItem gave none.
  bool ShowChild(IStdModel* model);

 private:
  int m_nAssocKind;
};

template <int Kind, class Child>
class TsoTreeCompositeObserver : public TsoTreeCompositeBase {
 public:
  TsoTreeCompositeObserver() : TsoTreeCompositeBase(Kind) {}

 protected:
  TsoTreeObserver* MakeChild() override { return new Child; }
};

// A folder of the tree: a model of its own with a name, under its owner (not counted).
class TsoFolderModel : public TsoModel {
 public:
  TsoFolderModel(IStdModel* owner, std::wstring name);
  using TsoDefModel::GetName;
  int GetName(wchar_t* buffer, int size) const override;
  IStdModel* GetOwner() override { return m_pOwner; }
  // The framework's own folder kind ("Folder Model"), registered by the first folder made.
  static int m_nFolderMdlKind;

 protected:
  IStdModel* Owner() const { return m_pOwner; }

 private:
  IStdModel* m_pOwner;
  std::wstring m_name;
};
