#include "mvqmodel/refedview.h"

#include <QChildEvent>
#include <QColor>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPalette>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/wrappers.h"
#include "mvqmodel/refeddoc.h"
#include "mvqmodel/refeditor.h"
#include "mvqmodel/reflayout.h"
#include "nubbase/format.h"
#include "winkit/app.h"
#include "winkit/frame.h"

WINKIT_IMPLEMENT_DYNAMIC(CRefEdView, winkit::View)

CRefEdView* CRefEdView::s_pLastActivated = nullptr;

namespace {

struct ViewResources {
  uint32_t templateId;
  uint32_t icon;
  int32_t expressionButton;
};
constexpr ViewResources kViews[] = {
    {kCriteriaViewTemplate, 1009, 1019},
    {kFactorViewTemplate, 1011, 1102},
    {kMetricViewTemplate, 1008, 1101},
};

const ViewResources* ResourcesOf(uint32_t templateId) {
  for (const ViewResources& v : kViews)
    if (v.templateId == templateId) return &v;
  return nullptr;
}

}  // namespace

CRefEdView::CRefEdView(uint32_t templateId) : m_nTemplate(templateId) {}

CRefEdView::~CRefEdView() {
  if (s_pLastActivated == this) s_pLastActivated = nullptr;
}

uint32_t CRefEdView::IconOfTemplate(uint32_t templateId) {
  const ViewResources* v = ResourcesOf(templateId);
  return v ? v->icon : templateId;
}

int32_t CRefEdView::ExpressionButtonOfTemplate(uint32_t templateId) {
  const ViewResources* v = ResourcesOf(templateId);
  return v ? v->expressionButton : 0;
}

bool CRefEdView::IsValueLabel(int32_t id) {
  // Language and scope of the metric view, then of the criteria and the factor view.
  constexpr int32_t kValueLabels[] = {1073, 1074, 1083, 1084, 1092, 1093};
  return std::find(std::begin(kValueLabels), std::end(kValueLabels), id) != std::end(kValueLabels);
}

bool CRefEdView::IsFilteredControl(int32_t id) {
  // Criterion name, factor name, metric mnemonic, criterion and factor category lists.
  constexpr int32_t kFiltered[] = {1087, 1090, 1004, 1081, 1024};
  return std::find(std::begin(kFiltered), std::end(kFiltered), id) != std::end(kFiltered);
}

bool CRefEdView::IsNameKey(char32_t c) {
  return c == U'\b' || (c <= 0xFFFF && MrvIsNameChar(static_cast<wchar_t>(c)));
}

std::optional<double> CRefEdView::ReadNumberText(std::string_view text) {
  if (text.find("+oo") != std::string_view::npos) return std::numeric_limits<double>::infinity();
  if (text.find("-oo") != std::string_view::npos) return -std::numeric_limits<double>::infinity();
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at < text.size() && text[at] == '+') ++at;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (end == text.data() + at) return std::nullopt;
  // Out of range: the standard conversion's infinity or zero with the sign.
  if (error == std::errc::result_out_of_range) {
    const bool negative = text[at] == '-';
    const std::string_view digits = text.substr(at, static_cast<size_t>(end - (text.data() + at)));
    const bool tiny = digits.find_first_of("eE") != std::string_view::npos &&
                      digits[digits.find_first_of("eE") + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (negative) value = -value;
  }
  return value;
}

bool CRefEdView::Create(winkit::Application& app) {
  if (m_form) return false;
  m_pApp = &app;
  m_form = std::make_unique<winkit::FormControls>(*this, winkit::LoadTemplate(m_nTemplate),
                                                  app.Fonts(), app.Metrics());
  m_totalSize = size();
  setMinimumSize(m_totalSize);
  for (size_t i = 0; i < m_form->Size(); ++i)
    if (QWidget* control = m_form->At(i).second) Watch(*control);
  return true;
}

void CRefEdView::Watch(QWidget& widget) { widget.installEventFilter(this); }

CRefEdDoc* CRefEdView::GetRefDocument() const { return dynamic_cast<CRefEdDoc*>(GetDocument()); }

bool CRefEdView::UpdateData(bool save) {
  if (!m_form) return false;
  return winkit::ExchangeData(*m_pApp, *m_form, save,
                              [this](winkit::DataExchange& dx) { DoDataExchange(dx); });
}

void CRefEdView::OnInitialUpdate() {
  winkit::Document* document = GetDocument();
  if (!m_form && document && document->GetDocTemplate()) Create(document->App());
  winkit::View::OnInitialUpdate();
  // The library's string table replaces the texts the template carries.
  for (int32_t id : m_labels) {
    auto* label = m_form ? m_form->ControlAs<QLabel>(id) : nullptr;
    const std::string text = label ? RefEdText(static_cast<uint32_t>(id)) : std::string();
    if (!text.empty()) label->setText(QString::fromStdString(text));
  }
  if (m_form) {
    for (size_t i = 0; i < m_form->Size(); ++i) {
      auto* label = dynamic_cast<QLabel*>(m_form->At(i).second);
      if (!label) continue;
      // The template's widths are those of its own font: with another, a label grows to its
      // text (the templates leave room to the right of each) so that none is cut.
      // A label of one line keeps to it: word-wrapped, one as wide as its text may still break.
      const QFontMetrics metrics = label->fontMetrics();
      if (label->height() < 2 * metrics.height()) label->setWordWrap(false);
      label->resize(label->size().expandedTo(
          QSize(metrics.horizontalAdvance(label->text()), metrics.height())));
      if (!IsValueLabel(m_form->At(i).first.id)) continue;
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
      label->setPalette(palette);
    }
  }
  winkit::ChildFrame* frame = GetParentFrame();
  if (frame) {
    const QPixmap icon =
        winkit::LoadPicture(winkit::PictureKind::kIcon, IconOfTemplate(m_nTemplate));
    if (!icon.isNull()) frame->setWindowIcon(QIcon(icon));
  }
  if (CRefEdDoc* doc = GetRefDocument()) {
    const uint32_t kind = doc->IsMetricDoc()     ? kMetricViewTemplate
                          : doc->IsCriteriaDoc() ? kCriteriaViewTemplate
                          : doc->IsFactorDoc()   ? kFactorViewTemplate
                                                 : 0;
    m_pExpressionButton =
        m_form && kind ? m_form->ControlAs<QPushButton>(ExpressionButtonOfTemplate(kind)) : nullptr;
    if (m_pExpressionButton) {
      const QPixmap bitmap =
          winkit::LoadPicture(winkit::PictureKind::kBitmap, kExpressionButtonBitmap);
      m_pExpressionButton->setIcon(QIcon(bitmap));
      m_pExpressionButton->setIconSize(bitmap.size());
    }
  }
  // The frame fits the form, shrinking only.
  if (frame && m_form) {
    const QSize chrome = frame->size() - size();
    frame->resize(frame->size().boundedTo(minimumSize() + chrome));
  }
}

void CRefEdView::OnActivateView(bool activate, winkit::View* activated, winkit::View* deactivated) {
  if (!activate || activated == s_pLastActivated) {
    winkit::View::OnActivateView(activate, activated, deactivated);
    return;
  }
  s_pLastActivated = this;
  // The workbench brings its command states up to date for the window now in front.
  if (IAtelerCommand* commands = WkxGetAtelerCommandInterface()) commands->RefreshCommands();
  winkit::View::OnActivateView(activate, activated, deactivated);
  CRefEdDoc* doc = GetRefDocument();
  IStdModel* model = doc ? doc->GetModel() : nullptr;
  if (!model) return;
  if (IAtelerSelection* selection = WkxGetAtelerSelectionInterface()) selection->Select(model, 1);
  TsoNotify(model, kTsoMsgCreated);
}

void CRefEdView::OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) {
  if (BringForward(hint, 0)) return;
  if (hint == kRefHintShow || hint == kRefHintRefresh || hint == kRefHintAttached)
    UpdateData(false);
  else
    winkit::View::OnUpdate(sender, hint, hintObject);
}

CMvQualityObject* CRefEdView::ShownObject() const {
  CRefEdDoc* doc = GetRefDocument();
  auto* wrapper = doc ? dynamic_cast<MrvMapObjectModel*>(doc->GetModel()) : nullptr;
  return wrapper ? dynamic_cast<CMvQualityObject*>(wrapper->GetObjectW()) : nullptr;
}

bool CRefEdView::BringForward(int64_t hint, int32_t nameField) {
  if (hint == kRefHintForward) {
    ShowEditorFrame(false);
    return true;
  }
  if (hint != kRefHintShow || !ShownObject()) return false;
  ShowEditorFrame(true);
  if (QWidget* name = nameField ? Control(nameField) : nullptr) name->setFocus();
  return true;
}

void CRefEdView::ShowEditorFrame(bool restore) {
  winkit::ChildFrame* frame = GetParentFrame();
  QWidget* window = frame ? static_cast<QWidget*>(frame) : this->window();
  if (restore && window->isMinimized())
    window->showNormal();
  else
    window->show();
  if (frame && frame->mdiArea()) {
    frame->mdiArea()->setActiveSubWindow(frame);
  } else {
    window->raise();
    window->activateWindow();
  }
}

CRefLayout& CRefEdView::EnsureLayoutRoot() {
  if (!m_pLayout) m_pLayout = new CRefLayout(*this);
  return *m_pLayout;
}

bool CRefEdView::Submit(TsoPropertiesCmd* command) {
  command->AddRef();
  IAtelerCommand* commands = WkxGetAtelerCommandInterface();
  const bool done = commands && commands->Execute(command) == 0;
  command->Release();
  return done;
}

namespace {

// The "Edit" command on the shown model, null without one.
TsoPropertiesCmd* EditCommand(CRefEdDoc* doc) {
  IStdModel* model = doc ? doc->GetModel() : nullptr;
  if (!model) return nullptr;
  auto* command = new TsoPropertiesCmd(model, nullptr);
  command->SetActionText("Edit");
  return command;
}

}  // namespace

bool CRefEdView::EditStringProperty(const std::string& text, SString* target) {
  UpdateData(true);
  const SString value(nub::FromUtf8(text).c_str());
  if (!target || *target == value) return false;
  TsoPropertiesCmd* command = EditCommand(GetRefDocument());
  if (!command) return false;
  new TsoBasicSubPropCmd<SString>(command, value, target);
  return Submit(command);
}

bool CRefEdView::EditDoubleProperty(const std::string& text, double* target) {
  UpdateData(true);
  const std::optional<double> value = ReadNumberText(text);
  if (!value) {
    // Not a number: the field shows the value it holds again.
    OnUpdate(nullptr, kRefHintRefresh, nullptr);
    return false;
  }
  if (!target || *target == *value) return false;
  TsoPropertiesCmd* command = EditCommand(GetRefDocument());
  if (!command) return false;
  new TsoBasicSubPropCmd<double>(command, *value, target);
  return Submit(command);
}

bool CRefEdView::EditIntProperty(int value, int* target) {
  UpdateData(true);
  if (!target || *target == value) return false;
  TsoPropertiesCmd* command = EditCommand(GetRefDocument());
  if (!command) return false;
  new TsoBasicSubPropCmd<int>(command, value, target);
  return Submit(command);
}

bool CRefEdView::InFilteredControl(const QObject* watched) const {
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (!widget || !m_form) return false;
  for (size_t i = 0; i < m_form->Size(); ++i) {
    const QWidget* control = m_form->At(i).second;
    if ((control == widget || control == widget->parentWidget()) &&
        IsFilteredControl(m_form->At(i).first.id))
      return true;
  }
  return false;
}

bool CRefEdView::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
      // Taken here, so that neither the field nor the workbench's Delete command sees it.
      event->accept();
      return true;
    }
    if (type == QEvent::KeyPress && !key->text().isEmpty() && InFilteredControl(watched)) {
      const QList<uint> chars = key->text().toUcs4();
      if (!chars.isEmpty() && !IsNameKey(static_cast<char32_t>(chars.front()))) return true;
    }
  } else if (type == QEvent::ChildAdded && InFilteredControl(watched)) {
    // An in-place editor of a filtered list is filtered too.
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
      Watch(*child);
  }
  return winkit::View::eventFilter(watched, event);
}
