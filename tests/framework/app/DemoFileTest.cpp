/*
 * Builds demo files byte by byte and checks that DemoFile writes that layout, reads it back and
 * refuses what does not fit it. Bytes, Header and MarkerBlock assemble a file without DemoFile's
 * own encoder, so a test can compare the two or make single fields disagree. Parse runs the loader
 * on memory and returns its verdict, error text and result together. Sample supplies the one fixed
 * recording that the saving, truncation, corruption and size tests start from. The size test calls
 * Load on real paths in child processes, because a loader that reads on would hang or fill the
 * memory of the test program.
 */
#include "framework/app/DemoFile.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Zelk;

namespace {

const std::string kInvalid = "Invalid demo file.";

// Little-endian bytes of a demo file, field by field.
struct Bytes {
    std::vector<uint8_t> b;
    // Each cast keeps the low byte, so 0x0134 is appended as 0x34, 0x01; whatever lies above 16
    // bits is dropped.
    Bytes& U16(uint32_t v) { return Raw({uint8_t(v), uint8_t(v >> 8)}); }
    Bytes& U32(uint32_t v) { return Raw({uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
    Bytes& Raw(const std::vector<uint8_t>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& Text(const std::string& s) { return Raw(std::vector<uint8_t>(s.begin(), s.end())); }
    Bytes& Version(const std::string& s) { return U16(uint32_t(s.size())).Text(s); }
    // Writes the true size in front. A test that wants a wrong size calls U32 and Raw itself.
    Bytes& Block(const std::vector<uint8_t>& block) { return U32(uint32_t(block.size())).Raw(block); }
};

// The count is passed separately and not taken from the list, so a test can claim three markers
// over one, or a negative number of them.
std::vector<uint8_t> MarkerBlock(int32_t count, const std::vector<DemoMarker>& markers)
{
    Buffer b;
    b.WriteLong(count);
    for (const DemoMarker& m : markers) {
        b.WriteString(m.name);
        b.WriteLong(m.update);
    }
    return std::vector<uint8_t>(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen());
}

// Stops after the version text. The caller appends the marker block (from version 2 on), the
// recorded end and the stream, in that order.
Bytes Header(uint32_t version = 2, const std::string& product = "1.0")
{
    Bytes f;
    f.U32(DemoFile::kMagic).U32(version).U32(777).Version(product);
    return f;
}

struct Loaded {
    bool ok;
    std::string error;
    DemoFile file;
};

// The product is the version of the program doing the loading. Its default equals that of Header
// and Sample, so a failure then comes from some other field.
Loaded Parse(const std::vector<uint8_t>& bytes, const std::string& product = "1.0")
{
    Loaded l;
    l.ok = l.file.Parse(bytes.data(), bytes.size(), product, l.error);
    return l;
}

DemoFile Sample()
{
    DemoFile f;
    f.seed = 0x12345678;
    f.productVersion = "1.0";
    f.markers = {{"start", 10}, {"boss arrives", 250}};
    f.recordedEnd = 1234;
    // Three bits come first, so the byte and the long after them straddle byte boundaries: 3 + 8 +
    // 32 = 43 bits, which take up 6 bytes.
    f.stream.WriteBits(5, 3);
    f.stream.WriteByte(0xFF);
    f.stream.WriteLong(-2);
    return f;
}

} // namespace

TEST(DemoFile, WrittenFileHasTheLayoutAndReadsBack)
{
    testsupport::TempDir dir;
    DemoFile f = Sample();
    ASSERT_TRUE(f.Save(dir / "run.dmo"));
    std::string text = dir.Read("run.dmo");
    std::vector<uint8_t> bytes(text.begin(), text.end());

    std::vector<uint8_t> stream(f.stream.GetDataPtr(), f.stream.GetDataPtr() + f.stream.GetDataLen());
    Bytes expected;
    // The magic is spelled out as bytes instead of using kMagic, so a change of the constant or of
    // the byte order fails here.
    expected.Raw({0x78, 0xEF, 0xBE, 0x42}).U32(2).U32(0x12345678).Version("1.0");
    // The stream carries no length of its own; it is simply what remains after the recorded end.
    expected.Block(MarkerBlock(2, f.markers)).U32(1234).Raw(stream);
    EXPECT_EQ(bytes, expected.b);

    DemoFile back;
    std::string error;
    ASSERT_TRUE(back.Load(dir / "run.dmo", "1.0", error)) << error;
    EXPECT_EQ(back.version, 2u);
    EXPECT_EQ(back.seed, 0x12345678u);
    EXPECT_EQ(back.productVersion, "1.0");
    ASSERT_EQ(back.markers.size(), 2u);
    EXPECT_EQ(back.markers[1].name, "boss arrives");
    EXPECT_EQ(back.markers[1].update, 250);
    EXPECT_EQ(back.recordedEnd, 1234);
    // The stream reads from its front; whole bytes, so the bit size rounds up.
    EXPECT_EQ(back.stream.GetReadPos(), 0);
    EXPECT_EQ(back.stream.GetDataLen(), f.stream.GetDataLen());
    // In three bits 5 is 101, with the top bit set, so a sign-extending read would return -3.
    EXPECT_EQ(back.stream.ReadBits(3, false), 5);
    EXPECT_EQ(back.stream.ReadByte(), 0xFF);
    EXPECT_EQ(back.stream.ReadLong(), -2);

    // A missing folder is made; a path that cannot be a folder fails with its reason.
    EXPECT_TRUE(f.Save(dir / "missing/deeper/run.dmo"));
    EXPECT_TRUE(back.Load(dir / "missing/deeper/run.dmo", "1.0", error)) << error;
    dir.Write("plain", "a file, not a folder");
    std::string why;
    EXPECT_FALSE(f.Save(dir / "plain/run.dmo", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(back.Load(dir / "other.dmo", "1.0", error));
    EXPECT_EQ(error, "Demo file not found: " + dir / "other.dmo");
}

TEST(DemoFile, LoadingChecksEveryField)
{
    const std::vector<uint8_t> stream = {0x12, 0x34};
    const std::vector<DemoMarker> one = {{"m", 5}};
    // The file and the loading program both carry these 300 characters, yet the load fails: 255 of
    // them are read and compared with all 300.
    std::string longVersion(300, 'v');
    // Block sizes are tested from both sides. With 0xFFFFFFFF declared and two bytes left, an
    // unsigned "left minus 4" would wrap to a huge number and let the size through. A count below
    // the real number of markers loads, since the block's size, not the last marker read, decides
    // where the recorded end is found.
    struct {
        const char* what;
        Bytes bytes;
        std::string product; // of the program loading it
        std::string error;   // "" = loads
        size_t markers;
    } cases[] = {
        {"valid", Header().Block(MarkerBlock(1, one)).U32(9).Raw(stream), "1.0", "", 1},
        {"bad magic", Bytes().U32(0x42BEEF79).U32(2).U32(1).Version("1.0").Block(MarkerBlock(0, {})).U32(9).Raw(stream),
         "1.0", kInvalid, 0},
        {"version 1 has no marker block", Header(1).U32(9).Raw(stream), "1.0", "", 0},
        {"later versions read like 2", Header(7).Block(MarkerBlock(0, {})).U32(9).Raw(stream), "1.0", "", 0},
        {"no stream bytes", Header().Block(MarkerBlock(0, {})).U32(9), "1.0", kInvalid, 0},
        {"version 1 without stream", Header(1).U32(9), "1.0", kInvalid, 0},
        {"marker block does not fit", Header().U32(40).Raw(MarkerBlock(1, one)).U32(9).Raw(stream), "1.0", kInvalid, 0},
        {"marker block leaves no room for the end",
         Header().Block(MarkerBlock(1, one)).Raw({1, 2, 3}), "1.0", kInvalid, 0},
        {"huge marker block, little left", Header().U32(0xFFFFFFFF).Raw({1, 2}), "1.0", kInvalid, 0},
        {"count above the markers", Header().Block(MarkerBlock(3, one)).U32(9).Raw(stream), "1.0", kInvalid, 0},
        {"count below the markers", Header().Block(MarkerBlock(0, one)).U32(9).Raw(stream), "1.0", "", 0},
        {"negative count", Header().Block(MarkerBlock(-1, one)).U32(9).Raw(stream), "1.0", kInvalid, 0},
        {"empty marker block", Header().Block({}).U32(9).Raw(stream), "1.0", "", 0},
        {"other program version", Header(2, "2.0").Block(MarkerBlock(0, {})).U32(9).Raw(stream), "1.0",
         "This demo file appears to be for '2.0'", 0},
        {"version text ends at its first NUL",
         Header(2, std::string("1.0\0junk", 8)).Block(MarkerBlock(0, {})).U32(9).Raw(stream), "1.0", "", 0},
        {"only 255 bytes of a long version text are read",
         Header(2, longVersion).Block(MarkerBlock(0, {})).U32(9).Raw(stream), longVersion,
         "This demo file appears to be for '" + longVersion.substr(0, 255) + "'", 0},
    };
    for (auto& c : cases) {
        Loaded l = Parse(c.bytes.b, c.product);
        // The expected error doubles as the expected verdict, so a successful load must also leave
        // the error text empty.
        EXPECT_EQ(l.ok, c.error.empty()) << c.what;
        EXPECT_EQ(l.error, c.error) << c.what;
        if (l.ok) {
            EXPECT_EQ(l.file.markers.size(), c.markers) << c.what;
            // These two values prove that reading resumed at the right place after the marker
            // block, or right after the version text for version 1.
            EXPECT_EQ(l.file.recordedEnd, 9) << c.what;
            EXPECT_EQ(l.file.stream.GetDataLen(), 2) << c.what;
        }
    }
}

TEST(DemoFile, TruncatedFilesAreInvalidUntilTheStreamBegins)
{
    std::vector<uint8_t> whole = Sample().Encode();
    // A cut exactly here has a complete header but no stream, which is refused. With the 6-byte
    // stream of Sample, size - 6 fails and size - 5 loads with one stream byte.
    size_t streamStart = whole.size() - size_t(Sample().stream.GetDataLen());
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
        Loaded l = Parse(cut);
        if (n <= streamStart) {
            EXPECT_FALSE(l.ok) << n;
            EXPECT_EQ(l.error, kInvalid) << n;
        } else {
            // The stream is the rest of the file: a shorter one still loads.
            EXPECT_TRUE(l.ok) << n;
            EXPECT_EQ(l.file.stream.GetDataLen(), int32_t(n - streamStart)) << n;
        }
    }
}

TEST(DemoFile, CorruptedFilesFailCleanly)
{
    const std::vector<uint8_t> whole = Sample().Encode();
    // Damage may or may not be noticed, so both outcomes pass. A failure must give one of the two
    // known messages, and a success may not hold more markers than the file has bytes, whatever
    // count was read.
    auto check = [](const std::vector<uint8_t>& bytes, const std::string& what) {
        Loaded l = Parse(bytes);
        if (!l.ok)
            EXPECT_TRUE(l.error == kInvalid || l.error.rfind("This demo file appears to be for '", 0) == 0)
                << what << ": " << l.error;
        else
            EXPECT_LE(l.file.markers.size(), bytes.size()) << what;
    };
    // Every byte in turn, with every bit flipped and with a few chosen values.
    for (size_t i = 0; i < whole.size(); ++i) {
        // As the top byte of a 32-bit field, 0x7F makes a huge positive number and 0x80 or 0xFF a
        // negative one. A value may equal the original byte; the file is then intact and loads.
        for (uint8_t v : {uint8_t(whole[i] ^ 0xFF), uint8_t(0), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
            std::vector<uint8_t> bad = whole;
            bad[i] = v;
            check(bad, "byte " + std::to_string(i));
        }
    }
    // Runs of random bytes over the header, from a fixed seed.
    uint32_t state = 12345;
    // The upper 16 bits are used because the low bits of such a generator repeat after short
    // cycles.
    auto next = [&state] { return (state = state * 214013u + 2531011u) >> 16; };
    for (int round = 0; round < 2000; ++round) {
        // A fresh copy each round keeps damage from adding up. Positions are drawn from the whole
        // file, so the stream can be hit too, and fewer than four bytes change when a position
        // repeats.
        std::vector<uint8_t> bad = whole;
        for (int k = 0; k < 4; ++k)
            bad[next() % bad.size()] = uint8_t(next());
        check(bad, "round " + std::to_string(round));
    }
}

// Files that cannot be demo files however they continue: a device that never
// ends and a file larger than the format can describe. Each is refused in a
// child process whose memory is measured, and which is stopped if it reads on.
TEST(DemoFile, WhatIsLargerThanTheFormatAllowsIsRefusedWithoutBeingRead)
{
    testsupport::TempDir dir;
    // A valid start, then holes up to one byte more than the largest demo file.
    const std::string large = dir / "large.dmo";
    {
        // With a valid beginning, the refusal cannot be put down to a bad header; only the size is
        // wrong.
        const std::vector<uint8_t> start = Sample().Encode();
        dir.Write("large.dmo", std::string(start.begin(), start.end()));
        ASSERT_EQ(truncate(large.c_str(), off_t(DemoFile::kMaxFileBytes + 1)), 0);
    }
    struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"endless device", "/dev/zero"},
        {"file over the size limit", large},
    };
    for (const auto& c : cases) {
        // The peak that getrusage reports never falls, so with one process for both cases the
        // first could hide the growth of the second.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            rusage before{}, after{};
            getrusage(RUSAGE_SELF, &before);
            DemoFile f;
            std::string error;
            const bool loaded = f.Load(c.path, "1.0", error);
            getrusage(RUSAGE_SELF, &after);
            const long grownKb = after.ru_maxrss - before.ru_maxrss;
            // The exit code is the child's only report, as its test results would not reach the
            // parent; the first condition that holds picks it. _exit skips destructors and exit
            // handlers, which belong to the parent's run. Linux gives ru_maxrss in kilobytes, so
            // the limit is 64 MB.
            _exit(loaded ? 2 : error != kInvalid ? 3 : grownKb > 64 * 1024 ? 4 : 0);
        }
        int status = 0;
        bool ended = false;
        // Polls without blocking, 2000 times 5 ms, which makes the 10 seconds named in the message
        // below.
        for (int i = 0; i < 2000 && !ended; ++i) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                usleep(5000);
        }
        if (!ended) {
            kill(pid, SIGKILL);
            // Collects the killed child so that no zombie stays behind. The flag stays false, so
            // the failure is reported as a timeout.
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended) << c.what << ": still reading after 10 s";
        // An exit status has a meaning only after a normal exit, so a crash has to stop the test
        // before the codes are read.
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_NE(WEXITSTATUS(status), 2) << c.what << ": loaded";
        EXPECT_NE(WEXITSTATUS(status), 3) << c.what << ": not \"" << kInvalid << "\"";
        EXPECT_NE(WEXITSTATUS(status), 4) << c.what << ": more than 64 MB held";
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.what;
    }
}
