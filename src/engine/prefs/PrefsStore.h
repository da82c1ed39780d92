#pragma once
// The preference store: ints and floats by string key, like a phone platform's store. Writes
// stay pending (and are seen by reads) until save(), which hands all of them to the store's
// writer thread; it commits them in one SQLite transaction in <data dir>/prefs.sqlite3, so a
// save never waits for the disk on the main thread. A key keeps the type it was last set with;
// reading it as the other type gives the default.
//
// The writer thread is started by the first save of a file store and joined by close() (or the
// destructor), which commits whatever is still waiting. It owns no game object: its results
// (committed, failed) are taken in on the main thread by retryIfFailing(), flush() and the next
// save(). A memory store and the browser build (no threads) commit inside save().
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace shelf {

class PrefsStore {
 public:
  enum class Type { Int, Float };
  using Value = std::variant<int, float>;
  /// One stored or pending key, for dumps.
  struct Entry {
    std::string key;
    Type type;
    Value value;
  };

  /// Opens (creating dir and file if needed) <dir>/prefs.sqlite3. A damaged (or zero-byte) file
  /// is moved aside to a timestamped name and reported; the store then starts empty. A
  /// write-ahead log left by an unclean exit is copied aside first, and what SQLite will drop
  /// of it is logged. If the file cannot be opened at all the store still works in memory, and
  /// every save() fails and logs.
  static std::unique_ptr<PrefsStore> open(const std::filesystem::path& dir);
  /// A store on an in-memory database (tests): same behaviour, nothing outlives the process.
  static std::unique_ptr<PrefsStore> inMemory();
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The int under `key`, or `def` if missing or stored as a float.
  int getInt(std::string_view key, int def) const;
  /// The float under `key`, or `def` if missing or stored as an int.
  float getFloat(std::string_view key, float def) const;
  /// True if the key exists (pending writes and deletes included), whatever its type.
  bool hasKey(std::string_view key) const;
  /// Pending until save().
  void setInt(std::string_view key, int value);
  /// Pending until save(). NaN cannot be stored and is refused with an error log.
  void setFloat(std::string_view key, float value);
  /// Pending until save().
  void deleteKey(std::string_view key);

  /// Hands every pending write and delete to the writer, which commits them in one transaction
  /// (saves that queue up while one is being written become one transaction, in order). Reads
  /// go on seeing them. A failed commit is logged, keeps its writes waiting for the next save or
  /// retry and shows as saveProblem(). False when saving is known to fail right now (the writes
  /// wait all the same). Inside a Batch it only notes the request (and returns true): the batch
  /// saves once, at its end.
  bool save();
  /// Waits until the writer has tried everything handed to it, takes in its results, and says
  /// whether all of it is on disk (tests, benchmarks; the game never waits for the disk).
  bool flush();
  /// Saves what is pending, waits for the writer to commit everything and stops it (a clean
  /// exit). What cannot be committed then is logged as lost. Later saves commit at once.
  void close();
  /// Saves asked for while it lives become one save at its end, so that a step made of several
  /// writers (a prize award: points, EXP, the win count, the bullet back) reaches the disk in
  /// one transaction. Batches nest; the outermost one saves.
  class Batch {
   public:
    explicit Batch(PrefsStore& store) : m_store(store) { ++m_store.m_batchDepth; }
    ~Batch() {
      if (--m_store.m_batchDepth == 0 && m_store.m_saveRequested) {
        m_store.m_saveRequested = false;
        m_store.save();
      }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PrefsStore& m_store;
  };
  /// True while some write or delete waits for save().
  bool hasPending() const { return !m_pending.empty(); }
  /// True while some saved write is not yet known to be on disk: queued for the writer, being
  /// written, or kept after a failed commit.
  bool hasUnwritten() const;
  /// A text record kept beside the game's keys (the engine's own state, never a game key), or
  /// nullopt when there is none.
  std::optional<std::string> getRecord(std::string_view key) const;
  /// Writes a text record, handed to the writer like a save but committed on its own: the
  /// game's pending writes stay pending. False (and a log line) when the file is not open; the
  /// writer logs a record it cannot write.
  bool putRecord(std::string_view key, const std::string& value);

  /// Every key with type and value, pending writes included, sorted by key.
  std::vector<Entry> entries() const;
  /// The database file ("" for an in-memory store).
  const std::filesystem::path& file() const { return m_file; }
  /// False when the file could not be opened and saves cannot succeed.
  bool isPersistent() const { return m_isOpen; }
  /// Why progress is not being kept right now (the file cannot be opened for writing, or the
  /// last save failed: a read-only folder, a full disk, odd files beside it), or "" while
  /// saving works. The game shows a notice while it is set.
  const std::string& saveProblem() const { return m_saveProblem; }
  /// What was damaged in the file found at open (moved aside, the keys still readable kept),
  /// or "" when it was whole.
  const std::string& damage() const { return m_damage; }
  /// Takes in the writer's results (saveProblem(), the saved hook), and while saving fails tries
  /// again at most every few seconds: the writer opens the file afresh, then commits what
  /// waits. Cheap to call every frame (the game does, after the scene's frame); saveProblem()
  /// clears once saving works.
  void retryIfFailing();
  /// Seconds between two retries (3 by default; tests shorten it).
  void setRetryInterval(double seconds) {
    m_retrySeconds = seconds;
    m_nextRetryAt = 0.0;
  }

  /// The process-wide store the game reads; an in-memory one until setCurrent is called.
  static PrefsStore& current();
  /// Installs `store` as current (nullptr restores the in-memory default); returns the previous.
  static PrefsStore* setCurrent(PrefsStore* store);
  /// Called on the main thread once one or more saves of a file store have been committed (the
  /// browser copies the file to lasting storage then); an empty function clears it.
  static void setSavedHook(std::function<void()> hook);

  /// The file's type column: what each stored value is.
  static constexpr int kTypeInt = 0;
  static constexpr int kTypeFloat = 1;

 private:
  using Changes = std::map<std::string, std::optional<Value>, std::less<>>;
  struct Writer;

  PrefsStore();
  // Checks an existing file read-only and loads every key; on failure says why and whether
  // the file itself is bad.
  bool readFile(const std::string& location, std::string& reason, bool& damaged);
  // Opens the database for saving (WAL, or a rollback journal in the browser; synchronous FULL) and creates the table if missing.
  bool openDatabase(const std::string& location, std::string& reason, bool& damaged);
  bool prepareStatements(std::string& reason);
  // The records table is the engine's own; one of the wrong shape is renamed aside in the file
  // so that it costs its records, not every save.
  bool keepRecordsTableUsable(sqlite3* db, std::string& reason);
  // Reads a file that SQLite cannot open read-only in place (a read-only folder without its
  // shared-memory file, a directory where the write-ahead log should be): from a copy of it
  // and its log, else as an unchanging file without the log.
  bool readFileElsewhere(const std::string& location, std::string& reason, bool& damaged);
  void setSaveProblem(std::string problem);
  // A records table of the wrong shape renamed aside (by whichever thread opened the file)
  // costs the records read from it.
  void dropRenamedRecords() {
    if (m_recordsRenamed.exchange(false)) m_records.clear();
  }
  void closeDatabase();
  // The writer's side (its own thread, or inside save() without one): commits what is queued.
  void writerLoop();
  void writeQueued();
  bool commit(const Changes& changes, bool failing, std::string& problem);
  // Gives m_pending (possibly nothing: a retry), and a record when given, to the writer; without
  // a thread, commits them.
  bool handOff(std::string_view recordKey = {}, const std::string* recordValue = nullptr);
  bool writeRecord(const std::string& key, const std::string& value);
  // The writer's part of a retry: a fresh connection; false (and why) while it cannot be had.
  bool reopenDatabase(const std::string& earlierProblem, std::string& problem);
  // The main thread's side: the writer's results since the last call.
  void takeWriterNews();
  const Value* find(std::string_view key) const;

  // The connection: opened by open(), then used (and reopened by a retry) under the writer's
  // lock. The main thread only asks whether it is open.
  sqlite3* m_db = nullptr;
  std::atomic<bool> m_isOpen{false};
  std::atomic<bool> m_recordsRenamed{false};
  sqlite3_stmt* m_begin = nullptr;
  sqlite3_stmt* m_commit = nullptr;
  sqlite3_stmt* m_rollback = nullptr;
  sqlite3_stmt* m_upsert = nullptr;
  sqlite3_stmt* m_delete = nullptr;
  sqlite3_stmt* m_putRecord = nullptr;
  std::filesystem::path m_file;
  std::string m_saveProblem;
  std::string m_damage;
  double m_nextRetryAt = 0.0;  // steady-clock seconds
  double m_retrySeconds = 3.0;
  int m_batchDepth = 0;
  bool m_saveRequested = false;
  // What reads see below m_pending: the file's keys with every save handed to the writer applied
  // (committed or not; the writer keeps what failed and retries it).
  std::map<std::string, Value, std::less<>> m_saved;
  std::map<std::string, std::string, std::less<>> m_records;
  // A pending entry without a value is a delete.
  Changes m_pending;
  std::unique_ptr<Writer> m_writer;
  unsigned long long m_failuresSeen = 0;
  unsigned long long m_successesSeen = 0;
};

}  // namespace shelf
