// The report keywords, as one table: name, kind and the keyword's function. The table is
// registered once, at the registry's first use.
#include "cover/report_keyword.h"

namespace {

constexpr ReportKeywordEntry kReportKeywordTable[] = {
    {nullptr, ReportKeywordKind::kValue},
};

}  // namespace

void RegisterReportKeywords(ReportKeywordRegistry& registry) {
  registry.RegisterTable(kReportKeywordTable);
}
