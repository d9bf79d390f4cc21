// The HTML view: a local file shown with its title, links followed, copy and select all
// available only with a page (copy with a selection), printing, and an address it cannot show
// handed to the desktop's opener.
#include <QPdfWriter>
#include <filesystem>

#include "kit.h"
#include "winkit/html_view.h"

namespace winkit::test {
namespace {

TEST_F(KitTest, HtmlViewShowsLocalPagesAndHandsOnTheRest) {
  const std::string page =
      scratch_.Write("page.html",
                     "<html><head><title>Coverage Report</title></head><body><p>Covered: 80%</p>"
                     "<a href=\"second.html\">next</a></body></html>");
  scratch_.Write("second.html", "<html><head><title>Second</title></head><body>2</body></html>");
  const std::string opener =
      scratch_.Write("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

  HtmlView view(Launcher{opener});
  std::vector<std::string> titles;
  view.onTitleChange = [&](const std::string& title) { titles.push_back(title); };
  EXPECT_FALSE(view.CanCopy());
  EXPECT_FALSE(view.CanSelectAll());

  EXPECT_EQ(view.Navigate(page), HtmlView::Shown::kInPlace);
  EXPECT_EQ(view.Title(), "Coverage Report");
  EXPECT_FALSE(view.CanCopy());
  EXPECT_TRUE(view.CanSelectAll());
  view.selectAll();
  EXPECT_TRUE(view.CanCopy());
  view.copy();

  emit view.anchorClicked(QUrl("second.html"));
  EXPECT_EQ(view.Title(), "Second");
  EXPECT_EQ(titles, (std::vector<std::string>{"Coverage Report", "Second"}));

  EXPECT_EQ(view.Navigate("https://example.invalid/manual"), HtmlView::Shown::kHandedOn);
  EXPECT_EQ(scratch_.Read("opener.sh.out"), "https://example.invalid/manual");
  EXPECT_EQ(view.Title(), "Second");  // the page shown stays

  QPdfWriter pdf(QString::fromStdString(scratch_ / "page.pdf"));
  view.Print(pdf);
  EXPECT_GT(std::filesystem::file_size(scratch_ / "page.pdf"), 0u);
}

// A window opened on a web address shows no page of its own: it says where the address went, or
// why it went nowhere when the desktop's opener cannot be started.
TEST_F(KitTest, HtmlViewWithoutAPageSaysWhereTheAddressWent) {
  const std::string opener = scratch_.Write("opener.sh", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  struct Row {
    std::string opener;
    HtmlView::Shown shown;
    std::string says;
  };
  for (const Row& row :
       {Row{opener, HtmlView::Shown::kHandedOn, "was handed to the desktop's opener"},
        Row{scratch_ / "no-opener", HtmlView::Shown::kFailed,
            "cannot be shown here: the desktop's opener"}}) {
    HtmlView view(Launcher{row.opener});
    EXPECT_EQ(view.Navigate("https://example.invalid/support"), row.shown);
    const std::string text = view.toPlainText().toStdString();
    EXPECT_NE(text.find("https://example.invalid/support"), std::string::npos) << text;
    EXPECT_NE(text.find(row.says), std::string::npos) << text;
    EXPECT_FALSE(view.PageLoaded());
  }
}

}  // namespace
}  // namespace winkit::test
