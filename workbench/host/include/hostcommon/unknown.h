// The workbench's object model: interface identifiers, result codes, the root interface and the
// two templates that give an object its reference count and its root query.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using HRESULT = long;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002L);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003L);

struct GUID {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};
  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.data4[i] != b.data4[i]) return false;
    return true;
  }
};
using IID = GUID;
using REFIID = const IID&;

namespace hostcommon {

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" as an identifier; a malformed text does not compile where
// it is evaluated as a constant.
constexpr GUID ParseGuid(std::string_view text) {
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    throw "malformed identifier";
  std::uint8_t bytes[16] = {};
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-') continue;
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) throw "malformed identifier";
    bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
    ++i;
  }
  GUID g;
  g.data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
            (std::uint32_t{bytes[2]} << 8) | bytes[3];
  g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.data4[i] = bytes[8 + i];
  return g;
}

// The identifier in its usual upper-case form.
std::string GuidText(const GUID& guid);

struct InterfaceEntry {
  const char* name;
  GUID iid;
};
// Every identifier of identifiers.def, in the file's order.
const InterfaceEntry* InterfaceTable(int* count);
// The interface's name, or "" for an identifier the workbench does not know.
const char* InterfaceName(REFIID iid);

}  // namespace hostcommon

#define HOST_IID(name, text) inline constexpr IID IID_##name = hostcommon::ParseGuid(text);
#include "hostcommon/identifiers.def"
#undef HOST_IID

// The root of every workbench interface. Objects are deleted through it, so its destructor is
// virtual and objects may be made and deleted on either side of a library boundary.
class IUnknown {
 public:
  virtual ~IUnknown() = default;
  // S_OK with *object set and a reference added; E_NOINTERFACE with *object null.
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;
};

// The last reference deletes self (answering 0); any other answers the count left.
template <class T>
unsigned long HostRelease(T* self, unsigned long& count) {
  if (count <= 1) {
    count = 0;
    delete self;
    return 0;
  }
  return --count;
}

// A reference count for T, from 0: the creator adds the first reference. AddRef answers the new
// count; Release at the last reference deletes the object and answers 0.
template <class T>
class CmnRefCountImpl_T : public T {
 public:
  using T::T;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override { return HostRelease(this, m_cRef); }
  unsigned long GetRefCount() const { return m_cRef; }

 protected:
  unsigned long m_cRef = 0;
};

// The root query over CmnRefCountImpl_T: IID_IUnknown gives the object with a reference, any other
// identifier E_NOINTERFACE and a null pointer. Derived classes answer their own interfaces first.
template <class T>
class CmnIUnknownImpl_T : public CmnRefCountImpl_T<T> {
 public:
  using CmnRefCountImpl_T<T>::CmnRefCountImpl_T;
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
};

// Answers p with a reference added through the query's out pointer.
template <class I>
HRESULT HostAnswer(I* p, void** object) {
  *object = p;
  p->AddRef();
  return S_OK;
}
