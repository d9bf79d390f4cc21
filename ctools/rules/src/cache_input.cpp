// Input of a cache file: the file read whole, and the texts checked earlier in the run.
#include "cache_internal.h"

namespace norms_cache_detail {

namespace {

// A file's times advance by the file system's clock tick, which may be coarse: a file changed in
// place within the tick of its check would keep its stamp. A stamp is trusted only once its
// times are older than the check by more than any tick.
bool settled(const file_stamp& stamp) {
  constexpr time_t kTick = 2;  // seconds
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return stamp.modified.tv_sec + kTick < now.tv_sec && stamp.changed.tv_sec + kTick < now.tv_sec;
}

// Reads the first size bytes of a file into out, in slices of 4 MB or more, each on a thread of
// its own (four at most); false with errno set when a read fails or the file ends before.
bool read_at_once(int fd, char* out, size_t size) {
  constexpr size_t kSlice = size_t{4} << 20;
  const size_t slices = std::clamp<size_t>(size / kSlice, 1, 4);
  std::vector<int> errors(slices, 0);
  run_at_once(slices, [&](size_t i) {
    size_t at = size * i / slices;
    const size_t to = size * (i + 1) / slices;
    while (at < to) {
      const ssize_t n = pread(fd, out + at, to - at, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        errors[i] = n < 0 ? errno : EIO;
        return;
      }
      at += static_cast<size_t>(n);
    }
  });
  for (int e : errors)
    if (e) {
      errno = e;
      return false;
    }
  return true;
}

}  // namespace

file_stamp stamp_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A whole file into text, and the stamp of what was read into *stamp (its size -1 when the file
// changed while it was read); false with errno set when it cannot be read.
bool read_whole(const char* fileName, whole_text* text, file_stamp* stamp) {
  std::FILE* f = std::fopen(fileName, "rb");
  if (!f) return false;
  struct stat st {};
  const bool known = fstat(fileno(f), &st) == 0;
  *stamp = known ? stamp_of(st) : file_stamp{};
  *text = whole_text();
  size_t capacity = known && S_ISREG(st.st_mode) && st.st_size > 0
                        ? static_cast<size_t>(st.st_size) + 1  // + 1: the end is seen at once
                        : size_t{1} << 16;
  text->room = norms_mapping(capacity);
  capacity = text->room.size();
  bool ok = true;
  int error = 0;
  if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
    ok = read_at_once(fileno(f), static_cast<char*>(text->room.data()),
                      static_cast<size_t>(st.st_size));
    error = errno;
    if (ok) {
      text->size = static_cast<size_t>(st.st_size);
      // A file that grew since its size was taken is read to its end below.
      if (std::fseek(f, st.st_size, SEEK_SET) != 0) ok = false, error = errno;
    }
  }
  // Up to the end, growing the room for a file that grew since its size was taken (or whose size
  // is not known: a pipe).
  for (size_t n; ok && (n = std::fread(static_cast<char*>(text->room.data()) + text->size, 1,
                                       capacity - text->size, f)) > 0;) {
    text->size += n;
    if (text->size < capacity) continue;
    norms_mapping larger(capacity * 2);
    std::memcpy(larger.data(), text->room.data(), text->size);
    text->room = std::move(larger);
    capacity = text->room.size();
  }
  if (ok && std::ferror(f)) ok = false, error = errno;
  struct stat after {};
  if (!known || fstat(fileno(f), &after) != 0 || !(stamp_of(after) == *stamp) ||
      static_cast<off_t>(text->size) != st.st_size)
    stamp->size = -1;
  std::fclose(f);
  if (!ok) errno = error ? error : EIO;
  return ok;
}

checked_cache_texts& checked_texts() {
  static checked_cache_texts texts;
  return texts;
}

}  // namespace norms_cache_detail

using namespace norms_cache_detail;

norms_cache_check_result norms_cache_check_file(const char* fileName) {
  whole_text whole;
  file_stamp stamp;
  if (!read_whole(fileName, &whole, &stamp)) {
    norms_cache_check_result r;
    r.error = std::string(fileName) + ": " + std::strerror(errno);
    return r;
  }
  const std::string_view text = whole.view();
  type_list_tail types;
  auto tokens = std::make_unique<cache_tokens>();
  norms_cache_check_result r = check_text(text, &types, tokens.get(), pieces_for(text.size()));
  checked_cache_texts& checked = checked_texts();
  checked.forget(fileName);
  // A file that changed while it was read, or whose stamp may yet stay the same through a
  // change, is read and checked again when it is loaded.
  if (r.ok && stamp.size >= 0 && settled(stamp)) {
    const size_t bytes = tokens->bytes();
    if (checked.heldBytes + bytes <= checked_cache_texts::kHeldTokens)
      checked.heldBytes += bytes;
    else
      tokens.reset();
    checked.byPath[fileName] = {stamp, r.objects, std::move(types), std::move(tokens)};
  }
  norms_records_recycle(std::move(whole.room));
  return r;
}
