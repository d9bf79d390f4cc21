/*
 * Writes files into a zip archive through libzip. The order is Create, then Add as often as
 * needed, then Close; m_zip is non-null only between Create and Close, and Add and Close return
 * false without it. Failures come back as false with a text naming the file or archive concerned.
 */
#include "caseform/archive.h"

#include <zip.h>

#include <filesystem>

#include "caseform/product.h"
#include "platform/path.h"

namespace caseform {

namespace {

constexpr zip_uint32_t kLevel = 6;

std::string ZipError(zip_t* archive) {
  zip_error_t* error = zip_get_error(archive);
  const char* text = error ? zip_error_strerror(error) : nullptr;
  return text ? text : "unknown error";
}

}  // namespace

CArchive::CArchive() = default;

CArchive::~CArchive() {
  // An archive that never reached Close is dropped here, and nothing is written.
  if (m_zip) zip_discard(m_zip);
}

bool CArchive::Create(const std::string& path, std::string& error) {
  int code = 0;
  m_zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!m_zip) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    error = path + ": " + zip_error_strerror(&ze);
    // The message was copied into error above, since this call releases the text's storage.
    zip_error_fini(&ze);
    return false;
  }
  m_path = path;
  return true;
}

bool CArchive::Add(const std::string& name, const std::string& baseDir, std::string& error) {
  if (!m_zip) return false;
  const bool relative = !plat::path::IsAbsolute(name);
  const std::string onDisk = relative && !baseDir.empty() ? plat::path::Join(baseDir, name) : name;
  std::string stored = name;
  while (!stored.empty() && stored.front() == '/') stored.erase(0, 1);
  const std::string storedFolder =
      stored.find('/') == std::string::npos ? "" : plat::path::DirName(stored) + "/";
  const bool pattern = plat::path::BaseName(name).find_first_of("*?") != std::string::npos;
  for (const std::string& file : MatchingFiles(onDisk, true)) {
    const std::string entry = pattern ? storedFolder + plat::path::BaseName(file) : stored;
    // libzip reads the file only in zip_close, so it must stay in place until Close.
    zip_source_t* source = zip_source_file(m_zip, file.c_str(), 0, -1);
    const zip_int64_t index =
        source ? zip_file_add(m_zip, entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
               : -1;
    if (index < 0) {
      // zip_file_add takes over the source only when it succeeds.
      if (source) zip_source_free(source);
      error = file + ": " + ZipError(m_zip);
      return false;
    }
    // Deflate at zip's own default level: libzip's default is the slowest, for little gain.
    zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kLevel);
    ++m_entries;
  }
  return true;
}

bool CArchive::Close(std::string& error) {
  if (!m_zip) return false;
  if (m_entries == 0) {
    // libzip writes no file for an empty archive; an empty request has none either.
    zip_discard(m_zip);
    m_zip = nullptr;
    return true;
  }
  if (zip_close(m_zip) < 0) {
    error = m_path + ": " + ZipError(m_zip);
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(m_zip);
    m_zip = nullptr;
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
    return false;
  }
  m_zip = nullptr;
  return true;
}

}  // namespace caseform
