// Printing run time: the print-stream protocol, the box stream (layout within a line width),
// the quick stream (no layout), file and string displayers, the tree-coordinate recorder and
// the helpers that generated printing rules call.
//
// A printing client makes a stream and a displayer, sets the displayer, sets udata (null or a
// PP_TreeCoordP), calls begin, calls the dispatch entry of the root's operator index, then end,
// then display with the document end returned, and destroys both.
#pragma once

#include <cstdint>
#include <cstdio>

#include <treekit/vtp.h>
#include <vmcore/exception.h>

struct PP_StreamS;
struct PP_StreamTypeS;
struct PP_DisplayerS;
struct PP_DisplayerTypeS;
struct PP_DocumentS;
struct PP_TreeCoordS;
struct PP_TreeCoordPathS;
struct PP_AttrCacheS;

typedef PP_StreamS* PP_StreamP;
typedef PP_DisplayerS* PP_DisplayerP;
typedef PP_DocumentS* PP_DocumentP;
typedef PP_TreeCoordS* PP_TreeCoordP;
typedef PP_TreeCoordPathS* PP_TreeCoordPathP;
typedef PP_AttrCacheS* PP_AttrCacheP;

// Context bit set of a printer and its declared contexts.
typedef unsigned int PP_Context;
struct PP_ContextDatumS {
  const char* name;
  PP_Context value;
};
struct PP_ContextDataS {
  int count;
  const PP_ContextDatumS* data;
};
typedef const PP_ContextDataS* PP_ContextDataP;

// Separator kinds and records. p2 and p3 are read only for the kinds that have them.
constexpr int PP_SEP_H = 1;
constexpr int PP_SEP_V = 2;
constexpr int PP_SEP_HV = 3;
constexpr int PP_SEP_HOV = 4;
struct PP_SepS {
  int kind;
  short p1, p2, p3;
};
typedef const PP_SepS* PP_SepP;

// Printing rules: a dispatch table is an array of rules indexed by operator index. A rule is
// stored as PP_VoidFunc and called as PP_RuleF.
typedef void (*PP_VoidFunc)();
typedef PP_VoidFunc* PP_DispatchP;
typedef void (*PP_RuleF)(PP_StreamP out, PP_DispatchP pp, VTP_TreeP tree, PP_Context cont,
                         int holo);

inline void PP_CallRule(PP_DispatchP pp, PP_StreamP out, VTP_TreeP tree, PP_Context cont,
                        int holo) {
  reinterpret_cast<PP_RuleF>(pp[VTP_TreeOperator(tree)->index])(out, pp, tree, cont, holo);
}

// Attribute region handle (box stream).
typedef void* PP_RegionP;

// The eleven stream operations, in slot order.
struct PP_StreamTypeS {
  void (*begin)(PP_StreamP s);
  PP_DocumentP (*end)(PP_StreamP s);
  void (*display)(PP_StreamP s, PP_DocumentP document);
  void (*putText)(PP_StreamP s, const char* text, PP_Context cont, PP_ContextDataP data);
  void (*putChar)(PP_StreamP s, int c, PP_Context cont, PP_ContextDataP data);
  void (*openBox)(PP_StreamP s, PP_SepP sep, PP_Context cont, PP_ContextDataP data);
  void (*closeBox)(PP_StreamP s);
  void (*putSep)(PP_StreamP s, PP_SepP sep, PP_Context cont, PP_ContextDataP data);
  PP_RegionP (*addRegion)(PP_StreamP s, int start, int length, const char* name);
  void (*removeRegion)(PP_StreamP s, PP_RegionP region);
  void (*moveRegion)(PP_StreamP s, PP_RegionP region, int start, int length);
};

// The four words every stream begins with; the stream types extend it.
struct PP_StreamS {
  const PP_StreamTypeS* operations;
  void* udata;  // a PP_TreeCoordP or null for generated printers
  int length;   // characters put into the current document
  PP_DisplayerP displayer;
};

extern const PP_StreamTypeS boxStreamType;
extern const PP_StreamTypeS QuickStreamType;

// The calls generated rules make through the operation table.
inline void PP_StartBox(PP_StreamP s, PP_SepP sep, PP_Context cont, PP_ContextDataP data) {
  s->operations->openBox(s, sep, cont, data);
}
inline void PP_EndBox(PP_StreamP s) { s->operations->closeBox(s); }
inline void PP_PutSep(PP_StreamP s, PP_SepP sep, PP_Context cont, PP_ContextDataP data) {
  s->operations->putSep(s, sep, cont, data);
}
inline void PP_PutText(PP_StreamP s, const char* text, PP_Context cont, PP_ContextDataP data) {
  s->operations->putText(s, text, cont, data);
}

// Put separator (null) then put text.
void PP_Terminal(PP_StreamP s, const char* text, PP_Context cont, PP_ContextDataP data);
// A text whose line feeds become v separators (n feeds: v 0 n-1); empty pieces are skipped.
void PP_PutNLString(PP_StreamP s, const char* text, PP_Context cont, PP_ContextDataP data);
// Rule of operators without a rule: "<<<" name children ">>>".
void PP_Default(PP_StreamP s, PP_DispatchP pp, VTP_TreeP tree, PP_Context cont, int holo);

// ---- box stream ----
PP_StreamP PP_BoxStreamMake();
void PP_BoxStreamDestroy(PP_StreamP s);
void PP_BoxStreamSetDisplayer(PP_StreamP s, PP_DisplayerP d);
PP_DisplayerP PP_BoxStreamGetDisplayer(PP_StreamP s);
// 0: no text at (x, y); 1: on a character (rank); 2: in the space after a box's last run.
int PP_BoxStreamPosToCRank(PP_StreamP s, int x, int y, int* rank);

// ---- quick stream ----
PP_StreamP PP_QuickStreamMake();
void PP_QuickStreamDestroy(PP_StreamP s);
void PP_QuickStreamSetDisplayer(PP_StreamP s, PP_DisplayerP d);
PP_DisplayerP PP_QuickStreamGetDisplayer(PP_StreamP s);

// ---- displayers ----
struct PP_ExtentS {
  int x, y, width, height;
};
typedef void (*PP_PaintF)(PP_StreamP s, int x, int y, int width, int height);

// Displayer operations in slot order; slot 0 is a flag word (1: repaint on request).
struct PP_DisplayerTypeS {
  std::uintptr_t flags;
  int (*width)(PP_DisplayerP d);
  void (*measure)(PP_DisplayerP d, const char* text, int length, void* attr, int* width,
                  int* height, int* baseline);
  void* (*attribute)(PP_DisplayerP d, PP_Context cont, PP_ContextDataP data);
  void (*begin)(PP_DisplayerP d);
  void (*end)(PP_DisplayerP d);
  void (*putText)(PP_DisplayerP d, const char* text, int length, void* attr, int width, int height,
                  int baseline, unsigned int regionBits, void* regionTable);
  void (*fillGap)(PP_DisplayerP d, void* attr, int width, int height, unsigned int regionBits,
                  void* regionTable);
  void (*drawRegion)(PP_DisplayerP d, void* attr, const PP_ExtentS* extent);
  void (*moveTo)(PP_DisplayerP d, int column, int line);
  void (*repaint)(PP_DisplayerP d, int x, int y, int width, int height);
  void (*regionChanged)(PP_DisplayerP d, void* attr, const PP_ExtentS* extent, int removed);
  void (*regionMoved)(PP_DisplayerP d, void* attr, const PP_ExtentS* oldExtent,
                      const PP_ExtentS* newExtent);
  void (*size)(PP_DisplayerP d, int width, int height);
};

// Common part of every displayer. Lines and columns count from 1.
struct PP_DisplayerS {
  const PP_DisplayerTypeS* type;
  PP_StreamP stream;  // the stream that last displayed through it
  PP_PaintF paint;    // and its paint function
  int line;
  int column;
  int width;  // 80 when made
};

// Output failure of the file displayer (value null).
EXCEPTION_DECLARE(EX_PP_IO_ERROR);

PP_DisplayerP PP_FileDisplayerMakeAttach(const char* fileName, FILE* file);
PP_DisplayerP PP_FileDisplayerMake(const char* fileName);
void PP_FileDisplayerDestroy(PP_DisplayerP d);

PP_DisplayerP PP_StringDisplayerMake();
void PP_StringDisplayerReset(PP_DisplayerP d);
// The text collected so far (borrowed; callers may shorten it in place).
char* PP_StringDisplayerGetString(PP_DisplayerP d);
void PP_StringDisplayerDestroy(PP_DisplayerP d);

// ---- tree-coordinate recorder ----
struct PP_TreeCoordPathS {
  int count;
  VTP_TreeP nodes[1];  // count entries (the record is allocated to fit)
};

PP_TreeCoordP PP_TreeCoordCreate();
void PP_TreeCoordStartStack(PP_TreeCoordP r, int position);
void PP_TreeCoordPush(void* recorder, VTP_TreeP node, int position);
void PP_TreeCoordPop(void* recorder, int position);
void PP_TreeCoordEndStack(PP_TreeCoordP r);
void PP_TreeCoordDestroy(PP_TreeCoordP r);
PP_TreeCoordPathP PP_TreeCoordPathCreate(int count);
void PP_TreeCoordPathDestroy(PP_TreeCoordPathP path);
PP_TreeCoordPathP PP_TreeCoordPathFromPos(PP_TreeCoordP r, int position, int length);
int PP_TreeCoordPathToPos(PP_TreeCoordP r, PP_TreeCoordPathP path, int* position, int* length);

// ---- attribute cache ----
typedef void (*PP_AttrReleaseF)(void* datum, void* userData);
PP_AttrCacheP PP_AttrCacheCreate();
void* PP_AttrCacheGet(PP_AttrCacheP cache, std::intptr_t valueKey, std::intptr_t key,
                      void* defaultValue);
void PP_AttrCachePut(PP_AttrCacheP cache, std::intptr_t valueKey, std::intptr_t key, void* datum);
void PP_AttrCacheDestroy(PP_AttrCacheP cache, PP_AttrReleaseF release, void* userData);
