// The running modelling product as the tool sees it: its properties by name, its loaded model and
// that model's active configuration. No product runs on this system, so the program's product is
// none; tests give one of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace caseform {

struct CProductConfiguration {
  std::string name;
  std::string directory;  // the folder its builds go to
};

class CProductProject {
 public:
  virtual ~CProductProject() = default;
  virtual std::string Name() const = 0;
  virtual std::string CurrentDirectory() const = 0;
  // Saves the model; false when the product refused.
  virtual bool Save() = 0;
  // Nothing when the model has no active configuration or the product refused.
  virtual std::optional<CProductConfiguration> ActiveConfiguration() const = 0;
};

class CProductApp {
 public:
  virtual ~CProductApp() = default;
  // A text property: "version", "BuildNo", "Language", "SerialNo", "ToolSet", "OMROOT"; nothing
  // when the product refuses it.
  virtual std::optional<std::string> Property(const std::string& name) const = 0;
  // Makes the tool known to the product as a client.
  virtual void RegisterClient(int processId, const std::string& clientName,
                              uint32_t clientCode) = 0;
  // The loaded model, or null.
  virtual CProductProject* ActiveProject() = 0;
  bool HasActiveProject() { return ActiveProject() != nullptr; }
};

// The name and code by which the tool registers as the product's client.
inline constexpr char kClientName[] = "Roruzeva.exe";
inline constexpr uint32_t kClientCode = 0x52525A56;

// True when path names at least one ordinary file: the file itself, or, when its last part holds
// "*" or "?", a file of its folder matching it (case ignored; "*.*" matches every name; names
// starting with "." are hidden and do not match a pattern). A path ending with a separator names
// nothing.
bool FileExists(const std::string& path);
// The files a path names, as FileExists finds them, in name order; hidden ones too when asked.
std::vector<std::string> MatchingFiles(const std::string& path, bool hidden);

}  // namespace caseform
