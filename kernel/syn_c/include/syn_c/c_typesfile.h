// Application type-tables file: the type-name tables of every file of an application written
// to one text file ("types.tab") and read back, so that a later run sees them without parsing
// the headers again. None of the three reports success or failure.
#pragma once

// Writes every file table; nothing at type-table level 0, for a null path or an uncreatable file.
void C_ApplicationTypeTablesDump(const char* path);
// Reads the tables back, keeping the times stored in the file; prints "CORRUPT TYPES FILE" on
// standard output and stops at a malformed section.
void C_ApplicationTypeTablesLoad(const char* path);
// Destroys every file table and empties the list.
void C_ApplicationTypeTablesFree();
