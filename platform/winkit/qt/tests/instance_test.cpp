// One instance per user: the hand-over message, a second start handing its path to the first,
// malformed messages ignored, a stale socket replaced; and the desktop registration files.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <cstdlib>
#include <future>

#include "kit.h"
#include "winkit/instance.h"

namespace winkit::test {
namespace {

// Encoding does not check the path, so the bad messages can be built with the encoder itself;
// DecodeHandOver does the refusing. It turns down relative and empty paths, embedded zero bytes,
// line breaks and messages that do not end where the path does.
TEST(HandOverMessageTest, OnlyWholeAbsolutePathsPass) {
  EXPECT_EQ(DecodeHandOver(EncodeHandOver("/a/b.mws")), "/a/b.mws");
  QByteArray longer = EncodeHandOver("/a");
  longer.append('x');
  // The slash counts towards the limit: with kMaxPath letters the path is one character too long
  // and refused, while with kMaxPath - 1 letters it is exactly kMaxPath long and passes.
  QByteArray huge = EncodeHandOver("/" + std::string(kMaxPath, 'a'));
  const QByteArray bad[] = {QByteArray(),
                            QByteArray("\0\0", 2),
                            EncodeHandOver("relative"),
                            EncodeHandOver(""),
                            EncodeHandOver(std::string("/a\0b", 4)),
                            EncodeHandOver("/a\nb"),
                            longer,
                            huge,
                            QByteArray("\xff\xff\xff\xff/a", 6)};
  for (const QByteArray& m : bad) EXPECT_EQ(DecodeHandOver(m), std::nullopt) << m.toHex().data();
  EXPECT_TRUE(DecodeHandOver(EncodeHandOver("/" + std::string(kMaxPath - 1, 'a'))));
}

// Runs the event loop until done says so or the time (two seconds) is up.
template <class F>
bool PumpUntil(F done, int ms = 2000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more, so a condition that came true in the last round of events still counts
  // although the time is up.
  return done();
}

// Each test gets its own scratch directory and so its own socket path. scratch_ must stay declared
// before socket_, which is built from it.
class InstanceTest : public ::testing::Test {
 protected:
  mrv::test::ScratchDir scratch_{"winkit_instance"};
  std::string socket_ = scratch_ / "app.socket";
};

TEST_F(InstanceTest, SecondStartHandsItsPathToTheFirst) {
  SingleInstance first(socket_);
  std::vector<std::string> got;
  ASSERT_TRUE(first.Listen([&](const std::string& p) { got.push_back(p); }));
  struct stat st {};
  ASSERT_EQ(stat(socket_.c_str(), &st), 0);
  // The mask drops the file type bits. Mode 0600 leaves the socket to its owner alone, which keeps
  // it to one user.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A client sending garbage, then one sending too much, change nothing.
  for (const QByteArray& junk : {QByteArray("\x00\x00\x00\x05/ab", 7), QByteArray(5000, 'x')}) {
    // The client waits with blocking calls while the server needs this thread's event loop, so the
    // client runs on a thread of its own. Its socket is made there too, because a Qt object
    // belongs to the thread that creates it.
    auto sent = std::async(std::launch::async, [&] {
      QLocalSocket s;
      s.connectToServer(QString::fromStdString(socket_));
      if (!s.waitForConnected(2000)) return false;
      s.write(junk);
      return s.waitForBytesWritten(2000);
    });
    EXPECT_TRUE(PumpUntil(
        [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(sent.get());
  }
  // The condition is never true, so this runs events for the full 300 ms. Without it the empty
  // list would prove nothing, as the junk might still be unread.
  PumpUntil([] { return false; }, 300);  // let the server read what came
  EXPECT_TRUE(got.empty());

  SingleInstance second(socket_);
  EXPECT_FALSE(second.Listen([](const std::string&) {}));  // the first answers
  // Again on another thread, so that this one can run the events through which the first instance
  // receives the path. Calling it directly here would keep the first from answering.
  auto status = std::async(std::launch::async,
                           [&] { return HandOverIfRunning(second, std::string("/work/a.mws")); });
  ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
  EXPECT_EQ(status.get(), 0);
  EXPECT_EQ(got, std::vector<std::string>{"/work/a.mws"});
}

TEST_F(InstanceTest, NoFirstInstanceOrStaleSocket) {
  SingleInstance alone(socket_);
  // An empty result means that nobody answered and this start may go on as the first; a value,
  // such as the 0 in the test above, means another instance took over.
  EXPECT_EQ(HandOverIfRunning(alone, std::string("/x.mws")), std::nullopt);
  EXPECT_EQ(HandOverIfRunning(alone, std::nullopt), std::nullopt);
  // An ordinary file in the socket's place is enough to block the name, and Listen must clear it
  // away to succeed.
  mrv::test::WriteFile(socket_, "left over");  // nobody listens behind it
  EXPECT_TRUE(alone.Listen([](const std::string&) {}));
}

TEST(RegistrationTest, DesktopEntryAndMimeTypes) {
  mrv::test::ScratchDir data("winkit_register");
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv below may invalidate the pointer getenv gave. Afterwards old serves only
  // to tell whether the variable was set at all, which decides between restoring and removing it.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
  std::string error;
  EXPECT_TRUE(RegisterDesktopEntry("MvViewer", "Morvane Viewer", "/opt/m v/bin/mvresults",
                                   {"mws", "mwc"}, error))
      << error;
  // The name is put in lower case for the file and the MIME types, each suffix gets a type of its
  // own, and the program path is quoted because it contains a space.
  EXPECT_EQ(data.Read("applications/mvviewer.desktop"),
            "[Desktop Entry]\nType=Application\nName=Morvane Viewer\n"
            "Exec=\"/opt/m v/bin/mvresults\" %f\n"
            "MimeType=application/x-mvviewer-mws;application/x-mvviewer-mwc;\nTerminal=false\n");
  std::string xml = data.Read("mime/packages/mvviewer.xml");
  EXPECT_NE(xml.find("<glob pattern=\"*.mwc\"/>"), std::string::npos);
  EXPECT_NE(xml.find("type=\"application/x-mvviewer-mws\""), std::string::npos);
  // Suffixes and names become parts of file names and types, so a slash in a suffix is refused
  // with a message naming it, and so is a name that would lead out of the data directory.
  EXPECT_FALSE(RegisterDesktopEntry("MvViewer", "x", "/bin/x", {"m/s"}, error));
  EXPECT_EQ(error, "a suffix must be letters and digits: m/s");
  EXPECT_FALSE(RegisterDesktopEntry("../evil", "x", "/bin/x", {}, error));
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");

  // Writable arrays, since argv holds char* and not const char*. As in main, the count of 2 leaves
  // out the closing null.
  char a0[] = "prog", a1[] = "x/registered", a2[] = "/Register";
  char* yes[] = {a0, a1, nullptr};
  char* no[] = {a0, a2, nullptr};
  EXPECT_TRUE(WantsRegistration(2, yes));
  EXPECT_FALSE(WantsRegistration(2, no));
}

}  // namespace
}  // namespace winkit::test
