// Schema-driven reader of the viewer's ASN.1 value-notation text, and writer of its definition
// block. A schema lists the entities a file kind understands; the text may declare attributes in
// another order, omit or add attributes and hold entities the schema lacks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The results model has an ASN.1 reader of its own under the same names, with other rules.
namespace mvviewer {

// Attribute type codes (also the token codes of their type words).
enum EAsnType : int {
  kAsnInteger = 13,
  kAsnReal = 14,
  kAsnBoolean = 15,
  kAsnCharacter = 16,
  kAsnString = 17,
  kAsnText = 18,
  kAsnOid = 19,
  kAsnMetaEntity = 20,
  kAsnBits = 21,
};

inline constexpr int kAsnSingle = 0;
inline constexpr int kAsnSequenceOf = 11;
// Declarations a known entity may have in the text.
inline constexpr int kAsnMaxDeclarations = 20;

// One value read for an attribute. Strings of types 17/18 are null when written null.
struct SAsnValue {
  long long integer = 0;
  float real = 0;
  bool boolean = false;
  char character = ' ';
  std::optional<std::string> text;
  std::uint32_t bitBytes = 0;
  std::vector<std::uint32_t> bits;  // least significant word first
};

struct SAsnAttribute {
  std::string name;  // lower case
  int type = kAsnString;
  int multiplicity = kAsnSingle;
  SAsnValue value;              // the record being read (single values)
  std::vector<SAsnValue> list;  // the record being read (list values)
};

struct SAsnEntity;
// Called once per record read; a non-zero answer ends the read with that error code.
using AsnHandler = std::function<int(const SAsnEntity&)>;

struct SAsnEntity {
  std::string name;  // lower case
  std::vector<SAsnAttribute> attributes;
  AsnHandler handler;
  bool defined = false;
  std::vector<int> positionMap;  // per declared attribute: schema index or -1

  const SAsnAttribute* Find(const std::string& attribute) const;
};

using AsnSchema = std::vector<SAsnEntity>;

class CAsnException : public std::runtime_error {
 public:
  explicit CAsnException(int code) : std::runtime_error("asn"), code_(code) {}
  int GetCode() const { return code_; }

 private:
  int code_;
};

class CAsnIOException : public std::runtime_error {
 public:
  explicit CAsnIOException(int error) : std::runtime_error("asn io"), error_(error) {}
  int GetError() const { return error_; }

 private:
  int error_;
};

// The text of an error code ("unknown error" for a code without one).
const char* AsnErrorText(int code);

class CAsnFile {
 public:
  explicit CAsnFile(std::string path) : path_(std::move(path)) {}
  virtual ~CAsnFile() = default;
  CAsnFile(const CAsnFile&) = delete;
  CAsnFile& operator=(const CAsnFile&) = delete;

  const std::string& GetPath() const { return path_; }
  void SetSchema(AsnSchema* schema) { schema_ = schema; }
  AsnSchema* GetSchema() const { return schema_; }

  // 1 on success, 0 on a syntax, content or open error (see the last error), 1 when a handler
  // threw anything else: the read ends where it was.
  virtual int ParseFile();
  // Prints the definition block of the schema; the caller writes the values and "END\n".
  void WriteDefinitions(std::FILE* file) const;

  const std::wstring& GetLastErrorCode() const { return errorCode_; }
  const std::wstring& GetLastErrorMessage() const { return errorMessage_; }

  [[noreturn]] static void ThrowAsnError(int code) { throw CAsnException(code); }

 private:
  std::string path_;
  AsnSchema* schema_ = nullptr;
  std::wstring errorCode_;
  std::wstring errorMessage_;
};

}  // namespace mvviewer
