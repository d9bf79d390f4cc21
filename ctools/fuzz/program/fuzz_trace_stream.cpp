// The trace reader on any text, fed in two pieces cut where the input's first byte says, so that
// records broken across reads are read as well; every record reaches an importer that keeps
// nothing.
#include <cstdint>
#include <string_view>

#include "cover/import_messages.h"
#include "cover/trace_reader.h"

namespace {

class Messages : public CImportMessages {
 public:
  void AddMessageText(const SString&) override {}
  void ShowErrorBox(int, const SString&) override {}
};

class Importer : public CTraceImporter {
 public:
  void ImportDdpHit(std::string_view, int, std::string_view) override {}
  void ImportDdpCount(std::string_view, int, int) override {}
  void ImportCall(std::string_view, std::string_view, int) override {}
  void ImportDecisionVector(std::string_view, int, int, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Messages messages;
  Importer importer;
  CTraceReader reader(&messages, &importer);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = text.empty() ? 0 : data[0] % (text.size() + 1);
  reader.ReadTraceStream(text.substr(0, cut));
  reader.ReadTraceStream(text.substr(cut));
  return 0;
}
