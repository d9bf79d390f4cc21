/*
 * Ties the widgets of a form to the control values of a property page, in both directions. The
 * constructor creates the page and connects the widgets, so that a user's change is written to the
 * page at once and marks the form modified. ShowPage goes the other way and copies texts, checks
 * and states from the page into the widgets. While it does so m_bShowing is set, or filling the
 * form would count as editing it.
 */
#include "benchhost/pageform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "hostcommon/pages.h"

namespace {

// The page's boxes keep the "\r\n" line ends of the system's edit boxes; Qt's keep "\n".
QString ForWidget(const std::string& text) {
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string FromWidget(const QString& text) {
  // Works on a copy, as replace changes the string in place: "a\nb" leaves as "a\r\nb".
  return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}

}  // namespace

namespace benchhost {

CPageForm::CPageForm(winkit::Application& app, TsoPropertyPage& page)
    : winkit::PropertyPage(app, static_cast<uint32_t>(page.GetTemplateId())), m_page(page) {
  m_page.Create();
  // A radio group is one value, its checked button's index, at the group's first number.
  int first = -1;
  // Radio buttons 10, 11 and 12 followed by 13 with the group state become {10,0}, {10,1}, {10,2}
  // and {13,0}.
  int index = 0;
  for (size_t i = 0; i < Controls().Size(); ++i) {
    const auto& [entry, control] = Controls().At(i);
    if (entry.kind != winkit::ControlKind::kRadioButton) {
      // Another kind of control ends the group, so the next radio button starts one even without
      // the group state.
      first = -1;
    } else if (first == -1 || (entry.states & winkit::kStateGroup)) {
      first = entry.id;
      index = 0;
    } else {
      ++index;
    }
    // The index was counted above even if the button has no widget, so the later buttons of its
    // group keep their numbers.
    if (entry.kind == winkit::ControlKind::kRadioButton && control) {
      m_radios[entry.id] = {first, index};
      auto* button = static_cast<QRadioButton*>(control);
      connect(button, &QRadioButton::toggled, this, [this, first, index](bool on) {
        // Moving the check toggles two buttons, one off and one on; only the one going on writes
        // the group's value.
        if (!on || m_bShowing || !m_page.Controls()) return;
        m_page.Controls()->SetInt(first, index);
        SetModified(true);
      });
    } else if (entry.id != -1 && control) {
      Track(entry.id, *control);
    }
  }
}

CPageForm::~CPageForm() { m_page.Destroy(); }

void CPageForm::Track(int id, QWidget& control) {
  // What the user changes reaches the page's controls at once; filling the form does not echo.
  auto changed = [this, id](const std::string& value) {
    if (m_bShowing || !m_page.Controls()) return;
    m_page.Controls()->SetText(id, value);
    SetModified(true);
  };
  if (auto* edit = dynamic_cast<QLineEdit*>(&control)) {
    // textChanged fires for setText from code as well as for typing, hence the m_bShowing test in
    // changed.
    connect(edit, &QLineEdit::textChanged, this,
            [changed](const QString& text) { changed(text.toStdString()); });
  } else if (auto* lines = dynamic_cast<QPlainTextEdit*>(&control)) {
    connect(lines, &QPlainTextEdit::textChanged, this,
            [changed, lines] { changed(FromWidget(lines->toPlainText())); });
  } else if (auto* box = dynamic_cast<QCheckBox*>(&control)) {
    connect(box, &QCheckBox::toggled, this, [changed](bool on) { changed(on ? "1" : "0"); });
  }
}

void CPageForm::ShowPage() {
  const TsoPageControls* values = m_page.Controls();
  if (!values) return;
  m_bShowing = true;
  for (size_t i = 0; i < Controls().Size(); ++i) {
    const auto& [entry, control] = Controls().At(i);
    if (entry.id == -1 || !control) continue;
    const int id = entry.id;
    if (const auto radio = m_radios.find(id); radio != m_radios.end()) {
      const auto [first, index] = radio->second;
      // The value is kept under the first button's number: "1" at 10 checks button 11. A group
      // without a value is left as it is.
      if (values->Has(first))
        static_cast<QRadioButton*>(control)->setChecked(values->GetText(first) ==
                                                        std::to_string(index));
    } else if (values->Has(id)) {
      if (auto* edit = dynamic_cast<QLineEdit*>(control))
        edit->setText(QString::fromStdString(values->GetText(id)));
      else if (auto* lines = dynamic_cast<QPlainTextEdit*>(control))
        lines->setPlainText(ForWidget(values->GetText(id)));
      else if (auto* box = dynamic_cast<QCheckBox*>(control))
        box->setChecked(values->GetText(id) == "1");
    }
    // The template and the page both have a say: either can make a control read-only, disabled or
    // hidden, and neither can lift what the other set.
    const bool readOnly = (entry.states & winkit::kStateReadOnly) || values->IsReadOnly(id);
    if (auto* edit = dynamic_cast<QLineEdit*>(control)) edit->setReadOnly(readOnly);
    if (auto* lines = dynamic_cast<QPlainTextEdit*>(control)) lines->setReadOnly(readOnly);
    control->setEnabled(!(entry.states & winkit::kStateDisabled) && values->IsEnabled(id));
    control->setHidden((entry.states & winkit::kStateHidden) || !values->IsVisible(id));
  }
  m_bShowing = false;
}

bool CPageForm::OnSetActive() {
  // The page goes first, so that ShowPage copies the values it has just set. The form is filled
  // even if the page answers false.
  const bool shown = m_page.OnSetActive();
  m_bShown = m_bShown || shown;
  ShowPage();
  return shown;
}

bool CPageForm::OnKillActive() { return m_page.UpdateData(true); }

bool CPageForm::OnApply() {
  // A page that refuses keeps the form marked as modified.
  if (!m_page.OnApply()) return false;
  SetModified(false);
  return true;
}

std::string CPageForm::Dump() const { return winkit::DumpControls(*this, Controls()); }

}  // namespace benchhost
