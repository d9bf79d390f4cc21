#include "caseform/prefs.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <filesystem>

#include "platform/file.h"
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

bool WritePrefs(const std::string& path, const CCasePrefs& prefs) {
  QByteArray text;
  QXmlStreamWriter xml(&text);
  xml.setAutoFormatting(true);
  xml.writeStartDocument(QStringLiteral("1.0"));
  xml.writeStartElement(QStringLiteral("KDX_DETAILS"));
  const std::string internal = prefs.customerNumber.empty() && prefs.region.empty() ? ""
                               : prefs.region == "Internal"                         ? "Y"
                                                                                    : "N";
  // The order a new file has them in; readers select by name.
  const std::pair<const char*, const std::string*> details[] = {
      {"KDX_DETAILS", &prefs.customerNumber},
      {"KDX_GEOGRAPHICAL_LOCATION", &prefs.region},
      {"KDX_IS_INTERNAL", &internal},
      {"KDX_INTERNAL_EMAIL_ADDRESS", &prefs.internalEmail}};
  for (const auto& [name, value] : details) {
    xml.writeStartElement(QStringLiteral("detail"));
    xml.writeAttribute(QStringLiteral("name"), QLatin1String(name));
    xml.writeAttribute(QStringLiteral("value"), QString::fromStdString(*value));
    xml.writeEndElement();
  }
  xml.writeEndDocument();
  return plat::WriteFileAtomically(
      path, std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

}  // namespace caseform
