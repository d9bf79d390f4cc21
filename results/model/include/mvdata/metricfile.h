// The metric files the C analyzer leaves beside its static archives: files, classes and
// functions with their languages, lines, access codes, basic metric values and relations, in
// ASN.1 value notation. Reading one only fills what the model does not know yet.
#pragma once

#include <list>
#include <unordered_map>
#include <utility>

#include "mvdata/asnfile.h"

class CMvComponent;
class CMvLanguage;
class CMvMetricBase;
class CMvProject;
class CMvSourceFile;

class CMetricFileReader : public CAsnFile {
 public:
  explicit CMetricFileReader(const char16_t* path) : CAsnFile(path) {}

  void SetProject(CMvProject* project);
  // 0 on success, -1 when the notation could not be read, 301 when the file cannot be read.
  int Load();

  // The record handlers.
  int OnClass(const AsnRecord& r);
  int OnAttribute(const AsnRecord& r);
  int OnMetric(const AsnRecord& r);
  int OnType(const AsnRecord& r);
  int OnRelation(const AsnRecord& r);
  int OnClassInstance(const AsnRecord& r);
  int OnAttributeInstance(const AsnRecord& r);
  int OnMetricInstance(const AsnRecord& r);
  int OnRelationInstance(const AsnRecord& r);

 private:
  struct Attribute {
    int code;
    int classCode;
    int type;  // identity of its type, looked up when a value of it is read
  };
  struct Relation {
    int code;
    int from;
    int to;
  };
  void SetMetricValue(CMvComponent* component, int metric, const SString& text);

  CMvProject* m_pProject = nullptr;
  CMvLanguage* m_pFirstLanguage = nullptr;
  CMvMetricBase* m_pMetricBase = nullptr;
  std::unordered_map<int, int> m_types;
  std::unordered_map<int, int> m_classes;
  std::unordered_map<int, Attribute> m_attributes;
  std::unordered_map<int, int> m_metrics;
  std::unordered_map<int, CMvComponent*> m_components;
  std::unordered_map<int, CMvSourceFile*> m_files;
  std::unordered_map<int, std::list<std::pair<int, SString>>> m_pending;
  std::unordered_map<int, Relation> m_relations;
};
