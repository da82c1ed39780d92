#pragma once
// The four toy guns, modelled along +Z with the muzzle's tip at the origin, so every gun's
// shot leaves from the same place in front of the player's eye.
#include "engine/render/Mesh.h"

namespace shelf::booth {

/// Weapon index 0..3: cork rifle, double-barrelled shotgun, drum-fed machine gun,
/// six-barrelled shot-machine gun.
MeshPtr gunMesh(int weapon);
/// Where each gun's muzzle tip is in the aiming object's space (metres): low and a little to
/// the right of the eye, below every prize in the view at rest, so the gun shows and hides
/// none of them. The barrel is aimed in from there (see the shooting view).
inline const Vec3 kMuzzle{0.07f, -0.09f, 0.62f};
/// The models are built at toy size; in front of the eye they are shown a little smaller.
inline constexpr float kGunScale = 0.75f;

}  // namespace shelf::booth
