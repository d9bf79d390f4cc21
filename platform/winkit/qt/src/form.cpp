/*
 * Builds Qt widgets from dialog templates and moves data between them and program variables.
 * FormControls creates the widgets in template order, and that order also decides radio groups,
 * label buddies and the tab sequence. A Dialog or FormView hands its DoDataExchange to
 * ExchangeData, which runs it in one direction: to the controls, or back with checks that report
 * the first bad entry to the user. RunModal wraps a dialog as a question, so the dialog driver
 * decides whether it runs for a user or plays scripted steps. The dump functions read the state
 * back from the live widgets rather than from the template.
 */
#include "winkit/form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

#include "winkit/app.h"
#include "winkit/controls.h"

namespace winkit {

namespace {

// A check box whose mark only the code sets: a click is reported, not applied.
class ManualCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {}
};

// Marks a control drawn by its owner (the button or list paints through winkit::DC).
constexpr char kOwnerDrawn[] = "winkitOwnerDrawn";
// Dynamic property holding the template's control number; FormControls sets it and FindFormControl
// searches by it.
constexpr char kControlNumber[] = "winkitControl";

// The parent owns the returned widget. Geometry, visibility and the enabled state are left to the
// FormControls constructor.
QWidget* MakeControl(const ControlTemplate& c, QWidget& parent) {
  const QString text = QString::fromStdString(c.text);
  switch (c.kind) {
    case ControlKind::kLabel: {
      auto* label = new QLabel(text, &parent);
      label->setWordWrap(true);
      if (c.states & kStateCentred) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      return label;
    }
    case ControlKind::kPicture: {
      // The loaded libraries' bitmap of the control's own number; its text when there is none.
      auto* label = new QLabel(text, &parent);
      const QPixmap pixmap =
          c.id > 0 ? LoadPicture(PictureKind::kBitmap, static_cast<uint32_t>(c.id)) : QPixmap();
      // A null pixmap means no usable picture, and the label then keeps its text.
      if (!pixmap.isNull()) label->setPixmap(pixmap);
      return label;
    }
    case ControlKind::kEditBox: {
      if (c.states & kStateMultiLine) {
        auto* lines = new QPlainTextEdit(text, &parent);
        lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        lines->setReadOnly((c.states & kStateReadOnly) != 0);
        return lines;
      }
      auto* edit = new QLineEdit(text, &parent);
      edit->setMaxLength(std::numeric_limits<int>::max());  // long texts kept whole
      edit->setReadOnly((c.states & kStateReadOnly) != 0);
      return edit;
    }
    case ControlKind::kListBox: {
      auto* list = new ListBox(&parent);
      list->setSortingEnabled((c.states & kStateSorted) != 0);
      list->setSelectionMode((c.states & kStateMultipleSelection)
                                 ? QAbstractItemView::MultiSelection
                                 : QAbstractItemView::SingleSelection);
      return list;
    }
    case ControlKind::kComboBox: {
      auto* combo = new QComboBox(&parent);
      if (c.states & kStateSorted) combo->setInsertPolicy(QComboBox::InsertAlphabetically);
      return combo;
    }
    case ControlKind::kButton: {
      auto* button = (c.states & kStateOwnerDrawn) ? new OwnerDrawButton(text, &parent)
                                                   : new QPushButton(text, &parent);
      // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
      // press whichever one has the focus instead of the template's default button.
      button->setAutoDefault(false);
      button->setDefault((c.states & kStateDefault) != 0);
      return button;
    }
    case ControlKind::kCheckBox:
      return (c.states & kStateManual) ? new ManualCheckBox(text, &parent)
                                       : new QCheckBox(text, &parent);
    case ControlKind::kRadioButton: return new QRadioButton(text, &parent);
    case ControlKind::kGroupBox: return new QGroupBox(text, &parent);
    case ControlKind::kTreeView: {
      return new TreeCtrl(&parent);
    }
    case ControlKind::kSlider: return new QSlider(Qt::Horizontal, &parent);
    case ControlKind::kReportList: {
      auto* report = new ReportList(&parent);
      report->setHeaderHidden((c.states & kStateNoHeader) != 0);
      report->setSelectionMode((c.states & kStateSingleSelection)
                                   ? QAbstractItemView::SingleSelection
                                   : QAbstractItemView::ExtendedSelection);
      return report;
    }
  }
  return new QWidget(&parent);
}

// A text as a label shows it: "&x" underlines x, "&&" is one "&".
std::string WithoutMnemonics(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the mark and copies the character after it, so "&Save && Exit" becomes "Save & Exit".
    // An "&" at the very end has nothing to mark and is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// A label whose text holds a mnemonic names the control after it, as the platform's static
// controls do: the mnemonic moves the focus there and the "&" is not shown. A label that names
// nothing shows its text without the marks.
void BindLabels(std::vector<std::pair<ControlTemplate, QWidget*>>& controls) {
  for (size_t i = 0; i < controls.size(); ++i) {
    auto* label = dynamic_cast<QLabel*>(controls[i].second);
    if (!label || controls[i].first.kind != ControlKind::kLabel ||
        controls[i].first.text.find('&') == std::string::npos)
      continue;
    QWidget* next = i + 1 < controls.size() ? controls[i + 1].second : nullptr;
    // Qt hides the "&" of a label only when it has a buddy, so a label whose neighbour cannot take
    // the focus, or is itself a label, gets its text rewritten instead.
    if (next && next->focusPolicy() != Qt::NoFocus && !dynamic_cast<QLabel*>(next))
      label->setBuddy(next);
    else
      label->setText(QString::fromStdString(WithoutMnemonics(controls[i].first.text)));
  }
}

}  // namespace

std::string ShownText(const QWidget& control) {
  const QWidget* w = &control;
  if (const auto* label = dynamic_cast<const QLabel*>(w)) {
    const std::string text = label->text().toStdString();
    // A label with a buddy still stores its marks. One without was already stripped by BindLabels,
    // so an "&" left in it is a real one and must stay.
    return label->buddy() ? WithoutMnemonics(text) : text;
  }
  if (const auto* button = dynamic_cast<const QAbstractButton*>(w))
    return button->text().toStdString();
  if (const auto* group = dynamic_cast<const QGroupBox*>(w)) return group->title().toStdString();
  if (const auto* edit = dynamic_cast<const QLineEdit*>(w)) return edit->text().toStdString();
  if (const auto* lines = dynamic_cast<const QPlainTextEdit*>(w))
    return lines->toPlainText().toStdString();
  if (const auto* combo = dynamic_cast<const QComboBox*>(w))
    return combo->currentText().toStdString();
  // Lists, trees and sliders have no single text to show.
  return "";
}

namespace {

uint32_t ShownStates(const ControlTemplate& c, const QWidget* w) {
  // These three are copied from the template; the other states are read from the widget, so
  // changes made at run time show up.
  uint32_t states = c.states & (kStateGroup | kStateManual | kStateMultiLine);
  // isHidden is true only for a widget that was itself hidden; isVisible would also be false for
  // each child of a dialog not yet shown.
  if (w->isHidden()) states |= kStateHidden;
  if (!w->isEnabled()) states |= kStateDisabled;
  if (w->property(kOwnerDrawn).toBool()) states |= kStateOwnerDrawn;
  if (const auto* button = dynamic_cast<const QPushButton*>(w))
    if (button->isDefault()) states |= kStateDefault;
  if (const auto* label = dynamic_cast<const QLabel*>(w))
    if (label->alignment() & Qt::AlignHCenter) states |= kStateCentred;
  if (const auto* edit = dynamic_cast<const QLineEdit*>(w))
    if (edit->isReadOnly()) states |= kStateReadOnly;
  if (const auto* lines = dynamic_cast<const QPlainTextEdit*>(w))
    if (lines->isReadOnly()) states |= kStateReadOnly;
  if (const auto* list = dynamic_cast<const QListWidget*>(w)) {
    if (list->isSortingEnabled()) states |= kStateSorted;
    if (list->selectionMode() == QAbstractItemView::MultiSelection)
      states |= kStateMultipleSelection;
  }
  if (const auto* combo = dynamic_cast<const QComboBox*>(w))
    if (combo->insertPolicy() == QComboBox::InsertAlphabetically) states |= kStateSorted;
  if (const auto* tree = dynamic_cast<const QTreeView*>(w)) {
    // The kind is tested as well, so that a kTreeView control never reports report list states.
    if (c.kind == ControlKind::kReportList && tree->isHeaderHidden()) states |= kStateNoHeader;
    if (c.kind == ControlKind::kReportList &&
        tree->selectionMode() == QAbstractItemView::SingleSelection)
      states |= kStateSingleSelection;
  }
  return states;
}

std::string FormatNumber(double value) {
  char buf[64];
  // Fifteen digits keep a typed decimal as it was: 0.1 prints as "0.1", where seventeen would
  // print "0.10000000000000001".
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

// The whole text as a number; nothing when anything else is in it.
std::optional<double> ParseNumber(const std::string& text, bool integer) {
  const char* start = text.c_str();
  char* end = nullptr;
  // The conversion functions set errno only on failure, so an old ERANGE would otherwise reject a
  // good number.
  errno = 0;
  double value = 0;
  if (integer) {
    long long v = std::strtoll(start, &end, 10);
    value = static_cast<double>(v);
  } else {
    value = std::strtod(start, &end);
  }
  // Rejects text without a number, values out of range, and the "inf" and "nan" that strtod
  // accepts.
  if (end == start || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything but blanks behind the number refuses the whole text: "12 " is 12, "12x" is nothing,
  // and "1.5" read as an integer stops at the point and is nothing too.
  if (*end) return std::nullopt;
  return value;
}

}  // namespace

bool ExchangeData(Application& app, const FormControls& controls, bool save,
                  const std::function<void(DataExchange&)>& exchange) {
  // One exchange object serves the whole pass, so a failure in any field makes the result false.
  DataExchange dx(app, controls, save);
  exchange(dx);
  return !dx.Failed();
}

Font TemplateFont(const DialogTemplate& dialog) {
  Font font;
  font.face = dialog.font;
  // Converts points to pixels at 96 per inch, rounded: 8 points give (768 + 36) / 72 = 11. The
  // height is stored negative, and the FormControls constructor negates it again for the font
  // maker.
  font.height = -((dialog.pointSize * 96 + 36) / 72);
  return font;
}

DialogUnits UnitsOf(const FontMetrics& metrics, const DialogTemplate& dialog) {
  TextMetrics m = metrics.Metrics(TemplateFont(dialog));
  // Both units are held at 1 or more, even if the metrics report 0.
  return {std::max(m.aveCharWidth, 1), std::max(m.height, 1)};
}

// units_ is computed from template_, which has to be initialised before it. The parameter has been
// moved from by then, so the body reads template_ only.
FormControls::FormControls(QWidget& parent, DialogTemplate dialog, const QtFonts& fonts,
                           const FontMetrics& metrics)
    : template_(std::move(dialog)), units_(UnitsOf(metrics, template_)) {
  const Font font = TemplateFont(template_);
  parent.setFont(fonts.Make(font, -font.height));
  parent.resize(units_.X(template_.width), units_.Y(template_.height));
  QButtonGroup* radios = nullptr;
  QWidget* previous = nullptr;
  for (const ControlTemplate& c : template_.controls) {
    QWidget* w = MakeControl(c, parent);
    w->setGeometry(units_.X(c.x), units_.Y(c.y), units_.X(c.cx), units_.Y(c.cy));
    // A bitmap control takes its bitmap's size, whatever the template gives.
    if (auto* label = dynamic_cast<QLabel*>(w); label && c.kind == ControlKind::kPicture)
      if (!label->pixmap().isNull()) label->resize(label->pixmap().size());
    if (c.states & kStateHidden) w->setHidden(true);
    if (c.states & kStateDisabled) w->setEnabled(false);
    if (c.states & kStateOwnerDrawn) w->setProperty(kOwnerDrawn, true);
    w->setProperty(kControlNumber, c.id);
    if (c.kind == ControlKind::kRadioButton) {
      // Each group from its start is exclusive on its own.
      if (!radios || (c.states & kStateGroup)) radios = new QButtonGroup(&parent);
      radios->addButton(static_cast<QRadioButton*>(w));
    } else {
      // Any other control ends the run of radio buttons, so the next radio button opens a new
      // group even without kStateGroup. RadioGroup applies the same rule and has to be kept in
      // step.
      radios = nullptr;
    }
    // Tab order follows the template, and DumpControls later walks this same chain.
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
    controls_.emplace_back(c, w);
  }
  // Has to wait until all widgets exist, because a label is bound to the control that follows it.
  BindLabels(controls_);
}

// Numbers may repeat; the first match in template order wins. Returns null when there is none,
// which callers must expect.
QWidget* FormControls::Control(int32_t id) const {
  for (const auto& [c, w] : controls_)
    if (c.id == id) return w;
  return nullptr;
}

// The pointer leads into the stored list, so it is valid only while this object lives and its list
// is unchanged.
const ControlTemplate* FormControls::Entry(int32_t id) const {
  for (const auto& entry : controls_)
    if (entry.first.id == id) return &entry.first;
  return nullptr;
}

std::vector<QWidget*> FormControls::RadioGroup(int32_t first) const {
  std::vector<QWidget*> group;
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].first.id != first) continue;
    for (size_t j = i; j < controls_.size(); ++j) {
      const ControlTemplate& c = controls_[j].first;
      // The starting button may carry kStateGroup itself, so the flag ends the group only from the
      // second button on. The result is empty when the number is missing or not a radio button.
      if (c.kind != ControlKind::kRadioButton || (j > i && (c.states & kStateGroup))) break;
      group.push_back(controls_[j].second);
    }
    break;
  }
  return group;
}

std::string DumpControls(const QWidget& parent, const FormControls& controls) {
  std::string out;
  // The focus chain also holds widgets that Qt creates inside composite controls; those have no
  // entry and are left out.
  auto entryOf = [&](const QWidget* w) -> const ControlTemplate* {
    for (size_t i = 0; i < controls.Size(); ++i)
      if (controls.At(i).second == w) return &controls.At(i).first;
    return nullptr;
  };
  size_t seen = 0;
  const QWidget* w = parent.nextInFocusChain();
  // The chain is circular, so the walk ends on returning to the parent, or earlier once all
  // controls were seen.
  while (w && w != &parent && seen < controls.Size()) {
    if (const ControlTemplate* c = entryOf(w)) {
      ++seen;
      ControlTemplate shown = *c;
      shown.text = ShownText(*w);
      shown.states = ShownStates(*c, w);
      // Positions and sizes are written in pixels as laid out, not in the template's dialog units.
      QRect g = w->geometry();
      shown.x = g.x();
      shown.y = g.y();
      shown.cx = g.width();
      shown.cy = g.height();
      out += DumpControl(shown) + "\n";
    }
    w = w->nextInFocusChain();
  }
  return out;
}

void AddListRow(QListWidget& list, const std::string& text, uint64_t dataId) {
  auto* item = new QListWidgetItem(QString::fromStdString(text));
  // The id is kept with the item itself, so it stays with its row when the list is sorted.
  // ListRowData reads it back from the same role.
  item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(dataId));
  list.addItem(item);
}

uint64_t ListRowData(const QListWidget& list, int row) {
  const QListWidgetItem* item = list.item(row);
  // A missing row gives 0, which cannot be told apart from a stored id of 0.
  return item ? item->data(Qt::UserRole).toULongLong() : 0;
}

// ---- DataExchange

void DataExchange::Fail(QWidget* control, const std::string& message) {
  failed_ = true;
  AskMessage(app_.Dialogs(), app_.Title(), message, kOk);
  if (control) {
    // Puts the user back in the rejected field; with its text selected, typing replaces the bad
    // entry.
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = dynamic_cast<QLineEdit*>(control)) edit->selectAll();
  }
}

// Saving copies from the control to value, otherwise from value to the control. A missing number
// or another type of widget matches no branch and leaves value as it was.
void DataExchange::Text(int32_t id, std::string& value) {
  if (Skip()) return;
  QWidget* w = controls_.Control(id);
  if (auto* edit = dynamic_cast<QLineEdit*>(w)) {
    if (saving_)
      value = edit->text().toStdString();
    else
      edit->setText(QString::fromStdString(value));
  } else if (auto* lines = dynamic_cast<QPlainTextEdit*>(w)) {
    if (saving_)
      value = lines->toPlainText().toStdString();
    else
      lines->setPlainText(QString::fromStdString(value));
  } else if (auto* combo = dynamic_cast<QComboBox*>(w)) {
    if (saving_)
      value = combo->currentText().toStdString();
    else
      combo->setCurrentText(QString::fromStdString(value));
  } else if (auto* label = dynamic_cast<QLabel*>(w)) {
    if (saving_)
      value = label->text().toStdString();
    else
      label->setText(QString::fromStdString(value));
  }
}

void DataExchange::Int(int32_t id, int& value, int low, int high) {
  if (Skip()) return;
  auto* edit = controls_.ControlAs<QLineEdit>(id);
  if (!edit) return;
  if (!saving_) {
    edit->setText(QString::number(value));
    return;
  }
  std::optional<double> v = ParseNumber(edit->text().trimmed().toStdString(), true);
  // The range is tested on the double, before the narrowing cast below, which would be undefined
  // for a value that does not fit an int.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return Fail(edit, "Please enter an integer.");
  // With limits 1 and 10, "12" fails here while "1.5" already failed above. In either case value
  // keeps its old content, since it is assigned only after all checks.
  if (*v < low || *v > high)
    return Fail(edit, "Please enter an integer between " + std::to_string(low) + " and " +
                          std::to_string(high) + ".");
  value = static_cast<int>(*v);
}

void DataExchange::Float(int32_t id, double& value, double low, double high) {
  if (Skip()) return;
  auto* edit = controls_.ControlAs<QLineEdit>(id);
  if (!edit) return;
  if (!saving_) {
    edit->setText(QString::fromStdString(FormatNumber(value)));
    return;
  }
  std::optional<double> v = ParseNumber(edit->text().trimmed().toStdString(), false);
  if (!v) return Fail(edit, "Please enter a number.");
  // ParseNumber never returns a NaN, so these two comparisons catch every value outside the
  // limits.
  if (*v < low || *v > high)
    return Fail(edit, "Please enter a number between " + FormatNumber(low) + " and " +
                          FormatNumber(high) + ".");
  value = *v;
}

void DataExchange::Check(int32_t id, int& state) {
  if (Skip()) return;
  // Asks for the common button base, so it serves check boxes and radio buttons alike. On loading,
  // any state other than 0 shows as checked.
  auto* box = controls_.ControlAs<QAbstractButton>(id);
  if (!box) return;
  if (saving_)
    state = box->isChecked() ? 1 : 0;
  else
    box->setChecked(state != 0);
}

// index is the position inside the group that starts at first, not a control number: with the
// third button checked it becomes 2, and with none checked -1.
void DataExchange::Radio(int32_t first, int& index) {
  if (Skip()) return;
  std::vector<QWidget*> group = controls_.RadioGroup(first);
  if (saving_) {
    index = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (static_cast<QAbstractButton*>(group[i])->isChecked()) index = static_cast<int>(i);
    return;
  }
  for (size_t i = 0; i < group.size(); ++i) {
    // The cast holds because RadioGroup returns radio buttons only.
    auto* button = static_cast<QAbstractButton*>(group[i]);
    if (static_cast<int>(i) == index) button->setChecked(true);
  }
  if (index < 0 || static_cast<size_t>(index) >= group.size()) {
    // None checked: the exclusive group must let go of its checked button first.
    for (QWidget* w : group) {
      auto* button = static_cast<QAbstractButton*>(w);
      QButtonGroup* owner = button->group();
      if (owner) owner->setExclusive(false);
      button->setChecked(false);
      if (owner) owner->setExclusive(true);
    }
  }
}

void DataExchange::Selection(int32_t id, int& row) {
  if (Skip()) return;
  QWidget* w = controls_.Control(id);
  if (auto* list = dynamic_cast<QListWidget*>(w)) {
    // An item can be current without being selected, for instance after the user deselected it, so
    // both are required before a row is reported; otherwise the result is -1.
    if (saving_)
      row = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    else
      list->setCurrentRow(row);
  } else if (auto* combo = dynamic_cast<QComboBox*>(w)) {
    if (saving_)
      row = combo->currentIndex();
    else
      combo->setCurrentIndex(row);
  }
}

void DataExchange::SelectedData(int32_t id, std::vector<uint64_t>& dataIds) {
  if (Skip()) return;
  auto* list = controls_.ControlAs<QListWidget>(id);
  if (!list) return;
  if (saving_) {
    // Replaces the previous content, in row order.
    dataIds.clear();
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->isSelected()) dataIds.push_back(ListRowData(*list, row));
    return;
  }
  // Rows are matched by their stored id instead of their position, so a selection survives
  // re-sorting. Ids without a row are ignored, and rows that share an id are selected together.
  for (int row = 0; row < list->count(); ++row)
    list->item(row)->setSelected(
        std::find(dataIds.begin(), dataIds.end(), ListRowData(*list, row)) != dataIds.end());
}

void DataExchange::Slider(int32_t id, int& position) {
  if (Skip()) return;
  auto* slider = controls_.ControlAs<QSlider>(id);
  if (!slider) return;
  if (saving_)
    position = slider->value();
  else
    slider->setValue(position);
}

// ---- Dialog

QPixmap LoadPicture(PictureKind kind, uint32_t id) {
  const std::optional<PictureResource> picture = ResourceRegistry::Process().FindPicture(kind, id);
  QPixmap pixmap;
  // A missing picture and bytes that do not decode as PNG both end in a null pixmap, which callers
  // test with isNull.
  if (!picture || !pixmap.loadFromData(reinterpret_cast<const uchar*>(picture->bytes.data()),
                                       static_cast<uint>(picture->bytes.size()), "PNG"))
    return QPixmap();
  return pixmap;
}

QWidget* FindFormControl(const QWidget& root, int32_t id) {
  QWidget* hidden = nullptr;
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    const QVariant number = widget->property(kControlNumber);
    // A widget without the property gives an invalid variant whose toInt is 0, so without the
    // validity test it would match number 0.
    if (!number.isValid() || number.toInt() != id) continue;
    if (widget->isVisible()) return widget;
    // The same number can occur more than once under the root. A visible widget wins, and the
    // first hidden one is only the fallback.
    if (!hidden) hidden = widget;
  }
  return hidden;
}

DialogTemplate LoadTemplate(uint32_t id) {
  std::optional<DialogTemplate> found = ResourceRegistry::Process().FindTemplate(id);
  if (found) return std::move(*found);
  // An unknown number still yields a usable, empty dialog. It carries the number, so DoModal can
  // name it, as in "dialog 130".
  DialogTemplate empty;
  empty.ids = {id};
  empty.width = 100;
  empty.height = 50;
  return empty;
}

int RunModal(Application& app, QDialog& dialog, const std::string& name,
             const std::function<void()>& init) {
  return RunModal(app.Dialogs(), dialog, name, init);
}

int RunModal(DialogDriver& dialogs, QDialog& dialog, const std::string& name,
             const std::function<void()>& init) {
  // Captures by reference, which holds only while RunModal is waiting in Ask; a driver must not
  // keep these callbacks for later.
  auto run = [&dialog, &init](const std::function<void()>& steps) {
    // Runs before centring, so a size changed by init is taken into account.
    if (init) init();
    if (QWidget* owner = dialog.parentWidget()) {
      QPoint centre = owner->mapToGlobal(owner->rect().center());
      dialog.move(centre - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    // exec blocks, so the steps are queued first and start once the dialog's own event loop is
    // running. The dialog is the timer's context, so they are dropped if it is destroyed.
    if (steps) QTimer::singleShot(0, &dialog, steps);
    return dialog.exec();
  };
  Question q = Question::Of(QuestionKind::kModal, name);
  q.run = [&run] { return run(nullptr); };
  q.runPlaying = [&run](std::function<void()> steps) { return run(steps); };
  Answer a = dialogs.Ask(q);
  // A non-zero result from running the dialog wins. A driver that never ran it, or a dialog that
  // ended with 0, leaves the decision to the button.
  return a.result != 0 ? a.result : a.button;
}

Dialog::Dialog(Application& app, DialogTemplate dialog, QWidget* parent)
    : QDialog(parent), app_(app), controls_(*this, std::move(dialog), app.Fonts(), app.Metrics()) {
  const DialogTemplate& t = controls_.Template();
  setWindowTitle(QString::fromStdString(t.caption.value_or("")));
  // FormControls has already sized the dialog from the template, and this freezes that size.
  setFixedSize(size());
  Connect();
}

Dialog::Dialog(Application& app, uint32_t templateId, QWidget* parent)
    : Dialog(app, LoadTemplate(templateId), parent) {}

void Dialog::Connect() {
  for (size_t i = 0; i < controls_.Size(); ++i) {
    auto* button = dynamic_cast<QPushButton*>(controls_.At(i).second);
    if (!button) continue;
    // Only push buttons with these numbers are wired here; a derived dialog connects its other
    // controls itself.
    switch (controls_.At(i).first.id) {
      case 1: connect(button, &QPushButton::clicked, this, [this] { OnOK(); }); break;
      case 2: connect(button, &QPushButton::clicked, this, [this] { OnCancel(); }); break;
      case kIdHelp:
        connect(button, &QPushButton::clicked, this, [this] { app_.SendCommand(kIdHelp); });
        break;
      default: break;
    }
  }
}

// save true reads the controls into the variables, false fills the controls. Returns false when a
// field was refused.
bool Dialog::UpdateData(bool save) {
  return ExchangeData(app_, controls_, save, [this](DataExchange& dx) { DoDataExchange(dx); });
}

bool Dialog::OnInitDialog() { return UpdateData(false); }

void Dialog::OnOK() {
  // A refused field keeps the dialog open, with the focus on that field.
  if (UpdateData(true)) EndDialog(1);
}

int Dialog::DoModal() {
  const DialogTemplate& t = controls_.Template();
  // The name is what a scripted driver compares, so changing a caption also changes the entry a
  // script must expect. Without a caption the first template number is used, or 0 if there is
  // none.
  std::string name = t.caption && !t.caption->empty()
                         ? *t.caption
                         : "dialog " + std::to_string(t.ids.empty() ? 0 : t.ids.front());
  // The result of OnInitDialog is ignored; the dialog opens either way.
  return RunModal(app_, *this, name, [this] { OnInitDialog(); });
}

// ---- FormView

FormView::FormView(Application& app, DialogTemplate dialog, QWidget* parent)
    : QWidget(parent), app_(app), controls_(*this, std::move(dialog), app.Fonts(), app.Metrics()) {
  // Unlike Dialog, a form may grow with its surroundings but not shrink below the template's size,
  // which would cut off controls at fixed positions.
  setMinimumSize(size());
}

bool FormView::UpdateData(bool save) {
  return ExchangeData(app_, controls_, save, [this](DataExchange& dx) { DoDataExchange(dx); });
}

}  // namespace winkit
