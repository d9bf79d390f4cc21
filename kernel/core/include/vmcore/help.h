// Help lookup: help references ("<topic>/<key>") resolved through the installation's help
// indexes and shown with the desktop's opener. Failures raise EX_HELP whose value is the text.
#pragma once

// Program or environment setting naming the program that opens a help location; it gets the
// location as its one argument. Default: xdg-open.
#define HELP_OPENER_SETTING "VM_HELP_OPENER"

void Help_Start();
void Help_SetReference(const char* reference, const char* location);
// The location (borrowed from the reference table), or null.
const char* Help_GetReference(const char* reference);
void Help_DisplayReference(const char* location);
void Help_Display(const char* reference);
