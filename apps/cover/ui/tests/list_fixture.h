// A checker application with one template whose documents show a list view in a list frame,
// over a scratch profile, a scripted dialog driver and fixed font metrics (a character of a
// 10-pixel font is 6 wide), so that drawings and print jobs come out the same everywhere.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cover/list_frame.h"
#include "cover/list_view.h"
#include "mrv_test/support.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/frame.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"
#include "winkit/recording.h"

namespace cover_list_test {

class ListDocument : public winkit::Document {
  WINKIT_DECLARE_DYNAMIC(ListDocument)
};

// A list view of rows given as texts; it notes what its print jobs found.
class RowsView : public CListViewEx {
  WINKIT_DECLARE_DYNAMIC(RowsView)
 public:
  struct Column {
    std::string heading;
    winkit::ReportList::Format format = winkit::ReportList::kLeft;
    int width = 60;
  };
  void Fill(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows);
  void OnSelectItem(int index) override { selected.push_back(index); }
  bool PrintsFirstColumnText() const override { return printsFirstColumn; }
  void OnBeginPrinting(winkit::DC& dc, winkit::PrintInfo& info) override;
  void OnEndPrinting(winkit::DC& dc, winkit::PrintInfo& info) override;

  std::vector<int> selected;
  bool printsFirstColumn = false;
  int slices = 0;
  int rowPages = 0;
  // Whether the frame's bars and pin button showed while the job began.
  bool partsShownWhilePrinting = true;
};

// The system's palette colour as the kit's.
winkit::Color PaletteColor(QPalette::ColorRole role);
// The text colour at each text drawn, as "text=colour".
std::vector<std::string> TextColors(const std::vector<winkit::Call>& calls);
// What was drawn as text: "text@x,y/alignment".
std::vector<std::string> Texts(const std::vector<winkit::Call>& calls);

class ListTest : public ::testing::Test {
 protected:
  ListTest();
  ~ListTest() override;
  static void Pump();
  // A new document shown in a list frame of 400 x 300.
  RowsView& Open();
  CListFrame& FrameOf(RowsView& view) const;
  // A screen DC and a row's drawing item: the row's rect and state, the 10-pixel font.
  winkit::DrawItem ItemOf(RowsView& view, int row, uint32_t state) const;

  mrv::test::ScratchDir scratch_{"mvcoverui_list"};
  std::vector<std::string> unexpected_;
  winkit::ScriptedDialogDriver dialogs_;
  plat::SettingsStore store_;
  winkit::Profile profile_;
  winkit::QtFonts fonts_;
  winkit::FixedFontMetrics metrics_;
  std::unique_ptr<winkit::Application> app_;
  winkit::DocTemplate* template_ = nullptr;
  winkit::MdiFrame* main_ = nullptr;
};

}  // namespace cover_list_test
