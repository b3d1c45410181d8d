/*
 * Writes a line to stderr, then hands it to the sinks installed at that moment. Write copies the
 * sink list under mutex and calls the copies with only dispatch held, so a sink may itself log or
 * add and remove sinks without deadlock. Where both locks are needed, dispatch is taken first.
 * LogCapture is one such sink and guards its lines with a mutex of its own.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace Engine {
namespace {

struct LogState {
  // Held while sinks run, and by RemoveSink: once RemoveSink returns nobody is inside that sink.
  // Recursive, since a sink may log or remove a sink itself.
  std::recursive_mutex dispatch;
  std::mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  LogLevel consoleLevel = LogLevel::Info;
  bool consoleEnabled = true;
};

LogState& State() {
  // Allocated at first use and not freed, so that destructors of static objects can still log at
  // exit.
  static LogState* state = [] {
    auto* s = new LogState();
    // "1" or "yes" turns the console off; an unset or empty variable, or a value starting with 0,
    // leaves it on.
    if (const char* quiet = std::getenv("VELTRANE_LOG_QUIET"); quiet && *quiet && *quiet != '0') {
      s->consoleEnabled = false;
    }
    return s;
  }();
  return *state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warn";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  // Declared before the lock, so the copied sinks are destroyed after dispatch is released.
  std::vector<Sink> sinks;
  LogState& s = State();
  std::lock_guard dispatch(s.dispatch);
  {
    std::lock_guard lock(s.mutex);
    sinks.reserve(s.sinks.size());
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    if (s.consoleEnabled && level >= s.consoleLevel) {
      // Up to a NUL, as a C string would show it.
      const std::string_view shown = text.substr(0, text.find('\0'));
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(shown.size()), shown.data());
    }
  }
  // The line is copied only for sinks: a quiet log without any asks nothing of the heap.
  if (sinks.empty()) return;
  const LogLine line{level, std::string(text)};
  for (auto& sink : sinks) sink(line);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids only count up, so the map runs sinks in the order they were added.
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard dispatch(s.dispatch);
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleEnabled = enabled;
}

LogCapture::LogCapture() {
  sinkId_ = Log::AddSink([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

// Waits for a Write running on another thread, so the sink's captured this is no longer in use
// when the members go.
LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const { return Count(fragment, level) > 0; }

int LogCapture::Count(std::string_view fragment, LogLevel level) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& line : lines_) {
    if (line.level >= level && line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

int LogCapture::CountLevel(LogLevel level) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& line : lines_) {
    // Matches the exact level, where Count takes this level and those above it.
    if (line.level == level) ++n;
  }
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace Engine
