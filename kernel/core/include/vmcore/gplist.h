// Chunked pointer lists: a tree of chunks of up to 128 elements in symmetric order, each
// knowing the element count of its subtree. The element count of a list is the root's
// n_elem_rec (0 for a null handle).
#pragma once

#include <cstdint>

#include "vmcore/list.h"

struct GPList_ChunkS {
  std::uint64_t type : 2;         // size class 0..3: capacity 4, 8, 32, 128
  std::uint64_t n_elem : 9;       // elements in this chunk's own array
  std::uint64_t n_elem_rec : 53;  // elements in the whole subtree
  GPList_ChunkS* left;
  GPList_ChunkS* right;
  void* elems[1];  // room for the class's capacity
};
typedef GPList_ChunkS* GPListP;

struct GPList_IteratorS {
  GPListP* list;
  TListS path;  // chunks from the root to the current one; release with TList_Destroy
  long offset;
  int end;  // 1 once the walk ran off the list
};
typedef GPList_IteratorS* GPList_IteratorP;

long GPList_Count(GPListP list);
GPListP GPList_Insert(GPListP* list, void* element, long position);
GPListP GPList_Remove(GPListP* list, long position);
void* GPList_Pop(GPListP* list);
void GPList_PopN(GPListP* list, long n);
void* GPList_GetElem(GPListP* list, long position);
void GPList_ReplaceElem(GPListP* list, long position, void* element);
void GPList_Pack(GPListP* list);
void GPList_Reset(GPListP* list);
void GPList_Destroy(GPListP* list);
void* GPList_First(GPListP* list, GPList_IteratorP iterator);
void* GPList_GetIter(GPListP* list, long position, GPList_IteratorP iterator);
void* GPList_Next(GPList_IteratorP iterator);
void* GPList_Previous(GPList_IteratorP iterator);
void GPList_Dump(GPListP* list);
