#include "twins/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file.h"

namespace twins {

void ReportSystemError(const Console& console, std::string_view path, int errorNumber) {
  *console.err << path << ": " << std::strerror(errorNumber) << '\n';
}

OutputFile::Buffer::Buffer(plat::FileReplacer& to) : to_(to) { setp(data_, data_ + sizeof data_); }

bool OutputFile::Buffer::Drain(bool whole) {
  const auto n = static_cast<std::size_t>(pptr() - pbase());
  // Whole pages, but at the end: the file is written over an old one, and a write that ends
  // inside a page whose old text is no longer cached has the file system read that block first.
  const std::size_t taken = whole ? n : n / kPage * kPage;
  if (taken > 0 && !failed_) failed_ = !to_.Write(std::string_view(pbase(), taken));
  std::memmove(data_, data_ + taken, n - taken);
  setp(data_, data_ + sizeof data_);
  pbump(static_cast<int>(n - taken));
  return !failed_;
}

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type c) {
  if (!Drain(false)) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OutputFile::Buffer::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize done = 0; done < n;) {
    if (pptr() == epptr() && !Drain(false)) return done;
    const std::streamsize k = std::min(n - done, static_cast<std::streamsize>(epptr() - pptr()));
    std::memcpy(pptr(), s + done, static_cast<std::size_t>(k));
    pbump(static_cast<int>(k));
    done += k;
  }
  return n;
}

OutputFile::OutputFile(const std::string& path, const Console& console, Report report)
    : path_(path),
      console_(console),
      // Every run writes the same outputs again: the old file's pages and blocks serve the new
      // text, which costs the file system far less than freeing them (the old file) and taking
      // new ones; while the run makes it, no file stands under the name.
      replacer_(std::make_unique<plat::FileReplacer>(path, plat::ReplaceOptions{.reuseOld = true})),
      buffer_(*replacer_),
      text_(&buffer_) {
  // The buffer hands on whole pieces of its own size: the stream's buffer would split each in two
  // writes.
  if (replacer_->IsOpen()) std::setvbuf(replacer_->Stream(), nullptr, _IONBF, 0);
  if (report == Report::kAtOnce) ReportNotOpen();
}

void OutputFile::ReportNotOpen() const {
  if (!replacer_->IsOpen()) ReportSystemError(console_, path_, replacer_->Error());
}

OutputFile::~OutputFile() = default;

bool OutputFile::IsOpen() const { return replacer_->IsOpen(); }

bool OutputFile::Close() {
  if (!replacer_->IsOpen()) return false;
  if (buffer_.Drain(true) && replacer_->Commit()) return true;
  ReportSystemError(console_, path_, replacer_->Error());
  return false;
}

}  // namespace twins
