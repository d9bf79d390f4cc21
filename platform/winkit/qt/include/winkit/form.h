// Dialogs and forms built from dialog templates (resource.h): a modal template becomes a Dialog,
// a child form a FormView placed in a window, bar or page. Code reaches every control by its
// number; data exchange moves values between members and controls with the range checks and
// messages of the class library the programs were designed on.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "winkit/dc.h"
#include "winkit/resource.h"

class QButtonGroup;
class QListWidget;

namespace winkit {

class Application;
class DialogDriver;
class QtFonts;

// Standard command numbers of dialog buttons.
enum : int32_t { kIdHelp = 57670 };

// A template's dialog units in pixels: x × the font's average character width / 4,
// y × its height / 8.
struct DialogUnits {
  int32_t charWidth = 0;
  int32_t charHeight = 0;
  int32_t X(int32_t x) const { return static_cast<int32_t>(int64_t{x} * charWidth / 4); }
  int32_t Y(int32_t y) const { return static_cast<int32_t>(int64_t{y} * charHeight / 8); }
};
// The font of a template (its face at its point size on a 96 dots-per-inch screen).
Font TemplateFont(const DialogTemplate& dialog);
DialogUnits UnitsOf(const FontMetrics& metrics, const DialogTemplate& dialog);

// The controls made from a template, in tab order.
class FormControls {
 public:
  // Makes the controls as children of parent, placed and sized in pixels, in tab order, with
  // their states; sizes parent to the template.
  FormControls(QWidget& parent, DialogTemplate dialog, const QtFonts& fonts,
               const FontMetrics& metrics);
  const DialogTemplate& Template() const { return template_; }
  const DialogUnits& Units() const { return units_; }
  // The control of a number (the first, for -1), or null.
  QWidget* Control(int32_t id) const;
  template <typename T>
  T* ControlAs(int32_t id) const {
    return dynamic_cast<T*>(Control(id));
  }
  // The template entry of a number, or null.
  const ControlTemplate* Entry(int32_t id) const;
  // The radio buttons of the group starting at first: first and the radio buttons after it up
  // to the next group start or control of another kind.
  std::vector<QWidget*> RadioGroup(int32_t first) const;
  size_t Size() const { return controls_.size(); }
  const std::pair<ControlTemplate, QWidget*>& At(size_t i) const { return controls_[i]; }

 private:
  DialogTemplate template_;
  DialogUnits units_;
  std::vector<std::pair<ControlTemplate, QWidget*>> controls_;
};

// The control of that number in any form under root (forms of windows, pages and views alike):
// the first shown one, else the first; null for none.
QWidget* FindFormControl(const QWidget& root, int32_t id);

// One line a control in the parent's tab order (the focus chain): kind, number, the text it
// shows, its states as the widget has them, its place in pixels.
std::string DumpControls(const QWidget& parent, const FormControls& controls);
// The text a control shows: a label that names a control shows its mnemonic underlined, not
// its "&".
std::string ShownText(const QWidget& control);

// A list box's rows carry data ids (never addresses): the row's text and id.
void AddListRow(QListWidget& list, const std::string& text, uint64_t dataId);
uint64_t ListRowData(const QListWidget& list, int row);

// Moves values between members and controls. Saving reads the controls; a value that fails its
// check shows the standard message through the application's DialogDriver, puts the focus on
// the control and fails the exchange (later calls then do nothing).
class DataExchange {
 public:
  DataExchange(Application& app, const FormControls& controls, bool saving)
      : app_(app), controls_(controls), saving_(saving) {}
  bool Saving() const { return saving_; }
  bool Failed() const { return failed_; }

  // Texts are kept whole, whatever their length.
  void Text(int32_t id, std::string& value);
  void Int(int32_t id, int& value, int low, int high);
  void Float(int32_t id, double& value, double low, double high);
  // 0 unchecked, 1 checked.
  void Check(int32_t id, int& state);
  // The index of the checked button of the radio group starting at first; -1 for none.
  void Radio(int32_t first, int& index);
  // A list box's or combo box's selected row (-1 none).
  void Selection(int32_t id, int& row);
  // A list box's selected rows' data ids, in row order.
  void SelectedData(int32_t id, std::vector<uint64_t>& dataIds);
  // A slider's position.
  void Slider(int32_t id, int& position);
  // A check of the caller's own failed: the message is shown as for the built-in checks, the
  // focus goes to the control, and the exchange fails.
  void FailAt(int32_t id, const std::string& message) {
    if (!Skip()) Fail(controls_.Control(id), message);
  }

 private:
  void Fail(QWidget* control, const std::string& message);
  bool Skip() const { return failed_; }

  Application& app_;
  const FormControls& controls_;
  bool saving_;
  bool failed_ = false;
};

// A bitmap or icon of the loaded resource libraries; a null pixmap when none has the number or
// its file cannot be read.
QPixmap LoadPicture(PictureKind kind, uint32_t id);

// One exchange between members and controls: false when a check failed.
bool ExchangeData(Application& app, const FormControls& controls, bool save,
                  const std::function<void(DataExchange&)>& exchange);

// A template of the loaded resource libraries; an empty 100 x 50 one when none has the number.
DialogTemplate LoadTemplate(uint32_t id);

// Runs a modal dialog through the application's DialogDriver under name: init runs first, the
// dialog is centred on its parent, and a script may play steps in it. Its end code.
int RunModal(Application& app, QDialog& dialog, const std::string& name,
             const std::function<void()>& init);
// The same through a driver of its own (a program without an Application).
int RunModal(DialogDriver& dialogs, QDialog& dialog, const std::string& name,
             const std::function<void()>& init);

// A modal dialog of a template. Its run goes through the application's DialogDriver. OK (1)
// saves the data and ends with 1 when the exchange succeeds; Cancel (2) ends with 2; Help
// (57670) sends the help command.
class Dialog : public QDialog {
 public:
  Dialog(Application& app, DialogTemplate dialog, QWidget* parent = nullptr);
  // The template of that number from the loaded resource libraries (an empty dialog when none).
  Dialog(Application& app, uint32_t templateId, QWidget* parent = nullptr);

  // Runs the dialog through the DialogDriver: its end code.
  int DoModal();
  const FormControls& Controls() const { return controls_; }
  QWidget* Control(int32_t id) const { return controls_.Control(id); }
  Application& App() const { return app_; }
  // Moves the values; false when a check failed.
  bool UpdateData(bool save);
  // Ends a modal run with a code.
  void EndDialog(int code) { done(code); }

 protected:
  virtual void DoDataExchange(DataExchange& dx) { (void)dx; }
  // Before the dialog shows: loads the data into the controls.
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel() { EndDialog(2); }
  void reject() override { OnCancel(); }

 private:
  void Connect();

  Application& app_;
  FormControls controls_;
};

// A child form of a template: frameless, placed in a window, a control bar or a page.
class FormView : public QWidget {
 public:
  FormView(Application& app, DialogTemplate dialog, QWidget* parent = nullptr);
  const FormControls& Controls() const { return controls_; }
  QWidget* Control(int32_t id) const { return controls_.Control(id); }
  Application& App() const { return app_; }
  bool UpdateData(bool save);

 protected:
  virtual void DoDataExchange(DataExchange& dx) { (void)dx; }

 private:
  Application& app_;
  FormControls controls_;
};

}  // namespace winkit
