// The rules checker's drive of the shared C front end: one command line of the list of C
// command lines, its analysis loop and the analysis of one source into the model.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Connects the front end to the model: File records on the input, marker comments D, F and i,
// the model fields of tokens, the actions of the grammar and the rules checker's switches.
void norms_front_install();

// Runs one command line (argv[0] the program, then "-c" and the line's words). 0 always.
int norms_run_command_line(const std::vector<std::string>& args);
// The analysis loop over the sources of the current command line.
void cc_run();
// Analyses one source into the model.
void norms_analyse_file(const char* source);

// The cache file name of the current source (allocated).
std::string cc_current_cache_dump();
// The default-options file of the command line just run ("" when none).
std::string norms_definition_file();
// Saves the current model to a source's cache file under its own recovery point; a saved
// cache joins the list of caches to load. A crash while saving removes the cache file and is
// reported as a source error.
void norms_cache_save_source(const std::string& cacheName);
// A list that mixes lines with and without -cacheon: the sources of lines without it are kept
// too. After such a line the model is marked; before the model is replaced, a marked model is
// kept as a cache text (in memory), to be loaded with the caches in the order of analysis: each
// with the number of cache files listed before it.
void norms_plain_model_mark();
void norms_plain_model_keep();
const std::vector<std::pair<size_t, std::string>>& norms_plain_models();
