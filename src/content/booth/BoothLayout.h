#pragma once
// Where things stand in the booth, in metres (left-handed, +Y up, +Z from the player into the
// stall). The player's eye (the aiming object) is at (0, 4, 7) looking along +Z; the shelves
// stand 2.4 m ahead, the lowest board's prizes at eye height (the gun opens on them) and the
// others above, so the gun below the line of sight hides none of them. That near, a wide view
// (see the shooting view) still shows the smallest prize big, and the scene under the reticle
// follows the hand about one to one.
#include "engine/core/Math.h"

namespace shelf::booth::layout {

inline constexpr float kGroundY = 2.4f;    ///< the festival ground outside
inline const Vec3 kEye{0.0f, 4.0f, 7.0f};  ///< the aiming object

// The stall.
inline constexpr float kStallHalfWidth = 1.85f;  ///< x of the corner posts
inline constexpr float kFrontZ = 8.6f;           ///< front posts, back of the counter
inline constexpr float kBackZ = 10.5f;           ///< face of the back wall, 0.94 m behind the boards
inline constexpr float kRoofY = 6.15f;
inline constexpr float kCounterTopY = 3.25f;
inline constexpr float kCounterFrontZ = 8.0f;

// The floor that catches prizes: in front of and below the shelves.
inline constexpr float kFloorTopY = 2.95f;

// Shelves: four boards, their top faces at these heights (0.45 m apart: the tallest prize is
// 0.35 m), with the gap behind them open down to the floor. The lowest sits just under the
// eye, so a small prize on it is centred on the line of sight at rest.
inline constexpr int kBoards = 4;
inline constexpr float kBoardTops[kBoards] = {3.92f, 4.37f, 4.82f, 5.27f};
inline constexpr float kBoardFrontZ = 9.29f;
/// Shallow: a prize stands with little board behind it, so one tipped over falls off the back
/// to the floor (a win), while one shoved along from a low strike stays on the board.
inline constexpr float kBoardDepth = 0.27f;
inline constexpr float kBoardThickness = 0.05f;
inline constexpr float kShelfHalfWidth = 1.3f;
inline constexpr int kSlotsPerBoard = 5;
inline constexpr float kSlotSpacing = 0.5f;
/// Where a prize stands on its board, from the board's front edge: near it, since the cork
/// rises from a muzzle below the eye and the edge must not catch a shot at a short prize.
inline constexpr float kSlotInset = 0.11f;
/// The trigger volume of a slot: wider and deeper than the biggest prize, as tall as the
/// tallest, so a prize standing on its slot is inside it and one knocked off is not.
inline const Vec3 kSlotVolume{0.34f, 0.40f, 0.30f};

/// How far ahead of the eye, along the line of sight, the line of fire crosses it: the
/// middle of the shelves' distances (2.4 m level, 2.9 m up at a corner of the top board), so a
/// shot lands within a centimetre or two of the reticle on every board.
inline constexpr float kAimDistance = 2.62f;

}  // namespace shelf::booth::layout
