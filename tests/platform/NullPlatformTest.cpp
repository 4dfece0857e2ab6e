#include "platform/NullPlatform.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace plat;

namespace {

// Runs the body in a forked child that then ends with exit(0), so that the
// child's end runs what a process's end runs; the text the body wrote to the
// pipe comes back.
std::string InChildThatExits(void (*body)(int out))
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        close(fds[1]);
        std::exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child did not end with 0";
    return text;
}

} // namespace

// A program that keeps its null platform to the end (never destroys it)
// still leaves no folder behind; a forked child's end does not take its
// parent's folder.
TEST(NullPlatformFolders, GoWithTheProcessThatMadeThemAndOnlyWithIt)
{
    const std::string kept = InChildThatExits([](int out) {
        // Kept for the whole run, as the fuzz targets keep theirs.
        static NullPlatform* platform = new NullPlatform;
        const std::string& root = platform->TempRoot();
        if (write(out, root.data(), root.size()) < 0)
            std::exit(2);
    });
    ASSERT_NE(kept.find("zelk-null-"), std::string::npos) << kept;
    EXPECT_FALSE(std::filesystem::exists(kept)) << kept;

    NullPlatform parents;
    ASSERT_TRUE(std::filesystem::exists(parents.TempRoot()));
    EXPECT_EQ(InChildThatExits([](int) {}), "");
    EXPECT_TRUE(std::filesystem::exists(parents.TempRoot() + "/runtime"));
}
