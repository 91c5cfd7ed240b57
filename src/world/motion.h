// Motion shared by every moving object: the ship lookup, moving, the edge
// bounce and the re-aiming of a bounced shot.
#pragma once

#include <numbers>

struct Game;
struct WorldObject;

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The ship's record, or nullptr while no ship is in play. Every "is there a
// ship" test goes through here, so PlayerSlot is never used as an index
// unless it names a slot of the table.
WorldObject* PlayerShip(Game& g);

// PosX += VelX, PosY -= VelY (VelY positive moves up), then round into X, Y.
void MoveObject(WorldObject& o);
// Effects fall the other way: PosY += VelY.
void MoveEffect(WorldObject& o);

// Turns an object back at the field edges (20 px above the bottom, over the
// status bar). The position is not corrected, so an object still across a
// line is turned again next tick. Returns whether any test fired.
bool EdgeBounce(const Game& g, WorldObject& o);
// A bounced shot shows its new direction: frame from its velocity through the
// direction table.
void ReaimShot(const Game& g, WorldObject& o);

// Rotation frame for a heading: round(h * 64 / 2pi) clamped to 1..64.
int FrameForHeading(double heading);
