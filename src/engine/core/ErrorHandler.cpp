/*
 * Rethrows a captured exception pointer to get its type back, so that a std::exception can be
 * logged with its message; a null pointer logs nothing.
 */
#include "engine/core/ErrorHandler.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace shelf {

void reportUnhandledException(std::string_view where, std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    logError("unhandled exception in {}: {}", where, e.what());
  } catch (...) {
    logError("unhandled exception in {} (not a std::exception)", where);
  }
}

}  // namespace shelf
