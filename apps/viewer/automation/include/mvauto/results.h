// The two kinds of results automation members make: pictures and text tables.
#pragma once

#include <cstdint>
#include <string>

#include "mvauto/object.h"
#include "winkit/picture.h"

namespace mvshell {
class CEnvironment;
}

namespace mvauto {

// A picture with its normalised extent (the larger side 10000).
class CAutoGraph : public CAutoObject {
 public:
  CAutoGraph(mvshell::CEnvironment& env, winkit::Picture picture, int32_t width, int32_t height);
  const char* GetAutoClassName() const override { return "CAutoGraph"; }

  void CopyView();
  void SaveToFile(const std::wstring& path);

  const winkit::Picture& GetPicture() const { return picture_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }

 private:
  mvshell::CEnvironment& env_;
  winkit::Picture picture_;
  int32_t width_;
  int32_t height_;
};

// A table's contents as text.
class CAutoTable : public CAutoObject {
 public:
  CAutoTable(mvshell::CEnvironment& env, std::wstring text);
  const char* GetAutoClassName() const override { return "CAutoTable"; }

  void Copy();
  void SaveToFile(const std::wstring& path);

  const std::wstring& GetText() const { return text_; }

 private:
  mvshell::CEnvironment& env_;
  std::wstring text_;
};

}  // namespace mvauto
