// The form view the editor's metric, criterion and factor views derive from: the form of a dialog
// template with label texts from the string table, the frame icon, the expression button, blue
// value labels, the keyboard filter, the activation that selects the shown model, and the three
// edit operations that turn a changed field into one undoable "Edit" command.
#pragma once

#include <QPushButton>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nubbase/strings.h"
#include "winkit/document.h"
#include "winkit/form.h"

class CMvQualityObject;
class CRefEdDoc;
class CRefLayout;

// Dialog templates of the three views.
inline constexpr uint32_t kCriteriaViewTemplate = 101;
inline constexpr uint32_t kFactorViewTemplate = 108;
inline constexpr uint32_t kMetricViewTemplate = 109;
inline constexpr uint32_t kExpressionButtonBitmap = 1028;

class CRefEdView : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(CRefEdView)
 public:
  explicit CRefEdView(uint32_t templateId);
  ~CRefEdView() override;
  CRefEdView(const CRefEdView&) = delete;
  CRefEdView& operator=(const CRefEdView&) = delete;

  // Makes the form's controls from the template (once); false when they exist already.
  bool Create(winkit::Application& app);
  const winkit::FormControls* Controls() const { return m_form.get(); }
  QWidget* Control(int32_t id) const { return m_form ? m_form->Control(id) : nullptr; }
  // The form's size; empty before Create.
  QSize GetTotalSize() const { return m_totalSize; }
  CRefEdDoc* GetRefDocument() const;
  // The object the document's shown model wraps, or null.
  CMvQualityObject* ShownObject() const;
  // The application the form was made in; null before Create.
  winkit::Application* App() const { return m_pApp; }
  // The frame icon's resource and the expression button's control of a template.
  static uint32_t IconOfTemplate(uint32_t templateId);
  static int32_t ExpressionButtonOfTemplate(uint32_t templateId);
  QPushButton* GetExpressionButton() const { return m_pExpressionButton; }

  void OnInitialUpdate() override;
  void OnActivateView(bool activate, winkit::View* activated, winkit::View* deactivated) override;
  // Hint 1 refills the controls; 2 brings a frame with an object forward (restored), 3 forward.
  void OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) override;
  // The controls paint themselves.
  void OnDraw(winkit::DC&) override {}
  // Brings the frame forward, restoring it from minimised when asked.
  void ShowEditorFrame(bool restore);
  // Hint 3 brings the frame forward; hint 2, when there is an object, also restores it and puts
  // the focus on the name field (0: none). False for every other hint: the caller refreshes.
  bool BringForward(int64_t hint, int32_t nameField);
  // The view's resize layout, made on the first call; derived views add their constraints.
  CRefLayout& EnsureLayoutRoot();

  // Each makes one "Edit" command that sets the field at target to the value and returns true;
  // false, without a command, when the value is the field's already (or, for a number, when the
  // text is none).
  bool EditStringProperty(const std::string& text, SString* target);
  bool EditDoubleProperty(const std::string& text, double* target);
  bool EditIntProperty(int value, int* target);

  // A number field's text: +oo or -oo anywhere, else a decimal number at its start (what follows
  // is ignored); none when it begins no number.
  static std::optional<double> ReadNumberText(std::string_view text);
  // The value labels drawn in blue.
  static bool IsValueLabel(int32_t id);
  // The controls whose typed characters are filtered.
  static bool IsFilteredControl(int32_t id);
  // Whether a typed character passes the filter of names.
  static bool IsNameKey(char32_t c);

  // The last activated editor view, shared by all.
  static CRefEdView* LastActivated() { return s_pLastActivated; }

 protected:
  virtual void DoDataExchange(winkit::DataExchange& dx) { (void)dx; }
  bool UpdateData(bool save);
  // Nothing to draw beside the controls: the kit's drawing context is not needed (a document
  // made without a template has no application to give one).
  void paintEvent(QPaintEvent* event) override { (void)event; }
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Static labels whose texts come from the string table; each derived view appends its own.
  std::vector<int32_t> m_labels;

 private:
  void Watch(QWidget& widget);
  bool InFilteredControl(const QObject* watched) const;
  bool Submit(class TsoPropertiesCmd* command);

  uint32_t m_nTemplate;
  winkit::Application* m_pApp = nullptr;
  std::unique_ptr<winkit::FormControls> m_form;
  QSize m_totalSize;
  QPushButton* m_pExpressionButton = nullptr;
  // A child of the view.
  CRefLayout* m_pLayout = nullptr;
  static CRefEdView* s_pLastActivated;
};
