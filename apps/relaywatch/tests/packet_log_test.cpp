// Name tables, console packet lines, net-log rows and statistics.
#include "relaywatch/packet_log.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <thread>

#include "common/log/log.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace krv::relaywatch {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A net-log row without its time stamp.
std::string row_body(const std::string& row) {
  const std::string shape = "0000-00-00T00:00:00.000Z ";
  bool ok = row.size() >= shape.size();
  for (std::size_t i = 0; ok && i < shape.size(); ++i)
    ok = shape[i] == '0' ? (row[i] >= '0' && row[i] <= '9') : row[i] == shape[i];
  return ok ? row.substr(shape.size()) : "no time stamp: " + row;
}

TEST(PacketNames, TablesHaveTheirSizes) {
  int client = 0;
  int server = 0;
  int highest_client = 0;
  int highest_server = 0;
  for (int id = 0; id < 256; ++id) {
    if (!client_packet_name(static_cast<std::uint8_t>(id)).empty()) ++client, highest_client = id;
    if (!server_packet_name(static_cast<std::uint8_t>(id)).empty()) ++server, highest_server = id;
  }
  EXPECT_EQ(client, 67);
  EXPECT_EQ(server, 111);
  EXPECT_EQ(highest_client, 0x6D);
  EXPECT_EQ(highest_server, 0xB4);
  EXPECT_EQ(server_packet_name(0x7B), "hotkey");
  EXPECT_EQ(server_packet_name(0xB3), "save chunk");
  EXPECT_EQ(client_packet_name(0x34), "Edrik identifies");
  EXPECT_EQ(server_packet_name(0x12), "");
}

TEST(NetLog, RowsStatisticsAndPrivateFile) {
  test::TempDir dir;
  const auto path = dir / "net.log";
  std::string stats;
  {
    NetLog log(path, {}, false);
    ASSERT_TRUE(log.is_open());
    PacketCounts s{"S>C", &server_packet_name, {}};
    PacketCounts c{"C>S", &client_packet_name, {}};
    Bytes pong(33, 0);
    pong[0] = 0x8F;
    log_packet(s, pong, log, true);
    log_packet(s, Bytes{0x12, 0xAB}, log, true);
    log_packet(s, Bytes{0x8F}, log, true);
    log_packet(c, Bytes{0x01, 0x02}, log, false);
    log_packet(c, Bytes{0x70}, log, false);
    log_packet(c, Bytes{}, log, false);
    EXPECT_EQ(s.counts[0x8F], 2u);
    EXPECT_EQ(log.unnamed_server_total(), 1u);
    stats = log.write_statistics();
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::vector<std::string> lines = lines_of(test::read_file(path));
  ASSERT_EQ(lines.size(), 5u + 6u);
  const std::string pong_hex = " 8f" + std::string(32 * 3, ' ');
  std::string zeros;
  for (int i = 0; i < 32; ++i) zeros += " 00";
  EXPECT_EQ(row_body(lines[0]), "S>C 8f docs    pong                     33 8f" + zeros);
  EXPECT_EQ(row_body(lines[1]), "S>C 12 UNKNOWN                           2 12 ab");
  EXPECT_EQ(row_body(lines[3]), "C>S 01         walk to x, y              2 01 02");
  EXPECT_EQ(row_body(lines[4]), "C>S 70 UNKNOWN                           1 70");
  const std::string expected_stats =
      "S>C packets by id (unknown, then docs, then used):\n"
      "  12 UNKNOWN                        x1\n"
      "  8f docs    pong                   x2\n"
      "C>S packets by id:\n"
      "  01 x1\n"
      "  70 x1\n";
  EXPECT_EQ(stats, expected_stats);
  EXPECT_EQ(lines[5], "S>C packets by id (unknown, then docs, then used):");
}

// Every row as one formatting of its fields would give it: sizes of every field width, names
// longer than their column, unknown ids, both directions.
TEST(NetLog, RowsHaveTheirFieldsAtEverySize) {
  struct Case {
    bool from_host;
    std::uint8_t id;
    std::size_t size;
    const char* start;  // the row between time stamp and size
  };
  const Case kCases[] = {
      {true, 0x8F, 1, "S>C 8f docs    pong                   "},
      {true, 0x8F, 3, "S>C 8f docs    pong                   "},
      {true, 0x8F, 4, "S>C 8f docs    pong                   "},
      {true, 0x8F, 7, "S>C 8f docs    pong                   "},
      {true, 0x8F, 8, "S>C 8f docs    pong                   "},
      {true, 0x8F, 15, "S>C 8f docs    pong                   "},
      {true, 0x8F, 16, "S>C 8f docs    pong                   "},
      {true, 0x8F, 17, "S>C 8f docs    pong                   "},
      {true, 0x8F, 31, "S>C 8f docs    pong                   "},
      {true, 0x8F, 32, "S>C 8f docs    pong                   "},
      {true, 0x6B, 2, "S>C 6b docs    monster act at x, y (where it is) "},
      {true, 0x6C, 33, "S>C 6c docs    monster act on a unit (where it is) "},
      {true, 0x12, 0x204, "S>C 12 UNKNOWN                        "},
      {true, 0xFF, 999, "S>C ff UNKNOWN                        "},
      {false, 0x01, 1000, "C>S 01         walk to x, y           "},
      {false, 0x34, 1023, "C>S 34         Edrik identifies       "},
      {false, 0x70, 1024, "C>S 70 UNKNOWN                        "},
      {false, 0x6D, 12345, "C>S 6d         ping                   "},
  };
  test::TempDir dir;
  const auto path = dir / "rows.log";
  std::vector<std::string> expected;
  {
    NetLog log(path, {}, false);
    for (const Case& c : kCases) {
      Bytes packet(c.size);
      packet[0] = c.id;
      for (std::size_t i = 1; i < packet.size(); ++i) packet[i] = static_cast<std::uint8_t>(i * 7);
      if (c.from_host) {
        log.count_server_packet(packet);
      } else {
        log.count_client_packet(packet);
      }
      std::string row = fmt::format("{}{:>4}", c.start, c.size);
      for (const std::uint8_t b : packet) row += fmt::format(" {:02x}", b);
      expected.push_back(row);
    }
  }
  const std::vector<std::string> lines = lines_of(test::read_file(path));
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(kCases[i].size);
    EXPECT_EQ(row_body(lines[i]), expected[i]);
  }
}

// Blocks handed over faster than the stage takes them wait their turn (the hand-over waits
// while the queue is full) and are worked through once each, in order.
TEST(BlockStage, WorksThroughQueuedBlocksInOrder) {
  std::vector<std::string> worked;
  {
    BlockStage<std::string> stage(10, [&](std::string& block) {
      std::this_thread::yield();
      worked.push_back(block);
    });
    for (int i = 0; i < 40; ++i) {
      std::string block = fmt::format("b{:02}", i);
      stage.hand_over(block);
      EXPECT_TRUE(block.empty());
      if (i == 20) {
        stage.wait_done();
        EXPECT_EQ(worked.size(), 21u);
      }
    }
  }
  ASSERT_EQ(worked.size(), 40u);
  for (std::size_t i = 0; i < worked.size(); ++i) EXPECT_EQ(worked[i], fmt::format("b{:02}", i));
}

// Rows of both tables at sizes 1 to 97, a time that moves on every 50 rows and a text now and
// then, added to records, with the text that they must give.
class WriterScript {
 public:
  WriterScript() {
    for (std::size_t t = 0; t < 2; ++t)
      for (std::size_t id = 0; id < 256; ++id)
        starts[t][id] = fmt::format("T{} {:02x}{} ", t, id, std::string(id % 23, '.'));
  }
  // Adds the next n rows.
  void add(NetLogRecords& records, int n) {
    for (int end = next_ + n; next_ < end; ++next_) {
      const auto i = static_cast<std::size_t>(next_);
      if (i % 50 == 0) time_ms_ += 1 + static_cast<std::int64_t>(i % 7) * 997;
      records.set_time(time_ms_);
      if (i % 1000 == 999) {
        const std::string note = fmt::format("note {}\n", i);
        records.add_text(note);
        expected += note;
        continue;
      }
      Bytes packet(1 + i % 97);
      for (std::size_t k = 0; k < packet.size(); ++k)
        packet[k] = static_cast<std::uint8_t>(i * 31 + k * 7);
      const std::uint8_t table = i % 3 == 0 ? 1 : 0;
      records.add_row(table, packet);
      expected +=
          log_time_text(std::chrono::system_clock::time_point(std::chrono::milliseconds(time_ms_)));
      expected += fmt::format("{}{:>4}", starts[table][packet[0]], packet.size());
      for (const std::uint8_t b : packet) {
        const char hex[] = {' ', kDigits[b >> 4], kDigits[b & 15]};
        expected.append(hex, 3);
      }
      expected += '\n';
    }
  }

  NetLogWriter::RowStarts starts;
  std::string expected;

 private:
  static constexpr char kDigits[] = "0123456789abcdef";
  int next_ = 0;
  std::int64_t time_ms_ = 1'700'000'000'000;
};

int new_file(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

// Records cut into many parts and laid out by several lanes side by side: after every wait
// the file holds exactly the text of all the rows handed over, in order.
TEST(NetLogWriter, LanesWriteThePartsInOrderAndWholeAtEveryWait) {
  for (const std::size_t lanes : {1, 2, 3}) {
    SCOPED_TRACE(lanes);
    test::TempDir dir;
    const auto path = dir / "lanes.log";
    WriterScript script;
    {
      NetLogWriter writer(new_file(path), script.starts, true, lanes);
      NetLogRecords records;
      for (int round = 0; round < 4; ++round) {
        // Blocks of several parts each, and a lone short one.
        for (const int rows : {4000, 9000, 1, 2500}) {
          script.add(records, rows);
          writer.hand_over(records);
          EXPECT_TRUE(records.empty());
        }
        writer.wait_written();
        ASSERT_EQ(test::read_file(path), script.expected) << "round " << round;
      }
      script.add(records, 3000);
      writer.hand_over(records);
    }
    EXPECT_EQ(test::read_file(path), script.expected);
    EXPECT_EQ(std::filesystem::file_size(path), script.expected.size());
  }
}

// A reader slower than the lanes (a pipe that fills up) holds every lane's write up in turn:
// the text still comes through whole and in order.
TEST(NetLogWriter, SlowReaderGetsEveryPartInOrder) {
  for (const std::size_t lanes : {2, 3}) {
    SCOPED_TRACE(lanes);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string got;
    std::thread reader([&] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
      ::close(fds[0]);
    });
    WriterScript script;
    {
      NetLogWriter writer(fds[1], script.starts, false, lanes);
      NetLogRecords records;
      for (const int rows : {6000, 1, 12000, 3000}) {
        script.add(records, rows);
        writer.hand_over(records);
      }
    }
    reader.join();
    EXPECT_EQ(got.size(), script.expected.size());
    EXPECT_TRUE(got == script.expected);
  }
}

// A write that fails part-way (the file size limit) ends the writing there: the file is
// exactly the text before that point, with nothing written after it and no gap.
TEST(NetLogWriter, FailedWriteKeepsExactlyTheTextBeforeIt) {
  constexpr rlim_t kLimit = 300'000;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  if (before.rlim_max != RLIM_INFINITY && before.rlim_max < kLimit) GTEST_SKIP();
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  test::TempDir dir;
  const auto path = dir / "limited.log";
  WriterScript script;
  bool failed = false;
  {
    const rlimit limited{kLimit, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    NetLogWriter writer(new_file(path), script.starts, true);
    NetLogRecords records;
    for (int i = 0; i < 6; ++i) {
      script.add(records, 2000);
      writer.hand_over(records);
    }
    writer.wait_written();
    failed = writer.failed();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_GT(script.expected.size(), kLimit);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(test::read_file(path) == script.expected.substr(0, kLimit));
}

// Room reserved ahead while writing is given back: the closed file takes what it holds.
TEST(NetLog, ClosedFileKeepsNoRoomPastItsEnd) {
  test::TempDir dir;
  const auto path = dir / "n.log";
  {
    NetLog log(path, {}, false);
    for (int i = 0; i < 1000; ++i) log.count_server_packet(Bytes(100, 0x8F));
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), test::read_file(path).size());
  EXPECT_GT(st.st_size, 1000 * 300);
  EXPECT_LT(st.st_blocks * 512, st.st_size + (1 << 20));
}

TEST(NetLog, AppendKeepsEarlierSessions) {
  test::TempDir dir;
  const auto path = dir / "all.log";
  for (int session = 0; session < 2; ++session) {
    NetLog log(path, {}, true);
    log.count_client_packet(Bytes{0x6D});
    log.write_statistics();
  }
  const std::string text = test::read_file(path);
  EXPECT_EQ(lines_of(text).size(), 2u * 4u);
  EXPECT_NE(text.find("C>S packets by id:\n  6d x1\n"),
            text.rfind("C>S packets by id:\n  6d x1\n"));
  // Without append a new session never replaces a file: it takes the next free name.
  for (const char* name : {"all-2.log", "all-3.log"}) {
    NetLog fresh(path, {}, false);
    EXPECT_EQ(fresh.path(), dir / name);
    fresh.count_client_packet(Bytes{0x6D});
  }
  EXPECT_EQ(test::read_file(path), text);
  EXPECT_EQ(lines_of(test::read_file(dir / "all-3.log")).size(), 1u);
}

// A file that opens but takes no bytes (a full disk) is reported once, with its error, however
// many rows and blocks meet it on however many lanes; a file that takes them is never reported.
TEST(NetLog, FileThatRefusesWritesIsReportedOnce) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test::TempDir dir;
  struct Case {
    const char* name;
    std::filesystem::path path;
    std::vector<std::pair<std::filesystem::path, int>> want;
  };
  const Case kCases[] = {
      {"a full device", "/dev/full", {{"/dev/full", ENOSPC}}},
      {"a plain file", dir / "n.log", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::filesystem::path, int>> reports;
    {
      NetLog log(c.path, {}, true, [&](const std::filesystem::path& path, int error) {
        reports.emplace_back(path, error);
      });
      EXPECT_TRUE(log.is_open());
      // Enough rows for parts on both lanes, handed over in several blocks.
      for (int block = 0; block < 3; ++block) {
        for (int i = 0; i < 5000; ++i) log.count_server_packet(Bytes(33, 0x8F));
        log.flush();
      }
      log.count_client_packet(Bytes{0x6D});
      log.write_statistics();
      EXPECT_EQ(log.is_open(), c.want.empty());
    }
    // The writer's lanes have ended: what they reported is all there is.
    EXPECT_EQ(reports, c.want);
  }
}

TEST(NetLog, UnopenableFileIsSilent) {
  test::TempDir dir;
  NetLog log(dir / "missing" / "net.log", {}, false);
  EXPECT_FALSE(log.is_open());
  log.count_server_packet(Bytes{0x8F});
  EXPECT_EQ(
      log.write_statistics(),
      "S>C packets by id (unknown, then docs, then used):\n  8f docs    pong                   x1\n"
      "C>S packets by id:\n");
}

TEST(NetLog, UsedClassComesFirstFromTheSet) {
  test::TempDir dir;
  std::bitset<256> used;
  used.set(0x8F);
  NetLog log(dir / "n.log", used, false);
  log.count_server_packet(Bytes{0x8F});
  log.flush();
  const std::vector<std::string> lines = lines_of(test::read_file(dir / "n.log"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(row_body(lines[0]), "S>C 8f used    pong                      1 8f");
}

TEST(PacketLog, ConsoleLinesAndSummary) {
  test::TempDir dir;
  NetLog log(dir / "n.log", {}, false);
  PacketCounts s{"S>C", &server_packet_name, {}};
  PacketCounts c{"C>S", &client_packet_name, {}};
  set_log_level(kLogTrace);
  test::StreamCapture out(1);
  test::LogCapture warnings;
  log_packet(s, Bytes{0x12, 0x00, 0xFF}, log, true);
  log_packet(s, Bytes{0x8F, 0x01}, log, true);
  log_packet_counts(s);
  log_packet_counts(c);
  const std::string stdout_text = out.finish();
  set_log_level(kLogInfo);
  EXPECT_EQ(warnings.lines(),
            (std::vector<std::string>{"[WARNING] S>C 12 unknown (3 bytes): 12 00 ff"}));
  EXPECT_NE(stdout_text.find("[TRACE] S>C 12 12 00 ff\n"), std::string::npos) << stdout_text;
  EXPECT_NE(stdout_text.find("[DEBUG] S>C 8f pong (2 bytes)\n"), std::string::npos) << stdout_text;
  EXPECT_NE(stdout_text.find("Z   S>C: 12?x1 8fx1\n"), std::string::npos) << stdout_text;
  EXPECT_NE(stdout_text.find("Z   C>S: none\n"), std::string::npos) << stdout_text;
}

TEST(EscapeText, KeepsPrintableAsciiOnly) {
  EXPECT_EQ(escape_text("Mira"), "Mira");
  EXPECT_EQ(escape_text("\x1b]0;pwned\x07"), "\\x1b]0;pwned\\x07");
  EXPECT_EQ(escape_text("a\\b\n\xff"), "a\\x5cb\\x0a\\xff");
  EXPECT_EQ(format_hex_bytes(Bytes{0x0A, 0xFF, 0x01}), "0a ff 01");
  EXPECT_EQ(format_hex_bytes(Bytes{}), "");
}

}  // namespace
}  // namespace krv::relaywatch
