// Traces imported into tests of a project as the checker imports them: one reader for all of
// them (its entry table lasts as long as it does), each text into the test given. For the tests
// and the bench programs.
#pragma once

#include <algorithm>
#include <string>

#include "cover/import_messages.h"
#include "cover/trace_import.h"
#include "cover/trace_reader.h"

namespace mrv::test {

struct TraceFeed {
  TraceFeed(CMvProject* project, CImportMessages* messages)
      : reader(messages), importer(target, reader.Entries()) {
    target.project = project;
    target.messages = messages;
    reader.SetImporter(&importer);
  }
  TraceFeed(const TraceFeed&) = delete;
  TraceFeed& operator=(const TraceFeed&) = delete;

  // The text into the test, in pieces of at most piece bytes (as the probe channel hands it
  // over: 511) or whole.
  void Into(CMvTest* test, const std::string& text, size_t piece = std::string::npos) {
    target.test = test;
    for (size_t at = 0; at < text.size(); at += piece)
      reader.ReadTraceStream(text.data() + at, std::min(piece, text.size() - at));
    target.test = nullptr;
  }

  ImportTarget target;
  CTraceReader reader;
  CTestTraceImporter importer;
};

}  // namespace mrv::test
