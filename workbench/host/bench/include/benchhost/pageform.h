// A page of the workbench's property sheet, options or settings as a window: the child form of the
// page's dialog template (winkit), laid out in dialog units of its font. The form mirrors the
// page's windowless controls: when the page is shown, their values and states go into the form's
// controls; what the user types or checks goes back into them at once, so the page's data
// exchange and Apply read what the window shows.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "winkit/sheet.h"

class QWidget;
class TsoPropertyPage;

namespace benchhost {

class CPageForm : public winkit::PropertyPage {
 public:
  // Makes the page's windowless controls when it has none (its set-up runs then). The page
  // must outlive the form; the form drops the page's controls when it goes.
  CPageForm(winkit::Application& app, TsoPropertyPage& page);
  ~CPageForm() override;
  CPageForm(const CPageForm&) = delete;
  CPageForm& operator=(const CPageForm&) = delete;

  TsoPropertyPage& Page() const { return m_page; }

  // Whether the page was ever shown (its controls filled).
  bool WasShown() const { return m_bShown; }
  // The page fills its controls, then the form shows them.
  bool OnSetActive() override;
  // The controls into the page's members.
  bool OnKillActive() override;
  bool OnApply() override;

  // Values and states of the page's controls into the form's: a value only where the page set
  // one; read-only, disabled and hidden where the template or the page says so.
  void ShowPage();
  // The form's controls in tab order, as winkit dumps them.
  std::string Dump() const;

 private:
  void Track(int id, QWidget& control);

  TsoPropertyPage& m_page;
  bool m_bShowing = false;
  bool m_bShown = false;
  // Each radio button's group (its first number) and place in it.
  std::map<int, std::pair<int, int>> m_radios;
};

}  // namespace benchhost
