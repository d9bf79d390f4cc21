#include "winkit/instance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/file.h"
#include "platform/format.h"

namespace winkit {

namespace {
constexpr int kHeader = 4;
// A client that has not sent its message by then is dropped.
constexpr int kReadTimeoutMs = 2000;

bool PathCarried(std::string_view path) {
  return !path.empty() && path.size() <= kMaxPath && path.front() == '/' &&
         path.find_first_of(std::string_view("\0\n\r", 3)) == std::string_view::npos;
}
}  // namespace

QByteArray EncodeHandOver(const std::string& path) {
  QByteArray out;
  const auto n = static_cast<uint32_t>(path.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((n >> shift) & 0xff));
  out.append(path.data(), static_cast<qsizetype>(path.size()));
  return out;
}

std::optional<std::string> DecodeHandOver(const QByteArray& message) {
  if (message.size() < kHeader) return std::nullopt;
  uint32_t n = 0;
  for (int i = 0; i < kHeader; ++i) n = (n << 8) | static_cast<uint8_t>(message[i]);
  if (n > kMaxPath || static_cast<qsizetype>(n) + kHeader != message.size()) return std::nullopt;
  std::string path = message.mid(kHeader).toStdString();
  if (!PathCarried(path)) return std::nullopt;
  return path;
}

std::string InstanceSocketPath(std::string_view app) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::string(runtime) + "/" + std::string(app) + ".socket";
  return QDir::tempPath().toStdString() + "/" + std::string(app) + "-" + std::to_string(getuid()) +
         ".socket";
}

SingleInstance::SingleInstance(std::string socketPath) : socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Listen(std::function<void(const std::string&)> onPath) {
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = QString::fromStdString(socketPath_);
  // Qt's listen would replace a live socket too: ask first whether an instance answers.
  {
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) return false;
  }
  QLocalServer::removeServer(name);  // a socket left by an instance that is gone
  if (!server->listen(name)) return false;
  std::error_code ec;
  std::filesystem::permissions(
      socketPath_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
      std::filesystem::perm_options::replace, ec);
  QLocalServer* raw = server.get();
  QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, onPath] {
    while (QLocalSocket* client = raw->nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      QTimer::singleShot(kReadTimeoutMs, client, [client] { client->abort(); });
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(client, &QLocalSocket::readyRead, client, [client, buffer, onPath] {
        buffer->append(client->read(kHeader + static_cast<qint64>(kMaxPath) + 1 - buffer->size()));
        if (buffer->size() > kHeader + static_cast<qsizetype>(kMaxPath)) {
          client->abort();  // longer than any message
          return;
        }
        if (buffer->size() < kHeader) return;
        uint32_t n = 0;
        for (int i = 0; i < kHeader; ++i) n = (n << 8) | static_cast<uint8_t>((*buffer)[i]);
        if (n > kMaxPath) {
          client->abort();
          return;
        }
        if (buffer->size() < kHeader + static_cast<qsizetype>(n)) return;
        std::optional<std::string> path = DecodeHandOver(*buffer);
        client->disconnectFromServer();
        if (path) onPath(*path);
      });
    }
  });
  server_ = std::move(server);
  return true;
}

bool SingleInstance::HandOver(const std::string& path, int timeoutMs) const {
  if (!PathCarried(path)) return false;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketPath_));
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(EncodeHandOver(path));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

std::optional<int> HandOverIfRunning(const SingleInstance& instance,
                                     const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(*path, ec).string();
  if (ec) return std::nullopt;
  if (instance.HandOver(absolute)) return 0;
  return std::nullopt;
}

bool WantsRegistration(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strstr(argv[i], "/register")) return true;
  return false;
}

namespace {

bool WriteWhole(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  if (plat::ReplaceFile(path.string(), text)) return true;
  error = "cannot write " + path.string() + ": " + std::strerror(errno);
  return false;
}

// A desktop entry's Exec argument: quoted, with the characters the format reserves escaped.
std::string QuoteExec(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += "\\\\";
    if (c == '%') {
      out += "%%";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

bool Plain(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

}  // namespace

bool RegisterDesktopEntry(const std::string& app, const std::string& displayName,
                          const std::string& executable, const std::vector<std::string>& suffixes,
                          std::string& error) {
  if (!Plain(app)) {
    error = "the application name must be letters and digits: " + app;
    return false;
  }
  for (const std::string& s : suffixes)
    if (!Plain(s)) {
      error = "a suffix must be letters and digits: " + s;
      return false;
    }
  if (displayName.find_first_of("\n\r") != std::string::npos ||
      executable.find_first_of("\n\r") != std::string::npos) {
    error = "names must be one line";
    return false;
  }
  std::filesystem::path data;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && *xdg == '/')
    data = xdg;
  else if (home && *home == '/')
    data = std::filesystem::path(home) / ".local/share";
  else {
    error = "neither XDG_DATA_HOME nor HOME is set";
    return false;
  }
  std::string lower = app;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string types, mime;
  for (const std::string& s : suffixes) {
    std::string type = "application/x-" + lower + "-" + s;
    types += type + ";";
    mime += "  <mime-type type=\"" + plat::XmlEscape(type) + "\">\n    <comment>" +
            plat::XmlEscape(displayName) + " ." + s + " file</comment>\n    <glob pattern=\"*." +
            s + "\"/>\n  </mime-type>\n";
  }
  std::string desktop = "[Desktop Entry]\nType=Application\nName=" + displayName +
                        "\nExec=" + QuoteExec(executable) + " %f\nMimeType=" + types +
                        "\nTerminal=false\n";
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
      mime + "</mime-info>\n";
  return WriteWhole(data / "applications" / (lower + ".desktop"), desktop, error) &&
         WriteWhole(data / "mime" / "packages" / (lower + ".xml"), xml, error);
}

}  // namespace winkit
