#pragma once
// What a script's dump tells of the game beyond the engine's sections: "bullets" (the count
// and capacity the counter holds, readable while aiming when the HUD is hidden) and, on every
// prize's entry in "objects", its prize "number" and "state" ("standing", "fallen", "won").
namespace shelf {

void registerGameDump();

}  // namespace shelf
