#include "twins/console.h"

#include <cstring>

#include "platform/file.h"

namespace twins {

void ReportSystemError(const Console& console, std::string_view path, int errorNumber) {
  *console.err << path << ": " << std::strerror(errorNumber) << '\n';
}

OutputFile::OutputFile(const std::string& path, const Console& console)
    : path_(path), console_(console), replacer_(std::make_unique<plat::FileReplacer>(path)) {
  if (!replacer_->IsOpen()) ReportSystemError(console, path, replacer_->Error());
}

OutputFile::~OutputFile() = default;

bool OutputFile::IsOpen() const { return replacer_->IsOpen(); }

bool OutputFile::Close() {
  if (!replacer_->IsOpen()) return false;
  if (replacer_->Write(text_.view()) && replacer_->Commit()) return true;
  ReportSystemError(console_, path_, replacer_->Error());
  return false;
}

}  // namespace twins
