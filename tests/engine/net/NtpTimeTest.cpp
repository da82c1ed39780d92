#include <gtest/gtest.h>

#include "engine/net/ClockDiscipline.h"
#include "engine/net/NtpPacket.h"

namespace shelf {
namespace {

TEST(NtpTimeTest, ConvertsTimestampsToServiceSecondsAcrossThe2036Era) {
  // 2020-01-01T00:00:00Z is NTP second 3786825600.
  EXPECT_EQ(ntpToServiceSeconds(uint64_t(3786825600u) << 32), 0.0);
  EXPECT_EQ(ntpToServiceSeconds((uint64_t(3786825600u) << 32) | 0x80000000u), 0.5);
  // 2036-02-07T06:28:16Z wraps the 32-bit seconds to 0: era 1, not 1900.
  const double wrap = 4294967296.0 - 3786825600.0;
  EXPECT_EQ(ntpToServiceSeconds(0), wrap);
  EXPECT_EQ(ntpToServiceSeconds(uint64_t(100) << 32), wrap + 100.0);
  for (double s : {0.0, 1.25, 2.0e8 + 0.75, wrap - 0.5, wrap + 0.5, wrap + 1.0e9}) {
    SCOPED_TRACE(s);
    EXPECT_NEAR(ntpToServiceSeconds(serviceSecondsToNtp(s)), s, 1e-6);
  }
}

TEST(NtpTimeTest, PacketRoundTripsInNetworkOrder) {
  NtpPacket p;
  p.leap = 3;
  p.version = 4;
  p.mode = 4;
  p.stratum = 2;
  p.poll = 6;
  p.precision = -20;
  p.referenceId = 0x52415445;
  p.originateTime = 0x0102030405060708ull;
  p.receiveTime = 0x1112131415161718ull;
  p.transmitTime = 0xe1e2e3e4e5e6e7e8ull;
  const auto bytes = p.encode();
  EXPECT_EQ(bytes[0], 0xe4);  // LI 3, VN 4, mode 4
  EXPECT_EQ(bytes[24], 0x01);
  EXPECT_EQ(bytes[47], 0xe8);
  const auto back = NtpPacket::decode(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->encode(), bytes);
  EXPECT_EQ(ntpKissCode(back->referenceId), "RATE");
  EXPECT_FALSE(NtpPacket::decode(bytes.data(), 47));
}

TEST(ClockDisciplineTest, NeverRunsBackwardsAndHoldsUntilTheLaterOffsetCatchesUp) {
  ClockDiscipline d;
  EXPECT_EQ(d.timeAt(5.0), 0.0) << "0 until synchronised";
  EXPECT_EQ(d.apply(10.0, 1000.0), 0.0);
  EXPECT_EQ(d.timeAt(10.0), 1010.0);
  EXPECT_EQ(d.timeAt(12.5), 1012.5);

  // Forward corrections step at once.
  EXPECT_EQ(d.apply(20.0, 1003.0), 3.0);
  EXPECT_EQ(d.timeAt(20.0), 1023.0);

  // A correction of -5 s at t=30: the clock holds at 1033 until t=35, then runs on.
  EXPECT_EQ(d.apply(30.0, 998.0), -5.0);
  for (double t : {30.0, 31.0, 34.999}) EXPECT_EQ(d.timeAt(t), 1033.0) << t;
  EXPECT_EQ(d.timeAt(36.0), 1034.0);

  // A second backward correction while holding measures against what is served, not the target.
  ClockDiscipline h;
  h.apply(0.0, 100.0);
  h.apply(10.0, 90.0);                   // serves 110 until t=20
  EXPECT_EQ(h.apply(12.0, 95.0), -3.0);  // 107 against the 110 served
  EXPECT_EQ(h.timeAt(14.0), 110.0);
  EXPECT_EQ(h.timeAt(16.0), 111.0);
  double last = 0.0;
  for (double t = 0.0; t < 40.0; t += 0.25) {
    EXPECT_GE(h.timeAt(t), last) << t;
    last = h.timeAt(t);
  }
}

}  // namespace
}  // namespace shelf
