// The temporary arrays of the library: the local area up to its element count, a QVAlloc block
// beyond it (seen by the allocator's live-block count), value-initialised on request, empty when
// the block cannot be had or its size exceeds an int.
#include "frame/scratch.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

TEST(Scratch, LocalUpToItsCountAndAHeapBlockBeyond) {
  struct Case {
    const char* name;
    long long count;
    int blocks;  // live allocator blocks while the scratch exists
  };
  const Case cases[] = {{"empty", 0, 0},
                        {"one", 1, 0},
                        {"the local count", 300, 0},
                        {"one more", 301, 1},
                        {"many", 100000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int live = KbTestLiveBlocks();
    {
      qv::Scratch<double, 300> s(c.count);
      ASSERT_TRUE(s.ok());
      EXPECT_EQ(s.size(), static_cast<std::size_t>(c.count));
      EXPECT_EQ(KbTestLiveBlocks() - live, c.blocks);
      for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<double>(i);
      if (c.count > 0) {
        EXPECT_EQ(s[s.size() - 1], static_cast<double>(c.count - 1));
      }
    }
    EXPECT_EQ(KbTestLiveBlocks(), live) << "the block goes back with the scratch";
  }
}

TEST(Scratch, TheDefaultLocalAreaStaysBelow4092Bytes) {
  const int live = KbTestLiveBlocks();
  {
    qv::Scratch<double> below(4091 / 8);  // 4088 bytes
    EXPECT_EQ(KbTestLiveBlocks(), live);
    qv::Scratch<double> at(4092 / 8 + 1);  // 4096 bytes
    EXPECT_EQ(KbTestLiveBlocks(), live + 1);
    EXPECT_TRUE(below.ok() && at.ok());
  }
  EXPECT_EQ(KbTestLiveBlocks(), live);
}

TEST(Scratch, ZeroedStartsEveryElementNull) {
  for (const long long count : {5LL, 1000LL}) {  // local and heap
    SCOPED_TRACE(count);
    qv::Scratch<const void*, 100> s(count, qv::zeroed);
    ASSERT_TRUE(s.ok());
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i], nullptr) << i;
  }
}

TEST(Scratch, EmptyWhenTheBlockCannotBeHad) {
  {
    KbTestFailAllocation(1);
    qv::Scratch<double, 4> failed(5);
    const bool injected = KbTestAllocationFailed() != 0;
    KbTestFailAllocation(0);
    EXPECT_TRUE(injected);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.data(), nullptr);
    EXPECT_EQ(failed.size(), 0u);
  }
  for (const long long count : {-1LL, static_cast<long long>(INT_MAX) / 8 + 1}) {
    SCOPED_TRACE(count);
    const qv::Scratch<double, 4> refused(count);  // negative, or more bytes than an int holds
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.size(), 0u);
  }
}

}  // namespace
