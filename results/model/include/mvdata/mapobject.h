// The root of the results model and its two thin descendants.
#pragma once

#include <cstdint>

#include "mvdata/assoc_gen.h"
#include "nubbase/strings.h"

class CMvMapObject {
  MV_ASSOC_CMvMapObject

      public : CMvMapObject() = default;
  CMvMapObject(const CMvMapObject&) = default;
  CMvMapObject& operator=(const CMvMapObject&) = default;

  virtual bool UnresolveRef(int /*number*/) { return false; }

  // The scripting layer's handle for the object; 0 when none. The free hook of the most derived
  // class that has one installed releases it when the object dies.
  std::uintptr_t GetUserData() const { return userData; }
  void SetUserData(std::uintptr_t data) { userData = data; }

 protected:
  std::uintptr_t userData = 0;
};

// Told when an object whose user-data word is set dies: from CMvMapObject's destructor, when the
// derived parts are gone and only the object's address and word are left. Every listener is told
// of every such death and ignores the objects it does not know; the word only says that someone
// listens.
using MvDeathListener = void (*)(const CMvMapObject* object);
// Adds a listener (again: nothing changes) and installs the listeners' dispatcher as
// CMvMapObject's free hook; the hooks of the derived classes stay empty, so that it hears the
// quality-model files too. False when another free hook holds the place or the list is full.
bool MvAddDeathListener(MvDeathListener listener);
// Takes the listener out; one that is not there is ignored.
void MvRemoveDeathListener(MvDeathListener listener);

// The objects without a source context.
class CMvObject : public CMvMapObject {
  MV_ASSOC_CMvObject
};

// An object with a text (a component's kind word, a domain's name) and a place in the source;
// -1 stands for a number the loader does not know.
class CMvCtxtObject : public CMvObject {
  MV_ASSOC_CMvCtxtObject

      public : CMvCtxtObject() = default;
  CMvCtxtObject(const char16_t* text, int line, int start, int length)
      : m_text(text), m_line(line), m_start(start), m_length(length) {}

  const SString& GetText() const { return m_text; }
  void SetText(const char16_t* text) { m_text = text; }
  int GetLine() const { return m_line; }
  int GetStart() const { return m_start; }
  int GetLength() const { return m_length; }
  void SetLine(int line) { m_line = line; }
  void SetStart(int start) { m_start = start; }
  void SetLength(int length) { m_length = length; }

 private:
  SString m_text;
  int m_line = 0;
  int m_start = 0;
  int m_length = 0;
};
