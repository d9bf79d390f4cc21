// A running product for the tests, read from a file of "name=value" lines: its properties
// ("version", "BuildNo", ... as named), and "project.Name", "project.currentDirectory",
// "config.Name", "config.directory" for its loaded model; without "project.Name" no model is
// loaded, and a property the file lacks is refused.
#pragma once

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "caseform/product.h"

namespace caseform::test {

class CFakeProject : public CProductProject {
 public:
  explicit CFakeProject(const std::map<std::string, std::string>& values) : m_values(values) {}
  std::string Name() const override { return Get("project.Name"); }
  std::string CurrentDirectory() const override { return Get("project.currentDirectory"); }
  bool Save() override {
    ++saves;
    return true;
  }
  std::optional<CProductConfiguration> ActiveConfiguration() const override {
    if (!m_values.count("config.Name")) return std::nullopt;
    return CProductConfiguration{Get("config.Name"), Get("config.directory")};
  }
  int saves = 0;

 private:
  std::string Get(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? "" : it->second;
  }
  const std::map<std::string, std::string>& m_values;
};

class CFakeProduct : public CProductApp {
 public:
  explicit CFakeProduct(const std::string& file) : m_project(m_values) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) m_values[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  std::optional<std::string> Property(const std::string& name) const override {
    auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
  }
  void RegisterClient(int processId, const std::string& clientName, uint32_t clientCode) override {
    clients.push_back(std::to_string(processId) + " " + clientName + " " +
                      std::to_string(clientCode));
  }
  CProductProject* ActiveProject() override {
    return m_values.count("project.Name") ? &m_project : nullptr;
  }
  std::vector<std::string> clients;
  CFakeProject& Project() { return m_project; }

 private:
  std::map<std::string, std::string> m_values;
  CFakeProject m_project;
};

}  // namespace caseform::test
