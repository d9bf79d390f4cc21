// The description part of a dynamic results archive: its one entity, test_description, read in
// place with the entity-notation reader and declared with its writer.
#include <array>

#include "merge/archive.h"
#include "mvdata/asnfile.h"

namespace {

int OnTestDescription(const AsnRecord& record, void* context) {
  return static_cast<CMergeArchive*>(context)->ApplyDescription(record);
}

AsnEntityTable Entities() {
  static const std::array<AsnEntity, 1> kEntities = {{
      {"test_description", MvTestDescriptionAttributes(), &OnTestDescription},
  }};
  return kEntities;
}

}  // namespace

bool ReadEntityText(const SPathName& file, long offset, CMergeArchive& target) {
  CAsnFile reader(file.c_str());
  AsnReadOptions options;
  options.offset = offset;
  // The caller reports a failure of the entities for the whole archive.
  options.reportEntityErrors = false;
  options.noteIgnored = false;
  options.textKeyword = true;
  options.toStandardError = true;
  reader.SetOptions(options);
  return reader.Read(Entities(), &target) == 1;
}

void WriteEntityDefinitions(std::string& out) { AsnWriteDefinitions(out, Entities()); }
