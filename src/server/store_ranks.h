// Ranks in the all-time tables without counting: a COUNT of the better
// entries walks the index over all of them, which for a run deep in a table
// of a million is a million steps. Instead each process keeps every table's
// order in memory (sorted blocks of keys, so that a rank is a walk over the
// blocks' sizes plus one search) and brings it up to date from the rank log,
// a table that each verdict, hiding or deletion of a listed run appends to in
// the same transaction. Several server processes on one PostgreSQL each
// follow the same log.
#pragma once

#include <soci/soci.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace store {

// An entry's place: higher score first, then judged earlier, then lower id.
struct RankKey {
  int64_t score = 0, judged_at = 0, id = 0;
};
inline bool Better(const RankKey& a, const RankKey& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.judged_at != b.judged_at) return a.judged_at < b.judged_at;
  return a.id < b.id;
}

// One table's order: sorted blocks, none empty.
class RankBlocks {
 public:
  bool Insert(const RankKey& key);  // false: already there
  bool Erase(const RankKey& key);   // false: not there
  // Adds a key that comes after every key already there (loading in order).
  void Append(const RankKey& key);
  int64_t CountBetter(const RankKey& key) const;
  int64_t size() const { return size_; }

 private:
  std::vector<std::vector<RankKey>> blocks_;
  int64_t size_ = 0;
};

// The log's operations.
enum : int { kLogAdd = 1, kLogRemove = -1 };

class RankCache {
 public:
  // Both bring the cache up to date through sql first.
  int64_t CountBetter(soci::session& sql, int start_level, bool bound, const RankKey& key);
  int64_t Size(soci::session& sql, int start_level, bool bound);

 private:
  void Sync(soci::session& sql);
  void Load(soci::session& sql);
  void Apply(int op, int start_level, bool bound, const RankKey& key);

  std::mutex mutex_;
  bool loaded_ = false;
  int64_t last_seq_ = 0;
  std::map<std::pair<int, bool>, RankBlocks> tables_;
};

}  // namespace store
