#pragma once
// SQLite handles that close themselves: a connection is closed, a statement finalized, when
// its holder goes out of scope. Both pass for the raw pointer in SQLite's own calls.
#include <sqlite3.h>

#include <utility>

namespace shelf {

template <typename T, int (*Close)(T*)>
class SqliteHandle {
 public:
  SqliteHandle() = default;
  explicit SqliteHandle(T* handle) : m_handle(handle) {}
  ~SqliteHandle() { reset(); }
  SqliteHandle(SqliteHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  SqliteHandle& operator=(SqliteHandle&& other) noexcept {
    if (this != &other) {
      reset();
      m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
  }
  SqliteHandle(const SqliteHandle&) = delete;
  SqliteHandle& operator=(const SqliteHandle&) = delete;

  operator T*() const { return m_handle; }
  T* get() const { return m_handle; }
  /// Where sqlite3_open / sqlite3_prepare write a new handle (any held one is closed first).
  T** out() {
    reset();
    return &m_handle;
  }
  /// Hands the handle to a new owner.
  T* release() { return std::exchange(m_handle, nullptr); }
  void reset() {
    if (m_handle) Close(m_handle);
    m_handle = nullptr;
  }

 private:
  T* m_handle = nullptr;
};

using SqliteConnection = SqliteHandle<sqlite3, sqlite3_close>;
using SqliteStatement = SqliteHandle<sqlite3_stmt, sqlite3_finalize>;

}  // namespace shelf
