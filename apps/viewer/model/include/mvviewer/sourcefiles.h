// Source-file items shared by the viewer's components, a set of objects, and the registry of
// blocks that the control-graph engine allocates.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "mvviewer/object.h"

class CComponent;
class CSourceFileRegistry;

// One source file of the loaded project. It joins the registry it is made in and leaves it when
// it dies.
class CViewerSourceFile : public CObject {
 public:
  CViewerSourceFile(CSourceFileRegistry& registry, std::wstring path);
  ~CViewerSourceFile() override;

  // Appends the component (not owned) and returns the new count of its kind (functions or
  // classes); RemoveComponent takes its first occurrence out and returns the decreased count.
  virtual int AddComponent(CComponent* component);
  virtual int RemoveComponent(CComponent* component);
  virtual CIterator<CComponent*>* NewComponentIterator() const;
  virtual const std::wstring& GetName() const { return name_; }
  virtual const std::wstring& GetPath() const { return path_; }
  virtual const std::wstring& GetAlias() const { return alias_; }
  virtual void SetAlias(std::wstring alias) { alias_ = std::move(alias); }

  int GetFunctionCount() const { return functionCount_; }
  int GetClassCount() const { return classCount_; }

  // The part after the last "/" (or, without one, the last "\"); the whole path when there is no
  // separator or it is the first character.
  static std::wstring NameOf(const std::wstring& path);

 private:
  CSourceFileRegistry& registry_;
  std::wstring path_;
  std::wstring name_;
  std::wstring alias_;
  std::vector<CComponent*> components_;
  int functionCount_ = 0;
  int classCount_ = 0;
};

// The source-file items of the loaded project, in the order they were made; it owns none.
class CSourceFileRegistry {
 public:
  CSourceFileRegistry() = default;
  CSourceFileRegistry(const CSourceFileRegistry&) = delete;
  CSourceFileRegistry& operator=(const CSourceFileRegistry&) = delete;

  // The first item with that path (exact, case-sensitive); null when none.
  CViewerSourceFile* FindSourceFile(const std::wstring& path) const;
  // Null when there is no item; else the items that hold functions (flags bit 4) or classes
  // (flags bit 2), in registry order. Deleting the iterator leaves the items.
  CIterator<CViewerSourceFile*>* NewSourceFileList(int flags) const;
  std::size_t Size() const { return items_.size(); }

 private:
  friend class CViewerSourceFile;
  std::vector<CViewerSourceFile*> items_;
};

// Object pointers in insertion order, without ownership.
class CObjectSet : public CObject {
 public:
  // Appends, without checking for a duplicate.
  virtual void Add(CObject* object) { objects_.push_back(object); }
  // Takes out the first occurrence.
  virtual void Remove(CObject* object);
  virtual void RemoveAll() { objects_.clear(); }
  virtual bool Contains(CObject* object) const;
  virtual CIterator<CObject*>* NewIterator() const;

 private:
  std::vector<CObject*> objects_;
};

// Blocks handed out to the control-graph engine, so that none outlives the project. The registry
// owns a block from Allocate until the engine frees it (Free) or FreeRegisteredBlocks runs.
class CBlockRegistry {
 public:
  CBlockRegistry() = default;
  CBlockRegistry(const CBlockRegistry&) = delete;
  CBlockRegistry& operator=(const CBlockRegistry&) = delete;
  ~CBlockRegistry() { FreeRegisteredBlocks(); }

  // A new zeroed block of size bytes, recorded.
  void* Allocate(std::size_t size);
  // Frees a recorded block and forgets it; a block not recorded is left alone.
  void Free(void* block);
  // Forgets a block without freeing it: its owner frees it itself. Nothing for an unknown one.
  void ForgetBlock(void* block);
  // Frees every recorded block once and empties the registry.
  void FreeRegisteredBlocks();
  bool Contains(const void* block) const { return blocks_.count(const_cast<void*>(block)) != 0; }
  std::size_t Size() const { return blocks_.size(); }
  // The recorded size of a block; 0 for an unknown one.
  std::size_t SizeOf(const void* block) const;

 private:
  std::unordered_map<void*, std::size_t> blocks_;
};
