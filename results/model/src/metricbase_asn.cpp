// The metric base's entity definitions text: record types, value records and the reader.
#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "mvdata/asnfile.h"
#include "mvdata/metricbase.h"

namespace {

// Moves metric base entities between their text form and CMvMetricBase. The attribute tables fix
// the column order of each record type, and kTypes pairs each table with a callback that builds
// the entity from a parsed record. ParseEntities drives those callbacks with the base as context,
// while AsnSave writes records back in the same order. A column added or moved therefore has to
// change in three places together: the table, the indices in its callback and the matching branch
// of AsnSave.
constexpr std::array<AsnAttribute, 5> kRule = {{{"identity", kAsnOid},
                                                {"languages", kAsnOid, true},
                                                {"mnemonic", kAsnString},
                                                {"name", kAsnString},
                                                {"comment", kAsnString}}};
constexpr std::array<AsnAttribute, 3> kAlias = {
    {{"identity", kAsnOid}, {"mnemonic", kAsnString}, {"basic_metric", kAsnOid}}};
// The languages sit at index 2 here but at index 1 in kRule, so the two callbacks and the two
// writer branches are not interchangeable.
constexpr std::array<AsnAttribute, 6> kBasic = {{{"identity", kAsnOid},
                                                 {"mnemonic", kAsnString},
                                                 {"languages", kAsnOid, true},
                                                 {"name", kAsnString},
                                                 {"comment", kAsnString},
                                                 {"scope", kAsnInteger}}};
constexpr std::array<AsnAttribute, 2> kLanguage = {{{"identity", kAsnOid}, {"name", kAsnString}}};
constexpr std::array<AsnAttribute, 2> kBaseRecord = {
    {{"oid_count", kAsnInteger}, {"version", kAsnString}}};

CMvMetricBase& Base(void* c) { return *static_cast<CMvMetricBase*>(c); }
// Identities stay text on this path. A NULL identity becomes an empty string.
SString Id(const AsnValue& v) { return SString(nub::FromUtf8(v.null ? "" : v.text8)); }
const char16_t* Text(const AsnRecord& r, std::size_t i) { return r.Text(i) ? r.Text(i) : u""; }

// Hands each listed language identity to the base, with refKind telling rules (14) from basic
// metrics (2). NULL elements are skipped: a list of "3", NULL, "7" makes two calls, for 3 and 7.
void Resolve(CMvMetricBase& base, CEntity* entity, const AsnValue& languages, int refKind) {
  for (const AsnValue& language : languages.list)
    if (!language.null)
      base.ResolveRef(entity, std::atoi(language.text8.c_str()), MV_KIND_LANGUAGE, refKind);
}

// The record types in their order.
const std::array<AsnEntity, 5> kTypes = {{
    {"basic_rule", kRule,
     [](const AsnRecord& r, void* c) {
       CMvBasicRule* rule =
           Base(c).NewBasicRule(Id(r[0]).c_str(), Text(r, 2), Text(r, 3), Text(r, 4));
       // The languages can be attached only when the base returned a rule. The callback returns 0
       // either way.
       if (rule) Resolve(Base(c), rule, r[1], 14);
       return 0;
     }},
    {"alias_metric", kAlias,
     [](const AsnRecord& r, void* c) {
       Base(c).NewAliasMetric(Id(r[0]).c_str(), Text(r, 1), Id(r[2]).c_str());
       return 0;
     }},
    {"basic_metric", kBasic,
     [](const AsnRecord& r, void* c) {
       CMvMetricBase& base = Base(c);
       CMvBasicMetric* metric =
           base.NewBasicMetric(Id(r[0]).c_str(), Text(r, 1), Text(r, 3), Text(r, 4), r.Int(5));
       if (metric) {
         Resolve(base, metric, r[2], 2);
         // The value index is requested by mnemonic and scope with true as last argument. The
         // metric file reader makes the same request with false and takes -1 to mean undefined.
         metric->SetValueIndex(base.GetBasicMetricIndex(Text(r, 1), r.Int(5), true));
       }
       return 0;
     }},
    {"language", kLanguage,
     [](const AsnRecord& r, void* c) {
       Base(c).NewLanguage(Id(r[0]).c_str(), Text(r, 1));
       return 0;
     }},
    {"base", kBaseRecord, [](const AsnRecord&, void*) { return 0; }},  // nothing of ours to keep
}};

// Identity 12 is written as "12" with its quotes, and a missing entity as a bare NULL.
std::string Oid(const CEntity* entity) {
  return entity ? "\"" + std::to_string(entity->GetId()) + "\"" : std::string("NULL");
}

// An empty list is written as NULL, not as empty braces. Languages 3 and 7 give {"3", "7"}.
void Languages(std::string& out, const MvLanguageList& languages) {
  if (languages.empty()) {
    out += "NULL";
    return;
  }
  out += '{';
  for (std::size_t i = 0; i < languages.size(); ++i) out += (i ? ", " : "") + Oid(languages[i]);
  out += '}';
}

}  // namespace

// Both overloads describe kTypes, the table ParseEntities reads with, so the written definitions
// match what the reader expects.
void CMvMetricBase::SaveDefinitions(std::string& out) const { AsnWriteDefinitions(out, kTypes); }

void CMvMetricBase::SaveDefinitions(FILE* file) const { WriteDefinitions(file, kTypes); }

// Appends one record to out. The first record of a group also opens it, as in language ::= {, and
// later ones start with a comma. The brace that closes the whole group is not written here, so the
// caller has to add it after the last record.
int CMvMetricBase::AsnSave(std::string& out, const CEntity* entry, bool first) const {
  if (!entry) return 0;
  const char* type = nullptr;
  switch (entry->GetKind()) {
    case MV_KIND_LANGUAGE: type = "language"; break;
    case MV_KIND_BASIC_METRIC: type = "basic_metric"; break;
    case MV_KIND_ALIAS_METRIC: type = "alias_metric"; break;
    case MV_KIND_BASIC_RULE: type = "basic_rule"; break;
    // Leaving before anything is appended keeps out unchanged for kinds that have no record type.
    default: return 0;
  }
  out += first ? std::string(type) + " ::= {" : std::string(",");
  out += "\n{" + Oid(entry) + ", ";
  switch (entry->GetKind()) {
    case MV_KIND_LANGUAGE:
      AsnWriteString(out, static_cast<const CMvLanguage*>(entry)->GetName().c_str());
      break;
    case MV_KIND_BASIC_METRIC: {
      const auto* m = static_cast<const CMvBasicMetric*>(entry);
      AsnWriteString(out, m->GetMnemonic().c_str());
      out += ", ";
      Languages(out, *m->GetLanguages());
      out += ", ";
      AsnWriteString(out, m->GetName().c_str());
      out += ", ";
      AsnWriteString(out, m->GetComment().c_str());
      out += ", " + std::to_string(m->GetScope());
      break;
    }
    case MV_KIND_ALIAS_METRIC: {
      const auto* a = static_cast<const CMvAliasMetric*>(entry);
      AsnWriteString(out, a->GetMnemonic().c_str());
      out += ", " + Oid(a->GetBasicMetric());
      break;
    }
    // Only basic rules get here, because the first switch has already returned for every other
    // kind.
    default: {
      const auto* rule = static_cast<const CMvBasicRule*>(entry);
      Languages(out, rule->GetLanguages());
      for (const SString* text : {&rule->GetMnemonic(), &rule->GetName(), &rule->GetComment()}) {
        out += ", ";
        AsnWriteString(out, text->c_str());
      }
      break;
    }
  }
  out += '}';
  return 0;
}

int CMvMetricBase::ParseEntities(const char16_t* fileName) {
  CAsnFile file(fileName);
  int line = 0;
  const int result = file.ReadEntities(kTypes, this, line);
  const std::string name = nub::ToUtf8(fileName ? fileName : u"");
  // Results from 100 up carry a system error number plus 100: 102 is shown as the text of error 2.
  // These go to standard output only and have no line number.
  if (result >= 100) {
    std::cout << '"' << name << "\": " << std::strerror(result - 100) << '\n';
  } else if (result != 0 && result != 11) {
    // Codes 0 and 11 are silent but still returned. The other codes below 100 are reported with
    // the line that ReadEntities left in line, on both output streams.
    const std::string message =
        "\"" + name + "\", line " + std::to_string(line) + ": " + AsnErrorText(result) + "\n";
    std::cerr << message;
    std::cout << message;
  }
  return result;
}
