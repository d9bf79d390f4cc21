// The reader of quality-model files (".ref"): it builds a CMvQualityModelFile for a project,
// checking every definition against the project's metric base. One file is read at a time.
#pragma once

class CMvProject;
class CMvQualityModelFile;

// Prepares the reader for the project (which may be null: every language is then unknown).
// Returns 1.
int ResetRefReader(CMvProject* project);

// Reads the file at path. *file receives the file object the header created (linked to the
// project), or null. Returns 1 when the file cannot be opened (error 421), else the number of
// syntax errors, 0 for a clean read. mode has no effect.
int ReadRefFile(const char16_t* path, CMvQualityModelFile** file, int mode);

// Frees the reader's input buffer; the next read makes a new one.
void ReleaseRefReaderBuffer();
