#include "twins/run.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <variant>

#include "text.h"
#include "twins/cache.h"
#include "twins/language.h"
#include "twins/scripts.h"
#include "twins/search.h"
#include "twins/source.h"

namespace twins {

namespace {

struct Options {
  int level = 0;
  int minLength = 10;
  std::optional<std::string> save;
  std::optional<std::string> usesave;
  std::optional<std::string> outScript = std::string("_temp_.tcl");
  bool checkperf = false;
  bool fastDraft = false;
  bool similarFiles = false;
  bool noOptimize = false;
  bool silent = false;
  bool callLine = false;
  bool percentavct = false;
  int diff = 0;
  bool onlyAbovePercent = false;
  int precision = 2;
  bool tokenLevel = false;
  bool similarOnly = false;
  bool percentDiffOnly = false;
  std::optional<std::string> ref;
  std::optional<std::string> base;
  std::optional<std::string> outDir;
  std::optional<std::string> language;
  std::optional<std::string> files;
};

using OptionField =
    std::variant<std::optional<std::string> Options::*, bool Options::*, int Options::*>;

struct OptionRow {
  std::string_view name;
  OptionField field;
};

// Matched in this order, first match wins.
constexpr OptionRow kOptions[] = {
    {"levl", &Options::level},
    {"lgr", &Options::minLength},
    {"save", &Options::save},
    {"usesave", &Options::usesave},
    {"outScript", &Options::outScript},
    {"checkperf", &Options::checkperf},
    {"fastDraft", &Options::fastDraft},
    {"similarFiles", &Options::similarFiles},
    {"noOptimize", &Options::noOptimize},
    {"silent", &Options::silent},
    {"callLine", &Options::callLine},
    {"percentavct", &Options::percentavct},
    {"diff", &Options::diff},
    {"onlyAbovePercent", &Options::onlyAbovePercent},
    {"prec", &Options::precision},
    {"tklvl", &Options::tokenLevel},
    {"similarOnly", &Options::similarOnly},
    {"percentDiffOnly", &Options::percentDiffOnly},
    {"ref", &Options::ref},
    {"base", &Options::base},
    {"outDir", &Options::outDir},
};

constexpr std::string_view kUsageTail =
    " language.txt files.txt [-levl level] [-lgr lgr] [-prec precision] [-tklvl] "
    "[-ref referenceFile] [-base path] [-save dirSave] [-similarFiles] [-similarOnly] "
    "[-diff value] [-onlyAbovePercent] [-percentDiffOnly] [-outDir dir] [-usesave dirSave] "
    "[-noOptimize] [-outScript path] [-silent] [-percentavct]";

// Returns false after reporting when the command line is refused.
bool ParseOptions(std::span<const std::string> args, Options& o, const Console& console) {
  bool failed = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty() || arg[0] != '-') {
      if (!o.language) {
        o.language = arg;
      } else if (!o.files) {
        o.files = arg;
      } else {
        *console.err << "value\xA8" << arg << " not expected\n";
      }
      continue;
    }
    const OptionRow* row = nullptr;
    if (!failed) {
      for (const OptionRow& r : kOptions) {
        if (r.name == std::string_view(arg).substr(1)) {
          row = &r;
          break;
        }
      }
    }
    bool accepted = row != nullptr;
    if (row != nullptr) {
      if (auto* flag = std::get_if<bool Options::*>(&row->field)) {
        o.*(*flag) = true;
      } else if (i + 1 >= args.size()) {
        *console.err << "No value after parameter " << arg << '\n';
        accepted = false;
      } else if (auto* text = std::get_if<std::optional<std::string> Options::*>(&row->field)) {
        o.*(*text) = args[++i];
      } else {
        // A value that is no number leaves the setting as it was.
        if (auto v = ScanDecimal(args[++i])) o.*std::get<int Options::*>(row->field) = *v;
      }
    }
    if (!accepted) {
      *console.err << "Unknown or bad option " << arg << '\n';
      failed = true;
    }
  }
  if (o.callLine) {
    *console.out << args[0];
    for (std::size_t i = 1; i < args.size(); ++i) *console.out << ' ' << args[i];
    *console.out << '\n';
  }
  if (!o.language || !o.files) {
    *console.err << "Language or files unknown\n";
    failed = true;
  }
  return !failed;
}

std::string OutputPath(const Options& o, const std::string& name) {
  return o.outDir ? *o.outDir + "/" + name : name;
}

void ReserveCandidates(SequenceTable& table, const FileList& list, const SearchSettings& settings) {
  std::size_t candidates = 0;
  for (const SourceFile& f : list.files) candidates += CandidateLimit(f, settings);
  table.Reserve(candidates);
}

std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

struct RunState {
  const Console& console;
  Options options;
  std::chrono::steady_clock::time_point started;
  // What the statistics report.
  const FileList* files = nullptr;
  ResultSets lastSets;
  // The results script was written over what could be read: the marker says results are there
  // even when some input failed and the status is 1.
  bool resultsWritten = false;
  // Made at the start, so that no marker of an earlier run stands beside the outputs this run is
  // making.
  std::unique_ptr<OutputFile> endMarker;

  int End(int status) const {
    OutputFile& end = *endMarker;
    if (!end.IsOpen()) {
      end.ReportNotOpen();
    } else {
      std::ostream& os = end.Stream();
      if (resultsWritten) {
        const std::time_t now = std::time(nullptr);
        char stamp[64] = "\n";  // ctime_r needs 26 bytes
        if (ctime_r(&now, stamp) == nullptr) std::snprintf(stamp, sizeof stamp, "\n");
        os << "Duplications result available " << stamp;
      } else {
        os << "Errors when searching results\n";
      }
      end.Close();
    }
    if (options.checkperf) Statistics();
    return status;
  }

  void Statistics() const {
    const long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
            .count());
    std::ostream& out = *console.out;
    out << "Time : " << seconds << " seconds\n";
    const int count = files == nullptr ? 0 : static_cast<int>(files->files.size());
    out << count << " files\n";
    if (count > 0) {
      long tokens = 0;
      long sequences = 0;
      for (const SourceFile& f : files->files) {
        tokens += f.Length();
        sequences += f.sequencesAnalysed;
      }
      out << Format("%6.3f", static_cast<double>(seconds) / count) << " second(s) per file\n";
      out << tokens << " tokens found\n";
      out << sequences << " sequences analyzed\n";
      if (sequences != 0) {
        out << Format("%6.3f", static_cast<double>(seconds) * 1000 / static_cast<double>(sequences))
            << " seconds per 1000 couples\n";
      }
    }
    out << lastSets.sets.size() << " set of similarities found\n";
    out << lastSets.pieces << " pieces of code found\n";
  }

  int Main(std::span<const std::string> args);
};

int RunState::Main(std::span<const std::string> args) {
  *console.out << kToolWord << " 1.2.0.0\n";
  const bool parsed = ParseOptions(args, options, console);
  endMarker = std::make_unique<OutputFile>(OutputPath(options, "_temp_.end"), console,
                                           OutputFile::Report::kLater);
  if (!parsed) {
    *console.err << "Usage " << args[0] << kUsageTail;
    return End(1);
  }
  Console quiet = console;
  quiet.silent = options.silent;
  const Console& con = quiet;
  auto progress = [&](const std::string& text) {
    if (con.silent) return;
    *con.out << kToolWord << ": " << text << '\n';
    con.out->flush();
  };
  started = std::chrono::steady_clock::now();
  bool complete = true;  // every input could be read
  int filesRead = 0;     // sources or caches that could be read

  LanguageSet languages(options.level, options.tokenLevel, options.minLength);
  if (!languages.Load(*options.language, con)) complete = false;

  const std::string* ref = options.ref ? &*options.ref : nullptr;
  // Once its sequence is built, a file's occurrences serve only the caches.
  const bool saving = options.save && !options.ref && !options.usesave;
  SequenceSettings sequenceSettings{options.precision, ref != nullptr, saving};
  SearchSettings searchSettings{options.minLength, options.precision, options.fastDraft};

  FileList list;
  if (options.usesave) {
    CacheLoad load = LoadCaches(*options.usesave, ref, languages, sequenceSettings, con);
    complete = complete && load.complete;
    list = std::move(load.files);
    filesRead = static_cast<int>(list.files.size());
  } else {
    list = ReadFileList(*options.files, ref, languages, con);
    complete = complete && list.listRead;
  }
  files = &list;
  SequenceTable table(list);

  // The results script is made now and gets each file's description as soon as its sequence is
  // built, so that the places of its elements need not be held to the end; whether it could be
  // made is told where the script's turn comes.
  OutputFile script(OutputPath(options, *options.outScript), con, OutputFile::Report::kLater);
  if (script.IsOpen()) WriteDescriptionsHead(script.Stream(), languages, list.files.size());
  // Lines of elements serve the comparison of files and the differences.
  const bool keepPlaces = options.similarFiles || languages.SimilarFiles() || options.diff != 0;
  // A file's places, dropped once the script has them, leave their room to the next file, whatever
  // its size: a room given back to the system (above the allocator's mapping threshold) was
  // faulted in page by page again for each large file, and the room is no larger than the largest
  // file's places, which were there at once all the same.
  std::vector<SequenceElement> spareSequence;
  auto describe = [&](int k) {
    SourceFile& f = list.files[static_cast<std::size_t>(k)];
    if (script.IsOpen()) WriteFileDescription(script.Stream(), k, f);
    if (keepPlaces) return;
    if (f.sequence.capacity() > spareSequence.capacity()) {
      spareSequence = std::move(f.sequence);
      spareSequence.clear();
    }
    std::vector<SequenceElement>().swap(f.sequence);
  };

  if (options.usesave) {
    for (int k = 0; k < static_cast<int>(list.files.size()); ++k) describe(k);
    std::vector<SequenceElement>().swap(spareSequence);
    if (ref == nullptr && searchSettings.minLength > 0) {
      ReserveCandidates(table, list, searchSettings);
      for (SourceFile& f : list.files) AddCandidates(table, f, languages, searchSettings);
    }
  } else {
    OutputFile relax(OutputPath(options, "_relax.tcl"), con);
    std::ostream* relaxOut = relax.IsOpen() ? &relax.Stream() : nullptr;
    // The source read and a file's occurrences, dropped once its sequence is built, leave their
    // room to the next file; the room goes back once all are read.
    std::string source;
    std::vector<TokenOccurrence> spareOccurrences;
    auto tokenize = [&](SourceFile& f) {
      if (!keepPlaces) f.sequence = std::move(spareSequence);
      if (!saving) f.occurrences = std::move(spareOccurrences);
      const bool read = Tokenize(f, languages, sequenceSettings, relaxOut, con, source);
      if (keepPlaces) f.sequence.shrink_to_fit();  // grown as the tokens were found
      if (!saving) {
        spareOccurrences = std::move(f.occurrences);
        spareOccurrences.clear();
      }
      return read;
    };
    if (list.reference >= 0) {
      SourceFile& r = list.files[static_cast<std::size_t>(list.reference)];
      const bool read = tokenize(r);
      complete = read && complete;
      filesRead += read ? 1 : 0;
      searchSettings.minLength = r.Length();
    }
    const int count = static_cast<int>(list.files.size());
    int nextTenth = 10;
    for (int i = 0; i < count; ++i) {
      SourceFile& f = list.files[static_cast<std::size_t>(i)];
      if (options.percentavct && count > 50) {
        if (i * 100 / count >= nextTenth) {
          progress(std::to_string(nextTenth) + "% of source files parsed");
          nextTenth += 10;
        }
      } else if (!con.silent) {
        progress("parsing " + f.path);
      }
      if (i != list.reference) {
        const bool read = tokenize(f);
        complete = read && complete;
        filesRead += read ? 1 : 0;
      }
      describe(i);
    }
    std::string().swap(source);
    std::vector<TokenOccurrence>().swap(spareOccurrences);
    std::vector<SequenceElement>().swap(spareSequence);
    // Candidates are filed once all files are read, in the same order, so that the table can be
    // sized once.
    ReserveCandidates(table, list, searchSettings);
    for (SourceFile& f : list.files) AddCandidates(table, f, languages, searchSettings);
    progress("source code analysis done");
    if (relaxOut != nullptr) relax.Close();
  }

  if (saving) {
    if (!SaveCaches(*options.save, list, languages, con)) complete = false;
  }

  std::optional<SequenceTable> extended;
  if (!options.ref && languages.RunLevel() == 0 && !languages.RunTokenLevel() &&
      !options.noOptimize) {
    progress("extending similarities");
    extended = Extend(table, con);
  }
  const SequenceTable& results = extended ? *extended : table;

  lastSets = options.ref ? ReferenceMatches(list) : FormSets(results);
  if (script.IsOpen()) {
    WriteResultSets(script.Stream(), lastSets, options.ref.has_value());
    if (script.Close())
      resultsWritten = complete || filesRead > 0;
    else
      complete = false;
  } else {
    script.ReportNotOpen();
    complete = false;
  }

  if (options.similarFiles || languages.SimilarFiles()) {
    OutputFile comparison(OutputPath(options, "_compfile_.tcl"), con);
    if (!comparison.IsOpen()) return End(1);
    progress("comparison of files");
    std::ostream& os = comparison.Stream();
    WriteComparisonHead(os, list);
    CompareFiles(list, results, con, [&](const FileComparison& c) { WriteComparison(os, c); });
    if (!comparison.Close()) return End(1);
    if (options.similarOnly) return End(complete ? 0 : 1);
  }

  if (options.diff != 0) {
    progress("computing discrepancies between projects");
    OutputFile file(OutputPath(options, "filesDifferences.tcl"), con);
    std::ostream& os = file.IsOpen() ? file.Stream() : *con.out;
    WriteDifferencesHead(os, languages, list);
    Differences(results, list, options.diff, options.onlyAbovePercent, con,
                [&](const FileDifference& d) { WriteDifference(os, d); });
    WriteDifferencesTail(os, list);
    if (file.IsOpen() && !file.Close()) complete = false;
  }
  return End(complete ? 0 : 1);
}

}  // namespace

int Run(std::span<const std::string> args, const Console& console) {
  RunState run{console, {}, std::chrono::steady_clock::now(), nullptr, {}, false, nullptr};
  return run.Main(args);
}

}  // namespace twins
