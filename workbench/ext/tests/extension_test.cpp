/*
 * Exercises the extension from its entry points to its full start-up in a workbench. The first
 * tests ask for servers by kind and check the interfaces, reference counts and idle work of single
 * objects. Others check the image numbers, the installed image files and the switching of text
 * resources. The last test loads the built library, follows what it registers and prepares in the
 * Tcl interpreters, and checks that the server is gone with the workbench. Servers are counted by
 * reference, so each test gives back what it takes.
 */
#include "mvplugin/extension.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <QColor>
#include <QImage>
#include <string>
#include <vector>

#include "benchhost/workbench.h"
#include "mrv_test/support.h"
#include "mvdata/morvanereflect.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/mapfileserver.h"
#include "nubbase/resource.h"

namespace {

// Kinds are lower-cased; the results files inside projects are served as project files.
TEST(EntryPoints, KindTableAndTheWorker) {
  IStdWorker* worker = GetAtelerWorker();
  worker->AddRef();
  EXPECT_EQ(GetAtelerWorker(), worker);
  EXPECT_STREQ(worker->GetIdent(), "MVPLUGIN");
  IStdDataServer* wkp = GetAtelerDataServer(L"wkp");
  // The cast brings both pointers to the same base before they are compared.
  EXPECT_EQ(static_cast<IStdDataServer*>(GetMrvDataServer()), wkp);
  // Mixed case is deliberate: the four kinds of results files and wkp itself, however written,
  // give the one project server.
  for (const wchar_t* kind : {L"REF", L"Dyn", L"rSt", L"AVP", L"wkp"})
    EXPECT_EQ(GetAtelerDataServer(kind), wkp) << static_cast<int>(kind[0]);
  // Another kind gets a server of its own, which the upper-case spelling must find again. The
  // added reference keeps it alive for that comparison.
  IStdDataServer* xyz = GetAtelerDataServer(L"xyz");
  xyz->AddRef();
  EXPECT_NE(xyz, wkp);
  EXPECT_EQ(GetAtelerDataServer(L"XYZ"), xyz);
  EXPECT_STREQ(xyz->GetIdent(), "Morvane");
  // The last release of a server frees it and its kind makes a new one.
  xyz->Release();
  IStdDataServer* again = GetAtelerDataServer(L"xyz");
  again->AddRef();
  // The new server's address may equal the freed one, so addresses prove nothing here. The count
  // does: it falls to 0 when the single reference taken above is given back.
  EXPECT_EQ(again->Release(), 0u);
  worker->Release();  // the worker lets its server go with it
}

TEST(DataServer, FacesAndHelpContext) {
  IStdDataServer* server = GetAtelerDataServer(L"other");
  server->AddRef();
  const IID faces[] = {IID_IUnknown, IID_IStdDataServer, IID_IStdTclServer, IID_IStdHelpContext,
                       IID_IStdIdle};
  for (const IID& iid : faces) {
    void* face = nullptr;
    ASSERT_EQ(server->QueryInterface(iid, &face), S_OK) << hostcommon::InterfaceName(iid);
    ASSERT_NE(face, nullptr);
    // The test's own reference, the query's and this AddRef make 3. The two releases after it
    // bring the count back to 1 before the next interface.
    EXPECT_EQ(server->AddRef(), 3u);  // the query added one
    server->Release();
    static_cast<IUnknown*>(face)->Release();
  }
  for (const IID& iid : {IID_IStdModel, IID_IStdMapFileServer, IID_IStdTool}) {
    // Starting from a pointer that is not null shows that a failed query clears its result.
    void* face = server;
    EXPECT_EQ(server->QueryInterface(iid, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
  }
  void* face = nullptr;
  ASSERT_EQ(server->QueryInterface(IID_IStdHelpContext, &face), S_OK);
  auto* help = static_cast<IStdHelpContext*>(face);
  EXPECT_EQ(help->GetHelpContext(nullptr, 0), 0);
  EXPECT_EQ(help->GetHelpContext(nullptr, 0, 0), 0);
  EXPECT_EQ(help->GetHelpFlags(), 1048576u);
  EXPECT_STREQ(help->GetHelpFile(), "mvtso.chm");
  EXPECT_STREQ(help->GetHelpTitle(), "Morvane");
  EXPECT_STREQ(help->GetIdent(), "Morvane");
  EXPECT_EQ(help->GetExtension(), static_cast<IStdExtension*>(server));
  help->Release();
  ASSERT_EQ(server->QueryInterface(IID_IStdTclServer, &face), S_OK);
  auto* tcl = static_cast<IStdTclServer*>(face);
  // The server hands out the shared context itself, not a copy, so the addresses must match.
  EXPECT_EQ(tcl->GetTclInfo(), &MorvaneContext());
  EXPECT_EQ(tcl->GetTclInfo()->lastKind, 82);
  EXPECT_EQ(tcl->GetTclInfo()->applicationKind, 2);
  tcl->Release();
  // The count reaches 0 only if the queries above were each matched by a release and the failed
  // ones added nothing.
  EXPECT_EQ(server->Release(), 0u);
}

// A pane observer that leaves before idle time is not called (it used to be, once freed).
TEST(DataServer, IdleRefreshSkipsObserversThatDied) {
  struct PaneObserver : TsoObserver {
    std::vector<int>* log;
    explicit PaneObserver(std::vector<int>* l) : log(l) {}
    // Takes the observer off the waiting list when it dies. Without this the next idle call would
    // use a destroyed object.
    ~PaneObserver() override { MrvForgetRefresh(this); }
    void OnUpdate(IStdModel* model, IStdMessage* message) override {
      log->push_back(message->GetType());
      // The refresh has to pass the model the observer is attached to.
      EXPECT_EQ(model, GetModel());
    }
  };
  std::vector<int> kept, gone;
  auto* model = new TsoModel;
  model->AddRef();
  PaneObserver observer(&kept);
  observer.SetModel(model);
  {
    // Lives only to the end of this block, so it is destroyed while its refresh is still waiting.
    PaneObserver leaving(&gone);
    MrvAwaitRefresh(&leaving);
    MrvAwaitRefresh(&observer);
    MrvAwaitRefresh(&observer);
  }
  IStdDataServer* server = GetAtelerDataServer(L"idle");
  server->AddRef();
  void* face = nullptr;
  ASSERT_EQ(server->QueryInterface(IID_IStdIdle, &face), S_OK);
  auto* idle = static_cast<IStdIdle*>(face);
  // The remaining observer asked twice but is told once: one message of type 1035 after the first
  // call, and no second one after the call that follows.
  EXPECT_EQ(idle->OnIdle(0), 0);
  EXPECT_EQ(idle->OnIdle(1), 0);  // the list was emptied
  EXPECT_EQ(kept, std::vector<int>{1035});
  EXPECT_TRUE(gone.empty());
  idle->Release();
  server->Release();
  model->Release();
}

TEST(MapFileServer, IdentAndList) {
  auto* server = new CMrvMapFileServer(nullptr);
  server->AddRef();
  EXPECT_STREQ(server->GetIdent(), "MRV Map File Server");
  ASSERT_EQ(server->GetMapFiles().GetCount(), 1);
  EXPECT_EQ(server->GetMapFiles().GetAt(0), "MRVCmd.tcl");
  void* face = nullptr;
  ASSERT_EQ(server->QueryInterface(IID_IStdMapFileServer, &face), S_OK);
  // The query raised the count to 2, so this release leaves 1. The refused query after it adds
  // nothing, and the last release gives 0.
  EXPECT_EQ(server->Release(), 1u);
  EXPECT_EQ(server->QueryInterface(IID_IStdIdle, &face), E_NOINTERFACE);
  EXPECT_EQ(server->Release(), 0u);
}

TEST(Images, StaticsFollowTheStripBase) {
  // Most numbers are offsets from the first argument: 40 + 2 for classImage, 40 + 24 for generic.
  // The application and module images are fixed at 1 and 3 whatever the base, and the second
  // argument is the quality file's image itself.
  MrvSetImageStatics(40, 7);
  const MrvImageStatics& i = MrvImages();
  EXPECT_EQ(i.classImage, 42);
  EXPECT_EQ(i.application, 1);
  EXPECT_EQ(i.module, 3);
  EXPECT_EQ(i.basicMetric, 40);
  EXPECT_EQ(i.generic, 64);
  EXPECT_EQ(i.dynamicFile, 58);
  EXPECT_EQ(i.test, 59);
  EXPECT_EQ(i.qualityModelFile, 7);
  // A base of -1 means no strip, so the offset is not added: classImage becomes -1 and not -1 + 2
  // = 1. The reference taken above shows the new values without another call.
  MrvSetImageStatics(-1, -1);
  EXPECT_EQ(i.classImage, -1);
  EXPECT_EQ(i.application, 1);
  EXPECT_EQ(i.qualityModelFile, -1);
}

// The images the build draws: their sizes and how each marks its transparent pixels (a colour
// that the workbench or the widget takes out, or an alpha channel).
TEST(Resources, ImagesOfTheInstallation) {
  struct Case {
    const char* file;
    int width;
    bool alpha;
    QRgb transparent;  // of pixel (0, 0) when there is no alpha channel
  };
  // Strips are as wide as the images they hold side by side, 16 pixels each: 25 * 16 = 400 for the
  // first.
  const Case cases[] = {
      {"1000.png", 25 * 16, false, qRgb(0, 255, 0)},
      {"1001.png", 2 * 16, false, qRgb(255, 0, 0)},
      {"1021.png", 16, false, qRgb(192, 192, 192)},
      {"1002.png", 16, true, 0},
      {"1003.png", 16, true, 0},
      {"129.png", 16, true, 0},
  };
  for (const Case& c : cases) {
    const QImage image(
        QString::fromStdString(std::string(MRV_INSTALL_DIR) + "/data/mvplugin/" + c.file));
    ASSERT_FALSE(image.isNull()) << c.file;
    EXPECT_EQ(image.width(), c.width) << c.file;
    EXPECT_EQ(image.height(), 16) << c.file;
    EXPECT_EQ(image.hasAlphaChannel(), c.alpha) << c.file;
    // With an alpha channel the corner must be fully clear. Otherwise its colour is compared, and
    // the mask leaves only red, green and blue.
    if (c.alpha)
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << c.file;
    else
      EXPECT_EQ(image.pixel(0, 0) & 0xffffffu, c.transparent & 0xffffffu) << c.file;
  }
  // The check boxes: the box is the same, the checked one has its tick inside.
  const QImage boxes(
      QString::fromStdString(std::string(MRV_INSTALL_DIR) + "/data/mvplugin/1001.png"));
  int differing = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Both coordinates must lie from 3 to 12. The unchecked box is the left half of the strip
      // and the checked one the right half, hence x + 16 for the same spot.
      const bool inside = x > 2 && x < 13 && y > 2 && y < 13;
      if (boxes.pixel(x, y) != boxes.pixel(x + 16, y)) {
        ++differing;
        EXPECT_TRUE(inside) << x << "," << y;
      }
    }
  // Two identical boxes would pass the loop without a single check, so at least one pixel has to
  // differ.
  EXPECT_GT(differing, 0);
}

// The extension's texts are the resource module only while a CMrvResources lives.
TEST(Resources, OwnTextsWhileCurrent) {
  NubModule* own = MrvResourceHandle();
  ASSERT_NE(own, nullptr);  // Locale/en/mvplugin.str of the installation
  EXPECT_EQ(MrvResourceHandle(), own);
  NubModule* saved = NubGetResourceHandle();
  {
    const CMrvResources current;
    EXPECT_EQ(NubGetResourceHandle(), own);
    {
      // A nested object must put back the handle it found, which is the extension's own. Only the
      // end of the outer one brings back the handle from before.
      const CMrvResources again;
      EXPECT_EQ(NubGetResourceHandle(), own);
    }
    EXPECT_EQ(NubGetResourceHandle(), own);
  }
  EXPECT_EQ(NubGetResourceHandle(), saved);
}

// Loaded by the workbench: the start-up registers once per process, whatever asks again.
TEST(StartUp, RegistersOnceAndPreparesInterpreters) {
  mrv::test::ScratchDir dir("mvplugin");
  {
    // The block ends the workbench before the last check, which looks at what is left once its
    // destructor has run.
    benchhost::CWorkbench bench(MRV_INSTALL_DIR);
    std::string error;
    ASSERT_TRUE(bench.LoadExtension(std::string(MRV_INSTALL_DIR) + "/lib/libmvplugin.so", error))
        << error;
    const std::vector<std::string> expected = {"Mrv",
                                               "MORVANE OPTION SERVER",
                                               "BUILD FROM MORVANE",
                                               "MORVANE PROP SERVER",
                                               "MRV Map File Server",
                                               "hooks",
                                               "Morvane"};
    // The whole list is compared in order, so a missing, repeated or moved registration fails.
    EXPECT_EQ(MrvState().registrations, expected);
    // The strip's 25 images, the two file icons and the five build buttons, in the order added.
    EXPECT_EQ(bench.GetImageList()->GetCount(), 32);
    EXPECT_EQ(MrvState().baseImage, 0);
    EXPECT_EQ(MrvState().qualityFileImage, 25);
    EXPECT_EQ(MrvState().dynamicFileImage, 26);
    const int* commands = GetMrvDataServer()->GetCommandImages();
    // The command images are reused from the strip: the ten numbers lie between 12 and 23, below
    // its count of 25.
    EXPECT_EQ(std::vector<int>(commands, commands + 10),
              (std::vector<int>{13, 12, 14, 15, 16, 17, 23, 18, 19, 21}));
    EXPECT_EQ(MrvImages().qualityModelFile, 25);
    // Room for one image of 16 by 16 pixels.
    std::uint32_t pixels[256];
    ASSERT_TRUE(bench.GetImageList()->GetPixels(0, pixels));
    EXPECT_EQ(pixels[0], 0u);  // pure green is transparent
    // A second start-up, from another server or the worker again, registers nothing more.
    IStdDataServer* other = GetAtelerDataServer(L"other");
    other->AddRef();
    // Three different objects ask again, and the list compared next must be the same as after
    // loading.
    other->InitExtension(&bench);
    GetAtelerWorker()->InitExtension(&bench);
    GetMrvDataServer()->InitExtension(&bench);
    EXPECT_EQ(MrvState().registrations, expected);
    other->Release();
    const std::string components = bench.Dump("components");
    EXPECT_NE(components.find("  MRV Map File Server IStdMapFileServer"), std::string::npos)
        << components;
    EXPECT_NE(components.find("  BUILD FROM MORVANE IStdTool"), std::string::npos);
    EXPECT_NE(components.find("wizard Tcl Wizard (MVPLUGIN, 1)"), std::string::npos);
    EXPECT_TRUE(bench.TakeEvents().size() >= expected.size());  // the map file was sourced
    // The namespace is made by the map file's script, so it shows that the script ran in the
    // workbench's interpreter.
    ASSERT_EQ(bench.Eval(0, "namespace exists ::mrvcmd"), 0);
    EXPECT_STREQ(Tcl_GetStringResult(bench.GetInterp()), "1");

    // The workbench interpreter: the report variables and RegisterObjectIcon.
    Tcl_Interp* interp = bench.GetInterp();
    ASSERT_EQ(bench.Eval(0, "list $HtmlRep $HtmlLeftFrame"), 0);
    EXPECT_STREQ(Tcl_GetStringResult(interp), "Table 1");
    EXPECT_NE(bench.Eval(0, "RegisterObjectIcon Folder"), 0);
    EXPECT_STREQ(Tcl_GetStringResult(interp),
                 "wrong # args: should be \"RegisterObjectIcon <kind> <icon-file>\"");
    const std::string missing = dir / "missing.png";
    EXPECT_NE(bench.Eval(0, ("RegisterObjectIcon Folder " + missing).c_str()), 0);
    // Neither the missing argument nor the unreadable file may leave an entry for the kind.
    EXPECT_TRUE(MrvState().genericImages.empty());
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(icon.save(QString::fromStdString(dir / "folder.png")));
    const int before = bench.GetImageList()->GetCount();
    ASSERT_EQ(bench.Eval(0, ("RegisterObjectIcon Folder " + (dir / "folder.png")).c_str()), 0);
    // New images go to the end of the list, so the count taken beforehand is the number the icon
    // gets.
    EXPECT_EQ(MrvState().genericImages.at(L"Folder"), before);
    ASSERT_EQ(bench.Eval(0, ("RegisterObjectIcon Folder " + (dir / "folder.png")).c_str()), 0);
    // Registering the same kind again adds another image and points the kind to it; the number
    // grows by one while the map still has one entry.
    EXPECT_EQ(MrvState().genericImages.at(L"Folder"), before + 1);
    EXPECT_EQ(MrvState().genericImages.size(), 1u);

    // An interpreter the workbench adds later is prepared alike.
    struct NewEnv : CmnIUnknownImpl_T<IStdTclEnv> {
      Tcl_Interp* interp = Tcl_CreateInterp();
      ~NewEnv() override { Tcl_DeleteInterp(interp); }
      IStdTclEnv* GetParentEnv() override { return nullptr; }
      Tcl_Interp* GetInterp() override { return interp; }
    };
    auto* env = new NewEnv;
    env->AddRef();
    ASSERT_EQ(bench.AddEnv(env), 0);
    ASSERT_EQ(
        Tcl_Eval(env->interp, "list $HtmlRep $HtmlLeftFrame [info commands RegisterObjectIcon]"),
        TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(env->interp), "Table 1 RegisterObjectIcon");
    // Comes after the result is read, because the interpreter may die with this reference.
    env->Release();
  }
  // The workbench let everything go: the extension's server with it.
  EXPECT_EQ(GetMrvDataServer(), nullptr);
}

}  // namespace
