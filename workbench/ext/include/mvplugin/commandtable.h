// The extension's command table, menus, toolbar and keys, generated at build time from
// tables/commands.tbl (commands_gen.tcl); the commands' texts are the string table's.
#pragma once

#include <vector>

#include "winkit/menu.h"

struct MrvImageStatics;

struct MrvCommandEntry {
  int id;
  int stripOffset;                // an image of the extension's strip; -1 for none
  int MrvImageStatics::*statics;  // else an image of the wrappers' statics; null for none
  const char* bitmap;             // else a button bitmap's file; null for none
  int toolbarPlace;               // 0: not on the toolbar
};

// In the table's order.
extern const MrvCommandEntry kMrvCommands[];
extern const int kMrvCommandCount;
// The commands registered with their images, in order (one may come twice).
extern const int kMrvRegistered[];
extern const int kMrvRegisteredCount;
// The commands whose image is a button bitmap, in order.
extern const int kMrvBitmapCommands[];
extern const int kMrvBitmapCommandCount;
// The toolbar "Morvane": commands by place, 0 a separator.
extern const int kMrvToolbar[];
extern const int kMrvToolbarCount;

// The menu or accelerator table of that number; false when there is none.
bool MrvLoadMenu(int number, winkit::Menu& menu);
bool MrvLoadAccelerators(int number, std::vector<winkit::Accelerator>& keys);
// The table's entry of the command; null when it has none.
const MrvCommandEntry* MrvFindCommand(int id);
