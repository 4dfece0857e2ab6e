/*
 * Runs HTTP transfers against scripted servers on the loopback address and checks the result and
 * the body each one ends with. A transfer works on its own thread after Start, so the tests poll
 * until it is no longer active and only then compare its outcome. One test feeds reply bytes
 * straight to the reader without a socket. The last tests put a fake demo stream behind a global
 * pointer: while recording, UpdateStatus writes result changes to it, and during playback the
 * outcome is taken from it with no connection made.
 */
#include "framework/app/Buffer.h"
#include "framework/app/DemoRecordStream.h"
#include "framework/app/HTTPReplyReader.h"
#include "framework/app/HTTPTransfer.h"
#include "platform/net/HostLookup.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SilentResolver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Zelk::HTTPTransfer;
using namespace testsupport;

namespace {

using Clock = std::chrono::steady_clock;

// The transfer sends this text as it stands, whatever path the address names, so the servers can
// compare what they received byte for byte.
const std::string kRequest = "GET /report HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

// Waits for the worker to end; a bound in case a fault makes it hang.
bool Finish(HTTPTransfer& t)
{
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (t.IsActive() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // False means that the bound ran out with the worker still busy. Callers assert on it, since
    // result and content are not final before the worker has ended.
    return !t.IsActive();
}

} // namespace

// Without a scheme the scheme stays empty, and without a port it is 80. A colon with no digits
// after it is different: "host:/p" gives port 0, not the default. A missing path becomes "/", and
// the query stays part of the path.
TEST(HTTPTransfer, AddressSplit)
{
    struct {
        const char* address;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"host:8080/x", "", "host", 8080, "/x"},
        {"http://host", "http", "host", 80, "/"},
        {"https://reports.example:81/a/b?c=1", "https", "reports.example", 81, "/a/b?c=1"},
        {"host", "", "host", 80, "/"},
        {"//host/p", "", "host", 80, "/p"},
        {"host:/p", "", "host", 0, "/p"},
    };
    for (auto& c : cases) {
        HTTPTransfer t;
        t.SetUrl(c.address);
        EXPECT_EQ(t.GetScheme(), c.scheme) << c.address;
        EXPECT_EQ(t.GetHost(), c.host) << c.address;
        EXPECT_EQ(t.GetPort(), c.port) << c.address;
        EXPECT_EQ(t.GetPath(), c.path) << c.address;
        // SetUrl alone already moves the result to running, although Start has not been called.
        EXPECT_EQ(t.GetResult(), HTTPTransfer::RESULT_RUNNING);
    }
}

// Each reply, the result it ends with and the body collected.
TEST(HTTPTransfer, Responses)
{
    // 26 letters, which is 1a in the hexadecimal of a chunk size. A reader that took the size as
    // decimal would stop at the 1.
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // A script that ends lets the server close the connection; one that ends in Hold() keeps it
    // open. With Hold() the transfer must find the end of the reply, or the error in it, from the
    // bytes alone, or it would go on waiting. The content is checked for failures too: it holds
    // the body bytes taken before the fault.
    struct Case {
        const char* name;
        std::vector<Step> script;
        int result;
        std::string content;
    } cases[] = {
        {"plain body until close", {Send(ok + "Server: t\r\n\r\nhello")}, 0, "hello"},
        {"content length, connection held open",
         {Send(ok + "Content-Length: 5\r\n\r\nhello"), Hold()}, 0, "hello"},
        {"content length split", {SendBytewise(ok + "Content-Length: 5\r\n\r\nhel"), Send("lo"), Hold()},
         0, "hello"},
        {"chunked, sent byte by byte",
         {SendBytewise(ok + "Transfer-Encoding: chunked\r\n\r\n1a\r\n" + alphabet + "\r\n0\r\n\r\n"), Hold()},
         0, alphabet},
        {"chunked, several chunks",
         {Send(ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2 \r\nde\r\n0\r\n\r\n"), Hold()}, 0, "abcde"},
        {"chunk extensions are ignored",
         {Send(ok + "Transfer-Encoding: chunked\r\n\r\n1a;name=value\r\n" + alphabet + "\r\n0\r\n\r\n"), Hold()},
         0, alphabet},
        // A chunk size that cannot be taken, and lengths that contradict
        // each other, leave a body that is no whole reply.
        {"a chunk size above the size limit",
         {Send(ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\nffffffff\r\nxyz"), Hold()},
         HTTPTransfer::RESULT_TOO_LARGE, "abcde"},
        {"a chunk size that is no number",
         {Send(ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\nxyz"), Hold()},
         HTTPTransfer::RESULT_BAD_RESPONSE, "ab"},
        {"a chunk size beyond any number",
         {Send(ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n" + std::string(20, 'f') + "\r\nxyz"), Hold()},
         HTTPTransfer::RESULT_BAD_RESPONSE, "ab"},
        {"a negative chunk size",
         {Send(ok + "Transfer-Encoding: chunked\r\n\r\n-5\r\nabcde\r\n0\r\n\r\n"), Hold()},
         HTTPTransfer::RESULT_BAD_RESPONSE, ""},
        {"two different lengths", {Send(ok + "Content-Length: 3\r\nContent-Length: 10\r\n\r\nabcdefghij"), Hold()},
         HTTPTransfer::RESULT_BAD_RESPONSE, ""},
        {"a length, then one that is no number",
         {Send(ok + "Content-Length: 3\r\ncontent-length: x\r\n\r\nabc"), Hold()}, HTTPTransfer::RESULT_BAD_RESPONSE, ""},
        {"the same length twice", {Send(ok + "Content-Length: 3\r\ncontent-length:  3\r\n\r\nabc"), Hold()}, 0, "abc"},
        {"any other coding reads as chunked",
         {Send(ok + "Transfer-Encoding: gzip\r\n\r\n2\r\nab\r\n0\r\n\r\n"), Hold()}, 0, "ab"},
        {"identity keeps the plain body", {Send(ok + "Transfer-Encoding: identity\r\n\r\n1a\r\nxyz")}, 0, "1a\r\nxyz"},
        {"slow server", {Pause(250), SendBytewise(ok + "\r\nslow")}, 0, "slow"},
        {"404", {Send("HTTP/1.1 404 Not Found\r\n\r\nnot here")}, 3, ""},
        {"302", {Send("HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n")}, 4, ""},
        {"short status line", {Send("HTTP/1.1 20\r\n\r\nbody")}, 4, ""},
        {"connection reset", {Send(ok + "\r\npartial"), Pause(50), Reset()}, 6, ""},
        // Header names in any case; bytes after an announced body are not read.
        {"lower-case content length",
         {Send(ok + "content-length: 5\r\n\r\nhello"), Pause(100), Send("extra")}, 0, "hello"},
        {"lower-case chunked", {Send(ok + "transfer-encoding: Chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n")}, 0, "ab"},
        {"empty body on an open connection", {Send(ok + "Content-Length: 0\r\n\r\n"), Pause(100), Send("extra")},
         0, ""},
        // A close that cuts the response short is no success.
        {"closed before anything", {}, HTTPTransfer::RESULT_NO_RESPONSE, ""},
        {"closed inside the status line", {Send("HTTP/1.1 200")}, HTTPTransfer::RESULT_NO_RESPONSE, ""},
        {"closed inside the headers", {Send(ok + "Server: t\r\n")}, HTTPTransfer::RESULT_INCOMPLETE, ""},
        {"closed before the announced length", {Send(ok + "Content-Length: 10\r\n\r\nhel")},
         HTTPTransfer::RESULT_INCOMPLETE, "hel"},
        {"closed inside a chunk", {Send(ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nab")},
         HTTPTransfer::RESULT_INCOMPLETE, "ab"},
        {"closed before the last chunk", {Send(ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n")},
         HTTPTransfer::RESULT_INCOMPLETE, "ab"},
    };
    for (auto& c : cases) {
        LoopbackServer server(c.script);
        HTTPTransfer t;
        t.Start(server.Address(), kRequest);
        ASSERT_TRUE(Finish(t)) << c.name;
        EXPECT_EQ(t.GetResult(), c.result) << c.name;
        // A TCP reset can discard bytes that have arrived but were not read yet, so how much of
        // "partial" was collected depends on timing.
        if (c.result != 6) { // after a reset only the result counts
            EXPECT_EQ(t.GetContent(), c.content) << c.name;
        }
        // The request must have gone out whole in every case, also where the server answers with
        // nothing or with an error.
        EXPECT_EQ(server.Request(), kRequest) << c.name;
    }
}

// Chunked replies read straight from their bytes, given whole and one byte
// at a time (TCP may split a reply anywhere): each chunk's data must be
// followed by CRLF, or the chunk was longer than its size said.
TEST(HTTPTransfer, ChunkedReplies)
{
    // The header part is the same for all cases, so a case differs only in its chunks. Sizes do
    // not count the CRLF behind the data: "3\r\nabc\r\n" is a chunk of 3.
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Case {
        const char* name;
        std::string body;
        int result;
        std::string content;
    } cases[] = {
        {"two chunks", "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", HTTPTransfer::RESULT_DONE, "abcde"},
        {"chunk data holding CRLF", "4\r\na\r\nb\r\n0\r\n\r\n", HTTPTransfer::RESULT_DONE, "a\r\nb"},
        {"a chunk longer than its size", "3\r\nabcdef\r\n0\r\n\r\n", HTTPTransfer::RESULT_BAD_RESPONSE, "abc"},
        {"two bytes too long, then the last chunk", "3\r\nabcde0\r\n\r\n", HTTPTransfer::RESULT_BAD_RESPONSE, "abc"},
        {"one byte too long", "3\r\nabcd\r\n0\r\n\r\n", HTTPTransfer::RESULT_BAD_RESPONSE, "abc"},
        {"the next size right after the data", "3\r\nabc0\r\n\r\n", HTTPTransfer::RESULT_BAD_RESPONSE, "abc"},
        {"a bare LF after the data", "3\r\nabc\n0\r\n\r\n", HTTPTransfer::RESULT_BAD_RESPONSE, "abc"},
        {"a bare CR after the data", "3\r\nabc\r0\r\n\r\n", HTTPTransfer::RESULT_BAD_RESPONSE, "abc"},
        {"a later chunk too long", "1\r\na\r\n2\r\nbcd\r\n0\r\n\r\n", HTTPTransfer::RESULT_BAD_RESPONSE, "abc"},
        {"the CRLF still to come", "3\r\nabc\r", HTTPTransfer::RESULT_RUNNING, "abc"},
    };
    for (const auto& c : cases) {
        const std::string reply = head + c.body;
        // Both ways of cutting the reply must end alike. Byte by byte, the reader has to carry its
        // state from one call to the next, even between the CR and the LF.
        for (const size_t piece : {reply.size(), size_t(1)}) {
            SCOPED_TRACE(std::string(c.name) + (piece == 1 ? ", byte by byte" : ", whole"));
            std::string content;
            // The reader writes the body into this string, which therefore has to outlive it.
            Zelk::HTTPReplyReader reader(content, HTTPTransfer::kDefaultSizeLimit);
            // The min shortens the last piece to what is left. Feeding goes on after a reply has
            // been found bad, so the later bytes must change neither the result nor the content.
            for (size_t at = 0; at < reply.size(); at += piece)
                reader.Feed(reply.data() + at, std::min(piece, reply.size() - at));
            // In the case that stops at "3\r\nabc\r" the three bytes are already delivered, but
            // the chunk is not complete without its LF, so the result is still running and not an
            // error.
            EXPECT_EQ(reader.Result(), c.result);
            EXPECT_EQ(content, c.content);
        }
    }
}

TEST(HTTPTransfer, LargeRequestArrivesWhole)
{
    // A megabyte is more than a socket usually takes in one go, so the worker has to keep sending
    // until the rest is out.
    const std::string body(1 << 20, 'r');
    const std::string request = "POST /report HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    LoopbackServer server({Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
    HTTPTransfer t;
    t.Start(server.Address(), request);
    ASSERT_TRUE(Finish(t));
    EXPECT_EQ(t.GetResult(), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(t.GetContent(), "ok");
    EXPECT_EQ(t.GetContentLength(), 2);
    // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both megabyte strings on a
    // mismatch.
    EXPECT_TRUE(server.Request() == request);
}

TEST(HTTPTransfer, ConnectionFailures)
{
    // A bound port that does not listen refuses the connection.
    int closed = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose a free port. The getsockname call below then finds out which
    // one it was.
    sockaddr_in a = LoopbackServer::Loopback(0);
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(closed, reinterpret_cast<sockaddr*>(&a), &len);
    HTTPTransfer refused;
    // sin_port is in network byte order and must be turned round before it is written as text.
    refused.Start("127.0.0.1:" + std::to_string(ntohs(a.sin_port)), kRequest);
    ASSERT_TRUE(Finish(refused));
    EXPECT_EQ(refused.GetResult(), HTTPTransfer::RESULT_CONNECT_FAILED);
    // Closed only after the transfer has ended: while the socket holds the port, no other program
    // can start to listen there and accept the connection.
    close(closed);

    // A name that is not found (the look-up is replaced: no name service).
    plat::SetHostResolver([](const std::string&, uint32_t&) { return false; });
    HTTPTransfer unknown;
    unknown.Start("http://no-such-host.invalid/", kRequest);
    ASSERT_TRUE(Finish(unknown));
    EXPECT_EQ(unknown.GetResult(), HTTPTransfer::RESULT_HOST_NOT_FOUND);
    // The resolver is shared by the whole process, so the failing one must not stay in place for
    // later tests.
    plat::SetHostResolver(nullptr);
}

// A name server that never answers: the time limit and an abort end the
// transfer while the look-up is still unanswered.
TEST(HTTPTransfer, TimeLimitAndAbortCoverTheNameLookUp)
{
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "abort" : "time limit");
        testsupport::SilentResolver silent;
        HTTPTransfer t;
        // The abort pass gets ten minutes, far beyond the 20 seconds Finish waits, so the abort
        // alone can end it in time. The other pass has 200 ms and nobody aborts it.
        t.SetTimeLimit(abort ? 600000 : 200);
        t.Start("http://reports.example/", kRequest);
        if (abort) {
            // Waiting until the look-up has been asked for makes sure that the abort meets a
            // transfer inside the look-up, not one that has yet to begin it.
            ASSERT_TRUE(silent.WaitAsked());
            t.Abort();
        }
        ASSERT_TRUE(Finish(t));
        EXPECT_EQ(t.GetResult(), abort ? HTTPTransfer::RESULT_ABORTED : HTTPTransfer::RESULT_TIMED_OUT);
        // Zero answers shows that the transfer ended while its question was still open.
        EXPECT_EQ(silent.Answered(), 0) << "the transfer waited for the name server";
    }
}

TEST(HTTPTransfer, AbortWhileTheServerIsSilent)
{
    LoopbackServer server({Hold()});
    HTTPTransfer t;
    t.Start(server.Address(), kRequest);
    // Once the server has the whole request, the worker has nothing left to do but wait for the
    // reply, which is the state the abort has to break.
    ASSERT_EQ(server.RequestSeen().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(t.GetResult(), HTTPTransfer::RESULT_RUNNING);
    t.Abort();
    ASSERT_TRUE(Finish(t));
    EXPECT_EQ(t.GetResult(), HTTPTransfer::RESULT_ABORTED);

    // The transfer can be used again after a reset.
    t.Reset();
    // Reset takes back the abort flag as well as the result. If the flag stayed set, the next
    // transfer would be aborted too.
    EXPECT_EQ(t.GetResult(), HTTPTransfer::RESULT_PENDING);
    EXPECT_FALSE(t.mAbort.load());
    // This reply announces no length, so its body ends when the server closes the connection.
    LoopbackServer again({Send("HTTP/1.1 200 OK\r\n\r\nagain")});
    t.Start(again.Address(), kRequest);
    ASSERT_TRUE(Finish(t));
    EXPECT_EQ(t.GetResult(), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(t.GetContent(), "again");
}

// The time and size limits end transfers that would otherwise run without end.
TEST(HTTPTransfer, TimeAndSizeLimits)
{
    // The time limit covers the transfer as a whole: bytes that keep trickling in do not renew it.
    // The size limit counts headers as well as body, and an announced length of 1001 against a
    // limit of 1000 fails before any body has come. A body of exactly 1000 is accepted.
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // The cases about size get 10 seconds, so they should end by size long before time runs out,
    // and still within the 20 seconds of Finish.
    struct Case {
        const char* name;
        std::vector<Step> script;
        int timeLimitMs;
        size_t sizeLimit;
        int result;
    } cases[] = {
        {"silent server", {Hold()}, 300, HTTPTransfer::kDefaultSizeLimit, HTTPTransfer::RESULT_TIMED_OUT},
        {"body trickling past the time", {Send(ok + "\r\n"), SendBytewise(std::string(1000, 'x')), Hold()}, 300,
         HTTPTransfer::kDefaultSizeLimit, HTTPTransfer::RESULT_TIMED_OUT},
        {"body without end", {Send(ok + "\r\n" + std::string(5000, 'x')), Hold()}, 10000, 1000,
         HTTPTransfer::RESULT_TOO_LARGE},
        {"announced body too large", {Send(ok + "Content-Length: 1001\r\n\r\n"), Hold()}, 10000, 1000,
         HTTPTransfer::RESULT_TOO_LARGE},
        {"chunks too large", {Send(ok + "Transfer-Encoding: chunked\r\n\r\n800\r\n" + std::string(2048, 'x')), Hold()},
         10000, 1000, HTTPTransfer::RESULT_TOO_LARGE},
        {"headers without end", {Send(ok + "X-Fill: " + std::string(5000, 'x')), Hold()}, 10000, 1000,
         HTTPTransfer::RESULT_TOO_LARGE},
        {"within both", {Send(ok + "Content-Length: 1000\r\n\r\n" + std::string(1000, 'x')), Hold()}, 10000, 1000,
         HTTPTransfer::RESULT_DONE},
    };
    for (auto& c : cases) {
        LoopbackServer server(c.script);
        HTTPTransfer t;
        t.SetTimeLimit(c.timeLimitMs);
        t.SetSizeLimit(c.sizeLimit);
        t.Start(server.Address(), kRequest);
        ASSERT_TRUE(Finish(t)) << c.name;
        EXPECT_EQ(t.GetResult(), c.result) << c.name;
        // Bytes beyond the limit must not be stored, even when they arrive in the same read as
        // bytes within it.
        EXPECT_LE(t.GetContent().size(), c.sizeLimit) << c.name;
    }
}

TEST(HTTPTransfer, DestructorEndsARunningWorker)
{
    LoopbackServer server({Hold()});
    {
        // The inner block destroys the transfer while the server still holds the connection open.
        // The worker is waiting for a reply that will not come, so the destructor has to stop it
        // and wait for it.
        HTTPTransfer t;
        t.Start(server.Address(), kRequest);
        ASSERT_EQ(server.RequestSeen().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    } // must not hang or touch freed memory
}

namespace {

// A demo stream of long records only: each record is its 5-bit command
// followed by its fields.
class FakeDemo : public Zelk::DemoRecordStream {
public:
    // The flags choose the role the transfer sees. With due set to false, a record is present but
    // its time has not come.
    bool recording = false;
    bool playing = false;
    bool due = true;
    int consumed = 0;
    Zelk::Buffer buffer;

    bool IsRecordingDemo() override { return recording; }
    bool IsPlayingDemo() override { return playing; }
    void BeginLongRecord(int command) override { buffer.WriteBits(uint32_t(command), 5); }
    bool PendingRecord(bool& isShort, int& command) override
    {
        // The answer is fixed and the buffer is not looked at. For playback a test therefore
        // writes only the fields of a record, without the 5-bit command that BeginLongRecord puts
        // in front when recording.
        isShort = false;
        command = HTTPTransfer::kDemoCommand;
        return due;
    }
    void ConsumeRecord() override { ++consumed; }
    Zelk::Buffer& DemoBuffer() override { return buffer; }
};

// Sets the global stream for the length of a scope and clears it at the end, also when an ASSERT
// leaves the test early. Declare it after the stream, so that the pointer is cleared before the
// stream is destroyed.
struct DemoInstalled {
    explicit DemoInstalled(Zelk::DemoRecordStream* d) { Zelk::gDemoStream = d; }
    ~DemoInstalled() { Zelk::gDemoStream = nullptr; }
};

} // namespace

TEST(HTTPTransfer, RecordsEveryResultChange)
{
    const std::string big(40000, 'b');
    // The gate holds the reply back, so the first two status updates are sure to find the transfer
    // still running.
    LoopbackServer server({WaitGate(), Send("HTTP/1.1 200 OK\r\n\r\n" + big)});
    FakeDemo demo;
    demo.recording = true;
    DemoInstalled installed(&demo);

    HTTPTransfer t;
    t.Start(server.Address(), kRequest);
    t.UpdateStatus(); // running: one record
    t.UpdateStatus(); // unchanged: none
    server.OpenGate();
    ASSERT_TRUE(Finish(t));
    t.UpdateStatus(); // done: a second record

    Zelk::Buffer& b = demo.buffer;
    // The number is written out here instead of using kDemoCommand, so a change to that constant,
    // which would alter the stream format, makes the test fail. The fields follow in a fixed
    // order: transfer id, result byte, content.
    EXPECT_EQ(b.ReadBits(5, false), 17);
    EXPECT_EQ(uint32_t(b.ReadLong()), t.GetTransferId());
    EXPECT_EQ(b.ReadByte(), HTTPTransfer::RESULT_RUNNING);
    EXPECT_EQ(b.ReadString(), "");
    EXPECT_EQ(b.ReadBits(5, false), 17);
    EXPECT_EQ(uint32_t(b.ReadLong()), t.GetTransferId());
    EXPECT_EQ(b.ReadByte(), HTTPTransfer::RESULT_DONE);
    // Content beyond a buffer string's limit is cut, and the stream stays whole.
    EXPECT_EQ(b.ReadString(), big.substr(0, Zelk::Buffer::kMaxStringLength));
    // Nothing is left after two records, so the second update, which found no change, wrote none.
    EXPECT_TRUE(b.AtEnd());
    // Only the recorded copy is cut; the transfer itself keeps all 40000 bytes.
    EXPECT_EQ(t.GetContent(), big);
}

TEST(HTTPTransfer, PlaybackTakesOnlyItsOwnRecords)
{
    FakeDemo demo;
    demo.playing = true;
    DemoInstalled installed(&demo);

    HTTPTransfer t;
    // Start marks the transfer as running but makes no connection, so the address needs no server.
    // The outcome has to come from the demo.
    t.Start("127.0.0.1:1/", kRequest); // no worker while a demo plays back
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.GetResult(), HTTPTransfer::RESULT_RUNNING);

    // A record of another transfer is left where it is.
    demo.buffer.WriteLong(int32_t(t.GetTransferId() + 7));
    demo.buffer.WriteByte(0);
    demo.buffer.WriteString("not mine");
    t.UpdateStatus();
    // The transfer has to read the id to see that the record is not its own. It must then put the
    // read position back, so that the record is still whole for its owner.
    EXPECT_EQ(demo.buffer.GetReadPos(), 0);
    EXPECT_EQ(demo.consumed, 0);
    EXPECT_EQ(t.GetResult(), HTTPTransfer::RESULT_RUNNING);

    // Its own record sets the result and the content.
    demo.buffer.Clear();
    demo.buffer.WriteLong(int32_t(t.GetTransferId()));
    // A result other than running, so that the change below can be told from the state set by
    // Start.
    demo.buffer.WriteByte(HTTPTransfer::RESULT_NOT_FOUND);
    demo.buffer.WriteString("recorded");
    demo.due = false; // not due yet: untouched
    t.UpdateStatus();
    EXPECT_EQ(demo.buffer.GetReadPos(), 0);
    demo.due = true;
    t.UpdateStatus();
    // One record was consumed over both calls: the call before the record was due took nothing.
    EXPECT_EQ(demo.consumed, 1);
    EXPECT_EQ(t.GetResult(), HTTPTransfer::RESULT_NOT_FOUND);
    EXPECT_EQ(t.GetContent(), "recorded");
    // Id, result and content were all read, so the next record would start at the right bit.
    EXPECT_TRUE(demo.buffer.AtEnd());
}
