// The user's preferences file prefs.xml: the customer number and the support region, kept per
// user under $XDG_CONFIG_HOME/Quenby/Tarvo/ (~/.config/Quenby/Tarvo/).
#pragma once

#include <optional>
#include <string>

namespace caseform {

// The details the main window reads. A detail the file lacks reads as empty.
struct CCasePrefs {
  std::string customerNumber;  // KDX_DETAILS
  std::string region;          // KDX_GEOGRAPHICAL_LOCATION
  std::string internalEmail;   // KDX_INTERNAL_EMAIL_ADDRESS
};

// The folder that holds the file (ending with "/"), and the file.
std::string PrefsFolder();
std::string PrefsFile();
// Makes <config>/Quenby/ and then its Tarvo/ when missing; false when either cannot be made.
bool MakePrefsFolders(const std::string& folder);

// The "value" of each root element KDX_DETAILS's child "detail" named by its "name"; the first
// of a name counts. Nothing when the file cannot be read or is not well-formed XML.
std::optional<CCasePrefs> ReadPrefs(const std::string& path);

// Writes the whole file: the declaration, the root KDX_DETAILS and its four details in their
// fixed order (KDX_IS_INTERNAL "Y" for the region "Internal", else "N"; all empty when the
// preferences are). The old file stays whole when writing fails (false, errno set).
bool WritePrefs(const std::string& path, const CCasePrefs& prefs);

}  // namespace caseform
