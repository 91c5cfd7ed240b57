// The rank cache's blocks against a plain sorted list, over enough keys that
// blocks split, empty and are walked past.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "server/store_ranks.h"

namespace {

using store::Better;
using store::RankBlocks;
using store::RankKey;

TEST(StoreRanks, BlocksCountAsASortedListWould) {
  std::mt19937 random(7);
  // Few scores and times, so that most keys tie on them and the id decides.
  auto key = [&](int64_t id) {
    return RankKey{static_cast<int64_t>(random() % 40), static_cast<int64_t>(random() % 5), id};
  };
  std::vector<RankKey> loaded;
  for (int64_t id = 1; id <= 3000; ++id) loaded.push_back(key(id));
  std::sort(loaded.begin(), loaded.end(), Better);
  RankBlocks blocks;
  for (const RankKey& k : loaded) blocks.Append(k);
  std::vector<RankKey> list = loaded;

  auto check = [&] {
    ASSERT_EQ(blocks.size(), static_cast<int64_t>(list.size()));
    for (int probe = 0; probe < 200; ++probe) {
      RankKey k = key(static_cast<int64_t>(random() % 9000));
      int64_t expected = std::lower_bound(list.begin(), list.end(), k, Better) - list.begin();
      ASSERT_EQ(blocks.CountBetter(k), expected);
    }
  };
  check();
  for (int64_t id = 3001; id <= 9000; ++id) {
    if (random() % 3 == 0 && !list.empty()) {
      // Erase one that is there; erasing it again changes nothing.
      std::size_t at = random() % list.size();
      RankKey gone = list[at];
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
      EXPECT_TRUE(blocks.Erase(gone));
      EXPECT_FALSE(blocks.Erase(gone));
    } else {
      RankKey k = key(id);
      list.insert(std::lower_bound(list.begin(), list.end(), k, Better), k);
      EXPECT_TRUE(blocks.Insert(k));
      EXPECT_FALSE(blocks.Insert(k));  // a key is there once
    }
    if (id % 1000 == 0) check();
  }
  // Emptied down to nothing and filled again.
  for (const RankKey& k : list) ASSERT_TRUE(blocks.Erase(k));
  list.clear();
  check();
  EXPECT_TRUE(blocks.Insert({5, 5, 5}));
  EXPECT_EQ(blocks.CountBetter({4, 0, 0}), 1);
  EXPECT_EQ(blocks.CountBetter({5, 5, 5}), 0);
}

}  // namespace
