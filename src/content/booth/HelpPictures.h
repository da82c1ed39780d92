#pragma once
// The pictures of the help pages: one per page of each of the six topics (7, 3, 4, 3, 3, 3).
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace shelf::booth {

/// The word under each picture's motif ("Help-Picture-..." in the system table) is drawn this
/// large, shrunk to the width when longer.
inline constexpr float kHelpNoteSize = 34.0f;
inline constexpr float kHelpNoteWidth = 440.0f;
/// The system-table keys of those words.
std::vector<std::string> helpPictureNoteKeys();

/// Pictures of topic `topic` (0..5), one per page, in page order.
std::vector<TexturePtr> helpPictures(int topic);

}  // namespace shelf::booth
