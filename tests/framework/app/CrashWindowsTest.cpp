#include "framework/app/Buffer.h"
#include "framework/app/CrashCatcher.h"
#include "framework/app/HTTPTransfer.h"
#include "framework/app/ZelkAppBase.h"
#include "platform/NullPlatform.h"
#include "platform/crash/CrashSignals.h"
#include "tests/support/LoopbackServer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace Zelk;

namespace {

// Adds its fields in the order zeta, alpha. The map sorts them by key, so a report has to carry
// alpha first, and ReportReachesTheHost relies on that difference.
class ReportApp : public ZelkAppBase {
public:
    ReportApp()
    {
        mProdName = "TestProduct";
        mProductVersion = "1.2";
        mLoadingThreadWanted = false;
    }
    void GetCrashReportFields(std::map<std::string, std::string>& fields) override
    {
        fields["zeta"] = "last";
        fields["alpha"] = "first";
    }
};

// Flattens the buttons into one string so that order, label and enabled state are compared at
// once: a disabled first button gives "[Send Report (off)][Close Now]".
std::wstring Labels(const plat::CrashWindowDesc& d)
{
    std::wstring out;
    for (auto& b : d.buttons)
        out += L"[" + b.label + (b.enabled ? L"" : L" (off)") + L"]";
    return out;
}

class CrashWindows : public ::testing::Test {
protected:
    void SetUp() override { plat::SetCrashUi(&ui); }
    void TearDown() override
    {
        plat::SetCrashUi(nullptr);
        // The report thread works with gCrashTransfer, so it has to be joined before the transfer
        // is reset and the globals it may read are cleared.
        CrashCatcher::JoinReportThread();
        gCrashTransfer.Reset();
        gCrashReportHost.clear();
        gCrashAllowSubmit = true;
        gCrashUserText.clear();
    }
    plat::NullPlatform platform;
    plat::StandInCrashUi ui;
};

} // namespace

TEST_F(CrashWindows, ButtonsOffered)
{
    // Send Report needs both a host and permission to appear at all. A missing application leaves
    // it in place but disabled, which is why the third case differs from the first two.
    struct {
        const char* host;
        bool allow;
        bool app;
        const wchar_t* buttons;
    } cases[] = {
        {"", true, true, L"[Close Now]"},
        {"reports.example", false, true, L"[Close Now]"},
        {"reports.example", true, false, L"[Send Report (off)][Close Now]"},
        {"reports.example", true, true, L"[Send Report][Close Now]"},
    };
    for (auto& c : cases) {
        // Forgets the windows of the previous case; without this the count of one below would fail
        // from the second case on.
        ui.Clear();
        gCrashReportHost = c.host;
        gCrashAllowSubmit = c.allow;
        // Lives for one pass of the loop, so its destruction clears gCrashApp again before the
        // case that wants no application.
        std::unique_ptr<ReportApp> app(c.app ? new ReportApp : nullptr);
        CrashCatcher::ShowCrashWindow("Exception at 0001:00000010", "the crash text");
        auto shown = ui.Windows();
        ASSERT_EQ(shown.size(), 1u) << c.host;
        EXPECT_EQ(shown[0].desc.title, L"Fatal Error!");
        EXPECT_EQ(shown[0].desc.header, L"An unexpected error has occured!");
        EXPECT_EQ(shown[0].desc.text, L"the crash text");
        EXPECT_EQ(Labels(shown[0].desc), c.buttons) << c.host;
        EXPECT_TRUE(shown[0].destroyed);
        EXPECT_EQ(gCrashErrorTitle, "Exception at 0001:00000010");
        EXPECT_EQ(gCrashErrorText, "the crash text");
    }
    // Only "Close Now": the window goes through the platform's message box.
    gCrashReportHost.clear();
    platform.messageBoxes.Clear();
    CrashCatcher::ShowCrashWindow("T", "text");
    auto boxes = platform.messageBoxes.Log();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Fatal Error!");
    EXPECT_EQ(boxes[0].text, L"An unexpected error has occured!\r\n\r\ntext");

    // A whole crash text is cut to a box that fits the screen and says where
    // the rest is: the crash file by its whole path, or standard error alone.
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "line " + std::to_string(i) + " " + std::string(300, 'x') + "\r\n";
    // The report file path is global to the process, so the old value is kept and put back after
    // the loop.
    const std::string before = plat::CrashReportFile();
    struct Where {
        std::string file;
        std::wstring last;
    };
    const Where wheres[] = {
        {"/home/ada/.local/share/Tarnwick Games/Quillmore/crash.txt",
         L"The whole report was written to standard error and to "
         L"/home/ada/.local/share/Tarnwick Games/Quillmore/crash.txt."},
        {"", L"The whole report was written to standard error."},
    };
    for (const Where& where : wheres) {
        plat::SetCrashReportFile(where.file);
        platform.messageBoxes.Clear();
        CrashCatcher::ShowCrashWindow("T", longText);
        boxes = platform.messageBoxes.Log();
        ASSERT_EQ(boxes.size(), 1u);
        const std::wstring& box = boxes[0].text;
        size_t lineCount = 1, longest = 0, start = 0;
        // Walks the line breaks, with start at the beginning of the current line. When no break is
        // left, start is the offset of the last line, which is not measured: the sentence with the
        // long path has 112 characters and is allowed to pass the limit of 100.
        for (size_t at = box.find(L"\r\n"); at != std::wstring::npos; at = box.find(L"\r\n", start)) {
            longest = std::max(longest, at - start);
            start = at + 2;
            ++lineCount;
        }
        EXPECT_LE(lineCount, 13u) << std::string(box.begin(), box.end());
        EXPECT_LE(longest, 100u);
        // The beginning of the first line must survive the cut while the last line of the report
        // must be gone, so text is dropped from the end.
        EXPECT_NE(box.find(L"line 0 xxx"), std::wstring::npos);
        EXPECT_EQ(box.find(L"line 39"), std::wstring::npos);
        EXPECT_EQ(box.substr(start), where.last);
    }
    plat::SetCrashReportFile(before);
}

// Checks that the details window can be reached only through an enabled Send Report button, first
// with the application gone and then with one alive.
TEST_F(CrashWindows, DetailsWithoutAnApplicationOffersOnlyAbort)
{
    gCrashReportHost = "reports.example";
    ReportApp* app = new ReportApp;
    // Queued although the button will be disabled: the single window counted below shows that
    // pressing it does not open the details.
    ui.QueueAnswer(L"Send Report");
    delete app; // the application died before the crash: gCrashApp is cleared
    ASSERT_EQ(gCrashApp, nullptr);
    // Send Report is off now, so the scripted press closes the window.
    CrashCatcher::ShowCrashWindow("T", "text");
    EXPECT_EQ(ui.Windows().size(), 1u);

    // Pressed with an application alive, then the application goes away:
    // "Continue" is offered only while there is one.
    ui.Clear();
    gCrashReportHost = "reports.example";
    {
        // Both windows are shown while this object exists, hence the Continue button. The checks
        // can wait until after the block because the record of windows belongs to the fixture's
        // ui.
        ReportApp alive;
        ui.QueueAnswer(L"Send Report");
        // Abort ends the sequence at the details window, so no progress window follows and exactly
        // two are recorded.
        ui.QueueAnswer(L"Abort");
        CrashCatcher::ShowCrashWindow("T", "text");
    }
    auto shown = ui.Windows();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].hidden);
    EXPECT_EQ(shown[1].desc.title, L"Error Details");
    EXPECT_EQ(shown[1].desc.header,
              L"Please help out by providing as much information as you can about this crash.");
    EXPECT_TRUE(shown[1].desc.editable);
    EXPECT_EQ(Labels(shown[1].desc), L"[Continue][Abort]");
}

// Compares a complete request byte for byte. It needs no fixture, because BuildReportRequest gets
// everything it puts in as arguments.
TEST(CrashReport, RequestLayout)
{
    const std::string b = "---------------------------7d3e1f30eec";
    Buffer demo;
    // The zero in the middle would end a C string after 'D', so the demo arrives whole only if it
    // is copied by length. The expected text below is given a length of 4 for the same reason.
    const uint8_t bytes[] = {'D', 0, 'M', 0xFF};
    demo.SetData(bytes, sizeof bytes);
    const std::string request = CrashCatcher::BuildReportRequest(
        "reports.example:8080", {{"zeta", "z"}, {"alpha", "a"}}, "Prod", "1.0", "it broke", "Exception at 0001:00000010",
        "crash\r\ntext", &demo);

    // The first blank line ends the headers. Later ones belong to the parts of the body, so the
    // search must run from the front.
    const size_t split = request.find("\r\n\r\n");
    ASSERT_NE(split, std::string::npos);
    const std::string head = request.substr(0, split + 4);
    const std::string body = request.substr(split + 4);
    EXPECT_EQ(head, "POST /fentro_error.php HTTP/1.1\r\n"
                    "Content-Type: multipart/form-data; boundary=" + b + "\r\n"
                    "User-Agent: Mozilla/4.0 (compatible; hollin)\r\n"
                    "Host: reports.example:8080\r\n"
                    "Content-Length: " + std::to_string(body.size()) + "\r\n"
                    "Connection: close\r\n\r\n");
    // The line break after the value belongs to the delimiter that follows, so each part must end
    // with one before the next "--" and boundary.
    auto part = [&](const std::string& name, const std::string& value) {
        return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    // The application's fields come first, sorted by name although they were passed as zeta,
    // alpha. The fixed fields follow and the demo file is last, before the closing boundary.
    EXPECT_EQ(body, part("alpha", "a") + part("zeta", "z") + part("prod", "Prod") + part("version", "1.0") +
                        part("usertext", "it broke") + part("errortitle", "Exception at 0001:00000010") +
                        part("errortext", "crash\r\ntext") + "--" + b +
                        "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"hollin.dmo\"\r\n"
                        "Content-Type: application/octet-stream\r\n\r\n" +
                        std::string("D\0M\xFF", 4) + "\r\n--" + b + "--\r\n");

    // Without the demo there is no file part.
    const std::string plain = CrashCatcher::BuildReportRequest("h", {}, "P", "1", "", "t", "x", nullptr);
    EXPECT_EQ(plain.find("demofile"), std::string::npos);
    // The closing line is the boundary plus six characters: two dashes before it, two after it and
    // the line break.
    EXPECT_EQ(plain.substr(plain.size() - b.size() - 6), "--" + b + "--\r\n");
}

TEST_F(CrashWindows, ProgressWindow)
{
    // The dots cycle through 0 to 9.
    CrashCatcher::ShowProgressWindow();
    // The window just opened is the last one recorded, and GetText finds it by this index.
    const int progress = int(ui.Windows().size()) - 1;
    EXPECT_EQ(ui.Windows()[size_t(progress)].desc.title, L"Submitting Report");
    EXPECT_EQ(ui.GetText(progress), L"Please Wait");
    // Eleven ticks go once round the cycle of ten texts and one further, which leaves a single
    // dot; a counter that did not wrap would show eleven.
    for (int i = 1; i <= 11; ++i)
        CrashCatcher::ProgressWindowProc({plat::CrashEvent::Timer, 1});
    EXPECT_EQ(ui.GetText(progress), L"Please Wait .");
    EXPECT_EQ(CrashCatcher::ProgressText(9), L"Please Wait . . . . . . . . .");
    EXPECT_EQ(CrashCatcher::ProgressText(10), L"Please Wait");

    // Abort before the report thread started the upload ends the window at
    // once (the start would clear the abort and nothing would end it).
    ASSERT_EQ(gCrashTransfer.GetResult(), HTTPTransfer::RESULT_PENDING);
    // Checked before the press as well, so that the exit request is known to come from the button.
    EXPECT_FALSE(CrashCatcher::WindowExitRequested());
    CrashCatcher::ProgressWindowProc({plat::CrashEvent::Button, 0});
    EXPECT_TRUE(CrashCatcher::WindowExitRequested());
}

// Sends a report to a port that refuses connections, declines the retry and checks what is left in
// the globals.
TEST_F(CrashWindows, FailedUploadAsksToRetry)
{
    // A bound port that does not listen: the upload fails with 8.
    int closed = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system pick a free port, which getsockname then reads back. The socket stays
    // bound until ShowCrashWindow has returned, so no other program can start listening there
    // meanwhile.
    sockaddr_in a = testsupport::LoopbackServer::Loopback(0);
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(closed, reinterpret_cast<sockaddr*>(&a), &len);
    gCrashReportHost = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));

    ReportApp app;
    ui.QueueAnswer(L"Send Report");
    ui.QueueAnswer(L"Continue", L"comment");
    // Declines the retry. The single box counted below shows that no second attempt was made.
    platform.messageBoxes.QueueAnswer(plat::IDCANCEL);
    CrashCatcher::ShowCrashWindow("T", "text");
    close(closed);

    auto boxes = platform.messageBoxes.Log();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Connection Failed");
    EXPECT_EQ(boxes[0].text, L"Failed to connect to server.");
    EXPECT_EQ(boxes[0].flags, uint32_t(plat::MB_RETRYCANCEL));
    EXPECT_EQ(gCrashTransfer.GetResult(), HTTPTransfer::RESULT_PENDING); // reset after the failure
    EXPECT_EQ(gCrashUserText, "comment");
}

// The whole way of a report: the user sends it with a comment and the
// upload reaches the report host.
TEST_F(CrashWindows, ReportReachesTheHost)
{
    testsupport::LoopbackServer server({testsupport::Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
    const std::string address = server.Address();
    // Cuts the address at the first slash, which leaves the host and port that the Host header
    // must repeat.
    gCrashReportHost = address.substr(0, address.find('/'));

    ReportApp app;
    ui.QueueAnswer(L"Send Report");
    ui.QueueAnswer(L"Continue", L"it broke when I clicked");
    CrashCatcher::ShowCrashWindow("Exception at 0001:00000010", "the crash text");
    // The result and the request are read only after the report thread has finished.
    CrashCatcher::JoinReportThread();

    EXPECT_EQ(gCrashTransfer.GetResult(), HTTPTransfer::RESULT_DONE);
    EXPECT_TRUE(platform.messageBoxes.Log().empty());
    auto shown = ui.Windows();
    // The crash window, the details window and the progress window, in the order they were opened.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].desc.title, L"Submitting Report");

    const std::string request = server.Request();
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    EXPECT_EQ(request.rfind("POST /fentro_error.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find("Host: " + gCrashReportHost + "\r\n"), std::string::npos);
    EXPECT_NE(request.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    // Name and value are searched as one string, which ties each value to its own field. The
    // offsets then give the order: application fields by name, then the fixed ones.
    const size_t alpha = body.find("name=\"alpha\"\r\n\r\nfirst\r\n");
    const size_t zeta = body.find("name=\"zeta\"\r\n\r\nlast\r\n");
    const size_t prod = body.find("name=\"prod\"\r\n\r\nTestProduct\r\n");
    EXPECT_LT(alpha, zeta);
    EXPECT_LT(zeta, prod);
    EXPECT_NE(body.find("name=\"usertext\"\r\n\r\nit broke when I clicked\r\n"), std::string::npos);
    EXPECT_NE(body.find("name=\"errortitle\"\r\n\r\nException at 0001:00000010\r\n"), std::string::npos);
    EXPECT_NE(body.find("name=\"errortext\"\r\n\r\nthe crash text\r\n"), std::string::npos);
}
