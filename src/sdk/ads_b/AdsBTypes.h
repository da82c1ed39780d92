#pragma once
// What advert network B's SDK reports: error kinds, completion states, banner positions, and
// the banner's callbacks. Callbacks arrive on the main thread.
#include <functional>
#include <string>
#include <string_view>

namespace shelf::sdk::ads_b {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, Internal, InvalidArgument, NoFill, Timeout };
enum class ShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError,
  Unknown
};
enum class ShowCompletionState { Completed, Skipped, Unknown };
enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

/// Names as the SDK prints them ("NO_FILL", "NOT_READY"); positions as settings name them ("bottom_center").
std::string_view errorName(InitializationError e);
std::string_view errorName(LoadError e);
std::string_view errorName(ShowError e);
std::string_view positionName(BannerPosition p);
/// The position called `name`; false if there is none.
bool positionFromName(std::string_view name, BannerPosition& out);

struct BannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};
struct BannerOptions {
  std::function<void()> clickCallback;
  std::function<void()> hideCallback;
  std::function<void()> showCallback;
};

}  // namespace shelf::sdk::ads_b
