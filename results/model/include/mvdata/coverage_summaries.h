// Coverage summaries: multi-line texts of one line per related object, as the property pages show
// them in read-only boxes. Each is a heading line, a rule of hyphens and an empty line, then the
// lines in the results model's order; every line ends "\r\n" (multi-line edit boxes). UTF-8.
#pragma once

#include <string>

class CMvDynamicFile;
class CMvFctComponent;
class CMvTest;

// The functions the test executed: "executed / DDPs - name", one per statement-execution record.
std::string TestDdpSummary(const CMvTest& test);
// The MC/DC vectors of the functions the test executed, for the project of its dynamic file.
std::string TestMcdcSummary(const CMvTest& test);
// The tests that executed the function: "improvement % / coverage % - test".
std::string FunctionDdpSummary(CMvFctComponent& function);
std::string FunctionMcdcSummary(CMvFctComponent& function);
// The tests of the dynamic file with their test-suite improvement and coverage.
std::string SuiteDdpSummary(const CMvDynamicFile& file);
std::string SuiteMcdcSummary(const CMvDynamicFile& file);
