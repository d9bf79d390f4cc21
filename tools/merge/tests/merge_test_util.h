// What the merger's tests share: archives loaded from texts or from the fixtures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "merge/archive.h"
#include "mrv_test/support.h"

namespace mrv::test {

inline std::string MergeFixture(const std::string& name) {
  return std::string(MRV_MERGE_TEST_DATA) + "/" + name;
}

// The archive at path, loaded; result gets LoadArchive's result.
inline std::unique_ptr<CMergeArchive> LoadMergeArchive(const std::string& path,
                                                       int* result = nullptr) {
  auto archive = std::make_unique<CMergeArchive>(SPathName(path.c_str()));
  const int loaded = LoadArchive(*archive);
  if (result) *result = loaded;
  return archive;
}

// The text of the merge of the archives at paths, each of which must load.
inline std::string MergedText(const std::vector<std::string>& paths) {
  std::vector<std::unique_ptr<CMergeArchive>> inputs;
  std::vector<CMergeArchive*> list;
  for (const std::string& path : paths) {
    int result = 0;
    inputs.push_back(LoadMergeArchive(path, &result));
    EXPECT_EQ(result, 0) << path;
    list.push_back(inputs.back().get());
  }
  CMergeArchive output(SPathName(u"/out.dyn"));
  EXPECT_EQ(output.Merge(list), 0);
  return output.Text();
}

}  // namespace mrv::test
