// The preference store's saving: the hand-off on the main thread, the writer that commits, and
// what comes back from it. Kept apart from the opening in PrefsOpen.cpp and the reads in PrefsStore.cpp.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

// The browser build has no threads: its saves commit inside save(), as a memory store's do.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define SHELF_PREFS_WRITER_THREAD 1
#else
#define SHELF_PREFS_WRITER_THREAD 0
#endif

namespace shelf {
namespace {

std::function<void()>& prefsSavedHook() {
  static std::function<void()> hook;
  return hook;
}

double prefsSteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct PrefsStore::Writer {
  std::mutex mutex;              // guards the fields below it; held only for a moment
  std::condition_variable wake;  // to the writer: a save or a retry was asked for, or stop
  std::condition_variable idle;  // to flush and close: an attempt has ended
  // Handed off and not begun, or kept after a failed commit (newer writes take precedence).
  Changes queued;
  // Records handed off and not yet written (each commits on its own; kept while the file cannot
  // be opened, dropped when its own write fails: the next record replaces it anyway).
  std::map<std::string, std::string, std::less<>> records;
  size_t writing = 0;                // writes and records in the commit under way, 0 when none
  unsigned long long asked = 0;      // hand-offs (saves and retries) so far
  unsigned long long tried = 0;      // the hand-offs the last finished attempt covered
  unsigned long long commits = 0;    // committed since the main thread last looked
  unsigned long long failures = 0;   // failed commits so far
  unsigned long long successes = 0;  // commits so far
  std::string problem;               // why the last commit failed, "" once one worked
  bool stop = false;
  bool reopen = false;  // a retry: open the file afresh before committing
  bool threaded = false;
  bool closed = false;  // after close() saves commit inside save()
  // Held while the connection is used after open(): by the writer thread, or by save() itself
  // where there is none (memory stores, the browser, after close()).
  std::mutex db;
  std::thread thread;
};

PrefsStore::PrefsStore() : m_writer(std::make_unique<Writer>()) {}

PrefsStore::~PrefsStore() {
  close();
  closeDatabase();
}

void PrefsStore::setSavedHook(std::function<void()> hook) { prefsSavedHook() = std::move(hook); }

void PrefsStore::setSaveProblem(std::string problem) {
  m_saveProblem = std::move(problem);
  m_nextRetryAt = prefsSteadySeconds() + m_retrySeconds;
}

bool PrefsStore::hasUnwritten() const {
  std::lock_guard lock(m_writer->mutex);
  return !m_writer->queued.empty() || !m_writer->records.empty() || m_writer->writing > 0;
}

bool PrefsStore::save() {
  if (m_batchDepth > 0) {
    m_saveRequested = true;
    return true;
  }
  takeWriterNews();
  // With nothing new, a save still retries what a failed commit kept.
  if (m_pending.empty() && !hasUnwritten()) return true;
  if (!m_isOpen) {
    // Once said (and shown to the player), each further save of the game only goes to the
    // debug log: a full disk would otherwise fill the log with one error per save.
    const std::string where = m_file.empty() ? std::string("memory store") : m_file.string();
    if (m_saveProblem.empty()) logError("PrefsStore: cannot save {} pending writes: {} is not open", m_pending.size(), where);
    else logDebug("PrefsStore: {} pending writes wait: {}", m_pending.size(), m_saveProblem);
    return false;
  }
  return handOff();
}

bool PrefsStore::handOff(std::string_view recordKey, const std::string* recordValue) {
  Writer& w = *m_writer;
  // A record goes alone: the game's pending writes wait for their save.
  const bool writes = recordValue == nullptr;
  if (writes) {
    // Reads go on seeing the writes from m_saved; the writer keeps its own copy until it is on disk.
    for (const auto& [key, value] : m_pending) {
      if (value) m_saved.insert_or_assign(key, *value);
      else m_saved.erase(key);
    }
  }
  unsigned long long failuresBefore = 0;
  {
    std::lock_guard lock(w.mutex);
    if (!writes) {
      w.records.insert_or_assign(std::string(recordKey), *recordValue);
    } else if (w.queued.empty()) {
      w.queued.swap(m_pending);
    } else {
      // Saves that queue up behind a commit become one: the latest write of a key wins.
      for (auto& [key, value] : m_pending) w.queued.insert_or_assign(key, std::move(value));
    }
    ++w.asked;
    failuresBefore = w.failures;
    w.threaded = SHELF_PREFS_WRITER_THREAD && !m_file.empty() && !w.closed;
  }
  if (writes) m_pending.clear();
#if SHELF_PREFS_WRITER_THREAD
  if (w.threaded) {
    if (!w.thread.joinable()) w.thread = std::thread([this] { writerLoop(); });
    w.wake.notify_one();
    return m_saveProblem.empty();
  }
#endif
  writeQueued();
  takeWriterNews();
  std::lock_guard lock(w.mutex);
  return w.failures == failuresBefore;
}

bool PrefsStore::flush() {
  Writer& w = *m_writer;
  {
    std::unique_lock lock(w.mutex);
    w.idle.wait(lock, [&] { return w.tried == w.asked; });
  }
  takeWriterNews();
  return !hasUnwritten();
}

void PrefsStore::close() {
  Writer& w = *m_writer;
  // One last try of whatever a failed commit kept, with what is pending.
  if ((hasPending() || hasUnwritten()) && m_isOpen) handOff();
  if (w.thread.joinable()) {
    {
      std::lock_guard lock(w.mutex);
      w.stop = true;
    }
    w.wake.notify_one();
    w.thread.join();
  }
  {
    std::lock_guard lock(w.mutex);
    w.stop = false;
    w.threaded = false;
    w.closed = true;
  }
  takeWriterNews();
  std::lock_guard lock(w.mutex);
  if (const size_t lost = w.queued.size() + m_pending.size(); lost > 0) {
    logError("PrefsStore: closing with {} writes that could not be saved to {} ({}); they are lost", lost,
             m_file.empty() ? std::string("memory store") : m_file.string(),
             w.problem.empty() ? m_saveProblem : w.problem);
  }
}

void PrefsStore::writerLoop() {
  Writer& w = *m_writer;
  for (;;) {
    {
      std::unique_lock lock(w.mutex);
      w.wake.wait(lock, [&] { return w.stop || w.asked != w.tried; });
      if (w.asked == w.tried) return;  // stopping, and everything asked for has been tried
    }
    writeQueued();
  }
}

void PrefsStore::writeQueued() {
  Writer& w = *m_writer;
  Changes batch;
  std::map<std::string, std::string, std::less<>> records;
  unsigned long long upTo = 0;
  bool failing = false;
  bool reopen = false;
  std::string earlierProblem;
  {
    std::lock_guard lock(w.mutex);
    reopen = std::exchange(w.reopen, false);
    earlierProblem = w.problem;
    batch.swap(w.queued);
    records.swap(w.records);
    upTo = w.asked;
    w.writing = batch.size() + records.size();
    failing = !w.problem.empty();
  }
  std::string problem;
  bool ok = true;
  int recordsWritten = 0;
  if (reopen || !batch.empty() || !records.empty()) {
    std::lock_guard db(w.db);
    if (reopen) ok = reopenDatabase(earlierProblem, problem);
    if (ok) {
      for (const auto& [key, value] : records) recordsWritten += writeRecord(key, value);
      if (!batch.empty()) ok = commit(batch, failing, problem);
    }
  }
  {
    std::lock_guard lock(w.mutex);
    w.writing = 0;
    if (recordsWritten > 0 && (batch.empty() || !ok)) ++w.commits;
    if (!ok) {
      for (auto& [key, value] : records) w.records.try_emplace(key, std::move(value));
    }
    if (ok && batch.empty() && reopen) {
      ++w.successes;  // the file can be written again, and nothing waited
      w.problem.clear();
    } else if (!batch.empty() && ok) {
      ++w.commits;
      ++w.successes;
      w.problem.clear();
    } else if (!ok) {
      // Kept for the next try, under whatever was handed off meanwhile.
      for (auto& [key, value] : batch) w.queued.try_emplace(key, std::move(value));
      ++w.failures;
      w.problem = problem;
    }
    w.tried = upTo;
  }
  w.idle.notify_all();
}

bool PrefsStore::commit(const Changes& changes, bool failing, std::string& problem) {
  const std::string where = m_file.empty() ? std::string("memory store") : m_file.string();
  if (!m_db) {
    problem = fmt::format("{} is not open", where);
    logging::write(failing ? LogLevel::Debug : LogLevel::Error,
                   fmt::format("PrefsStore: cannot save {} pending writes: {}", changes.size(), problem));
    return false;
  }
  auto step = [&](sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
  };
  auto abort = [&](const char* what) {
    problem = fmt::format("saving to {} failed ({}: {})", where, what, sqlite3_errmsg(m_db));
    // The first failure is an error (and the player's notice); while it lasts, the rest are detail.
    const std::string line = fmt::format("PrefsStore: saving {} pending writes to {} failed ({}: {}); they stay pending",
                                         changes.size(), where, what, sqlite3_errmsg(m_db));
    logging::write(failing ? LogLevel::Debug : LogLevel::Error, line);
    if (!sqlite3_get_autocommit(m_db)) step(m_rollback);
    return false;
  };
  if (!step(m_begin)) return abort("begin");
  for (const auto& [key, value] : changes) {
    if (!value) {
      sqlite3_bind_text(m_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (!step(m_delete)) return abort("delete");
      continue;
    }
    sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&*value)) {
      sqlite3_bind_int(m_upsert, 2, kTypeInt);
      sqlite3_bind_int(m_upsert, 3, *i);
    } else {
      sqlite3_bind_int(m_upsert, 2, kTypeFloat);
      sqlite3_bind_double(m_upsert, 3, static_cast<double>(std::get<float>(*value)));
    }
    if (!step(m_upsert)) return abort("write");
  }
  if (!step(m_commit)) return abort("commit");
  return true;
}

void PrefsStore::takeWriterNews() {
  Writer& w = *m_writer;
  dropRenamedRecords();
  unsigned long long commits = 0;
  unsigned long long failures = 0;
  unsigned long long successes = 0;
  std::string problem;
  {
    std::lock_guard lock(w.mutex);
    commits = w.commits;
    w.commits = 0;
    failures = w.failures;
    successes = w.successes;
    problem = w.problem;
  }
  if (failures != m_failuresSeen) {
    m_failuresSeen = failures;
    if (!m_file.empty() && !problem.empty()) setSaveProblem(problem);
  }
  if (successes != m_successesSeen) {
    m_successesSeen = successes;
    if (problem.empty() && !m_saveProblem.empty()) {
      logInfo("PrefsStore: saving to {} works again", m_file.string());
      m_saveProblem.clear();
    }
  }
  if (commits > 0 && !m_file.empty() && prefsSavedHook()) prefsSavedHook()();
}

void PrefsStore::retryIfFailing() {
  takeWriterNews();
  if (m_saveProblem.empty() || m_file.empty()) return;
  const double now = prefsSteadySeconds();
  if (now < m_nextRetryAt) return;
  m_nextRetryAt = now + m_retrySeconds;
  {
    std::lock_guard lock(m_writer->mutex);
    m_writer->reopen = true;
  }
  handOff();  // the writer reopens the file and commits what waits; its result clears or renews the problem
}

bool PrefsStore::reopenDatabase(const std::string& earlierProblem, std::string& problem) {
  // A connection that met a read-only file stays read-only; a fresh one sees what changed.
  closeDatabase();
  std::error_code ec;
  std::filesystem::create_directories(m_file.parent_path(), ec);
  std::string reason;
  bool damaged = false;
  if (!ec && openDatabase(m_file.string(), reason, damaged)) return true;
  const std::string why = ec ? ec.message() : reason;
  logDebug("PrefsStore: {} still cannot be opened for saving: {}", m_file.string(), why);
  problem = earlierProblem.empty() ? fmt::format("cannot open {} for saving: {}", m_file.string(), why) : earlierProblem;
  return false;
}

bool PrefsStore::putRecord(std::string_view key, const std::string& value) {
  if (!m_isOpen) {
    logError("PrefsStore: cannot write the record '{}': {} is not open", key,
             m_file.empty() ? std::string("memory store") : m_file.string());
    return false;
  }
  m_records.insert_or_assign(std::string(key), value);
  // Written by the writer, on its own and outside any save's transaction: the game's pending
  // writes stay pending.
  return handOff(key, &value);
}

bool PrefsStore::writeRecord(const std::string& key, const std::string& value) {
  if (!m_db) return false;
  // Outside a transaction this one statement commits by itself.
  sqlite3_bind_text(m_putRecord, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(m_putRecord, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(m_putRecord);
  sqlite3_reset(m_putRecord);
  sqlite3_clear_bindings(m_putRecord);
  if (rc == SQLITE_DONE) return true;
  // A record is the engine's convenience (the clock anchor): the next one replaces it anyway.
  logError("PrefsStore: writing the record '{}' to {} failed: {}", key,
           m_file.empty() ? std::string("memory store") : m_file.string(), sqlite3_errmsg(m_db));
  return false;
}

}  // namespace shelf
