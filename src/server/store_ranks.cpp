// The tables' order in memory, followed from the rank log.
#include "server/store_ranks.h"

#include <algorithm>

namespace store {

namespace {

constexpr std::size_t kBlockMax = 1024;  // a block splits in two past this
constexpr int kFetch = 4096;             // rows read from the database at a time

}  // namespace

bool RankBlocks::Insert(const RankKey& key) {
  if (blocks_.empty()) {
    blocks_.push_back({key});
    size_ = 1;
    return true;
  }
  // The first block whose last entry is not better than the key holds it
  // (or the last block, when the key comes after everything).
  auto block = std::find_if(blocks_.begin(), blocks_.end(),
                            [&](const auto& b) { return !Better(b.back(), key); });
  if (block == blocks_.end()) --block;
  auto at = std::lower_bound(block->begin(), block->end(), key, Better);
  if (at != block->end() && !Better(key, *at)) return false;
  block->insert(at, key);
  ++size_;
  if (block->size() > kBlockMax) {
    std::vector<RankKey> tail(block->begin() + kBlockMax / 2, block->end());
    block->resize(kBlockMax / 2);
    blocks_.insert(block + 1, std::move(tail));
  }
  return true;
}

void RankBlocks::Append(const RankKey& key) {
  // Blocks filled half, so that later inserts rarely split them.
  if (blocks_.empty() || blocks_.back().size() >= kBlockMax / 2) blocks_.emplace_back();
  blocks_.back().push_back(key);
  ++size_;
}

bool RankBlocks::Erase(const RankKey& key) {
  for (auto block = blocks_.begin(); block != blocks_.end(); ++block) {
    if (Better(block->back(), key)) continue;
    auto at = std::lower_bound(block->begin(), block->end(), key, Better);
    if (at == block->end() || Better(key, *at)) return false;
    block->erase(at);
    --size_;
    if (block->empty()) blocks_.erase(block);
    return true;
  }
  return false;
}

int64_t RankBlocks::CountBetter(const RankKey& key) const {
  int64_t count = 0;
  for (const auto& block : blocks_) {
    if (Better(block.back(), key)) {
      count += static_cast<int64_t>(block.size());
      continue;
    }
    return count + (std::lower_bound(block.begin(), block.end(), key, Better) - block.begin());
  }
  return count;
}

void RankCache::Apply(int op, int start_level, bool bound, const RankKey& key) {
  // Idempotent: Load may already hold what the log's last entries say.
  RankBlocks& table = tables_[{start_level, bound}];
  if (op == kLogAdd)
    table.Insert(key);
  else
    table.Erase(key);
}

void RankCache::Load(soci::session& sql) {
  // The log's end first: whatever is committed after it is both in the runs
  // read next and in the log replayed later, which Apply takes twice safely.
  long long last = 0;
  sql << "SELECT COALESCE(MAX(seq), 0) FROM rank_log", soci::into(last);
  tables_.clear();
  std::vector<int> levels(kFetch), bounds(kFetch);
  std::vector<long long> scores(kFetch), judged(kFetch), ids(kFetch);
  soci::statement st = (sql.prepare << "SELECT start_level, bound, score, judged_at, id FROM runs "
                                       "WHERE status = 2 AND hidden = 0",
                        soci::into(levels), soci::into(bounds), soci::into(scores),
                        soci::into(judged), soci::into(ids));
  st.execute();
  // Collected unsorted, then sorted once per table: far quicker than inserting.
  std::map<std::pair<int, bool>, std::vector<RankKey>> keys;
  while (st.fetch()) {
    for (std::size_t i = 0; i < ids.size(); ++i)
      keys[{levels[i], bounds[i] != 0}].push_back({scores[i], judged[i], ids[i]});
    levels.resize(kFetch), bounds.resize(kFetch), scores.resize(kFetch);
    judged.resize(kFetch), ids.resize(kFetch);
  }
  for (auto& [table, list] : keys) {
    std::sort(list.begin(), list.end(), Better);
    RankBlocks& blocks = tables_[table];
    for (const RankKey& key : list) blocks.Append(key);
  }
  last_seq_ = last;
  loaded_ = true;
}

void RankCache::Sync(soci::session& sql) {
  if (!loaded_) Load(sql);
  std::vector<long long> seqs(kFetch), scores(kFetch), judged(kFetch), ids(kFetch);
  std::vector<int> ops(kFetch), levels(kFetch), bounds(kFetch);
  long long after = last_seq_;
  soci::statement st =
      (sql.prepare << "SELECT seq, op, start_level, bound, score, judged_at, run_id FROM rank_log "
                      "WHERE seq > :after ORDER BY seq",
       soci::use(after), soci::into(seqs), soci::into(ops), soci::into(levels), soci::into(bounds),
       soci::into(scores), soci::into(judged), soci::into(ids));
  st.execute();
  while (st.fetch()) {
    for (std::size_t i = 0; i < seqs.size(); ++i) {
      Apply(ops[i], levels[i], bounds[i] != 0, {scores[i], judged[i], ids[i]});
      last_seq_ = seqs[i];
    }
    seqs.resize(kFetch), ops.resize(kFetch), levels.resize(kFetch), bounds.resize(kFetch);
    scores.resize(kFetch), judged.resize(kFetch), ids.resize(kFetch);
  }
}

int64_t RankCache::CountBetter(soci::session& sql, int start_level, bool bound,
                               const RankKey& key) {
  std::lock_guard lock(mutex_);
  Sync(sql);
  auto table = tables_.find({start_level, bound});
  return table == tables_.end() ? 0 : table->second.CountBetter(key);
}

int64_t RankCache::Size(soci::session& sql, int start_level, bool bound) {
  std::lock_guard lock(mutex_);
  Sync(sql);
  auto table = tables_.find({start_level, bound});
  return table == tables_.end() ? 0 : table->second.size();
}

}  // namespace store
