#include "caseform/system_info.h"

#include <QAbstractButton>

#include "case_fixture.h"
#include "caseform/ids.h"
#include "platform/settings.h"

namespace caseform::test {
namespace {

TEST(SystemInfo, KbytesAndCpuShares) {
  const std::pair<uint64_t, const char*> kbytes[] = {
      {12345678, "12,056K"}, {5ull << 30, "5,242,880K"}, {0, "K"}, {1023, "K"}, {1024, "1K"},
      {1024 * 999, "999K"},  {1024 * 1000, "1,000K"}};
  for (const auto& [bytes, text] : kbytes) EXPECT_EQ(GetKbytes(bytes), text) << bytes;
  const std::pair<const char*, const char*> shares[] = {
      {"3%", "2%"}, {"1%", "0%"},    {"37.8%", "19%"}, {"12.25%", "6%"},
      {"0%", "0%"}, {"100%", "50%"}, {"", ""}};
  for (const auto& [counter, share] : shares) EXPECT_EQ(CpuShare(counter), share) << counter;
}

// The lines of a page, split at CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "a line without CR LF";
  return lines;
}

std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& from,
                                 const std::string& to) {
  auto first = std::find(lines.begin(), lines.end(), from);
  auto last = std::find(first, lines.end(), to);
  EXPECT_NE(last, lines.end()) << from;
  return {first, last == lines.end() ? last : last + 1};
}

TEST(SystemInfo, PageText) {
  mrv::test::ScratchDir scratch("system_info");
  scratch.Write("machine.ini",
                "[Software\\Harlund\\Cantrel\\7.5]\nx=1\n[Software\\Harlund\\Cantrel\\Settings]\n"
                "x=1\n[Software\\Harlund\\Tools\\1.0]\nx=1\n[Software\\Harlund\\K<v>\\2]\nx=1\n");
  plat::SettingsStore store(scratch.Path() / "machine.ini", scratch.Path() / "user.ini");
  CSystemInfoPage page;
  page.settings = &store;
  page.productNames = InstalledProductNames(&store);
  EXPECT_EQ(page.productNames, (std::vector<std::string>{"Cantrel", "K<v>"}));
  page.environment = {"PATH=/bin:<odd>", "SECRET=s3cr3t", "LC_ALL=C", "QTV_X=1", "", "AFTER=1"};
  page.processes = {
      {10, "BASH", "1,024K", "2%"}, {11, "NO<CPU>", "8K", ""}, {12, "A&B", "K", "0%"}};
  const std::vector<std::string> lines = Lines(SystemInfoText(page));
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0],
            "<html><head><!- This file must be output using UTF-8 encoding to ensure that all "
            "characters in all locales can be represented-->");
  EXPECT_EQ(lines[1], "<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">");
  EXPECT_EQ(lines[13],
            "table.TableInfo{border: thin solid #000000;border-collapse: collapse;padding:5;");
  EXPECT_EQ(
      Between(lines, "<h2>Installed products</h2>", "</table>"),
      (std::vector<std::string>{
          "<h2>Installed products</h2>",
          "<table class=TableInfo><tr class=TableHeading><td>Product</td><td>version</td></tr>",
          "<tr class=TableRow><td>Cantrel</td><td>7.5</td></tr>",
          "<tr class=TableRow><td>K&lt;v&gt;</td><td>2</td></tr>", "</table>"}));
  EXPECT_EQ(Between(lines, "<h2>System Information</h2>", "</code>"),
            (std::vector<std::string>{"<h2>System Information</h2>", "<code>PATH=/bin:&lt;odd&gt;",
                                      "SECRET=(withheld)", "LC_ALL=C", "QTV_X=1", "</code>"}));
  EXPECT_EQ(
      Between(lines, "<h2>System resource utilization</h2>", "</html>"),
      (std::vector<std::string>{
          "<h2>System resource utilization</h2>",
          "<table class=TableInfo><tr class=TableHeading><td>Process</td><td>CPU</td><td>"
          "Memory</tr>",
          "<tr class=TableRow><td>BASH</td> <td>2%</td><td>1,024K</td><!-- End of Section to "
          "be repeated for each process --></tr>",
          "<tr class=TableRow><td>A&amp;B</td> <td>0%</td><td>K</td><!-- End of Section to be "
          "repeated for each process --></tr>",
          "</table>", "</body>", "</html>"}));

  // No products: the heading, the header row and the table's end; no values at all: every row.
  page.productNames.clear();
  page.environment.clear();
  for (CProcessRow& row : page.processes) row.cpu.clear();
  const std::vector<std::string> bare = Lines(SystemInfoText(page));
  EXPECT_EQ(Between(bare, "<h2>Installed products</h2>", "</table>").size(), 3u);
  EXPECT_EQ(Between(bare, "<h2>System Information</h2>", "</code>"),
            (std::vector<std::string>{"<h2>System Information</h2>", "<code>", "</code>"}));
  EXPECT_EQ(Between(bare, "<h2>System resource utilization</h2>", "</table>").size(), 6u);

  page.settings = nullptr;
  const std::vector<std::string> unread = Lines(SystemInfoText(page));
  EXPECT_EQ(Between(unread, "<h2>Installed products</h2>", "</table>")[2],
            "<code>Unable to Retrive installed products information from Registry</code>");
}

// A fake /proc: two processes of one program and one whose program cannot be read.
TEST_F(CaseFormTest, SystemDetailsButtonAddsThePageOnce) {
  auto process = [this](int pid, const std::string& exe, const std::string& rss) {
    if (!exe.empty()) AddProcess(pid, exe);
    scratch_.Write("proc/" + std::to_string(pid) + "/stat",
                   std::to_string(pid) + " (x) S 1 1 1 0 -1 0 0 0 0 0 5 5 0 0 20 0 1 0\n");
    scratch_.Write("proc/" + std::to_string(pid) + "/status", "Name:\tx\nVmRSS:\t" + rss + " kB\n");
  };
  process(20, "/usr/bin/pump.bin", "12056");
  process(21, "/usr/bin/pump.bin", "5242880");
  process(22, "", "100");
  std::filesystem::create_directories(scratch_.Path() / "temp dir");
  adjustSetup_ = [](CCaseSetup& setup) {
    setup.counterWait = 0;
    setup.environment = [] { return std::vector<std::string>{"SECRET=s3cr3t"}; };
  };
  auto form = Start("");
  Get<QAbstractButton>(*form, AddSysInfo).click();
  const std::string file = (scratch_.Path() / "temp dir/SystemInfo.htm").string();
  EXPECT_EQ(Items(*form), std::vector<std::string>{file});
  ASSERT_NE(form->attachColl.Find(file), nullptr);
  EXPECT_EQ(*form->attachColl.Find(file), "System Information");
  const std::string page = mrv::test::ReadFile(file);
  EXPECT_NE(page.find("<td>PUMP.BIN</td> <td>0%</td><td>12,056K</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>PUMP.BIN</td> <td>0%</td><td>5,242,880K</td>"), std::string::npos);
  EXPECT_EQ(page.find("100K"), std::string::npos);
  EXPECT_NE(page.find("SECRET=(withheld)"), std::string::npos);
  EXPECT_TRUE(Get<QAbstractButton>(*form, AddSysInfo).isEnabled());

  // A second click rewrites the page and says it is listed already.
  std::filesystem::remove(file);
  ExpectMessage(T(174));
  Get<QAbstractButton>(*form, AddSysInfo).click();
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(Items(*form).size(), 1u);

  // An unwritable page: a message and nothing added.
  std::filesystem::remove_all(scratch_.Path() / "temp dir");
  scratch_.Write("temp dir", "");
  form->attachColl.Clear();
  form->Attachments().clear();
  ExpectMessage("caseform");
  Get<QAbstractButton>(*form, AddSysInfo).click();
  EXPECT_NE(LastText().find("could not be written"), std::string::npos);
  EXPECT_TRUE(Items(*form).empty());
  EXPECT_TRUE(dialogs_.Finished());
}

}  // namespace
}  // namespace caseform::test
