// The browser table and class graphs the Java audit library writes, read into the model: the
// library's own golden files, with a module whose path holds a double quote.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "answering_api.h"
#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/derivedfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "nubbase/format.h"

namespace {

namespace fs = std::filesystem;

const fs::path kJavaViews =
    fs::path(MRV_SOURCE_DIR) / "kernel" / "qa_java" / "tests" / "data" / "views";

SString U16(const std::string& s) { return SString(nub::FromUtf8(s)); }
std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }

TEST(JavaViews, BrowserAndGraphsLoadWithTheQuotedModule) {
  // The directory and the API object are declared before the project, so both are still there when
  // it is destroyed.
  mrv::test::ScratchDir dir{"mvjavaviews"};
  mrv::test::AnsweringApi api("java");
  CMvProject project(SPathName(U16(dir / "demo.prj")));
  project.SetApiBase(&api);
  mrv::test::CapturedErrors errors;
  // Copies one golden file into the scratch directory and runs the given reader member on it. Each
  // call makes a new loader, but all of them fill the same project, so what the three files bring
  // in adds up.
  auto read = [&](const char* file, void (CDerivedFileLoader::*reader)(CTableLexer&)) {
    dir.Write(file, mrv::test::ReadFile(kJavaViews / file));
    CDerivedFileLoader loader(project.pathName, &project);
    loader.currentFile = SPathName(U16(dir / file));
    return loader.ReadViewFile([&](CTableLexer& l) { (loader.*reader)(l); });
  };
  EXPECT_EQ(read("browser.dat", &CDerivedFileLoader::ReadBrowser), 0);
  EXPECT_EQ(read("classes_use.graph", &CDerivedFileLoader::ReadGraph), 0);
  EXPECT_EQ(read("classes_inheritance.graph", &CDerivedFileLoader::ReadGraph), 0);
  EXPECT_EQ(errors.Text(), "");
  // The cast gives null both for a missing component and for one that is not a class, and the
  // assertions stop the test before either is used.
  auto* a = dynamic_cast<CMvClass*>(project.FindComponent(u"A"));
  auto* b = dynamic_cast<CMvClass*>(project.FindComponent(u"B"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a->GetSourceFile(), nullptr);
  // The backslash belongs to the C++ literal; the stored path holds a bare quote.
  EXPECT_EQ(U8(a->GetSourceFile()->pathName), dir / "q\"x/A.java");
  ASSERT_EQ(a->GetUsesCount(), 1);
  MvPosition p = a->GetFirstUsesPosition();
  EXPECT_EQ(a->GetNextUses(p), b);
}

}  // namespace
