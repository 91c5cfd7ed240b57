/*
 * Turns the state of a game, together with the sounds and music a headless machine has logged,
 * into one JSON document and writes it to a file. WriteDump opens the file and streams the result
 * of DumpGame, which copies the scalar fields by name and then gathers the tables, using
 * DumpObject for live world objects and FromOne for tables numbered from 1. Game and machine are
 * taken by const reference and only read. Texts held as Windows-1252 bytes pass through
 * Cp1252ToUtf8 on the way, because the JSON library throws when it serialises a string that is not
 * valid UTF-8.
 */
#include "replay/dump.h"

#include <fstream>

#include "audio/sound.h"
#include "core/cp1252.h"
#include "core/game.h"
#include "platform/files.h"
#include "platform/headless_machine.h"
#include "replay/script.h"

namespace {

// The slot is passed in because it is the object's index in WorldObjects; dead slots are left out
// of the dump, so the position in the output list does not give it.
nlohmann::json DumpObject(const WorldObject& o, int slot) {
  return {
      {"slot", slot},
      {"HitPoints", o.HitPoints},
      {"MaxHitPoints", o.MaxHitPoints},
      {"Category", o.Category},
      {"Family", o.Family},
      {"Kind", o.Kind},
      {"Pose", o.Pose},
      {"Phase", o.Phase},
      {"AnimState", o.AnimState},
      {"X", o.X},
      {"Y", o.Y},
      {"DrawLayer", o.DrawLayer},
      {"Frame", o.Frame},
      {"SrcLeft", o.SrcLeft},
      {"SrcRight", o.SrcRight},
      {"SrcTop", o.SrcTop},
      {"SrcBottom", o.SrcBottom},
      {"Width", o.Width},
      {"Height", o.Height},
      {"HalfWidth", o.HalfWidth},
      {"HalfHeight", o.HalfHeight},
      {"Alpha", o.Alpha},
      {"Parent", o.Parent},
      {"HomeX", o.HomeX},
      {"HomeY", o.HomeY},
      {"Lifetime", o.Lifetime},
      {"Age", o.Age},
      {"VelX", o.VelX},
      {"VelY", o.VelY},
      {"Heading", o.Heading},
      {"Thrust", o.Thrust},
      {"PosX", o.PosX},
      {"PosY", o.PosY},
  };
}

template <typename Array>
nlohmann::json FromOne(const Array& a) {
  // Tables numbered from 1: entry 0 is not part of the game.
  nlohmann::json out = nlohmann::json::array();
  // Entry i lands at JSON index i - 1: a table {0, 70, 80, 90} gives [70, 80, 90]. An array of
  // size 0 or 1 gives an empty list, not null.
  for (size_t i = 1; i < a.size(); ++i) out.push_back(a[i]);
  return out;
}

}  // namespace

nlohmann::json DumpGame(const Game& g, const HeadlessMachine& m) {
  // Starts as null and becomes an object at the first assignment. nlohmann::json keeps object keys
  // sorted, so the order of the assignments below does not show in the output.
  nlohmann::json d;
  d["FrameCounter"] = g.FrameCounter;
  d["GameMode"] = g.GameMode;
  d["Paused"] = g.Paused;
  d["ClickFlag"] = g.ClickFlag;
  d["TapFlag"] = g.TapFlag;
  d["TapX"] = g.TapX;
  d["TapY"] = g.TapY;
  d["QuitRequested"] = g.QuitRequested;
  d["Score"] = g.Score;
  d["TextLanguage"] = std::string(LanguageCode(g.TextLanguage));
  d["Lives"] = g.Lives;
  d["WeaponPower"] = g.WeaponPower;
  d["Energy"] = g.Energy;
  d["CurrentLevel"] = g.CurrentLevel;
  d["PlayerSlot"] = g.PlayerSlot;
  d["PlacedCount"] = g.PlacedCount;
  d["CursorFloor"] = g.CursorFloor;
  d["AllocCursor"] = g.AllocCursor;
  d["EffectCursor"] = g.EffectCursor;
  d["ShakeAmount"] = g.ShakeAmount;
  d["ShakePhase"] = g.ShakePhase;
  d["ShakeLast"] = g.ShakeLast;
  d["FieldWidth"] = g.FieldWidth;
  d["FieldHeight"] = g.FieldHeight;
  d["MasterVolume"] = g.MasterVolume;
  d["MusicTrack"] = g.MusicTrack;
  d["MusicTrackLength"] = g.MusicTrackLength;
  d["MusicStartTime"] = g.MusicStartTime;
  // The snapshot the last keyboard step read: the keys held, by their script names.
  nlohmann::json keys = nlohmann::json::array();
  for (int k = 0; k < kKeyCount; ++k)
    if (g.Keys.down[k]) keys.push_back(KeyName(static_cast<Key>(k)));
  d["Keys"] = keys;
  d["FireKeyDown"] = g.FireKeyDown;
  d["ShieldKeyDown"] = g.ShieldKeyDown;
  d["ThrustDirection"] = g.ThrustDirection;
  d["ShipBounced"] = g.ShipBounced;
  d["MenuCursor"] = g.MenuCursor;
  d["MenuCursorShown"] = g.MenuCursorShown;
  d["MenuChoice"] = g.MenuChoice;
  d["MenuKeyDelay"] = g.MenuKeyDelay;
  d["CommandBuffer"] = Cp1252ToUtf8(g.CommandBuffer);
  d["ArgumentBuffer"] = Cp1252ToUtf8(g.ArgumentBuffer);
  d["CommandTarget"] = g.CommandTarget;
  d["KeyIdleTicks"] = g.KeyIdleTicks;
  d["NameBuffer"] = Cp1252ToUtf8(g.NameBuffer);
  d["CodeBuffer"] = Cp1252ToUtf8(g.CodeBuffer);
  d["TypedCount"] = g.TypedCount;
  d["EntryCursor"] = g.EntryCursor;
  d["EntryTypedHold"] = g.EntryTypedHold;
  d["HostileCount"] = g.HostileCount;
  d["HostileHitPoints"] = g.HostileHitPoints;
  d["RespawnDelay"] = g.RespawnDelay;
  d["LevelCompleteDelay"] = g.LevelCompleteDelay;
  d["LevelStartTime"] = g.LevelStartTime;
  d["LevelEndTime"] = g.LevelEndTime;
  d["LevelStartScore"] = g.LevelStartScore;
  d["LevelEndScore"] = g.LevelEndScore;
  d["LevelEndRecorded"] = g.LevelEndRecorded;
  d["ShotsFired"] = g.ShotsFired;
  d["ShotsHit"] = g.ShotsHit;
  d["LivesCollected"] = g.LivesCollected;
  d["LivesLost"] = g.LivesLost;
  d["MaxPower"] = g.MaxPower;
  d["EnemiesDestroyed"] = g.EnemiesDestroyed;
  d["HitRatio"] = g.HitRatio;
  d["LevelPoints"] = g.LevelPoints;
  d["LevelTime"] = g.LevelTime;
  d["StatsState"] = g.StatsState;
  d["StatsDelay"] = g.StatsDelay;
  d["LevelBonuses"] = FromOne(g.LevelBonuses);
  d["HighscoreScores"] = FromOne(g.HighscoreScores);
  nlohmann::json names = nlohmann::json::array();
  // Place i stands at JSON index i - 1, as in HighscoreScores, so the two lists can be read side
  // by side.
  for (int i = 1; i <= kHighscorePlaces; ++i) names.push_back(Cp1252ToUtf8(g.HighscoreNames[i]));
  d["HighscoreNames"] = names;
  d["HighscorePlace"] = g.HighscorePlace;
  d["HighscoreEntered"] = g.HighscoreEntered;
  d["GameStartLevel"] = g.GameStartLevel;
  d["CheatUsed"] = g.CheatUsed;
  d["GlyphCount"] = g.GlyphCount;
  d["SoundPan"] = g.SoundPan;

  nlohmann::json floating = nlohmann::json::array();
  for (int i = 1; i <= kFloatingTextCount; ++i) {
    const FloatingText& t = g.FloatingTexts[i];
    // Expired entries are skipped, so "entry" carries the table index that the list position no
    // longer shows.
    if (t.Life > 0)
      floating.push_back(
          {{"entry", i}, {"X", t.X}, {"Y", t.Y}, {"Text", Cp1252ToUtf8(t.Text)}, {"Life", t.Life}});
  }
  d["FloatingTexts"] = floating;

  // Live means HitPoints above 0, the same test DrawWorldObjects uses. The list runs in slot
  // order, not in drawing order.
  nlohmann::json objects = nlohmann::json::array();
  for (int slot = 1; slot <= kLastSlot; ++slot)
    if (g.WorldObjects[slot].HitPoints > 0)
      objects.push_back(DumpObject(g.WorldObjects[slot], slot));
  d["objects"] = objects;

  // QueueText fills TextLog only while RecordTexts is set, and ClearGlyphQueue empties it, so a
  // dump must come before that clear to hold the texts. x is the anchor as passed, not the first
  // glyph's place: four characters centred in style 1 at x = 400 are logged with 400, while their
  // first glyph is queued at 384.
  nlohmann::json texts = nlohmann::json::array();
  for (const TextRecord& t : g.TextLog)
    texts.push_back({{"x", t.x},
                     {"y", t.y},
                     {"align", t.align},
                     {"style", t.style},
                     {"text", Cp1252ToUtf8(t.text)}});
  d["texts"] = texts;

  nlohmann::json sounds = nlohmann::json::array();
  for (const auto& p : m.sound.played)
    sounds.push_back({{"slot", SlotOfSound(p.sound)},
                      {"name", std::string(kSoundNames[p.sound])},
                      {"pan", p.pan},
                      {"volume", p.volume}});
  d["sounds"] = sounds;
  d["music"] = m.music.log;
  return d;
}

bool WriteDump(const Game& g, const HeadlessMachine& m, const std::string& path,
               std::string& error) {
  // Opening empties an existing file before the dump is built.
  std::ofstream out(PathFromUtf8(path));
  if (!out) {
    error = "cannot write dump " + path;
    return false;
  }
  // dump(1) breaks the document into lines, indented by one space per level.
  out << DumpGame(g, m).dump(1) << '\n';
  if (!out) {
    error = "cannot write dump " + path;
    return false;
  }
  return true;
}
