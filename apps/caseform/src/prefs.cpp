#include "caseform/prefs.h"

#include <QFile>
#include <QXmlStreamReader>
#include <filesystem>

#include "platform/path.h"
#include "platform/userdirs.h"

namespace caseform {

std::string PrefsFolder() {
  const std::string config = plat::UserConfigDir();
  return plat::path::Join(config.empty() ? "." : config, "Quenby/Tarvo") + "/";
}

std::string PrefsFile() { return PrefsFolder() + "prefs.xml"; }

bool MakePrefsFolders(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path tarvo = std::filesystem::path(folder).parent_path();
  for (const std::filesystem::path& dir : {tarvo.parent_path(), tarvo}) {
    if (!std::filesystem::is_directory(dir, ec)) std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) return false;
  }
  return true;
}

std::optional<CCasePrefs> ReadPrefs(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QXmlStreamReader xml(&file);
  CCasePrefs prefs;
  bool seen[3] = {false, false, false};
  std::string* const fields[3] = {&prefs.customerNumber, &prefs.region, &prefs.internalEmail};
  static const QString kNames[3] = {QStringLiteral("KDX_DETAILS"),
                                    QStringLiteral("KDX_GEOGRAPHICAL_LOCATION"),
                                    QStringLiteral("KDX_INTERNAL_EMAIL_ADDRESS")};
  int depth = 0;
  bool rootIsDetails = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1) rootIsDetails = xml.name() == QLatin1String("KDX_DETAILS");
      if (depth != 2 || !rootIsDetails || xml.name() != QLatin1String("detail")) continue;
      const QXmlStreamAttributes attributes = xml.attributes();
      const QString name = attributes.value(QLatin1String("name")).toString();
      for (int i = 0; i < 3; ++i) {
        if (seen[i] || name != kNames[i]) continue;
        seen[i] = true;
        *fields[i] = attributes.value(QLatin1String("value")).toString().toStdString();
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  if (xml.hasError()) return std::nullopt;
  return prefs;
}

}  // namespace caseform
