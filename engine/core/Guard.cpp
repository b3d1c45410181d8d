/*
 * Rethrows a stored exception to read its text, and logs failures without throwing.
 */
#include "engine/core/Guard.h"

#include "engine/core/Log.h"

namespace Engine {

std::string ExceptionText(const std::exception_ptr& error, std::string_view unknown) {
  if (!error) return std::string(unknown);
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return std::string(unknown);
  }
}

void LogFailure(std::string_view what, const std::exception_ptr& error) noexcept {
  // Building the text can itself throw, which under noexcept would end the process.
  try {
    Log::Error(std::string(what) + " failed: " + ExceptionText(error));
  } catch (...) {
  }
}

}  // namespace Engine
