/*
 * Records an X11 screen area by running ffmpeg as a child process, with one Matroska segment for
 * each stretch between pauses. Start fixes the area, makes a temporary folder and starts the first
 * segment; SetPaused ends a segment or starts the next one. Stop ends the last segment, Join
 * copies them all into the movie without encoding again, and Discard then deletes the folder.
 * Comments are kept as wall-clock moments and become chapter times only in Join, which needs the
 * segment files to do it. ProbeMovie reads size, length and chapters back from a movie.
 */
#include "caseform/ffmpeg_recorder.h"

#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/file.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/tempfile.h"

namespace caseform {

namespace {

constexpr int kFrameRate = 10;
// How long a start may take before ffmpeg has grabbed its first frame.
constexpr auto kStartWait = std::chrono::seconds(15);

// A program that cannot be started and one that exits with an error both count as missing; what it
// prints is thrown away.
bool CanRun(const std::string& program) {
  plat::SpawnOptions options;
  options.stdoutFile = "/dev/null";
  options.stderrFile = "/dev/null";
  return plat::RunProcess({program, "-version"}, options).Ok();
}

// A line of ffmpeg's concat list: the path quoted, its quotes written as '\''.
std::string ConcatLine(const std::string& path) {
  std::string line = "file '";
  for (char c : path) {
    if (c == '\'')
      line += "'\\''";
    else
      line += c;
  }
  return line + "'\n";
}

// The frames grabbed so far according to a progress file ("frame=N" lines), 0 when none yet.
long FramesInProgress(const std::string& file) {
  // Until ffmpeg has written the file there are no lines to read, so the result is 0 and the
  // caller goes on polling.
  std::ifstream in(file);
  std::string line;
  long frames = 0;
  // ffmpeg appends a new block at each update, so the last match wins: "frame=1" followed by
  // "frame=12" gives 12.
  while (std::getline(in, line))
    if (line.rfind("frame=", 0) == 0) frames = std::strtol(line.c_str() + 6, nullptr, 10);
  return frames;
}

// The wall clock in microseconds, as the screen grabber stamps its frames.
int64_t WallMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The first and the last moment a segment shows, in wall-clock microseconds (its frames keep the
// grabber's stamps); nothing when it cannot be read.
std::optional<std::pair<int64_t, int64_t>> SegmentSpan(const std::string& part) {
  // ffprobe prints one line per video packet, the start and the length in seconds, such as
  // "1700000000.5,0.1". That packet shows from half a second past the whole second to 0.6 past it.
  plat::Process probe;
  if (!probe.Start({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                    "packet=pts_time,duration_time", "-of", "csv=p=0", "--", part},
                   plat::Process::kStdout))
    return std::nullopt;
  std::istringstream lines(probe.ReadStdout());
  // The output is read to its end before the wait; the other way round, ffprobe could block on a
  // full pipe and never exit.
  if (!probe.Wait().Ok()) return std::nullopt;
  std::optional<std::pair<int64_t, int64_t>> span;
  std::string line;
  while (std::getline(lines, line)) {
    char* end = nullptr;
    const double pts = std::strtod(line.c_str(), &end);
    // When strtod moves nowhere the line holds no number, and it is skipped rather than counted as
    // time 0, which would stretch the span back to 1970.
    if (end == line.c_str()) continue;
    const double duration = *end == ',' ? std::strtod(end + 1, nullptr) : 0;
    const auto from = static_cast<int64_t>(pts * 1e6);
    const auto to = static_cast<int64_t>((pts + duration) * 1e6);
    if (!span) span = std::make_pair(from, to);
    // Minimum and maximum are taken over all packets, so the result does not depend on the order
    // in which they are listed.
    span->first = std::min(span->first, from);
    span->second = std::max(span->second, to);
  }
  return span;
}

}  // namespace

// Puts a backslash before each character that has a meaning in ffmpeg's metadata format, so "a=b"
// becomes "a\=b". A line feed is kept behind its backslash and stays part of the value; carriage
// returns are dropped.
std::string EscapeMetadata(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n') out += '\\';
    if (c != '\r') out += c;
  }
  return out;
}

// Gives nothing when ffprobe cannot be started or fails. Fields that its JSON lacks do not fail
// the call: the duration becomes 0, and without a video stream the size and rate keep their
// defaults.
std::optional<CMovieInfo> ProbeMovie(const std::string& movie) {
  plat::Process probe;
  if (!probe.Start({"ffprobe", "-v", "error", "-show_chapters", "-show_format", "-show_streams",
                    "-of", "json", "--", movie},
                   plat::Process::kStdout))
    return std::nullopt;
  const std::string out = probe.ReadStdout();
  if (!probe.Wait().Ok()) return std::nullopt;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
  CMovieInfo info;
  for (const QJsonValue& stream : root["streams"].toArray()) {
    const QJsonObject s = stream.toObject();
    if (s["codec_type"].toString() != "video") continue;
    info.width = s["width"].toInt();
    info.height = s["height"].toInt();
    // The rate is a fraction in text: "10/1" gives 10. A "0/0" would divide by zero, so the
    // default rate stays.
    const QStringList rate = s["avg_frame_rate"].toString().split('/');
    if (rate.size() == 2 && rate[1].toDouble() > 0 && rate[0].toDouble() > 0)
      info.frameRate = rate[0].toDouble() / rate[1].toDouble();
    // Only the first video stream describes the movie; later ones are ignored.
    break;
  }
  // ffprobe writes the duration as a JSON string in seconds, hence the way through text: "12.5"
  // becomes 12500 ms.
  info.durationMs =
      static_cast<int64_t>(root["format"].toObject()["duration"].toString().toDouble() * 1000);
  for (const QJsonValue& chapter : root["chapters"].toArray()) {
    const QJsonObject c = chapter.toObject();
    info.chapters.push_back({std::llround(c["start_time"].toString().toDouble() * 1000),
                             c["tags"].toObject()["title"].toString().toStdString()});
  }
  return info;
}

bool CFfmpegRecorder::Available() {
  // The two programs are tried once per process and the answer is kept; the display is asked again
  // at each call.
  static const bool tools = CanRun("ffmpeg") && CanRun("ffprobe");
  return tools && std::getenv("DISPLAY") && zCaptureWindow().Connected();
}

CFfmpegRecorder::CFfmpegRecorder() = default;

// ffmpeg is ended before its folder is deleted, since it still writes there. A recording that was
// never stopped leaves no movie.
CFfmpegRecorder::~CFfmpegRecorder() {
  EndSegment();
  Discard();
}

bool CFfmpegRecorder::SoundAvailable() const {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // ffmpeg itself was checked by Available(); only the sound server is asked here, at each segment.
  return runtime && plat::path::Exists(std::string(runtime) + "/pulse/native");
}

bool CFfmpegRecorder::Start() {
  m_error.clear();
  // A second start while recording, or while paused, succeeds and leaves the running recording as
  // it is.
  if (m_recording) return true;
  if (!m_screen.Connected()) {
    m_error = "no X display could be reached";
    return false;
  }
  // The whole screen is the default. A chosen window replaces it, clipped to the screen because
  // the grabber cannot read outside; if its geometry is not to be had, the whole screen is
  // recorded.
  m_area = QRect(QPoint(0, 0), m_screen.ScreenSize());
  if (regionOnly && m_region) {
    if (std::optional<QRect> box = m_screen.Geometry(*m_region)) m_area = box->intersected(m_area);
  }
  // The encoder takes even sizes only.
  m_area.setWidth(m_area.width() & ~1);
  // Clearing the lowest bit rounds down: 1365 becomes 1364. A size of 1 becomes 0, which the next
  // check refuses.
  m_area.setHeight(m_area.height() & ~1);
  if (m_area.width() < 2 || m_area.height() < 2) {
    m_error = "the region to record is empty";
    return false;
  }
  m_partsDir = plat::MakeTempDirectory(plat::TempDir() + "/caseform-rec.");
  if (m_partsDir.empty()) {
    m_error = "no folder for the recording could be made";
    return false;
  }
  m_parts.clear();
  m_comments.clear();
  m_paused = false;
  // m_recording is set only once a first segment runs, so a failed start leaves neither the flag
  // nor the folder behind.
  if (!StartSegment()) {
    Discard();
    return false;
  }
  m_recording = true;
  return true;
}

bool CFfmpegRecorder::StartSegment() {
  // Segments are numbered by how many succeeded: part0.mkv, part1.mkv and so on. One that failed
  // to start is not in m_parts, so the next try takes its number again, and -y lets ffmpeg
  // overwrite the leftover.
  const std::string part = m_partsDir + "/part" + std::to_string(m_parts.size()) + ".mkv";
  const std::string progress = part + ".progress";
  const char* display = std::getenv("DISPLAY");
  // The order matters to ffmpeg: options apply to the input or output that follows them, so the
  // grabber's rate and size must stand before its -i. The input name carries the corner, as in
  // ":0+100,50".
  std::vector<std::string> argv = {
      "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-f", "x11grab",
      "-framerate", std::to_string(kFrameRate), "-video_size",
      std::to_string(m_area.width()) + "x" + std::to_string(m_area.height()), "-i",
      std::string(display ? display : ":0") + "+" + std::to_string(m_area.x()) + "," +
          std::to_string(m_area.y()),
      // Frames keep the wall clock's stamps, which place comments.
      "-copyts"};
  const bool sound = settings.recordSound && SoundAvailable();
  if (sound) argv.insert(argv.end(), {"-f", "pulse", "-i", "default"});
  argv.insert(argv.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency",
                           "-pix_fmt", "yuv420p"});
  if (sound) argv.insert(argv.end(), {"-c:a", "aac"});
  if (settings.limitSize) {
    // The limit is the whole movie's: each segment gets what the earlier ones left.
    int64_t used = 0;
    std::error_code ec;
    // With a limit of 10,000,000 bytes and 9,999,000 used, 1,000 are left; the floor raises that
    // to 4096, so that the option never gets zero or a negative number.
    for (const std::string& earlier : m_parts) used += std::filesystem::file_size(earlier, ec);
    argv.insert(argv.end(),
                {"-fs", std::to_string(std::max<int64_t>(settings.limitBytes - used, 4096))});
  }
  // The progress file, refreshed every tenth of a second, is how the loop below learns of the
  // first frame.
  argv.insert(argv.end(), {"-progress", progress, "-stats_period", "0.1", "-f", "matroska", part});
  auto segment = std::make_unique<plat::Process>();
  plat::SpawnOptions options;
  options.stderrFile = part + ".log";
  if (!segment->Start(argv, plat::Process::kNone, options)) {
    m_error = "ffmpeg could not be started: " + segment->Error();
    return false;
  }
  // The recording's clock starts with the first frame, so that comments fall where they were made.
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (FramesInProgress(progress) < 1) {
    // An early end, for example on a display that cannot be opened, is noticed at once, and
    // ffmpeg's own log becomes the error text.
    if (std::optional<plat::ProcessStatus> ended = segment->TryWait()) {
      std::ifstream log(part + ".log");
      std::stringstream text;
      text << log.rdbuf();
      m_error = "ffmpeg ended before recording: " + text.str();
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // The wait after the kill collects the child, so that no zombie process remains.
      segment->Kill(SIGKILL);
      segment->Wait();
      m_error = "ffmpeg did not start recording";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The process and its file are recorded together and only after a first frame, so each entry in
  // m_parts had at least one frame reported.
  m_segment = std::move(segment);
  m_parts.push_back(part);
  return true;
}

void CFfmpegRecorder::EndSegment() {
  if (!m_segment) return;
  // ffmpeg ends its file properly on an interrupt; a segment that reached the size limit has
  // ended already.
  m_segment->Kill(SIGINT);
  // The wait must end before the file is measured or joined, because ffmpeg finishes writing it
  // after the interrupt.
  m_segment->Wait();
  m_segment.reset();
}

void CFfmpegRecorder::SetPaused(bool paused) {
  if (!m_recording || paused == m_paused) return;
  m_paused = paused;
  if (paused) {
    EndSegment();
  } else if (!StartSegment()) {
    // Nothing more is recorded; what was stays for the stop.
    m_paused = true;
  }
}

void CFfmpegRecorder::AddComment(const std::string& text) {
  // A comment belongs to the newest segment. One made during a pause goes to the segment just
  // ended, and Join moves it back to that segment's last moment.
  if (m_recording && !m_parts.empty())
    m_comments.push_back({m_parts.size() - 1, WallMicros(), text});
}

bool CFfmpegRecorder::Stop() {
  if (!m_recording) return false;
  EndSegment();
  m_recording = false;
  m_paused = false;
  // Joining needs the segment files and m_parts, so the discard follows it. The folder goes
  // whether or not the join worked.
  const bool joined = Join();
  Discard();
  return joined;
}

// On failure sets m_error and returns false with the earlier movie left in place, as the target is
// touched only by the final rename.
bool CFfmpegRecorder::Join() {
  // Where each segment starts in the movie, from the moments its frames show.
  std::vector<std::pair<int64_t, int64_t>> spans;
  std::vector<int64_t> offsets;
  int64_t total = 0;
  for (const std::string& part : m_parts) {
    const std::optional<std::pair<int64_t, int64_t>> span = SegmentSpan(part);
    if (!span) {
      m_error = "a part of the recording cannot be read";
      return false;
    }
    spans.push_back(*span);
    offsets.push_back(total);
    // Pauses vanish because only shown time is added. Segments of 4000 ms and 2500 ms get the
    // offsets 0 and 4000, and the total is 6500.
    total += (span->second - span->first) / 1000;
  }
  std::string list;
  for (const std::string& part : m_parts) list += ConcatLine(part);
  std::string chapters = ";FFMETADATA1\n";
  std::vector<std::pair<int64_t, std::string>> marks;
  // A comment 1.2 s into that second segment lands at 4000 + 1200 = 5200 ms. The clamp keeps
  // moments before the first or after the last frame inside their segment.
  for (const CComment& c : m_comments) {
    const auto& [from, to] = spans[c.segment];
    marks.emplace_back(offsets[c.segment] + (std::clamp(c.wallMicros, from, to) - from) / 1000,
                       c.text);
  }
  for (size_t i = 0; i < marks.size(); ++i) {
    const int64_t start = marks[i].first;
    // Each chapter runs to the next mark, the last one to the movie's end. Two comments on the
    // same moment would give an empty chapter, so it is stretched to 1 ms.
    int64_t end = i + 1 < marks.size() ? marks[i + 1].first : total;
    if (end <= start) end = start + 1;
    chapters += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(start) +
                "\nEND=" + std::to_string(end) + "\ntitle=" + EscapeMetadata(marks[i].second) +
                "\n";
  }
  const std::string listFile = m_partsDir + "/parts.txt";
  const std::string chaptersFile = m_partsDir + "/chapters.txt";
  if (!plat::WriteFileAtomically(listFile, list) ||
      !plat::WriteFileAtomically(chaptersFile, chapters)) {
    m_error = "the recording's lists could not be written";
    return false;
  }
  // Joined beside the movie and renamed over it, so that the movie is whole or untouched.
  const plat::TempFile joined = plat::MakeTempFile(movie + ".");
  // Only the reserved name is needed, so the descriptor is closed at once and ffmpeg opens the
  // path itself.
  if (joined.fd < 0) {
    m_error = "the movie " + movie + " could not be written";
    return false;
  }
  ::close(joined.fd);
  plat::SpawnOptions options;
  options.stderrFile = m_partsDir + "/join.log";
  // "-safe 0" lets the list hold absolute paths, "-c copy" takes the streams over unchanged, and
  // input 1, the chapters file, supplies metadata and chapters.
  const plat::ProcessStatus status = plat::RunProcess({"ffmpeg",
                                                       "-hide_banner",
                                                       "-nostdin",
                                                       "-loglevel",
                                                       "error",
                                                       "-y",
                                                       "-f",
                                                       "concat",
                                                       "-safe",
                                                       "0",
                                                       "-i",
                                                       listFile,
                                                       "-i",
                                                       chaptersFile,
                                                       "-map",
                                                       "0",
                                                       "-map_metadata",
                                                       "1",
                                                       "-map_chapters",
                                                       "1",
                                                       "-c",
                                                       "copy",
                                                       "-f",
                                                       "matroska",
                                                       joined.path},
                                                      options);
  std::error_code ec;
  if (!status.Ok()) {
    std::filesystem::remove(joined.path, ec);
    m_error = "ffmpeg could not join the recording";
    return false;
  }
  std::filesystem::rename(joined.path, movie, ec);
  if (ec) {
    std::filesystem::remove(joined.path, ec);
    m_error = "the movie " + movie + " could not be written";
    return false;
  }
  return true;
}

void CFfmpegRecorder::Discard() {
  // An empty m_partsDir means there is nothing to discard, so repeated calls are harmless, such as
  // the destructor's after a stop.
  if (m_partsDir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(m_partsDir, ec);
  m_partsDir.clear();
  m_parts.clear();
}

}  // namespace caseform
