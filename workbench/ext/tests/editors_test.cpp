/*
 * Checks how model editors are found and loaded: a settings list maps a model class to a library,
 * and the library is opened when an editor for that class is first asked for. The tests go from
 * the library's file name, through reading the list and GetEditor, to the cases where nothing can
 * be loaded. Most use a settings file of their own in a scratch folder, and the last one reads the
 * installation's list with an extra entry in the user's settings. The list has to be loaded before
 * an editor is requested.
 */
#include "mvplugin/editors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture/counts.h"
#include "hostcommon/models.h"
#include "mrv_test/support.h"
#include "platform/settings.h"

// A model whose class an editor is registered for.
class MrvEditedModel : public TsoModel {};

namespace {

// The extension of the last path part is cut and "u.so" added: libmvqmodel.so becomes
// libmvqmodelu.so. A dot in a folder, as in /opt/x.y, is no extension, a name without one just
// gets the ending, and backslashes stay as they are.
TEST(Editors, LibraryNames) {
  struct Case {
    const char* path;
    const char* library;
  };
  const Case cases[] = {
      {"/opt/x/libmvqmodel.so", "/opt/x/libmvqmodelu.so"},
      {"/opt/x.y/libmvqmodel", "/opt/x.y/libmvqmodelu.so"},
      {"C:\\x\\mvqmodel.dll", "C:\\x\\mvqmodelu.so"},
      {"tests/libmvedfixture.so", "tests/libmvedfixtureu.so"},
      {"plain", "plainu.so"},
  };
  for (const Case& c : cases) EXPECT_EQ(CEditorDllRef::LibraryName(c.path), c.library) << c.path;
}

// Four entries name three classes, because A and B share one. A's library has no CreateEditor, so
// the model gets an editor only if B replaces A.
const char* const kSettings =
    "[SOFTWARE\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\A Ref Editor]\n"
    "Pathname=tests/libmvednocreate\n"
    "Class=MrvEditedModel\n"
    "[SOFTWARE\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\B Ref Editor]\n"
    "Pathname=tests/libmvedfixture.so\n"
    "Class=MrvEditedModel\n"
    "[SOFTWARE\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\C Broken]\n"
    "Pathname=tests/libmvednocreate\n"
    "Class=Broken\n"
    "[SOFTWARE\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\D Missing]\n"
    "Pathname=/nonexistent/libnothing.so\n"
    "Class=Missing\n";

TEST(Editors, ListReadOnceLaterEntryWinsLoadedOnFirstActivation) {
  mrv::test::ScratchDir dir("mvplugin");
  const std::string machine = dir.Write("settings.ini", kSettings);
  TsoEdManager manager;
  manager.LoadEditorsFrom("Morvane\\6.6\\MrvExt", machine);
  EXPECT_EQ(manager.GetEntryCount(), 3);
  ASSERT_NE(manager.Find("MrvEditedModel"), nullptr);
  EXPECT_EQ(manager.Find("MrvEditedModel")->GetEntry(), "B Ref Editor");
  const int reads = manager.GetSettingsReads();
  manager.LoadEditorsFrom("Morvane\\6.6\\MrvExt", machine);
  // A second load with the same arguments must not go back to the settings.
  EXPECT_EQ(manager.GetSettingsReads(), reads);

  auto* model = new MrvEditedModel;
  // The test holds its own reference to both models until the releases at the end.
  model->AddRef();
  auto* other = new TsoModel;
  other->AddRef();
  // A class no entry names loads nothing.
  EXPECT_EQ(manager.GetEditor(other, nullptr, nullptr), nullptr);
  EXPECT_FALSE(manager.Find("MrvEditedModel")->IsLoaded());
  // This address points to no object. The test only compares it with what the editor gives back.
  auto* extension = reinterpret_cast<IStdExtension*>(0x10);
  ITsoEditor* editor = manager.GetEditor(model, extension, nullptr);
  ASSERT_NE(editor, nullptr) << manager.Find("MrvEditedModel")->GetLoadError();
  EXPECT_EQ(editor->GetExtension(), extension);
  // A repeated request gives the editor already made, and the library's count shows that it was
  // initialised once.
  EXPECT_EQ(manager.GetEditor(model, extension, nullptr), editor);
  EXPECT_EQ(FixtureEditorCount("FixtureEditorInitialised"), 1);

  // A library without CreateEditor stays loaded and is not asked again; a missing one is tried
  // again.
  EXPECT_EQ(manager.GetEditor(nullptr, extension, "Broken"), nullptr);
  EXPECT_TRUE(manager.Find("Broken")->IsLoaded());
  EXPECT_EQ(manager.GetEditor(nullptr, extension, "Broken"), nullptr);
  EXPECT_EQ(manager.GetEditor(nullptr, extension, "Missing"), nullptr);
  EXPECT_FALSE(manager.Find("Missing")->IsLoaded());
  // The error names the file that was really tried, libnothingu.so, and not the libnothing.so of
  // the settings.
  EXPECT_NE(manager.Find("Missing")->GetLoadError().find("libnothingu.so"), std::string::npos);
  other->Release();
  model->Release();
}

TEST(Editors, NoListNoEditors) {
  mrv::test::ScratchDir dir("mvplugin");
  TsoEdManager manager;
  manager.LoadEditorsFrom("Morvane\\6.6\\MrvExt", dir / "missing.ini");
  EXPECT_EQ(manager.GetEntryCount(), 0);
  EXPECT_EQ(manager.GetEditor(nullptr, nullptr, "MrvEditedModel"), nullptr);
}

// The list is the installation's: an editor that only the user's settings name is not loaded.
TEST(Editors, NothingFromTheUserSettings) {
  const char* home = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(home, nullptr);  // the tests' own folder (CMakeLists.txt)
  const std::string user = plat::SettingsStore::Instance().UserFile();
  // A prefix test: the settings file must lie in the tests' own folder, because it is overwritten
  // here and removed at the end.
  ASSERT_EQ(user.rfind(home, 0), 0u) << user;
  std::filesystem::create_directories(std::filesystem::path(user).parent_path());
  std::ofstream(user) << "[SOFTWARE\\Harlund\\Morvane\\6.6\\MrvExt\\Editors\\U Editor]\n"
                         "Pathname=tests/libmvedfixture.so\nClass=UserOnly\n";
  const std::string key = "SOFTWARE\\Harlund\\Morvane\\6.6\\MrvExt\\Editors";
  // The installation lists the quality-model editor.
  EXPECT_EQ(plat::SettingsStore::Instance().SubKeys(key),
            (std::vector<std::string>{"Ref Editor", "U Editor"}));
  TsoEdManager manager;
  manager.LoadEditors("Morvane\\6.6\\MrvExt");
  EXPECT_EQ(manager.Find("UserOnly"), nullptr);
  EXPECT_EQ(manager.GetEntryCount(), 1);
  const CEditorDllRef* editor = manager.Find("MrvQualityModelFileModel");
  ASSERT_NE(editor, nullptr);
  // The entry keeps the path as the settings give it; the ending is changed only when the file
  // name is worked out.
  EXPECT_EQ(editor->GetPath(), "lib/libmvqmodel.so");
  EXPECT_EQ(CEditorDllRef::LibraryName(editor->GetPath()), "lib/libmvqmodelu.so");
  std::filesystem::remove(user);
}

}  // namespace
