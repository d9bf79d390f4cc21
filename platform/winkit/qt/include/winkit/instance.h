// One instance per user: the first start listens on a per-user local socket (mode 0600); a second
// start hands its file to the first and ends. A message is a 4-byte big-endian length and the
// path in UTF-8: an absolute path of at most kMaxPath bytes without NUL or line breaks. Anything
// else is ignored.
//
// "/register" writes a desktop entry and the MIME types of the program's file suffixes under
// $XDG_DATA_HOME (default ~/.local/share).
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLocalServer;

namespace winkit {

constexpr size_t kMaxPath = 4096;

QByteArray EncodeHandOver(const std::string& path);
// The path of one whole message, or nothing when it breaks a rule.
std::optional<std::string> DecodeHandOver(const QByteArray& message);

// The socket of an application for this user: $XDG_RUNTIME_DIR/<app>.socket, else
// <temp>/<app>-<uid>.socket.
std::string InstanceSocketPath(std::string_view app);

class SingleInstance {
 public:
  explicit SingleInstance(std::string socketPath);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Becomes the first instance: false when another instance answers on the socket. A socket left
  // by an instance that is gone is replaced. onPath runs on the event loop for each path handed
  // over.
  bool Listen(std::function<void(const std::string&)> onPath);
  // As a second instance: hands path to the first; false when none answers in time or the path
  // is not one a message can carry.
  bool HandOver(const std::string& path, int timeoutMs = 3000) const;

 private:
  std::string socketPath_;
  std::unique_ptr<QLocalServer> server_;
};

// The program's start: as a second instance with a path, hands it over and gives the exit status
// (0 delivered, 1 not); nothing when this start must go on (no path, or no first instance).
std::optional<int> HandOverIfRunning(const SingleInstance& instance,
                                     const std::optional<std::string>& path);

// True when the command line asks for registration (a plain substring search, case matters).
bool WantsRegistration(int argc, char** argv);
// Writes <data>/applications/<app>.desktop and <data>/mime/packages/<app>.xml, each whole or not
// at all. suffixes are letters and digits ("mws"). False with a reason in error.
bool RegisterDesktopEntry(const std::string& app, const std::string& displayName,
                          const std::string& executable, const std::vector<std::string>& suffixes,
                          std::string& error);

}  // namespace winkit
