#include "platform/folders/Folders.h"
#include "platform/instance/SingleInstance.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace plat;

TEST(SingleInstance, SecondHolderIsRefusedAndNotifiesTheFirst)
{
    testsupport::TempDir tmp;
    SingleInstance first(tmp.Path());
    std::atomic<int> notified{0};
    first.onNotify = [&] { ++notified; };
    ASSERT_TRUE(first.Acquire("ProductMutex"));

    SingleInstance second(tmp.Path());
    EXPECT_FALSE(second.Acquire("ProductMutex"));
    EXPECT_TRUE(second.NotifyFirst("ProductMutex"));
    for (int i = 0; i < 2000 && notified == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(notified.load(), 1);

    first.Release();
    EXPECT_TRUE(second.Acquire("ProductMutex"));
}

// A copy that is ending gives its name up first: a later copy is not
// answered, and then takes the name and runs itself.
TEST(SingleInstance, AnEndingCopyLeavesItsNameToALaterOne)
{
    testsupport::TempDir tmp;
    SingleInstance first(tmp.Path()), later(tmp.Path());
    ASSERT_TRUE(first.Acquire("ProductMutex"));
    EXPECT_FALSE(later.Acquire("ProductMutex"));
    EXPECT_FALSE(later.AcquireWithin("ProductMutex", std::chrono::milliseconds(100)));

    // The name is given up while the later copy waits for it.
    std::thread ending([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first.Release();
    });
    EXPECT_TRUE(later.AcquireWithin("ProductMutex", std::chrono::seconds(60)));
    ending.join();
    // The first copy, started again, is the later one now and is answered.
    SingleInstance again(tmp.Path());
    EXPECT_FALSE(again.Acquire("ProductMutex"));
    EXPECT_TRUE(again.NotifyFirst("ProductMutex"));
}

// A notice is told only once the first copy answered it: a connection the
// first copy never took (it gave its name up meanwhile, or it does not
// listen) is no hand-over.
TEST(SingleInstance, ANoticeNobodyAnswersIsNoHandOver)
{
    testsupport::TempDir tmp;
    // A holder of the name that listens but never takes a connection.
    const int lock = open((tmp / "ProductMutex.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = tmp / "ProductMutex.sock";
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    SingleInstance later(tmp.Path());
    EXPECT_FALSE(later.Acquire("ProductMutex"));
    // The holder gives its name up with the notice still waiting.
    std::thread ending([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        close(listener);
        unlink(path.c_str());
        close(lock);
    });
    EXPECT_FALSE(later.NotifyFirst("ProductMutex"));
    ending.join();
    EXPECT_TRUE(later.AcquireWithin("ProductMutex", std::chrono::seconds(60)));
}

// Without XDG_RUNTIME_DIR the lock lives in a folder of the user's own under
// $TMPDIR, never in the shared folder itself, where another user's running
// copy would hold the same name. A folder there that is not private to the
// user is not used: the check is skipped instead.
TEST(SingleInstance, TheFallbackFolderIsPrivateToTheUser)
{
    testsupport::TempDir tmp;
    const std::string own = tmp / ("zelk-" + std::to_string(getuid()));
    struct EnvScope {
        std::string saved[3];
        bool had[3];
        const char* names[3] = {"ZELK_RUNTIME_DIR", "XDG_RUNTIME_DIR", "TMPDIR"};
        EnvScope()
        {
            for (int i = 0; i < 3; ++i) {
                const char* v = getenv(names[i]);
                had[i] = v != nullptr;
                saved[i] = v ? v : "";
            }
        }
        ~EnvScope()
        {
            for (int i = 0; i < 3; ++i)
                had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
        }
    } scope;
    unsetenv("ZELK_RUNTIME_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", tmp.Path().c_str(), 1);

    const struct {
        const char* what;
        std::function<void()> before;
        bool used;
    } cases[] = {
        {"made when missing", [] {}, true},
        {"an own private folder", [&] { mkdir(own.c_str(), 0700); }, true},
        {"open to the group", [&] { mkdir(own.c_str(), 0700); chmod(own.c_str(), 0750); }, false},
        {"open to everyone", [&] { mkdir(own.c_str(), 0700); chmod(own.c_str(), 01777); }, false},
        {"a link to a private folder", [&] { mkdir((tmp / "elsewhere").c_str(), 0700); symlink((tmp / "elsewhere").c_str(), own.c_str()); }, false},
        {"a file", [&] { tmp.Write("zelk-" + std::to_string(getuid()), "x"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(own);
        c.before();
        plat::XdgFolders folders;
        const std::string folder = folders.RuntimeFolder();
        struct stat st {};
        if (!c.used) {
            EXPECT_EQ(folder, "");
            continue;
        }
        EXPECT_EQ(folder, own);
        ASSERT_EQ(lstat(own.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, getuid());
    }
    // Another user's folder of that name (only root can make one here).
    if (getuid() == 0) {
        std::filesystem::remove_all(own);
        mkdir(own.c_str(), 0700);
        ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
        plat::XdgFolders folders;
        EXPECT_EQ(folders.RuntimeFolder(), "");
        ASSERT_EQ(chown(own.c_str(), 0, 0), 0);
    }
    // Without a folder every copy runs as the only one, and nothing is made.
    std::filesystem::remove_all(own);
    SingleInstance first(""), second("");
    EXPECT_TRUE(first.Acquire("ProductMutex"));
    EXPECT_TRUE(second.Acquire("ProductMutex"));
    EXPECT_FALSE(std::filesystem::exists("/ProductMutex.lock"));
}
