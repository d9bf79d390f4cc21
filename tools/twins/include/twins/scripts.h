// The duplicate finder's result scripts, which the installation's report scripts source: the
// results script, the comparison of files and the differences between files.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "twins/language.h"
#include "twins/search.h"
#include "twins/source.h"

namespace twins {

// A text as one double-quoted Tcl word that stays data when sourced: backslash, dollar, brackets
// and double quotes are escaped, line ends written as escapes. Ordinary paths come out unchanged
// between the quotes.
std::string TclQuoted(std::string_view text);

// The token kinds, most recently added first, then every file's description block.
void WriteDescriptions(std::ostream& os, const LanguageSet& languages, const FileList& files);

// The whole results script. In reference mode the sets hold at most one set.
void WriteResultsScript(std::ostream& os, const LanguageSet& languages, const FileList& files,
                        const ResultSets& sets, bool referenceMode);

// The same in pieces, for a run that writes each file's description once its sequence is built:
// the token kinds and the count of files, one file's description (file k of the list), then the
// sets.
void WriteDescriptionsHead(std::ostream& os, const LanguageSet& languages, std::size_t fileCount);
void WriteFileDescription(std::ostream& os, int k, const SourceFile& f);
void WriteResultSets(std::ostream& os, const ResultSets& sets, bool referenceMode);

// "_compfile_.tcl": the paths, then one entry per couple as `CompareFiles` hands them over.
void WriteComparisonHead(std::ostream& os, const FileList& files);
void WriteComparison(std::ostream& os, const FileComparison& c);

// "filesDifferences.tcl": the head, one entry per couple as `Differences` hands them over, and
// the tail that moves `firstFile` on.
void WriteDifferencesHead(std::ostream& os, const LanguageSet& languages, const FileList& files);
void WriteDifference(std::ostream& os, const FileDifference& d);
void WriteDifferencesTail(std::ostream& os, const FileList& files);

}  // namespace twins
